/*
 * Turns a JSON array of objects into records and reads loosely typed values, such as numbers sent
 * as strings, out of their fields. Parsing settles the structure first and fails the whole body
 * with a reason. The converters then judge one value at a time; when it does not fit they return
 * false and leave the caller's variable as it was, so a default set beforehand survives.
 * readTextMaps joins both steps.
 */
#include "engine/services/JsonRecords.hpp"

#include "engine/core/Reflect.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace eng::json_records {
namespace {
using json = nlohmann::json;

// from_chars skips no leading blanks and the number readers demand that it stops at the very end,
// so padding must go first. For " 42 " a ends at 1 and b at 3; an all-blank string gives "".
std::string trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\n' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\n' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

const char* typeName(const json& j) {
    switch (j.type()) {
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::null: return "null";
        case json::value_t::discarded: return "nothing";
        default: return "a number";
    }
}

}  // namespace

// The lists are cleared up front and filled only after the checks have passed, so a failure leaves
// them empty. [{}, 5, {}] gives two objects, positions 0 and 2, and skipped 1.
bool parseObjectArray(std::string_view body, std::vector<json>& objects, std::string& error, std::size_t* skipped,
                      int maxDepth, std::vector<std::size_t>* positions) {
    objects.clear();
    if (skipped) *skipped = 0;
    if (positions) positions->clear();
    bool tooDeep = false;
    // The callback sees each container's start with the number of enclosing
    // containers; anything past the limit is discarded as it is read, so a
    // hostile body never builds a deep tree.
    auto limit = [&](int depth, json::parse_event_t event, json&) {
        // The outermost array arrives with depth 0, so a maxDepth of 2 accepts [{"a":1}] but
        // refuses [{"a":[]}], whose inner array starts at depth 2.
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= maxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    json doc;
    try {
        doc = json::parse(body.begin(), body.end(), limit, true, false);
    } catch (const json::exception& e) {
        // A hostile body is often both; the depth is the more useful reason.
        error = tooDeep ? "JSON is nested deeper than " + std::to_string(maxDepth) + " levels"
                        : std::string("not valid JSON: ") + e.what();
        return false;
    }
    // Discarding a container throws nothing, so a deep but well-formed body gets here with parts
    // missing; the flag keeps it from passing as complete.
    if (tooDeep) {
        error = "JSON is nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    if (!doc.is_array()) {
        error = std::string("JSON is ") + typeName(doc) + ", expected an array of objects";
        return false;
    }
    for (std::size_t i = 0; i < doc.size(); ++i) {
        json& element = doc[i];
        if (element.is_object()) {
            objects.push_back(std::move(element));
            if (positions) positions->push_back(i);
        } else if (skipped) {
            ++*skipped;
        }
    }
    return true;
}

bool toText(const json& v, std::string& out) {
    if (v.is_string()) {
        out = v.get<std::string>();
    } else if (v.is_number_integer()) {
        out = v.dump();
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        // A whole number prints without ".0", the way it would on a price tag.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15)
            out = std::to_string(static_cast<long long>(d));
        else
            out = v.dump();
    } else if (v.is_boolean()) {
        out = v.get<bool>() ? "true" : "false";
    } else {
        return false;
    }
    return true;
}

bool toInt(const json& v, int& out) {
    constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Must come before the signed test, which also holds for unsigned values: 18446744073709551615
    // read as int64 would become -1 and pass the range check.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i < lo || i > hi) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Casting an out-of-range double to int is undefined, so the range comes first. The cast
        // drops the fraction: 2.9 gives 2, -2.9 gives -2.
        if (!std::isfinite(d) || d < lo || d > hi) return false;
        out = static_cast<int>(d);
        return true;
    }
    if (v.is_string()) {
        const std::string s = trimmed(v.get<std::string>());
        int parsed = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), parsed);
        // The whole string must be one integer, so "12abc" and "3.7" are refused, although the
        // JSON number 3.7 is accepted above.
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
        out = parsed;
        return true;
    }
    return false;
}

bool toFloat(const json& v, float& out) {
    if (v.is_number()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(d);
        return true;
    }
    if (v.is_string()) {
        const std::string s = trimmed(v.get<std::string>());
        float parsed = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), parsed);
        // from_chars also reads "inf" and "nan", hence the last test.
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(parsed)) return false;
        out = parsed;
        return true;
    }
    return false;
}

bool toBool(const json& v, bool& out) {
    if (v.is_boolean()) {
        out = v.get<bool>();
        return true;
    }
    // Integers count as true unless zero, but the string "2" and the float 1.0 are refused.
    if (v.is_number_integer()) {
        out = v.get<std::int64_t>() != 0;
        return true;
    }
    if (v.is_string()) {
        const std::string s = trimmed(v.get<std::string>());
        if (s == "true" || s == "True" || s == "1") out = true;
        else if (s == "false" || s == "False" || s == "0") out = false;
        else return false;
        return true;
    }
    return false;
}

bool readTextMaps(std::string_view body, std::vector<std::map<std::string, std::string>>& out, std::string& error) {
    out.clear();
    std::vector<json> objects;
    if (!parseObjectArray(body, objects, error)) return false;
    // A null or nested value just leaves its key out; an object with no usable value still adds an
    // empty map.
    for (const auto& obj : objects) {
        std::map<std::string, std::string> m;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            std::string text;
            if (toText(it.value(), text)) m.emplace(it.key(), std::move(text));
        }
        out.push_back(std::move(m));
    }
    return true;
}

}  // namespace eng::json_records
