#pragma once
// Analytics kept on this machine: every event counts as sent and is kept in
// sent() (and, like all calls, in the service log). Nothing leaves the computer.
#include <vector>

#include "engine/services/AnalyticsService.hpp"

namespace eng {

class SimulatedAnalytics : public AnalyticsService {
public:
    using AnalyticsService::AnalyticsService;

    const char* backendName() const override { return "simulated"; }
    const std::vector<nlohmann::json>& sent() const { return sent_; }

protected:
    bool send(const nlohmann::json& event) override;

private:
    std::vector<nlohmann::json> sent_;
};

}  // namespace eng
