/*
 * Turns a world's components into draw lists for the 3D renderer and calls to the 2D one.
 * drawWorld picks the cameras, has gather rebuild the shared list_ for each of them from lights,
 * renderers and particles, and hands it to r3_; drawUi then walks the interface's items and sends
 * images, text and rectangles to r2_. drawWorld clears stats_ and advances frame_, so it has to
 * run before drawUi for one frame's counts to belong together. Textures for both passes come from
 * textures_, which also keeps pictures rendered from models or received at run time. The settings
 * loader and the rich text stripper stand apart from that flow.
 */
#include "app/render/SceneView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "app/platform/Diag.hpp"
#include "app/render/Hash.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/services/PictureStore.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"

namespace app {

using eng::Color;
using eng::Quat;
using eng::Vec3;

namespace {

ShapeKind shapeOf(eng::MeshShape s) {
    switch (s) {
        case eng::MeshShape::Box: return ShapeKind::Box;
        case eng::MeshShape::Sphere: return ShapeKind::Sphere;
        case eng::MeshShape::Capsule: return ShapeKind::Capsule;
        case eng::MeshShape::Cylinder: return ShapeKind::Cylinder;
        case eng::MeshShape::Plane: return ShapeKind::Plane;
        case eng::MeshShape::Quad: return ShapeKind::Quad;
        case eng::MeshShape::Mesh: return ShapeKind::Mesh;
    }
    // Reached only by a value outside the listed enumerators. With no default case above, a
    // compiler can warn when a new shape is added and not mapped.
    return ShapeKind::Box;
}

constexpr float kWorldTextureRepeat = 0.4f;  // once every 2.5 m

// An absent key succeeds and leaves `out` alone, so the caller's current value acts as the
// default. Three or four numbers are accepted and a missing alpha becomes 1: [0.2, 0.4, 0.8] reads
// as (0.2, 0.4, 0.8, 1). Components are not clamped.
bool readColor(const nlohmann::json& j, const char* key, Color& out, std::string& err) {
    if (!j.contains(key)) return true;
    const auto& c = j[key];
    if (!c.is_array() || c.size() < 3 || c.size() > 4 ||
        !std::all_of(c.begin(), c.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
        err = std::string("\"") + key + "\" must be [r, g, b]";
        return false;
    }
    out = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() == 4 ? c[3].get<float>() : 1.0f};
    return true;
}

// Same contract as readColor: an absent key is a success that keeps `out`. The number is converted
// to T, so with an integer T a fraction is cut off, 2.7 becoming 2.
template <class T>
bool readNumber(const nlohmann::json& j, const char* key, T& out, std::string& err) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
        err = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = j[key].get<T>();
    return true;
}

}  // namespace

// Merges a document over the current settings: whatever it does not mention keeps its value.
// Everything is read into copies and stored only after the last check, so on false the settings
// are exactly as before and `err` says why.
bool SceneViewSettings::load(const nlohmann::json& doc, std::string& err) {
    if (!doc.is_object()) {
        err = "must be an object";
        return false;
    }
    Shadows sh = shadows;
    Sky sk = sky;
    if (doc.contains("shadows")) {
        const auto& j = doc["shadows"];
        if (!j.is_object()) {
            err = "\"shadows\" must be an object";
            return false;
        }
        // The type is checked first because value() throws when the key exists with another type;
        // its default only covers an absent key.
        if (j.contains("enabled") && !j["enabled"].is_boolean()) {
            err = "\"enabled\" must be true or false";
            return false;
        }
        sh.enabled = j.value("enabled", sh.enabled);
        if (!readNumber(j, "size", sh.size, err) || !readNumber(j, "distance", sh.distance, err) ||
            !readNumber(j, "softness", sh.softness, err) || !readNumber(j, "strength", sh.strength, err) ||
            !readNumber(j, "taps", sh.taps, err))
            return false;
        // Checked on the merged value, so it also covers a size that was already set and not named
        // in the document.
        if (sh.size < 64 || sh.size > 8192) {
            err = "\"size\" must be 64 to 8192 texels";
            return false;
        }
    }
    if (doc.contains("sky")) {
        const auto& j = doc["sky"];
        if (!j.is_object()) {
            err = "\"sky\" must be an object";
            return false;
        }
        if (j.contains("enabled") && !j["enabled"].is_boolean()) {
            err = "\"enabled\" must be true or false";
            return false;
        }
        sk.enabled = j.value("enabled", sk.enabled);
        if (!readColor(j, "zenith", sk.zenith, err) || !readColor(j, "horizon", sk.horizon, err) ||
            !readColor(j, "ground", sk.ground, err) || !readNumber(j, "sunGlow", sk.sunGlow, err))
            return false;
    }
    float scale = renderScale;
    if (!readNumber(doc, "renderScale", scale, err)) return false;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(scale >= 0.25f && scale <= 1.0f)) {
        err = "\"renderScale\" must be 0.25 to 1";
        return false;
    }
    // The commit point: nothing after this can fail, and no member may be written before it.
    shadows = sh;
    sky = sk;
    renderScale = scale;
    return true;
}

