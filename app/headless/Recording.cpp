/*
 * Turns a play session into text and back: a header line with the starting conditions, then one
 * JSON line per frame with its time step, the input before the step and a digest of the state
 * after it. While recording, Input reports to the Recorder, which collects events in pending_;
 * beforeStep() stops the tap and adds screen and mouse changes, the caller steps the world, and
 * afterStep() writes the line and taps again. For playback Recording::load() checks and reads the
 * lines, applyRecordedEvent() feeds events to a world, and digestDifferences() names what came out
 * differently.
 */
#include "app/headless/Recording.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/SimulatedPurchases.hpp"
#include "engine/settings/Prefs.hpp"

using nlohmann::json;
namespace fs = std::filesystem;

namespace sfapp {
namespace {

constexpr const char* kFormat = "strikeforce-recording";
// fromJson() accepts this number only, so a new line layout needs a new number, and recordings
// made before it stop loading.
constexpr int kVersion = 1;

// FNV-1a: a change detector for the digest and the content check, not a secret.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // The zero byte ends each string, so "ab" then "c" hashes differently from "a" then "bc".
    void text(const std::string& s) {
        bytes(s.data(), s.size());
        bytes("\0", 1);
    }
    void number(float f) { bytes(&f, sizeof f); }
    std::string hex() const {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
        return buf;
    }
};

}  // namespace

// ---------------------------------------------------------------- header

json RecordingHeader::toJson() const {
    // The keys must match those fromJson() reads. The two screen numbers become a JSON array,
    // since only pairs that start with a string form an object.
    return {{"format", kFormat},          {"version", kVersion},
            {"origin", origin},           {"seed", seed},
            {"content", contentHash},     {"scene", scene},
            {"screen", {screenWidth, screenHeight}},
            {"clockUtcTicks", clockUtcTicks}, {"clockOffsetTicks", clockOffsetTicks},
            {"deviceId", deviceId},       {"prefs", prefs}};
}

