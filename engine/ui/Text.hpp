#pragma once
// A line or block of text in its rectangle.
#include <string>

#include "engine/ui/Graphic.hpp"

namespace eng {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
    ENG_COMPONENT(Text, Graphic)
public:
    Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }
    std::string text;
    std::string font;  // font name; empty = the front end's default
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
};

// Sets an optional text's string; a missing or destroyed one is skipped.
inline void setText(const Ref<Text>& t, const std::string& s) {
    if (auto* p = t.get()) p->text = s;
}

}  // namespace eng
