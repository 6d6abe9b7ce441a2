#pragma once
// The analytics service as the game sees it, whatever the backend: named
// events, events with one integer parameter, user properties, visit settings,
// plus the engine's own simple channel of free-text events. Every call is
// recorded in the service log (whether the backend sent it or dropped it),
// and events also go to the log's analytics list.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/ServiceLog.hpp"

namespace eng {

class AnalyticsService {
public:
    explicit AnalyticsService(ServiceLog& log) : log_(log) {}
    virtual ~AnalyticsService() = default;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    virtual const char* backendName() const = 0;

    // While off, events are recorded locally but not sent. On by default.
    void setCollectionEnabled(bool enabled);
    bool collectionEnabled() const { return enabled_; }

    void logEvent(const std::string& name);
    void logEvent(const std::string& name, const std::string& parameter, int value);
    void setUserProperty(const std::string& name, const std::string& value);
    void setVisitSettings(float minimumVisitSeconds, float idleTimeoutSeconds);
    // The engine's own channel ("IAP VISIT : pack1", shutdown notes...).
    void logEngineEvent(const std::string& text);

    const std::map<std::string, std::string>& userProperties() const { return properties_; }
    float minimumVisitSeconds() const { return minimumVisit_; }
    float idleTimeoutSeconds() const { return idleTimeout_; }

protected:
    // Hands one event to the backend; true when it was sent.
    virtual bool send(const nlohmann::json& event) = 0;

private:
    void event(const char* channel, const std::string& name, const nlohmann::json& extra);

    ServiceLog& log_;
    bool enabled_ = true;
    std::map<std::string, std::string> properties_;
    float minimumVisit_ = 10.0f;
    float idleTimeout_ = 1800.0f;
};

}  // namespace eng
