// Render test arena: ~600 shapes, effects, a first-person weapon and UI text.
// Runs a fixed number of frames with a fixed animation step, prints frame
// statistics and can save the last frame as a PNG.
//   sf_render_demo [--frames N] [--screenshot FILE] [--objects N] [--width W]
//                  [--height H] [--vsync] [--fullscreen] [--content DIR]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/audio/AudioOut.hpp"
#include "app/platform/FrameStats.hpp"
#include "app/platform/Window.hpp"
#include "app/render/Renderer2D.hpp"
#include "app/render/Renderer3D.hpp"
#include "app/render/Screenshot.hpp"

using namespace app;
using eng::Color;
using eng::Quat;
using eng::Vec3;

namespace {

// Renders a synthetic arena with the 3D and UI renderers, then prints timing and draw counts. main
// fills Options, opens the window first because textures and renderers need its GL context, and
// builds the arena once. Each pass of the loop copies that arena into a DrawList, shifts the
// walkers, adds effects and the weapon, draws the 3D scene, and lets drawUi paint over it.
// Animation time comes from the frame number, so a given frame shows the same scene on a fast or
// slow machine, while measured time feeds only the statistics.
struct Options {
    int frames = 0;  // 0 = until closed
    std::string screenshot;
    int objects = 600;
    int width = 1280, height = 720;
    bool vsync = false;
    bool fullscreen = false;
    std::string content = "content";
};

// Fills `o` from left to right, so a repeated option keeps its last value. It stops at the first
// bad argument with a message on stderr and returns false, leaving earlier options already
// written; main then exits with 2.
bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps `i` onto the following argument, so the main loop does not read the value again as
        // an option. Returns null, after a message, when nothing follows.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value (%s)\n", a.c_str(), what);
                return nullptr;
            }
            return argv[++i];
        };
        auto number = [&](int& out, int lo, int hi) {
            const char* v = value("a number");
            if (!v) return false;
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            // A nonzero `*end` means text was left over, so "12x" is refused. The range is checked
            // while `n` is still a long, so the cast to int below cannot overflow.
            if (!end || *end || n < lo || n > hi) {
                std::fprintf(stderr, "%s: '%s' is not a number in %d..%d\n", a.c_str(), v, lo, hi);
                return false;
            }
            out = static_cast<int>(n);
            return true;
        };
        if (a == "--frames") {
            if (!number(o.frames, 1, 1000000)) return false;
        } else if (a == "--objects") {
            if (!number(o.objects, 0, 100000)) return false;
        } else if (a == "--width") {
            if (!number(o.width, 64, 8192)) return false;
        } else if (a == "--height") {
            if (!number(o.height, 64, 8192)) return false;
        } else if (a == "--screenshot") {
            const char* v = value("a file name");
            if (!v) return false;
            o.screenshot = v;
        } else if (a == "--content") {
            const char* v = value("a folder");
            if (!v) return false;
            o.content = v;
        } else if (a == "--vsync") {
            o.vsync = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else {
            std::fprintf(stderr, "unknown argument '%s'\n", a.c_str());
            return false;
        }
    }
    // With frames at 0 no frame ever counts as the last one, and the picture is saved only on the
    // last frame. A screenshot request without a count therefore gets 120 frames.
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 120;
    return true;
}

// Paints a square of cells x cells tiles with a slight repeating grain. `size` must be above zero,
// and colour channels are expected in 0..1 so that the scaled bytes fit. Only red, green and blue
// are written; alpha stays as Image::solid left it.
Image checker(int size, int cells, Color a, Color b) {
    Image img = Image::solid(size, size, 0, 0, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Integer division turns a pixel into a tile index. With size 256 and 8 cells a tile
            // is 32 pixels wide: pixel (40, 0) gives 40 * 8 / 256 = 1 plus 0, which is odd, so it
            // takes colour `a`.
            bool odd = ((x * cells / size) + (y * cells / size)) % 2;
            const Color& c = odd ? a : b;
            // The remainder runs from 0 to 4, so the factor runs from 0.9 to 1.0 and can only
            // darken the colour.
            float grain = 0.9f + 0.1f * static_cast<float>((x * 7 + y * 13) % 5) / 4.0f;
            auto* p = &img.rgba[static_cast<size_t>(y * size + x) * 4];
            p[0] = static_cast<std::uint8_t>(c.r * grain * 255);
            p[1] = static_cast<std::uint8_t>(c.g * grain * 255);
            p[2] = static_cast<std::uint8_t>(c.b * grain * 255);
        }
    return img;
}

