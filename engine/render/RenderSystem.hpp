#pragma once
// Per-world bookkeeping of what is drawn: the live cameras (for Camera::main and
// lookups by tag) and the particle systems, which it advances after Update.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/System.hpp"

namespace eng {

class Camera;
class ParticleSystem;

class RenderSystem : public System {
public:
    explicit RenderSystem(World& w) : System(w) {}
    static RenderSystem& of(World& w);
    void update() override;

    void addCamera(Camera* c);
    void removeCamera(Camera* c);
    std::vector<Camera*> cameras() const;  // active and enabled, in the order they were enabled
    void addParticles(ParticleSystem* p);
    void removeParticles(ParticleSystem* p);

private:
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<ParticleSystem>> particles_;
    std::vector<Ref<ParticleSystem>> scratch_;  // storage for update's copy, moved out while in use
};

}  // namespace eng
