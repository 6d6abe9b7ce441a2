#pragma once
// The key holder: the names of the saved-settings keys, the first-run defaults and
// the typed accessors the rest of the game uses instead of touching the store.
//
// The boot scene carries one. The first one created stays registered and survives
// scene changes; a later copy destroys its own object (but still resets the
// every-start keys, so entering any scene with a holder behaves the same).
#include <string>

#include "engine/core/Component.hpp"

namespace sf {

class GameConfiguration : public eng::Component {
    ENG_COMPONENT(GameConfiguration, eng::Component)
public:
    // The live key holder; reads empty once its object is gone.
    static inline eng::Ref<GameConfiguration> instance;

    // Key texts. Stored data depends on them, misspellings included.
    static inline const std::string levelSelected = "lvlSelected";
    static inline const std::string difficultyKey = "difficulty";
    static inline const std::string levelstatus = "lvlstaus";  // prefix: + mission + level
    static inline const std::string missionNum = "mss_num";
    static inline const std::string grenadeAmo = "grenadeAmo";
    static inline const std::string inv_count = "inv_count";
    static inline const std::string pistolAmo = "pistolAmo";
    static inline const std::string akSkin = "akSkin";
    static inline const std::string smgAmo = "smgAmo";
    static inline const std::string sniperSkin = "snipSkin";
    static inline const std::string sniperAmo = "sniperAmo";
    static inline const std::string shotgunSkin = "shotgunskin";
    static inline const std::string PlayerHealth = "health";
    static inline const std::string radarKey = "radar";
    static inline const std::string ak47Amo = "AK47Ammo";
    static inline const std::string pistolKey = "pistol";
    static inline const std::string sniperAmmo = "SniperAmmo";
    static inline const std::string SMGKey = "smg";
    static inline const std::string mp5 = "mp5";
    static inline const std::string SniperKey = "sniper";
    static inline const std::string mp5Ammo = "mp5Ammo";
    static inline const std::string grenade = "grenade";
    static inline const std::string shotgun = "shotgun";
    static inline const std::string selectedWeapon = "playerWeapon";
    static inline const std::string shotgunrAmmo = "shotgunAmmo";
    static inline const std::string game_type = "typee";
    static inline const std::string amSniper = "amSniper";
    static inline const std::string cash_key = "cashKey";
    static inline const std::string amSniperAmmo = "amSniperAmmo";

    // Keys the holder writes that have no field of their own.
    static inline const std::string firstTimeKey = "frsttime";
    static inline const std::string manualShootKey = "isManualShoot";

    // Scene data names a weapon's keys with these texts; anything else (a typing slip
    // such as "amsniper") would read and write a key no other part of the game knows.
    // One line for a content error: empty when the key is empty or one of the list.
    static std::string checkWeaponKey(const char* field, const std::string& key);
    static std::string checkAmmoKey(const char* field, const std::string& key);

    // Stored text, or "null" when the key is absent (or holds another kind).
    static std::string GetStringGameKeyValue(const std::string& keyName);
    static void SetStringGameKeyValue(const std::string& keyName, const std::string& value);
    // Stored integer, 0 when absent (or holding another kind).
    static int GetIntegerGameKeyValue(const std::string& keyname);
    static void SetIntegerGameKeyValue(const std::string& keyName, int value);
    // Adds value (may be negative) to the stored integer; a result of 0 or less stores 0.
    static void SetVariableIntegerGameKeyValue(const std::string& keyName, int value);
    // Writes the first-run values, in their fixed order.
    static void SetDefaultVals();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace sf