// Drops the known tags and keeps all other text, including angle brackets that are not tags:
// "<b>Hi</b> <3" gives "Hi <3". Tag names are matched in lower case only, and whatever follows '='
// is ignored, so "<size=20>" counts as "size". After an unknown tag only its '<' is copied and
// scanning goes on at the next character, so a known tag nested in it is still found.
std::string SceneView::stripRichText(const std::string& text) {
    static const char* kTags[] = {"b", "/b", "i", "/i", "color", "/color", "size", "/size", "material", "/material"};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                std::string name = tag.substr(0, tag.find('='));
                bool known = false;
                for (const char* k : kTags) known |= name == k;
                if (known) {
                    // Lands on the '>' itself; the loop's increment then steps past it.
                    i = close;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

// Adds one system's live particles as billboards. A system with a look goes to `particles` first;
// when that declines, or there is no look, the plain soft discs below are computed from the ages
// alone, with no state kept per particle.
void SceneView::addParticles(const eng::ParticleSystem& ps, DrawList& list) {
    if (ps.particleCount() <= 0 || !ps.isActiveAndEnabled()) return;
    const std::size_t before = list.billboards.size();
    if (!ps.look.empty() && particles.add(ps, textures_.find(particles.atlasName()), list)) {
        stats_.particles += static_cast<int>(list.billboards.size() - before);
        return;
    }
    const auto& tf = ps.transform();
    const Vec3 origin = tf.position();
    const Quat rot = tf.rotation();
    // The floor keeps age / life defined for a system with a zero lifetime.
    const float life = std::max(ps.lifetime(), 1e-3f);
    const Color c = ps.startColor;
    const bool glow = c.r > 0.8f && c.b < 0.5f;  // fire, sparks and flashes add light
    const std::vector<float>& ages = ps.ages();
    // Each particle keeps a direction of its own (within a cone along the
    // system's forward axis), keyed by its emission number so effects do not
    // shimmer from frame to frame; ages run oldest first.
    const auto seed = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&ps));
    // The emission number of the oldest live particle. With 50 emitted and 8 alive it is 42, so
    // ages[0] is particle 42 and ages[7] is 49. When the oldest dies, base rises by one and the
    // indices drop by one, so a survivor keeps its number, and with it its hash and direction.
    const int base = ps.totalEmitted() - static_cast<int>(ages.size());
    for (size_t i = 0; i < ages.size(); ++i) {
        std::uint32_t h = hash32(seed ^ hash32(static_cast<std::uint32_t>(base + static_cast<int>(i))));
        // The square root spreads directions evenly over the cone's cross-section instead of
        // crowding them at the axis: a draw of 0.25 gives 12.5 of the 25 degrees, and a quarter of
        // the particles fall inside that angle.
        float spread = 25.0f * eng::kDeg2Rad * std::sqrt(unit(h));
        float around = 2.0f * eng::kPi * unit(hash32(h));
        Vec3 dir{std::sin(spread) * std::cos(around), std::sin(spread) * std::sin(around), std::cos(spread)};
        float age = std::clamp(ages[i], 0.0f, life);
        float t = age / life;
        Billboard b;
        // Position is worked out afresh from the system's present place and rotation, so particles
        // already in the air move along with a moving emitter. They travel in a straight line at
        // constant speed.
        b.position = origin + rot * dir * (ps.startSpeed * age);
        // Over its life a glowing particle shrinks to half its size and another grows to 1.8
        // times: from 0.2, to 0.1 or 0.36. Both fade to zero alpha at the end.
        b.size = ps.startSize * (glow ? 1.0f - 0.5f * t : 1.0f + 0.8f * t);
        b.rotation = 360.0f * unit(hash32(h + 7));
        b.color = {c.r, c.g, c.b, c.a * (1.0f - t)};
        b.style = BillboardStyle::SoftDisc;
        b.additive = glow;
        list.billboards.push_back(b);
        ++stats_.particles;
    }
}

