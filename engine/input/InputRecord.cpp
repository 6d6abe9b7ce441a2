/*
 * Gives each input record a short text name, finds the kind for such a name, and replays a record
 * as one matching call on an Input. The name table and the switch both depend on Kind, so a new
 * kind needs an entry in each.
 */
#include "engine/input/InputRecord.hpp"

#include <iterator>

#include "engine/input/Input.hpp"

namespace eng {
namespace {
// Short names keep recordings small; the order follows InputRecord::Kind.
constexpr const char* kNames[] = {"tb", "tm", "te", "tl", "tc", "tca", "mp", "mb", "sc", "k", "ax", "fax", "bt", "ra"};
}  // namespace

// The kind's number is the table index, so k must be a declared enumerator: MouseButton is 7 and
// gives "mb".
const char* InputRecord::kindName(Kind k) { return kNames[static_cast<int>(k)]; }

// Needs an exact match; for an unknown name, out keeps its old value.
bool InputRecord::kindFromName(const std::string& s, Kind& out) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (s == kNames[i]) {
            out = static_cast<Kind>(i);
            return true;
        }
    }
    return false;
}

void InputRecord::applyTo(Input& in) const {
    switch (kind) {
        case Kind::TouchBegin: in.beginTouch(id, pos); break;
        case Kind::TouchMove: in.moveTouch(id, pos); break;
        case Kind::TouchEnd: in.endTouch(id, pos); break;
        // A lift passes no position, unlike TouchEnd.
        case Kind::TouchLift: in.endTouch(id); break;
        case Kind::TouchCancel: in.cancelTouch(id); break;
        case Kind::CancelAllTouches: in.cancelAllTouches(); break;
        case Kind::MousePosition: in.setMousePosition(pos); break;
        case Kind::MouseButton: in.setMouseButton(id, down); break;
        case Kind::Scroll: in.addScroll(pos); break;
        case Kind::Key: in.setKey(name, down); break;
        case Kind::Axis: in.setAxis(name, value); break;
        case Kind::FrameAxis: in.setFrameAxis(name, value); break;
        case Kind::Button: in.setButton(name, down); break;
        case Kind::ResetAll: in.resetAll(); break;
    }
}

}  // namespace eng
