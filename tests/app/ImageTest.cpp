/*
 * Writes and reads back a small PNG to check row order, then feeds the image functions bad paths
 * and bad bytes. Failures must return false, and the message must name the path or the label
 * passed in.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/render/Image.hpp"
#include "common/TestFolder.hpp"

using namespace app;

TEST(Image, PngRoundTripFlipsBottomUpRows) {
    // Two rows: bottom row red, top row blue, as GL reads them back (bottom first).
    const std::uint8_t px[] = {255, 0, 0, 255, 255, 0, 0, 255,   // row 0 (bottom)
                               0, 0, 255, 255, 0, 0, 255, 255};  // row 1 (top)
    const test::TestFolder dir;
    const std::string path = dir.file("image.png");
    std::string err;
    // The source's row 0 is the picture's bottom, so it has to come out as the last row of the
    // loaded image.
    ASSERT_TRUE(writePng(path, 2, 2, px, true, false, err)) << err;
    Image img;
    ASSERT_TRUE(loadImageFile(path, img, err)) << err;
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 2);
    // Four bytes a pixel and two pixels a row make 8 bytes a row: index 8 is the first red byte of
    // the lower row, index 10 its blue.
    EXPECT_EQ(img.rgba[0], 0);    // top-left is blue
    EXPECT_EQ(img.rgba[2], 255);
    EXPECT_EQ(img.rgba[8], 255);  // bottom-left is red
    EXPECT_EQ(img.rgba[10], 0);
}

TEST(Image, BadInputGivesErrorsThatNameTheSource) {
    Image img;
    std::string err;
    EXPECT_FALSE(loadImageFile("/nonexistent/picture.png", img, err));
    EXPECT_NE(err.find("/nonexistent/picture.png"), std::string::npos);
    const char junk[] = "definitely not a png";
    EXPECT_FALSE(decodeImage(junk, sizeof junk, img, err, "thumb_3"));
    EXPECT_NE(err.find("thumb_3"), std::string::npos);
    EXPECT_FALSE(decodeImage(nullptr, 0, img, err, "empty"));
    std::uint8_t one[4] = {1, 2, 3, 4};
    EXPECT_FALSE(writePng("/nonexistent/dir/out.png", 1, 1, one, false, true, err));
    EXPECT_NE(err.find("/nonexistent/dir/out.png"), std::string::npos);
}