// Fills `out` with the joint pose for this frame. The animator supplies state names and normalised
// time, and clips are found by using the state's name as the clip's name. `mem` must be the same
// object from frame to frame for one renderer, since it carries the time at which the previous
// state was left.
void SceneView::poseFor(const Model& model, const eng::Animator* animator, double clock, PoseMemory& mem,
                        std::vector<JointPose>& out) {
    if (!animator || !animator->isActiveAndEnabled() || animator->layerCount() == 0) {
        // Nothing drives it (a prop, a showcase figure): the idle clip, or the first one.
        int clip = model.clipIndex("idle");
        if (clip < 0 && !model.clips.empty()) clip = 0;
        model.samplePose(clip, static_cast<float>(clock), true, out);
        return;
    }
    const eng::AnimStateMachine& m = animator->machine();
    const eng::AnimStateInfo info = m.currentState(0);
    const std::string state(info.name);
    const int clip = model.clipIndex(state);
    const float length = clip >= 0 ? model.clips[static_cast<size_t>(clip)].length : 0.0f;
    // Normalised time counts in clip lengths: 0.5 of a 1.2 s clip is 0.6 s. A state with no clip
    // of its name has length 0 and so stays at time 0.
    const float time = info.normalizedTime * length;
    // On a change of state, `mem` still holds the last frame's state and time. They have to be
    // saved before the two assignments below overwrite them, because the fade needs to know where
    // the old clip stopped.
    if (state != mem.state) {
        mem.fading = mem.state;
        mem.fadingTime = mem.time;
    }
    mem.state = state;
    mem.time = time;
    model.samplePose(clip, time, info.loop, out);
    if (m.isInTransition(0)) {
        const std::string prev(m.previousStateName(0));
        const float w = std::clamp(m.transitionWeight(0), 0.0f, 1.0f);
        if (w < 1.0f) {
            std::vector<JointPose> from;
            // The old clip is held at the moment it was left rather than played on. If the
            // previous state is not the one remembered, as when a character is first seen in
            // mid-fade, its clip is taken from the start.
            const float prevTime = prev == mem.fading ? mem.fadingTime : 0.0f;
            model.samplePose(model.clipIndex(prev), prevTime, true, from);
            // The blend's result ends up in `from`, which is why the two are swapped afterwards.
            // The weight is that of the new state: near 0 the old pose dominates, and at 1 this
            // block is skipped.
            Model::blend(from, out, w);
            out.swap(from);
        }
    }
}

// Appends one item per part of a loaded model, and for a skinned figure its joint palette and foot
// shadow. Items go at the end of list.items, which lets gather adjust them afterwards by index
// range. The caller sets castShadow and applies the view model's motion.
void SceneView::addModel(eng::World& world, const eng::Renderer& r, const Renderer3D::LoadedModel& m,
                         DrawList& list) {
    int bones = -1;
    if (m.cpu.skinned()) {
        const eng::GameObject& go = r.gameObject();
        const eng::Animator* anim = go.getComponent<eng::Animator>();
        if (!anim) anim = go.getComponentInParent<eng::Animator>();
        // Must come before poses_[&r] is taken, as clearing would invalidate that reference. The
        // cost is small: a figure in mid-fade loses its remembered time and fades from the start
        // of the old clip.
        if (poses_.size() > 4096) poses_.clear();  // forget characters long gone
        poseFor(m.cpu, anim, world.time().time(), poses_[&r], pose_);
        m.cpu.skinPalette(pose_, palette_);
        // Where this figure's palette begins in the list's shared one, used by all its parts. With
        // two figures of 40 entries each, the first gets 0 and the second 40; -1 marks a model
        // without a skeleton.
        bones = static_cast<int>(list.bonePalette.size());
        list.bonePalette.insert(list.bonePalette.end(), palette_.begin(), palette_.end());
    }
    const auto& t = r.transform();
    const TextureId swapped = r.material.mainTexture.empty() ? kNoTexture : textures_.find(r.material.mainTexture);
    for (const auto& part : m.parts) {
        DrawItem it;
        it.shape = ShapeKind::Mesh;
        it.mesh = part.mesh;
        it.position = t.position();
        it.rotation = t.rotation();
        it.scale = t.lossyScale();
        // The model keeps its own colours; the scene's material fades it, and a
        // texture given for one of its materials (by name) swaps that part's skin.
        it.color = {part.color.r, part.color.g, part.color.b, part.color.a * r.material.color.a};
        it.texture = part.texture;
        if (swapped != kNoTexture && part.material == r.material.name) it.texture = swapped;
        it.bones = bones;
        list.items.push_back(it);
    }
    if (m.cpu.skinned() && r.castShadows) {
        // A soft shadow under a figure's feet (the model's lowest point at rest), laid on the ground.
        DrawItem shadow;
        shadow.shape = ShapeKind::Plane;
        const eng::Vec3 s = t.lossyScale();
        // footY is in model units, so it is scaled: a lowest point of -0.9 at scale 2 puts the
        // shadow at 1.8 below the origin, plus 0.03. That small lift keeps the plane from
        // flickering against the ground it lies on.
        shadow.position = t.position() + eng::Vec3{0, m.footY * s.y + 0.03f, 0};
        // Only the heading is kept, so the shadow stays flat when the figure leans or falls.
        shadow.rotation = eng::Quat::euler(0, t.rotation().eulerAngles().y, 0);
        shadow.scale = {0.11f * s.x, 1, 0.11f * s.z};  // the plane is 10 m across
        shadow.color = {0, 0, 0, 0.6f * r.material.color.a};
        shadow.texture = textures_.find("disc");
        shadow.unlit = true;
        list.items.push_back(shadow);
    }
    ++stats_.renderers;
}

