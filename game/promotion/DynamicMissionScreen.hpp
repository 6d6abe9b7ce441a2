#pragma once
// The "more missions" screen: downloads the mission list from `link` once per
// screen (when it first becomes active) and puts one numbered card per shown entry
// into pnl_MissionItemsContainer, copied from the itemMissionStats template. The cards
// are laid out in rows of `columns`: the first takes the template's place, each next
// one the template's width plus `cardSpacing` to the right, and a full row continues
// one card height plus `cardSpacing` below.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "game/promotion/MissionStats.hpp"

namespace eng {
class HttpRequest;
}

namespace sf {

class MissionItem;

class DynamicMissionScreen : public eng::Component {
    ENG_COMPONENT(DynamicMissionScreen, eng::Component)
public:
    std::string link;
    eng::Ref<MissionItem> itemMissionStats;
    eng::Ref<eng::GameObject> pnl_MissionItemsContainer;
    int columns = 4;            // cards per row; below 1 counts as 1
    float cardSpacing = 20.0f;  // gap between neighbouring cards, both ways

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PopulateData(const std::vector<MissionStats>& records);
    eng::Sequence DownloadData(std::string url);

    // The cards made so far, in list order.
    const std::vector<eng::Ref<MissionItem>>& cards() const { return cards_; }

private:
    void placeCard(eng::GameObject& card, int index) const;

    std::shared_ptr<eng::HttpRequest> download_;
    std::vector<eng::Ref<MissionItem>> cards_;
};

}  // namespace sf
