#pragma once
// The bot in the headless runner:
//   {"play": {"timeout": S}}   plays the loaded mission until its result (or game-over)
//                              screen shows; fails the step at the timeout (game seconds)
//                              or when the mission is not won. Optional keys:
//                              "start": {"story": D} | {"level": N}  get there from the
//                              main menu by clicks first; "leave": true  back to the main
//                              menu by the result screen's buttons afterwards;
//                              "storyLevel": N  the development story level object;
//                              "mustWin": false  a loss is reported, not a failed step.
// The report gains "play": one record per play step.
//
//   game --headless --play-all [--out FILE] [--seed N] [--content DIR]
// plays every shipped mission from a fresh install, prints a table, writes it as JSON
// and exits 0 only when every mission was won.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless/Runner.hpp"

namespace sfbot {

// How the development option reaches the story controller; set by the program (the bot
// itself never touches the game). N is 1-based; 0 restores the menu's own rule.
using StoryLevelHook = std::function<void(int)>;
void setStoryLevelHook(StoryLevelHook hook);

// Registers the "play" step and the report's "play" section (once per process).
void installPlayStep();

// The --play-all session; the missions in the order played.
nlohmann::json playAllScript(const std::string& contentDir);
// Runs it and prints the table to stdout; the exit status.
int playAll(sfapp::RunnerOptions opts);
// One row per mission from a report's "play" section.
std::string playTable(const nlohmann::json& missions);

}  // namespace sfbot
