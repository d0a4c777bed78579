/*
 * Drives the engine from a text script, one command to a line, and writes a JSON line per frame
 * telling what changed. Input commands collect in a pending set until the engine polls it, while
 * clock, environment and click commands act on shared state directly. A ScriptedRun puts its own
 * input, clocks and environment in place of the process's for as long as it lives. After a frame
 * it compares the scene and the logs with what it kept from the frame before. The engine must have
 * begun its run first, since the starting state is taken on construction.
 */
#include "brennik/scripted_run.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "input_file.hpp"

namespace brennik {

namespace {

// Splits at white space with no quoting, so an object whose name has a space cannot be named in a
// command: "click Main Camera" is three words and is refused.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> w;
  std::istringstream in{std::string(line)};
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

// The whole word must be used up, so "1.5s" fails. from_chars accepts "inf" and "nan", hence the
// separate test; neither may get into a clock or a pixel.
bool Number(const std::string& s, double* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end && std::isfinite(*out);
}

// Refuses "2.0", where reading stops at the point, and a value too large for 64 bits, which sets
// the error code.
bool Whole(const std::string& s, int64_t* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}

// Takes the first camera marked main, in the order objects were added. Whether its object is
// active plays no part.
const CameraComponent3D* MainCamera(const Scene* scene) {
  if (scene == nullptr) return nullptr;
  for (const auto& o : scene->objects())
    if (const auto* c = o->Find<CameraComponent3D>(); c != nullptr && c->isMain && !o->destroyed()) return c;
  return nullptr;
}

// Two decimals, a negative zero written as zero, so that a point that
// jitters in the last float bits reads the same.
std::string Decimals(float v) {
  char text[32];
  // A value such as -0.001 rounds to "-0.00", which the next line turns into "0.00".
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  return std::string(text) == "-0.00" ? "0.00" : text;
}

std::string PositionText(Vec3 p) { return Decimals(p.x) + " " + Decimals(p.y) + " " + Decimals(p.z); }

// Empty text stands for no main camera, so gaining or losing one shows up as a change. The
// rotation is left out, so a camera that merely turns reads the same.
std::string CameraText(const Scene* scene) {
  const CameraComponent3D* camera = MainCamera(scene);
  if (camera == nullptr) return "";
  const CameraView view = ViewOf(*camera);
  const bool perspective = view.projection == Projection::kPerspective;
  return (perspective ? "perspective " : "orthographic ") +
         Decimals(perspective ? view.fovDegrees : view.orthographicSize) + " " + PositionText(view.position);
}

}  // namespace

// Hands over the gathered input and starts afresh, so each event reaches one poll. The reset is
// needed because moving leaves plain numbers such as the wheel steps at their old values.
void ScriptedRun::Source::Poll(InputEvents& events) {
  events = std::move(pending);
  pending = InputEvents();
}

ScriptedRun::ScriptedRun(BrennikEngine& engine, EngineServices& services) : engine_(engine), services_(services) {
  // The engine and the application now hold pointers to this object, through source_ and the
  // captured this. The destructor must take them back before the object goes.
  engine_.SetInputSource(&source_);
  Application& app = services_.application();
  app.SetRunClock([this] { return runSeconds_; });
  app.SetUtcClock([this] { return utcSeconds_; });
  // A value the script set, else the process's: the run reads what it was told.
  app.SetEnvironment([this](std::string_view name) -> std::optional<std::string> {
    auto it = environment_.find(std::string(name));
    if (it != environment_.end()) return it->second;
    return ProcessEnvironmentValue(name);
  });
  // The starting points for the comparisons in Frame: what the scene and the logs held before the
  // script began is not reported as new.
  last_ = Take();
  camera_ = CameraText(engine_.sceneManager().Active());
  logSeen_ = engine_.logLinesWritten();
  audioSeen_ = services_.audio().log().size();
  savesSeen_ = services_.store().writes().size();
}

ScriptedRun::~ScriptedRun() {
  engine_.SetInputSource(nullptr);
  Application& app = services_.application();
  app.SetRunClock(&SteadySeconds);
  app.SetUtcClock(&SystemUnixSeconds);
  app.SetEnvironment(&ProcessEnvironmentValue);
}

// Stops at the first bad line; the frames run before it stay in the transcript. Blank and comment
// lines are counted as well, so the number matches the one an editor shows.
bool ScriptedRun::Run(std::string_view text, std::string* error) {
  size_t number = 0;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    ++number;
    std::string reason;
    if (!Apply(line, &reason)) {
      *error = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
  }
  return true;
}

bool ScriptedRun::Apply(std::string_view line, std::string* error) {
  // A # starts a comment wherever it stands, inside an env value too. Without one, find returns
  // npos and substr takes the whole line.
  std::string_view body = line.substr(0, line.find('#'));
  std::vector<std::string> w = Words(body);
  if (w.empty()) return true;
  const std::string& c = w[0];
  auto fail = [&](const std::string& why) {
    *error = why;
    return false;
  };
  double a = 0, b = 0;
  int64_t n = 0;
  if (c == "frame") {
    if (w.size() != 2 || !Number(w[1], &a) || a < 0) return fail("frame needs the seconds it lasts");
    Frame(a);
  } else if (c == "frames") {
    if (w.size() != 3 || !Whole(w[1], &n) || n < 0 || !Number(w[2], &a) || a < 0)
      return fail("frames needs a count and the seconds each lasts");
    // "frames 3 0.5" runs three frames and moves the run clock by 1.5 seconds; a count of 0 runs
    // none.
    for (int64_t i = 0; i < n; ++i) Frame(a);
  } else if (c == "clock") {
    bool set = w.size() == 4 && w[2] == "set", advance = w.size() == 4 && w[2] == "advance";
    if ((!set && !advance) || (w[1] != "run" && w[1] != "utc")) return fail("clock needs run|utc, set|advance and a value");
    if (w[1] == "run") {
      if (!Number(w[3], &a)) return fail("the run clock counts seconds");
      // Moves the clock without running a frame. After "clock run set 10", a "frame 0.5" runs with
      // the clock at 10.5. The UTC clock is not moved by frames, just by this command.
      runSeconds_ = set ? a : runSeconds_ + a;
    } else {
      if (!Whole(w[3], &n)) return fail("the UTC clock counts whole seconds");
      utcSeconds_ = set ? n : utcSeconds_ + n;
    }
  } else if (c == "key") {
    if (w.size() != 2 || !Whole(w[1], &n) || n < INT32_MIN || n > INT32_MAX) return fail("key needs a key code");
    // Keys given before the same poll add up, as wheel steps do, while a later mouse position
    // replaces an earlier one.
    source_.pending.keysDown.push_back(static_cast<int32_t>(n));
  } else if (c == "mouse") {
    if (w.size() != 3 || !Number(w[1], &a) || !Number(w[2], &b)) return fail("mouse needs a pixel x y");
    source_.pending.pointer = Vec2{static_cast<float>(a), static_cast<float>(b)};
  } else if (c == "press" || c == "release") {
    return Button(c == "press", w, error);
  } else if (c == "wheel") {
    if (w.size() != 2 || !Number(w[1], &a)) return fail("wheel needs a number of steps");
    source_.pending.wheelSteps += static_cast<float>(a);
  } else if (c == "touch") {
    std::vector<Vec2> touches;
    if (!(w.size() == 2 && w[1] == "none")) {
      // With the command word in front, complete pairs make an odd count: "touch 10 20 30 40" is
      // five words and two touches. The list is built aside, so a bad number leaves the pending
      // touches as they were.
      if (w.size() < 3 || w.size() % 2 == 0) return fail("touch needs pixel pairs x y, or none");
      for (size_t i = 1; i < w.size(); i += 2) {
        if (!Number(w[i], &a) || !Number(w[i + 1], &b)) return fail("touch needs pixel pairs x y, or none");
        touches.push_back({static_cast<float>(a), static_cast<float>(b)});
      }
    }
    source_.pending.touches = std::move(touches);
  } else if (c == "pinch") {
    if (w.size() != 2 || !Number(w[1], &a)) return fail("pinch needs a factor");
    source_.pending.pinchFactor = static_cast<float>(a);
  } else if (c == "click") {
    if (w.size() != 2) return fail("click needs the name of one object");
    Scene* scene = engine_.sceneManager().Active();
    GameObject* o = scene == nullptr ? nullptr : scene->FindByName(w[1]);
    UiControlComponent* button = o == nullptr ? nullptr : o->Find<UiControlComponent>();
    if (button == nullptr || button->kind != ControlKind::kButton) return fail("no button is named '" + w[1] + "'");
    // Sets the flag that BeginFrame later turns into pressed, so the effect shows in a frame that
    // follows. The button is reached by name, not by pixel, and its visibility is not tested.
    button->clickPending = true;
  } else if (c == "watch") {
    if (w.size() != 2) return fail("watch needs the name of one object");
    Scene* scene = engine_.sceneManager().Active();
    // The object must exist when the watch begins. If it is gone later, Frame passes over it
    // without an error.
    if (scene == nullptr || scene->FindByName(w[1]) == nullptr) return fail("no object is named '" + w[1] + "'");
    watched_.push_back(w[1]);
  } else if (c == "reload") {
    if (w.size() != 1) return fail("reload takes nothing");
    engine_.ReloadScripts();
  } else if (c == "env") {
    if (w.size() < 2) return fail("env needs a name and a value");
    // The value is the rest of the line after the name, which is looked
    // for after the command word (the name may occur inside it).
    size_t start = body.find(w[1], body.find(c) + c.size()) + w[1].size();
    std::string value(body.substr(start));
    // If nothing but blanks remains, find_first_not_of returns npos and the whole text is erased,
    // so "env NAME" sets an empty value. Spaces inside the value are kept.
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t\r") + 1);
    environment_[w[1]] = value;
  } else {
    return fail("no command '" + c + "'");
  }
  return true;
}

// The word count tells the two forms apart: "press 0 320 200" has four words, "press 0 world 1 2
// 3" has six. On failure the pending input is left alone.
bool ScriptedRun::Button(bool press, const std::vector<std::string>& w, std::string* error) {
  int64_t button = 0;
  double x = 0, y = 0, z = 0;
  bool atPixel = w.size() == 4 && Whole(w[1], &button) && Number(w[2], &x) && Number(w[3], &y);
  bool atWorld = w.size() == 6 && w[2] == "world" && Whole(w[1], &button) && Number(w[3], &x) && Number(w[4], &y) &&
                 Number(w[5], &z);
  if ((!atPixel && !atWorld) || button < 0 || button > 1) {
    *error = w[0] + " needs a button (0 or 1) and a pixel x y, or world x y z";
    return false;
  }
  Vec2 pixel{static_cast<float>(x), static_cast<float>(y)};
  if (atWorld) {
    const CameraComponent3D* camera = MainCamera(engine_.sceneManager().Active());
    std::optional<Vec3> screen;
    if (camera != nullptr)
      screen = WorldToScreen(ViewOf(*camera), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    // An orthographic view gives a point behind it a pixel too, with a
    // negative depth; neither camera sees such a point.
    if (!screen || !(screen->z > 0)) {
      *error = "the main camera does not see that world point";
      return false;
    }
    pixel = {screen->x, screen->y};
  }
  // A press or release moves the pointer too, so no mouse command is needed before it.
  source_.pending.pointer = pixel;
  (press ? source_.pending.buttonsDown : source_.pending.buttonsUp).push_back(static_cast<int32_t>(button));
  return true;
}

// Destroyed objects are left out even while they are still in the scene's list. One destroyed
// during a frame is thus missing from the next snapshot, and Frame does not list it as
// deactivated.
ScriptedRun::Snapshot ScriptedRun::Take() const {
  Snapshot s;
  const Scene* scene = engine_.sceneManager().Active();
  if (scene == nullptr) return s;
  for (const auto& o : scene->objects()) {
    if (o->destroyed()) continue;
    s.active.emplace(o->name(), o->ActiveInHierarchy());
    // Only labels: a line edit's text may be a secret.
    if (const auto* c = o->Find<UiControlComponent>(); c != nullptr && c->kind == ControlKind::kLabel)
      s.labels.emplace(o->name(), c->text);
  }
  return s;
}

void ScriptedRun::Frame(double dt) {
  // The clock moves before the engine runs, so code in the frame reads the time at the frame's
  // end.
  runSeconds_ += dt;
  engine_.RunFrame(dt);
  ++frames_;
  nlohmann::ordered_json line;
  line["frame"] = frames_;
  Snapshot now = Take();
  nlohmann::ordered_json labels = nlohmann::ordered_json::object(), on = nlohmann::ordered_json::array(),
                         off = nlohmann::ordered_json::array();
  for (const auto& [name, text] : now.labels) {
    auto it = last_.labels.find(name);
    // A label that was not there before counts as changed. The active lists below differ: an
    // object must have been in the last snapshot to appear in them.
    if (it == last_.labels.end() || it->second != text) labels[name] = text;
  }
  for (const auto& [name, active] : now.active) {
    auto it = last_.active.find(name);
    if (it != last_.active.end() && it->second != active) (active ? on : off).push_back(name);
  }
  if (!labels.empty()) line["labels"] = labels;
  if (!on.empty()) line["activated"] = on;
  if (!off.empty()) line["deactivated"] = off;
  const Scene* scene = engine_.sceneManager().Active();
  if (std::string camera = CameraText(scene); camera != camera_) {
    line["camera"] = camera;
    camera_ = std::move(camera);
  }
  nlohmann::ordered_json placed = nlohmann::ordered_json::object();
  for (const std::string& name : watched_) {
    const GameObject* o = scene == nullptr ? nullptr : scene->FindByName(name);
    if (o == nullptr) continue;
    std::string at = PositionText(o->transform.position);
    // The first lookup creates an empty text, which no position equals, so a newly watched object
    // is written once even if it stands still.
    if (placed_[name] != at) placed[name] = at;
    placed_[name] = std::move(at);
  }
  if (!placed.empty()) line["placed"] = placed;
  const auto& log = engine_.logLines();
  // The engine counts the lines written separately from those it still holds. With 10 new lines
  // and 4 held, just the last 4 can be copied; without the limit the start index below would wrap
  // around.
  uint64_t fresh = std::min<uint64_t>(engine_.logLinesWritten() - logSeen_, log.size());
  if (fresh > 0) {
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    for (size_t i = log.size() - fresh; i < log.size(); ++i) lines.push_back(log[i]);
    line["log"] = lines;
  }
  const auto& audio = services_.audio().log();
  if (audio.size() > audioSeen_) {
    nlohmann::ordered_json calls = nlohmann::ordered_json::array();
    for (size_t i = audioSeen_; i < audio.size(); ++i) calls.push_back(audio[i].ToString());
    line["audio"] = calls;
  }
  const auto& saves = services_.store().writes();
  if (saves.size() > savesSeen_) {
    nlohmann::ordered_json writes = nlohmann::ordered_json::array();
    for (size_t i = savesSeen_; i < saves.size(); ++i) writes.push_back({{"path", saves[i].path}, {"ok", saves[i].succeeded}});
    line["saves"] = writes;
  }
  transcript_.push_back(line.dump());
  // The new state becomes the base for the next frame once the comparisons are done.
  last_ = std::move(now);
  logSeen_ = engine_.logLinesWritten();
  audioSeen_ = audio.size();
  savesSeen_ = saves.size();
}

// The script is read before the run begins, so an unreadable one ends with an exit code and no
// started engine. A nonzero code from BeginRun is passed on as it is.
int RunScriptFile(BrennikEngine& engine, EngineServices& services, const std::string& scriptPath,
                  const std::string& transcriptPath) {
  std::string text, reason;
  if (ReadInputFile(scriptPath, &text, &reason) != InputFile::kRead) {
    engine.LogFatal("cannot read the script " + scriptPath + ": " + reason);
    return kExitBadSwitch;
  }
  if (const int code = engine.BeginRun(); code != 0) return code;
  int code = 0;
  {
    std::string error;
    // Lives in an inner block so that its destructor restores the input source, clocks and
    // environment before Shutdown is called.
    ScriptedRun run(engine, services);
    if (!run.Run(text, &error)) {
      engine.LogFatal(scriptPath + ": " + error);
      code = kExitBadSwitch;
    }
    // Written after a failed script as well, so the frames up to the bad line can be read.
    if (!transcriptPath.empty()) {
      std::ofstream out(transcriptPath, std::ios::binary | std::ios::trunc);
      for (const std::string& l : run.transcript()) out << l << '\n';
      // A stream that failed to open or to write stays failed, so this one test after the flush
      // covers those cases too.
      if (!out.flush()) {
        engine.LogFatal("cannot write the transcript " + transcriptPath);
        code = kExitBadSwitch;
      }
    }
  }
  engine.Shutdown();
  std::printf("brennik: ran %llu scripted frames\n", static_cast<unsigned long long>(engine.framesRun()));
  return code;
}

}  // namespace brennik
