/*
 * Turns a TrueType font into glyph atlases and lays out UTF-8 text as textured quads. face() bakes
 * an atlas the first time a size bucket is asked for and keeps it in faces_, while lines(),
 * measure() and layout() scale its metrics to the requested size. Text is decoded to code points,
 * wrapped by paragraph, then measured or placed with the same advance(), so widths agree. Loading
 * a font discards the baked faces, so references obtained from face() or layout() must not be kept
 * across a load.
 */
#include "app/render/Font.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace app {

// info holds pointers into data, so the bytes must stay alive and unmoved for as long as info is
// used. Replacing data requires a new stbtt_InitFont.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    bool ok = false;
};

namespace {

// Baked sizes; text in between is drawn from the next size up, scaled down.
constexpr int kBuckets[] = {8, 10, 12, 14, 16, 18, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 128};
// Drawn for code points without a baked glyph, including the U+FFFD that decodeUtf8() produces. It
// must itself be in atlasCodepoints().
constexpr std::uint32_t kReplacement = '?';

// The full set of characters that can be drawn: 95 from ASCII, 96 from Latin-1 and 17 symbols, 208
// in all. The control codes 127 to 159 are left out. A longer list makes each baked atlas larger.
std::vector<int> atlasCodepoints() {
    std::vector<int> cps;
    for (int c = 32; c < 127; ++c) cps.push_back(c);
    for (int c = 160; c < 256; ++c) cps.push_back(c);
    // Punctuation and symbols that menus and shop texts tend to use.
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0x2190, 0x2191,
                  0x2192, 0x2193, 0x2605, 0x2713, 0x2715})
        cps.push_back(c);
    return cps;
}

// Inverse of decodeUtf8() for valid code points. For example, U+20AC takes the three-byte branch
// and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

using Line = std::vector<std::uint32_t>;

}  // namespace

// The build can set the path through the macro. Nothing checks here that the file exists;
// loadFile() reports that.
const char* defaultUiFontPath() {
#ifdef SF_DEJAVU_FONT
    return SF_DEJAVU_FONT;
#else
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
#endif
}

// Constructor and destructor are defined here because unique_ptr needs the complete Impl to create
// and delete it.
Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

bool Font::loaded() const { return impl_->ok; }

// A file that cannot be opened leaves the current font in place, whereas one with unusable
// contents has already replaced it by the time loadMemory() fails.
bool Font::loadFile(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot open font";
        return false;
    }
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (!loadMemory(std::move(data), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool Font::loadMemory(std::vector<unsigned char> ttf, std::string& error) {
    // The baked faces belong to the old font. Clearing them and ok first means a failed load
    // leaves the font unloaded rather than half replaced.
    faces_.clear();
    impl_->ok = false;
    impl_->data = std::move(ttf);
    // stb_truetype reads without knowing the buffer's length, so tiny input is turned away before
    // parsing.
    if (impl_->data.size() < 12) {
        error = "not a TrueType font (too short)";
        return false;
    }
    // Index 0 picks the first font of a collection, or the font itself in a plain file. A negative
    // result means the data is not recognised.
    int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
        error = "not a TrueType font";
        return false;
    }
    impl_->ok = true;
    return true;
}

// Size 17 uses the 18-pixel bucket; 200 is above the largest, so 128 is used and scaled up.
const FontFace& Font::face(float size) {
    // The small subtraction keeps float noise from choosing a larger bucket: 12.005 becomes 11.995
    // and still rounds up to 12.
    int want = static_cast<int>(std::ceil(std::max(size, 1.0f) - 0.01f));
    int bucket = kBuckets[std::size(kBuckets) - 1];
    for (int b : kBuckets)
        if (b >= want) {
            bucket = b;
            break;
        }
    auto& slot = faces_[bucket];
    if (slot) return *slot;
    slot = std::make_unique<FontFace>();
    FontFace& f = *slot;
    f.pixelSize = bucket;
    // Without a font the face gets a transparent 1x1 atlas and no glyphs, so layout() adds no
    // quads. It stays cached until the next load clears faces_.
    if (!impl_->ok) {
        f.atlas = Image::solid(1, 1, 255, 255, 255, 0);
        return f;
    }
    const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(bucket));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
    f.ascent = static_cast<float>(asc) * scale;
    f.descent = static_cast<float>(desc) * scale;
    f.lineGap = static_cast<float>(gap) * scale;

    std::vector<int> cps = atlasCodepoints();
    std::vector<stbtt_packedchar> packed(cps.size());
    stbtt_pack_range range{};
    // STBTT_POINT_SIZE makes the packer size by the em square, matching the scale used for the
    // metrics above. A plain number would mean ascent-to-descent height, and glyphs would not fit
    // the metrics.
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(bucket));
    range.array_of_unicode_codepoints = cps.data();
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = packed.data();
    std::vector<unsigned char> alpha;
    int dim = 128;
    // Tries 128, 256 and so on until all glyphs fit, and stops at 4096 whatever the outcome. The
    // buffer is zeroed for each try, so no pixels from a failed one remain. One pixel of padding
    // keeps neighbouring glyphs apart under filtering.
    for (;; dim *= 2) {
        alpha.assign(static_cast<size_t>(dim) * static_cast<size_t>(dim), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, alpha.data(), dim, dim, 0, 1, nullptr)) break;
        int ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok || dim >= 4096) break;
    }
    f.atlas.width = f.atlas.height = dim;
    // Colour is white throughout and coverage goes into alpha: a coverage of 128 becomes 255, 255,
    // 255, 128.
    f.atlas.rgba.assign(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) f.atlas.rgba[i * 4 + 3] = alpha[i];
    for (size_t i = 0; i < cps.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        // The first four values are the box in atlas pixels; the offsets are relative to the pen
        // on the baseline, in baked pixels. packed has the same order as cps.
        f.glyphs[static_cast<std::uint32_t>(cps[i])] = {p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2,
                                                         p.xadvance};
    }
    return f;
}

