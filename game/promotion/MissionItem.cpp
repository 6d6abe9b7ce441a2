/*
 * Turns the downloaded mission list into records and runs the card that advertises each one.
 * readList filters and checks entries; InitItem puts one record on a card with its button locked,
 * and DownloadSprite unlocks it once the picture is stored. A press then goes through
 * OPenConfirmationPopup to the shared popup, and confirming leads to OnMission, which opens the
 * store page. sprDownloaded links the two halves: OnMission does nothing until it is set.
 */
#include "game/promotion/MissionItem.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/services/JsonRecords.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/menu/MainMenuController.hpp"
#include "game/promotion/RemoteList.hpp"

namespace sf {

ENG_REGISTER_RECORD(MissionStats) {
    r.field("name", &MissionStats::name);
    r.field("status", &MissionStats::status);
    r.field("bundle_id", &MissionStats::bundle_id);
    r.field("thumbnail_url", &MissionStats::thumbnail_url);
    r.field("game_link", &MissionStats::game_link);
}

ENG_REGISTER_COMPONENT(MissionItem) {
    t.field("btn_Mission", &MissionItem::btn_Mission);
    t.field("img_MissionSprite", &MissionItem::img_MissionSprite);
    t.field("txt_LevelCount", &MissionItem::txt_LevelCount);
    t.field("txt_Loading", &MissionItem::txt_Loading);
    t.field("txt_MissionName", &MissionItem::txt_MissionName);
    t.field("myStats", &MissionItem::myStats);
    t.field("sprDownloaded", &MissionItem::sprDownloaded);
    t.op("OPenConfirmationPopup", &MissionItem::OPenConfirmationPopup);
    t.op("OnMission", &MissionItem::OnMission);
}

bool MissionStats::readList(std::string_view body, const std::string& ownApplicationId, std::vector<MissionStats>& out,
                            std::string& error) {
    out.clear();
    std::vector<nlohmann::json> entries;
    std::vector<std::size_t> positions;
    // Only an unusable body fails the whole list; a bad entry further down costs just itself.
    if (!remote::readEntries("DynamicMissionScreen list", body, entries, positions, error)) return false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const nlohmann::json& e = entries[i];
        // Switched-off entries and this game itself are left out before any check.
        MissionStats rec;
        // A missing status stays empty, which is not "True", so such an entry is dropped silently.
        if (auto it = e.find("status"); it != e.end()) eng::json_records::toText(*it, rec.status);
        if (auto it = e.find("bundle_id"); it != e.end()) eng::json_records::toText(*it, rec.bundle_id);
        if (!rec.shownFor(ownApplicationId)) continue;
        // positions[i] is the index in the downloaded array, which can differ from i. For [5,
        // {...}] the object is entries[0] but is logged as entry 1.
        remote::EntryCheck check("DynamicMissionScreen list", positions[i], e);
        // The chain stops at the first field that fails, and the outcome is read back through
        // ok(). bundle_id is the one optional field here.
        check.text("name", rec.name, true) && check.text("bundle_id", rec.bundle_id, false) &&
            check.address("thumbnail_url", rec.thumbnail_url) && check.address("game_link", rec.game_link);
        if (!check.ok()) {
            check.logSkip();
            continue;
        }
        out.push_back(std::move(rec));
    }
    return true;
}

void MissionItem::Awake() {
    // A button assigned in the scene wins over one found on the same object. bound_ keeps a second
    // Awake from adding a second listener, which would handle each press twice.
    if (!btn_Mission) btn_Mission = getComponent<eng::Button>();
    if (auto* b = btn_Mission.get(); b && !bound_) {
        bound_ = true;
        // The listener holds a ref instead of a bare this, so a press arriving after the card is
        // gone does nothing.
        b->onClick.addListener([ref = eng::Ref<MissionItem>(this)](const eng::Value&) {
            if (auto* self = ref.get()) self->OPenConfirmationPopup();
        });
    }
}

void MissionItem::OnDestroy() {
    // download_ is set only while a request is pending, so a finished one is not cancelled here.
    if (download_) download_->cancel();
}

void MissionItem::InitItem(const MissionStats& record, int number) {
    // Locked before the record changes, so the card cannot be pressed for a game whose picture has
    // not arrived.
    if (auto* b = btn_Mission.get()) b->interactable = false;
    myStats = record;
    sprDownloaded = false;
    if (auto* t = txt_LevelCount.get()) t->text = std::to_string(number);
    if (auto* t = txt_Loading.get()) t->text = "Loading...";
    if (auto* t = txt_MissionName.get()) t->text = record.name;
    startSequence("DownloadSprite", DownloadSprite(record.thumbnail_url));
}

eng::Sequence MissionItem::DownloadSprite(std::string url) {
    download_ = eng::Services::instance().http().fetchImage(url);
    // A second owner keeps the request alive after download_ is reset below, while its error and
    // image are still needed.
    std::shared_ptr<eng::HttpRequest> req = download_;
    auto arrived = [req] { return req->done(); };
    co_await eng::WaitUntil(arrived);
    download_.reset();
    std::string error = req->error();
    std::string sprite;
    // A successful download can still be turned down by put, for instance when a side exceeds 1024
    // pixels. put then fills error and returns an empty name, so both kinds of failure meet in the
    // test below.
    if (req->ok()) sprite = remote::RemotePictures::put(url, req->image(), error);
    if (sprite.empty()) {
        // The card keeps its loading text and cannot be pressed.
        eng::Log::write("WWW Error: " + error);
        co_return;
    }
    eng::Log::write("WWW Ok! and Sprite Downloaded");
    if (auto* t = txt_Loading.get()) t->gameObject().setActive(false);
    if (auto* b = btn_Mission.get()) b->interactable = true;
    if (auto* img = img_MissionSprite.get()) img->sprite = sprite;
    sprDownloaded = true;
}

void MissionItem::OPenConfirmationPopup() {
    const std::string where = "MissionItem on " + gameObject().path() + ": ";
    MainMenuController* menu = MainMenuController::instance.get();
    eng::GameObject* popupObj = menu ? menu->genericPopup.get() : nullptr;
    if (!popupObj) {
        eng::Log::write(where + "no generic popup (MainMenuController.genericPopup) to confirm with");
        return;
    }
    auto* popup = popupObj->getComponent<GenericPopUp>();
    if (!popup) {
        eng::Log::write(where + "popup " + popupObj->path() + " has no GenericPopUp");
        return;
    }
    // Texts and target are set before the popup is activated, so it never appears with another
    // caller's content.
    popup->setPopUp(kPopupTitle, kPopupMessage, kPopupButton, kPopupAction);
    // The popup calls OnMission on this card when the player confirms.
    popup->registerGame(this);
    popupObj->setActive(true);
}

void MissionItem::OnMission() {
    if (myStats.game_link.empty() || !sprDownloaded) return;
    // readList has already checked this address, but InitItem accepts a record from any caller, so
    // it is checked again right before opening.
    if (std::string why = remote::checkAddress(myStats.game_link); !why.empty()) {
        eng::Log::write("MissionItem on " + gameObject().path() + ": store page not opened: " + why);
        return;
    }
    eng::Services::instance().urls().open(myStats.game_link);
}

}  // namespace sf
