#pragma once
// Reads a downloaded JSON array of objects into plain records by key name.
//
//   struct Entry { std::string name; int count = 0; float weight = 1; };
//   static const auto reader = eng::JsonRecords<Entry>()
//                                  .field("name", &Entry::name)
//                                  .field("count", &Entry::count)
//                                  .field("weight", &Entry::weight);
//   std::vector<Entry> entries; std::string error;
//   if (!reader.read(body, entries, error)) eng::Log::write(error);
//
// Tolerant where feeds are sloppy: other keys are ignored, a missing key or a
// value of the wrong shape leaves the member's default, numbers are accepted
// where text is expected (12 -> "12", 1.5 -> "1.5"), numeric text where a
// number is expected, and elements that are not objects are skipped.
// Strict where it matters: a body that is not JSON, not an array, or nested
// deeper than 32 levels is refused with a reason. Never throws.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

namespace json_records {

constexpr int kMaxDepth = 32;

// The objects of a top-level array, in order. skipped (if given) counts the
// elements that were not objects; positions (if given) gets each object's index
// in the array, so messages can name the element the sender wrote.
bool parseObjectArray(std::string_view body, std::vector<nlohmann::json>& objects, std::string& error,
                      std::size_t* skipped = nullptr, int maxDepth = kMaxDepth,
                      std::vector<std::size_t>* positions = nullptr);

// Conversions of one value; false leaves out untouched.
bool toText(const nlohmann::json& value, std::string& out);
bool toInt(const nlohmann::json& value, int& out);
bool toFloat(const nlohmann::json& value, float& out);
bool toBool(const nlohmann::json& value, bool& out);

// Every object as a map of its scalar values turned into text.
bool readTextMaps(std::string_view body, std::vector<std::map<std::string, std::string>>& out, std::string& error);

}  // namespace json_records

template <class R>
class JsonRecords {
public:
    JsonRecords& field(std::string key, std::string R::*member) { return add(std::move(key), member, json_records::toText); }
    JsonRecords& field(std::string key, int R::*member) { return add(std::move(key), member, json_records::toInt); }
    JsonRecords& field(std::string key, float R::*member) { return add(std::move(key), member, json_records::toFloat); }
    JsonRecords& field(std::string key, bool R::*member) { return add(std::move(key), member, json_records::toBool); }

    // On failure returns false, leaves out empty and puts the reason in error.
    bool read(std::string_view body, std::vector<R>& out, std::string& error) const {
        out.clear();
        std::vector<nlohmann::json> objects;
        if (!json_records::parseObjectArray(body, objects, error)) return false;
        out.reserve(objects.size());
        for (const auto& obj : objects) {
            R record{};
            for (const auto& f : fields_) {
                auto it = obj.find(f.key);
                if (it != obj.end()) f.assign(record, *it);
            }
            out.push_back(std::move(record));
        }
        return true;
    }

    std::size_t fieldCount() const { return fields_.size(); }

private:
    struct Field {
        std::string key;
        std::function<void(R&, const nlohmann::json&)> assign;
    };

    template <class T>
    JsonRecords& add(std::string key, T R::*member, bool (*convert)(const nlohmann::json&, T&)) {
        fields_.push_back({std::move(key), [member, convert](R& r, const nlohmann::json& v) { convert(v, r.*member); }});
        return *this;
    }

    std::vector<Field> fields_;
};

}  // namespace eng
