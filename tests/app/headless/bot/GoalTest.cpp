// The bot follows the goal markers a level carries, on a small fixture built from the
// shipped content: level-mode level 1 without its soldiers, with a gate keypad held until
// its bar fills, a terminal whose typing hides the controls, a door button that never
// shows, a ledge off the navigation mesh, and an exit that shows the mission complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/headless/Runner.hpp"
#include "app/headless/bot/PlayStep.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"

using nlohmann::json;
namespace fs = std::filesystem;

namespace goaltest {

std::vector<std::string>& doneLog() {
    static std::vector<std::string> log;
    return log;
}

float flatDistance(eng::Vec3 a, eng::Vec3 b) {
    a.y = b.y = 0;
    return eng::Vec3::distance(a, b);
}

// A device standing in for the mission's own: its HUD button shows while the player is
// near; a press, or a hold of `holdSeconds`, completes it. Completing may hide the HUD's
// controls for `busySeconds` (a third-person sequence) and switches `opens` off; the
// device itself goes unless `staysActive`.
class GoalFixtureDevice : public eng::Component {
    ENG_COMPONENT(GoalFixtureDevice, eng::Component)
public:
    eng::Ref<eng::GameObject> button, controls, opens;
    float range = 1.6f;
    float holdSeconds = 0;
    float busySeconds = 0;
    bool staysActive = false;
    bool done = false;
    float held = 0, busy = 0;
    bool pressed = false;

    void Update() override {
        auto* player = world().findWithTag("Player");
        if (!done && player && button) {
            bool near = flatDistance(player->transform().position(), transform().position()) < range;
            if (button->activeSelf() != near) button->setActive(near);
        }
        if (pressed && !done) {
            held += world().time().deltaTime();
            if (held >= holdSeconds) complete();
        }
        if (busy > 0) {
            busy -= world().time().deltaTime();
            if (busy <= 0) finish();
        }
    }
    void Down() {
        if (done) return;
        if (holdSeconds <= 0) complete();
        else pressed = true;
    }
    void Up() {
        if (pressed && !done) doneLog().push_back(gameObject().name() + " let go early");
        pressed = false;
        held = 0;
    }

private:
    void complete() {
        done = true;
        pressed = false;
        doneLog().push_back(gameObject().name());
        if (button) button->setActive(false);
        if (opens) opens->setActive(false);
        if (busySeconds > 0 && controls) {
            controls->setActive(false);
            busy = busySeconds;
            return;
        }
        finish();
    }
    void finish() {
        if (controls) controls->setActive(true);
        if (!staysActive) gameObject().setActive(false);
    }
};

// The exit: standing there shows the mission-complete screen.
class GoalFixtureExit : public eng::Component {
    ENG_COMPONENT(GoalFixtureExit, eng::Component)
public:
    eng::Ref<eng::GameObject> panel;
    float range = 1.2f;
    void Update() override {
        auto* player = world().findWithTag("Player");
        if (player && panel && !panel->activeSelf() &&
            flatDistance(player->transform().position(), transform().position()) < range) {
            doneLog().push_back(gameObject().name());
            panel->setActive(true);
        }
    }
};

ENG_REGISTER_COMPONENT(GoalFixtureDevice) {
    t.field("button", &GoalFixtureDevice::button);
    t.field("controls", &GoalFixtureDevice::controls);
    t.field("opens", &GoalFixtureDevice::opens);
    t.field("range", &GoalFixtureDevice::range);
    t.field("holdSeconds", &GoalFixtureDevice::holdSeconds);
    t.field("busySeconds", &GoalFixtureDevice::busySeconds);
    t.field("staysActive", &GoalFixtureDevice::staysActive);
    t.op("Down", &GoalFixtureDevice::Down);
    t.op("Up", &GoalFixtureDevice::Up);
}

ENG_REGISTER_COMPONENT(GoalFixtureExit) {
    t.field("panel", &GoalFixtureExit::panel);
    t.field("range", &GoalFixtureExit::range);
}

}  // namespace goaltest

