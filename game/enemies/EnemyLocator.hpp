#pragma once
// The floating health bar over one terrorist: a copy of the bar panel on the main
// canvas, kept over the character's head, shown at full opacity after each hit and
// faded out a little later.
#include "engine/core/Component.hpp"

namespace eng {
class Camera;
class CanvasGroup;
class Image;
}  // namespace eng

namespace sf {

class EnemyLocator : public eng::Component {
    ENG_COMPONENT(EnemyLocator, eng::Component)
public:
    eng::Ref<eng::GameObject> healthPanel;  // template of the bar panel
    float healthPanelOffset = 0.35f;        // height of the bar above the character's origin
    eng::Ref<eng::GameObject> HP;           // the panel copy on the canvas
    eng::Ref<eng::GameObject> canvas;
    eng::Ref<eng::Image> Bar;  // the fill
    bool isPlayer = false;
    eng::Ref<eng::CanvasGroup> CG;
    bool isUpdate = false;
    bool isStar = true;  // the first (set-up) call keeps the bar hidden
    eng::Ref<eng::Camera> View;
    float timeToStay = 2.0f;
    float timer = 0.0f;

    void Start() override;
    void Update() override;

    void updateBarValue(float value);
    void DestroyHealthBar();
    void changeMainCamera(eng::Camera* camera);

    float opacity() const;
};

}  // namespace sf
