/*
 * Checks a store of decoded pictures kept by name, following its revision numbers, entry count and
 * byte total as pictures are put, replaced and erased.
 */
#include <gtest/gtest.h>

#include "engine/services/PictureStore.hpp"

namespace {

// Makes a picture of one repeated byte value, four bytes to a pixel, so 2 by 2 takes 16 bytes.
eng::DecodedImage picture(int w, int h, std::uint8_t fill) {
    eng::DecodedImage p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<std::size_t>(w) * h * 4, fill);
    return p;
}

// The store is reached through static calls, so its contents would carry over from test to test
// without clearing on both sides.
struct PictureStoreTest : ::testing::Test {
    void SetUp() override { eng::PictureStore::clear(); }
    void TearDown() override { eng::PictureStore::clear(); }
};

TEST_F(PictureStoreTest, ReplacingAPictureRaisesItsRevisionAndKeepsTheByteCountExact) {
    const auto first = eng::PictureStore::put("remote/a", picture(2, 2, 1));
    eng::PictureStore::put("remote/b", picture(1, 1, 2));
    EXPECT_EQ(eng::PictureStore::bytes(), 16u + 4u);

    // 4 by 1 is again 16 bytes, so the total must stay at 20. It would read 36 if the replaced
    // picture were still counted.
    const auto second = eng::PictureStore::put("remote/a", picture(4, 1, 3));
    EXPECT_GT(second, first);
    const auto* e = eng::PictureStore::find("remote/a");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->revision, second);
    EXPECT_EQ(e->picture.width, 4);
    EXPECT_EQ(e->picture.rgba.front(), 3);
    EXPECT_EQ(eng::PictureStore::count(), 2u);
    EXPECT_EQ(eng::PictureStore::bytes(), 16u + 4u);
}

TEST_F(PictureStoreTest, ErasedOrUnknownNamesAreNotFound) {
    eng::PictureStore::put("remote/a", picture(2, 2, 1));
    EXPECT_TRUE(eng::PictureStore::erase("remote/a"));
    EXPECT_FALSE(eng::PictureStore::erase("remote/a"));
    EXPECT_EQ(eng::PictureStore::find("remote/a"), nullptr);
    EXPECT_EQ(eng::PictureStore::find("never"), nullptr);
    EXPECT_EQ(eng::PictureStore::bytes(), 0u);
}

}  // namespace
