/*
 * Walks argv with one shared index: next() takes an option, the typed readers take the word after
 * it, and a failed read goes through fail() to leave its reason.
 */
#include "app/headless/ArgReader.hpp"

#include <cmath>
#include <cstdlib>

namespace sfapp {

bool ArgReader::next() {
    // i_ is the last word read, so argv_[0], the program's name, is skipped.
    if (i_ + 1 >= argc_) return false;
    option_ = argv_[++i_];
    return true;
}

bool ArgReader::value(std::string& out) {
    if (i_ + 1 >= argc_) return fail(option_ + " needs a value");
    out = argv_[++i_];
    return true;
}

bool ArgReader::number(double& out, const char* expect) {
    std::string s;
    if (!value(s)) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // isfinite() refuses "inf" and "nan", which strtod() accepts; *end catches "12px".
    if (!end || *end || !std::isfinite(out))
        return fail(option_ + " needs " + (expect ? std::string(expect) : "a number, got \"" + s + "\""));
    return true;
}

bool ArgReader::integer(long lo, long hi, long& out) {
    std::string s;
    if (!value(s)) return false;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || out < lo || out > hi)
        return fail(option_ + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return true;
}

bool ArgReader::fail(std::string why) {
    reason = std::move(why);
    return false;
}

}  // namespace sfapp
