// The integration manager in the boot scene: it survives into the menu, and the
// main menu is loaded once whichever start-up timer fires first.
#include <filesystem>
#include <fstream>

#include "IntegrationManagerFixture.hpp"
#include "common/TestFolder.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/scene/SceneManager.hpp"

namespace integtest {
namespace {

using sf::IntegrationManager;

// Runs the manager from scene data: a content folder is handed to the scene manager, scene 0 is
// loaded at once, and simulated time then runs until a start-up timer moves on to the menu. In the
// game's own content two timers can do that; the second fixture writes a folder where the
// manager's is the one left. The tests compare the active scene, the log lines and the number of
// live managers, so useContent must come before loadSceneNow, and the timing counts from that
// load.
class IntegrationManagerBootTest : public IntegrationManagerTest {
protected:
    eng::SceneManager& scenes() { return eng::SceneManager::of(*world); }
    std::string active() { return scenes().activeSceneName(); }
    // ASSERT_TRUE needs a function returning void, so the outcome is not handed back. The error
    // list may be empty even on failure, hence the check before front().
    void useContent(const std::string& dir) {
        std::vector<eng::ContentError> errors;
        ASSERT_TRUE(scenes().setContent(dir, &errors)) << (errors.empty() ? "" : errors.front().text());
    }
    static int countLines(const std::string& text) {
        int n = 0;
        for (const auto& l : eng::Log::lines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    std::size_t managers() const { return world->findObjectsOfType<IntegrationManager>(true).size(); }
};

// A content folder whose boot scene holds only the manager, so its own timer is the
// one that moves on.
class IntegrationManagerBootAloneTest : public IntegrationManagerBootTest {
protected:
    void SetUp() override {
        IntegrationManagerBootTest::SetUp();
        folder = std::make_unique<test::TestFolder>();
        root = folder->path();
        // An ofstream does not create directories, so the scenes folder must exist before the
        // scene files are written.
        std::filesystem::create_directories(root / "scenes");
        // Boot is listed first and so is scene 0. The temporary stream closes at the end of its
        // statement, which leaves the file complete before a test loads it.
        std::ofstream(root / "manifest.json") << R"({"scenes": ["scenes/Boot.json", "scenes/MainMenu.json"]})";
        std::ofstream(root / "scenes/Boot.json") << R"({"name": "Boot", "objects": [
            {"id": "im", "name": "IntegrationManager",
             "components": [{"type": "AdIdsManager", "fields": {"sku": ["remove_ads"]}},
                            {"type": "IntegrationManager"}]}]})";
        std::ofstream(root / "scenes/MainMenu.json") << R"({"name": "MainMenu", "objects": []})";
    }
    void TearDown() override {
        // The base tear-down runs while the content folder still exists; the folder is let go
        // afterwards.
        IntegrationManagerBootTest::TearDown();
        folder.reset();
    }
    std::unique_ptr<test::TestFolder> folder;
    std::filesystem::path root;
};

TEST_F(IntegrationManagerBootTest, TheBootSceneCarriesAConfiguredManagerThatSurvivesIntoTheMenu) {
    useContent(std::string(SF_SOURCE_DIR) + "/content");
    ASSERT_TRUE(scenes().loadSceneNow(0));
    ASSERT_TRUE(IntegrationManager::Instance);
    // Held apart from Instance, so the later checks can tell this same object living on from
    // another one taking its place.
    eng::Ref<IntegrationManager> im = IntegrationManager::Instance;
    ASSERT_TRUE(im->config);
    EXPECT_FALSE(im->config->sku.empty());
    run(3.1);  // the start-up object's timer
    EXPECT_EQ(active(), "MainMenu");
    EXPECT_TRUE(im);
    EXPECT_TRUE(im->isInitialized.MediationReady);
    EXPECT_TRUE(im->isInitialized.PurchasesReady);
    // 3.1 + 3.0 = 6.1 seconds since the boot scene loaded, against the manager's five.
    run(3.0);  // past the manager's own timer, which must not load the menu again
    EXPECT_EQ(active(), "MainMenu");
    EXPECT_EQ(countLines("Loaded scene MainMenu"), 1);
    EXPECT_EQ(IntegrationManager::Instance.get(), im.get());
    EXPECT_EQ(managers(), 1u);
    EXPECT_EQ(adCalls("init"), 1);
}

TEST_F(IntegrationManagerBootTest, EnteringTheBootSceneAgainLeavesOneManager) {
    useContent(std::string(SF_SOURCE_DIR) + "/content");
    ASSERT_TRUE(scenes().loadSceneNow(0));
    run(6.0);
    ASSERT_EQ(active(), "MainMenu");
    eng::Ref<IntegrationManager> first = IntegrationManager::Instance;
    ASSERT_TRUE(scenes().loadSceneNow(0));
    // The new scene's manager takes over Instance during the load itself, before a frame has run.
    EXPECT_NE(IntegrationManager::Instance.get(), first.get());
    run(6.0);
    EXPECT_EQ(active(), "MainMenu");
    EXPECT_FALSE(first);
    EXPECT_EQ(managers(), 1u);
    // One menu load for each visit to the boot scene; the log is not cleared in between.
    EXPECT_EQ(countLines("Loaded scene MainMenu"), 2);
}

TEST_F(IntegrationManagerBootAloneTest, AloneTheManagerLoadsTheMenuAfterFiveSeconds) {
    useContent(root.string());
    ASSERT_TRUE(scenes().loadSceneNow(0));
    eng::Ref<IntegrationManager> im = IntegrationManager::Instance;
    ASSERT_TRUE(im);
    // 4.95 and then 0.1 more put the checks at 4.95 and 5.05 seconds, on either side of the five.
    run(4.95);
    EXPECT_EQ(active(), "Boot");
    run(0.1);
    EXPECT_EQ(active(), "MainMenu");
    EXPECT_TRUE(im);
    EXPECT_EQ(countLines("Loaded scene MainMenu"), 1);
}

TEST_F(IntegrationManagerBootAloneTest, BadKeyInSceneDataIsAContentErrorThatHidesTheKey) {
    // Opening the stream truncates the scene that SetUp wrote, so this must come before the scene
    // is loaded.
    std::ofstream(root / "scenes/Boot.json") << R"({"name": "Boot", "objects": [
        {"id": "im", "name": "IntegrationManager",
         "components": [{"type": "AdIdsManager", "fields": {"mediationAppKey": "SECRETKEY1"}},
                        {"type": "IntegrationManager"}]}]})";
    useContent(root.string());
    std::vector<eng::ContentError> errors;
    // useContent has already succeeded with the bad key in place: the key is checked when the
    // scene is loaded, not when the folder is set.
    EXPECT_FALSE(scenes().loadSceneNow(0, &errors));
    ASSERT_FALSE(errors.empty());
    bool named = false;
    for (const auto& e : errors) {
        EXPECT_EQ(e.text().find("SECRETKEY1"), std::string::npos) << e.text();
        if (e.text().find("mediationAppKey") != std::string::npos) named = true;
    }
    EXPECT_TRUE(named);
    for (const auto& line : eng::Log::lines()) EXPECT_EQ(line.find("SECRETKEY1"), std::string::npos) << line;
}

}  // namespace
}  // namespace integtest
