// The floating health bar: made on the main canvas, kept over the head, hidden by the
// set-up call, shown by each hit and faded out within its stay time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/enemies/EnemyLocator.hpp"

namespace {

// Builds a camera, a tagged canvas and a hidden health panel, then lets a locator copy the panel
// and checks where the copy sits, what it shows and when it fades. Tests get their locator from
// makeLocator, change its value with updateBarValue and let time pass with run. The frame length
// is a power of two, so adding frames up gives exact times.
constexpr float kFrame = 1.0f / 64.0f;

class EnemyLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::clear();
        world = std::make_unique<eng::World>();
        auto& cam = world->createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 1, -10});
        camera = &cam.addComponent<eng::Camera>();
        canvas = &world->createObject("Canvas");
        canvas->setTag("MainCanvas");
        canvas->addComponent<eng::RectTransform>();
        canvas->addComponent<eng::Canvas>();
        panel = &world->createObject("HealthPanel");
        // The template stays inactive, while the copy made from it must come out active; it is
        // hidden by its opacity instead.
        panel->setActive(false);
        panel->addComponent<eng::RectTransform>().sizeDelta = {80, 10};
        panel->addComponent<eng::CanvasGroup>();
        auto& bar = world->createObject("Bar", panel);
        bar.addComponent<eng::RectTransform>();
        auto& fill = bar.addComponent<eng::Image>();
        fill.type = eng::ImageType::Filled;
        // A fill other than 1 in the template, so a full bar in the copy proves that the locator
        // set it.
        fill.fillAmount = 0.3f;
    }

    sf::EnemyLocator& makeLocator(eng::Vec3 at) {
        auto& go = world->createObject("Terrorist");
        go.transform().setPosition(at);
        auto& l = go.addComponent<sf::EnemyLocator>();
        l.healthPanel = panel;
        // The panel is assigned after the component is added, so the locator needs this first step
        // to make its copy; callers read HP and Bar straight after it.
        world->step(kFrame);
        return l;
    }
    void run(float seconds) {
        int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) world->step(kFrame);
    }

    std::unique_ptr<eng::World> world;
    eng::Camera* camera = nullptr;
    eng::GameObject* canvas = nullptr;
    eng::GameObject* panel = nullptr;
};

TEST_F(EnemyLocatorTest, ItsPanelCopyHangsOnTheCanvasHiddenAndFull) {
    auto& l = makeLocator({0, 0, 0});
    ASSERT_TRUE(l.HP);
    EXPECT_EQ(l.HP->name(), "EnemyHealthBar");
    EXPECT_EQ(l.HP->parent(), canvas);
    EXPECT_TRUE(l.HP->activeInHierarchy());
    ASSERT_TRUE(l.Bar);
    // Template and copy both have a child named Bar, so the check goes through HP to make sure
    // hits do not change the shared template.
    EXPECT_EQ(&l.Bar->gameObject(), l.HP->findChild("Bar")) << "the copy's fill, not the template's";
    EXPECT_FLOAT_EQ(l.Bar->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(l.opacity(), 0.0f);
    EXPECT_EQ(l.View.get(), camera);
}

TEST_F(EnemyLocatorTest, ItFollowsTheHeadOnScreen) {
    auto& l = makeLocator({2, 0, 5});
    world->step(kFrame);
    // The bar is pinned to a point 0.35 above the soldier's position, then projected to the
    // screen. The second spot, at height 2, therefore expects 2.35.
    eng::Vec3 s = camera->worldToScreenPoint({2, 0.35f, 5});
    eng::Vec2 at = l.HP->getComponent<eng::RectTransform>()->screenPosition();
    EXPECT_NEAR(at.x, s.x, 0.5f);
    EXPECT_NEAR(at.y, s.y, 0.5f);
    l.transform().setPosition({-3, 2, 8});
    world->step(kFrame);
    s = camera->worldToScreenPoint({-3, 2.35f, 8});
    at = l.HP->getComponent<eng::RectTransform>()->screenPosition();
    EXPECT_NEAR(at.x, s.x, 0.5f);
    EXPECT_NEAR(at.y, s.y, 0.5f);
}

TEST_F(EnemyLocatorTest, TheSetUpCallKeepsItHiddenAndEachHitShowsItThenItFades) {
    auto& l = makeLocator({0, 0, 0});
    // The first call counts as set-up and leaves the opacity at 0. The hits below show the bar
    // because this call has already been made.
    l.updateBarValue(1.0f);  // the terrorist's set-up
    EXPECT_FLOAT_EQ(l.opacity(), 0.0f);
    run(0.5f);
    EXPECT_FLOAT_EQ(l.opacity(), 0.0f);
    l.updateBarValue(0.6f);
    EXPECT_FLOAT_EQ(l.Bar->fillAmount, 0.6f);
    EXPECT_FLOAT_EQ(l.opacity(), 1.0f);
    run(0.5f);
    // One frame fades the bar by 1/64, about 0.016, so the tolerance of 0.05 allows for roughly
    // three frames.
    EXPECT_NEAR(l.opacity(), 0.5f, 0.05f) << "fading at one per second";
    run(0.55f);
    EXPECT_FLOAT_EQ(l.opacity(), 0.0f);
    // About 1.05 s after the hit the bar is fully faded, yet isUpdate still holds: the stay time
    // outlasts the fade and ends on its own.
    EXPECT_TRUE(l.isUpdate);
    // A second hit restarts the showing; it is over at the latest its stay time later.
    l.updateBarValue(0.2f);
    EXPECT_FLOAT_EQ(l.opacity(), 1.0f);
    run(2.0f);
    EXPECT_FALSE(l.isUpdate);
    EXPECT_FLOAT_EQ(l.opacity(), 0.0f);
}

TEST_F(EnemyLocatorTest, WithoutACanvasOrAfterDestroyingItNothingBreaks) {
    // Without the MainCanvas tag the locator finds no canvas to hang its copy on, so HP stays
    // empty and the later calls must cope with that.
    canvas->setTag("Untagged");
    auto& bare = makeLocator({0, 0, 0});
    EXPECT_FALSE(bare.HP);
    bare.updateBarValue(0.5f);  // no bar: nothing to show
    EXPECT_FALSE(bare.isUpdate);
    bare.DestroyHealthBar();
    run(0.1f);

    canvas->setTag("MainCanvas");
    auto& l = makeLocator({0, 0, 0});
    // A second reference to the bar, which turns empty once the object is gone, so the destruction
    // can be checked apart from the locator's own field.
    eng::Ref<eng::GameObject> hp = l.HP;
    l.DestroyHealthBar();
    world->step(kFrame);
    EXPECT_FALSE(hp);
    l.updateBarValue(0.5f);
    run(0.1f);
}

TEST_F(EnemyLocatorTest, ANewCameraIsAnnouncedAndUsed) {
    auto& l = makeLocator({0, 0, 0});
    // This camera has no MainCamera tag, so the locator can get it through changeMainCamera but
    // not by looking for the tag.
    auto& other = world->createObject("Scope").addComponent<eng::Camera>();
    l.changeMainCamera(&other);
    EXPECT_EQ(l.View.get(), &other);
    EXPECT_TRUE(eng::Log::contains("camera is assigned"));
}

}  // namespace
