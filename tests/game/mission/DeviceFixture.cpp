// Registration of the device tests' stand-in story controller.
#include "DeviceFixture.hpp"
#include "engine/core/Reflect.hpp"

namespace devtest {

// Registers DeviceTestStory for reflection and ties six operation names, such as
// "CompleteObjective" and "showBombBtn", to its methods, so that a call by name ends up there.
ENG_REGISTER_COMPONENT(DeviceTestStory) {
    t.op("CompleteObjective", &DeviceTestStory::recordComplete);
    t.op("EnableFirstPerson", &DeviceTestStory::recordFirstPerson);
    t.op("takePlayerInput", &DeviceTestStory::recordTakeInput);
    t.op("showHintMenu", &DeviceTestStory::recordHint);
    t.op("setHostageLevelCompleted", &DeviceTestStory::recordHostageDone);
    t.op("showBombBtn", &DeviceTestStory::recordBombButton);
}

}  // namespace devtest
