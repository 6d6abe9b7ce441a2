// The privacy prompt: which enablings create it, where it goes, and agreeing.
#include "MainMenuControllerFixture.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/menu/PolicyUI.hpp"

namespace menutest {
namespace {

// The template and the holder are both switched off before the load ends, so no popup exists until
// a test enables the holder. No popUpParent is set here, which leaves the choice of parent to the
// component.
class PolicyPopUpTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        world->beginLoad();
        canvas = &world->createObject("Canvas");
        canvas->addComponent<eng::Canvas>();
        prefab = &world->createObject("PolicyTemplate");
        prefab->addComponent<sf::GenericPopUp>();
        prefab->setActive(false);
        holder = &world->createObject("PolicyPrompt");
        policy = &holder->addComponent<sf::PolicyPopUp>();
        policy->popUpPrefab = prefab;
        holder->setActive(false);
        world->endLoad(true);
    }
    // The popups made so far (the template excluded).
    std::vector<sf::GenericPopUp*> made() const {
        // The template carries a GenericPopUp too and is inactive, so the search is asked with
        // true and the template is left out by comparing addresses.
        std::vector<sf::GenericPopUp*> out;
        for (auto* p : world->findObjectsOfType<sf::GenericPopUp>(true))
            if (&p->gameObject() != prefab) out.push_back(p);
        return out;
    }
    // One off-to-on change. Switching off again straight away is what lets the next call count as
    // a new enabling.
    void enableOnce() {
        holder->setActive(true);
        holder->setActive(false);
    }
    eng::GameObject* canvas = nullptr;
    eng::GameObject* prefab = nullptr;
    eng::GameObject* holder = nullptr;
    sf::PolicyPopUp* policy = nullptr;
};

// The prompt is due on the first enabling and then on every fourth after it: 1, 1 + 4 = 5, 5 + 4 =
// 9. The next would be 13, outside the ten tried here.
TEST_F(PolicyPopUpTest, PromptIsCreatedOnTheFirstFifthAndNinthEnabling) {
    std::vector<int> createdOn;
    for (int i = 1; i <= 10; ++i) {
        // Popups from earlier enablings may still be in the world, so a creating call is
        // recognised by the count growing, not by the count being above zero.
        std::size_t before = made().size();
        enableOnce();
        if (made().size() > before) createdOn.push_back(i);
    }
    EXPECT_EQ(createdOn, (std::vector<int>{1, 5, 9}));
    auto popups = made();
    ASSERT_FALSE(popups.empty());
    auto* p = popups.front();
    EXPECT_EQ(p->shownTitle(), "Privacy Policy Guide");
    EXPECT_EQ(p->shownMessage(), "Do you want to subscribe updates ?");
    EXPECT_EQ(p->shownButton(), "Yes");
    EXPECT_EQ(p->action, "PolicyYes");
    // No parent was set: the first canvas took it and became the parent.
    EXPECT_EQ(p->gameObject().parent(), canvas);
    EXPECT_EQ(policy->popUpParent.get(), canvas);
    EXPECT_TRUE(p->gameObject().activeSelf());
}

// Agreement is kept as the float 1 under PolicyAgreed, and from then on it outweighs the enabling
// counter.
TEST_F(PolicyPopUpTest, AgreeingStopsThePromptForGood) {
    enableOnce();
    auto popups = made();
    ASSERT_EQ(popups.size(), 1u);
    popups.front()->PopUpAction();
    EXPECT_TRUE(popups.front()->gameObject().activeSelf());  // stays until closed
    EXPECT_EQ(prefs().getFloat("PolicyAgreed"), 1.0f);
    sf::PolicyPopUp::PopUpEnablingCounter = 0;
    // With a prompt due on every fourth enabling, any ten in a row include at least two due ones,
    // so a count that stays at 1 comes from the stored agreement and not from the counter.
    for (int i = 0; i < 10; ++i) enableOnce();
    EXPECT_EQ(made().size(), 1u);
}

TEST_F(PolicyPopUpTest, MissingTemplateIsReportedAndNothingIsMade) {
    // The holder has not been enabled yet, so the enabling below is the first to meet the empty
    // reference.
    policy->popUpPrefab = nullptr;
    enableOnce();
    EXPECT_TRUE(made().empty());
    EXPECT_TRUE(eng::Log::contains("PolicyPopUp on /PolicyPrompt: no popUpPrefab"));
}

TEST_F(PolicyPopUpTest, ATemplateHoldingThePromptItselfMakesOneCopyAndSaysSo) {
    // Each copy woke its own PolicyPopUp, which copied the template again, without end.
    policy->popUpPrefab = holder;
    // Emptied so that the message found below can only come from this enabling.
    eng::Log::clear();
    enableOnce();
    EXPECT_TRUE(eng::Log::contains("popUpPrefab contains a PolicyPopUp"));
    EXPECT_EQ(world->findObjectsOfType<sf::PolicyPopUp>(true).size(), 2u);  // the holder and one copy
}

// An empty expected address stands for a button that opens nothing, which is the rule for the
// Orvane account.
TEST_F(PolicyPopUpTest, PrivacyButtonsOpenTheirAccountsPage) {
    struct Case {
        sf::PolicyUI::Accounts account;
        std::string opens;
    } cases[] = {{sf::PolicyUI::Accounts::Orvane, ""},
                 {sf::PolicyUI::Accounts::Pellum, sf::PolicyUI::pellumPrivacyAddress},
                 {sf::PolicyUI::Accounts::Strake, sf::PolicyUI::strakePrivacyAddress}};
    auto& ui = world->createObject("Privacy").addComponent<sf::PolicyUI>();
    for (auto& k : cases) {
        auto& urls = eng::Services::instance().urls();
        // The URL service is one shared instance, so the previous row's address has to go before
        // the list is compared with exactly one entry.
        urls.clearHistory();
        ui.accountName = k.account;
        ui.PrivacyPolicyBtn();
        if (k.opens.empty())
            EXPECT_TRUE(urls.opened().empty());
        else
            EXPECT_EQ(urls.opened(), std::vector<std::string>{k.opens});
    }
}

}  // namespace
}  // namespace menutest
