#pragma once
// Asks for the privacy-policy agreement: a generic popup made from a template on the
// 1st, 5th, 9th... enabling in one run, until the player agrees.
#include "engine/core/Component.hpp"

namespace sf {

class PolicyPopUp : public eng::Component {
    ENG_COMPONENT(PolicyPopUp, eng::Component)
public:
    eng::Ref<eng::GameObject> popUpPrefab;  // carries a GenericPopUp
    eng::Ref<eng::GameObject> popUpParent;
    static inline int PopUpEnablingCounter = 0;  // per run, not saved
    int DelayNextToShow = 3;

    void OnEnable() override;
};

}  // namespace sf
