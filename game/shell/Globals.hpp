#pragma once
// Values shared by the whole process that are never saved: they start afresh with
// every launch.
namespace sf {

struct Globals {
    // Story level being played; the main menu sets 3 each time it is created.
    static inline int currentLevelNumber = 1;
    // The thrown item chosen last is a flashbang rather than a grenade.
    static inline bool isFlashSelected = false;
    // Missions failed in a row (wraps to 0 at 4; the menu resets it).
    static inline int levelsFailedOnTrot = 0;
    // Shooting permitted (fire-release handling of automatic fire).
    static inline bool canShoot = false;
    // Development option (--story-level N): the story controller plays level object N
    // (1-based) instead of the third; 0 keeps the menu's own rule. Survives reset().
    static inline int storyLevelObject = 0;

    // Back to the launch values (tests and the headless runner start new sessions).
    static void reset();
};

}  // namespace sf