namespace {

json ref(const std::string& id) { return {{"ref", id}}; }

json rect(json anchoredPosition, json size) {
    return {{"type", "RectTransform"},
            {"fields", {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"anchoredPosition", anchoredPosition},
                        {"sizeDelta", size}}}};
}

json caption(const std::string& text) {
    return {{"name", "Text"},
            {"components", {{{"type", "RectTransform"},
                             {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
                            {{"type", "Text"}, {"fields", {{"text", text}, {"raycastTarget", false}}}}}}};
}

// A HUD button pressed and released like the game's device buttons.
json deviceButton(const std::string& id, const std::string& text, const std::string& device, json at) {
    auto call = [&](const char* op) {
        return json::array({{{"target", ref(device)}, {"component", "GoalFixtureDevice"}, {"method", op}}});
    };
    return {{"id", id}, {"name", text}, {"active", false},
            {"components", {rect(at, {180, 70}), {{"type", "Image"}},
                            {{"type", "EventTrigger"}, {"fields", {{"onPointerDown", call("Down")}, {"onPointerUp", call("Up")}}}}}},
            {"children", {caption(text)}}};
}

json marker(int order, const std::string& action, const std::string& caption, float radius, const std::string& note) {
    return {{"type", "GoalMarker"},
            {"fields", {{"order", order}, {"action", action}, {"caption", caption}, {"radius", radius}, {"note", note}}}};
}

json device(const std::string& id, json pos, json fields, json goal) {
    return {{"id", id}, {"name", id}, {"position", pos},
            {"components", {{{"type", "GoalFixtureDevice"}, {"fields", fields}}, goal}}};
}

json box(const std::string& name, json pos, json size, bool navObstacle) {
    json comps = {{{"type", "MeshRenderer"}, {"fields", {{"shape", "Box"}}}}, {{"type", "BoxCollider"}}};
    if (navObstacle) comps.push_back({{"type", "NavMeshSource"}, {"fields", {{"walkable", false}}}});
    return {{"name", name}, {"layer", 10}, {"position", pos}, {"scale", size}, {"components", comps}};
}

// The shipped content with level 1 turned into the goal course.
std::string makeCourse(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(SF_SOURCE_DIR "/content", dir, fs::copy_options::recursive);
    fs::path scenePath = dir / "scenes" / "Gameplay" / "LevelMode.json";  // level mode's part of the scene
    json scene;
    {
        std::ifstream in(scenePath);
        scene = json::parse(in);
    }
    std::function<json*(json&)> find = [&](json& o) -> json* {
        if (o.value("id", "") == "level1") return &o;
        if (o.contains("children"))
            for (json& c : o["children"])
                if (json* f = find(c)) return f;
        return nullptr;
    };
    json* level = nullptr;
    for (json& o : scene["objects"])
        if (!level) level = find(o);
    if (!level) throw std::runtime_error("no level1 in the shipped scene");
    json kept = json::array();
    for (json& c : (*level)["children"])
        if (c.value("id", "") == "level1_start") kept.push_back(c);  // the soldiers go
    const json controls = ref("l_controls");
    kept.push_back(device("Keypad", {2, 1.2, -19},
                          {{"button", ref("fxUnlock")}, {"opens", ref("fxGate")}, {"holdSeconds", 1.5}, {"range", 1.6}},
                          marker(1, "hold", "UNLOCK", 1.4f, "gate keypad")));
    kept.push_back({{"id", "fxGate"}, {"name", "Gate"}, {"position", {2, 1.5, -17}}});
    kept.push_back(device("Terminal", {-6, 1.2, -15},
                          {{"button", ref("fxType")}, {"controls", controls}, {"busySeconds", 2.0}, {"staysActive", true}},
                          marker(2, "press", "TYPE", 1.4f, "terminal")));
    kept.push_back({{"name", "Door"}, {"position", {-2, 1.2, -12}},
                    {"components", {marker(3, "press", "OPEN DOOR", 1.4f, "locked door")}}});
    // A platform two metres up, off the navigation mesh, with a ledge trigger on its near face.
    kept.push_back(box("Platform", {0, 1, -4}, {4, 2, 4}, true));
    kept.push_back({{"name", "Ledge"}, {"position", {0, 1.2, -6.4}},
                    {"components", {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {4, 2.4, 0.8}}}}},
                                    {{"type", "EdgeClimbTrigger"}}}}});
    // The foot of the climb, then its top just past the edge: from the foot the top lies
    // straight through the ledge, and the mesh's nearest point to it is the foot.
    kept.push_back({{"name", "LedgeFoot"}, {"position", {0, 0, -7.6}}, {"components", {marker(4, "reach", "", 0.8f, "ledge foot")}}});
    kept.push_back({{"name", "LedgeTop"}, {"position", {0, 2, -5.2}}, {"components", {marker(5, "reach", "", 1.0f, "ledge")}}});
    kept.push_back({{"name", "Exit"}, {"position", {6, 1, -1}},
                    {"components", {{{"type", "GoalFixtureExit"}, {"fields", {{"panel", ref("fxWin")}}}},
                                    marker(6, "reach", "", 1.2f, "exit")}}});
    (*level)["children"] = kept;

    json win = {{"id", "fxWin"}, {"name", "Win"}, {"active", false},
                {"components", {{{"type", "RectTransform"},
                                 {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
                                {{"type", "Image"}, {"fields", {{"color", "#101418E6"}}}}}},
                {"children", {{{"name", "Heading"}, {"components", {rect({0, 120}, {700, 80}),
                                                                     {{"type", "Text"}, {"fields", {{"text", "MISSION COMPLETE"}}}}}}},
                              {{"name", "Home"}, {"components", {rect({0, -100}, {220, 70}), {{"type", "Image"}},
                                                                 {{"type", "Button"}}}},
                               {"children", {caption("HOME")}}}}}};
    scene["objects"].push_back(
        {{"name", "FixtureCanvas"},
         {"components", {{{"type", "Canvas"}, {"fields", {{"referenceResolution", {1280, 720}}, {"sortingOrder", 20}}}},
                         {{"type", "RectTransform"}}}},
         {"children", {deviceButton("fxUnlock", "UNLOCK", "Keypad", {0, 120}),
                       deviceButton("fxType", "TYPE", "Terminal", {0, 120}), win}}});
    std::ofstream out(scenePath);
    out << scene.dump();
    return dir.string();
}

sfapp::RunnerResult play(const std::string& content, std::uint64_t seed) {
    sfbot::installPlayStep();
    sfapp::RunnerOptions o;
    o.contentDir = content;
    o.seed = seed;
    o.script = json{{"steps", json::array({{{"until", {{"scene", "MainMenu"}}}, {"timeout", 30}},
                                           {{"play", {{"start", {{"level", 1}}}, {"timeout", 120}}}}})}};
    sfapp::Runner runner(o);
    return runner.run();
}

}  // namespace

