/*
 * Creates one health bar panel per character and moves it to the character's screen position every
 * frame. Start makes the copy and finds its fill image and canvas group; Update needs both the
 * panel and a camera and does nothing otherwise. updateBarValue sets the fill and raises isUpdate,
 * which lets Update run the fade and the timer until timeToStay has passed.
 */
#include "game/enemies/EnemyLocator.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(EnemyLocator) {
    t.field("healthPanel", &EnemyLocator::healthPanel);
    t.field("healthPanelOffset", &EnemyLocator::healthPanelOffset);
    t.field("HP", &EnemyLocator::HP);
    t.field("canvas", &EnemyLocator::canvas);
    t.field("Bar", &EnemyLocator::Bar);
    t.field("isPlayer", &EnemyLocator::isPlayer);
    t.field("CG", &EnemyLocator::CG);
    t.field("isUpdate", &EnemyLocator::isUpdate);
    t.field("isStar", &EnemyLocator::isStar);
    t.field("View", &EnemyLocator::View);
    t.field("timeToStay", &EnemyLocator::timeToStay);
    t.field("timer", &EnemyLocator::timer);
    t.op("updateBarValue", &EnemyLocator::updateBarValue);
    t.op("DestroyHealthBar", &EnemyLocator::DestroyHealthBar);
    t.validate([](const EnemyLocator& l, std::vector<std::string>& errs) {
        // The negated test also rejects NaN, which a plain "less than 0" would let through.
        if (!(l.timeToStay >= 0.0f)) errs.push_back("timeToStay must not be negative");
    });
}

void EnemyLocator::Start() {
    canvas = world().findWithTag("MainCanvas");
    if (auto* cam = eng::Camera::main(world())) View = cam;
    if (!canvas) return;
    if (!healthPanel) {
        eng::Log::write("EnemyLocator on \"" + gameObject().path() + "\": no healthPanel; the terrorist has no health bar");
        return;
    }
    // Instantiated from the template, so each character changes its own fill and opacity.
    eng::GameObject& panel = world().instantiate(*healthPanel);
    panel.setName("EnemyHealthBar");
    panel.setParent(canvas.get(), false);
    panel.setActive(true);
    HP = &panel;
    if (!Bar)
        if (auto* fill = panel.findChild("Bar")) Bar = fill->getComponent<eng::Image>();
    if (auto* b = Bar.get()) b->setFillAmount(1.0f);
    CG = panel.getComponent<eng::CanvasGroup>();
    // Hidden through opacity, not by deactivating, so the panel keeps following the character
    // while unseen.
    if (auto* g = CG.get()) g->alpha = 0.0f;
}

float EnemyLocator::opacity() const {
    auto* g = CG.get();
    return g ? g->alpha : 0.0f;
}

void EnemyLocator::Update() {
    auto* panel = HP.get();
    auto* cam = View.get();
    if (!panel || !cam) return;
    eng::Vec3 head = transform().position() + eng::Vec3{0, healthPanelOffset, 0};
    eng::Vec3 s = cam->worldToScreenPoint(head);
    if (auto* rt = panel->getComponent<eng::RectTransform>()) {
        // Shift the panel's own anchoring so its pivot lands on the screen point.
        eng::Vec2 local = rt->screenToLocal({s.x, s.y});
        eng::Vec3 scale = panel->transform().localScale();
        // The local offset is in the panel's unscaled units: at a scale of 0.5, an offset of (40,
        // 10) moves the anchor by (20, 5).
        rt->anchoredPosition = rt->anchoredPosition + eng::Vec2{local.x * scale.x, local.y * scale.y};
    } else {
        panel->transform().setPosition(s);
    }
    // Placement above runs even for a hidden bar; the fade below runs only after an update.
    if (!isUpdate) return;
    float dt = world().time().deltaTime();
    timer += dt;
    auto* g = CG.get();
    if (timer >= timeToStay) {
        timer = 0.0f;
        if (g) g->alpha = 0.0f;
        isUpdate = false;
    }
    // Falls by 1 per second from the first frame, so a full bar is gone after one second, within
    // the default timeToStay of 2.
    if (g && g->alpha != 0.0f) g->alpha = eng::mathf::moveTowards(g->alpha, 0.0f, dt);
}

void EnemyLocator::updateBarValue(float value) {
    auto* b = Bar.get();
    // Leaves before isStar is cleared, so a call made without a fill image does not use up the
    // hidden first call.
    if (!b) return;
    b->setFillAmount(value);
    isUpdate = true;
    auto* g = CG.get();
    if (isStar) {
        if (g) g->alpha = 0.0f;
        isStar = false;
    } else if (g) {
        g->alpha = 1.0f;
    }
}

void EnemyLocator::DestroyHealthBar() {
    if (auto* panel = HP.get()) world().destroy(panel);
}

void EnemyLocator::changeMainCamera(eng::Camera* camera) {
    eng::Log::write("camera is assigned");
    View = camera;
}

}  // namespace sf