bool RecordingHeader::fromJson(const json& j, RecordingHeader& out, std::string& error) {
    if (!j.is_object() || j.value("format", std::string()) != kFormat) {
        error = "not a recording (its first line has no \"format\": \"strikeforce-recording\")";
        return false;
    }
    if (j.value("version", 0) != kVersion) {
        error = "recording version " + j.value("version", json(nullptr)).dump() + " is not supported (this game reads " +
                std::to_string(kVersion) + ")";
        return false;
    }
    try {
        // Filled on the side and moved to out at the end, so a missing key or a wrong type, which
        // make at() and get() throw, leaves out untouched.
        RecordingHeader h;
        h.origin = j.at("origin").get<std::string>();
        h.seed = j.at("seed").get<std::uint64_t>();
        h.contentHash = j.at("content").get<std::string>();
        h.scene = j.at("scene").get<std::string>();
        h.screenWidth = j.at("screen").at(0).get<int>();
        h.screenHeight = j.at("screen").at(1).get<int>();
        h.clockUtcTicks = j.at("clockUtcTicks").get<std::int64_t>();
        h.clockOffsetTicks = j.at("clockOffsetTicks").get<std::int64_t>();
        h.deviceId = j.at("deviceId").get<std::string>();
        h.prefs = j.at("prefs");
        if (!h.prefs.is_object()) throw std::runtime_error("\"prefs\" is not an object");
        out = std::move(h);
    } catch (const std::exception& e) {
        error = std::string("recording header: ") + e.what();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- content and state

std::string contentHash(const std::string& contentDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // Errors end the walk without a report, so a folder that cannot be opened hashes like an empty
    // one.
    for (fs::recursive_directory_iterator it(contentDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is unspecified; sorting keeps it out of the hash.
    std::sort(files.begin(), files.end());
    Fnv f;
    std::vector<char> buf(1 << 16);
    for (const fs::path& p : files) {
        // Relative paths with forward slashes: moving the whole folder keeps the hash, renaming a
        // file in it changes it.
        f.text(fs::relative(p, contentDir, ec).generic_string());
        std::ifstream in(p, std::ios::binary);
        while (in) {
            in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            // The last read comes up short, so gcount() gives the valid bytes: a 70000-byte file
            // is hashed as 65536, then 4464.
            f.bytes(buf.data(), static_cast<std::size_t>(in.gcount()));
        }
    }
    return f.hex();
}

json prefsSnapshot() {
    json out = json::object();
    for (auto& [k, v] : eng::Prefs::instance().all()) {
        // The kind tells restorePrefs() which setter to call, so a setting comes back with the
        // type it had.
        if (auto p = std::get_if<std::int32_t>(&v)) out[k] = {{"kind", "int"}, {"value", *p}};
        else if (auto f = std::get_if<float>(&v)) out[k] = {{"kind", "float"}, {"value", *f}};
        else out[k] = {{"kind", "text"}, {"value", std::get<std::string>(v)}};
    }
    return out;
}

bool restorePrefs(const json& snapshot, std::string& error) {
    auto& prefs = eng::Prefs::instance();
    // Settings absent from the snapshot must not survive. When an entry below is refused, the old
    // settings are gone and the entries before it are already set.
    prefs.deleteAll();
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it) {
        const json& v = it.value();
        const std::string kind = v.is_object() ? v.value("kind", std::string()) : std::string();
        const json x = v.is_object() ? v.value("value", json()) : json();
        if (kind == "int" && x.is_number_integer()) prefs.setInt(it.key(), x.get<std::int32_t>());
        else if (kind == "float" && x.is_number()) prefs.setFloat(it.key(), x.get<float>());
        else if (kind == "text" && x.is_string()) prefs.setString(it.key(), x.get<std::string>());
        else {
            error = "recording header: saved setting \"" + it.key() + "\" is not {\"kind\", \"value\"}";
            return false;
        }
    }
    return true;
}

json stateDigest(eng::World& world) {
    Fnv prefs;
    for (auto& [k, v] : eng::Prefs::instance().all()) {
        prefs.text(k);
        if (auto p = std::get_if<std::int32_t>(&v)) prefs.bytes(p, sizeof *p);
        else if (auto f = std::get_if<float>(&v)) prefs.number(*f);
        else prefs.text(std::get<std::string>(v));
    }
    // Characters and breakables: whatever has hit points.
    static std::map<const eng::TypeInfo*, const eng::FieldInfo*> hpField;
    Fnv actors;
    world.forEachObject([&](eng::GameObject& g) {
        for (auto& c : g.components()) {
            const eng::TypeInfo* ti = &c->typeInfo();
            auto it = hpField.find(ti);
            // Null is cached too, so a type without hitPoints is searched only once. The map keeps
            // bare pointers for the whole run, so the type infos must live that long.
            if (it == hpField.end()) it = hpField.emplace(ti, ti->findField("hitPoints")).first;
            if (!it->second) continue;
            // Objects are hashed in visiting order and floats by their exact bits, so another
            // order or a change in the last bit of a position gives another digest.
            actors.text(g.path());
            const eng::Vec3 p = g.transform().position();
            const eng::Quat q = g.transform().rotation();
            for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) actors.number(v);
            actors.text(it->second->get(*c).dump());
        }
    });
    return {{"scene", world.activeSceneName}, {"prefs", prefs.hex()}, {"actors", actors.hex()}};
}

std::vector<std::string> digestDifferences(const json& expected, const json& actual) {
    std::vector<std::string> out;
    // A key missing on both sides counts as equal. If either side is no object, as for a frame
    // loaded without "d", all three names are returned.
    for (const char* k : {"scene", "prefs", "actors"})
        if (!expected.is_object() || !actual.is_object() || expected.value(k, json()) != actual.value(k, json()))
            out.emplace_back(k);
    return out;
}

// ---------------------------------------------------------------- input events

json inputToJson(const eng::InputRecord& r) {
    using K = eng::InputRecord::Kind;
    const char* k = eng::InputRecord::kindName(r.kind);
    // Each event is an array with the kind's name first and its values at fixed places, which
    // inputFromJson() reads back by index: a touch move is [name, id, x, y].
    switch (r.kind) {
        case K::TouchBegin:
        case K::TouchMove:
        case K::TouchEnd: return {k, r.id, r.pos.x, r.pos.y};
        case K::TouchLift:
        case K::TouchCancel: return {k, r.id};
        case K::MousePosition:
        case K::Scroll: return {k, r.pos.x, r.pos.y};
        case K::MouseButton: return {k, r.id, r.down};
        case K::Key:
        case K::Button: return {k, r.name, r.down};
        case K::Axis:
        case K::FrameAxis: return {k, r.name, r.value};
        case K::CancelAllTouches:
        case K::ResetAll: break;
    }
    return json::array({k});
}

bool inputFromJson(const json& j, eng::InputRecord& r) {
    using K = eng::InputRecord::Kind;
    // r may be partly written when this returns false, and fields the kind does not use keep their
    // old values, so pass a fresh record.
    if (!j.is_array() || j.empty() || !j[0].is_string() || !eng::InputRecord::kindFromName(j[0], r.kind)) return false;
    // The index is checked before the type, so an array that is too short is refused.
    auto num = [&](std::size_t i) { return i < j.size() && j[i].is_number(); };
    auto str = [&](std::size_t i) { return i < j.size() && j[i].is_string(); };
    auto boolean = [&](std::size_t i) { return i < j.size() && j[i].is_boolean(); };
    switch (r.kind) {
        case K::TouchBegin:
        case K::TouchMove:
        case K::TouchEnd:
            if (!num(1) || !num(2) || !num(3)) return false;
            r.id = j[1].get<int>();
            r.pos = {j[2].get<float>(), j[3].get<float>()};
            return true;
        case K::TouchLift:
        case K::TouchCancel:
            if (!num(1)) return false;
            r.id = j[1].get<int>();
            return true;
        case K::MousePosition:
        case K::Scroll:
            if (!num(1) || !num(2)) return false;
            r.pos = {j[1].get<float>(), j[2].get<float>()};
            return true;
        case K::MouseButton:
            if (!num(1) || !boolean(2)) return false;
            r.id = j[1].get<int>();
            r.down = j[2].get<bool>();
            return true;
        case K::Key:
        case K::Button:
            if (!str(1) || !boolean(2)) return false;
            r.name = j[1].get<std::string>();
            r.down = j[2].get<bool>();
            return true;
        case K::Axis:
        case K::FrameAxis:
            if (!str(1) || !num(2)) return false;
            r.name = j[1].get<std::string>();
            r.value = j[2].get<float>();
            return true;
        case K::CancelAllTouches:
        case K::ResetAll: return true;
    }
    return false;
}

bool applyRecordedEvent(eng::World& world, const json& event) {
    if (!event.is_array() || event.empty() || !event[0].is_string()) return false;
    // Screen size and mouse presence are not input records; beforeStep() writes them as ["screen",
    // 1280, 720] and ["mouse", true], so they are handled before the general case.
    const std::string kind = event[0];
    if (kind == "screen") {
        if (event.size() != 3 || !event[1].is_number_integer() || !event[2].is_number_integer()) return false;
        eng::Screen::of(world).setSize(event[1].get<int>(), event[2].get<int>());
        return true;
    }
    if (kind == "mouse") {
        if (event.size() != 2 || !event[1].is_boolean()) return false;
        eng::Input::of(world).mousePresent = event[1].get<bool>();
        return true;
    }
    eng::InputRecord r;
    if (!inputFromJson(event, r)) return false;
    r.applyTo(eng::Input::of(world));
    return true;
}

bool applyOverlayAnswer(const json& event) {
    // Only the answer in event[1] is examined; checking the word in event[0] is left to the
    // caller. A malformed event becomes "" and returns false.
    const std::string a = event.is_array() && event.size() == 2 && event[1].is_string() ? event[1].get<std::string>() : "";
    auto& services = eng::Services::instance();
    auto* store = services.simulatedPurchases();
    if (a == "closeAdvert") services.ads().closeAdvert();
    else if (a == "confirmPurchase" && store) store->confirm();
    else if (a == "cancelPurchase" && store) store->cancel();
    else return false;
    return true;
}

// ---------------------------------------------------------------- writing

Recorder::~Recorder() { close(); }

void Recorder::startJournal(const RecordingHeader& header) {
    // close() also drops the world and its tap, so attach() has to follow this call, not precede
    // it.
    close();
    started_ = true;
    journal_ = true;
    lines_.clear();
    lines_.push_back(header.toJson().dump());
    frame_ = 0;
    pending_ = json::array();
    screenW_ = header.screenWidth;
    screenH_ = header.screenHeight;
    // -1 matches neither false nor true, so the first frame always carries a mouse event. The
    // screen size starts from the header and is written only when it differs.
    mousePresent_ = -1;
}

bool Recorder::open(const std::string& path, const RecordingHeader& header, std::string& error) {
    startJournal(header);
    // startJournal() left the header in lines_, and openFile() writes it out; without a journal no
    // line needs to stay in memory after that.
    journal_ = false;
    if (!openFile(path, error)) return false;
    lines_.clear();
    return true;
}

bool Recorder::openFile(const std::string& path, std::string& error) {
    closeFile();
    std::error_code ec;
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path(), ec);
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording " + path;
        return false;
    }
    path_ = path;
    // With a journal running these are the header and all frames so far, so a file opened in
    // mid-session is complete, and later frames go to both.
    for (const std::string& l : lines_) out_ << l << '\n';
    out_.flush();
    return true;
}

