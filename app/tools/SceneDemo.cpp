// Engine scene through the desktop front end: builds a small world in code
// (cameras, renderers, lights, particles, a HUD canvas, sounds) and runs it with
// DesktopApp. With --screenshot FILE --frames N it saves the last frame and quits.
//   sf_scene_demo [--frames N] [--screenshot FILE] [--content DIR] [--fixed]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/DesktopApp.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TouchPad.hpp"

using namespace eng;

namespace {

// Position and scale are local, so with a parent they are offsets from it and without one they are
// world values. The renderer is returned, and callers reach the new object through it, as the
// weapon parts do to change their layer.
MeshRenderer& shape(World& w, const char* name, MeshShape s, Vec3 pos, Vec3 scale, Color c, GameObject* parent = nullptr) {
    auto& go = w.createObject(name, parent);
    go.transform().setLocalPosition(pos);
    go.transform().setLocalScale(scale);
    auto& r = go.addComponent<MeshRenderer>();
    r.shape = s;
    r.material.color = c;
    return r;
}

// Puts both anchors on one point of the parent, given as a 0..1 fraction, so `size` is the
// element's own width and height and `pos` its offset from that point. {0, 1} is the parent's top
// left and {1, 0} its bottom right.
RectTransform& element(World& w, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& go = w.createObject(name, parent);
    auto& rt = go.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

// The point anchors from element() are replaced at once by the parent's two opposite corners. With
// a zero sizeDelta the text area then equals the parent's, so the alignment works against the
// parent's edges.
Text& label(World& w, GameObject* parent, const char* text, int size, TextAnchor a, Color c) {
    auto& rt = element(w, "Label", parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    auto& t = rt.gameObject().addComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = a;
    t.color = c;
    return t;
}

// The camera comes first because the weapon camera, weapon parts, muzzle light and footsteps are
// made its children; the canvas likewise precedes the HUD elements.
void build(World& w) {
    auto& cam = w.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 1.7f, -12});
    cam.transform().setEulerAngles({8, 0, 0});
    cam.addComponent<Camera>().backgroundColor = {0.55f, 0.65f, 0.78f, 1};
    cam.addComponent<AudioListener>();

    auto& sun = w.createObject("Sun");
    sun.transform().setEulerAngles({50, -30, 0});
    auto& l = sun.addComponent<Light>();
    l.type = LightType::Directional;
    l.intensity = 1.0f;

    shape(w, "Ground", MeshShape::Plane, {0, 0, 0}, {6, 1, 6}, {0.45f, 0.5f, 0.38f});
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
            // A 12 by 12 grid with 4 units between objects: x runs from -22 to 22 and z from -2 to
            // 42.
            float x = -22.0f + 4.0f * static_cast<float>(i), z = -2.0f + 4.0f * static_cast<float>(j);
            // 7 and 3 leave the same remainder modulo 4, so the kind depends only on i + j: each
            // diagonal shares one kind and direct neighbours differ. For example i=1, j=0 gives 3
            // (barrel), and i=1, j=1 gives 10 % 4 = 2 (pillar).
            switch ((i * 7 + j * 3) % 4) {
                // The height is half the y scale for the box but the full y scale for capsules and
                // cylinders. That rests them on y = 0 when a box mesh is one unit tall and the
                // other two are two units tall.
                case 0: shape(w, "Crate", MeshShape::Box, {x, 0.6f, z}, {1.2f, 1.2f, 1.2f}, {0.62f, 0.45f, 0.25f}); break;
                case 1: shape(w, "Soldier", MeshShape::Capsule, {x, 0.9f, z}, {0.6f, 0.9f, 0.6f}, {0.28f, 0.36f, 0.2f}); break;
                case 2: shape(w, "Pillar", MeshShape::Cylinder, {x, 2.0f, z}, {0.8f, 2.0f, 0.8f}, {0.7f, 0.7f, 0.72f}); break;
                default: shape(w, "Barrel", MeshShape::Cylinder, {x, 0.5f, z}, {0.6f, 0.5f, 0.6f}, {0.7f, 0.15f, 0.1f}); break;
            }
        }
    // A see-through fireball and a smoke column.
    shape(w, "Blast", MeshShape::Sphere, {4, 1.5f, 2}, {2.5f, 2.5f, 2.5f}, {1, 0.55f, 0.15f, 0.55f});
    auto& smoke = w.createObject("Smoke");
    smoke.transform().setPosition({-4, 0.5f, 3});
    // Turned a quarter circle about x so that the column rises instead of drifting along the
    // ground.
    smoke.transform().setEulerAngles({-90, 0, 0});
    auto& ps = smoke.addComponent<ParticleSystem>();
    ps.startLifetime = 3;
    ps.startSpeed = 1.2f;
    ps.startSize = 1.2f;
    ps.startColor = {0.5f, 0.5f, 0.5f, 0.6f};
    // At 12 a second and a lifetime of 3 seconds, about 36 particles are alive once the column has
    // filled.
    ps.emissionRate = 12;

