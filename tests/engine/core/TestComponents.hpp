/*
 * Provides a component that writes its lifecycle callbacks, prefixed with its label, to one shared
 * journal, while updates and pings change only fields of the instance.
 */
#pragma once
// Small components that record what happens to them, shared by the core tests.
#include <string>
#include <vector>

#include "engine/core/World.hpp"

namespace coretest {

// Being inline, the function has one static vector for the whole program, so entries pile up
// across tests until one clears them.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public eng::Component {
    ENG_COMPONENT(Recorder, eng::Component)
public:
    std::string label = "r";
    int updates = 0;
    int fixedUpdates = 0;
    int pings = 0;
    int lastArg = 0;
    void Awake() override { journal().push_back(label + ".Awake"); }
    void OnEnable() override { journal().push_back(label + ".OnEnable"); }
    void Start() override { journal().push_back(label + ".Start"); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { journal().push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal().push_back(label + ".OnDestroy"); }
    void Ping() { ++pings; }
    void PingWith(int v) { ++pings; lastArg = v; }
};

}  // namespace coretest
