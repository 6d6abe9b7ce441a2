#pragma once
// The prize wheel's free-spin timer: one per process, surviving scene changes. It
// keeps the time since the last free spin (saved as "LastSpin") and decides, when the
// game starts and after each collected prize, whether the free spin is on offer: 23
// hours after the last one, or always on a fresh install. It also counts the daily
// login day that the free spin advances.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/services/DateTime.hpp"
#include "engine/services/TimeSpan.hpp"

namespace sf {

class DailySpinManager : public eng::Component {
    ENG_COMPONENT(DailySpinManager, eng::Component)
public:
    static constexpr double kFreeSpinHours = 23.0;
    static inline const std::string lastSpinKey = "LastSpin";
    static inline const std::string spinAvailableKey = "SpinAvailable";
    static inline const std::string loginDayKey = "DailyLoginDay";
    static inline const std::string loginTimeKey = "DailyLoginTime";

    // A manager is registered (its object survives scene changes).
    static inline bool isCreated = false;

    int currentDay = 1;
    bool isClaimed = false;
    bool isSpinAvailable = false;  // the free spin may be taken
    eng::DateTime currentDate;     // local time of the last check
    eng::TimeSpan difference;      // since the last free spin

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CheckforDayNew();
    void CheckatStart();
    int hours() { return difference.hours(); }
    int Min() { return difference.minutes(); }
    int Sec() { return difference.seconds(); }
    void initialize();
    void UpdateNextDay();
    void consumeTodaysBonus();

    // The saved time under key in local time; false (logged) when absent or damaged.
    static bool readTime(const std::string& key, eng::DateTime& out);
    // Saves the current local time under key.
    static void storeNow(const std::string& key);
    // "DailyLoginDay" + day + "isClaimed".
    static std::string claimedKey(int day);

private:
    bool kept_ = false;  // this is the registered manager
};

}  // namespace sf
