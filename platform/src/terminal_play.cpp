#include "brennik/terminal_play.hpp"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include "brennik/engine.hpp"
#include "brennik/host.hpp"
#include "brennik/services.hpp"
#include "brennik/terminal_view.hpp"

// The library's function-like macros would shadow names of the engine.
#define NCURSES_NOMACROS
#include <curses.h>

namespace brennik {

namespace {

// The engine's codes of the keys that are not letters or digits.
constexpr int32_t kEngineEscape = 0x400001;
constexpr int32_t kEngineEnter = 0x400005;
constexpr int32_t kEngineHome = 0x40000D;

constexpr int kCtrlC = 3;
constexpr int kTab = '\t';
constexpr int kEscape = 27;

// The keys that pick a listed button, in list order; q stays the quit key
// and the space turns to the next page of the list.
constexpr std::string_view kPickKeys = "123456789abcdefghijklmnoprstuvwxyzABCDEFGHIJKLMNOPRSTUVWXYZ";

// Set from the signals that ask a program to end, read by the frame loop.
volatile std::sig_atomic_t g_quitAsked = 0;
extern "C" void AskToQuit(int) { g_quitAsked = 1; }

std::optional<int32_t> EngineKeyOf(int key) {
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return key;
  if (key == kEscape) return kEngineEscape;
  if (key == '\n' || key == '\r' || key == KEY_ENTER) return kEngineEnter;
  if (key == KEY_HOME) return kEngineHome;
  return std::nullopt;
}

// The input the terminal reported since the last frame, handed to the
// engine when the frame starts.
class TerminalInput : public InputSource {
 public:
  void Poll(InputEvents& events) override {
    events = std::move(pending);
    pending = InputEvents();
  }
  InputEvents pending;
};

// Where the parts of the screen are this frame.
struct Layout {
  int mapColumns = 0, mapRows = 0;
  int panelLeft = 0, panelWidth = 0;
  int buttonsTop = 0;  // the panel line of the first listed button
};

Layout LayoutFor(int columns, int lines) {
  Layout l;
  l.panelWidth = std::clamp(columns * 2 / 5, std::min(columns / 2, 30), 60);
  l.mapColumns = std::max(columns - l.panelWidth - 1, 1);
  l.mapRows = std::max(lines - 1, 1);
  l.panelLeft = l.mapColumns + 1;
  return l;
}

class TerminalScreen {
 public:
  // False when the program's input or output is not a terminal, or the
  // terminal's type is not known.
  bool Open() {
    if (isatty(fileno(stdin)) == 0 || isatty(fileno(stdout)) == 0) return false;
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) return false;
    raw();
    noecho();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    curs_set(0);
    set_escdelay(25);
    // Presses and releases are reported as they happen, never merged into clicks.
    mouseinterval(0);
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED | BUTTON4_PRESSED |
                  BUTTON5_PRESSED | REPORT_MOUSE_POSITION,
              nullptr);
    return true;
  }
  ~TerminalScreen() {
    if (screen_ == nullptr) return;
    endwin();
    delscreen(screen_);
  }

 private:
  SCREEN* screen_ = nullptr;
};

void PutLine(int y, int x, int width, const std::string& text, attr_t attributes = A_NORMAL) {
  if (width <= 0 || y < 0 || y >= LINES) return;
  attron(attributes);
  mvaddnstr(y, x, text.c_str(), std::min<int>(width, static_cast<int>(text.size())));
  attroff(attributes);
}

class Player {
 public:
  explicit Player(BrennikEngine& engine) : engine_(engine) {}

  // False once a quit key came.
  bool ReadTerminal() {
    for (int key = getch(); key != ERR; key = getch()) {
      if (key == 'q' || key == 'Q' || key == kCtrlC) return false;
      if (key == KEY_MOUSE) {
        MEVENT event;
        if (getmouse(&event) == OK) Mouse(event);
      } else if (listing_) {
        Pick(key);
      } else if (key == kTab) {
        listing_ = true;
        page_ = 0;
      } else if (std::optional<int32_t> code = EngineKeyOf(key)) {
        input_.pending.keysDown.push_back(*code);
      }
    }
    return g_quitAsked == 0;
  }

  void Draw() {
    layout_ = LayoutFor(COLS, LINES);
    Scene* scene = engine_.sceneManager().Active();
    erase();
    if (scene != nullptr) {
      const GameObject* camera = MainCameraObject(*scene);
      view_ = camera != nullptr ? ViewOf(*camera->Find<CameraComponent3D>()) : CameraView{};
      window_ = WindowForCamera(view_, layout_.mapColumns, layout_.mapRows);
      SceneDrawing d = DrawScene(*scene, window_, glyphs_);
      for (int r = 0; r < layout_.mapRows; ++r) PutLine(r, 0, layout_.mapColumns, d.map[static_cast<size_t>(r)]);
      for (int r = 0; r < layout_.mapRows; ++r) mvaddch(r, layout_.mapColumns, '|');
      int y = 0;
      const int x = layout_.panelLeft + 1, width = layout_.panelWidth - 1;
      buttons_ = ScreenButtons(*scene);
      // While the buttons are listed they take the panel: a pick must see them all.
      if (listing_) {
        pageSize_ = std::clamp<size_t>(static_cast<size_t>(layout_.mapRows - 1), 1, kPickKeys.size());
        if (page_ * pageSize_ >= buttons_.size()) page_ = 0;
        PutLine(y++, x, width, "Press a button (Space: more, Tab: close):", A_BOLD);
        layout_.buttonsTop = y;
        for (size_t i = 0; i < pageSize_ && page_ * pageSize_ + i < buttons_.size(); ++i) {
          const ScreenButton& b = buttons_[page_ * pageSize_ + i];
          PutLine(y++, x, width, std::string(1, kPickKeys[i]) + "  " + b.name + (b.text.empty() ? "" : ": " + b.text));
        }
      } else {
        std::string legend;
        for (const LegendEntry& e : d.legend) {
          std::string item = std::string(1, e.glyph) + " " + e.group;
          if (!legend.empty() && static_cast<int>(legend.size() + 2 + item.size()) > width) {
            PutLine(y++, x, width, legend, A_DIM);
            legend.clear();
          }
          legend += (legend.empty() ? "" : "  ") + item;
        }
        if (!legend.empty()) PutLine(y++, x, width, legend, A_DIM);
        ++y;
        for (const LabelLine& l : d.labels)
          if (y < layout_.mapRows) PutLine(y++, x, width, l.name + ": " + l.text);
      }
    }
    PutLine(LINES - 1, 0, COLS, "q quit  Tab buttons  keys and clicks go to the game", A_REVERSE);
    refresh();
  }

