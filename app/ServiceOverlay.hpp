#pragma once
// The simulated outside services made visible on the desktop: a full-screen
// advert panel while an advert "shows", the banner strip, and the store's
// purchase confirmation dialog. Drawn above the game's UI; while an advert or
// the dialog is up it owns the pointer and the keyboard, so nothing clicks
// through to the menus underneath.
//
//   ServiceOverlay overlay(eng::Services::instance(), &input.bindings());
//   for (const InputEvent& e : events) {
//       if (overlay.handle(e, w, h)) continue;
//       input.handle(e, world);
//   }
//   ...
//   view.drawUi(world, w, h);
//   overlay.draw(ui, w, h);
//
// Layout, hit-testing and event handling need no GL; only draw() does.
#include <functional>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/platform/InputEvent.hpp"
#include "app/render/Renderer2D.hpp"
#include "engine/services/AdTypes.hpp"

namespace eng {
class Services;
}

namespace app {

class KeyBindings;

// What is up, from the services' state. The dialog wins over an advert: it is
// drawn on top of it.
enum class OverlayMode : std::uint8_t { None, Advert, Purchase };

// The parts of the overlay a pointer can land on.
enum class OverlayTarget : std::uint8_t { None, Backdrop, CloseAdvert, Buy, Cancel };

// What an event asks of the services.
enum class OverlayAction : std::uint8_t { None, CloseAdvert, ConfirmPurchase, CancelPurchase };

// Pixels, origin top-left, for a window of w x h. `scale` is 1 at 1280x720.
struct AdvertLayout {
    float scale = 1;
    Rect2 closeButton;
    Rect2 title, kind, label, notice, countdown, progress, hint;
};

struct PurchaseDialogLayout {
    float scale = 1;
    Rect2 dialog;
    Rect2 title, product, price, notice;
    Rect2 buyButton, cancelButton;
};

float overlayScale(int w, int h);
AdvertLayout advertLayout(int w, int h);
PurchaseDialogLayout purchaseDialogLayout(int w, int h);
Rect2 bannerRect(eng::BannerPosition position, int w, int h);

bool rectContains(const Rect2& r, float x, float y);
// The part of the overlay at (x, y). Everything off the buttons is Backdrop
// while something is up (a full-screen advert, or the dialog's dimmed screen);
// an advert that cannot be closed has no Close button.
OverlayTarget overlayHit(OverlayMode mode, bool advertClosable, float x, float y, int w, int h);

const char* advertKindText(eng::AdKind kind);
// "Reward in N s" while a paying advert runs (closing it now forfeits the
// reward), "Closes in N s" for an interstitial; N counts whole seconds up.
std::string advertCountdownText(const eng::AdvertView& advert);

// The overlay's share of the window events, without the services: which
// events it keeps and what they ask for. A press the overlay took keeps its
// release, even if the overlay went away in between; a press the game had
// before the overlay came up gets its release, so nothing stays held.
class OverlayInput {
public:
    struct Result {
        bool consumed = false;
        OverlayAction action = OverlayAction::None;
    };

    // Keys bound to these bindings' front-end actions (full screen, screenshot,
    // performance overlay) still reach the front end while the overlay is up.
    void setFrontEndKeys(const KeyBindings* bindings) { frontEndKeys_ = bindings; }

    Result handle(const InputEvent& e, OverlayMode mode, bool advertClosable, int w, int h);

    // The last pointer position seen (for hover highlights).
    std::optional<eng::Vec2> pointer() const { return pointer_; }

private:
    bool passesThrough(const std::string& normalisedKey) const;
    Result release(std::optional<OverlayTarget>& press, bool actionButton, OverlayMode mode, bool advertClosable,
                   float x, float y, int w, int h);

    const KeyBindings* frontEndKeys_ = nullptr;
    std::array<std::optional<OverlayTarget>, 4> mousePress_{};  // by MouseButton
    std::map<std::int64_t, OverlayTarget> fingerPress_;
    std::set<std::string> keysHeld_;  // normalised names whose press the overlay kept
    std::optional<eng::Vec2> pointer_;
};

class ServiceOverlay {
public:
    explicit ServiceOverlay(eng::Services& services, const KeyBindings* frontEndKeys = nullptr);
    // Told each answer the player gives ("closeAdvert", "confirmPurchase", "cancelPurchase").
    std::function<void(const char*)> onAnswer;

    OverlayMode mode() const;
    // An advert or the dialog is up: the window should not capture the mouse.
    bool takesInput() const { return mode() != OverlayMode::None; }

    // True when the event was the overlay's and must not reach the game.
    // Button clicks and keys act on the services at once.
    bool handle(const InputEvent& e, int w, int h);

    // Call after the game's UI; draws nothing when nothing is up.
    void draw(Renderer2D& ui, int w, int h) const;

private:
    void apply(OverlayAction action);
    bool advertClosable() const;

    eng::Services& services_;
    OverlayInput input_;
};

}  // namespace app