// Draws a wooden crate face: dark outer frame, two dark diagonals and horizontal planks in two
// shades. `size` must be at least 6, or size / 6 becomes a division by zero.
Image crate(int size) {
    Image img = Image::solid(size, size, 150, 105, 60);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int border = size / 10;
            // For size 128 the border is 12 pixels, and each diagonal covers the pixels less than
            // 6 away from the exact line, measured along a row.
            bool frame = x < border || y < border || x >= size - border || y >= size - border ||
                         std::abs(x - y) < border / 2 || std::abs(x + y - size) < border / 2;
            auto* p = &img.rgba[static_cast<size_t>(y * size + x) * 4];
            // At size 128 a plank is 21 rows high. Row 30 falls in plank 1, which is odd, so its
            // red value is 160 - 12 = 148.
            int plank = (y / (size / 6)) % 2 ? 12 : 0;
            p[0] = static_cast<std::uint8_t>(frame ? 95 : 160 - plank);
            p[1] = static_cast<std::uint8_t>(frame ? 62 : 115 - plank);
            p[2] = static_cast<std::uint8_t>(frame ? 30 : 65 - plank);
        }
    return img;
}

struct Arena {
    // Items in their rest positions. main copies this list every frame and moves only the copy, so
    // the offsets never pile up.
    std::vector<DrawItem> statics;
    // Each index points at a body whose head is the very next item in `statics`; main relies on
    // this by using index + 1.
    std::vector<int> soldiers;  // indices of capsules that walk about
};