// Each marker in order: the keypad held until its bar fills, the terminal pressed (and its
// typing waited out), the door whose button never shows given up, the ledge climbed from
// its foot to its top off the mesh, then the exit.
TEST(GoalTest, FollowsTheLevelsMarkersInOrder) {
    const std::string content = makeCourse("GoalTest");
    for (std::uint64_t seed : {1, 2, 3}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        goaltest::doneLog().clear();
        auto r = play(content, seed);
        ASSERT_EQ(r.exitCode, 0) << r.reason;
        const json& rec = r.output["play"][0];
        EXPECT_EQ(rec["outcome"], "won") << rec.dump();
        EXPECT_EQ(goaltest::doneLog(), (std::vector<std::string>{"Keypad", "Terminal", "Exit"}));
        // The exit ends the mission as the bot steps in: the last goal it records is the ledge.
        ASSERT_EQ(rec["goals"].size(), 5u) << rec.dump();
        EXPECT_EQ(rec["goals"][0].get<std::string>().rfind("gate keypad: held", 0), 0u) << rec["goals"][0];
        EXPECT_EQ(rec["goals"][1], "terminal: pressed");
        EXPECT_EQ(rec["goals"][2], "locked door: \"OPEN DOOR\" never showed");
        EXPECT_EQ(rec["goals"][3], "ledge foot: reached");
        EXPECT_EQ(rec["goals"][4], "ledge: reached");
    }
    fs::remove_all(content);
}
