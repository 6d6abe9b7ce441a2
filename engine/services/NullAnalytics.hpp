#pragma once
// No analytics service: events are dropped (still recorded locally with
// "sent": false).
#include "engine/services/AnalyticsService.hpp"

namespace eng {

class NullAnalytics : public AnalyticsService {
public:
    using AnalyticsService::AnalyticsService;

    const char* backendName() const override { return "null"; }

protected:
    bool send(const nlohmann::json&) override { return false; }
};

}  // namespace eng
