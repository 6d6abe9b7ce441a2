/*
 * Copies the back buffer into memory as RGBA and hands it to writePng, reporting failure through
 * the return value and error.
 */
#include "app/render/Screenshot.hpp"

#include <vector>

#include "app/render/GL.hpp"
#include "app/render/Image.hpp"

namespace app {

bool saveScreenshot(const std::string& path, int width, int height, std::string& error) {
    if (!gl::loaded()) {
        error = path + ": no GL context to read from";
        return false;
    }
    if (width <= 0 || height <= 0) {
        error = path + ": empty framebuffer";
        return false;
    }
    std::vector<std::uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows are packed without padding, matching the width * height * 4 buffer whatever alignment
    // was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL hands rows back bottom first.
    return writePng(path, width, height, px.data(), true, false, error);
}

}  // namespace app