// Rebuilds `list` from scratch as seen by one camera. Lights come before renderers on purpose:
// whether there is a sun decides if shadows are enabled, and castsShadow reads that for each item.
void SceneView::gather(eng::World& world, const eng::Camera& cam, DrawList& list) {
    list.clear();
    const auto& ct = cam.transform();
    list.camera.position = ct.position();
    list.camera.rotation = ct.rotation();
    list.camera.fovY = cam.fieldOfView;
    list.camera.nearClip = cam.nearClipPlane;
    list.camera.farClip = cam.farClipPlane;
    list.camera.background = cam.backgroundColor;
    list.fog = settings.fog;
    list.light = settings.defaultLight;
    // Scene settings replace the fog and the ambient light only. Direction, colour and intensity
    // stay at the defaults unless a directional light is found below.
    if (const eng::RenderSettings* rs = eng::RenderSettings::current(world)) {
        list.fog.enabled = rs->fog;
        list.fog.color = rs->fogColor;
        list.fog.start = rs->fogStartDistance;
        list.fog.end = rs->fogEndDistance;
        list.light.ambient = rs->ambientLight;
    }
    // Unsigned, so the shift brings in zeros even for a mask of -1, which means all layers.
    // Masking the layer with 31 keeps the shift in range.
    const unsigned mask = static_cast<unsigned>(cam.cullingMask);
    auto seen = [&](const eng::GameObject& go) { return (mask >> (go.layer() & 31)) & 1u; };

    const eng::Quat camInv = ct.rotation().inverse();
    // The motion is given in the camera's axes. Going into camera space, rotating there and coming
    // back yields the equivalent world rotation, which can be applied in front of an item's own.
    const eng::Quat motionWorld = ct.rotation() * viewModel.rotation * camInv;
    const bool moved = viewModel.offset != Vec3{} || !(viewModel.rotation == eng::Quat{});
    // The search starts at the parent, so a component on the camera's own object does not count as
    // being under it.
    auto underCamera = [&](const eng::GameObject& go) {
        for (const eng::GameObject* o = go.parent(); o; o = o->parent())
            if (o == &cam.gameObject()) return true;
        return false;
    };
    // The view model's motion, in the camera's axes, applied to a world point.
    auto movePoint = [&](Vec3 p) {
        const Vec3 local = camInv * (p - ct.position());
        // Rotation is about the pivot: a point lying exactly on it is only shifted by the offset,
        // while points farther away swing around it.
        const Vec3 shifted = viewModel.pivot + viewModel.rotation * (local - viewModel.pivot) + viewModel.offset;
        return ct.position() + ct.rotation() * shifted;
    };
    // Moves the items added since `from` as the view model's motion says.
    auto applyMotion = [&](std::size_t from) {
        for (std::size_t i = from; i < list.items.size(); ++i) {
            DrawItem& it = list.items[i];
            it.position = movePoint(it.position);
            it.rotation = motionWorld * it.rotation;
        }
    };

    bool haveSun = false;
    for (eng::Light* l : world.findObjectsOfType<eng::Light>()) {
        if (!l->isLit()) continue;
        if (l->type == eng::LightType::Directional) {
            // The first lit directional light becomes the sun and later ones are ignored. The sun
            // is not tested against the camera's layers, unlike the other lights.
            if (haveSun) continue;
            haveSun = true;
            list.light.direction = l->transform().forward();
            list.light.color = l->color;
            list.light.intensity = l->intensity;
        } else if (seen(l->gameObject())) {
            // The gun's own flash shows at every quality level, as a star; other small
            // lights glow softly where the quality allows.
            const bool gunFlash = underCamera(l->gameObject());
            if (!settings.lightGlows && !gunFlash) continue;
            Billboard b;
            b.position = l->transform().position();
            if (moved && gunFlash) b.position = movePoint(b.position);
            // A range of 10 gives a glow of size 1.2, and the limits keep tiny or huge ranges
            // presentable. Likewise an intensity of 2 gives an alpha of 0.5, capped at 0.6.
            b.size = std::clamp(l->range * 0.12f, 0.15f, 2.0f);
            b.color = {l->color.r, l->color.g, l->color.b, std::clamp(l->intensity * 0.25f, 0.0f, 0.6f)};
            b.style = gunFlash ? BillboardStyle::Flash : BillboardStyle::SoftDisc;
            b.additive = true;
            list.billboards.push_back(b);
        }
    }

    list.shadows = settings.shadows;
    list.sky = settings.sky;
    // These change the frame's copy and not `settings`, so shadows and sky return by themselves
    // once a sun is lit again.
    list.shadows.enabled = list.shadows.enabled && haveSun;
    list.sky.enabled = list.sky.enabled && haveSun;
    if (list.fog.enabled) list.sky.horizon = list.fog.color;  // far shapes fade into the horizon
    // What hangs under the camera (the gun in hand) throws no shadow into the world,
    // nor what a character carries: the map is redrawn only when a caster moves, and
    // figures have their soft shadow underfoot.
    auto castsShadow = [&](const eng::Renderer& r) {
        return list.shadows.enabled && r.castShadows && !underCamera(r.gameObject()) &&
               !r.gameObject().getComponentInParent<eng::Animator>();
    };

    // Each renderer takes the first route that fits: its model, nothing if it stands in for a
    // parent's model that loaded, a sprite, and last a primitive or named mesh. A model that fails
    // to load falls through to the later routes, so its plain shape shows instead.
    for (eng::Renderer* r : world.findObjectsOfType<eng::Renderer>()) {
        if (!r->isVisible() || !seen(r->gameObject())) continue;
        // Items from this index on belong to the current renderer; the shadow flags and
        // applyMotion work on that range.
        const std::size_t first = list.items.size();
        const bool viewModelItem = moved && underCamera(r->gameObject());
        if (!r->model.empty())
            if (const Renderer3D::LoadedModel* m = r3_.model(r->model)) {
                addModel(world, *r, *m, list);
                if (!m->cpu.skinned() && castsShadow(*r))
                    for (std::size_t i = first; i < list.items.size(); ++i) list.items[i].castShadow = true;
                if (viewModelItem) applyMotion(first);
                continue;
            }
        if (r->standIn)
            if (const eng::GameObject* parent = r->gameObject().parent())
                if (const eng::Renderer* owner = parent->getComponent<eng::Renderer>();
                    owner && !owner->model.empty() && r3_.model(owner->model))
                    continue;
        const auto& t = r->transform();
        // The moved position is passed in directly because applyMotion touches only list.items,
        // not what a sprite may add elsewhere.
        if (!particles.empty() &&
            particles.addSprite(*r, viewModelItem ? movePoint(t.position()) : t.position(), frame_,
                                textures_.find(particles.atlasName()), list))
            continue;
        DrawItem it;
        it.shape = shapeOf(r->shape);
        if (it.shape == ShapeKind::Mesh) it.mesh = r3_.mesh(r->mesh);
        it.position = t.position();
        it.rotation = t.rotation();
        // `size` scales the unit primitive, like a local scale of its own.
        it.scale = Vec3::scale(t.lossyScale(), r->size);
        it.color = r->material.color;
        it.texture = textures_.find(r->material.mainTexture);
        // Surfaces of the built-in shapes have no texture layout of their own: a
        // wall or a floor of any size shows its texture at a metre-sized scale.
        if (it.texture != kNoTexture && it.shape != ShapeKind::Mesh && it.shape != ShapeKind::Quad)
            it.worldUv = kWorldTextureRepeat;
        // Flat shapes (ground, marks, signs) only receive.
        it.castShadow = it.shape != ShapeKind::Plane && it.shape != ShapeKind::Quad && castsShadow(*r);
        // A decal may alter the finished item, so this comes after all fields are set. When apply
        // returns false the renderer is neither drawn nor counted.
        if (decals.isDecal(*r) && !decals.apply(*r, world.time().time(), it)) continue;
        list.items.push_back(it);
        if (viewModelItem) applyMotion(first);
        ++stats_.renderers;
    }
    for (eng::ParticleSystem* ps : world.findObjectsOfType<eng::ParticleSystem>())
        if (seen(ps->gameObject())) addParticles(*ps, list);
}

