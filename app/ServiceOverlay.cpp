/*
 * Draws simulated adverts, a purchase dialog and a banner over the game, and turns keys, mouse and
 * touch into answers for the services behind them. What is showing is decided by the services:
 * mode() asks them again for each event, OverlayInput judges the event against that mode, and
 * apply() sends the resulting action back. The layout functions hold no state and are called by
 * both draw() and overlayHit(), so for one window size the drawn buttons and the clickable areas
 * coincide. OverlayInput remembers held keys, open presses and the pointer position between
 * events, and draw() reads that pointer for hover. handle() returns true when the overlay has
 * taken an event, which tells the caller not to give it to the game.
 */
#include "app/ServiceOverlay.hpp"

#include <algorithm>
#include <cmath>

#include "app/platform/KeyBindings.hpp"
#include "engine/services/Services.hpp"

namespace app {

using eng::Color;

// The tighter axis decides, so content laid out for 1280x720 fits both ways: 1920x1080 gives 1.5,
// while 1920x720 stays at 1. Sizes of zero or less count as 1 and end at the lower clamp.
float overlayScale(int w, int h) {
    const float s = std::min(static_cast<float>(std::max(w, 1)) / 1280.0f, static_cast<float>(std::max(h, 1)) / 720.0f);
    // Below 0.4 the texts stop being readable; the smallest window still fits.
    return std::clamp(s, 0.4f, 4.0f);
}

// Two groups of rows hang from fractions of the height, the title at 16% and the countdown at 70%;
// each further row starts below the one before it. At 1280x720 the title ends at 225.2, so the
// kind row starts at 233.2. Changing one row's height therefore moves every later row of its
// group.
AdvertLayout advertLayout(int w, int h) {
    AdvertLayout l;
    const float s = l.scale = overlayScale(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    // Measured from the right edge: at 1280 wide and scale 1 it spans x 1106 to 1256, leaving a 24
    // pixel margin.
    l.closeButton = {W - (24 + 150) * s, 24 * s, 150 * s, 60 * s};
    l.title = {0, H * 0.16f, W, 110 * s};
    l.kind = {0, l.title.y + l.title.h + 8 * s, W, 52 * s};
    l.label = {W * 0.1f, l.kind.y + l.kind.h + 24 * s, W * 0.8f, 70 * s};
    l.notice = {0, l.label.y + l.label.h + 16 * s, W, 40 * s};
    l.countdown = {0, H * 0.70f, W, 50 * s};
    l.progress = {W * 0.3f, l.countdown.y + l.countdown.h + 12 * s, W * 0.4f, 12 * s};
    l.hint = {0, l.progress.y + l.progress.h + 16 * s, W, 32 * s};
    return l;
}

PurchaseDialogLayout purchaseDialogLayout(int w, int h) {
    PurchaseDialogLayout l;
    const float s = l.scale = overlayScale(w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    // The scale stops shrinking at 0.4, so in a very small window the dialog is cut to the window
    // size less 8 pixels on each side. A 200 pixel wide window gets 184 rather than 248.
    const float dw = std::min(620 * s, W - 16), dh = std::min(360 * s, H - 16);
    l.dialog = {(W - dw) / 2, (H - dh) / 2, dw, dh};
    const float x = l.dialog.x + 24 * s, tw = dw - 48 * s;
    l.title = {x, l.dialog.y + 24 * s, tw, 48 * s};
    l.product = {x, l.title.y + l.title.h + 16 * s, tw, 36 * s};
    l.price = {x, l.product.y + l.product.h + 8 * s, tw, 52 * s};
    l.notice = {x, l.price.y + l.price.h + 12 * s, tw, 30 * s};
    const float bw = 200 * s, bh = 64 * s, gap = 40 * s, cx = W / 2;
    // The buttons are placed up from the dialog's bottom edge, not down from the notice. At
    // 1280x720 the dialog ends at 540, so they start at 452, with Buy at x 420 to 620 and Cancel
    // at 660 to 860.
    const float by = l.dialog.y + dh - 24 * s - bh;
    l.buyButton = {cx - gap / 2 - bw, by, bw, bh};
    l.cancelButton = {cx + gap / 2, by, bw, bh};
    return l;
}

// The height follows the overlay scale, so width matters too: 640x720 has scale 0.5 and would give
// 25 pixels, which the floor raises to 32.
Rect2 bannerRect(eng::BannerPosition position, int w, int h) {
    // A full-width "smart" strip, 50 px tall at 720 lines.
    const float bh = std::max(32.0f, std::round(50 * overlayScale(w, h)));
    const float y = position == eng::BannerPosition::Bottom ? static_cast<float>(h) - bh : 0;
    return {0, y, static_cast<float>(w), bh};
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so a point on
// the border between two touching rectangles hits only one.
bool rectContains(const Rect2& r, float x, float y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// Backdrop means the overlay is up but no button was hit. It differs from None so that such a
// press is still recorded and kept from the game. The close button can be hit only while the
// advert is closable, matching when draw() shows it.
OverlayTarget overlayHit(OverlayMode mode, bool advertClosable, float x, float y, int w, int h) {
    switch (mode) {
        case OverlayMode::None:
            return OverlayTarget::None;
        case OverlayMode::Advert:
            if (advertClosable && rectContains(advertLayout(w, h).closeButton, x, y)) return OverlayTarget::CloseAdvert;
            return OverlayTarget::Backdrop;
        case OverlayMode::Purchase: {
            const PurchaseDialogLayout l = purchaseDialogLayout(w, h);
            if (rectContains(l.buyButton, x, y)) return OverlayTarget::Buy;
            if (rectContains(l.cancelButton, x, y)) return OverlayTarget::Cancel;
            return OverlayTarget::Backdrop;
        }
    }
    return OverlayTarget::None;
}

const char* advertKindText(eng::AdKind kind) {
    switch (kind) {
        case eng::AdKind::Interstitial: return "Interstitial";
        case eng::AdKind::RewardedVideo: return "Rewarded video";
        case eng::AdKind::OfferWall: return "Offer wall";
    }
    return "Advert";
}

// Rounds up, so 0.4 seconds left still reads 1 s, and 0 appears only in the last millisecond.
std::string advertCountdownText(const eng::AdvertView& advert) {
    // The small allowance keeps float drift (4.99998 after 1/60 steps) from showing a second too many.
    const int n = static_cast<int>(std::ceil(std::max(0.0f, advert.remainingSeconds) - 1e-3f));
    const char* prefix = advert.kind == eng::AdKind::Interstitial ? "Closes in " : "Reward in ";
    return prefix + std::to_string(std::max(n, 0)) + " s";
}

// ---------------------------------------------------------------------------

namespace {

// Backdrop falls to the default, so a press and release beside the buttons is swallowed without
// answering anything.
OverlayAction actionOf(OverlayTarget t) {
    switch (t) {
        case OverlayTarget::CloseAdvert: return OverlayAction::CloseAdvert;
        case OverlayTarget::Buy: return OverlayAction::ConfirmPurchase;
        case OverlayTarget::Cancel: return OverlayAction::CancelPurchase;
        default: return OverlayAction::None;
    }
}

bool isFrontEndAction(Action a) { return a == Action::Fullscreen || a == Action::Overlay || a == Action::Screenshot; }

// Values above 3 share the last slot, which keeps an unexpected button from indexing beyond it.
std::size_t buttonIndex(MouseButton b) { return std::min<std::size_t>(static_cast<std::size_t>(b), 3); }

}  // namespace

// These keys keep working while an overlay is up. One front-end action among a key's bindings is
// enough; without bindings no key passes.
bool OverlayInput::passesThrough(const std::string& key) const {
    if (!frontEndKeys_) return false;
    for (Action a : frontEndKeys_->actionsFor(key))
        if (isFrontEndAction(a)) return true;
    return false;
}

// Ends a press that began on the overlay. The target is looked up again with the current mode and
// size, so if Buy was pressed and the dialog has since gone, the targets differ and nothing fires,
// yet the release is still consumed. Mouse buttons other than the left are consumed without
// acting.
OverlayInput::Result OverlayInput::release(std::optional<OverlayTarget>& press, bool actionButton, OverlayMode mode,
                                           bool advertClosable, float x, float y, int w, int h) {
    if (!press) return {};  // the game's press, from before the overlay came up
    const OverlayTarget pressed = *press;
    press.reset();
    Result r{true, OverlayAction::None};
    // A button fires when released over the button it was pressed on, as the game's own buttons do.
    if (actionButton && pressed == overlayHit(mode, advertClosable, x, y, w, h)) r.action = actionOf(pressed);
    return r;
}

OverlayInput::Result OverlayInput::handle(const InputEvent& e, OverlayMode mode, bool advertClosable, int w, int h) {
    const bool up = mode != OverlayMode::None;
    switch (e.type) {
        case InputEventType::KeyDown: {
            const std::string key = KeyBindings::normalise(e.key);
            if (!up || passesThrough(key)) return {};
            keysHeld_.insert(key);
            Result r{true, OverlayAction::None};
            // Repeats are swallowed but never act; otherwise holding Escape to cancel a purchase
            // could go on to close an advert underneath.
            if (e.repeat) return r;
            if (key == "escape") {
                // The mode here is Purchase or Advert, as None returned above. Escape on an advert
                // that is not yet closable is consumed with no effect.
                if (mode == OverlayMode::Purchase) r.action = OverlayAction::CancelPurchase;
                else if (advertClosable) r.action = OverlayAction::CloseAdvert;
            } else if ((key == "return" || key == "keypad enter") && mode == OverlayMode::Purchase) {
                r.action = OverlayAction::ConfirmPurchase;
            }
            return r;
        }
        case InputEventType::KeyUp:
            // erase() returns how many entries it removed, so the release is consumed exactly when
            // a down of this key was taken here, even if the overlay has closed since.
            return {keysHeld_.erase(KeyBindings::normalise(e.key)) > 0, OverlayAction::None};
        case InputEventType::MouseMove:
            // Tracked even with no overlay up, so hover is right as soon as one appears.
            pointer_ = eng::Vec2{e.x, e.y};
            return {up, OverlayAction::None};
        case InputEventType::MouseDown:
            pointer_ = eng::Vec2{e.x, e.y};
            if (!up) return {};
            // Each button has its own slot, so a right press during a left one does not disturb
            // the left one's target.
            mousePress_[buttonIndex(e.button)] = overlayHit(mode, advertClosable, e.x, e.y, w, h);
            return {true, OverlayAction::None};
        case InputEventType::MouseUp:
            pointer_ = eng::Vec2{e.x, e.y};
            return release(mousePress_[buttonIndex(e.button)], e.button == MouseButton::Left, mode, advertClosable, e.x,
                           e.y, w, h);
        case InputEventType::MouseWheel:
            return {up, OverlayAction::None};
        case InputEventType::FingerDown:
            pointer_ = eng::Vec2{e.x, e.y};
            if (!up) return {};
            fingerPress_[e.fingerId] = overlayHit(mode, advertClosable, e.x, e.y, w, h);
            return {true, OverlayAction::None};
        case InputEventType::FingerMove:
            // Only fingers that went down on the overlay are followed; others stay with the game
            // and leave the pointer alone.
            if (!fingerPress_.count(e.fingerId)) return {};
            pointer_ = eng::Vec2{e.x, e.y};
            return {true, OverlayAction::None};
        case InputEventType::FingerUp: {
            auto it = fingerPress_.find(e.fingerId);
            if (it == fingerPress_.end()) return {};
            std::optional<OverlayTarget> press = it->second;
            // release() merely empties the optional it is given, so the entry must be erased here.
            // A leftover one would make later moves with this id count as the overlay's.
            fingerPress_.erase(it);
            return release(press, true, mode, advertClosable, e.x, e.y, w, h);
        }
        case InputEventType::FocusLost:
            // The window system keeps the releases; the front end lets go of everything.
            mousePress_.fill(std::nullopt);
            fingerPress_.clear();
            keysHeld_.clear();
            return {};
        case InputEventType::WindowResized:
        case InputEventType::FocusGained:
        case InputEventType::Quit:
            return {};
    }
    return {};
}

// ---------------------------------------------------------------------------

ServiceOverlay::ServiceOverlay(eng::Services& services, const KeyBindings* frontEndKeys) : services_(services) {
    input_.setFrontEndKeys(frontEndKeys);
}

// A pending purchase outranks an advert, matching draw(), which paints the dialog on top. Banners
// are not considered, so they never take input.
OverlayMode ServiceOverlay::mode() const {
    // Through the services each time: configure() replaces the backends.
    if (services_.purchases().pendingConfirmation()) return OverlayMode::Purchase;
    if (services_.ads().currentAdvert()) return OverlayMode::Advert;
    return OverlayMode::None;
}

bool ServiceOverlay::advertClosable() const {
    const auto ad = services_.ads().currentAdvert();
    return ad && ad->closable;
}

// The mode is read before the event is judged and the action applied afterwards, so an overlay
// opened or closed by the answer first counts for the next event.
bool ServiceOverlay::handle(const InputEvent& e, int w, int h) {
    const OverlayInput::Result r = input_.handle(e, mode(), advertClosable(), w, h);
    apply(r.action);
    return r.consumed;
}

// The optional onAnswer callback runs before the service is told, so a listener is called while
// the advert or purchase is still open. Without a simulated store, the purchase answers are
// reported but go no further.
void ServiceOverlay::apply(OverlayAction action) {
    switch (action) {
        case OverlayAction::None:
            break;
        case OverlayAction::CloseAdvert:
            if (onAnswer) onAnswer("closeAdvert");
            services_.ads().closeAdvert();
            break;
        case OverlayAction::ConfirmPurchase:
            if (onAnswer) onAnswer("confirmPurchase");
            if (auto* store = services_.simulatedPurchases()) store->confirm();
            break;
        case OverlayAction::CancelPurchase:
            if (onAnswer) onAnswer("cancelPurchase");
            if (auto* store = services_.simulatedPurchases()) store->cancel();
            break;
    }
}

// ---------------------------------------------------------------------------

namespace {

TextStyle textStyle(float size, Color color, HAlign align = HAlign::Center) {
    TextStyle st;
    st.size = size;
    st.color = color;
    st.hAlign = align;
    st.vAlign = VAlign::Middle;
    st.wrap = true;
    st.shadow = true;
    st.shadowColor = {0, 0, 0, 0.8f};
    return st;
}

// Drawn inside the rectangle. The side strips are shortened by t at both ends, because overlapping
// corners would look denser with translucent colours. With t at 2, a 60 pixel high frame has sides
// of 56.
void frame(Renderer2D& ui, const Rect2& r, float t, Color c) {
    ui.drawRect({r.x, r.y, r.w, t}, c);
    ui.drawRect({r.x, r.y + r.h - t, r.w, t}, c);
    ui.drawRect({r.x, r.y + t, t, r.h - 2 * t}, c);
    ui.drawRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void button(Renderer2D& ui, const Rect2& r, const char* text, Color fill, bool hovered, float s) {
    Color c = fill;
    if (hovered) c = Color::lerp(fill, Color::white(), 0.25f);
    ui.drawRect(r, c);
    frame(ui, r, std::max(1.0f, 2 * s), {1, 1, 1, 0.85f});
    ui.drawText(text, r, textStyle(28 * s, Color::white()));
}

// False until a pointer position is known.
bool hovered(const std::optional<eng::Vec2>& p, const Rect2& r) { return p && rectContains(r, p->x, p->y); }

}  // namespace

void ServiceOverlay::draw(Renderer2D& ui, int w, int h) const {
    const eng::BannerView banner = services_.ads().banner();
    const auto advert = services_.ads().currentAdvert();
    const auto purchase = services_.purchases().pendingConfirmation();
    const bool showBanner = banner.loaded && banner.visible;
    // Leaves before ui.begin(), so a frame with nothing to show does no drawing and begin() stays
    // paired with the end() below.
    if (!showBanner && !advert && !purchase) return;

    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const auto pointer = input_.pointer();
    const Color notice{1.0f, 0.85f, 0.3f, 1};
    ui.begin(w, h);

    if (showBanner) {
        const Rect2 r = bannerRect(banner.position, w, h);
        const float s = overlayScale(w, h);
        ui.drawRect(r, {0.12f, 0.16f, 0.28f, 0.95f});
        frame(ui, r, std::max(1.0f, 2 * s), {1.0f, 0.85f, 0.3f, 0.9f});
        TextStyle st = textStyle(std::max(14.0f, 22 * s), Color::white());
        // The strip has room for a single line.
        st.wrap = false;
        ui.drawText("Banner (simulated)", r, st);
    }

    if (advert) {
        const AdvertLayout l = advertLayout(w, h);
        const float s = l.scale;
        ui.drawRect({0, 0, W, H}, {0.04f, 0.05f, 0.08f, 1});  // opaque, as a real one is
        frame(ui, {0, 0, W, H}, std::max(2.0f, 6 * s), notice);
        ui.drawText("ADVERT", l.title, textStyle(96 * s, Color::white()));
        ui.drawText(advertKindText(advert->kind), l.kind, textStyle(44 * s, {0.6f, 0.85f, 1.0f, 1}));
        ui.drawText(advert->label, l.label, textStyle(26 * s, {0.85f, 0.85f, 0.85f, 1}));
        ui.drawText("Simulated advert \xE2\x80\x94 no real advert is shown", l.notice, textStyle(28 * s, notice));
        ui.drawText(advertCountdownText(*advert), l.countdown, textStyle(40 * s, Color::white()));
        // Share already played, from 0 to 1: with 5 of 15 seconds left it is about 0.67. A
        // duration of zero shows a full bar instead of dividing by it.
        const float done = advert->durationSeconds > 0
                               ? std::clamp(1.0f - advert->remainingSeconds / advert->durationSeconds, 0.0f, 1.0f)
                               : 1.0f;
        ui.drawRect(l.progress, {1, 1, 1, 0.15f});
        ui.drawRect({l.progress.x, l.progress.y, l.progress.w * done, l.progress.h}, {0.6f, 0.85f, 1.0f, 1});
        if (advert->kind != eng::AdKind::Interstitial)
            ui.drawText("Closing it now forfeits the reward", l.hint, textStyle(22 * s, {0.7f, 0.7f, 0.7f, 1}));
        // The close button does not light up beneath a purchase dialog, since clicks go to the
        // dialog then.
        if (advert->closable)
            button(ui, l.closeButton, "Close", {0.55f, 0.12f, 0.12f, 1}, !purchase && hovered(pointer, l.closeButton),
                   s);
    }

    if (purchase) {
        const PurchaseDialogLayout l = purchaseDialogLayout(w, h);
        const float s = l.scale;
        // Dims whatever is below, be it the game, the banner or an advert.
        ui.drawRect({0, 0, W, H}, {0, 0, 0, 0.6f});
        ui.drawRect(l.dialog, {0.13f, 0.14f, 0.18f, 0.98f});
        frame(ui, l.dialog, std::max(1.0f, 3 * s), notice);
        ui.drawText("Confirm purchase", l.title, textStyle(38 * s, Color::white()));
        ui.drawText(purchase->productId, l.product, textStyle(28 * s, {0.6f, 0.85f, 1.0f, 1}));
        ui.drawText(purchase->price, l.price, textStyle(44 * s, Color::white()));
        ui.drawText("Simulated store \xE2\x80\x94 nothing is charged", l.notice, textStyle(22 * s, notice));
        button(ui, l.buyButton, "Buy", {0.12f, 0.45f, 0.2f, 1}, hovered(pointer, l.buyButton), s);
        button(ui, l.cancelButton, "Cancel", {0.3f, 0.3f, 0.34f, 1}, hovered(pointer, l.cancelButton), s);
    }

    ui.end();
}

}  // namespace app
