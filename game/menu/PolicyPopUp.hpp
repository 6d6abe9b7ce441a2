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
    // A prompt being made: a template holding a PolicyPopUp itself would make another.
    static inline bool making_ = false;
    int DelayNextToShow = 3;

    void OnEnable() override;
};

}  // namespace sf
