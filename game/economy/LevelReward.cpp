#include "game/economy/LevelReward.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/economy/StoreManager.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(LevelReward) {
    t.field("levelRewards", &LevelReward::levelRewards);
    t.field("close", &LevelReward::close);
    t.op("GiveReward", &LevelReward::GiveReward);
    t.op("GiveSniper", &LevelReward::GiveSniper);
    t.op("GiveShotgun", &LevelReward::GiveShotgun);
    t.op("GiveCash", &LevelReward::GiveCash);
    t.op("GiveHealth", &LevelReward::GiveHealth);
    t.op("GiveGrenade", &LevelReward::GiveGrenade);
    t.op("Close", &LevelReward::Close);
    t.op("end", &LevelReward::end);
}

void LevelReward::GiveReward() {
    // A new opening of the panel: one press of close, one picture.
    closing_ = false;
    if (auto* b = close.get()) b->interactable = true;
    for (auto& picture : levelRewards)
        if (auto* p = picture.get()) p->setActive(false);
    // Owned weapons are drawn again; cash, health kits and grenades always remain.
    int roll = 0;
    do roll = world().random().range(1, kRewardCount + 1);
    while (!giveByRoll(roll));
    lastRoll_ = roll;
}

bool LevelReward::giveByRoll(int roll) {
    switch (roll) {
        case 1:
            if (GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::amSniper) != 0) return false;
            GiveSniper();
            return true;
        case 2:
            if (GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::shotgun) != 0) return false;
            GiveShotgun();
            return true;
        case 3: GiveCash(); return true;
        case 4: GiveHealth(); return true;
        case 5: GiveGrenade(); return true;
        default: return false;
    }
}

void LevelReward::showPicture(int index) {
    if (index < static_cast<int>(levelRewards.size()))
        if (auto* p = levelRewards[static_cast<std::size_t>(index)].get()) p->setActive(true);
}

void LevelReward::GiveSniper() {
    showPicture(0);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::amSniper, 1);
}

void LevelReward::GiveShotgun() {
    showPicture(1);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::shotgun, 1);
}

void LevelReward::GiveCash() {
    showPicture(2);
    StoreManager::addCash(kCashReward);
}

void LevelReward::GiveHealth() {
    showPicture(3);
    StoreManager::Credit(GameConfiguration::inv_count, kHealthKits);
}

// "grenade" is also written as the text "equipped" at every game start; a text reads
// as 0 here, so the first reward replaces it with the count.
void LevelReward::GiveGrenade() {
    showPicture(4);
    // Into the carried count: the "grenade" key holds the slot's "equipped" text, which an
    // integer would wipe out (the grenade weapon would vanish from the next mission).
    StoreManager::Credit(GameConfiguration::grenadeAmo, kGrenades);
}

void LevelReward::Close() {
    if (closing_) return;
    closing_ = true;
    if (auto* b = close.get()) b->interactable = false;
    invoke("end", kCloseDelay);
}

void LevelReward::end() {
    if (auto* fade = getComponent<eng::CanvasGroup>()) {
        fade->alpha = 0;
        fade->blocksRaycasts = false;
    }
    GameManagerLevelMode* levels = GameManagerLevelMode::instance.get();
    if (!levels) levels = world().findObjectOfType<GameManagerLevelMode>(true);
    if (levels)
        levels->FInalCompleteCall();
    else
        eng::Log::write("LevelReward: no level-mode controller in the scene to show the result");
}

}  // namespace sf
