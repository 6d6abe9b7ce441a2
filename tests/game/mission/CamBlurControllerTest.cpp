// The screen blur: the box average itself, and the copy shown while the blur is on.
#include "MissionTestWorld.hpp"
#include "game/mission/CamBlurController.hpp"

namespace missiontest {
namespace {

using Pixels = std::vector<std::uint8_t>;

// Checks the blur in two layers. BoxBlur is called on small hand-made images, four bytes to a
// pixel, whose averages can be worked out on paper. The component is then fed frames through
// OnScreenRendered to follow its capture request, its stored copy and its quad.
Pixels image(int w, int h, std::uint8_t fill = 0) { return Pixels(static_cast<std::size_t>(w * h * 4), fill); }
// Pixels lie row by row, so (2, 2) in a 5 wide image starts at byte (2 * 5 + 2) * 4 = 48.
std::uint8_t red(const Pixels& p, int w, int x, int y) { return p[static_cast<std::size_t>((y * w + x) * 4)]; }

class CamBlurControllerTest : public MissionWorldTest {};

TEST_F(CamBlurControllerTest, UniformScreenStaysTheSame) {
    Pixels in = image(7, 4, 200);
    EXPECT_EQ(sf::CamBlurController::BoxBlur(in, 7, 4, 2), in);
    // Radius 0 leaves each pixel alone in its own average.
    EXPECT_EQ(sf::CamBlurController::BoxBlur(in, 7, 4, 0), in);
}

TEST_F(CamBlurControllerTest, BrightPixelSpreadsOverItsNeighbours) {
    const int w = 5, h = 5;
    Pixels in = image(w, h);
    in[static_cast<std::size_t>((2 * w + 2) * 4)] = 180;  // red of the centre
    Pixels out = sf::CamBlurController::BoxBlur(in, w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Radius 1 covers 3 x 3 pixels, so just the centre and its eight neighbours see the
            // bright one.
            bool near = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
            EXPECT_EQ(red(out, w, x, y), near ? 20 : 0) << x << "," << y;  // 180 / 9
        }
    // Only the red channel was lit.
    EXPECT_EQ(out[static_cast<std::size_t>((2 * w + 2) * 4 + 1)], 0);
}

TEST_F(CamBlurControllerTest, EdgesAverageOnlyThePixelsThatExist) {
    const int w = 3, h = 3;
    Pixels in = image(w, h);
    in[0] = 100;  // bottom-left corner
    Pixels out = sf::CamBlurController::BoxBlur(in, w, h, 1);
    // The sum is divided by the pixels inside the image, not by a fixed nine: 100 / 4 = 25, 100 /
    // 6 = 16.7 and 100 / 9 = 11.1.
    EXPECT_EQ(red(out, w, 0, 0), 25);  // four pixels around a corner
    EXPECT_EQ(red(out, w, 1, 0), 17);  // six along an edge: 16.7 rounded
    EXPECT_EQ(red(out, w, 1, 1), 11);  // nine in the middle
    // The opposite corner reaches only x and y from 1 to 2, so the lit pixel is out of its range.
    EXPECT_EQ(red(out, w, 2, 2), 0);
    // A radius wider than the screen averages everything.
    Pixels all = sf::CamBlurController::BoxBlur(in, w, h, 50);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(red(all, w, x, y), 11);
}

TEST_F(CamBlurControllerTest, WrongSizesGiveNothingAndSaySo) {
    EXPECT_TRUE(sf::CamBlurController::BoxBlur(image(4, 4), 5, 4, 1).empty());
    EXPECT_TRUE(sf::CamBlurController::BoxBlur({}, 0, 0, 1).empty());
    // -2 * -2 * 4 is 16, just the byte count of a 2 x 2 image, so comparing sizes would not catch
    // this; the signs matter too.
    EXPECT_TRUE(sf::CamBlurController::BoxBlur(image(2, 2), -2, -2, 1).empty());
    EXPECT_TRUE(eng::Log::contains("CamBlurController: a 5 x 4 screen needs 80 bytes, got 64"));
}

TEST_F(CamBlurControllerTest, BlurOnCopiesTheNextFrameOnceAndOffHidesIt) {
    auto& blur = obj("Camera").addComponent<sf::CamBlurController>();
    auto& quad = obj("BlurQuad");
    quad.setActive(false);
    blur.blurQuad = &quad;
    blur.blurRadius = 1;
    EXPECT_FALSE(blur.wantsCapture());
    // A frame that nobody asked for is dropped.
    blur.OnScreenRendered(image(2, 2, 9), 2, 2);
    EXPECT_TRUE(blur.blurredPixels.empty());

    EXPECT_TRUE(blur.call("blurScreen"));
    EXPECT_TRUE(blur.wantsCapture());
    blur.OnScreenRendered(image(4, 3, 60), 4, 3);
    EXPECT_FALSE(blur.wantsCapture());
    EXPECT_EQ(blur.blurredWidth, 4);
    EXPECT_EQ(blur.blurredHeight, 3);
    // An even image blurs to itself, so the copy can be compared with the input.
    EXPECT_EQ(blur.blurredPixels, image(4, 3, 60));
    EXPECT_TRUE(quad.activeSelf());
    blur.OnScreenRendered(image(4, 3, 0), 4, 3);  // later frames do not replace the copy
    EXPECT_EQ(blur.blurredPixels, image(4, 3, 60));

    EXPECT_TRUE(blur.call("disableBlur"));
    EXPECT_FALSE(quad.activeSelf());
    EXPECT_TRUE(blur.blurredPixels.empty());
    EXPECT_FALSE(blur.wantsCapture());
}

TEST_F(CamBlurControllerTest, BrokenFrameLeavesTheBlurWaiting) {
    auto& blur = obj("Camera").addComponent<sf::CamBlurController>();
    blur.blurScreen();
    // 16 bytes arrive where 3 x 3 pixels need 36, and the request stays open for a later good
    // frame.
    blur.OnScreenRendered(image(2, 2), 3, 3);
    EXPECT_TRUE(blur.wantsCapture());
}

}  // namespace
}  // namespace missiontest
