/*
 * Runs a game world inside a window. run() sets up window, renderers, input and sound, then
 * repeats one frame until something ends the loop. Within a frame, window events go to the service
 * overlay first and to the game's input second, the world steps once, and scene, HUD and overlays
 * are drawn over each other before the swap. The hooks in DesktopOptions are called at fixed
 * points of that frame, which lets a script, a recording or a replay drive the same loop. The
 * loaders above run() read JSON from the content folder, and a bad file there is reported without
 * stopping the start.
 */
#include "app/DesktopApp.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "app/ServiceOverlay.hpp"
#include "app/audio/AudioOut.hpp"
#include "app/audio/EngineAudio.hpp"
#include "app/platform/DesktopInput.hpp"
#include "app/platform/Diag.hpp"
#include "app/platform/FrameStats.hpp"
#include "app/platform/Window.hpp"
#include "app/render/DesktopHud.hpp"
#include "app/render/Renderer2D.hpp"
#include "app/render/Renderer3D.hpp"
#include "app/render/SceneView.hpp"
#include "app/render/Screenshot.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/services/Services.hpp"
#include "engine/settings/Prefs.hpp"

namespace app {

namespace {

// content/desktop/hud.json: {"touchOnly": [object names], "desktopWording": {object name:
// text}, "feel": {...}}, the phone controls that the desktop layout leaves out, its own
// wording of texts that speak of them, and what it draws instead (DesktopHud).
// A missing or broken file hides nothing.
void loadHud(const std::string& contentDir, DesktopLayout& out, DesktopHud& hud) {
    const std::string path = (std::filesystem::path(contentDir) / "desktop" / "hud.json").string();
    std::ifstream in(path);
    // The two loaders below pass over a missing file in silence; this one reports it, because the
    // touch controls then stay visible.
    if (!in) {
        diag("desktop HUD: no " + path + "; the touch controls stay on screen");
        return;
    }
    try {
        auto doc = nlohmann::json::parse(in);
        std::string err;
        if (!out.load(doc, err)) {
            diag("desktop HUD: " + path + ": " + err + "; the touch controls stay on screen");
            // A refused layout is reset, so nothing that load() may have filled in before it
            // failed stays in force.
            out = DesktopLayout{};
        }
        // The feel block is read even when the layout was refused, as the two go to different
        // objects. contains() is false for a document that is not an object, so the lookup needs
        // no check of its own.
        if (doc.contains("feel") && !hud.load(doc["feel"], err)) diag("desktop HUD: " + path + ": feel: " + err);
    } catch (const nlohmann::json::exception& e) {
        diag("desktop HUD: " + path + ": " + e.what() + "; the touch controls stay on screen");
        out = DesktopLayout{};
    }
}

// content/desktop/graphics.json: the sun's shadows and the sky (SceneViewSettings).
// A missing or broken file leaves both off, as before they existed.
void loadGraphics(const std::string& contentDir, SceneViewSettings& out) {
    const std::string path = (std::filesystem::path(contentDir) / "desktop" / "graphics.json").string();
    std::ifstream in(path);
    if (!in) return;
    try {
        std::string err;
        // There are two ways to fail: parse() throws on malformed JSON, and load() returns false
        // with its reason in err.
        if (!out.load(nlohmann::json::parse(in), err)) diag("graphics: " + path + ": " + err);
    } catch (const nlohmann::json::exception& e) {
        diag("graphics: " + path + ": " + e.what());
    }
}

// content/desktop/effects.json: the looks of particle effects and muzzle flashes and
// the bullet marks' fading. A missing or broken file leaves the plain effects.
void loadEffects(const std::string& contentDir, SceneView& view) {
    const std::string path = (std::filesystem::path(contentDir) / "desktop" / "effects.json").string();
    std::ifstream in(path);
    if (!in) return;
    try {
        const nlohmann::json doc = nlohmann::json::parse(in);
        std::string err;
        // Particles get the whole document and decals only their own block. A failure of the first
        // does not keep the second from loading.
        if (!view.particles.load(doc, err)) diag("effects: " + path + ": " + err);
        if (doc.is_object() && doc.contains("decals") && !view.decals.load(doc["decals"], err))
            diag("effects: " + path + ": decals: " + err);
    } catch (const nlohmann::json::exception& e) {
        diag("effects: " + path + ": " + e.what());
    }
}

}  // namespace

namespace fs = std::filesystem;

std::string DesktopApp::defaultDataDir() { return fs::path(eng::Prefs::defaultPath()).parent_path().string(); }

namespace {

// Builds the bindings in layers: built-in keys, then the shipped file, then the player's own file
// on top. A file that fails to load only logs a warning, and the start goes on.
KeyBindings loadBindings(const DesktopOptions& o, const std::string& dataDir) {
    KeyBindings k = KeyBindings::defaults();
    std::string err;
    const std::string shipped = (fs::path(o.contentDir) / "desktop" / "keybindings.json").string();
    // With an error_code the filesystem calls do not throw, and exists() gives false on an error,
    // so a path that cannot be examined counts as a missing file.
    std::error_code ec;
    if (fs::exists(shipped, ec) && !k.loadFile(shipped, err)) eng::Log::warning("key bindings: " + err + "; using built-in keys");
    const std::string user = (fs::path(dataDir) / "keybindings.json").string();
    if (fs::exists(user, ec)) {
        if (!k.loadUserFile(user, err)) eng::Log::warning("key bindings: " + err + "; using the default keys");
    } else {
        // First run: leave a copy of the defaults where players can edit it.
        fs::create_directories(dataDir, ec);
        if (!k.saveFile(user, err)) eng::Log::warning("key bindings: " + err);
    }
    return k;
}

// Draws in its own begin/end pair, on a dark box sized from the measured text. For a text 300 wide
// the box is 312 wide and starts at 6, and the text starts at 12.
void drawOverlay(Renderer2D& ui, int w, int h, const std::string& line) {
    ui.begin(w, h);
    TextStyle st;
    st.size = 14;
    st.color = {0.7f, 1.0f, 0.7f, 1};
    st.wrap = false;
    float tw = 0, th = 0;
    ui.font().measure(line, st.size, 0, tw, th);
    ui.drawRect({6, 6, tw + 12, th + 6}, {0, 0, 0, 0.6f});
    ui.drawText(line, {12, 9, tw + 4, th}, st);
    ui.end();
}

// How long the start-up notices stay, in seconds of frame time.
constexpr float kNoticeSeconds = 8.0f;

// Stacks the notices downwards in centred boxes of at most 900 pixels. A window 1280 wide gives
// boxW = 900 and x = 190; one 800 wide gives 760 and x = 20.
void drawNotices(Renderer2D& ui, int w, int h, const std::vector<std::string>& notices) {
    ui.begin(w, h);
    TextStyle st;
    st.size = 20;
    st.color = {1.0f, 0.92f, 0.6f, 1};
    st.wrap = true;
    const float boxW = std::min(static_cast<float>(w) - 40.0f, 900.0f);
    float y = 40;
    for (const std::string& line : notices) {
        float tw = 0, th = 0;
        ui.font().measure(line, st.size, boxW - 32, tw, th);
        const float x = (static_cast<float>(w) - boxW) / 2;
        ui.drawRect({x, y, boxW, th + 24}, {0.1f, 0.05f, 0.05f, 0.85f});
        ui.drawText(line, {x + 16, y + 12, boxW - 32, th}, st);
        // The box is th + 24 high, so this leaves 12 pixels of space before the next one.
        y += th + 36;
    }
    ui.end();
}

}  // namespace

// The locals are destroyed in reverse order of declaration, so textures and renderers go while the
// window still exists. Keep that order when adding one.
int DesktopApp::run(eng::World& world, const DesktopOptions& o) {
    // Sends diag lines to the engine log for the length of this call. The sink is cleared on each
    // return below, and a new early return must do so too.
    setDiagSink([](std::string_view line) { eng::Log::write(line); });

    Window window;
    WindowOptions wo;
    wo.title = o.title;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    // A run that ends in a screenshot does not wait for the display, even when vsync was asked
    // for.
    wo.vsync = o.vsync && o.screenshotPath.empty();
    std::string err;
    if (!window.open(wo, err)) {
        eng::Log::error("desktop: " + err);
        setDiagSink({});
        return 1;
    }
    diag("desktop: " + window.glRenderer());

    TextureCache textures;
    textures.init(o.contentDir);
    Renderer3D r3;
    Renderer2D r2;
    if (!r3.init(textures, err) || !r2.init(textures, err)) {
        eng::Log::error("desktop: " + err);
        setDiagSink({});
        return 1;
    }
    if (!r2.loadFont(defaultUiFontPath(), err)) eng::Log::warning("desktop: " + err + " (texts will not show)");
    SceneView view(r3, r2, textures);
    DesktopHud desktopHud;
    loadHud(o.contentDir, view.desktop, desktopHud);
    loadGraphics(o.contentDir, view.settings);
    loadEffects(o.contentDir, view);

    const std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    DesktopInput input(loadBindings(o, dataDir));
    input.setMouseLookEnabled(o.mouseLook);
    // Simulated adverts and purchase confirmations, drawn over the game's UI.
    ServiceOverlay serviceOverlay(eng::Services::instance(), &input.bindings());
    serviceOverlay.onAnswer = o.onOverlayAnswer;
    const bool replaying = static_cast<bool>(o.replayFrame);
    // Taken from the opened window and not from the options, as the two can differ, for example in
    // full screen.
    eng::Screen::of(world).setSize(window.width(), window.height());

    AudioOut audio;
    AudioOptions ao;
    ao.enabled = o.audio;
    audio.open(ao);
    diag("desktop: " + audio.status());
    audio.loadClips(o.contentDir);
    auto backend = std::make_shared<EngineAudio>(audio, world);
    eng::AudioSystem& sound = eng::AudioSystem::of(world);
    // Clips are registered before the loop starts, because the first scene may load in beforeFrame
    // and its sounds have to find them.
    EngineAudio::registerClips(audio, sound.clips());
    if (std::string err; !sound.clips().loadContentList(o.contentDir, err)) diag("sounds: " + err);
    sound.setBackend(backend);

    FrameStats stats(240);
    FrameClock clock;
    // The result is dropped: this call only sets the point from which the first frame is timed.
    clock.tick();
    bool overlay = o.overlay;
    float noticeLeft = kNoticeSeconds;
    std::string overlayLine;
    std::vector<InputEvent> events;
    int screenshots = 0;
    long frame = 0;
    bool running = true;
    while (running) {
        events.clear();
        // A close request does not cut the frame short: running is tested again at the top of the
        // loop.
        if (!window.pollEvents(events)) running = false;
        // The layout can change at any event: a finger shows the touch controls, and a key, a
        // mouse button or real mouse movement brings the desktop layout back. A motion event with
        // dx and dy both 0 changes nothing.
        for (const InputEvent& e : events) {
            // A replay takes its input from the recording; the window only closes it.
            if (replaying) continue;
            // The last kind of input used picks the HUD layout.
            if (e.type == InputEventType::FingerDown) view.touchLayout = true;
            else if (e.type == InputEventType::KeyDown || e.type == InputEventType::MouseDown ||
                     (e.type == InputEventType::MouseMove && (e.dx != 0 || e.dy != 0)))
                view.touchLayout = false;
            if (serviceOverlay.handle(e, window.width(), window.height())) continue;
            input.handle(e, world);
        }
        // Only noted here; the picture is taken at the end of the frame, when everything has been
        // drawn.
        bool takeShot = false;
        for (Action a : input.takeAppActions()) {
            if (a == Action::Fullscreen) window.toggleFullscreen();
            if (a == Action::Overlay) overlay = !overlay;
            if (a == Action::Screenshot) takeShot = true;
            if (a == Action::Record && o.onRecordKey) o.onRecordKey();
        }
        // During a replay a resized window is not passed on to the world's screen, and no live
        // input is applied.
        if (!replaying) {
            if (eng::Screen::of(world).width() != window.width() || eng::Screen::of(world).height() != window.height())
                eng::Screen::of(world).setSize(window.width(), window.height());
            input.update(world);
        }
        // An advert or dialog needs the pointer to be clicked away.
        const bool captureMouse = input.mouseLook() && !serviceOverlay.takesInput();
        if (window.relativeMouse() != captureMouse) window.setRelativeMouse(captureMouse);

        if (o.beforeFrame) o.beforeFrame(world, frame);
        // Ticks after beforeFrame, so a scene loaded there counts in wall. A stall of 2 s gives
        // wall = 2 but dt = 0.25; afterStep and the statistics still get the full 2.
        const double wall = clock.tick();
        // A stall (window drag, breakpoint) must not turn into one huge step.
        float dt = o.fixedStep > 0 ? o.fixedStep : static_cast<float>(std::clamp(wall, 0.0, 0.25));
        // Must run before the step, as it puts the recorded frame time into dt. When it returns
        // false the loop ends without stepping or drawing this frame.
        if (replaying && !o.replayFrame(world, frame, dt)) break;
        world.step(dt);
        if (o.afterStep) o.afterStep(world, dt, wall);
        backend->frame(dt);

        // Updated after the step, so the HUD works from the new state, and before drawWorld(),
        // which needs the gun offset, tracers and shells copied below.
        desktopHud.update(world, dt);
        if (desktopHud.shown().footstep) {
            VoiceParams step;
            step.volume = desktopHud.tuning().stepVolume;  // the mixer applies the game's master volume
            audio.play(desktopHud.tuning().stepClip, step);
        }
        view.viewModel.offset = desktopHud.shown().gunOffset;
        view.viewModel.rotation = desktopHud.shown().gunRotation;
        view.tracers = desktopHud.tracers();
        view.extraItems = desktopHud.shells();
        view.settings.lightGlows = eng::QualitySettings::lightGlows();  // the settings screen's quality
        // The drawing order is the stacking order: world, game UI, desktop HUD, service overlay,
        // notices, performance line.
        view.drawWorld(world, window.width(), window.height());
        view.drawUi(world, window.width(), window.height());
        if (!view.touchLayout) desktopHud.draw(r2, window.width(), window.height());
        serviceOverlay.draw(r2, window.width(), window.height());
        if (!o.notices.empty() && noticeLeft > 0) {
            drawNotices(r2, window.width(), window.height(), o.notices);
            noticeLeft -= dt;
        }
        // Frame 0 is left out, because loading the first scene would distort the figures.
        if (frame > 0) stats.add(wall);
        if (overlay) {
            // The text is rebuilt on every 15th frame and the last one is redrawn in between,
            // which keeps it readable.
            if (frame % 15 == 0) {
                char buf[200];
                std::snprintf(buf, sizeof buf, "%s  |  %d cameras, %d renderers, %d particles  |  %d ui  |  %d voices",
                              stats.summary().c_str(), view.stats().cameras, view.stats().renderers,
                              view.stats().particles, view.stats().uiElements, audio.activeVoices());
                overlayLine = buf;
            }
            drawOverlay(r2, window.width(), window.height(), overlayLine);
        }

        // From here on frame counts finished frames: with o.frames = 3, last becomes true at the
        // end of the frame that beforeFrame saw as 2.
        ++frame;
        const bool last = o.frames > 0 && frame >= o.frames;
        // The pictures are saved before the swap, since OpenGL leaves the back buffer undefined
        // after it.
        if (last && !o.screenshotPath.empty()) {
            if (saveScreenshot(o.screenshotPath, window.width(), window.height(), err))
                diag("desktop: screenshot " + o.screenshotPath);
            else
                diag("desktop: " + err);
        }
        if (o.screenshotRequest) {
            if (std::string path = o.screenshotRequest(); !path.empty()) {
                if (saveScreenshot(path, window.width(), window.height(), err)) diag("desktop: screenshot " + path);
                else diag("desktop: " + err);
            }
        }
        if (takeShot) {
            std::error_code ec;
            fs::create_directories(dataDir, ec);
            std::string path = (fs::path(dataDir) / ("screenshot-" + std::to_string(++screenshots) + ".png")).string();
            if (saveScreenshot(path, window.width(), window.height(), err)) diag("desktop: screenshot " + path);
            else eng::Log::warning("desktop: " + err);
        }
        window.swap();
        if (last || eng::Application::isQuitting()) running = false;
    }
    if (o.frames > 0)
        diag("desktop: " + std::to_string(frame) + " frames at " + std::to_string(window.width()) + "x" +
             std::to_string(window.height()) + ": " + stats.summary());
    // A closed window or a reached frame count ends the loop without the world knowing, so it is
    // told here; a game that asked to quit itself is not told twice.
    if (!eng::Application::isQuitting()) world.quit();
    // The world may outlive the window: give it back a silent backend.
    sound.setBackend(nullptr);
    // Closed only after the sound system has let go of the backend that was built on it.
    audio.close();
    window.setRelativeMouse(false);
    setDiagSink({});
    return 0;
}

}  // namespace app
