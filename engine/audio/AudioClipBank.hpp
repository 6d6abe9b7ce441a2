#pragma once
// The sound clips a world knows: name and length in seconds (the front end maps
// names to sound files). Loaded from a JSON bank:
//   {"clips": [{"name": "gunshot", "length": 0.4}, ...]}
#include <map>
#include <string>

namespace eng {

class AudioClipBank {
public:
    void add(const std::string& name, float lengthSeconds);
    bool has(const std::string& name) const { return clips_.count(name) > 0; }
    // Length of a known clip; 0 for unknown ones.
    float length(const std::string& name) const;
    // Adds the bank's clips. On bad input returns false with a message naming the file
    // (`source`) and the entry, and adds nothing.
    bool loadJson(const std::string& text, const std::string& source, std::string& err);
    bool loadFile(const std::string& path, std::string& err);
    // The game's clip list, "<content folder>/audio/clips.json"; a missing file is fine.
    bool loadContentList(const std::string& contentDir, std::string& err);
    static constexpr const char* kContentListPath = "audio/clips.json";
    int size() const { return static_cast<int>(clips_.size()); }
    void clear() { clips_.clear(); }

private:
    std::map<std::string, float, std::less<>> clips_;
};

}  // namespace eng
