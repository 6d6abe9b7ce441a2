#pragma once
// On an enemy's muzzle-flash object: the flash hides itself 0.1 s after each time it
// is shown, so a burst of shots keeps it lit and the last one lets it go out.
#include "engine/core/Component.hpp"

namespace sf {

class EnemyGunMuzzelController : public eng::Component {
    ENG_COMPONENT(EnemyGunMuzzelController, eng::Component)
public:
    static constexpr float kShowTime = 0.1f;

    void OnEnable() override;
    void disableObj();
};

}  // namespace sf
