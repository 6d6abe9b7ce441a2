/*
 * Downloads a feed of promoted games, turns it into tiles and tells the waiting panels when they
 * can fill themselves. DownloadData passes the reply through readFeed to OrganizedData, which
 * makes the tiles and starts their thumbnail downloads. Each tile reports back through SetBool,
 * and Validate compares the number of reports with the number of tiles before it calls Init on the
 * panels. After that, GetItemGame supplies a random tile, preferring priority games. The work
 * belongs to the single registered instance; a duplicate starts no download.
 */
#include "game/promotion/InGamePromotion.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "game/promotion/ItemGame.hpp"
#include "game/promotion/ItemPromotionGame.hpp"
#include "game/promotion/RemoteList.hpp"

namespace sf {

ENG_REGISTER_RECORD(GameAttributesServer) {
    r.field("thumbnail_url", &GameAttributesServer::thumbnail_url);
    r.field("game_link", &GameAttributesServer::game_link);
    r.field("priority", &GameAttributesServer::priority);
}

ENG_REGISTER_COMPONENT(InGamePromotion) {
    t.field("url", &InGamePromotion::url);
    t.field("item_Game", &InGamePromotion::item_Game);
    t.field("getOfflineReferences", &InGamePromotion::getOfflineReferences);
    t.field("offline_ItemPromotionGame", &InGamePromotion::offline_ItemPromotionGame);
    t.field("ref_games", &InGamePromotion::ref_games);
    t.field("priorityGame", &InGamePromotion::priorityGame);
    t.op("Validate", &InGamePromotion::Validate);
    t.op("IsPriorityAvailable", &InGamePromotion::IsPriorityAvailable);
}

bool GameAttributesServer::readFeed(std::string_view body, std::vector<GameAttributesServer>& out,
                                    std::string& error) {
    out.clear();
    std::vector<nlohmann::json> entries;
    // Holds each entry's position for the log messages, since the index in entries need not match
    // the one in the feed.
    std::vector<std::size_t> positions;
    if (!remote::readEntries("InGamePromotion feed", body, entries, positions, error)) return false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        remote::EntryCheck check("InGamePromotion feed", positions[i], entries[i]);
        GameAttributesServer rec;
        // The chain stops at the first check that fails, so later fields of a bad entry are not
        // examined. One bad entry is skipped without rejecting the rest.
        check.address("thumbnail_url", rec.thumbnail_url) && check.address("game_link", rec.game_link) &&
            check.priority("priority", rec.priority);
        if (!check.ok()) {
            check.logSkip();
            continue;
        }
        out.push_back(std::move(rec));
    }
    return true;
}

void InGamePromotion::Awake() {
    Singleton::Awake();
    // Another object already holds the singleton, so this one sets nothing up.
    if (instance() != this) return;
    world().system<eng::ServicesSystem>();  // downloads complete in the frame's input phase
}

void InGamePromotion::Start() {
    // Once per run: the registered feed survives scene changes and never starts again.
    if (instance() != this) return;
    if (url.empty()) {
        eng::Log::write("InGamePromotion on " + gameObject().path() + ": no feed address set, nothing to promote");
        return;
    }
    if (std::string why = remote::checkAddress(url); !why.empty()) {
        eng::Log::write("InGamePromotion on " + gameObject().path() + ": feed address refused: " + why);
        return;
    }
    startSequence("DownloadData", DownloadData(url));
}

void InGamePromotion::OnDestroy() {
    // Cancelled before the base class gives up the registration; download_ is null once the reply
    // has arrived.
    if (download_) download_->cancel();
    Singleton::OnDestroy();
}

eng::Sequence InGamePromotion::DownloadData(std::string address) {
    download_ = eng::Services::instance().http().fetchText(address);
    std::shared_ptr<eng::HttpRequest> req = download_;
    auto arrived = [req] { return req->done(); };
    co_await eng::WaitUntil(arrived);
    download_.reset();
    if (!req->ok()) co_return;  // no feed today: no tiles, no retry
    std::vector<GameAttributesServer> records;
    std::string error;
    if (!GameAttributesServer::readFeed(req->body(), records, error)) {
        eng::Log::write("InGamePromotion: feed from " + address + " refused: " + error);
        co_return;
    }
    OrganizedData(records);
}

void InGamePromotion::OrganizedData(const std::vector<GameAttributesServer>& records) {
    ItemGame* tmpl = item_Game.get();
    if (!tmpl) {
        // An empty feed needs no template, so the missing reference is reported just when games
        // are lost by it.
        if (!records.empty())
            eng::Log::write("InGamePromotion on " + gameObject().path() + ": item_Game is not set, " +
                            std::to_string(records.size()) + " promoted game(s) not shown");
        return;
    }
    for (const auto& record : records) {
        eng::GameObject& copy = world().instantiate(tmpl->gameObject(), &gameObject());
        // A template kept switched off in the scene still gives working tiles.
        copy.setActive(true);
        auto* tile = copy.getComponent<ItemGame>();
        if (!tile) continue;
        // The tile is listed before Init starts its download, so its thumbnail is already expected
        // when the tile reports back.
        ref_games.emplace_back(tile);
        tile->Init(record);
    }
}

// Validate looks at how many values were stored, not at what they are, so a tile must call this
// once, and just after its picture is in place.
void InGamePromotion::SetBool(bool val) {
    tocheck.push_back(val);
    Validate();
}

// A panel that registers again is ignored, as a second entry would run its Init twice.
void InGamePromotion::registerPanel(ItemPromotionGame& panel) {
    for (auto& p : del_ItemPromotionGame)
        if (p.get() == &panel) return;
    del_ItemPromotionGame.emplace_back(&panel);
}

void InGamePromotion::Validate() {
    // With three tiles and two reports the sizes are 2 and 3, so nothing happens until the third
    // thumbnail arrives.
    if (tocheck.size() != ref_games.size()) return;
    std::erase_if(del_ItemPromotionGame, [](const eng::Ref<ItemPromotionGame>& p) { return !p; });
    // Without a live registered panel the call ends before ready_ is set, so Validate has to run
    // again once a panel has registered.
    if (del_ItemPromotionGame.empty()) return;
    ready_ = true;
    // Copied: a panel's Init may register another.
    auto panels = del_ItemPromotionGame;
    for (auto& p : panels)
        if (auto* panel = p.get()) panel->Init();
    if (getOfflineReferences)
        for (auto& p : offline_ItemPromotionGame)
            if (auto* panel = p.get()) panel->Init();
    eng::Log::write("Invoke call");
}

// Rebuilds priorityGame on each call, so the answer reflects the tiles alive now. GetItemGame
// relies on this side effect and draws from the list straight afterwards.
bool InGamePromotion::IsPriorityAvailable() {
    priorityGame.clear();
    for (auto& g : ref_games)
        if (auto* tile = g.get(); tile && tile->myData.isPriority()) priorityGame.emplace_back(tile);
    return !priorityGame.empty();
}

ItemGame* InGamePromotion::GetItemGame() {
    auto pick = [this](const std::vector<eng::Ref<ItemGame>>& from) -> ItemGame* {
        // Tiles that no longer exist are dropped before the draw, so the random index cannot land
        // on one. The result is null when none are left, and callers must allow for that.
        std::vector<ItemGame*> live;
        for (auto& g : from)
            if (auto* tile = g.get()) live.push_back(tile);
        if (live.empty()) return nullptr;
        return live[static_cast<std::size_t>(world().random().range(0, static_cast<int>(live.size())))];
    };
    if (IsPriorityAvailable()) return pick(priorityGame);
    return pick(ref_games);
}

}  // namespace sf
