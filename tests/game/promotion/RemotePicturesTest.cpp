/*
 * Checks the store of downloaded pictures, which gives out a sprite name for an address and
 * publishes the size to Image and the pixels to the engine's PictureStore under that name. A put
 * returns the name, or an empty string with the reason in err. Sizes, pixels and the byte total
 * must stay in step when a picture is replaced or the store is cleared.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/services/PictureStore.hpp"
#include "engine/ui/Image.hpp"
#include "game/promotion/RemoteList.hpp"

namespace promotest {
namespace {

using sf::remote::RemotePictures;

eng::DecodedImage picture(int w, int h) {
    eng::DecodedImage img;
    img.width = w;
    img.height = h;
    // The value 7 is arbitrary, as the tests look at sizes and not at colours. A 0x0 picture gets
    // an empty buffer.
    img.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 7);
    return img;
}

class RemotePicturesTest : public ::testing::Test {
protected:
    // The store is static and would carry pictures from one test into the next without these two
    // clears.
    void SetUp() override { RemotePictures::clear(); }
    void TearDown() override { RemotePictures::clear(); }
};

TEST_F(RemotePicturesTest, OneSpritePerAddressWithItsSizePublished) {
    std::string err;
    const std::string a = RemotePictures::put("https://cdn.example/a.png", picture(4, 3), err);
    ASSERT_FALSE(a.empty()) << err;
    EXPECT_EQ(eng::Image::spriteSizes().at(a).x, 4.0f);
    // The same address again replaces the picture under the same name.
    EXPECT_EQ(RemotePictures::put("https://cdn.example/a.png", picture(8, 2), err), a);
    EXPECT_EQ(RemotePictures::count(), 1u);
    // The replaced 4x3 picture no longer counts: the total is 64 bytes, not 48 + 64.
    EXPECT_EQ(RemotePictures::bytes(), 8u * 2u * 4u);
    EXPECT_EQ(RemotePictures::find(a)->width, 8);
    EXPECT_EQ(eng::Image::spriteSizes().at(a).y, 2.0f);
    RemotePictures::clear();
    EXPECT_EQ(RemotePictures::find(a), nullptr);
    EXPECT_EQ(eng::Image::spriteSizes().count(a), 0u);
}

TEST_F(RemotePicturesTest, PixelsReachTheEngineStoreUnderTheSpriteNameAndLeaveWithClear) {
    std::string err;
    const std::string a = RemotePictures::put("https://cdn.example/a.png", picture(4, 3), err);
    eng::PictureStore::put("menu/own", picture(1, 1));  // someone else's picture
    const eng::PictureStore::Entry* e = eng::PictureStore::find(a);
    ASSERT_NE(e, nullptr);
    // Copied now, because the second put may change the entry that e points to.
    const auto firstRevision = e->revision;
    EXPECT_EQ(e->picture.width, 4);
    EXPECT_EQ(e->picture.rgba.size(), 4u * 3u * 4u);
    // A replacement is a new revision, so the renderer uploads it again.
    RemotePictures::put("https://cdn.example/a.png", picture(2, 2), err);
    EXPECT_GT(eng::PictureStore::find(a)->revision, firstRevision);
    RemotePictures::clear();
    EXPECT_EQ(eng::PictureStore::find(a), nullptr);
    // Clearing must remove just the names this store published, not the whole engine store.
    EXPECT_NE(eng::PictureStore::find("menu/own"), nullptr);
    // Since clear() leaves this picture alone, it has to be removed by hand or it would stay for
    // later tests.
    eng::PictureStore::erase("menu/own");
}

TEST_F(RemotePicturesTest, EmptyOversizedOrOverBudgetPicturesAreRefusedWithAReason) {
    std::string err;
    const int side = sf::remote::kMaxPictureSide;
    // The two oversized cases break the limit on one side each, so both the width and the height
    // check are exercised.
    struct Case {
        int w, h;
        const char* reason;
    } cases[] = {{0, 0, "empty"}, {side + 1, 1, "pixels a side"}, {1, side + 1, "pixels a side"}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.reason);
        // Without this, a reason left from the previous case could satisfy the search below.
        err.clear();
        EXPECT_TRUE(RemotePictures::put("https://cdn.example/x.png", picture(k.w, k.h), err).empty());
        EXPECT_NE(err.find(k.reason), std::string::npos) << err;
    }
    EXPECT_EQ(RemotePictures::count(), 0u);

    // Full-size pictures until the budget runs out; what is kept stays within it.
    const std::size_t each = static_cast<std::size_t>(side) * side * 4;
    // Whole pictures that fit, by integer division. With a budget of 10 and pictures of 4, fit
    // would be 2 and a third would reach 12.
    const std::size_t fit = sf::remote::kMaxPictureBytes / each;
    for (std::size_t i = 0; i < fit; ++i)
        ASSERT_FALSE(RemotePictures::put("https://cdn.example/" + std::to_string(i), picture(side, side), err).empty());
    // A new address at this point adds to the total, unlike the replacement at the end, which
    // gives back the bytes of the old picture.
    EXPECT_TRUE(RemotePictures::put("https://cdn.example/one-more", picture(side, side), err).empty());
    EXPECT_NE(err.find("does not fit"), std::string::npos) << err;
    EXPECT_LE(RemotePictures::bytes(), sf::remote::kMaxPictureBytes);
    // Replacing a kept picture with one of the same size still fits.
    EXPECT_FALSE(RemotePictures::put("https://cdn.example/0", picture(side, side), err).empty());
}

}  // namespace
}  // namespace promotest
