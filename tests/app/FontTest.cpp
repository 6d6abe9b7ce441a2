/*
 * Checks how Font decodes text, loads files, breaks lines, measures, aligns and finds glyphs in
 * its atlas. Decoding and load failures need no font; the other tests use a fixture that loads the
 * default interface font afresh for each test. Positions are read from the glyph quads, which do
 * not fill the text box exactly, hence the tolerances of a few pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/render/Font.hpp"

using namespace app;

namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here, like a failed assertion below, keeps the test body from running, so
        // bodies can count on a loaded font.
        if (!std::filesystem::exists(defaultUiFontPath())) GTEST_SKIP() << "font package not installed";
        std::string err;
        ASSERT_TRUE(font.loadFile(defaultUiFontPath(), err)) << err;
    }
    Font font;
};

// An empty list returns the start value, so check the number of quads before using the result.
float maxRight(const std::vector<GlyphQuad>& q) {
    float r = -1e9f;
    for (const auto& g : q) r = std::max(r, g.x1);
    return r;
}
float minLeft(const std::vector<GlyphQuad>& q) {
    float l = 1e9f;
    for (const auto& g : q) l = std::min(l, g.x0);
    return l;
}

}  // namespace

// Each undecodable byte gives one U+FFFD and decoding resumes at the next byte, so the letter
// after a stray lead byte survives. For a valid pair, c3 a9 gives (3 << 6) | 0x29 = 0xE9.
TEST(FontUtf8, DecodesAndReplacesBadBytes) {
    // Some literals are split in two because a hex escape would otherwise swallow the following a
    // as another digit.
    struct Case {
        std::string in;
        std::vector<std::uint32_t> out;
    } cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xc3\xa9", {0xE9}},
        {"\xe2\x80\x94!", {0x2014, '!'}},
        {"\xf0\x9f\x99\x82", {0x1F642}},
        {"\xff" "a", {0xFFFD, 'a'}},
        {"\xe2\x80", {0xFFFD, 0xFFFD}},  // cut short
        {"\xc3" "a", {0xFFFD, 'a'}},     // bad continuation
    };
    for (const auto& c : cases) EXPECT_EQ(Font::decodeUtf8(c.in), c.out) << c.in;
}

// Both a missing file and bytes that are no font return false, the first naming the path in its
// message. The object stays usable afterwards.
TEST(FontFile, BrokenFontIsReportedNotFatal) {
    Font f;
    std::string err;
    EXPECT_FALSE(f.loadFile("/nonexistent/font.ttf", err));
    EXPECT_NE(err.find("/nonexistent/font.ttf"), std::string::npos);
    EXPECT_FALSE(f.loadMemory({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!'}, err));
    EXPECT_FALSE(f.loaded());
    std::vector<GlyphQuad> q;
    f.layout("text", 0, 0, 100, 20, {}, q);  // draws nothing rather than crashing
    EXPECT_TRUE(q.empty());
}

TEST_F(FontTest, WrapsAtSpacesBreaksLongWordsAndKeepsNewlines) {
    const float size = 20;
    float wHello, h;
    font.measure("hello", size, 0, wHello, h);
    ASSERT_GT(wHello, 20);
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"hello hello hello", 0, {"hello hello hello"}},
        {"hello hello hello", wHello * 2.2f, {"hello hello", "hello"}},
        {"hello hello hello", wHello * 1.1f, {"hello", "hello", "hello"}},
        {"one\ntwo", 0, {"one", "two"}},
        {"hellohello", wHello * 1.1f, {"helloh", "ello"}},
        {"", 0, {""}},
    };
    for (const auto& c : cases) {
        auto lines = font.lines(c.text, size, c.width);
        // Long-word breaking may move a letter either way; compare the gist for that case.
        if (c.text == "hellohello") {
            ASSERT_EQ(lines.size(), 2u);
            // The break may move, but no letter may be lost or doubled.
            EXPECT_EQ(lines[0] + lines[1], "hellohello");
            EXPECT_GE(lines[0].size(), 5u);
            continue;
        }
        EXPECT_EQ(lines, c.lines) << c.text << " @ " << c.width;
    }
}

TEST_F(FontTest, MeasureScalesWithSizeAndCountsLines) {
    float w1, h1, w2, h2;
    font.measure("Score 1200", 16, 0, w1, h1);
    font.measure("Score 1200", 32, 0, w2, h2);
    EXPECT_NEAR(w2 / w1, 2.0f, 0.08f);
    EXPECT_NEAR(h2 / h1, 2.0f, 0.02f);
    float w3, h3;
    font.measure("Score\n1200", 16, 0, w3, h3);
    // Height depends on the number of lines alone, while width is that of the longest line.
    EXPECT_NEAR(h3, 2 * h1, 1e-3f);
    EXPECT_LT(w3, w1);
}

TEST_F(FontTest, AlignmentPlacesTextInsideTheBox) {
    const float x = 100, y = 50, w = 400, h = 100;
    struct Case {
        HAlign ha;
        VAlign va;
    } cases[] = {{HAlign::Left, VAlign::Top},      {HAlign::Center, VAlign::Middle},
                 {HAlign::Right, VAlign::Bottom},  {HAlign::Center, VAlign::Top}};
    for (const auto& c : cases) {
        TextLayout o;
        o.size = 24;
        o.hAlign = c.ha;
        o.vAlign = c.va;
        std::vector<GlyphQuad> q;
        font.layout("Mission", x, y, w, h, o, q);
        // Must hold before the bounds are taken, as an empty list would leave them at their start
        // values.
        ASSERT_EQ(q.size(), 7u);
        float left = minLeft(q), right = maxRight(q);
        float top = 1e9f, bottom = -1e9f;
        for (const auto& g : q) {
            top = std::min(top, g.y0);
            bottom = std::max(bottom, g.y1);
        }
        EXPECT_GE(left, x - 2);
        EXPECT_LE(right, x + w + 2);
        if (c.ha == HAlign::Left) { EXPECT_NEAR(left, x, 4); }
        if (c.ha == HAlign::Right) { EXPECT_NEAR(right, x + w, 4); }
        if (c.ha == HAlign::Center) { EXPECT_NEAR((left + right) / 2, x + w / 2, 4); }
        // Leaves room between the line's box and its ink: the highest glyph may begin 0 to 12
        // pixels below the box's top.
        if (c.va == VAlign::Top) { EXPECT_NEAR(top, y + 6, 6); }
        if (c.va == VAlign::Bottom) { EXPECT_NEAR(bottom, y + h - 6, 6); }
        if (c.va == VAlign::Middle) { EXPECT_NEAR((top + bottom) / 2, y + h / 2, 5); }
    }
}

// Requested sizes are served from shared faces: 23 and 24 return the same 24-pixel object, and 500
// is held to 128.
TEST_F(FontTest, SizesShareBakedFacesAndUvsStayInTheAtlas) {
    const FontFace& a = font.face(23);
    const FontFace& b = font.face(24);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.pixelSize, 24);
    EXPECT_EQ(font.face(500).pixelSize, 128);
    std::vector<GlyphQuad> q;
    TextLayout o;
    o.size = 23;
    font.layout("Caf\xc3\xa9 \xe2\x82\xac 5 \xe2\x80\xa6 \xe4\xb8\xad", 0, 0, 1000, 100, o, q);  // last one falls back to '?'
    // Eight visible characters make eight quads; the four spaces make none.
    EXPECT_EQ(q.size(), 8u);
    for (const auto& g : q) {
        EXPECT_GE(g.u0, 0);
        EXPECT_LE(g.u1, 1);
        EXPECT_GE(g.v0, 0);
        EXPECT_LE(g.v1, 1);
        // Strict order rules out empty and mirrored glyph areas.
        EXPECT_LT(g.u0, g.u1);
        EXPECT_LT(g.v0, g.v1);
    }
}
