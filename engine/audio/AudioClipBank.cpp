/*
 * Keeps a table of clip names and lengths in seconds, filled one by one or from a JSON bank.
 * loadContentList builds the path and passes it to loadFile, which reads the whole file and hands
 * its text to loadJson, where the entries are checked. Each failure puts a message in err and
 * returns false.
 */
#include "engine/audio/AudioClipBank.hpp"

#include "engine/core/Reflect.hpp"

#include <filesystem>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace eng {

// A negative length is stored as 0, and adding a known name again replaces its length.
void AudioClipBank::add(const std::string& name, float lengthSeconds) { clips_[name] = std::max(0.0f, lengthSeconds); }

float AudioClipBank::length(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? 0.0f : it->second;
}

bool AudioClipBank::loadJson(const std::string& text, const std::string& source, std::string& err) {
    // The false argument turns off exceptions, so a syntax error comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        err = source + ": not valid JSON";
        return false;
    }
    if (!j.is_object() || !j.contains("clips") || !j["clips"].is_array()) {
        err = source + ": expected an object with a \"clips\" list";
        return false;
    }
    // Entries gather here first, so a bad clips[5] keeps the five before it out of clips_ too.
    std::map<std::string, float, std::less<>> found;
    for (std::size_t i = 0; i < j["clips"].size(); ++i) {
        const auto& c = j["clips"][i];
        std::string where = source + ": clips[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("name") || !c["name"].is_string() || c["name"].get<std::string>().empty()) {
            err = where + " needs a \"name\" text";
            return false;
        }
        if (!c.contains("length") || !c["length"].is_number() || !std::isfinite(c["length"].get<double>()) ||
            c["length"].get<double>() < 0) {
            err = where + " (\"" + c["name"].get<std::string>() + "\") needs a \"length\" of 0 or more seconds";
            return false;
        }
        // A name listed twice keeps its last length.
        found[c["name"].get<std::string>()] = c["length"].get<float>();
    }
    for (auto& [n, l] : found) clips_[n] = l;
    return true;
}

bool AudioClipBank::loadFile(const std::string& path, std::string& err) {
    std::ifstream in(path);
    if (!in) {
        err = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return loadJson(ss.str(), path, err);
}

bool AudioClipBank::loadContentList(const std::string& contentDir, std::string& err) {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::path(contentDir) / kContentListPath;
    if (!std::filesystem::exists(path, ec)) return true;
    return loadFile(path.string(), err);
}

}  // namespace eng