// Filters the cameras while keeping their order, which is also the order of drawing. With a
// full-mask view, a gun camera and then a third-person camera of mask -1, only the last remains;
// with just the first two, both are drawn.
std::vector<eng::Camera*> SceneView::drawnCameras(eng::World& world) {
    std::vector<eng::Camera*> drawn;
    for (eng::Camera* cam : eng::Camera::allCameras(world)) {
        if (!cam->isActiveAndEnabled()) continue;
        // A later camera that sees every layer is a whole view of its own (a third-person
        // camera over the player's): what the cameras before it drew, the first-person
        // gun among it, would show through its sky.
        if (cam->cullingMask == -1) drawn.clear();
        drawn.push_back(cam);
    }
    return drawn;
}

// Draws the world through the chosen cameras into one frame, scaled down if the settings ask for
// it. Calling it starts a new frame for the statistics and for the frame counter that sprites are
// given.
void SceneView::drawWorld(eng::World& world, int width, int height) {
    stats_ = {};
    ++frame_;
    std::vector<eng::Camera*> cams = eng::Camera::allCameras(world);
    if (cams.empty()) {
        // Nothing looks at the scene: a plain background under the interface,
        // the scene's sky when it names one.
        DrawList empty;
        const eng::RenderSettings* rs = eng::RenderSettings::current(world);
        empty.camera.background = rs ? rs->skyColor : Color::black();
        r3_.draw(empty, width, height);
        return;
    }
    int w = width, h = height;
    // Replaces w and h with the size to draw at: 1280 x 720 at a scale of 0.5 becomes 640 x 360.
    // finishScaled must follow the last camera, or the result never reaches the window.
    r3_.beginScaled(width, height, settings.renderScale, w, h);
    bool first = true;
    for (eng::Camera* cam : drawnCameras(world)) {
        gather(world, *cam, list_);
        // Tracers and extra items are not part of the world and go into the first view only;
        // otherwise a second camera would draw them again on top.
        if (first) {
            list_.tracers.insert(list_.tracers.end(), tracers.begin(), tracers.end());
            list_.items.insert(list_.items.end(), extraItems.begin(), extraItems.end());
        }
        // Only the first camera clears the colour, so later ones, such as one for the gun in hand,
        // are laid over its picture.
        list_.camera.clearColor = first;
        r3_.draw(list_, w, h);
        first = false;
        ++stats_.cameras;
    }
    r3_.finishScaled();
}

