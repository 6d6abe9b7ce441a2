#pragma once
// Pumps the outside services once per frame, in the world's input phase, with
// the frame's unscaled time: their callbacks reach components before Update,
// and keep coming while the time scale is 0 (paused menus, briefings).
//
//   world.system<eng::ServicesSystem>();   // once, e.g. when the integration manager wakes
//
// Pumps Services::instance() unless pointed at other services (tests).
// One world should pump a given Services object; two would run its time twice.
#include "engine/core/System.hpp"

namespace eng {

class Services;

class ServicesSystem : public System {
public:
    explicit ServicesSystem(World& world) : System(world) {}

    // Early in the input phase, before other input systems.
    int order() const override { return -100; }
    void preUpdate() override;

    void setServices(Services* services) { services_ = services; }
    Services& services();

private:
    Services* services_ = nullptr;
};

}  // namespace eng
