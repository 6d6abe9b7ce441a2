#pragma once
// The desktop game's frame loop around an engine world: window, input, drawing
// and sound. The game itself is unaware of it; it only sees the engine models.
//
//   app::DesktopApp app;
//   return app.run(world, options);
//
// Keys handled by the front end itself: F11 full screen, F3 performance
// overlay, F12 screenshot (into the data folder), F9 start/stop a recording; see content/desktop/keybindings.json.
// While a simulated advert or purchase confirmation is up (ServiceOverlay) it
// takes the pointer and keyboard, and the mouse is not captured.
#include <functional>
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace app {

struct DesktopOptions {
    std::string title = "Strike Force";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool audio = true;
    bool overlay = false;    // performance overlay shown from the start
    bool mouseLook = true;   // capture the mouse for looking during play
    std::string contentDir = "content";
    std::string dataDir;     // user data (key bindings, screenshots); empty = the game's data folder
    // --screenshot FILE --frames N: run N frames, save the last one as a PNG, quit.
    // frames without a screenshot: run N frames, print frame-time figures, quit.
    std::string screenshotPath;
    int frames = 0;          // 0 = until the window is closed
    float fixedStep = 0;     // > 0: the engine clock advances this much per frame (repeatable runs)
    // Called once per frame before the world steps (e.g. to load the first scene).
    std::function<void(eng::World&, long frame)> beforeFrame;
    // Short texts shown over the game for the first seconds (problems with saved data).
    std::vector<std::string> notices;
    // Called right after the world steps, with the frame time used and the wall time
    // that passed (recordings).
    std::function<void(eng::World&, float dt, double wall)> afterStep;
    // Set: frames come from a recording instead of the window's input. Feeds the
    // frame's input and gives its frame time; false when the recording has ended.
    std::function<bool(eng::World&, long frame, float& dt)> replayFrame;
    // Called after each frame is drawn: a file to save that frame into, or empty.
    std::function<std::string()> screenshotRequest;
    // The record key (F9) was pressed.
    std::function<void()> onRecordKey;
    // A simulated advert or purchase dialog was answered ("closeAdvert",
    // "confirmPurchase", "cancelPurchase").
    std::function<void(const char* answer)> onOverlayAnswer;
};

class DesktopApp {
public:
    // Runs until the window closes, the frame count is reached or the world asks
    // to quit; then tells the world the application quits. Returns 0, or 1 when
    // the window or GL could not be set up (the reason goes to the log).
    int run(eng::World& world, const DesktopOptions& options);

    // The game's data folder used when DesktopOptions::dataDir is empty: the folder of
    // the saved settings, so settings, key bindings, screenshots and the log are together.
    static std::string defaultDataDir();
};

}  // namespace app
