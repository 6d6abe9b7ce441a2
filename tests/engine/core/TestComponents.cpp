/*
 * Makes Recorder's label and its two operations reachable by name, as invoke("Ping", 0) needs.
 */
#include "TestComponents.hpp"

#include "engine/core/Reflect.hpp"

namespace coretest {
ENG_REGISTER_COMPONENT(Recorder) {
    t.field("label", &Recorder::label);
    t.op("Ping", &Recorder::Ping);
    t.op("PingWith", &Recorder::PingWith);
}
}  // namespace coretest
