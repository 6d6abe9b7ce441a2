/*
 * blurScreen() only raises a request by emptying the stored copy; the work happens when
 * OnScreenRendered() next receives a frame. That frame goes through BoxBlur(), which sums along
 * rows, then along columns, and divides once at the end. A filled blurredPixels turns
 * wantsCapture() off, so one request blurs one frame until blurScreen() is called again.
 */
#include "game/mission/CamBlurController.hpp"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(CamBlurController) {
    t.field("blurQuad", &CamBlurController::blurQuad);
    t.field("blurRadius", &CamBlurController::blurRadius);
    t.field("isBlurred", &CamBlurController::isBlurred);
    t.op("blurScreen", &CamBlurController::blurScreen);
    t.op("disableBlur", &CamBlurController::disableBlur);
    t.validate([](const CamBlurController& c, std::vector<std::string>& errs) {
        if (c.blurRadius < 0) errs.push_back("blurRadius cannot be negative");
    });
}

void CamBlurController::blurScreen() {
    isBlurred = true;
    blurredPixels.clear();  // a fresh copy of the screen as it is now
    blurredWidth = blurredHeight = 0;
}

void CamBlurController::disableBlur() {
    isBlurred = false;
    blurredPixels.clear();
    blurredWidth = blurredHeight = 0;
    if (auto* q = blurQuad.get()) q->setActive(false);
}

void CamBlurController::OnScreenRendered(const std::vector<std::uint8_t>& rgba, int width, int height) {
    if (!wantsCapture()) return;
    blurredPixels = BoxBlur(rgba, width, height, blurRadius);
    // A rejected frame leaves blurredPixels empty, so wantsCapture() stays true and the next frame
    // is tried.
    if (blurredPixels.empty()) return;
    blurredWidth = width;
    blurredHeight = height;
    if (auto* q = blurQuad.get()) q->setActive(true);
}

namespace {
// One pass along rows or columns with a sliding window sum; `counts` collects how many
// pixels each output sums (fewer at the edges).
void blurPass(const std::vector<std::uint32_t>& in, std::vector<std::uint32_t>& out, int width, int height,
              int radius, bool alongRows, std::vector<std::uint32_t>& counts) {
    int lines = alongRows ? height : width;
    int length = alongRows ? width : height;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) {
            int x = alongRows ? i : line, y = alongRows ? line : i;
            return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        };
        std::uint32_t sum[4] = {0, 0, 0, 0};
        // Fills the window of the first pixel, which reaches from 0 to radius. For the values 10,
        // 20, 30, 40, 50 and radius 1 the sum starts at 30, becomes 60 after taking in 30, then 90
        // after dropping 10 and taking in 40.
        for (int j = 0; j <= std::min(length - 1, radius); ++j)
            for (std::size_t c = 0; c < 4; ++c) sum[c] += in[at(j) + c];
        for (int i = 0; i < length; ++i) {
            int lo = std::max(0, i - radius), hi = std::min(length - 1, i + radius);
            for (std::size_t c = 0; c < 4; ++c) out[at(i) + c] = sum[c];
            // Multiplied, not added: after both passes the count is window width times window
            // height. With radius 2 on a large image a corner gets 3 * 3 = 9 and an inner pixel 5
            // * 5 = 25.
            counts[at(i) / 4] *= static_cast<std::uint32_t>(hi - lo + 1);
            // Slide: drop the pixel leaving on the left, take the one entering on the right.
            if (i - radius >= 0)
                for (std::size_t c = 0; c < 4; ++c) sum[c] -= in[at(i - radius) + c];
            if (i + radius + 1 < length)
                for (std::size_t c = 0; c < 4; ++c) sum[c] += in[at(i + radius + 1) + c];
        }
    }
}
}  // namespace

std::vector<std::uint8_t> CamBlurController::BoxBlur(const std::vector<std::uint8_t>& rgba, int width, int height,
                                                     int radius) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        eng::Log::write("CamBlurController: a " + std::to_string(width) + " x " + std::to_string(height) +
                 " screen needs " + std::to_string(std::max(0, width) * std::max(0, height) * 4) +
                 " bytes, got " + std::to_string(rgba.size()));
        return {};
    }
    // A radius beyond the longer side adds no pixels, and the limit keeps i + radius from
    // overflowing for huge values.
    radius = std::clamp(radius, 0, std::max(width, height));
    std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint32_t> a(rgba.begin(), rgba.end()), b(a.size());
    std::vector<std::uint32_t> counts(pixels, 1);
    blurPass(a, b, width, height, radius, true, counts);
    // The column pass reads the row sums in b and reuses a as its output, since the original
    // pixels are no longer needed. Working on undivided sums avoids rounding twice.
    blurPass(b, a, width, height, radius, false, counts);
    // Adding half the count rounds to nearest: a sum of 14 over 4 pixels gives (14 + 2) / 4 = 4,
    // where plain division would give 3.
    std::vector<std::uint8_t> out(rgba.size());
    for (std::size_t p = 0; p < pixels; ++p)
        for (std::size_t c = 0; c < 4; ++c)
            out[p * 4 + c] = static_cast<std::uint8_t>((a[p * 4 + c] + counts[p] / 2) / counts[p]);
    return out;
}

}  // namespace sf
