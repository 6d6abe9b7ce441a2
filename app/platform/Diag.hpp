#pragma once
// Where the front end's diagnostic lines go. Standalone tools print them to
// stderr; the game points the sink at the engine's log.
#include <functional>
#include <string_view>

namespace app {

using DiagSink = std::function<void(std::string_view)>;

void setDiagSink(DiagSink sink);  // an empty sink restores stderr
void diag(std::string_view line);

}  // namespace app
