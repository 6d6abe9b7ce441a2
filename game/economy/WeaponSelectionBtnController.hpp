#pragma once
// One card of the weapon carousel: a weapon with its price in weapon cash, its buy,
// select and "selected" widgets and its 3D model. The card in the centre shows its
// model and fades its image up; the others fade down.
#include <string>

#include "engine/core/Component.hpp"

namespace sf {

class WeaponSelectionBtnController : public eng::Component {
    ENG_COMPONENT(WeaponSelectionBtnController, eng::Component)
public:
    static constexpr float kDimAlpha = 0.5f;
    static constexpr float kLitAlpha = 0.9f;
    static constexpr float kFadeSpeed = 1.0f;  // opacity per second

    std::string weaponName;
    int gunIndex = 0;
    int gunPrice = 0;
    eng::Ref<eng::GameObject> selectButton;
    eng::Ref<eng::GameObject> selectedText;
    eng::Ref<eng::GameObject> buyObj;
    eng::Ref<eng::GameObject> gun3D;

    // The saved key that records this card's weapon as bought.
    static std::string boughtKey(int index) { return "Gun" + std::to_string(index) + "Bought"; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The carousel's centre moved to `index`.
    void setUpNewIndex(int index);
    // Owned and not chosen: select button; chosen: the selected label; neither when
    // not owned (the buy button instead).
    void showSelected(bool selected);
    bool owned() const;  // the buy button is off
    bool fading() const { return fading_; }

private:
    bool fading_ = false;
    float fadeTarget_ = kLitAlpha;
};

}  // namespace sf
