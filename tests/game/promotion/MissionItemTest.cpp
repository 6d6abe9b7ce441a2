/*
 * Checks the path from pressing a mission card, through the generic popup, to opening its store
 * page. The list comes from the loopback server, and the tests wait on log counts because cards
 * and pictures arrive through real downloads. The opened addresses are read from the URL history,
 * which set-up clears.
 */
#include "MissionFixture.hpp"

namespace promotest {
namespace {

using MissionItemTest = MissionTest;

TEST_F(MissionItemTest, PressAsksForConfirmationAndConfirmingOpensTheStorePage) {
    server.set("/missions", "[" + entry("a") + "," + entry("b") + "]");
    Scene s = makeScene("/missions");
    // Both pictures must have arrived, not just the cards: confirming a card without its thumbnail
    // opens nothing.
    ASSERT_TRUE(pumpUntil([&] { return s.screen->cards().size() == 2 && logCount("WWW Ok!") == 2; }));
    // Index 1 is entry b, so opening the first card's link by mistake would fail below.
    auto* card = s.screen->cards()[1].get();

    card->btn_Mission->Press();
    EXPECT_TRUE(s.popup->gameObject().activeSelf());
    EXPECT_EQ(s.popup->title->text, "More Missions");
    EXPECT_EQ(s.popup->msg->text, "Do you want to download more missions from Playstore ?");
    EXPECT_EQ(s.popup->buttonText->text, "Continue");
    EXPECT_EQ(s.popup->action, "OnMission");
    EXPECT_EQ(s.popup->game.get(), card);
    EXPECT_TRUE(urls().opened().empty());  // nothing before the confirmation

    s.popup->PopUpAction();
    ASSERT_EQ(urls().opened().size(), 1u);
    EXPECT_EQ(urls().opened()[0], link("b"));
    EXPECT_FALSE(s.popup->gameObject().activeSelf());
}

TEST_F(MissionItemTest, ConfirmingACardWithoutItsThumbnailOrRecordDoesNothing) {
    // No reply is set for /gone.png, so the server answers 404 and the picture fails.
    server.set("/missions", "[" + entry("a", "True", "", server.url("/gone.png")) + "]");
    Scene s = makeScene("/missions");
    ASSERT_TRUE(pumpUntil([&] { return logCount("WWW Error: ") == 1; }));
    auto* card = s.screen->cards()[0].get();
    card->OPenConfirmationPopup();  // as the popup could still be reached from code
    s.popup->PopUpAction();
    card->OnMission();
    // The template never had a record.
    s.screen->itemMissionStats->sprDownloaded = true;
    // The download flag is set by hand above, which leaves the absent record as the reason to do
    // nothing.
    s.screen->itemMissionStats->OnMission();
    EXPECT_TRUE(urls().opened().empty());
    EXPECT_TRUE(urls().refused().empty());
}

TEST_F(MissionItemTest, WithoutAMenuPopupThePressIsLoggedAndNothingOpens) {
    server.set("/missions", "[" + entry("a") + "]");
    Scene s = makeScene("/missions");
    ASSERT_TRUE(pumpUntil([&] { return logCount("WWW Ok!") == 1; }));
    world->destroy(&s.popup->gameObject());
    // Destruction takes effect at the end of a frame, so one step must pass before the press.
    world->step(kFrame);
    s.screen->cards()[0]->btn_Mission->Press();
    EXPECT_TRUE(eng::Log::contains("no generic popup"));
    EXPECT_TRUE(urls().opened().empty());
}

}  // namespace
}  // namespace promotest
