/*
 * Turns a JSON object into typed, range-checked service settings and works out the data folder and
 * log path that follow from them. loadFile reads and parses a file and hands the result to
 * fromJson, which walks the keys one by one, passing 'http' to readHttp and 'simulated' to
 * SimulationStep::parse. Small helpers check one value and word the error, and loadFile puts the
 * file's path in front of it. A key that is absent leaves the caller's value as it was, so several
 * sources can be read over one another.
 */
#include "engine/services/ServiceSettings.hpp"

#include "engine/core/Reflect.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace eng {
namespace {
using json = nlohmann::json;

bool text(const json& v, const std::string& key, std::string& out, std::string& error) {
    if (!v.is_string()) {
        error = "'" + key + "' must be text, not " + v.dump();
        return false;
    }
    out = v.get<std::string>();
    return true;
}

// The type test has to stay first, because get<double>() throws on a value that is not a number.
// Integers count as numbers, so 15, 0.5 and 3600 pass while 0 and 3600.5 are refused, and out is
// left alone on refusal.
bool positiveSeconds(const json& v, const std::string& key, double& out, std::string& error) {
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() <= 0 || v.get<double>() > 3600) {
        error = "'http." + key + "' must be a number of seconds above 0 and at most 3600, not " + v.dump();
        return false;
    }
    out = v.get<double>();
    return true;
}

// Accepts JSON integers from lo to hi, both included; 5.0 is refused because it is stored as a
// floating-point number. An unsigned value too large for int64 turns negative in get and so falls
// below lo, which is 0 or 1 in the calls here.
bool wholeNumber(const json& v, const std::string& key, std::int64_t lo, std::int64_t hi, std::int64_t& out,
                 std::string& error) {
    if (!v.is_number_integer() || v.get<std::int64_t>() < lo || v.get<std::int64_t>() > hi) {
        error = "'http." + key + "' must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                ", not " + v.dump();
        return false;
    }
    out = v.get<std::int64_t>();
    return true;
}

// Writes each value into o as soon as it passes, so a bad key after a good one leaves o partly
// changed. fromJson allows for this by passing the http member of its working copy, which it drops
// on failure.
bool readHttp(const json& j, HttpOptions& o, std::string& error) {
    if (!j.is_object()) {
        error = "'http' must be an object";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        std::int64_t n = 0;
        if (k == "connectTimeout") {
            if (!positiveSeconds(it.value(), k, o.connectTimeoutSeconds, error)) return false;
        } else if (k == "totalTimeout") {
            if (!positiveSeconds(it.value(), k, o.totalTimeoutSeconds, error)) return false;
        } else if (k == "maxTextBytes" || k == "maxImageBytes") {
            // The upper limit is 1073741824 bytes, which fits even a 32-bit size_t, so the cast
            // below loses nothing.
            if (!wholeNumber(it.value(), k, 1, std::int64_t(1) << 30, n, error)) return false;
            (k == "maxTextBytes" ? o.maxTextBytes : o.maxImageBytes) = static_cast<std::size_t>(n);
        } else if (k == "maxRedirects") {
            if (!wholeNumber(it.value(), k, 0, 20, n, error)) return false;
            o.maxRedirects = static_cast<int>(n);
        } else if (k == "maxImageSide") {
            if (!wholeNumber(it.value(), k, 1, 16384, n, error)) return false;
            o.maxImageSide = static_cast<int>(n);
        } else if (k == "userAgent") {
            if (!text(it.value(), "http.userAgent", o.userAgent, error)) return false;
        } else {
            error = "unknown key 'http." + k +
                    "' (accepted: connectTimeout, totalTimeout, maxTextBytes, maxImageBytes, maxRedirects, "
                    "maxImageSide, userAgent)";
            return false;
        }
    }
    return true;
}

}  // namespace

ServiceSettings ServiceSettings::desktop() {
    ServiceSettings s;
    s.persist = true;
    s.urlMode = UrlOpener::Mode::Launch;
    return s;
}

