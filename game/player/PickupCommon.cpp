/*
 * Finds the player's inventory by trying the most direct route first (camera controller, then live
 * mission, then a search of the world), and plays pickup sounds at a point.
 */
#include "game/player/PickupCommon.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/MissionController.hpp"
#include "game/player/CameraControl.hpp"
#include "game/player/PlayerWeapons.hpp"

namespace sf::pickup {

PlayerWeapons* findInventory(eng::World& world) {
    // The camera controller's weapon object names the inventory directly.
    if (CameraControl* cam = world.findObjectOfType<CameraControl>(true))
        if (eng::GameObject* holder = cam->weaponObj.get())
            if (PlayerWeapons* w = holder->getComponent<PlayerWeapons>()) return w;
    // Reached when there is no camera controller, or its weapon object is unset or carries no
    // inventory.
    if (MissionController* mission = MissionController::live())
        if (PlayerWeapons* w = mission->playerWeapons.get()) return w;
    // May still be null, so callers must check the result.
    return world.findObjectOfType<PlayerWeapons>(true);
}

void playSound(eng::World& world, const std::string& clip, eng::Vec3 position) {
    // A pickup without a clip is simply silent.
    if (clip.empty()) return;
    if (eng::AudioSource* s = eng::AudioSource::PlayClipAtPoint(world, clip, position, 0.75f)) {
        s->spatialBlend = 1;
        s->minDistance = 1;
        s->maxDistance = 500;
    }
}

}  // namespace sf::pickup
