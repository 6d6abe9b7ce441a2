#pragma once
#include <string>

namespace app {

// Reads the current framebuffer (call before swapping) and writes it as an
// RGB PNG with the top row first.
bool saveScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace app