std::vector<std::uint32_t> Font::decodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // Stray continuation bytes, invalid lead bytes and sequences cut off by the end of the
        // text become U+FFFD. Moving on by one byte lets decoding recover: E2 82 41 gives two
        // U+FFFD and then "A".
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (bad) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// A next of 0 means no following character, hence no kerning. Kerning comes in font units, so em
// first brings it to baked pixels, and scale then takes the sum to the requested size.
float Font::advance(const FontFace& f, std::uint32_t cp, std::uint32_t next, float scale) {
    auto it = f.glyphs.find(cp);
    if (it == f.glyphs.end()) it = f.glyphs.find(kReplacement);
    float adv = it != f.glyphs.end() ? it->second.xadvance : 0.0f;
    if (next && impl_->ok) {
        float em = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(f.pixelSize));
        adv += static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(cp),
                                                                static_cast<int>(next))) *
               em;
    }
    return adv * scale;
}

float Font::lineWidth(const FontFace& f, const std::vector<std::uint32_t>& cps, float scale) {
    float w = 0;
    for (size_t i = 0; i < cps.size(); ++i) w += advance(f, cps[i], i + 1 < cps.size() ? cps[i + 1] : 0, scale);
    return w;
}

// Descent is negative below the baseline, so subtracting it adds height: 15 and -4 with no gap
// give 19.
float Font::lineHeight(float size) {
    const FontFace& f = face(size);
    float scale = size / static_cast<float>(f.pixelSize);
    return (f.ascent - f.descent + f.lineGap) * scale;
}

namespace {

// Greedy word wrap on one paragraph; words longer than the width break anywhere.
template <class WidthFn>
void wrapParagraph(const Line& para, float maxWidth, WidthFn width, std::vector<Line>& out) {
    // A width of zero or less turns wrapping off. The half-pixel slack keeps rounding from
    // breaking text in a box of exactly its measured width. An empty paragraph leaves here as one
    // empty line, which preserves blank lines.
    if (maxWidth <= 0 || width(para) <= maxWidth + 0.5f) {
        out.push_back(para);
        return;
    }
    Line cur;
    size_t i = 0;
    while (i < para.size()) {
        size_t j = i;
        while (j < para.size() && para[j] != ' ') ++j;
        Line word(para.begin() + static_cast<std::ptrdiff_t>(i), para.begin() + static_cast<std::ptrdiff_t>(j));
        Line trial = cur;
        if (!trial.empty()) trial.push_back(' ');
        trial.insert(trial.end(), word.begin(), word.end());
        if (width(trial) <= maxWidth + 0.5f) {
            cur = std::move(trial);
        } else {
            // With characters 10 wide and a limit of 35, "ab cdefg" becomes "ab", "cde", "fg". The
            // rest of a split word stays in cur, so the next word can join it.
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            // The word alone may still be too long: split it by characters.
            for (std::uint32_t c : word) {
                Line t = cur;
                t.push_back(c);
                // The test for an empty line puts at least one character on it even when that
                // character is wider than the limit; otherwise empty lines would be added.
                if (!cur.empty() && width(t) > maxWidth + 0.5f) {
                    out.push_back(cur);
                    cur.clear();
                    cur.push_back(c);
                } else {
                    cur = std::move(t);
                }
            }
        }
        // Runs of spaces are skipped here, so a wrapped paragraph has single spaces between words,
        // while one that fits keeps its spacing.
        i = j;
        while (i < para.size() && para[i] == ' ') ++i;
    }
    out.push_back(cur);
}

}  // namespace

