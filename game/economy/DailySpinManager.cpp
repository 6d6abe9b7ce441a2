#include "game/economy/DailySpinManager.hpp"

#include <limits>
#include <string_view>
#include <variant>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Clock.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(DailySpinManager) {
    t.field("currentDay", &DailySpinManager::currentDay);
    t.field("isClaimed", &DailySpinManager::isClaimed);
    t.field("isSpinAvailable", &DailySpinManager::isSpinAvailable);
    t.op("CheckforDayNew", &DailySpinManager::CheckforDayNew);
    t.op("CheckatStart", &DailySpinManager::CheckatStart);
    t.op("hours", &DailySpinManager::hours);
    t.op("Min", &DailySpinManager::Min);
    t.op("Sec", &DailySpinManager::Sec);
    t.op("initialize", &DailySpinManager::initialize);
    t.op("UpdateNextDay", &DailySpinManager::UpdateNextDay);
    t.op("consumeTodaysBonus", &DailySpinManager::consumeTodaysBonus);
}

bool DailySpinManager::readTime(const std::string& key, eng::DateTime& out) {
    // Read in place: the spin timer asks every frame, all through a mission, and a copy
    // of the text would be a heap allocation each time.
    const auto& saved = eng::Prefs::instance().all();
    auto it = saved.find(key);
    if (it == saved.end()) return false;
    const std::string* s = std::get_if<std::string>(&it->second);
    const std::string_view text = s ? std::string_view(*s) : std::string_view();
    std::string error;
    if (eng::DateTime::fromBinaryText(text, eng::Clock::current(), out, error)) return true;
    eng::Log::write("DailySpinManager: saved \"" + key + "\" is not a time (\"" + std::string(text) + "\": " + error + ")");
    return false;
}

void DailySpinManager::storeNow(const std::string& key) {
    const eng::Clock& clock = eng::Clock::current();
    GameConfiguration::SetStringGameKeyValue(key, clock.now().toBinaryText(clock));
}

// The day number sits between the two texts, so day 3 gives loginDayKey followed by "3isClaimed"
// and each day has its own flag.
std::string DailySpinManager::claimedKey(int day) { return loginDayKey + std::to_string(day) + "isClaimed"; }

void DailySpinManager::Awake() {
    // A later copy removes its whole object and returns before setting kept_, which is how
    // OnDestroy() knows not to clear isCreated for the survivor.
    if (isCreated) {
        world().destroy(&gameObject());
        return;
    }
    isCreated = true;
    kept_ = true;
    world().dontDestroyOnLoad(&gameObject());
    CheckforDayNew();
}

void DailySpinManager::Start() { CheckatStart(); }
void DailySpinManager::Update() { CheckforDayNew(); }

void DailySpinManager::OnDestroy() {
    // Only at the end of a run (or of a test world): a new run may register again.
    if (kept_) isCreated = false;
}

void DailySpinManager::CheckforDayNew() {
    eng::DateTime last;
    // A damaged time counts as none: the timer starts again from now.
    if (!readTime(lastSpinKey, last)) {
        storeNow(lastSpinKey);
        last = eng::Clock::current().now();
    }
    currentDate = eng::Clock::current().now();
    // After a restart of the timer this is close to zero, so the full wait begins again.
    difference = currentDate - last;
}

void DailySpinManager::CheckatStart() {
    if (eng::Prefs::instance().hasKey(lastSpinKey)) {
        // Exactly kFreeSpinHours is enough. Update() refreshes only the difference, so this flag
        // stays as it is until CheckatStart() runs again.
        isSpinAvailable = difference.totalHours() >= kFreeSpinHours;
    } else {
        storeNow(lastSpinKey);
        isSpinAvailable = true;
    }
    // The first spin of a fresh install is always free.
    if (!eng::Prefs::instance().hasKey(spinAvailableKey)) isSpinAvailable = true;
}

void DailySpinManager::initialize() {
    // With no saved day, counting starts at day 1.
    currentDay = eng::Prefs::instance().getInt(loginDayKey, 1);
    isClaimed = GameConfiguration::GetIntegerGameKeyValue(claimedKey(currentDay)) != 0;
}

void DailySpinManager::UpdateNextDay() {
    // This must come before currentDay moves on, because it marks that day as claimed: from day 3,
    // flag 3 is set and then 4 is stored. isClaimed stays true until initialize() reads the new
    // day's flag.
    consumeTodaysBonus();
    // A damaged huge day stops at the largest integer instead of wrapping round.
    const int stored = eng::Prefs::instance().getInt(loginDayKey, 1);
    const int day = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
    currentDay = day;
    GameConfiguration::SetIntegerGameKeyValue(loginDayKey, day);
    storeNow(loginTimeKey);
}

void DailySpinManager::consumeTodaysBonus() {
    // The flag is saved under the currentDay in memory, not the stored day, so a stale value would
    // mark the wrong day.
    GameConfiguration::SetIntegerGameKeyValue(claimedKey(currentDay), 1);
    isClaimed = true;
}

}  // namespace sf