bool ServiceSettings::fromJson(const json& j, ServiceSettings& out, std::string& error) {
    if (!j.is_object()) {
        error = "services settings must be a JSON object";
        return false;
    }
    // Work on a copy: if a valid 'persist' is followed by an unknown key, the new persist is lost
    // with s and the caller's settings stay whole.
    ServiceSettings s = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (k == "backend") {
            std::string b;
            if (!text(v, k, b, error)) return false;
            if (b == "simulated") s.backend = Backend::Simulated;
            else if (b == "null") s.backend = Backend::Null;
            else {
                error = "'backend' must be \"simulated\" or \"null\", not " + v.dump();
                return false;
            }
        } else if (k == "applicationId") {
            if (!text(v, k, s.applicationId, error)) return false;
            if (s.applicationId.empty()) {
                error = "'applicationId' must not be empty";
                return false;
            }
        } else if (k == "persist") {
            if (!v.is_boolean()) {
                error = "'persist' must be true or false, not " + v.dump();
                return false;
            }
            s.persist = v.get<bool>();
        } else if (k == "dataDir") {
            // Empty is accepted here, unlike for applicationId, since resolvedDataDir() reads it
            // as a request for the default folder.
            if (!text(v, k, s.dataDir, error)) return false;
        } else if (k == "logPath") {
            if (!text(v, k, s.logPath, error)) return false;
        } else if (k == "mediationAppKey") {
            if (!text(v, k, s.mediationAppKey, error)) return false;
        } else if (k == "purchasePublicKey") {
            if (!text(v, k, s.purchasePublicKey, error)) return false;
        } else if (k == "analyticsKey") {
            if (!text(v, k, s.analyticsKey, error)) return false;
        } else if (k == "urlOpener") {
            std::string m;
            if (!text(v, k, m, error)) return false;
            if (m == "record") s.urlMode = UrlOpener::Mode::Record;
            else if (m == "launch") s.urlMode = UrlOpener::Mode::Launch;
            else {
                error = "'urlOpener' must be \"record\" or \"launch\", not " + v.dump();
                return false;
            }
        } else if (k == "urlProgram") {
            if (!text(v, k, s.urlProgram, error)) return false;
            if (s.urlProgram.empty()) {
                error = "'urlProgram' must not be empty";
                return false;
            }
        } else if (k == "http") {
            if (!readHttp(v, s.http, error)) return false;
        } else if (k == "simulated") {
            // Parsed into a fresh step that then replaces s.simulated as a whole, so simulated
            // keys from an earlier read do not carry over. 'http' differs: its keys are laid over
            // the values already in s.http.
            SimulationStep step;
            if (!SimulationStep::parse(v, false, step, error)) {
                error = "in 'simulated': " + error;
                return false;
            }
            s.simulated = step;
        } else {
            error = "unknown key '" + k +
                    "' (accepted: backend, applicationId, persist, dataDir, logPath, mediationAppKey, "
                    "purchasePublicKey, analyticsKey, urlOpener, urlProgram, http, simulated)";
            return false;
        }
    }
    out = std::move(s);
    return true;
}

bool ServiceSettings::loadFile(const std::string& path, ServiceSettings& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "services settings " + path + ": cannot be read";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    json j;
    try {
        // An empty file ends up in the handler too, since empty text is not valid JSON.
        j = json::parse(ss.str());
    } catch (const json::exception& e) {
        error = "services settings " + path + ": not valid JSON: " + e.what();
        return false;
    }
    if (!fromJson(j, out, error)) {
        error = "services settings " + path + ": " + error;
        return false;
    }
    return true;
}

std::string ServiceSettings::resolvedDataDir() const { return dataDir.empty() ? AppIdentity::defaultDataDir() : dataDir; }

std::string ServiceSettings::resolvedLogPath() const {
    // Tested before logPath, so a configured path has no effect while persist is false. With
    // persist on, an empty logPath and a dataDir of /tmp/d, the result is
    // /tmp/d/services-log.jsonl.
    if (!persist) return {};
    if (!logPath.empty()) return logPath;
    return (std::filesystem::path(resolvedDataDir()) / "services-log.jsonl").string();
}

}  // namespace eng