    // The weapon, on its own layer, seen by a second camera drawn over the first.
    auto& gunCam = w.createObject("WeaponCamera", &cam);
    auto& gc = gunCam.addComponent<Camera>();
    gc.depth = 1;
    gc.fieldOfView = 50;
    // The weapon parts sit well under one unit from the eye, so the near plane must be very close
    // or it would cut into them.
    gc.nearClipPlane = 0.01f;
    // Bit 8 stands for layer 8. This mask, the inverted one on the main camera and the setLayer(8)
    // call below must agree, or the weapon is drawn by both cameras or by neither.
    gc.cullingMask = 1 << 8;
    cam.getComponent<Camera>()->cullingMask = ~(1 << 8);
    for (auto* r : {&shape(w, "Gun", MeshShape::Box, {0.25f, -0.22f, 0.6f}, {0.06f, 0.08f, 0.5f}, {0.15f, 0.15f, 0.17f}, &cam),
                    &shape(w, "Grip", MeshShape::Box, {0.25f, -0.3f, 0.48f}, {0.05f, 0.13f, 0.07f}, {0.25f, 0.2f, 0.15f}, &cam)})
        r->gameObject().setLayer(8);
    auto& flash = w.createObject("MuzzleLight", &cam);
    // Just ahead of the barrel: the gun is centred at z 0.6 and 0.5 long, so it ends at 0.85, and
    // the light sits 0.1 beyond.
    flash.transform().setLocalPosition({0.25f, -0.2f, 0.95f});
    auto& fl = flash.addComponent<Light>();
    fl.color = {1, 0.8f, 0.4f, 1};
    fl.range = 3;
    fl.intensity = 1.5f;

    auto& step = w.createObject("Footsteps", &cam);
    auto& src = step.addComponent<AudioSource>();
    src.clip = "footstep";
    src.loop = true;
    src.Play();  // the clip was set after the source woke up

    // HUD.
    auto& canvasGo = w.createObject("Canvas");
    auto& canvas = canvasGo.addComponent<Canvas>();
    // The HUD positions and sizes below are written in units of this 1280x720 layout.
    canvas.referenceResolution = {1280, 720};
    canvasGo.addComponent<RectTransform>();
    w.createObject("EventSystem").addComponent<EventSystem>();
    GameObject* c = &canvasGo;

    auto& hpBack = element(w, "HealthBack", c, {0, 1}, {170, -40}, {300, 28});
    hpBack.gameObject().addComponent<Image>().color = {0, 0, 0, 0.5f};
    // 6 units smaller than its back in both directions and centred, which leaves a 3-unit border
    // all round.
    auto& hp = element(w, "HealthFill", &hpBack.gameObject(), {0.5f, 0.5f}, {0, 0}, {294, 22});
    auto& hpImg = hp.gameObject().addComponent<Image>();
    hpImg.color = {0.85f, 0.15f, 0.1f, 1};
    hpImg.type = ImageType::Filled;
    hpImg.fillMethod = FillMethod::Horizontal;
    // Matches the 65 in the label below. Nothing links the two, so change them together.
    hpImg.fillAmount = 0.65f;
    label(w, &hpBack.gameObject(), "<b>HEALTH</b> 65", 16, TextAnchor::MiddleCenter, Color::white());

    auto& title = element(w, "Title", c, {0.5f, 1}, {0, -40}, {700, 50});
    label(w, &title.gameObject(), "Mission 1: Clear the Compound", 30, TextAnchor::MiddleCenter, {1, 0.95f, 0.7f, 1});

    auto& ammo = element(w, "Ammo", c, {1, 0}, {-160, 50}, {280, 60});
    label(w, &ammo.gameObject(), "30/120", 40, TextAnchor::LowerRight, Color::white());

    auto& look = element(w, "UI_Aim", c, {0.75f, 0.5f}, {0, 0}, {600, 600});
    // Alpha 0: the look area covers much of the right side without showing.
    look.gameObject().addComponent<Image>().color = {1, 1, 1, 0};
    look.gameObject().addComponent<TouchPad>();

