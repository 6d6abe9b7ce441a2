#pragma once
// Starts the desktop game: saved settings, outside services, the world and its
// first scene, then the window's frame loop.
//
//   game [--content DIR] [--prefs FILE] [--scene NAME] [--seed N]
//        [--screenshot FILE --frames N] [--benchmark N] [--fixed-step S]
//        [--window-script FILE] [--width W --height H] [--fullscreen] [--no-audio]
namespace sfapp {

int runDesktop(int argc, char** argv);

}  // namespace sfapp
