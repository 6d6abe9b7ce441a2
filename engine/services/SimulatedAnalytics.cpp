#include "engine/services/SimulatedAnalytics.hpp"

#include "engine/core/Reflect.hpp"

namespace eng {

bool SimulatedAnalytics::send(const nlohmann::json& event) {
    // Bounded like the log, for very long runs.
    if (sent_.size() >= ServiceLog::kDefaultCapacity) sent_.erase(sent_.begin());
    sent_.push_back(event);
    return true;
}

}  // namespace eng
