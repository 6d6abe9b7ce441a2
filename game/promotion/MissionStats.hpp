#pragma once
// One entry of the remote mission list.
#include <string>
#include <string_view>
#include <vector>

namespace sf {

struct MissionStats {
    std::string name;           // card title
    std::string status;         // exactly "True" lists the entry
    std::string bundle_id;      // the advertised game's application identifier
    std::string thumbnail_url;  // card picture
    std::string game_link;      // store page opened on confirmation

    // Listed, and not this game advertising itself.
    bool shownFor(const std::string& ownApplicationId) const {
        return status == "True" && bundle_id != ownApplicationId;
    }

    // The entries of a downloaded list body, in list order: those switched off or
    // naming `ownApplicationId` are dropped without a word; the others are kept only
    // if every field passes its check (a rejected one is logged with its index and
    // field). False (with a reason) when the body is not a JSON array.
    static bool readList(std::string_view body, const std::string& ownApplicationId, std::vector<MissionStats>& out,
                         std::string& error);
};

}  // namespace sf