    auto& stickBg = element(w, "Stick", c, {0, 0}, {150, 150}, {180, 180});
    stickBg.gameObject().addComponent<Image>().color = {1, 1, 1, 0.2f};
    auto& knob = element(w, "Knob", &stickBg.gameObject(), {0.5f, 0.5f}, {0, 0}, {70, 70});
    knob.gameObject().addComponent<Image>().color = {1, 1, 1, 0.45f};
    auto& js = stickBg.gameObject().addComponent<Joystick>();
    // The knob is a child of the stick's background and has to exist before the joystick can be
    // given it.
    js.handle = &knob;

    // Parallel arrays: entry i of both describes the same button.
    const char* names[] = {"ShootButton", "ReloadButton", "JumpButton"};
    const char* texts[] = {"FIRE", "RELOAD", "JUMP"};
    for (int i = 0; i < 3; ++i) {
        // Each button is 130 further left and 40 higher than the last: (-110, 200), (-240, 240),
        // (-370, 280). At 110 wide, that leaves 20 between neighbours horizontally.
        auto& b = element(w, names[i], c, {1, 0}, {-110.0f - 130.0f * static_cast<float>(i), 200.0f + 40.0f * static_cast<float>(i)},
                          {110, 110});
        auto& img = b.gameObject().addComponent<Image>();
        img.color = {0.1f, 0.1f, 0.1f, 0.55f};
        auto& btn = b.gameObject().addComponent<Button>();
        btn.targetGraphic = &img;
        label(w, &b.gameObject(), texts[i], 18, TextAnchor::MiddleCenter, Color::white());
    }

    auto& timer = element(w, "Timer", c, {0, 1}, {400, -120}, {90, 90});
    auto& ti = timer.gameObject().addComponent<Image>();
    ti.color = {1, 0.8f, 0.2f, 0.8f};
    ti.type = ImageType::Filled;
    ti.fillMethod = FillMethod::Radial360;
    ti.fillOrigin = 2;
    // 0.7 of a full turn, a sector of 252 degrees.
    ti.fillAmount = 0.7f;

    auto& panel = element(w, "Briefing", c, {0, 0.5f}, {200, 40}, {340, 150});
    panel.gameObject().transform().setLocalEulerAngles({0, 0, 4});
    panel.gameObject().addComponent<Image>().color = {0, 0, 0, 0.6f};
    panel.gameObject().addComponent<CanvasGroup>().alpha = 0.85f;
    auto& body = label(w, &panel.gameObject(),
                       "Eliminate the hostiles, switch off the alarm and reach the exit before reinforcements arrive.",
                       17, TextAnchor::UpperLeft, {0.95f, 0.95f, 0.95f, 1});
    // The label stretches with its parent, so a negative sizeDelta shrinks it: 340x150 becomes
    // 320x130, a margin around the text.
    body.getComponent<RectTransform>()->sizeDelta = {-20, -20};
}

}  // namespace

int main(int argc, char** argv) {
    app::DesktopOptions o;
    o.overlay = true;
    // An option that needs a value but comes last fails its `i + 1 < argc` test and falls through
    // to the unknown-argument error, exit code 2.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) o.frames = std::atoi(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc) o.screenshotPath = argv[++i];
        else if (a == "--content" && i + 1 < argc) o.contentDir = argv[++i];
        else if (a == "--fixed") o.fixedStep = 1.0f / 60.0f;
        else if (a == "--novsync") o.vsync = false;
        else {
            std::fprintf(stderr, "unknown argument '%s'\n", a.c_str());
            return 2;
        }
    }
    // Zero counts as no frame limit given, so a screenshot run still ends. `--frames 0`, or a
    // value atoi cannot read, becomes 60 here too.
    if (!o.screenshotPath.empty() && o.frames == 0) o.frames = 60;
    // Keeps what the demo writes in its own folder under the system's temporary directory.
    o.dataDir = (std::filesystem::temp_directory_path() / "sf_scene_demo").string();
    // Declared before `desk`, so it is destroyed after it and outlives the front end that runs it.
    World world;
    // Built on the first frame, like a scene load: the front end has registered
    // its sound clips by then, so the looping footsteps are accepted.
    o.beforeFrame = [](World& w, long frame) {
        // The hook receives the frame number, and only frame 0 builds; otherwise the whole scene
        // would be added again each frame.
        if (frame == 0) build(w);
    };
    eng::Log::setEcho(true);  // a tool: everything on the terminal
    app::DesktopApp desk;
    return desk.run(world, o);
}
