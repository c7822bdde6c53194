#pragma once
// Plays an input script against the running client, as a player would: clicks on named parts or at stage points,
// typed text, key presses, waits for a screen or a part, and snapshots of the stage (docs/input-scripts.md has the
// format). Input goes to the stage itself, so hit testing, focus and the listener registries decide what hears it,
// exactly as with a mouse and a keyboard.
//
// step() runs once per frame: it carries out at most one input command, and any number of commands that need no
// frame in between (a satisfied wait, a snapshot). A wait that is not satisfied within its time-out (game time)
// fails the script; so does a click on a part that is not there. A click whose point lies under the client's cover
// for a call in flight (the loading overlay) waits, like a wait, until the cover is gone: a player waits for the
// server's answer before the next click, and a script must not race it. The first failure ends the script with a
// message that names the line.
//
// "include FILE" reads another script in its place when the script is read (the shared login steps of
// fixtures/scripts/steps/); a command of an included script names its file and the include in its messages.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Stage.h"

namespace dw::app {

struct ScriptCommand {
  enum class Kind {
    ClickPart,
    ClickPoint,
    ClickText,
    Seek,
    Type,
    Key,
    WaitScreen,
    WaitPart,
    WaitText,
    WaitTime,
    Timeout,
    Snapshot
  };
  Kind kind { Kind::WaitTime };
  int line { 0 };
  std::string origin;  // "" in the script played; else " of FILE (included at line N...)", after the line number
  std::string target;  // the part path, screen name, snapshot file or key name; ClickText, Seek: the part searched
  std::string text;  // typed text, or the text waited for, clicked or sought
  std::string next;  // Seek: the part clicked until the text is shown
  double x { 0 }, y { 0 };
  bool right { false };  // ClickPart, ClickPoint: the right button, which opens a right-click menu
  int64_t ms { 0 };  // WaitTime: how long; Timeout: the new time-out of later waits
};

class ScriptPlayer {
 public:
  static constexpr int64_t DEFAULT_TIMEOUT_MS = 30000;
  // How deep includes may nest: a script included by a script included by the played one is 2 deep.
  static constexpr int MAX_INCLUDE_DEPTH = 8;

  // What the player needs of the client: the stage, the screen host (null before the game is on the stage), a way
  // to save the stage as a picture and the cover shown while a call waits for its answer (null while none is).
  struct Client {
    std::shared_ptr<platform::display::Stage> stage;
    std::function<std::shared_ptr<platform::display::DisplayObjectContainer>()> screenHost;
    std::function<bool(const std::string& file)> snapshot;
    std::function<const platform::display::DisplayObject*()> waitingCover;
  };
  enum class State { Running, Done, Failed };

  // Reads a script, its includes in their places; an unknown command, a malformed argument, an include of a missing
  // file, an include cycle or includes nested deeper than MAX_INCLUDE_DEPTH is an error naming its line. An
  // include's FILE is looked for beside the script that includes it, then beside the played script (for the
  // project's scripts: fixtures/scripts/); parse() takes the current folder for both.
  static platform::Result<std::vector<ScriptCommand>> parse(std::string_view text);
  static platform::Result<std::vector<ScriptCommand>> load(const std::string& file);

  ScriptPlayer(std::vector<ScriptCommand> commands, Client client);

  State step();
  State state() const { return m_state; }
  // Why the script failed ("line 4: wait screen Panels.Village: not there after 30 s").
  const std::string& error() const { return m_error; }

  // The topmost visible object on the stage at a path of names ("ui_login.btn_login"): the first name anywhere
  // in the tree, the rest each a child of the one before. Null when none is visible.
  static platform::display::DisplayObjectPtr findPart(const platform::display::Stage& stage, std::string_view path);
  // The topmost visible text field inside the part at that path, at any depth, whose text holds `text`; null when
  // none does.
  static platform::display::DisplayObjectPtr findText(const platform::display::Stage& stage, std::string_view path,
                                                      std::string_view text);

 private:
  enum class Outcome { Next, Wait, Input, Fail };
  Outcome run(const ScriptCommand& command);
  // `unmet` says what was still so when the time-out ran out.
  Outcome waitUntil(const ScriptCommand& command, bool satisfied, const std::string& what,
                    std::string_view unmet = "not there");
  Outcome failWith(const ScriptCommand& command, const std::string& why);
  void clickAt(double x, double y, bool right);
  // Whether a click at the point would reach the cover of a call in flight.
  bool coveredAt(double x, double y) const;

  std::vector<ScriptCommand> m_commands;
  Client m_client;
  size_t m_next { 0 };
  int64_t m_timeoutMs { DEFAULT_TIMEOUT_MS };
  int64_t m_waitStarted { -1 };
  int64_t m_waitFrames { 0 };  // frames a wait has seen since it began
  State m_state { State::Running };
  std::string m_error;
};

}  // namespace dw::app
