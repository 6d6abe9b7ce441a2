/*
 * Creates the advert, purchase and analytics backends from the settings and drives them, the
 * downloads and the callback queue from one clock. The constructor and configure() both go through
 * build(), and pump() then moves everything on by one step. applyServiceStep() checks a scripted
 * step, changes the simulated backends and may call pump() itself to let time pass. The backends
 * share one log and the advert and purchase backends one queue, while simAds_ and simPurchases_
 * are non-owning views of ads_ and purchases_, null with the null backend.
 */
#include "engine/services/Services.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/services/NullAdMediation.hpp"
#include "engine/services/NullAnalytics.hpp"
#include "engine/services/NullPurchases.hpp"
#include "engine/services/SimulatedAnalytics.hpp"
#include "engine/settings/Prefs.hpp"

namespace eng {

// The initialisers rely on declaration order: http_ reads settings_ and queue_ reads ownQueue_, so
// those sources must stay declared before their users. identity_ starts as a placeholder that
// build() replaces.
Services::Services(ServiceSettings settings, Prefs* prefs, MainThreadQueue* queue)
    : settings_(std::move(settings)),
      prefs_(prefs ? prefs : &Prefs::instance()),
      ownQueue_(queue ? nullptr : std::make_unique<MainThreadQueue>()),
      queue_(queue ? queue : ownQueue_.get()),
      http_(settings_.http),
      identity_(AppIdentity::memoryOnly()) {
    build();
}

Services::~Services() {
    shutdown();
    // Backends go first: their queued callbacks check that they are alive.
    ads_.reset();
    purchases_.reset();
    analytics_.reset();
}

Services& Services::instance() {
    // The log outlives us only if it exists first (statics die in reverse).
    (void)Log::lines();
    static Services services({}, nullptr, &MainThreadQueue::main());
    return services;
}

void Services::configure(const ServiceSettings& settings) {
    settings_ = settings;
    time_ = 0;  // a new session's service clock starts again
    build();
}

void Services::build() {
    // Set before the backends are made, so that whatever they record, and the configure entry at
    // the end, goes to the new path.
    log_.setPath(settings_.resolvedLogPath());
    http_.setOptions(settings_.http);
    urls_.setMode(settings_.urlMode);
    urls_.setProgram(settings_.urlProgram);
    identity_ = settings_.persist ? AppIdentity(settings_.resolvedDataDir()) : AppIdentity::memoryOnly();
    // Must follow the assignment above, which replaces the whole identity and would discard an id
    // set earlier.
    identity_.setApplicationId(settings_.applicationId);

    // Cleared first because the null branch does not set them; after a switch from simulated to
    // null they would otherwise point at destroyed backends.
    simAds_ = nullptr;
    simPurchases_ = nullptr;
    if (settings_.backend == ServiceSettings::Backend::Simulated) {
        SimulatedAdSettings adSettings;
        SimulatedPurchaseSettings purchaseSettings;
        settings_.simulated.applyTo(adSettings, purchaseSettings);
        auto ads = std::make_unique<SimulatedAdMediation>(*queue_, log_, adSettings);
        auto purchases = std::make_unique<SimulatedPurchases>(*queue_, log_, prefs_, purchaseSettings);
        simAds_ = ads.get();
        simPurchases_ = purchases.get();
        ads_ = std::move(ads);
        purchases_ = std::move(purchases);
        analytics_ = std::make_unique<SimulatedAnalytics>(log_);
    } else {
        ads_ = std::make_unique<NullAdMediation>(*queue_, log_);
        purchases_ = std::make_unique<NullPurchases>(*queue_, log_);
        analytics_ = std::make_unique<NullAnalytics>(log_);
    }
    log_.record({{"service", "services"},
                 {"call", "configure"},
                 {"backend", settings_.backend == ServiceSettings::Backend::Simulated ? "simulated" : "null"}});
}

// The clock moves before the updates, so what they log carries the new time. The queue is pumped
// last, so callbacks queued by the updates go out in this same call and not a frame later.
void Services::pump(float unscaledDt) {
    if (!(unscaledDt >= 0)) unscaledDt = 0;  // also catches NaN
    time_ += unscaledDt;
    log_.setTime(time_);
    ads_->update(unscaledDt);
    purchases_->update(unscaledDt);
    http_.pump();
    urls_.reapChildren();
    queue_->pump();
}

bool Services::applyServiceStep(const nlohmann::json& step, std::string& error) {
    SimulationStep s;
    if (!SimulationStep::parse(step, true, s, error)) {
        error = "service step: " + error;
        return false;
    }
    if (s.needsSimulation() && (!simAds_ || !simPurchases_)) {
        error = "service step: needs the simulated backend, but the null backend is active";
        return false;
    }
    if (s.closeAdvert && !ads_->currentAdvert()) {
        error = "service step: 'closeAdvert' but no advert is showing";
        return false;
    }
    if ((s.confirmPurchase || s.cancelPurchase) && !purchases_->pendingConfirmation()) {
        error = std::string("service step: '") + (s.confirmPurchase ? "confirmPurchase" : "cancelPurchase") +
                "' but no purchase is waiting for confirmation";
        return false;
    }
    log_.record({{"service", "runner"}, {"call", "serviceStep"}, {"step", step}});

    // Starts from the current settings, so fields that applyTo leaves alone keep their values.
    // This comes before the answers below because confirm() reads its outcome from these settings.
    if (simAds_ && simPurchases_) {
        SimulatedAdSettings a = simAds_->settings();
        SimulatedPurchaseSettings p = simPurchases_->settings();
        s.applyTo(a, p);
        simAds_->setSettings(a);
        simPurchases_->setSettings(p);
    }
    if (s.closeAdvert) ads_->closeAdvert();
    if (s.confirmPurchase) simPurchases_->confirm();
    if (s.cancelPurchase) simPurchases_->cancel();
    if (s.advance) {
        // Small steps, so that chains (close -> reload -> ready) move on too.
        double left = *s.advance;
        // An advance of 0.25 pumps 0.1, 0.1 and 0.05, and an advance of 0 still pumps once,
        // delivering what is queued. The tolerance absorbs rounding: after ten steps an advance of
        // 1 has about 1.4e-16 left, which must not cause an eleventh.
        do {
            const double dt = std::min(left, 0.1);
            pump(static_cast<float>(dt));
            left -= dt;
        } while (left > 1e-9);
    }
    return true;
}

void Services::shutdown() { http_.shutdown(); }

}  // namespace eng
