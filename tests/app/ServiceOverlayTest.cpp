/*
 * Checks the overlay that takes input while a simulated advert or purchase dialog is up. The
 * layout tests call the layout, hit-test and countdown functions directly; the others send
 * InputEvents to an overlay and read the answer as kept (true) or passed on to the game (false).
 * Button positions are taken from the same layout functions, so a moved button needs no change in
 * the input tests. Adverts and purchases advance when the services are pumped, so a test asks for
 * something, pumps, and then checks the mode or the recorded events. The last test joins the
 * overlay to a real world with a button in it, to show both sides of that hand-over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/ServiceOverlay.hpp"
#include "app/platform/DesktopInput.hpp"
#include "app/platform/KeyBindings.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Services.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/RectTransform.hpp"

using namespace app;
using eng::AdEventType;

namespace {

// The window size that goes with the events. Fixed points in the tests, such as {640, 360} for its
// centre, are chosen for this size and must change with it.
constexpr int kW = 1280, kH = 720;
constexpr float kDt = 1 / 60.0f;

// Half the size is added to the top-left corner: {100, 50, 40, 20} gives {120, 60}.
eng::Vec2 centre(const Rect2& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Setting repeat marks a key-down as coming from a key that is being held, which the overlay must
// tell apart from a fresh press.
InputEvent keyEvent(const char* name, bool down, bool repeat = false) {
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = name;
    e.repeat = repeat;
    return e;
}

// One builder serves mouse, finger and window events alike, so fields that an event type has no
// use for are filled in too. The finger id is the same in every event, so a finger's down, move
// and up belong to one touch.
InputEvent pointerEvent(InputEventType t, eng::Vec2 p, MouseButton b = MouseButton::Left) {
    InputEvent e;
    e.type = t;
    e.x = p.x;
    e.y = p.y;
    e.button = b;
    e.fingerId = 7;
    return e;
}

enum class Pointer { Mouse, Finger };

// Records what the purchase service reports, so a test can tell a confirmed purchase from a
// cancelled one by which list has grown.
struct Store : eng::PurchaseListener {
    std::vector<eng::PurchaseTransaction> bought;
    std::vector<eng::PurchaseFailureReason> failed;
    eng::ProcessingResult processPurchase(const eng::PurchaseTransaction& t) override {
        bought.push_back(t);
        return eng::ProcessingResult::Complete;
    }
    void onPurchaseFailed(const std::string&, eng::PurchaseFailureReason r, const std::string&) override {
        failed.push_back(r);
    }
};

// Simulated services of their own, the overlay on them, and the advert events.
struct OverlayFixture : ::testing::Test {
    // The order of these members matters. They are built from top to bottom, and services needs
    // prefs while overlay needs services. They are destroyed from bottom to top, so each
    // subscription goes before the vector or listener it reports to.
    eng::Prefs prefs;
    eng::Services services{eng::ServiceSettings{}, &prefs};
    ServiceOverlay overlay{services};
    std::vector<eng::AdEvent> events;
    eng::Subscription sub = services.ads().subscribe([this](const eng::AdEvent& e) { events.push_back(e); });
    Store store;
    eng::Subscription storeSub = services.purchases().setListener(store);

    // True means the overlay kept the event; false means it is left for the game.
    bool send(const InputEvent& e) { return overlay.handle(e, kW, kH); }
    // Press and release at p; true when the overlay kept both.
    bool click(eng::Vec2 p, Pointer with = Pointer::Mouse) {
        const bool finger = with == Pointer::Finger;
        // Both events are sent before the answers are combined. Written as one && expression, a
        // press that passed through would skip the release and leave the pointer held for the next
        // check.
        const bool down = send(pointerEvent(finger ? InputEventType::FingerDown : InputEventType::MouseDown, p));
        const bool up = send(pointerEvent(finger ? InputEventType::FingerUp : InputEventType::MouseUp, p));
        return down && up;
    }
    bool tap(const char* key) {
        // As in click(), the release is sent whatever became of the press.
        const bool down = send(keyEvent(key, true));
        const bool up = send(keyEvent(key, false));
        return down && up;
    }
    // Moves the services on in frame-sized steps rather than one large one. A step is taken while
    // t is still below the target, so the time is rounded up to whole frames: 0.02 s takes two
    // steps, at t = 0 and t = 0.0167.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kDt) services.pump(kDt);
    }
    int count(AdEventType t) const {
        int n = 0;
        // The comparison binds tighter than +=, so each matching event adds 1 and the others add
        // 0.
        for (const auto& e : events) n += e.type == t;
        return n;
    }
    // Calling this again in one test is fine, as the early-close test does. The zero pump lets no
    // advert time pass, so the advert still has its full length on return. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    void showRewarded() {
        services.ads().init({});
        services.ads().showRewardedVideo("continue");
        services.pump(0);
        ASSERT_EQ(overlay.mode(), OverlayMode::Advert);
    }
    void openPurchase() {
        // The catalogue is set up only on the first call, so a test can open the dialog several
        // times on the same services.
        if (!services.purchases().ready()) {
            services.purchases().initialize({{"remove_ads", eng::ProductType::NonConsumable}});
            services.pump(0);
        }
        services.purchases().purchase("remove_ads");
        // No pump comes between the request and this check: the dialog must be up as soon as
        // purchase() returns.
        ASSERT_EQ(overlay.mode(), OverlayMode::Purchase);
    }
    eng::Vec2 closeButton() const { return centre(advertLayout(kW, kH).closeButton); }
    eng::Vec2 buyButton() const { return centre(purchaseDialogLayout(kW, kH).buyButton); }
    eng::Vec2 cancelButton() const { return centre(purchaseDialogLayout(kW, kH).cancelButton); }
};

}  // namespace

TEST(ServiceOverlayLayout, ButtonsFitTheWindowAtEverySize) {
    // Besides common sizes there is a small window, an upright one and a very flat one, where
    // fixed margins or sizes would push buttons off an edge or into each other.
    const int sizes[][2] = {{1280, 720}, {320, 240}, {1920, 1080}, {720, 1280}, {3840, 2160}, {1280, 240}};
    for (const auto& sz : sizes) {
        const int w = sz[0], h = sz[1];
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Touching edges count as inside: with an outer width of 1280, x = 1180 and w = 100 just
        // pass. The size must be above zero, or an empty rectangle would pass without showing
        // anything.
        auto inside = [&](const Rect2& r, const Rect2& outer) {
            return r.w > 0 && r.h > 0 && r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
                   r.y + r.h <= outer.y + outer.h;
        };
        const Rect2 window{0, 0, static_cast<float>(w), static_cast<float>(h)};
        const AdvertLayout a = advertLayout(w, h);
        EXPECT_TRUE(inside(a.closeButton, window));
        // Testing the left edge puts the whole button in the right half, and the next line does
        // the same for the upper half. At 320 by 240 that means x above 160 and a bottom edge
        // above 120.
        EXPECT_GT(a.closeButton.x, w / 2.0f) << "Close sits top right";
        EXPECT_LT(a.closeButton.y + a.closeButton.h, h / 2.0f);
        EXPECT_TRUE(inside(a.hint, window));
        const PurchaseDialogLayout d = purchaseDialogLayout(w, h);
        EXPECT_TRUE(inside(d.dialog, window));
        EXPECT_TRUE(inside(d.buyButton, d.dialog));
        EXPECT_TRUE(inside(d.cancelButton, d.dialog));
        EXPECT_LE(d.buyButton.x + d.buyButton.w, d.cancelButton.x) << "Buy left of Cancel, apart";
        EXPECT_LE(d.notice.y + d.notice.h, d.buyButton.y) << "texts above the buttons";
        const Rect2 top = bannerRect(eng::BannerPosition::Top, w, h);
        const Rect2 bottom = bannerRect(eng::BannerPosition::Bottom, w, h);
        EXPECT_EQ(top.y, 0);
        // The comparison is exact, so the bottom banner must end right at the window's edge, with
        // no gap from rounding.
        EXPECT_EQ(bottom.y + bottom.h, h);
        EXPECT_EQ(top.w, w);
    }
}

TEST(ServiceOverlayLayout, HitTestingFindsTheButtons) {
    const AdvertLayout a = advertLayout(kW, kH);
    const PurchaseDialogLayout d = purchaseDialogLayout(kW, kH);
    // Each row asks what lies at one point in a given mode. Close's centre appears with four
    // different settings, since the answer depends on the mode and on closable as well as on the
    // position. The row at closeButton.x - 1 tests the button's edge, one pixel outside it.
    struct Case {
        OverlayMode mode;
        bool closable;
        eng::Vec2 at;
        OverlayTarget expect;
    } cases[] = {
        {OverlayMode::None, true, centre(a.closeButton), OverlayTarget::None},
        {OverlayMode::Advert, true, centre(a.closeButton), OverlayTarget::CloseAdvert},
        {OverlayMode::Advert, true, {a.closeButton.x - 1, a.closeButton.y + 1}, OverlayTarget::Backdrop},
        {OverlayMode::Advert, false, centre(a.closeButton), OverlayTarget::Backdrop},
        {OverlayMode::Advert, true, {640, 360}, OverlayTarget::Backdrop},
        {OverlayMode::Purchase, true, centre(d.buyButton), OverlayTarget::Buy},
        {OverlayMode::Purchase, true, centre(d.cancelButton), OverlayTarget::Cancel},
        {OverlayMode::Purchase, true, centre(d.title), OverlayTarget::Backdrop},
        {OverlayMode::Purchase, true, centre(a.closeButton), OverlayTarget::Backdrop},
        {OverlayMode::Purchase, true, {5, 5}, OverlayTarget::Backdrop},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlayHit(c.mode, c.closable, c.at.x, c.at.y, kW, kH), c.expect)
            << "mode " << int(c.mode) << " at " << c.at.x << "," << c.at.y;
}

TEST(ServiceOverlayLayout, CountdownCountsWholeSecondsUp) {
    // Time left is rounded up, so 4.2 still shows 5 and the text reaches 0 only when the time is
    // used up. The rows just beside 5 allow for the error of adding up float steps: 5.00002 must
    // not flash up as 6. Time below zero shows 0, not a negative number. The offer wall counts
    // down to a reward like the video, while the interstitial only closes.
    struct Case {
        eng::AdKind kind;
        float remaining;
        const char* text;
    } cases[] = {
        {eng::AdKind::RewardedVideo, 5.0f, "Reward in 5 s"},
        {eng::AdKind::RewardedVideo, 4.99998f, "Reward in 5 s"},
        {eng::AdKind::RewardedVideo, 5.00002f, "Reward in 5 s"},
        {eng::AdKind::RewardedVideo, 4.2f, "Reward in 5 s"},
        {eng::AdKind::RewardedVideo, 0.01f, "Reward in 1 s"},
        {eng::AdKind::RewardedVideo, -0.5f, "Reward in 0 s"},
        {eng::AdKind::OfferWall, 2.5f, "Reward in 3 s"},
        {eng::AdKind::Interstitial, 3.0f, "Closes in 3 s"},
    };
    for (const auto& c : cases) {
        eng::AdvertView ad;
        ad.kind = c.kind;
        ad.remainingSeconds = c.remaining;
        EXPECT_EQ(advertCountdownText(ad), c.text) << c.remaining;
    }
}

TEST_F(OverlayFixture, RewardedVideoClosedEarlyByCloseGivesNoReward) {
    // Both rounds share one fixture, so the events are cleared each time to keep the counts to the
    // current advert.
    for (Pointer with : {Pointer::Mouse, Pointer::Finger}) {
        events.clear();
        showRewarded();
        run(1.0f);
        // This also shows that the advert is still up after one second, because with nothing up
        // the click would pass through and return false.
        ASSERT_TRUE(click(closeButton(), with));
        EXPECT_EQ(overlay.mode(), OverlayMode::None);
        run(10.0f);  // well past the advert's length
        // Exactly one: the time that runs on after the close must not report the advert's end a
        // second time.
        EXPECT_EQ(count(AdEventType::RewardedClosed), 1);
        EXPECT_EQ(count(AdEventType::RewardedRewarded), 0);
    }
    // The same advert left to run pays, so the early close is what forfeited it.
    events.clear();
    showRewarded();
    run(10.0f);
    EXPECT_EQ(count(AdEventType::RewardedRewarded), 1);
}

TEST_F(OverlayFixture, EscapeClosesTheAdvert) {
    showRewarded();
    // True needs the release to be kept as well as the press, so the game sees neither half of the
    // Escape that closed the advert.
    EXPECT_TRUE(tap("Escape"));
    EXPECT_EQ(overlay.mode(), OverlayMode::None);
    run(10.0f);
    EXPECT_EQ(count(AdEventType::RewardedRewarded), 0);
    EXPECT_EQ(count(AdEventType::RewardedClosed), 1);
}

TEST_F(OverlayFixture, ButtonsFireOnlyWhenPressAndReleaseAreOnThem) {
    showRewarded();
    // Well clear of Close, which lies in the upper right part of the window.
    const eng::Vec2 elsewhere{100, 600};
    EXPECT_TRUE(send(pointerEvent(InputEventType::MouseDown, closeButton())));
    EXPECT_TRUE(send(pointerEvent(InputEventType::MouseUp, elsewhere)));  // slid off: no close
    // The reverse order: a press that began elsewhere does not turn into a click by being released
    // over Close.
    EXPECT_TRUE(send(pointerEvent(InputEventType::MouseDown, elsewhere)));
    EXPECT_TRUE(send(pointerEvent(InputEventType::MouseUp, closeButton())));
    // The right button is kept from the game like the left one, but it does not work the overlay's
    // buttons.
    EXPECT_TRUE(send(pointerEvent(InputEventType::MouseDown, closeButton(), MouseButton::Right)));
    EXPECT_TRUE(send(pointerEvent(InputEventType::MouseUp, closeButton(), MouseButton::Right)));
    // One check is enough for all three attempts, since nothing in between would bring a closed
    // advert back.
    EXPECT_EQ(overlay.mode(), OverlayMode::Advert);
}

TEST_F(OverlayFixture, BuyAndEnterConfirmCancelAndEscapeCancel) {
    struct Case {
        // Buy and Cancel name the button to click; any other value is passed to tap() as the key
        // name.
        const char* how;
        bool confirms;
    } cases[] = {{"Buy", true}, {"Return", true}, {"Keypad Enter", true}, {"Cancel", false}, {"Escape", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The five cases share one store, so an outcome left from the case before would spoil the
        // size checks below.
        store.bought.clear();
        store.failed.clear();
        openPurchase();
        const std::string how = c.how;
        if (how == "Buy") EXPECT_TRUE(click(buyButton()));
        else if (how == "Cancel") EXPECT_TRUE(click(cancelButton()));
        else EXPECT_TRUE(tap(c.how));
        // The dialog must be gone at once, before the pump; what the store was told is read only
        // after it.
        EXPECT_EQ(overlay.mode(), OverlayMode::None);
        services.pump(0);
        if (c.confirms) {
            // ASSERT rather than EXPECT, because the next line reads the first element and must
            // not run on an empty vector.
            ASSERT_EQ(store.bought.size(), 1u);
            EXPECT_EQ(store.bought[0].productId, "remove_ads");
            EXPECT_TRUE(store.failed.empty());
        } else {
            EXPECT_TRUE(store.bought.empty());
            ASSERT_EQ(store.failed.size(), 1u);
            // A cancelled purchase reaches the listener as a failure, and the reason is what sets
            // it apart from a real one.
            EXPECT_EQ(store.failed[0], eng::PurchaseFailureReason::UserCancelled);
        }
    }
}

TEST_F(OverlayFixture, DialogKeepsOtherClicksAndKeysAndWinsOverAnAdvert) {
    // Both are up from here on: the purchase is opened without closing the advert.
    showRewarded();
    openPurchase();
    // Close lies outside the dialog: while the dialog is up it is dimmed backdrop.
    EXPECT_TRUE(click(closeButton()));
    // A point inside the dialog but on a text, not on a button: the click is swallowed and does
    // nothing.
    EXPECT_TRUE(click(centre(purchaseDialogLayout(kW, kH).price)));
    EXPECT_TRUE(tap("W"));
    EXPECT_EQ(overlay.mode(), OverlayMode::Purchase);
    // The mode names only the front layer, so the advert has to be looked up in the service to
    // show that it is still waiting underneath.
    EXPECT_TRUE(services.ads().currentAdvert().has_value());
    EXPECT_TRUE(tap("Escape"));  // cancels the dialog, not the advert
    EXPECT_EQ(overlay.mode(), OverlayMode::Advert);
}

TEST_F(OverlayFixture, NothingUpMeansEverythingPassesThrough) {
    // The events use Close's position and the keys that work the overlay, the input most likely to
    // be taken by mistake while nothing is showing.
    std::vector<InputEvent> all;
    for (auto t : {InputEventType::MouseMove, InputEventType::MouseDown, InputEventType::MouseUp,
                   InputEventType::MouseWheel, InputEventType::FingerDown, InputEventType::FingerMove,
                   InputEventType::FingerUp, InputEventType::WindowResized, InputEventType::FocusLost,
                   InputEventType::FocusGained, InputEventType::Quit})
        all.push_back(pointerEvent(t, closeButton()));
    all.push_back(keyEvent("Escape", true));
    all.push_back(keyEvent("Escape", false));
    all.push_back(keyEvent("Return", true));
    for (const auto& e : all) EXPECT_FALSE(send(e)) << toString(e.type);
    // A banner is not modal either.
    services.ads().init({});
    services.ads().loadBanner(eng::BannerPosition::Top);
    services.ads().displayBanner();
    // Without a visible banner, the click below would pass through for the wrong reason.
    ASSERT_TRUE(services.ads().banner().visible);
    EXPECT_FALSE(click(centre(bannerRect(eng::BannerPosition::Top, kW, kH))));
    EXPECT_EQ(overlay.mode(), OverlayMode::None);
}

TEST_F(OverlayFixture, PressesKeepTheirOwnersAcrossTheOverlayComingAndGoing) {
    // The game's presses from before the advert get their releases...
    EXPECT_FALSE(send(pointerEvent(InputEventType::MouseDown, {300, 300})));
    EXPECT_FALSE(send(pointerEvent(InputEventType::FingerDown, {300, 300})));
    EXPECT_FALSE(send(keyEvent("W", true)));
    showRewarded();
    // Moves of a finger that the game already holds go on to the game as well, so a drag is not
    // cut off by the advert.
    EXPECT_FALSE(send(pointerEvent(InputEventType::FingerMove, {310, 300})));
    EXPECT_FALSE(send(pointerEvent(InputEventType::MouseUp, {300, 300})));
    EXPECT_FALSE(send(pointerEvent(InputEventType::FingerUp, {300, 300})));
    // If the overlay kept this release, the game would go on seeing W as held after the advert.
    EXPECT_FALSE(send(keyEvent("W", false)));
    // ...and the overlay's presses keep theirs after it has gone.
    EXPECT_TRUE(send(pointerEvent(InputEventType::MouseDown, {300, 300})));
    EXPECT_TRUE(send(keyEvent("D", true)));
    // Long enough for the advert to end by itself while the mouse button and D are still down.
    run(10.0f);
    ASSERT_EQ(overlay.mode(), OverlayMode::None);
    // Nothing is up any more, yet the release is kept: the game never saw the press that goes with
    // it.
    EXPECT_TRUE(send(pointerEvent(InputEventType::MouseUp, {300, 300})));
    EXPECT_TRUE(send(keyEvent("D", false)));
    EXPECT_FALSE(send(pointerEvent(InputEventType::MouseUp, {300, 300}))) << "a release is kept once";
}

TEST_F(OverlayFixture, FocusLossForgetsTheOverlaysPresses) {
    showRewarded();
    EXPECT_TRUE(send(pointerEvent(InputEventType::MouseDown, closeButton())));
    // The overlay acts on the focus loss but does not keep it, so the game hears of it too, even
    // under an advert.
    EXPECT_FALSE(send(pointerEvent(InputEventType::FocusLost, {})));
    // This release has lost its press, so it must not count as a click on Close. Whether it is
    // kept is left open; only the mode is checked.
    send(pointerEvent(InputEventType::MouseUp, closeButton()));
    EXPECT_EQ(overlay.mode(), OverlayMode::Advert) << "the press was dropped with the focus";
    EXPECT_TRUE(click(closeButton())) << "and the next click works";
    EXPECT_EQ(overlay.mode(), OverlayMode::None);
}

TEST(ServiceOverlay, FrontEndKeysStillWorkWhileAnAdvertIsUp) {
    // Two overlays watch the same services and differ only in the bindings they are given, so a
    // difference in their answers comes from the bindings.
    eng::Prefs prefs;
    eng::Services services{eng::ServiceSettings{}, &prefs};
    const KeyBindings keys = KeyBindings::defaults();
    ServiceOverlay withKeys(services, &keys);
    ServiceOverlay without(services);
    services.ads().init({});
    services.ads().showRewardedVideo();
    // No pump has run yet: the overlay must take input from the moment the advert is requested.
    ASSERT_TRUE(withKeys.takesInput());
    for (const char* k : {"F12", "F11", "F3"}) {
        EXPECT_FALSE(withKeys.handle(keyEvent(k, true), kW, kH)) << k;
        EXPECT_FALSE(withKeys.handle(keyEvent(k, false), kW, kH)) << k;
        EXPECT_TRUE(without.handle(keyEvent(k, true), kW, kH)) << k;
    }
    // Game keys stay with the overlay even with bindings.
    EXPECT_TRUE(withKeys.handle(keyEvent("Space", true), kW, kH));
    EXPECT_TRUE(withKeys.handle(keyEvent("Escape", true, true), kW, kH));  // a repeat does not close
    EXPECT_TRUE(services.ads().currentAdvert().has_value());
}

TEST(ServiceOverlay, AdvertThatCannotBeClosedIgnoresEscapeAndClose) {
    // OverlayInput is given the mode and the closable flag with each call, so this case needs no
    // services. It remembers the press between calls, which is why one object handles the whole
    // sequence.
    OverlayInput in;
    const eng::Vec2 close = centre(advertLayout(kW, kH).closeButton);
    auto r = in.handle(keyEvent("Escape", true), OverlayMode::Advert, false, kW, kH);
    // Kept but without an action: an advert that cannot be closed still shields the game from
    // Escape.
    EXPECT_TRUE(r.consumed);
    EXPECT_EQ(r.action, OverlayAction::None);
    in.handle(pointerEvent(InputEventType::MouseDown, close), OverlayMode::Advert, false, kW, kH);
    r = in.handle(pointerEvent(InputEventType::MouseUp, close), OverlayMode::Advert, false, kW, kH);
    EXPECT_TRUE(r.consumed);
    EXPECT_EQ(r.action, OverlayAction::None);
    // The same two events again with closable set. Now they close the advert, which shows that the
    // flag made the difference and that the ignored click left nothing behind.
    in.handle(pointerEvent(InputEventType::MouseDown, close), OverlayMode::Advert, true, kW, kH);
    r = in.handle(pointerEvent(InputEventType::MouseUp, close), OverlayMode::Advert, true, kW, kH);
    EXPECT_EQ(r.action, OverlayAction::CloseAdvert);
}

TEST(ServiceOverlay, NullBackendsNeverShowAnything) {
    eng::Prefs prefs;
    eng::ServiceSettings settings;
    // The calls below are the ones that bring up an advert and a dialog on the simulated backend;
    // here the game can make them with no visible effect.
    settings.backend = eng::ServiceSettings::Backend::Null;
    eng::Services services{settings, &prefs};
    ServiceOverlay overlay(services);
    services.ads().init({});
    services.ads().showRewardedVideo();
    services.purchases().initialize({{"remove_ads", eng::ProductType::NonConsumable}});
    services.pump(0);
    services.purchases().purchase("remove_ads");
    EXPECT_EQ(overlay.mode(), OverlayMode::None);
    EXPECT_FALSE(overlay.handle(pointerEvent(InputEventType::MouseDown, {640, 360}), kW, kH));
}

// The loop DesktopApp runs: the overlay sees each event first, the game the rest.
TEST(ServiceOverlay, ClicksOnTheAdvertNeverReachTheGamesButtons) {
    eng::Prefs prefs;
    eng::Services services{eng::ServiceSettings{}, &prefs};
    ServiceOverlay overlay(services);
    eng::World world;
    auto& canvas = world.createObject("Canvas");
    // The reference resolution equals the window size, so canvas units and event pixels match.
    canvas.addComponent<eng::Canvas>().referenceResolution = {kW, kH};
    canvas.addComponent<eng::RectTransform>();
    world.createObject("EventSystem").addComponent<eng::EventSystem>();
    auto& go = world.createObject("ShopButton", &canvas);
    auto& rt = go.addComponent<eng::RectTransform>();
    // Both anchors sit in one corner, so the position below counts from there. 640, 360 is the
    // window's centre and lies equally far from top and bottom, whichever way y runs.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {640, 360};
    rt.sizeDelta = {200, 100};
    go.addComponent<eng::Text>().text = "Shop";  // not Image: the services' decoded eng::Image has the same name
    int clicks = 0;
    go.addComponent<eng::Button>().onClick.addListener([&](const eng::Value&) { ++clicks; });
    DesktopInput input;

    // Input is handed to the world before the step, so that a press is seen in the same frame. The
    // services come last, so an advert's time moves once per frame.
    auto frame = [&] {
        input.update(world);
        world.step(kDt);
        services.pump(kDt);
    };
    auto deliver = [&](const InputEvent& e) {
        if (!overlay.handle(e, kW, kH)) input.handle(e, world);
    };
    // A frame runs after the press and another after the release, so the game sees the button go
    // down and come up in separate steps.
    auto clickAt = [&](eng::Vec2 p) {
        deliver(pointerEvent(InputEventType::MouseMove, p));
        deliver(pointerEvent(InputEventType::MouseDown, p));
        frame();
        deliver(pointerEvent(InputEventType::MouseUp, p));
        frame();
    };

    frame();
    clickAt({640, 360});
    // The baseline: without a first click that counts, a count that stays the same later would
    // prove nothing.
    ASSERT_EQ(clicks, 1) << "the button works without the overlay";
    services.ads().init({});
    services.ads().showRewardedVideo();
    frame();
    clickAt({640, 360});
    EXPECT_EQ(clicks, 1) << "the advert covers the button";
    clickAt(centre(advertLayout(kW, kH).closeButton));
    EXPECT_FALSE(services.ads().currentAdvert().has_value());
    EXPECT_EQ(clicks, 1);
    // With the advert closed, the same click reaches the button again, so the overlay has left no
    // press or pointer stuck.
    clickAt({640, 360});
    EXPECT_EQ(clicks, 2);
}
