#pragma once
// One tile of the promoted-games feed: its picture (downloaded once), its record,
// and its button, which opens the game's store page. Copies made by the panels keep
// the picture and answer presses with their own record; they never download.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "game/promotion/GameAttributesServer.hpp"

namespace eng {
class Button;
class CanvasGroup;
class HttpRequest;
class Image;
}  // namespace eng

namespace sf {

class ItemGame : public eng::Component {
    ENG_COMPONENT(ItemGame, eng::Component)
public:
    eng::Ref<eng::Button> btn_Game;
    GameAttributesServer myData;

    void Awake() override;
    void OnDestroy() override;

    void Init(const GameAttributesServer& record);
    void OnGame();
    eng::Sequence DownloadSprite(std::string url);

    // Shown: opaque and taking presses; hidden: invisible and letting them through.
    void Show();
    void Hide();
    bool shown() const;

    eng::Image* image() const;
    eng::CanvasGroup* group() const;

private:
    std::shared_ptr<eng::HttpRequest> download_;
    bool bound_ = false;
};

}  // namespace sf
