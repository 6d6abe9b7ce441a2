/*
 * Registers the text component's fields and the names of its enums, so scene data can set them.
 */
#include "engine/ui/Text.hpp"

#include "engine/core/Reflect.hpp"

namespace eng {

// Each number is the enumerator's position in the header, as MiddleCenter, the fifth, is 4;
// inserting one there means renumbering here.
ENG_REGISTER_ENUM(TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
                  {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7},
                  {"LowerRight", 8});
ENG_REGISTER_ENUM(FontStyle, {"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3});

ENG_REGISTER_COMPONENT(Text) {
    t.field("text", &Text::text);
    t.field("font", &Text::font);
    t.field("fontSize", &Text::fontSize);
    t.field("fontStyle", &Text::fontStyle);
    t.field("alignment", &Text::alignment);
    t.field("richText", &Text::richText);
    t.validate([](const Text& x, std::vector<std::string>& errs) {
        if (x.fontSize <= 0) errs.push_back("fontSize must be positive");
    });
}

}  // namespace eng
