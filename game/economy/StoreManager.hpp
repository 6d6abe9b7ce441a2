#pragma once
// The wallet: the menu cash, the prize-wheel spins and the missile counter, plus the
// read-modify-write that every site moving a balance goes through. Balances live only
// in the saved settings; every call reads the stored value, changes it and writes it
// back at once, so there is nothing to get out of step.
//
// Two cash balances exist and are never converted into each other: the menu cash
// (GameConfiguration::cash_key) and the weapon cash (dollarsKey).
//
// Totals saturate: a credit stops at the integer maximum instead of wrapping round,
// and nothing ever leaves a balance or counter below 0. A damaged, negative stored
// value reads as 0.
//
// The first manager created survives scene changes; one arriving with a later scene
// removes its own object.
#include <string>

#include "engine/core/Component.hpp"

namespace sf {

class StoreManager : public eng::Component {
    ENG_COMPONENT(StoreManager, eng::Component)
public:
    static inline const std::string dollarsKey = "Dollars";
    static inline const std::string spinsKey = "TotalSpins";
    static inline const std::string missileKey = "TotalMissile";

    // A manager is registered (its object survives scene changes).
    static inline bool isCreated = false;

    // Menu cash.
    static int GetTotalCashCount();
    static void addCash(int quantity);
    static void consumeCash(int quantity);
    // Missiles (counted only).
    static int GetTotalMissileCount();
    static void addMissile(int quantity);
    // Prize-wheel spins.
    static int GetTotalSpins();
    static void addSpins(int quantity);
    static void consumeSpin();

    // ---- shared by every balance and counter ----
    // The stored value of key; absent or negative reads 0.
    static int Balance(const std::string& key);
    // Adds amount (a negative amount takes away) and returns the new stored value,
    // kept within 0..the integer maximum.
    static int Credit(const std::string& key, int amount);
    // Takes price from key when the balance covers it: balance >= price, or
    // balance > price when strictlyMore. Returns whether it was paid; otherwise
    // nothing is written.
    static bool Spend(const std::string& key, int price, bool strictlyMore = false);

    void Awake() override;
    void OnDestroy() override;

private:
    bool kept_ = false;  // this is the registered manager (a duplicate leaves isCreated alone)
};

}  // namespace sf
