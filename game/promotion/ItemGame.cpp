/*
 * Runs one promoted-game tile: it loads the thumbnail, can be shown or hidden, and opens the store
 * page when pressed. Init stores the record and starts DownloadSprite, which puts the picture on
 * the tile and then reports to InGamePromotion. Visibility lives entirely in the CanvasGroup, so a
 * tile without one ignores Show and Hide and counts as not shown.
 */
#include "game/promotion/ItemGame.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "game/promotion/InGamePromotion.hpp"
#include "game/promotion/RemoteList.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(ItemGame) {
    t.field("btn_Game", &ItemGame::btn_Game);
    t.field("myData", &ItemGame::myData);
    t.op("OnGame", &ItemGame::OnGame);
}

void ItemGame::Awake() {
    btn_Game = getComponent<eng::Button>();
    // bound_ keeps a repeated Awake from adding a second listener, which would open the page twice
    // per press.
    if (auto* b = btn_Game.get(); b && !bound_) {
        bound_ = true;
        b->onClick.addListener([this](const eng::Value&) { OnGame(); });
    }
}

void ItemGame::OnDestroy() {
    if (download_) download_->cancel();
}

// An Image on the tile itself is preferred; one further down is the fallback, and the result may
// be null.
eng::Image* ItemGame::image() const {
    if (auto* img = getComponent<eng::Image>()) return img;
    return gameObject().getComponentInChildren<eng::Image>(true);
}

eng::CanvasGroup* ItemGame::group() const { return getComponent<eng::CanvasGroup>(); }

void ItemGame::Show() {
    if (auto* g = group()) {
        g->alpha = 1;
        g->blocksRaycasts = true;
    }
}

void ItemGame::Hide() {
    if (auto* g = group()) {
        g->alpha = 0;
        g->blocksRaycasts = false;
    }
}

bool ItemGame::shown() const {
    auto* g = group();
    // Both values that Show sets are required, so a visible tile that takes no input does not
    // count.
    return g && g->alpha > 0 && g->blocksRaycasts;
}

void ItemGame::Init(const GameAttributesServer& record) {
    myData = record;
    startSequence("DownloadSprite", DownloadSprite(record.thumbnail_url));
}

eng::Sequence ItemGame::DownloadSprite(std::string url) {
    download_ = eng::Services::instance().http().fetchImage(url);
    std::shared_ptr<eng::HttpRequest> req = download_;
    auto arrived = [req] { return req->done(); };
    co_await eng::WaitUntil(arrived);
    download_.reset();
    if (!req->ok()) {
        // This tile is never counted, so the feed never becomes ready.
        eng::Log::write("WWW Error: " + req->error());
        co_return;
    }
    std::string error;
    // An empty name signals that the picture could not be stored; like a failed download, it ends
    // without a report to the feed.
    std::string sprite = remote::RemotePictures::put(url, req->image(), error);
    if (sprite.empty()) {
        eng::Log::write("WWW Error: " + error);
        co_return;
    }
    if (auto* img = image()) img->sprite = sprite;
    // Reported last, because this call may complete the feed and run the panels' Init at once,
    // when the sprite must already be set.
    if (auto* feed = InGamePromotion::Instance()) feed->SetBool(true);
}

void ItemGame::OnGame() {
    const std::string& link = myData.game_link;
    if (link.empty()) return;  // a tile that was never given a record
    // Checked at the press as well as in readFeed, since myData is also a registered field and can
    // be filled without passing through the feed.
    if (std::string why = remote::checkAddress(link); !why.empty()) {
        eng::Log::write("ItemGame on " + gameObject().path() + ": store page not opened: " + why);
        return;
    }
    eng::Services::instance().urls().open(link);
}

}  // namespace sf