// compare stops at the end of a short string, so names under six characters are simply unequal.
bool SceneView::isModelSprite(const std::string& sprite) { return sprite.compare(0, 6, "model:") == 0; }

// Renders a model's picture once and stores it under the full sprite string, options included, so
// the same model in two tints makes two pictures. Failures are remembered under the same string.
void SceneView::makeModelPicture(const std::string& sprite) {
    if (textures_.has(sprite) || failedPictures_.count(sprite)) return;
    // "model:NAME", then optionally "?" and options joined by "&": "tint=#RRGGBB" (multiplies
    // the parts' colours), "paint=#RRGGBB" (a finish over the whole gun, such as gold) and
    // "texture=NAME" (a skin on every part).
    std::string modelName = sprite.substr(6), options;
    if (size_t q = modelName.find('?'); q != std::string::npos) {
        options = modelName.substr(q + 1);
        modelName.resize(q);
    }
    Color tint = Color::white();
    TextureId skin = kNoTexture;
    bool paint = false;
    bool ok = true;
    std::string option;
    // Reads six hex digits that must end the option, and sets `tint` on success. For
    // "tint=#FF8000" with `at` 6 the result is about (1, 0.502, 0).
    auto colour = [&](size_t at) {
        unsigned v = 0;
        if (option.size() != at + 6 || std::sscanf(option.c_str() + at, "%6x", &v) != 1) return false;
        tint = {static_cast<float>((v >> 16) & 255) / 255.0f, static_cast<float>((v >> 8) & 255) / 255.0f,
                static_cast<float>(v & 255) / 255.0f, 1};
        return true;
    };
    for (size_t at = 0; ok && at < options.size();) {
        // With no '&' left, find gives npos and min turns it into the end of the string; `at` then
        // passes the size and ends the loop. In "tint=#FF0000&texture=camo" the first option ends
        // at 12 and the next starts at 13.
        const size_t end = std::min(options.find('&', at), options.size());
        option = options.substr(at, end - at);
        at = end + 1;
        if (option.compare(0, 6, "tint=#") == 0) ok = colour(6);
        else if (option.compare(0, 7, "paint=#") == 0) ok = paint = colour(7);
        else if (option.compare(0, 8, "texture=") == 0) skin = textures_.find(option.substr(8));
        else ok = false;
    }
    const Renderer3D::LoadedModel* m = ok ? r3_.model(modelName) : nullptr;
    Image picture;
    // The loop stops at the first bad option, so `option` still holds the one to report.
    if (!ok) diag("content warning: picture '" + sprite + "': unknown option '" + option + "'");
    if (!m || !r3_.renderThumbnail(*m, kModelPictureWidth, kModelPictureHeight, tint, skin, picture, paint)) {
        failedPictures_.insert(sprite);  // drawn plain, and not tried again every frame
        return;
    }
    textures_.put(sprite, picture, false);
}

