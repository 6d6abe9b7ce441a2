/*
 * Keeps the saved balances: changes pass through the file-local store(), which reads the value,
 * adds a signed amount, clamps and writes back. Spend adds a test that the balance covers the
 * price, and the named cash, missile and spin methods only choose the key and the sign. The
 * component itself holds no balance; Awake and OnDestroy just keep one manager object registered.
 */
#include "game/economy/StoreManager.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

namespace {

// The sum is taken wide so that neither a huge credit nor a debit of the most negative
// integer can wrap round.
int store(const std::string& key, std::int64_t delta) {
    // With 5 stored, a delta of -8 gives -3 and is saved as 0; a credit past the integer maximum
    // is saved as that maximum.
    std::int64_t sum = static_cast<std::int64_t>(StoreManager::Balance(key)) + delta;
    sum = std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max());
    GameConfiguration::SetIntegerGameKeyValue(key, static_cast<int>(sum));
    return static_cast<int>(sum);
}

}  // namespace

ENG_REGISTER_COMPONENT(StoreManager) {
    t.op("GetTotalCashCount", &StoreManager::GetTotalCashCount);
    t.op("addCash", &StoreManager::addCash);
    t.op("consumeCash", &StoreManager::consumeCash);
    t.op("GetTotalMissileCount", &StoreManager::GetTotalMissileCount);
    t.op("addMissile", &StoreManager::addMissile);
    t.op("GetTotalSpins", &StoreManager::GetTotalSpins);
    t.op("addSpins", &StoreManager::addSpins);
    t.op("consumeSpin", &StoreManager::consumeSpin);
}

int StoreManager::Balance(const std::string& key) {
    return std::max(GameConfiguration::GetIntegerGameKeyValue(key), 0);
}

int StoreManager::Credit(const std::string& key, int amount) { return store(key, amount); }

bool StoreManager::Spend(const std::string& key, int price, bool strictlyMore) {
    const int balance = Balance(key);
    // With a balance of 100 and a price of 100 the default rule pays and leaves 0, while
    // strictlyMore refuses.
    const bool covered = strictlyMore ? price < balance : price <= balance;
    if (!covered) return false;
    store(key, -static_cast<std::int64_t>(price));
    return true;
}

int StoreManager::GetTotalCashCount() { return Balance(GameConfiguration::cash_key); }
void StoreManager::addCash(int quantity) { store(GameConfiguration::cash_key, quantity); }
// Unlike Spend there is no cover test: taking 50 from 30 leaves 0 and reports nothing.
void StoreManager::consumeCash(int quantity) {
    store(GameConfiguration::cash_key, -static_cast<std::int64_t>(quantity));
}

int StoreManager::GetTotalMissileCount() { return Balance(missileKey); }
void StoreManager::addMissile(int quantity) { store(missileKey, quantity); }

int StoreManager::GetTotalSpins() { return Balance(spinsKey); }
void StoreManager::addSpins(int quantity) { store(spinsKey, quantity); }
void StoreManager::consumeSpin() { store(spinsKey, -1); }

void StoreManager::Awake() {
    // A duplicate returns before kept_ is set, so its OnDestroy leaves the registration of the
    // first manager untouched.
    if (isCreated) {
        world().destroy(&gameObject());
        return;
    }
    isCreated = true;
    kept_ = true;
    world().dontDestroyOnLoad(&gameObject());
}

void StoreManager::OnDestroy() {
    // Only at the end of a run (or of a test world): a new run may register again.
    if (kept_) isCreated = false;
}

}  // namespace sf