std::vector<std::string> Font::lines(std::string_view utf8, float size, float maxWidth) {
    const FontFace& f = face(size);
    float scale = size / static_cast<float>(f.pixelSize);
    std::vector<Line> ls;
    Line para;
    auto width = [&](const Line& l) { return lineWidth(f, l, scale); };
    for (std::uint32_t cp : decodeUtf8(utf8)) {
        // Dropping carriage returns makes Windows line ends count as one break.
        if (cp == '\r') continue;
        if (cp == '\n') {
            wrapParagraph(para, maxWidth, width, ls);
            para.clear();
        } else {
            para.push_back(cp == '\t' ? ' ' : cp);
        }
    }
    // The text after the last newline is a paragraph too, so empty text gives one empty line and
    // "a\n" gives two lines.
    wrapParagraph(para, maxWidth, width, ls);
    std::vector<std::string> out;
    for (const Line& l : ls) {
        std::string s;
        for (std::uint32_t cp : l) appendUtf8(s, cp);
        out.push_back(std::move(s));
    }
    return out;
}

// Height assumes a lineSpacing of 1, and empty text still measures one line high.
void Font::measure(std::string_view utf8, float size, float maxWidth, float& width, float& height) {
    const FontFace& f = face(size);
    float scale = size / static_cast<float>(f.pixelSize);
    width = 0;
    auto ls = lines(utf8, size, maxWidth);
    for (const auto& l : ls) width = std::max(width, lineWidth(f, decodeUtf8(l), scale));
    height = static_cast<float>(ls.size()) * lineHeight(size);
}

// Appends to `out` and returns the face whose atlas the quads refer to. Y grows downwards.
const FontFace& Font::layout(std::string_view utf8, float x, float y, float w, float h, const TextLayout& o,
                             std::vector<GlyphQuad>& out) {
    const FontFace& f = face(o.size);
    const float scale = o.size / static_cast<float>(f.pixelSize);
    const float lh = (f.ascent - f.descent + f.lineGap) * scale * o.lineSpacing;
    auto ls = lines(utf8, o.size, o.wrap ? w : 0.0f);
    const float total = static_cast<float>(ls.size()) * lh;
    float top = y;
    // Text taller than the box spills over both edges: with h 40 and a total of 60, top is y - 10.
    if (o.vAlign == VAlign::Middle) top = y + (h - total) * 0.5f;
    else if (o.vAlign == VAlign::Bottom) top = y + h - total;
    const float iw = static_cast<float>(f.atlas.width), ih = static_cast<float>(f.atlas.height);
    for (size_t li = 0; li < ls.size(); ++li) {
        Line cps = decodeUtf8(ls[li]);
        float lw = lineWidth(f, cps, scale);
        float pen = x;
        if (o.hAlign == HAlign::Center) pen = x + (w - lw) * 0.5f;
        else if (o.hAlign == HAlign::Right) pen = x + w - lw;
        // Whole pixels keep glyphs crisp when drawn at their baked size.
        float baseline = std::round(top + static_cast<float>(li) * lh + f.ascent * scale);
        for (size_t i = 0; i < cps.size(); ++i) {
            std::uint32_t cp = cps[i];
            auto it = f.glyphs.find(cp);
            if (it == f.glyphs.end()) it = f.glyphs.find(kReplacement);
            if (it != f.glyphs.end() && cp != ' ') {
                const FontFace::Glyph& g = it->second;
                // Only the drawn position is rounded. pen keeps its fraction, so rounding errors
                // do not add up along the line.
                float gx = std::round(pen) + g.xoff * scale;
                float gy = baseline + g.yoff * scale;
                // Dividing by the atlas size gives texture coordinates from 0 to 1: pixel 64 in a
                // 256-pixel atlas becomes 0.25.
                out.push_back({gx, gy, gx + (g.xoff2 - g.xoff) * scale, gy + (g.yoff2 - g.yoff) * scale, g.x0 / iw,
                               g.y0 / ih, g.x1 / iw, g.y1 / ih});
            }
            pen += advance(f, cp, i + 1 < cps.size() ? cps[i + 1] : 0, scale);
        }
    }
    return f;
}

}  // namespace app
