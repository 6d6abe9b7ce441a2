#pragma once
// One entry of the promoted-games feed.
#include <string>
#include <string_view>
#include <vector>

namespace sf {

struct GameAttributesServer {
    std::string thumbnail_url;  // tile picture
    std::string game_link;      // store page opened when the tile is pressed
    std::string priority;       // exactly "1" marks a priority game

    bool isPriority() const { return priority == "1"; }

    // The entries of a downloaded feed body that pass every check, in feed order;
    // each rejected entry is logged with its index and field. False (with a reason)
    // when the body is not a JSON array.
    static bool readFeed(std::string_view body, std::vector<GameAttributesServer>& out, std::string& error);
};

}  // namespace sf
