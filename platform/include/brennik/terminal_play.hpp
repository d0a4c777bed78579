// The interactive front end: the game played in a terminal at real time.
//
// Each frame the terminal's keys and mouse reports become the engine's input
// for that frame, the engine runs the frame over the real time that passed,
// and the screen shows the scene as `terminal_view.hpp` draws it: the map
// on the left, the labels, the legend and (on request) the buttons of the
// current screen on the right.
//
// Keys:
//   q, Q, Ctrl-C     quit: the run ends as a run of the engine ends
//   Tab              list the buttons of the current screen; its next key
//                    (1-9, then a-z without q) presses one, Tab or Escape
//                    closes the list
//   letters, digits  the engine's key of that letter (upper case) or digit
//   Escape, Enter, Home  the engine's keys of the same names
// Mouse (where the terminal reports it): a press or release of the left or
// right button over the map is the engine's primary or secondary button at
// the pixel the main camera shows the cell's ground at; the wheel is the
// engine's wheel; a click on a listed button presses it.
#pragma once

namespace brennik {

class BrennikEngine;
class EngineServices;

// The start-up scene, frames at a steady rate of one per `--frame-time`
// seconds until a quit key, then the engine's shut-down. The exit code of
// the run: kExitBadSwitch when there is no terminal to play in.
int PlayInTerminal(BrennikEngine& engine, EngineServices& services);

}  // namespace brennik