void Recorder::closeFile() {
    if (out_.is_open()) out_.close();
}

void Recorder::writeLine(std::string line) {
    if (out_.is_open()) {
        out_ << line << '\n';
        // Every frame reaches the file, so a crash keeps the session up to it.
        out_.flush();
    }
    if (journal_) lines_.push_back(std::move(line));
}

void Recorder::attach(eng::World& world) {
    // Kept for close(), which reaches into the world to remove the tap, so the world must still
    // exist then.
    world_ = &world;
    eng::Input::of(world).setTap(this);
}

void Recorder::note(json event) {
    if (started_) pending_.push_back(std::move(event));
}

void Recorder::onInput(const eng::InputRecord& r) {
    if (started_) pending_.push_back(inputToJson(r));
}

void Recorder::beforeStep(eng::World& world) {
    auto& in = eng::Input::of(world);
    // What the step itself does to Input is not recorded; on playback the step does it again.
    in.setTap(nullptr);
    if (!started_) return;
    auto& screen = eng::Screen::of(world);
    if (screen.width() != screenW_ || screen.height() != screenH_) {
        screenW_ = screen.width();
        screenH_ = screen.height();
        pending_.push_back({"screen", screenW_, screenH_});
    }
    if (static_cast<int>(in.mousePresent) != mousePresent_) {
        mousePresent_ = in.mousePresent;
        pending_.push_back({"mouse", in.mousePresent});
    }
}

