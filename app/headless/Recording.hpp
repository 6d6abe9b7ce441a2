#pragma once
// Recordings of play sessions: everything the game received from outside, frame by
// frame, so a session replays exactly (a bug report as a file, a session as a test).
//
// The file is line-delimited JSON, written as it goes so a crash still leaves every
// finished frame. The first line is the header:
//   {"format": "strikeforce-recording", "version": 1, "origin": "headless"|"window",
//    "seed": N, "content": HASH, "scene": NAME, "screen": [W, H], "clockUtcTicks": T,
//    "clockOffsetTicks": O, "deviceId": ID, "prefs": {saved settings as in prefs.json}}
// then one line per frame, in order:
//   {"f": N, "dt": SECONDS, "in": [EVENT...], "d": {"scene": NAME, "prefs": H, "actors": H}}
// with "clock": SECONDS when the local clock moved by other than dt (the window's
// clock follows the wall, which a stall can put ahead of the capped frame time).
// EVENT is what reached the game before the frame: an input change (["tb", id, x, y]
// touch begins, "tm" moves, "te" ends, ["tl", id] lifts, ["tc", id] cancelled, ["tca"]
// all cancelled, ["mp", x, y] mouse position, ["mb", button, down], ["sc", dx, dy]
// scroll, ["k", name, down] key, ["ax"|"fax", name, value] axis, ["bt", name, down]
// virtual button, ["ra"] everything released), ["screen", w, h], ["mouse", present],
// ["overlay", ACTION] an answer given on the simulated advert or purchase dialog, or
// ["step", STEP] a runner step that acts on the game directly (call, set, prefs,
// service, clock, load). "d" is the state digest after the frame: the scene, a hash of
// the saved settings and a hash of every object with hit points (path, position,
// rotation, hit points).
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/input/InputRecord.hpp"

namespace eng {
class World;
}

namespace sfapp {

struct RecordingHeader {
    std::string origin = "headless";
    std::uint64_t seed = 1;
    std::string contentHash;
    std::string scene;
    int screenWidth = 1280, screenHeight = 720;
    std::int64_t clockUtcTicks = 0, clockOffsetTicks = 0;
    std::string deviceId;
    nlohmann::json prefs = nlohmann::json::object();

    nlohmann::json toJson() const;
    static bool fromJson(const nlohmann::json& j, RecordingHeader& out, std::string& error);
};

struct RecordedFrame {
    double dt = 0;
    double clock = 0;  // how far the local clock moved
    nlohmann::json events = nlohmann::json::array();
    nlohmann::json digest;
};

// A hash of every file under the content folder (paths and bytes): a recording only
// replays against the content it was made with.
std::string contentHash(const std::string& contentDir);
// The state compared frame by frame.
nlohmann::json stateDigest(eng::World& world);
// Names what differs between two digests ("scene", "prefs", "actors"); empty if equal.
std::vector<std::string> digestDifferences(const nlohmann::json& expected, const nlohmann::json& actual);

nlohmann::json inputToJson(const eng::InputRecord& r);
bool inputFromJson(const nlohmann::json& j, eng::InputRecord& out);

// Writes a recording. Attach it to the world's input outside world.step() only:
// game code also feeds Input (the on-screen stick sets its axes), and that is the
// game's own doing, not outside input.
class Recorder : public eng::InputTap {
public:
    ~Recorder() override;
    // Starts a recording into a file.
    bool open(const std::string& path, const RecordingHeader& header, std::string& error);
    // Starts a recording kept in memory from now on, so that a file opened later
    // (openFile) still holds the session from its start.
    void startJournal(const RecordingHeader& header);
    bool openFile(const std::string& path, std::string& error);
    void closeFile();
    bool writingFile() const { return out_.is_open(); }
    const std::string& path() const { return path_; }
    long frames() const { return frame_; }

    // Starts listening to the world's input (after the previous frame).
    void attach(eng::World& world);
    // Something other than input that reached the game before the next frame.
    void note(nlohmann::json event);
    // Stops listening and notes screen and pointer changes; call right before world.step().
    void beforeStep(eng::World& world);
    // Writes the frame (its events, the local clock's advance if it is not dt, and the
    // digest after it) and listens again.
    void afterStep(eng::World& world, double dt, double clockAdvance = -1);
    // Detaches and closes the file.
    void close();

    void onInput(const eng::InputRecord& r) override;

private:
    void writeLine(std::string line);

    std::ofstream out_;
    std::string path_;
    bool started_ = false;
    bool journal_ = false;
    std::vector<std::string> lines_;  // the journal: header and frames, when kept
    nlohmann::json pending_ = nlohmann::json::array();
    eng::World* world_ = nullptr;
    long frame_ = 0;
    int screenW_ = -1, screenH_ = -1;
    int mousePresent_ = -1;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    // Reads a recording; a torn last line (a crash while writing) is dropped.
    bool load(const std::string& path, std::string& error);
};

// Feeds one recorded event (other than "step" and "overlay", which need their owners)
// to the world. Returns false for an event it does not know.
bool applyRecordedEvent(eng::World& world, const nlohmann::json& event);

// Gives a recorded answer on the simulated advert or purchase dialog ("closeAdvert",
// "confirmPurchase", "cancelPurchase") to the services; false for anything else.
bool applyOverlayAnswer(const nlohmann::json& event);

// The saved settings as the recording header and the runner report keep them, and back.
nlohmann::json prefsSnapshot();
bool restorePrefs(const nlohmann::json& snapshot, std::string& error);

}  // namespace sfapp
