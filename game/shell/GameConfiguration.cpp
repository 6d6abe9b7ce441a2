/*
 * Reads and writes saved settings through one set of accessors and prepares them when a holder
 * wakes. Awake settles which holder is the registered one, rewrites the every-start keys and, on
 * the first run only, calls SetDefaultVals. The accessors are static and go straight to the
 * preference store, so they work without a live holder. The key tables serve only to check names
 * that come from scene data.
 */
#include "game/shell/GameConfiguration.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(GameConfiguration) {
    t.op("SetDefaultVals", &GameConfiguration::SetDefaultVals);
}

namespace {
// Pointers to the key fields, so each spelling exists once. A new weapon key must be added here
// too, or scene data using it is reported as an error.
const std::string* const kWeaponKeys[] = {&GameConfiguration::pistolKey, &GameConfiguration::SMGKey,
                                          &GameConfiguration::SniperKey, &GameConfiguration::grenade,
                                          &GameConfiguration::mp5,       &GameConfiguration::shotgun,
                                          &GameConfiguration::amSniper};
const std::string* const kAmmoKeys[] = {
    &GameConfiguration::pistolAmo, &GameConfiguration::smgAmo,       &GameConfiguration::sniperAmo,
    &GameConfiguration::ak47Amo,   &GameConfiguration::sniperAmmo,   &GameConfiguration::mp5Ammo,
    &GameConfiguration::shotgunrAmmo, &GameConfiguration::amSniperAmmo, &GameConfiguration::grenadeAmo};

template <std::size_t N>
bool listed(const std::string* const (&keys)[N], const std::string& key) {
    return std::any_of(std::begin(keys), std::end(keys), [&](const std::string* k) { return *k == key; });
}

template <std::size_t N>
std::string checkKey(const std::string* const (&keys)[N], const char* field, const std::string& key,
                     const char* kind) {
    // An empty key passes as "none given". The comparison is exact, so a difference in case is an
    // error.
    if (key.empty() || listed(keys, key)) return {};
    std::string names;
    for (const std::string* k : keys) names += (names.empty() ? "\"" : ", \"") + *k + "\"";
    return std::string(field) + " \"" + key + "\" is not a saved " + kind + " key (one of " + names + ")";
}
}  // namespace

std::string GameConfiguration::checkWeaponKey(const char* field, const std::string& key) {
    return checkKey(kWeaponKeys, field, key, "weapon");
}

std::string GameConfiguration::checkAmmoKey(const char* field, const std::string& key) {
    return checkKey(kAmmoKeys, field, key, "ammunition");
}

std::string GameConfiguration::GetStringGameKeyValue(const std::string& keyName) {
    // A stored text "null" cannot be told apart from an absent key.
    return eng::Prefs::instance().getString(keyName, "null");
}

void GameConfiguration::SetStringGameKeyValue(const std::string& keyName, const std::string& value) {
    eng::Prefs::instance().setString(keyName, value);
}

int GameConfiguration::GetIntegerGameKeyValue(const std::string& keyname) {
    return eng::Prefs::instance().getInt(keyname, 0);
}

void GameConfiguration::SetIntegerGameKeyValue(const std::string& keyName, int value) {
    eng::Prefs::instance().setInt(keyName, value);
}

void GameConfiguration::SetVariableIntegerGameKeyValue(const std::string& keyName, int value) {
    // Counts (cash, charges, grenades) never go negative. The sum is taken wide and
    // saturated, so neither a huge credit nor a debit from a damaged, hugely negative
    // value wraps round to the opposite sign.
    std::int64_t sum = static_cast<std::int64_t>(GetIntegerGameKeyValue(keyName)) + value;
    // For example, 2147483000 + 1000 is stored as 2147483647.
    sum = std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
    SetIntegerGameKeyValue(keyName, static_cast<int>(sum));
    // Reads back what was just written: 5 with -8 first stores -3, which is then replaced by 0.
    if (GetIntegerGameKeyValue(keyName) <= 0) SetIntegerGameKeyValue(keyName, 0);
}

void GameConfiguration::SetDefaultVals() {
    SetIntegerGameKeyValue(game_type, 1);
    SetIntegerGameKeyValue(inv_count, 6);
    SetIntegerGameKeyValue(levelSelected, 1);
    // Mission 1 level 1, and below it mission 2 level 1, so the full key here is "lvlstaus11".
    SetIntegerGameKeyValue(levelstatus + "11", 1);
    SetIntegerGameKeyValue(levelstatus + "21", 1);
    SetIntegerGameKeyValue(difficultyKey, 1);
    SetIntegerGameKeyValue("ak0", 1);
    SetIntegerGameKeyValue("sn0", 1);
    SetIntegerGameKeyValue(akSkin, 0);
    SetIntegerGameKeyValue(sniperSkin, 0);
    SetIntegerGameKeyValue(grenadeAmo, 7);
}

void GameConfiguration::Awake() {
    if (!instance) {
        instance = this;
        world().dontDestroyOnLoad(&gameObject());
    } else if (instance.get() != this) {
        // The rest of Awake still runs after this call, so a surplus holder also writes the keys
        // below.
        world().destroy(&gameObject());
    }
    // Automatic aim is switched off again at every start.
    SetStringGameKeyValue(manualShootKey, "YES");
    SetStringGameKeyValue(grenade, "equipped");
    // An absent key reads as 0, which marks the first run. The stored 1 then keeps later starts
    // from resetting progress, such as putting the grenade count back to 7.
    if (GetIntegerGameKeyValue(firstTimeKey) == 0) {
        SetIntegerGameKeyValue(firstTimeKey, 1);
        SetDefaultVals();
    }
}

void GameConfiguration::OnDestroy() {
    // A surplus holder being destroyed must not clear the registration of the one that stays.
    if (instance.get() == this) instance.reset();
}

}  // namespace sf
