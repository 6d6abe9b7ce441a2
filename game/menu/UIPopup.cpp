/*
 * Two animations drive the popup: Update() scales it toward targetScale, or UIElementAnimation
 * tweens its rectangle in from an edge. Both Show() overloads go through fill(), which clears the
 * old button listeners and binds the new ones; the plain one then leaves the growing to Update(),
 * while the one with an effect jumps to full size and restarts the slide. Dismiss() shrinks the
 * popup in either case, and Update() resets the buttons at the end. Awake() must have run before a
 * Show(), since it finds the children that are filled here.
 */
#include "game/menu/UIPopup.hpp"

#include <limits>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace sf {

ENG_REGISTER_ENUM(UIPopupType, {"OneButtonPopup", 0}, {"TwoButtonPopup", 1}, {"LoadingPopup", 2});
ENG_REGISTER_ENUM(PopupInEffects, {"Left", 0}, {"Right", 1}, {"Top", 2}, {"Bottom", 3});

ENG_REGISTER_COMPONENT(UIElementAnimation) {
    t.field("startPosition", &UIElementAnimation::startPosition);
    t.field("duration", &UIElementAnimation::duration);
}

// The resting place is read once, before a slide has moved the rectangle. Reading it again in
// OnEnable() could pick up a displaced position.
void UIElementAnimation::Awake() {
    if (auto* rt = getComponent<eng::RectTransform>()) home_ = rt->anchoredPosition;
}

void UIElementAnimation::OnEnable() {
    auto* rt = getComponent<eng::RectTransform>();
    if (!rt) return;
    // startPosition is an offset from home_, not an absolute place: with home_ (0, 50) and
    // startPosition (-800, 0, 0) the slide begins at (-800, 50).
    rt->anchoredPosition = home_ + eng::Vec2{startPosition.x, startPosition.y};
    eng::TweenSystem::of(world()).moveAnchored(gameObject(), home_, duration).setEase(eng::Ease::OutCubic);
}

void UIElementAnimation::OnDisable() {
    // The tween is cancelled before the position is restored, so an interrupted slide leaves the
    // rectangle at home_ and not partway.
    eng::TweenSystem::of(world()).cancel(gameObject());
    if (auto* rt = getComponent<eng::RectTransform>()) rt->anchoredPosition = home_;
}

ENG_REGISTER_COMPONENT(UIPopup) {
    t.field("visibility", &UIPopup::visibility);
    t.field("targetScale", &UIPopup::targetScale);
    t.field("currentScale", &UIPopup::currentScale);
    t.field("timeToScale", &UIPopup::timeToScale);
    t.op("Dismiss", &UIPopup::Dismiss);
    t.validate([](const UIPopup& p, std::vector<std::string>& errs) {
        // Written as a negated comparison so that NaN is rejected too; a plain "< 0" test would
        // let it pass.
        if (!(p.timeToScale >= 0)) errs.push_back("timeToScale must not be negative");
    });
}

namespace {
// Looks only at the button's first child, so the caption has to come first in the scene; a button
// without children has no caption.
eng::Text* captionOf(eng::Button* b) {
    if (!b || b->gameObject().children().empty()) return nullptr;
    return b->gameObject().children().front()->getComponent<eng::Text>();
}
}  // namespace

void UIPopup::Awake() {
    canvasGroup = getComponent<eng::CanvasGroup>();
    auto& go = gameObject();
    auto textOf = [](eng::GameObject* g) { return g ? g->getComponent<eng::Text>() : nullptr; };
    title = textOf(go.findChild("Title"));
    description = textOf(go.findChild("Description"));
    buttons = go.findChild("Buttons");
    if (auto* row = buttons.get()) {
        auto buttonOf = [](eng::GameObject* g) { return g ? g->getComponent<eng::Button>() : nullptr; };
        button1 = buttonOf(row->findChild("Button1"));
        button2 = buttonOf(row->findChild("Button2"));
    }
    button1Text = captionOf(button1.get());
    button2Text = captionOf(button2.get());
    uiCom = getComponent<UIElementAnimation>();
    audioSource = getComponent<eng::AudioSource>();
    if (!title || !description || !button1 || !button2)
        eng::Log::write("UIPopup on " + go.path() +
                        ": expected children Title, Description and Buttons/Button1, Buttons/Button2");
}

// Undoes what an earlier fill() left behind: a hidden row, a hidden second button and the old
// actions. It removes every onClick listener of both buttons, including ones added from elsewhere.
void UIPopup::reset() {
    if (auto* row = buttons.get()) row->setActive(true);
    for (auto* b : {button1.get(), button2.get()}) {
        if (!b) continue;
        b->gameObject().setActive(true);
        b->onClick.removeAllListeners();
    }
}

