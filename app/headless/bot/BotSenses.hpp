#pragma once
// What the bot can know, read fresh each frame the way a player reads the screen:
// the buttons a finger could press (with their captions), the texts on show, the HUD's
// figures, its own camera and body, the soldiers it can see, and the navigation mesh.
// Nothing here knows a game class: only scene objects, tags, layers, UI widgets,
// physics rays and the navigation mesh.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace sfbot {

struct SeenButton {
    eng::GameObject* object = nullptr;
    std::string caption;  // upper case, as printed on the button ("" for a bare widget)
    eng::Vec2 centre;
};

struct SeenText {
    eng::GameObject* object = nullptr;
    std::string text;
};

// The soldiers a player could make out on the screen or on the radar.
struct Enemy {
    eng::Ref<eng::GameObject> object;
    eng::Vec3 body;        // centre of the torso
    eng::Vec3 head;        // centre of the head
    float distance = 0;    // from the camera
    bool visible = false;  // a ray from the camera reaches it unhindered
    bool bodyVisible = false, headVisible = false;  // which part (behind a car, only the head)
};

// A spot the mission wants the player at next, as the level's data says (the gate's
// keypad, the terminal, the exit): what a player reads off the scenery and the radar.
struct SeenGoal {
    eng::Ref<eng::GameObject> object;
    eng::Vec3 position;
    int order = 0;
    std::string action;   // "reach", "press", "hold", "shoot"
    std::string caption;  // upper case
    float radius = 1.5f;
    std::string note;
};

// HUD figures as printed; -1 where the HUD shows none.
struct HudFigures {
    int health = -1;       // percent
    int magazine = -1;     // rounds in the magazine
    int spare = -1;        // rounds left to reload with
    int grenades = -1;
    std::string enemyCounter;
    std::string distance;  // the distance marker ("42 M"), "" when none shows
};

class Senses {
public:
    explicit Senses(eng::World& w) : world_(w) {}
    void refresh();

    // ---- screens ----
    const std::vector<SeenButton>& buttons() const { return buttons_; }
    const std::vector<SeenText>& texts() const { return texts_; }
    const SeenButton* button(std::string_view caption) const;      // by caption
    const SeenButton* buttonNamed(std::string_view name) const;    // by widget name
    bool showsText(std::string_view text) const;                   // a visible text containing it
    // The movement stick and the look pad when the HUD shows them.
    eng::GameObject* stick() const { return stick_.get(); }
    eng::GameObject* lookPad() const { return lookPad_.get(); }
    const HudFigures& hud() const { return hud_; }
    // A full-screen advert covers the game (it ends by itself).
    bool advertShowing() const { return advert_; }
    const std::string& scene() const { return scene_; }

    // ---- the world ----
    eng::GameObject* player() const { return player_.get(); }
    eng::GameObject* camera() const { return camera_.get(); }
    const std::vector<Enemy>& enemies() const { return enemies_; }
    // The live goal markers (object active), lowest order first, scene order among equals.
    const std::vector<SeenGoal>& goals() const { return goals_; }
    // The own gun's muzzle flash is showing (a shot went off).
    bool muzzleFlash() const { return muzzleFlash_; }
    // Whether a ray from the camera reaches `target` (or one of its parts) unhindered.
    bool lineOfSight(eng::Vec3 from, eng::Vec3 to, const eng::GameObject* target) const;
    // Walkable path corners from `from` to `to`; empty when there is no way.
    std::vector<eng::Vec3> path(eng::Vec3 from, eng::Vec3 to) const;
    std::optional<eng::Vec3> onMesh(eng::Vec3 p, float within) const;

private:
    void readScreens();
    void readHud();
    void readWorld();

    eng::World& world_;
    std::string scene_;
    std::vector<SeenButton> buttons_;
    std::vector<SeenText> texts_;
    eng::Ref<eng::GameObject> stick_, lookPad_, player_, camera_;
    HudFigures hud_;
    std::vector<Enemy> enemies_;
    std::vector<SeenGoal> goals_;
    bool muzzleFlash_ = false;
    bool advert_ = false;
};

// Leading integer of a text ("30/150" gives 30), or -1.
int leadingNumber(std::string_view s);
std::string upper(std::string_view s);

}  // namespace sfbot