  TerminalInput& input() { return input_; }

 private:
  void Pick(int key) {
    if (key == ' ') {
      ++page_;
      return;
    }
    listing_ = false;
    size_t i = key > 0 && key < 128 ? kPickKeys.find(static_cast<char>(key)) : std::string_view::npos;
    if (i != std::string_view::npos && i < pageSize_ && page_ * pageSize_ + i < buttons_.size())
      Press(buttons_[page_ * pageSize_ + i].name);
  }

  // A button pressed as a click from code on it: it reads pressed on the next frame.
  void Press(const std::string& name) {
    Scene* scene = engine_.sceneManager().Active();
    GameObject* o = scene == nullptr ? nullptr : scene->FindByName(name);
    UiControlComponent* c = o == nullptr ? nullptr : o->Find<UiControlComponent>();
    if (c != nullptr && c->kind == ControlKind::kButton) c->clickPending = true;
  }

  void Mouse(const MEVENT& e) {
    if ((e.bstate & (BUTTON4_PRESSED | BUTTON5_PRESSED)) != 0) {
      input_.pending.wheelSteps += (e.bstate & BUTTON4_PRESSED) != 0 ? 1.0f : -1.0f;
      return;
    }
    bool overMap = e.x >= 0 && e.x < layout_.mapColumns && e.y >= 0 && e.y < layout_.mapRows;
    if (!overMap) {
      // A click on a listed button presses it.
      bool click = (e.bstate & BUTTON1_PRESSED) != 0;
      size_t index = page_ * pageSize_ + static_cast<size_t>(e.y - layout_.buttonsTop);
      if (click && listing_ && e.x > layout_.panelLeft && e.y >= layout_.buttonsTop &&
          e.y - layout_.buttonsTop < static_cast<int>(pageSize_) && index < buttons_.size()) {
        listing_ = false;
        Press(buttons_[index].name);
      }
      // A button held down over the map is let go wherever it is released.
      if ((e.bstate & BUTTON1_RELEASED) != 0) Release(0);
      if ((e.bstate & BUTTON3_RELEASED) != 0) Release(1);
      return;
    }
    // A cell the camera does not show takes no press; a release still lets go.
    Vec2 pixel;
    bool shown = PixelOfCell(view_, window_, e.x, e.y, &pixel);
    if (shown) input_.pending.pointer = pixel;
    struct Mapping {
      mmask_t pressed, released;
      int32_t button;
    };
    for (const Mapping& m : {Mapping{BUTTON1_PRESSED, BUTTON1_RELEASED, 0}, Mapping{BUTTON3_PRESSED, BUTTON3_RELEASED, 1}}) {
      if (shown && (e.bstate & m.pressed) != 0) {
        input_.pending.buttonsDown.push_back(m.button);
        held_[m.button] = true;
      }
      if ((e.bstate & m.released) != 0) Release(m.button);
    }
  }

  // Only a button pressed over the map is released to the engine.
  void Release(int32_t button) {
    if (!held_[button]) return;
    held_[button] = false;
    input_.pending.buttonsUp.push_back(button);
  }

  BrennikEngine& engine_;
  TerminalInput input_;
  Layout layout_;
  CameraView view_;
  MapWindow window_;
  GlyphTable glyphs_;
  std::vector<ScreenButton> buttons_;
  bool listing_ = false;
  size_t page_ = 0, pageSize_ = 1;
  bool held_[2] = {false, false};
};

}  // namespace

int PlayInTerminal(BrennikEngine& engine, EngineServices& services) {
  if (const int code = engine.BeginRun(); code != 0) return code;
  uint64_t framesBefore = engine.framesRun();
  {
    TerminalScreen screen;
    if (!screen.Open()) {
      engine.LogFatal("--play needs a terminal to play in");
      engine.Shutdown();
      return kExitBadSwitch;
    }
    g_quitAsked = 0;
    std::signal(SIGTERM, &AskToQuit);
    std::signal(SIGHUP, &AskToQuit);
    Player player(engine);
    engine.SetInputSource(&player.input());
    Application& app = services.application();
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::max(engine.switches().frameTime, 0.001)));
    auto next = Clock::now();
    double last = app.RealtimeSinceStart();
    player.Draw();
    while (player.ReadTerminal()) {
      double now = app.RealtimeSinceStart();
      engine.RunFrame(now - last);
      last = now;
      player.Draw();
      // A steady rate: a frame that ran late is not made up by rushing the next.
      next = std::max(next + interval, Clock::now());
      std::this_thread::sleep_until(next);
    }
    engine.SetInputSource(nullptr);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
  }
  engine.Shutdown();
  std::printf("brennik: played %llu frames\n", static_cast<unsigned long long>(engine.framesRun() - framesBefore));
  return 0;
}

}  // namespace brennik
