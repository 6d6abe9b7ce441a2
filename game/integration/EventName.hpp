#pragma once
// Where in the game an advert may be asked for. The integration manager maps each
// placement to the advert sources it tries, in order.
namespace sf {

enum class EventName {
    OnLoading = 0,
    OnHomeButton = 1,
    OnNextButton = 2,
    OnReplayButton = 3,
    OnGamePause = 4,
    OnGameFail = 5,
    OnGameComplete = 6,
    OnMoreGames = 7,
    OnExitScreen = 8,
    OnSettingsScreen = 9,
};

}  // namespace sf