void UIPopup::fill(UIPopupType type, const std::string& titleText, const std::string& descriptionText,
                   const std::vector<UIPopupButton>& buttonparams) {
    reset();
    if (auto* t = title.get()) t->text = titleText;
    if (auto* t = description.get()) t->text = descriptionText;
    auto bind = [&](eng::Button* b, eng::Text* caption, std::size_t index) {
        // A button without a matching entry keeps its previous caption and, after reset(), has no
        // action.
        if (index >= buttonparams.size()) return;
        if (caption) caption->text = buttonparams[index].caption;
        if (!b) return;
        // Copied into the listener because buttonparams is the caller's reference and may be gone
        // when the button is clicked.
        auto action = buttonparams[index].action;
        b->onClick.addListener([action](const eng::Value&) {
            if (action) action();
        });
    };
    switch (type) {
    case UIPopupType::OneButtonPopup:
        bind(button1.get(), button1Text.get(), 0);
        if (auto* b = button2.get()) b->gameObject().setActive(false);
        break;
    case UIPopupType::TwoButtonPopup:
        bind(button1.get(), button1Text.get(), 0);
        bind(button2.get(), button2Text.get(), 1);
        break;
    case UIPopupType::LoadingPopup:
        if (auto* row = buttons.get()) row->setActive(false);
        break;
    }
}

// currentScale and currentVelocity are left alone, so a popup shown again while shrinking, say at
// 0.4, grows back from 0.4 and does not jump.
void UIPopup::Show(UIPopupType type, const std::string& titleText, const std::string& descriptionText,
                   const std::vector<UIPopupButton>& buttonparams) {
    fill(type, titleText, descriptionText, buttonparams);
    visibility = true;
    targetScale = 1;
    isScaling = true;
    if (auto* a = audioSource.get()) a->Play();
}

void UIPopup::Show(PopupInEffects effect, UIPopupType type, const std::string& titleText,
                   const std::string& descriptionText, const std::vector<UIPopupButton>& buttonparams) {
    if (auto* slide = uiCom.get()) {
        // On a 1280 x 720 canvas, Right starts 1280 units to the right of the resting place and
        // Bottom 720 below it. Without a canvas the offset is zero and the popup simply appears in
        // place.
        eng::Vec2 size{};
        if (auto* canvas = world().findObjectOfType<eng::Canvas>()) size = canvas->size();
        switch (effect) {
        case PopupInEffects::Left: slide->startPosition = {-size.x, 0, 0}; break;
        case PopupInEffects::Right: slide->startPosition = {size.x, 0, 0}; break;
        case PopupInEffects::Top: slide->startPosition = {0, size.y, 0}; break;
        case PopupInEffects::Bottom: slide->startPosition = {0, -size.y, 0}; break;
        }
    }
    // The start offset is set above before the slide is re-enabled below, because
    // UIElementAnimation reads it in OnEnable().
    fill(type, titleText, descriptionText, buttonparams);
    visibility = true;
    if (auto* slide = uiCom.get()) {
        slide->setEnabled(false);  // re-enabling starts the slide again
        slide->setEnabled(true);
    }
    // Stops a scaling still under way from an earlier Show() or Dismiss(); clearing the velocity
    // lets the next Dismiss() start from rest.
    isScaling = false;
    targetScale = 1;
    currentScale = 1;
    currentVelocity = 0;
    applyScale(1);
    if (auto* a = audioSource.get()) a->Play();
}

// isVisible() turns false at once, while the shrinking continues in Update(). Disabling the slide
// puts the rectangle back at its resting place first.
void UIPopup::Dismiss() {
    if (auto* slide = uiCom.get()) slide->setEnabled(false);
    visibility = false;
    targetScale = 0;
    isScaling = true;
}

void UIPopup::applyScale(float s) {
    gameObject().transform().setLocalScale(eng::Vec3::one() * s);
    if (auto* g = canvasGroup.get()) g->alpha = s;
}

void UIPopup::Update() {
    if (!isScaling) return;
    currentScale = eng::mathf::smoothDamp(currentScale, targetScale, currentVelocity, timeToScale,
                                          std::numeric_limits<float>::infinity(), world().time().deltaTime());
    // The damping only creeps toward its target, so the last hundredth is skipped: 0.993 on the
    // way to 1 becomes exactly 1 and the scaling ends.
    if (std::fabs(currentScale - targetScale) < 0.01f) {
        currentScale = targetScale;
        isScaling = false;
        applyScale(currentScale);
        // The buttons are reset only after the shrink, so a hidden row or second button does not
        // reappear while the popup is still on screen.
        if (targetScale == 0) reset();
        return;
    }
    applyScale(currentScale);
}

}  // namespace sf
