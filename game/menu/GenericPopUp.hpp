#pragma once
// The one message and confirmation dialog: a title, a message, one button with a
// caption, and an action name that decides what the button does. Filling it does
// not show it: the caller switches the popup's object on.
#include <functional>
#include <string>

#include "engine/core/Component.hpp"

namespace eng {
class AudioSource;
class Text;
}  // namespace eng

namespace sf {

class MissionItem;

class GenericPopUp : public eng::Component {
    ENG_COMPONENT(GenericPopUp, eng::Component)
public:
    using Action = std::function<void()>;

    eng::Ref<MissionItem> game;  // the mission card of "OnMission"
    eng::Ref<eng::Text> title;
    eng::Ref<eng::Text> msg;
    eng::Ref<eng::Text> buttonText;
    std::string action;
    std::string clicked;     // click sound clip
    std::string popupSound;  // clip of the panel; not played by code
    eng::Ref<eng::GameObject> closeButton;
    Action gameAction;  // run by "free"

    void setPopUp(std::string label, std::string des, std::string btnText, std::string act);
    void ShowPopup(std::string label, std::string des, std::string btnText, std::string act, Action toPerform);
    void registerGame(MissionItem* g);
    void PopUpAction();
    void closePopUp();
    // Plays the clip once, only while the saved text "Sounds" is "True".
    void Sound(const std::string& aud);

    // The texts last filled in (the text widgets may be missing).
    const std::string& shownTitle() const { return title_; }
    const std::string& shownMessage() const { return msg_; }
    const std::string& shownButton() const { return button_; }

private:
    std::string title_, msg_, button_;
};

}  // namespace sf
