/*
 * Fetches a list of missions over HTTP and builds a grid of cards from it. Start checks the
 * address and launches DownloadData, which waits for the reply, parses it into records and hands
 * them to PopulateData. That method copies the template for each record meant for this
 * application, and placeCard works out where the copy sits. A failure on the way is logged and
 * leaves the screen without new cards.
 */
#include "game/promotion/DynamicMissionScreen.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/promotion/MissionItem.hpp"
#include "game/promotion/RemoteList.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(DynamicMissionScreen) {
    t.field("link", &DynamicMissionScreen::link);
    t.field("itemMissionStats", &DynamicMissionScreen::itemMissionStats);
    t.field("pnl_MissionItemsContainer", &DynamicMissionScreen::pnl_MissionItemsContainer);
    t.field("columns", &DynamicMissionScreen::columns);
    t.field("cardSpacing", &DynamicMissionScreen::cardSpacing);
}

void DynamicMissionScreen::Awake() { world().system<eng::ServicesSystem>(); }

void DynamicMissionScreen::Start() {
    const std::string where = "DynamicMissionScreen on " + gameObject().path() + ": ";
    if (link.empty()) {
        eng::Log::write(where + "no mission list address set");
        return;
    }
    if (std::string why = remote::checkAddress(link); !why.empty()) {
        eng::Log::write(where + "mission list address refused: " + why);
        return;
    }
    startSequence("DownloadData", DownloadData(link));
}

// download_ is set just while a request is running, so a finished download is not cancelled here.
void DynamicMissionScreen::OnDestroy() {
    if (download_) download_->cancel();
}

// The address is taken by value because the sequence outlives the call that starts it; a reference
// could dangle after the first wait.
eng::Sequence DynamicMissionScreen::DownloadData(std::string url) {
    download_ = eng::Services::instance().http().fetchText(url);
    // This second owner keeps the request alive for reading after download_ is reset below.
    std::shared_ptr<eng::HttpRequest> req = download_;
    auto arrived = [req] { return req->done(); };
    co_await eng::WaitUntil(arrived);
    download_.reset();
    if (!req->ok()) {
        eng::Log::write(req->error());
        co_return;
    }
    std::vector<MissionStats> records;
    std::string error;
    if (!MissionStats::readList(req->body(), eng::Services::instance().identity().applicationId(), records, error)) {
        eng::Log::write("DynamicMissionScreen: mission list from " + url + " refused: " + error);
        co_return;
    }
    PopulateData(records);
}

void DynamicMissionScreen::PopulateData(const std::vector<MissionStats>& records) {
    const std::string& own = eng::Services::instance().identity().applicationId();
    MissionItem* tmpl = itemMissionStats.get();
    eng::GameObject* container = pnl_MissionItemsContainer.get();
    int number = 0;
    for (const auto& record : records) {
        // Skipped records use up no number and no grid place: if the second of three is hidden,
        // the others become cards 1 and 2.
        if (!record.shownFor(own)) continue;
        // Tested inside the loop so that a list with nothing to show does not log a missing
        // reference.
        if (!tmpl || !container) {
            eng::Log::write("DynamicMissionScreen on " + gameObject().path() + ": " +
                            (tmpl ? "pnl_MissionItemsContainer" : "itemMissionStats") + " is not set, no cards made");
            return;
        }
        eng::GameObject& copy = world().instantiate(tmpl->gameObject(), container);
        copy.setActive(true);  // the template may be kept switched off
        auto* card = copy.getComponent<MissionItem>();
        if (!card) continue;
        // The place comes from the number of cards already made, before this one is added, so the
        // first card gets index 0 and a later call continues the grid.
        placeCard(copy, static_cast<int>(cards_.size()));
        ++number;
        cards_.emplace_back(card);
        card->InitItem(record, number);
    }
}

void DynamicMissionScreen::placeCard(eng::GameObject& card, int index) const {
    // A copy keeps the template's place; without this every card would sit on the first.
    auto* rect = card.getComponent<eng::RectTransform>();
    const auto* tmpl = itemMissionStats ? itemMissionStats->gameObject().getComponent<eng::RectTransform>() : nullptr;
    if (!rect || !tmpl) return;
    // With 4 columns, index 5 gives column 1 and row 1. For a 200 by 100 template and a spacing of
    // 20, that card sits 220 to the right and 120 down; rows go down by lowering y.
    const int perRow = columns < 1 ? 1 : columns;
    const float col = static_cast<float>(index % perRow);
    const float row = static_cast<float>(index / perRow);
    rect->anchoredPosition = tmpl->anchoredPosition + eng::Vec2{col * (tmpl->sizeDelta.x + cardSpacing),
                                                                -row * (tmpl->sizeDelta.y + cardSpacing)};
}

}  // namespace sf