void Recorder::afterStep(eng::World& world, double dt, double clockAdvance) {
    if (started_) {
        // The digest is taken after the step, so it shows the effect of the events on the same
        // line. pending_ is moved out here and has to be made an array again below.
        json line = {{"f", frame_}, {"dt", dt}, {"in", std::move(pending_)}, {"d", stateDigest(world)}};
        // A negative advance means none was given. One equal to dt is left out because load()
        // falls back to dt; dt 0.016 with an advance of 0 does write "clock".
        if (clockAdvance >= 0 && clockAdvance != dt) line["clock"] = clockAdvance;
        writeLine(line.dump());
        pending_ = json::array();
        ++frame_;
    }
    attach(world);
}

void Recorder::close() {
    // A second call finds no world and no open file. lines_ is kept, so a journal outlasts the
    // session, while events of an unfinished frame are never written.
    if (world_) eng::Input::of(*world_).setTap(nullptr);
    world_ = nullptr;
    closeFile();
    started_ = false;
}

// ---------------------------------------------------------------- reading

bool Recording::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the recording " + path;
        return false;
    }
    std::string line;
    if (!std::getline(in, line)) {
        error = path + ": empty recording";
        return false;
    }
    json head = json::parse(line, nullptr, false);
    if (head.is_discarded() || !RecordingHeader::fromJson(head, header, error)) {
        if (error.empty()) error = "the first line is not JSON";
        error = path + ": " + error;
        return false;
    }
    frames.clear();
    long lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        json j = json::parse(line, nullptr, false);
        // Looks past the line just read, so that only a broken last line is forgiven: a crash in
        // the middle of the 101st frame still loads 100 frames.
        const bool last = in.peek() == EOF;
        if (j.is_discarded()) {
            if (last) break;  // torn by a crash while writing
            error = path + ":" + std::to_string(lineNo) + ": not JSON";
            return false;
        }
        // f must equal the number of frames read so far, so a lost, repeated or swapped line is
        // caught; a missing f reads as -1 and never matches.
        if (!j.is_object() || !j.contains("dt") || !j["dt"].is_number() || !j.contains("in") || !j["in"].is_array() ||
            j.value("f", -1L) != static_cast<long>(frames.size())) {
            error = path + ":" + std::to_string(lineNo) + ": expected frame " + std::to_string(frames.size()) +
                    " as {\"f\", \"dt\", \"in\", \"d\"}";
            return false;
        }
        RecordedFrame f;
        f.dt = j["dt"].get<double>();
        if (!(f.dt > 0 && f.dt <= 1)) {
            error = path + ":" + std::to_string(lineNo) + ": frame time " + j["dt"].dump() + " is outside (0, 1]";
            return false;
        }
        // Mirrors afterStep(), which leaves "clock" out when it equals dt.
        f.clock = f.dt;
        if (j.contains("clock")) {
            if (!j["clock"].is_number() || j["clock"].get<double>() < 0) {
                error = path + ":" + std::to_string(lineNo) + ": \"clock\" must be seconds >= 0";
                return false;
            }
            f.clock = j["clock"].get<double>();
        }
        f.events = std::move(j["in"]);
        f.digest = j.value("d", json());
        frames.push_back(std::move(f));
    }
    return true;
}

}  // namespace sfapp
