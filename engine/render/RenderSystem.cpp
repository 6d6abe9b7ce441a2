/*
 * Lists the cameras and particle systems that their components add when enabled and remove when
 * disabled, and steps the particle systems on each update. Adding removes first, so an entry is
 * never doubled and moves to the end; removal also sweeps out empty handles.
 */
#include "engine/render/RenderSystem.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace eng {

RenderSystem& RenderSystem::of(World& w) { return w.system<RenderSystem>(); }

void RenderSystem::addCamera(Camera* c) {
    removeCamera(c);
    cameras_.push_back(c);
}

void RenderSystem::removeCamera(Camera* c) {
    std::erase_if(cameras_, [c](const Ref<Camera>& r) { return !r || r.get() == c; });
}

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out;
    for (auto& r : cameras_)
        if (Camera* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void RenderSystem::addParticles(ParticleSystem* p) {
    removeParticles(p);
    particles_.push_back(p);
}

void RenderSystem::removeParticles(ParticleSystem* p) {
    std::erase_if(particles_, [p](const Ref<ParticleSystem>& r) { return !r || r.get() == p; });
}

void RenderSystem::update() {
    const Time& t = world().time();
    // Borrowing the vector from scratch_ and giving it back keeps its capacity, so a steady number
    // of systems needs no new allocation.
    std::vector<Ref<ParticleSystem>> list = std::move(scratch_);
    list.assign(particles_.begin(), particles_.end());  // systems may come and go meanwhile
    for (auto& r : list)
        if (ParticleSystem* p = r.get(); p && p->isActiveAndEnabled())
            p->simulate(p->useUnscaledTime ? t.unscaledDeltaTime() : t.deltaTime());
    scratch_ = std::move(list);
}

}  // namespace eng
