#pragma once
// How the outside services are set up, readable from a JSON settings file:
//
// {
//   "backend": "simulated" | "null",          default "simulated"
//   "applicationId": "com.strikeforce.game",
//   "persist": false,        true: device id and service log are files in dataDir
//   "dataDir": "",           "" = the user's data folder (next to the saved settings)
//   "logPath": "",           "" = <dataDir>/services-log.jsonl
//   "mediationAppKey": "", "purchasePublicKey": "", "analyticsKey": "",
//   "urlOpener": "record" | "launch",          default "record"
//   "urlProgram": "xdg-open",
//   "http": {"connectTimeout": 15, "totalTimeout": 15, "maxTextBytes": 1048576,
//            "maxImageBytes": 4194304, "maxRedirects": 5, "maxImageSide": 4096},
//   "simulated": { ...the settings keys of SimulationStep... }
// }
// Every key is optional; unknown keys are errors. Vendor keys are never in
// the source: they come from here and are empty otherwise.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/AppIdentity.hpp"
#include "engine/services/HttpClient.hpp"
#include "engine/services/SimulationStep.hpp"
#include "engine/services/UrlOpener.hpp"

namespace eng {

struct ServiceSettings {
    enum class Backend { Simulated, Null };

    Backend backend = Backend::Simulated;
    std::string applicationId = AppIdentity::kDefaultApplicationId;
    bool persist = false;
    std::string dataDir;
    std::string logPath;
    std::string mediationAppKey;
    std::string purchasePublicKey;
    std::string analyticsKey;
    UrlOpener::Mode urlMode = UrlOpener::Mode::Record;
    std::string urlProgram = "xdg-open";
    HttpOptions http;
    SimulationStep simulated;

    // The desktop game: files in the user's data folder, pages really open.
    static ServiceSettings desktop();

    // Reads keys over the current values of out; on error out is unchanged.
    static bool fromJson(const nlohmann::json& json, ServiceSettings& out, std::string& error);
    static bool loadFile(const std::string& path, ServiceSettings& out, std::string& error);

    std::string resolvedDataDir() const;
    std::string resolvedLogPath() const;  // "" when not persisting
};

}  // namespace eng