// Adds the ground and four walls first, then scatters props until the list holds at least
// `objects` items. The five fixed items are there even when `objects` is 0, and the final prop may
// overshoot by one because some kinds add two items.
Arena buildArena(int objects, TextureId ground, TextureId crateTex) {
    Arena a;
    // Returns an index rather than a reference, since a later push_back may move the vector's
    // storage.
    auto add = [&](ShapeKind k, Vec3 p, Vec3 s, Color c, TextureId t = kNoTexture, Quat r = Quat::identity()) {
        DrawItem it;
        it.shape = k;
        it.position = p;
        it.scale = s;
        it.color = c;
        it.texture = t;
        it.rotation = r;
        a.statics.push_back(it);
        return static_cast<int>(a.statics.size()) - 1;
    };
    // The reference is good only until the next add(), so tiling is set at once.
    auto& g = a.statics[static_cast<size_t>(add(ShapeKind::Plane, {0, 0, 0}, {10, 1, 10}, {0.55f, 0.6f, 0.5f}, ground))];
    g.tiling = {20, 20};
    // Perimeter walls.
    for (int i = 0; i < 4; ++i) {
        Quat r = Quat::euler(0, 90.0f * static_cast<float>(i), 0);
        Vec3 p = r * Vec3{0, 2, 50};
        // The walls are not rotated; their size is. Turning {100, 4, 1} by 90 degrees swaps the x
        // and z extents but may leave a negative sign, which the fabs calls below remove. Wall 1
        // thus ends up as 1 x 4 x 100.
        add(ShapeKind::Box, p, r * Vec3{100, 4, 1}, {0.62f, 0.6f, 0.56f}, kNoTexture, Quat::identity());
        a.statics.back().scale = {std::fabs(a.statics.back().scale.x), 4, std::fabs(a.statics.back().scale.z)};
    }
    // The fixed seed makes the layout the same in each run with the same object count, so results
    // can be compared. Adding or reordering rnd() calls changes everything placed after them.
    std::uint32_t seed = 12345;
    auto rnd = [&]() {
        // Unsigned arithmetic wraps by definition. The shift keeps the upper 24 bits, which a
        // float holds exactly, so dividing by 2^24 gives a value from 0 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    int i = 0;
    while (static_cast<int>(a.statics.size()) < objects) {
        // Centres stay within 45 units of the middle, inside the walls at 50.
        float x = -45 + rnd() * 90, z = -45 + rnd() * 90;
        switch (i++ % 6) {
            case 0:
            case 1: {
                float s = 0.8f + rnd() * 1.4f;
                add(ShapeKind::Box, {x, s * 0.5f, z}, {s, s, s}, Color::white(), crateTex,
                    Quat::euler(0, rnd() * 90, 0));
                // About three crates in ten carry a half-size one. For s = 2 the lower crate spans
                // heights 0 to 2 and the upper, centred at 2.5, spans 2 to 3.
                if (rnd() < 0.3f)
                    add(ShapeKind::Box, {x, s * 1.25f, z}, {s * 0.5f, s * 0.5f, s * 0.5f}, Color::white(), crateTex,
                        Quat::euler(0, rnd() * 90, 0));
                break;
            }
            case 2:
                add(ShapeKind::Cylinder, {x, 3, z}, {1.2f, 3, 1.2f}, {0.7f, 0.7f, 0.72f});
                break;
            case 3:
                add(ShapeKind::Cylinder, {x, 0.6f, z}, {0.7f, 0.6f, 0.7f}, {0.75f, 0.18f, 0.12f});
                break;
            case 4: {
                // The head must be added straight after the body, with nothing between them, to
                // keep the index + 1 pairing.
                int body = add(ShapeKind::Capsule, {x, 1, z}, {0.6f, 0.9f, 0.6f}, {0.3f, 0.38f, 0.22f});
                a.soldiers.push_back(body);
                add(ShapeKind::Sphere, {x, 1.95f, z}, {0.38f, 0.38f, 0.38f}, {0.85f, 0.68f, 0.55f});
                break;
            }
            default:
                add(ShapeKind::Sphere, {x, 0.5f, z}, {1, 1, 1}, {0.2f + rnd() * 0.6f, 0.3f, 0.7f});
                break;
        }
    }
    return a;
}

// Draws the whole interface between begin() and end(), in painter's order: backgrounds come before
// the text that sits on them. Positions are computed from the window size, so right and bottom
// elements follow a resize.
void drawUi(Renderer2D& ui, int w, int h, float t, const std::string& overlay) {
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    ui.begin(w, h);
    // Health bar.
    ui.drawRect({20, 20, 260, 26}, {0, 0, 0, 0.5f});
    ImageStyle hp;
    hp.color = {0.85f, 0.15f, 0.12f, 0.95f};
    hp.fill = FillMethod::Horizontal;
    // The bar and the "HEALTH 72" text are separate constants; change them together.
    hp.fillAmount = 0.72f;
    ui.drawImage({23, 23, 254, 20}, hp);
    TextStyle label;
    label.size = 16;
    label.hAlign = HAlign::Center;
    label.vAlign = VAlign::Middle;
    label.shadow = true;
    ui.drawText("HEALTH 72", {20, 20, 260, 26}, label);

    TextStyle title;
    title.size = 30;
    title.hAlign = HAlign::Center;
    title.outline = true;
    // The escapes are the UTF-8 bytes of a dash. The space after \x94 also ends the escape, which
    // would otherwise swallow following hex digits.
    ui.drawText("Strike Arena \xe2\x80\x94 render test", {0, 16, W, 40}, title);

    TextStyle ammo;
    ammo.size = 44;
    ammo.hAlign = HAlign::Right;
    ammo.vAlign = VAlign::Bottom;
    ammo.shadow = true;
    ui.drawText("30 / 120", {W - 300, H - 90, 280, 70}, ammo);

    // Crosshair.
    const float cx = W * 0.5f, cy = H * 0.5f;
    // Four bars, each starting 5 pixels from the centre and 9 long, leave the aiming point itself
    // open.
    for (auto r : {Rect2{cx - 14, cy - 1, 9, 2}, Rect2{cx + 5, cy - 1, 9, 2}, Rect2{cx - 1, cy - 14, 2, 9},
                   Rect2{cx - 1, cy + 5, 2, 9}})
        ui.drawRect(r, {1, 1, 1, 0.9f});

    // Touch buttons with a radial reload timer.
    struct Btn {
        const char* text;
        float x, y;
    };
    const Btn buttons[] = {{"FIRE", W - 150, H - 260}, {"RELOAD", W - 270, H - 200}, {"JUMP", W - 150, H - 380}};
    TextStyle bt;
    bt.size = 18;
    bt.hAlign = HAlign::Center;
    bt.vAlign = VAlign::Middle;
    for (const Btn& b : buttons) {
        ui.drawRect({b.x, b.y, 100, 100}, {0.1f, 0.1f, 0.1f, 0.45f});
        ui.drawText(b.text, {b.x, b.y, 100, 100}, bt);
    }
    ImageStyle ring;
    ring.color = {1, 0.8f, 0.2f, 0.6f};
    ring.fill = FillMethod::Radial360;
    ring.fillOrigin = 2;
    // Sweeps from 0.1 towards 1 over four seconds and starts again: at t = 2 it is 0.5 * 0.9 + 0.1
    // = 0.55. The rectangle below repeats the RELOAD button's position and must move with it.
    ring.fillAmount = std::fmod(t * 0.25f, 1.0f) * 0.9f + 0.1f;
    ui.drawImage({W - 270, H - 200, 100, 100}, ring);

    // Movement stick.
    ui.drawRect({40, H - 220, 180, 180}, {1, 1, 1, 0.15f});
    ui.drawRect({100, H - 160, 60, 60}, {1, 1, 1, 0.35f});

    // A rotated banner and a wrapped paragraph.
    TextStyle banner;
    banner.size = 22;
    banner.hAlign = HAlign::Center;
    banner.vAlign = VAlign::Middle;
    banner.color = {1, 0.95f, 0.6f, 1};
    Rect2 br{40, 120, 240, 40};
    // Rotates about the banner's own centre, (160, 140). The same transform goes to the rectangle
    // and the text so that they stay aligned.
    Xform2D rot = Xform2D::rotateAround(8, br.x + br.w / 2, br.y + br.h / 2);
    ui.drawRect(br, {0.6f, 0.1f, 0.1f, 0.8f}, rot);
    ui.drawText("MISSION 3", br, banner, rot);
    TextStyle para;
    para.size = 15;
    para.color = {0.95f, 0.95f, 0.95f, 1};
    ui.drawRect({30, 180, 280, 118}, {0, 0, 0, 0.4f});
    ui.drawText("Objective: clear the compound, switch off the alarm and reach the extraction point "
                "before the timer runs out. Hostages must not be harmed.",
                {40, 188, 260, 110}, para);

    // Performance overlay.
    TextStyle ov;
    ov.size = 14;
    ov.color = {0.6f, 1, 0.6f, 1};
    ui.drawRect({W - 430, 58, 420, 24}, {0, 0, 0, 0.55f});
    ui.drawText(overlay, {W - 424, 61, 410, 20}, ov);
    ui.end();
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parseArgs(argc, argv, opt)) return 2;

    // Locals are destroyed in reverse order, so the renderers go before the texture cache they
    // were given, and the cache goes before the window that owns the GL context. Keep the
    // declarations in this order.
    Window window;
    WindowOptions wo;
    wo.title = "render demo";
    wo.width = opt.width;
    wo.height = opt.height;
    wo.vsync = opt.vsync;
    wo.fullscreen = opt.fullscreen;
    std::string err;
    if (!window.open(wo, err)) {
        std::fprintf(stderr, "render demo: %s\n", err.c_str());
        return 1;
    }
    std::printf("GL: %s\n", window.glRenderer().c_str());

    TextureCache textures;
    textures.init(opt.content);
    Renderer3D r3;
    Renderer2D r2;
    if (!r3.init(textures, err) || !r2.init(textures, err)) {
        std::fprintf(stderr, "render demo: %s\n", err.c_str());
        return 1;
    }
    // A missing font is not fatal: the run goes on without text, whereas a failed window or
    // renderer ends it with 1.
    if (!r2.loadFont(defaultUiFontPath(), err)) std::fprintf(stderr, "render demo: %s (no text)\n", err.c_str());

    AudioOut audio;
    audio.open();
    audio.loadClips(opt.content);
    std::printf("%s\n", audio.status().c_str());

    // The textures must exist before buildArena runs, because their ids are stored in the items.
    TextureId ground = textures.put("demo_ground", checker(256, 8, {0.55f, 0.6f, 0.45f}, {0.5f, 0.55f, 0.42f}));
    TextureId crateTex = textures.put("demo_crate", crate(128));
    Arena arena = buildArena(opt.objects, ground, crateTex);

    DrawList list;
    list.fog.enabled = true;
    list.fog.color = {0.62f, 0.7f, 0.78f, 1};
    list.fog.start = 25;
    list.fog.end = 110;
    // Background and fog share one colour, so distant shapes fade into the backdrop.
    list.camera.background = list.fog.color;
    list.camera.fovY = 60;

    FrameStats stats(600);
    FrameClock clock;
    std::vector<InputEvent> events;
    const float step = 1.0f / 60.0f;
    int frame = 0;
    std::string overlay = "measuring...";
    bool running = true;
    clock.tick();
    while (running) {
        events.clear();
        if (!window.pollEvents(events)) break;
        // Escape only clears the flag, so the current frame is still drawn and counted. A
        // screenshot is not saved unless this also happens to be the last requested frame.
        for (const InputEvent& e : events)
            if (e.type == InputEventType::KeyDown && e.key == "Escape") running = false;
            else if (e.type == InputEventType::KeyDown && e.key == "F11") window.toggleFullscreen();
        const float t = static_cast<float>(frame) * step;

        list.clear();
        // From behind the south wall, so the whole arena is in view.
        list.camera.position = {std::sin(t * 0.2f) * 4.0f, 6.0f, -48};
        list.camera.rotation = Quat::euler(9, std::sin(t * 0.3f) * 6.0f, 0);
        // Copying keeps the order, so the indices in `soldiers` hold for this list too. The blast
        // is appended later and does not shift them.
        list.items = arena.statics;
        for (size_t k = 0; k < arena.soldiers.size(); ++k) {
            DrawItem& body = list.items[static_cast<size_t>(arena.soldiers[k])];
            DrawItem& head = list.items[static_cast<size_t>(arena.soldiers[k]) + 1];
            float dx = std::sin(t + static_cast<float>(k)) * 0.03f;
            // The sideways offset grows with frame % 240 and drops to zero every four seconds of
            // animation. At frame 60 soldier 0 is moved by sin(1) * 0.03 * 60, about 1.5 units.
            body.position.x += dx * static_cast<float>(frame % 240);
            head.position.x = body.position.x;
        }
        // Effects around the centre of the view.
        const Vec3 eye = list.camera.position;
        const Vec3 fwd = list.camera.rotation * Vec3::forward();
        const Vec3 right = list.camera.rotation * Vec3::right();
        const Vec3 up = list.camera.rotation * Vec3::up();
        // Built from the camera's axes so that it follows the view. At 1.1 ahead it lies just
        // beyond the barrel box, which is centred at 0.8 with a depth of 0.4.
        const Vec3 muzzle = eye + fwd * 1.1f + right * 0.28f - up * 0.2f;
        list.billboards.push_back({muzzle, 0.45f, t * 300.0f, {1, 0.85f, 0.4f, 1}, BillboardStyle::Flash, true});
        for (int k = 0; k < 3; ++k) {
            Vec3 target = eye + fwd * 40.0f + right * (static_cast<float>(k) - 1.0f) * 2.0f;
            // The three tracers start 2, 4 and 6 units beyond the muzzle and end 40 units ahead of
            // the eye, spread 2 units left, none and 2 units right.
            list.tracers.push_back({muzzle + fwd * 2.0f * static_cast<float>(k + 1), target, 0.05f});
        }
        for (int k = 0; k < 8; ++k) {
            float a = static_cast<float>(k) * 0.8f + t;
            list.billboards.push_back({{-6 + std::cos(a) * 0.8f, 1.0f + 0.15f * static_cast<float>(k), -35},
                                       0.9f + 0.1f * static_cast<float>(k), a * 40.0f, {0.5f, 0.5f, 0.5f, 0.5f},
                                       BillboardStyle::SoftDisc, false});
        }
        DrawItem blast;
        blast.shape = ShapeKind::Sphere;
        blast.position = {7, 1.5f, -30};
        // The blast restarts every two seconds. At 1 second its scale is 3 and its alpha 0.5; just
        // before the restart they approach 5 and 0.15.
        float grow = std::fmod(t, 2.0f);
        blast.scale = Vec3::one() * (1.0f + grow * 2.0f);
        blast.color = {1, 0.55f, 0.15f, std::max(0.0f, 0.85f - grow * 0.35f)};
        blast.unlit = true;
        list.items.push_back(blast);
        // First-person weapon, placed relative to the eye.
        auto fp = [&](Vec3 local, Vec3 scale, Color c) {
            DrawItem it;
            it.shape = ShapeKind::Box;
            it.position = eye + list.camera.rotation * local;
            it.rotation = list.camera.rotation;
            it.scale = scale;
            it.color = c;
            list.firstPerson.push_back(it);
        };
        fp({0.26f, -0.24f, 0.62f}, {0.06f, 0.08f, 0.5f}, {0.18f, 0.18f, 0.2f});
        fp({0.26f, -0.31f, 0.5f}, {0.05f, 0.13f, 0.07f}, {0.25f, 0.2f, 0.15f});
        fp({0.26f, -0.19f, 0.8f}, {0.025f, 0.025f, 0.4f}, {0.1f, 0.1f, 0.1f});

        r3.draw(list, window.width(), window.height());
        drawUi(r2, window.width(), window.height(), t, overlay);

        // Computed before `frame` is incremented: with 120 frames requested, frame 119 is the
        // last.
        const bool last = opt.frames > 0 && frame + 1 >= opt.frames;
        // Must come after both renderers and before swap(), because GL leaves the back buffer
        // undefined after a swap. A failed save is only reported; the exit code stays 0.
        if (last && !opt.screenshot.empty()) {
            if (!saveScreenshot(opt.screenshot, window.width(), window.height(), err))
                std::fprintf(stderr, "render demo: %s\n", err.c_str());
            else
                std::printf("screenshot: %s\n", opt.screenshot.c_str());
        }
        window.swap();
        audio.update(step);
        double dt = clock.tick();
        if (frame >= 5) stats.add(dt);  // skip start-up frames (shader compile, first uploads)
        // No sample exists at frame 0, so "measuring..." stays until frame 30 has been drawn. The
        // new text first appears in the following frame, as the UI is already done here.
        if (frame % 30 == 0 && stats.count() > 0) {
            const RenderStats& rs = r3.stats();
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s  draws %d  shapes %d", stats.summary().c_str(), rs.drawCalls,
                          rs.instances);
            overlay = buf;
        }
        ++frame;
        if (last) running = false;
    }
    const RenderStats& rs = r3.stats();
    std::printf("frames %d  %dx%d  %s  max %.1f ms\n", frame, window.width(), window.height(),
                stats.summary().c_str(), stats.maxMs());
    std::printf("3D: %d draw calls, %d shapes drawn, %d culled, %d triangles, %d effects; UI: %d draw calls\n",
                rs.drawCalls, rs.instances, rs.culled, rs.triangles, rs.effects, r2.stats().drawCalls);
    return 0;
}
