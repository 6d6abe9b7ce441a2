/*
 * Registers Counter's methods under the names by which events and scene data call them.
 */
#include "UiFixture.hpp"

#include "engine/core/Reflect.hpp"

namespace uitest {
ENG_REGISTER_COMPONENT(Counter) {
    t.op("Hit", &Counter::Hit);
    t.op("Add", &Counter::Add);
    t.op("TakeFloat", &Counter::TakeFloat);
    t.op("TakeBool", &Counter::TakeBool);
}
}  // namespace uitest