// Resolves a sprite name by its prefix. Model pictures are only looked up here, having been made
// by makeModelPicture beforehand; "remote/" names come from the picture store; anything else goes
// to the texture cache.
TextureId SceneView::spriteTexture(const std::string& sprite) {
    if (isModelSprite(sprite)) return textures_.has(sprite) ? textures_.find(sprite) : kNoTexture;
    constexpr std::string_view kRunTimePrefix = "remote/";
    if (sprite.compare(0, kRunTimePrefix.size(), kRunTimePrefix) != 0) return textures_.find(sprite);
    const eng::PictureStore::Entry* e = eng::PictureStore::find(sprite);
    // The byte count must match four bytes per pixel, 16384 for 64 x 64, before the data is handed
    // on as an image. The cast makes the product a size_t from the start, so large dimensions do
    // not overflow an int.
    if (!e || e->picture.empty() ||
        e->picture.rgba.size() != static_cast<std::size_t>(e->picture.width) * e->picture.height * 4) {
        // Not arrived yet, or dropped: drawn plain, and never looked for on disk.
        return kNoTexture;
    }
    auto it = uploadedRevision_.find(sprite);
    // Uploads again only when the store's revision has changed or the cache no longer holds the
    // texture; otherwise the pixels would be copied on every frame.
    if (it != uploadedRevision_.end() && it->second == e->revision && textures_.has(sprite))
        return textures_.find(sprite);
    Image pixels;
    pixels.width = e->picture.width;
    pixels.height = e->picture.height;
    pixels.rgba = e->picture.rgba;
    uploadedRevision_[sprite] = e->revision;
    return textures_.put(sprite, pixels);
}

