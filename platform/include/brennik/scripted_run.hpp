// Scripted runs: a text of commands, one a line, drives the engine's frames,
// its input, its clocks and its environment, and a transcript records what
// changed on each frame. The program runs one with `--script FILE`
// (`--transcript FILE` writes the transcript); tests drive the same class in
// the process.
//
// Commands ('#' starts a comment; blank lines are skipped). Input given
// before a frame reaches the scripts on that frame.
//   frame DT                     one frame of DT seconds; the run clock advances by DT first
//   frames N DT                  N such frames
//   clock run|utc set|advance S  the run clock (seconds) or the UTC clock (whole seconds)
//   key CODE                     the key went down
//   mouse X Y                    the pointer moved to pixel (X, Y), origin top left, y down
//   press|release B X Y          mouse button B (0 primary, 1 secondary) at a pixel
//   press|release B world X Y Z  the same at the pixel of a world point, through the main camera
//   wheel STEPS                  wheel steps, positive towards the scene
//   touch X Y [X Y]...           the touches now on the screen; `touch none` lifts them all
//   pinch FACTOR                 this frame's pinch factor
//   click NAME                   a click from code on the button of the object NAME
//   env NAME VALUE               the environment value NAME reads VALUE (the rest of the line)
//   watch NAME                   the transcript follows where the object NAME stands
//
// A transcript line, one per frame, holds "frame" (counted from 1) and, when
// they changed, "labels" (name: text), "activated" and "deactivated"
// (names of objects whose being active in the hierarchy changed: a parent
// switched lists the objects inside it too), "camera" (the main camera as
// "perspective FOV X Y Z" or "orthographic SIZE X Y Z": its field of view or
// half height and its position), "placed" (watched name: "X Y Z", its
// position), "log" (lines), "audio" (calls) and "saves" ({"path", "ok"}).
// Numbers there have two decimals.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brennik/engine.hpp"
#include "brennik/input.hpp"
#include "brennik/services.hpp"

namespace brennik {

class ScriptedRun {
 public:
  // Takes over the engine's input source and the services' clocks and
  // environment for its life.
  ScriptedRun(BrennikEngine& engine, EngineServices& services);
  ~ScriptedRun();
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;

  // Runs every command of the text; false, with "line N: reason", at the
  // first line that is no command (the lines before it have run).
  bool Run(std::string_view text, std::string* error);
  // One command line.
  bool Apply(std::string_view line, std::string* error);

  const std::vector<std::string>& transcript() const { return transcript_; }

 private:
  class Source : public InputSource {
   public:
    void Poll(InputEvents& events) override;
    InputEvents pending;
  };
  struct Snapshot {
    std::map<std::string, std::string> labels;
    std::map<std::string, bool> active;
  };
  Snapshot Take() const;
  void Frame(double dt);
  bool Button(bool press, const std::vector<std::string>& w, std::string* error);

  BrennikEngine& engine_;
  EngineServices& services_;
  Source source_;
  double runSeconds_ = 0;
  int64_t utcSeconds_ = 0;
  std::map<std::string, std::string> environment_;
  std::vector<std::string> watched_;
  std::map<std::string, std::string> placed_;  // the last position text of each watched object
  std::string camera_;                          // the last camera text
  Snapshot last_;
  uint64_t logSeen_ = 0;
  size_t audioSeen_ = 0;
  size_t savesSeen_ = 0;
  uint64_t frames_ = 0;
  std::vector<std::string> transcript_;
};

// The program's scripted run: start-up scene, the script's commands, shut-down;
// the transcript written when a path is given. The exit code of the run.
int RunScriptFile(BrennikEngine& engine, EngineServices& services, const std::string& scriptPath,
                  const std::string& transcriptPath);

}  // namespace brennik
