/*
 * Funnels both event channels through event(), which offers the event to the backend's send() and
 * then records the outcome twice: in the service log and in the log's analytics list. The other
 * calls change local state and add one service log entry each; they do not reach send().
 */
#include "engine/services/AnalyticsService.hpp"

#include "engine/core/Reflect.hpp"

namespace eng {

void AnalyticsService::setCollectionEnabled(bool enabled) {
    enabled_ = enabled;
    log_.record({{"service", "analytics"}, {"backend", backendName()}, {"call", "setCollectionEnabled"},
                 {"enabled", enabled}});
}

void AnalyticsService::event(const char* channel, const std::string& name, const nlohmann::json& extra) {
    nlohmann::json ev{{"channel", channel}, {"name", name}};
    // An extra field named "channel" or "name" would replace the one set above.
    for (auto it = extra.begin(); it != extra.end(); ++it) ev[it.key()] = it.value();
    // With collection off, send() is not called at all and the event is recorded with "sent"
    // false.
    const bool sent = enabled_ && send(ev);
    ev["sent"] = sent;
    nlohmann::json entry{{"service", "analytics"},
                         {"backend", backendName()},
                         {"call", std::string(channel) == "engine" ? "engineEvent" : "event"}};
    // The channel is left out because "call" already tells the two apart; the analytics list keeps
    // it.
    for (auto it = ev.begin(); it != ev.end(); ++it)
        if (it.key() != "channel") entry[it.key()] = it.value();
    log_.record(std::move(entry));
    log_.recordAnalytics(std::move(ev));
}

void AnalyticsService::logEvent(const std::string& name) { event("analytics", name, nlohmann::json::object()); }

void AnalyticsService::logEvent(const std::string& name, const std::string& parameter, int value) {
    event("analytics", name, {{"param", parameter}, {"value", value}});
}

void AnalyticsService::logEngineEvent(const std::string& text) { event("engine", text, nlohmann::json::object()); }

void AnalyticsService::setUserProperty(const std::string& name, const std::string& value) {
    // Setting a name again replaces its earlier value.
    properties_[name] = value;
    log_.record({{"service", "analytics"}, {"backend", backendName()}, {"call", "userProperty"}, {"name", name},
                 {"value", value}});
}

void AnalyticsService::setVisitSettings(float minimumVisitSeconds, float idleTimeoutSeconds) {
    minimumVisit_ = minimumVisitSeconds;
    idleTimeout_ = idleTimeoutSeconds;
    log_.record({{"service", "analytics"},
                 {"backend", backendName()},
                 {"call", "visitSettings"},
                 {"minimumVisitSeconds", minimumVisitSeconds},
                 {"idleTimeoutSeconds", idleTimeoutSeconds}});
}

}  // namespace eng
