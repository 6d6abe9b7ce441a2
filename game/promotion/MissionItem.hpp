#pragma once
// One card of the remote mission list: number, title and thumbnail. It can be
// pressed once its thumbnail has arrived; pressing asks for confirmation in the
// main menu's generic popup, and confirming opens the advertised game's store page.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "game/promotion/MissionStats.hpp"

namespace eng {
class Button;
class HttpRequest;
class Image;
class Text;
}  // namespace eng

namespace sf {

class MissionItem : public eng::Component {
    ENG_COMPONENT(MissionItem, eng::Component)
public:
    static constexpr const char* kPopupTitle = "More Missions";
    static constexpr const char* kPopupMessage = "Do you want to download more missions from Playstore ?";
    static constexpr const char* kPopupButton = "Continue";
    static constexpr const char* kPopupAction = "OnMission";

    eng::Ref<eng::Button> btn_Mission;
    eng::Ref<eng::Image> img_MissionSprite;
    eng::Ref<eng::Text> txt_LevelCount;
    eng::Ref<eng::Text> txt_Loading;
    eng::Ref<eng::Text> txt_MissionName;
    MissionStats myStats;
    bool sprDownloaded = false;

    void Awake() override;
    void OnDestroy() override;

    void InitItem(const MissionStats& record, int number);
    void OPenConfirmationPopup();
    void OnMission();
    eng::Sequence DownloadSprite(std::string url);

private:
    bool hasRecord_ = false;
    bool bound_ = false;
    std::shared_ptr<eng::HttpRequest> download_;
};

}  // namespace sf