// Draws the interface in the order the UI system lists it, so later items cover earlier ones.
void SceneView::drawUi(eng::World& world, int width, int height) {
    eng::UiSystem& ui = eng::UiSystem::of(world);
    auto items = ui.drawList();
    // Pressed and disabled controls tint their target graphic, as phones show them.
    std::unordered_map<const eng::Graphic*, eng::SelectionState> tint;
    for (eng::Selectable* s : world.findObjectsOfType<eng::Selectable>())
        if (eng::Graphic* g = s->targetGraphic.get()) tint[g] = s->state();

    const bool desktopLayout = !touchLayout;

    // Pictures of models ("model:..." sprites) are drawn before the interface is.
    for (const auto& item : items)
        if (auto* img = dynamic_cast<eng::Image*>(item.graphic); img && item.alpha > 0 && isModelSprite(img->sprite))
            makeModelPicture(img->sprite);

    const float H = static_cast<float>(height);
    // Model pictures are finished by now; rendering one binds another framebuffer, so it is kept
    // outside the begin and end of the 2D pass.
    r2_.begin(width, height);
    for (const auto& item : items) {
        eng::Graphic* g = item.graphic;
        if (!g || item.alpha <= 0.0f || item.toScreen.degenerate()) continue;
        if (desktop.leavesOut(g->gameObject(), touchLayout)) continue;
        Color c = g->color;
        // The item's alpha replaces the graphic's own rather than multiplying it.
        c.a = item.alpha;
        if (auto it = tint.find(g); it != tint.end() && it->second != eng::SelectionState::Normal) {
            c.r *= 0.78f;
            c.g *= 0.78f;
            c.b *= 0.78f;
            if (it->second == eng::SelectionState::Disabled) c.a *= 0.5f;
        }
        // Engine placement is y-up from the bottom-left; the UI renderer works
        // y-down from the top-left, in local space as well as on screen.
        const eng::Affine2& a = item.toScreen;
        // Flipping y on both the local and the screen side negates the two off-diagonal terms and
        // leaves the diagonal ones. With a height of 1080, an origin at y 100 moves to 980.
        Xform2D xf{a.ax.x, -a.ax.y, -a.ay.x, a.ay.y, a.origin.x, H - a.origin.y};
        // The top edge becomes the rectangle's origin: a bottom at 10 with a height of 40 has its
        // top at 50, hence a local y of -50.
        Rect2 local{item.rect.min.x, -(item.rect.min.y + item.rect.size.y), item.rect.size.x, item.rect.size.y};
        ++stats_.uiElements;

        if (auto* img = dynamic_cast<eng::Image*>(g)) {
            ImageStyle st;
            st.color = c;
            st.texture = spriteTexture(img->sprite);
            // A model that could not be pictured leaves only the labels around it.
            if (st.texture == kNoTexture && isModelSprite(img->sprite)) continue;
            // Records the picture's pixel size in the engine's table the first time the sprite is
            // drawn with a texture; an existing entry is left alone.
            if (st.texture != kNoTexture && !eng::Image::spriteSizes().count(img->sprite))
                eng::Image::spriteSizes()[img->sprite] = {static_cast<float>(textures_.width(st.texture)),
                                                          static_cast<float>(textures_.height(st.texture))};
            if (img->type == eng::ImageType::Filled) {
                st.fillAmount = img->fillAmount;
                st.fillOrigin = img->fillOrigin;
                st.clockwise = img->fillClockwise;
                st.fill = img->fillMethod == eng::FillMethod::Horizontal ? FillMethod::Horizontal
                          : img->fillMethod == eng::FillMethod::Vertical ? FillMethod::Vertical
                                                                          : FillMethod::Radial360;
            }
            if (img->preserveAspect && st.texture != kNoTexture && local.w > 0 && local.h > 0) {
                float ta = static_cast<float>(textures_.width(st.texture)) /
                           static_cast<float>(std::max(1, textures_.height(st.texture)));
                // Shrinks the longer side of the box and centres the picture. A square texture in
                // a 200 x 100 box has ra 2 against ta 1, so the width becomes 100 and x moves by
                // 50.
                float ra = local.w / local.h;
                if (ra > ta) {
                    float w = local.h * ta;
                    local.x += (local.w - w) * 0.5f;
                    local.w = w;
                } else {
                    float h = local.w / ta;
                    local.y += (local.h - h) * 0.5f;
                    local.h = h;
                }
            }
            r2_.drawImage(local, st, xf);
        } else if (auto* txt = dynamic_cast<eng::Text*>(g)) {
            const std::string& shown = desktopLayout ? desktop.wordingOf(txt->text) : txt->text;
            if (shown.empty()) continue;
            // Lay text out in pixels so glyphs are rasterised at the size they are shown.
            const float s = std::sqrt(std::fabs(xf.a * xf.d - xf.b * xf.c));
            // Such text would be invisible, and the divisions below need s to be clear of zero.
            if (s < 1e-4f) continue;
            Xform2D rot{xf.a / s, xf.b / s, xf.c / s, xf.d / s, xf.tx, xf.ty};
            Rect2 box{local.x * s, local.y * s, local.w * s, local.h * s};
            TextStyle ts;
            ts.size = static_cast<float>(std::max(txt->fontSize, 1)) * s;
            ts.color = c;
            // The alignment value is used as a cell of a 3 x 3 grid counted row by row: 5 gives
            // column 2 and row 1. This depends on the numbering of all three enums, so none can be
            // reordered alone.
            const int anchor = static_cast<int>(txt->alignment);
            ts.hAlign = static_cast<HAlign>(anchor % 3);
            ts.vAlign = static_cast<VAlign>(anchor / 3);
            ts.wrap = true;
            if (txt->fontStyle == eng::FontStyle::Bold || txt->fontStyle == eng::FontStyle::BoldAndItalic) {
                // Faux bold: the outline pass in the text's own colour thickens the strokes.
                ts.outline = true;
                ts.outlineColor = {c.r, c.g, c.b, 1};
                // The width follows the text, one pixel at size 40, and below size 20 stays at
                // half a pixel so small bold text still differs from regular.
                ts.outlineWidth = std::max(0.5f, ts.size * 0.025f);
            }
            r2_.drawText(txt->richText ? stripRichText(shown) : shown, box, ts, rot);
        } else {
            // Another kind of graphic: its rectangle in its colour.
            r2_.drawRect(local, c, xf);
        }
    }
    r2_.end();
}

}  // namespace app
