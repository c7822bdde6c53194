/*
 * Reads input scripts into a flat list of commands and plays that list against the stage. parse()
 * and load() both go through readScript(), which calls include() for an included script and puts
 * its commands where the include stood; the two recurse into each other. step() then takes the
 * commands in order through run(), whose outcome says whether to go on at once, try the same
 * command again on the next call, pause after an input, or stop. The start of the current wait is
 * kept between calls and cleared when a command completes, so each command times its own wait.
 * Parts are looked up on the stage at the moment a command runs, not when the script is read.
 */
#include "ScriptPlayer.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/display/TextField.h"
#include "platform/input/KeyCodes.h"
#include "platform/log/Log.h"
#include "platform/menu/ContextMenu.h"
#include "platform/runtime/Runtime.h"

namespace dw::app {

using namespace platform;
using display::DisplayObject;
using display::DisplayObjectContainer;
using display::DisplayObjectPtr;

namespace {

struct NamedKey {
  std::string_view name;
  uint32_t keyCode;
  uint32_t charCode;
};

// A character of 0 marks a key that types nothing. The punctuation keys need names here because
// keyOf() takes only letters and digits as single characters.
constexpr NamedKey NAMED_KEYS[] = {
  { "ENTER", key::ENTER, 13 },
  { "TAB", key::TAB, 9 },
  { "ESCAPE", key::ESCAPE, 27 },
  { "BACKSPACE", key::BACKSPACE, 8 },
  { "SPACE", key::SPACE, 32 },
  { "DELETE", key::DELETE, 127 },
  { "LEFT", key::LEFT, 0 },
  { "RIGHT", key::RIGHT, 0 },
  { "UP", key::UP, 0 },
  { "DOWN", key::DOWN, 0 },
  { "HOME", key::HOME, 0 },
  { "END", key::END, 0 },
  { "PAGE_UP", key::PAGE_UP, 0 },
  { "PAGE_DOWN", key::PAGE_DOWN, 0 },
  { "SHIFT", key::SHIFT, 0 },
  { "MINUS", key::MINUS, '-' },
  { "EQUAL", key::EQUAL, '=' },
  { "LEFT_BRACKET", key::LEFT_BRACKET, '[' },
  { "RIGHT_BRACKET", key::RIGHT_BRACKET, ']' },
};

// The key code and character of a key name: a named key, F1..F12, or one letter or digit; "SHIFT+" before it holds
// the Shift key down while it is pressed.
bool keyOf(std::string_view name, uint32_t& keyCode, uint32_t& charCode, bool* shift = nullptr) {
  // The size test is strict, so "SHIFT+" with nothing after it is not taken as a prefix and ends
  // up refused, while plain "SHIFT" is found in the table as a key of its own.
  constexpr std::string_view SHIFTED = "SHIFT+";
  const bool shifted = name.size() > SHIFTED.size() && name.substr(0, SHIFTED.size()) == SHIFTED;
  if (shift) *shift = shifted;
  if (shifted) name.remove_prefix(SHIFTED.size());
  for (const NamedKey& k : NAMED_KEYS) {
    if (k.name == name) {
      keyCode = k.keyCode;
      charCode = k.charCode;
      return true;
    }
  }
  // "F5" reads 5 and gives key::F1 + 4, which relies on the function keys having consecutive
  // codes. "F13" fails the range test, and a lone "F" is too short for this branch and is taken as
  // a letter below.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
    if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 12) {
      keyCode = key::F1 + static_cast<uint32_t>(n - 1);
      charCode = 0;
      return true;
    }
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    char c = name[0];
    // The key code is that of the upper-case letter while the character stays as written: "a"
    // gives code 65 and character 97.
    keyCode = static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(c)));
    charCode = static_cast<uint32_t>(c);
    return true;
  }
  return false;
}

// The whole text must be the number. The finite test is needed because from_chars also reads "inf"
// and "nan", which would make no usable point or time.
bool readNumber(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// The next word of a line, and the line after it with its leading blanks taken off.
std::string_view word(std::string_view& rest) {
  // From "  wait  part a" this returns "wait" and leaves "part a". After the last word `rest` is
  // empty, which is how callers test that nothing follows; blanks at the end of the line would
  // spoil that, so readScript() trims them first.
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  size_t end = rest.find_first_of(" \t");
  std::string_view w = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  size_t next = rest.find_first_not_of(" \t");
  rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
  return w;
}

// The carriage return is cut as well, so a script with Windows line ends reads the same; otherwise
// it would stick to the last word of the line.
std::string_view trimEnd(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// An object counts as shown only if it and all its ancestors are visible and the chain ends at a
// Stage. A detached object runs out of parents first and gives false.
bool shownOnStage(const DisplayObject& object) {
  for (const DisplayObject* o = &object; o; o = o->parent()) {
    if (!o->visible()) return false;
    if (dynamic_cast<const display::Stage*>(o)) return true;
  }
  return false;
}

// Depth first in drawing order, so the last match is the one drawn on top.
void collect(const DisplayObjectContainer& container, std::string_view first, std::vector<DisplayObjectPtr>& out) {
  // Hidden children are collected too; findPart() sorts them out afterwards, since the part it
  // wants may lie deeper than the match. A match is still searched inside, so nested objects of
  // the same name all land in the list, the outer one first.
  for (const DisplayObjectPtr& child : container.children()) {
    if (child->name() == first) out.push_back(child);
    if (auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) collect(*inner, first, out);
  }
}

std::string seconds(int64_t ms) {
  std::ostringstream out;
  out << static_cast<double>(ms) / 1000.0 << " s";
  return out.str();
}

// A script being read: the folder its includes are looked for in first, the origin its commands carry and how many
// includes deep it stands.
struct Source {
  std::filesystem::path folder;
  std::string origin;
  int depth { 0 };
};
// What every script of one reading shares: the played script's folder, where includes are looked for second, and
// the scripts being read, outermost first (an include of one of them is a cycle).
struct Includes {
  std::filesystem::path root;
  std::vector<std::pair<std::filesystem::path, std::string>> open;  // the file, and its name for messages
};

Result<std::vector<ScriptCommand>> readScript(std::string_view text, const Source& source, Includes& includes);

// The commands of the script that `include NAME` at that line names, in its place.
Result<std::vector<ScriptCommand>> include(const std::string& name, int line, const Source& source,
                                           Includes& includes) {
  namespace fs = std::filesystem;
  const std::string here = "line " + std::to_string(line) + source.origin + ": include";
  if (name.empty()) return fail(here + ": needs a script file");
  auto bad = [&](const std::string& why) { return fail(here + " " + name + ": " + why); };
  // An absolute name replaces the folder when joined, so it has one candidate. The played script's
  // folder is added only when it differs from this one, which keeps the same path from being tried
  // and reported twice.
  std::vector<fs::path> tried { source.folder / name };
  if (fs::path(name).is_relative() && includes.root != source.folder) tried.push_back(includes.root / name);
  fs::path found;
  for (const fs::path& candidate : tried) {
    std::error_code ec;
    // The error_code form does not throw: a candidate that cannot be examined just counts as not
    // found, and the next one is tried.
    if (fs::is_regular_file(candidate, ec)) {
      found = candidate;
      break;
    }
  }
  if (found.empty()) {
    std::string where = tried.front().string();
    if (tried.size() > 1) where += " and " + tried.back().string();
    return bad("no such script (looked for " + where + ")");
  }
  std::error_code ec;
  // Different spellings of one file, such as a path through ".." or a link, must compare equal for
  // the cycle test below. If the path cannot be resolved, it is compared as it was found.
  fs::path file = fs::weakly_canonical(found, ec);
  if (ec) file = found;
  // Only scripts still being read are in this list, so including the same script twice in a row is
  // allowed. If main includes a, a includes b and b includes a again, the message shows "a -> b ->
  // a", starting from the first repeated script.
  for (size_t i = 0; i < includes.open.size(); ++i) {
    if (includes.open[i].first != file) continue;
    std::string chain;
    for (size_t j = i; j < includes.open.size(); ++j) chain += includes.open[j].second + " -> ";
    return bad("an include cycle (" + chain + name + ")");
  }
  // The played script has depth 0 and each include adds one, so this refuses the include that
  // would go past the limit.
  if (source.depth >= ScriptPlayer::MAX_INCLUDE_DEPTH)
    return bad("includes nest deeper than " + std::to_string(ScriptPlayer::MAX_INCLUDE_DEPTH) + " scripts");
  std::ifstream in(found, std::ios::binary);
  if (!in) return bad("cannot read " + found.string());
  std::ostringstream text;
  text << in.rdbuf();
  // The entry is there while the inner script is read and is taken off whether or not that
  // succeeded, so the list always matches the current nesting.
  includes.open.emplace_back(file, name);
  const std::string origin = " of " + name + " (included at line " + std::to_string(line) + source.origin + ")";
  // The inner script's own folder becomes the first place for its includes, so scripts kept
  // together can name each other without a path.
  Source inner { found.parent_path(), origin, source.depth + 1 };
  auto read = readScript(text.str(), inner, includes);
  includes.open.pop_back();
  return read;
}

Result<std::vector<ScriptCommand>> readScript(std::string_view text, const Source& source, Includes& includes) {
  std::vector<ScriptCommand> commands;
  int lineNumber = 0;
  // The bound includes text.size() so that a last line without a line break is still read. A text
  // that ends in a line break yields one more empty line, which is skipped.
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = text.find('\n', pos);
    std::string_view line =
        trimEnd(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
    pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
    // Counted before blank lines and comments are skipped, so the numbers in messages match the
    // file.
    ++lineNumber;
    std::string_view rest = line;
    std::string_view verb = word(rest);
    if (verb.empty() || verb.front() == '#') continue;
    ScriptCommand c;
    c.line = lineNumber;
    c.origin = source.origin;
    const std::string here = "line " + std::to_string(lineNumber) + source.origin;
    auto bad = [&](const std::string& why) { return fail(here + ": " + std::string(verb) + ": " + why); };
    // "click text" with nothing after it does not match here and becomes a click on a part named
    // "text". In "click text panel.list Big sword" the path is "panel.list" and the whole
    // remainder "Big sword" is the text, inner blanks included.
    if (verb == "click" && rest.substr(0, 5) == "text " && rest.find_first_not_of(" \t", 5) != std::string_view::npos) {
      word(rest);
      c.kind = ScriptCommand::Kind::ClickText;
      c.target = std::string(word(rest));
      c.text = std::string(rest);
      if (c.text.empty()) return bad("text needs a part path and the text");
    } else if (verb == "seek") {
      c.kind = ScriptCommand::Kind::Seek;
      c.next = std::string(word(rest));
      c.target = std::string(word(rest));
      c.text = std::string(rest);
      if (c.text.empty()) return bad("needs the part to click, the part to look in and the text");
    } else if (verb == "click" || verb == "rightclick") {
      c.right = verb == "rightclick";
      // The order matters: `a` takes the first word and `b` the second. One word is a part path,
      // two are a point, and anything after the second is refused.
      std::string_view a = word(rest), b = word(rest);
      if (a.empty()) return bad("needs a part path or a point X Y");
      if (!b.empty()) {
        if (!readNumber(a, c.x) || !readNumber(b, c.y) || !rest.empty()) return bad("a point is two numbers");
        c.kind = ScriptCommand::Kind::ClickPoint;
      } else {
        c.kind = ScriptCommand::Kind::ClickPart;
        c.target = std::string(a);
      }
    } else if (verb == "type") {
      if (rest.empty()) return bad("needs the text to type");
      c.kind = ScriptCommand::Kind::Type;
      c.text = std::string(rest);
    } else if (verb == "key") {
      c.kind = ScriptCommand::Kind::Key;
      c.target = std::string(word(rest));
      // The codes are thrown away; the lookup is done here so that a wrong key name fails while
      // the script is read rather than in the middle of playing it. run() looks the name up again
      // and relies on this check.
      uint32_t code = 0, character = 0;
      if (c.target.empty() || !rest.empty() || !keyOf(c.target, code, character))
        return bad(
            "needs one key name (ENTER, TAB, ESCAPE, BACKSPACE, SPACE, F1..F12, a letter or a digit...), "
            "SHIFT+ before it for the key with Shift held");
    } else if (verb == "wait") {
      std::string_view what = word(rest);
      double ms = 0;
      if (what == "screen" || what == "part") {
        c.kind = what == "screen" ? ScriptCommand::Kind::WaitScreen : ScriptCommand::Kind::WaitPart;
        c.target = std::string(word(rest));
        if (c.target.empty() || !rest.empty()) return bad(std::string(what) + " needs one name");
      } else if (what == "text") {
        c.kind = ScriptCommand::Kind::WaitText;
        c.target = std::string(word(rest));
        c.text = std::string(rest);
        if (c.target.empty() || c.text.empty()) return bad("text needs a part path and the text");
      } else if (readNumber(what, ms) && ms >= 0 && rest.empty()) {
        c.kind = ScriptCommand::Kind::WaitTime;
        // Fractions of a millisecond are cut off: 250.7 waits 250.
        c.ms = static_cast<int64_t>(ms);
      } else {
        return bad("needs screen NAME, part PATH, text PATH TEXT or a number of milliseconds");
      }
    } else if (verb == "timeout") {
      double s = 0;
      if (!readNumber(word(rest), s) || s <= 0 || !rest.empty()) return bad("needs a number of seconds above 0");
      c.kind = ScriptCommand::Kind::Timeout;
      c.ms = static_cast<int64_t>(std::llround(s * 1000));
    } else if (verb == "include") {
      auto included = include(std::string(rest), lineNumber, source, includes);
      // Passed on unchanged, because the message already names the line and the script it comes
      // from.
      if (!included) return fail(included.error());
      for (ScriptCommand& inner : *included) commands.push_back(std::move(inner));
      // Skips the push at the end of the loop: `c` is only the include line itself, which is not a
      // command to play.
      continue;
    } else if (verb == "snapshot") {
      c.kind = ScriptCommand::Kind::Snapshot;
      c.target = std::string(rest);
      if (c.target.empty()) return bad("needs a file name");
    } else {
      return fail(here + ": unknown command " + std::string(verb));
    }
    commands.push_back(std::move(c));
  }
  return commands;
}

}  // namespace

// The text has no file of its own, so its includes are looked for from the current folder and no
// script is listed as being read at the start.
Result<std::vector<ScriptCommand>> ScriptPlayer::parse(std::string_view text) {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  Includes includes { here, {} };
  return readScript(text, Source { here, "", 0 }, includes);
}

Result<std::vector<ScriptCommand>> ScriptPlayer::load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot read the script " + file);
  std::ostringstream text;
  text << in.rdbuf();
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code ec;
  std::filesystem::path self = std::filesystem::weakly_canonical(file, ec);
  // The played script is listed as open from the start, so an include that leads back to it is
  // reported as a cycle.
  Includes includes { folder, { { ec ? std::filesystem::path(file) : self, file } } };
  auto parsed = readScript(text.str(), Source { folder, "", 0 }, includes);
  if (!parsed) return fail(file + ": " + parsed.error());
  return parsed;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, Client client)
    : m_commands(std::move(commands)), m_client(std::move(client)) {}

// The first name of the path may match at any depth of the stage; each further name must be a
// direct child of the object before it. In "panel.ok" a panel is looked for everywhere and "ok"
// only among its children. Null means no match is shown.
DisplayObjectPtr ScriptPlayer::findPart(const display::Stage& stage, std::string_view path) {
  std::vector<std::string_view> names;
  for (size_t start = 0; start <= path.size();) {
    size_t dot = path.find('.', start);
    // For the last name `dot` is npos and the length is too large; substr() cuts it to what is
    // left.
    names.push_back(path.substr(start, dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (names.empty() || names.front().empty()) return nullptr;
  std::vector<DisplayObjectPtr> firsts;
  collect(stage, names.front(), firsts);
  // Goes from the topmost match down. A match that lacks the rest of the path, or whose part is
  // not shown, is passed over for the one beneath it, so a hidden copy on top does not block the
  // visible one.
  for (auto it = firsts.rbegin(); it != firsts.rend(); ++it) {
    DisplayObjectPtr at = *it;
    for (size_t i = 1; at && i < names.size(); ++i) {
      auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(at);
      at = container ? container->getChildByName(names[i]) : nullptr;
    }
    if (at && shownOnStage(*at)) return at;
  }
  return nullptr;
}

// Finds the text field under the given part whose text contains `text`, compared exactly, case
// included. Null if the path leads to no shown container or no visible field matches.
DisplayObjectPtr ScriptPlayer::findText(const display::Stage& stage, std::string_view path, std::string_view text) {
  auto scope = std::dynamic_pointer_cast<DisplayObjectContainer>(findPart(stage, path));
  if (!scope) return nullptr;
  // Depth first in drawing order: the last match is the one drawn on top.
  DisplayObjectPtr found;
  // A lambda cannot name itself, so it gets itself as the first argument to recurse. A hidden
  // child is skipped with all it holds, and findPart() has already checked the scope's own
  // ancestors, so what is found is really shown.
  const auto visit = [&](const auto& self, const DisplayObjectContainer& container) -> void {
    for (const DisplayObjectPtr& child : container.children()) {
      if (!child->visible()) continue;
      if (auto field = std::dynamic_pointer_cast<display::TextField>(child)) {
        if (field->text().find(text) != std::string::npos) found = child;
      } else if (auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) {
        self(self, *inner);
      }
    }
  };
  visit(visit, *scope);
  return found;
}

// Call it once per frame. Commands that need no time run on within one call: with "click a", "wait
// part b", "snapshot c.png", the first call clicks, and a later call that finds b shown also takes
// the picture. After Done or Failed, further calls change nothing. When the last command is an
// input, Done comes with the call after it.
ScriptPlayer::State ScriptPlayer::step() {
  while (m_state == State::Running) {
    if (m_next >= m_commands.size()) {
      m_state = State::Done;
      break;
    }
    const ScriptCommand& command = m_commands[m_next];
    Outcome outcome = run(command);
    if (outcome == Outcome::Fail) {
      m_state = State::Failed;
      break;
    }
    if (outcome == Outcome::Wait) break;
    ++m_next;
    // The next command must start its own clock; without this it would inherit the time already
    // spent here and could time out early.
    m_waitStarted = -1;
    // The screens answer an input in their own time: the next command comes on a later frame.
    if (outcome == Outcome::Input) break;
  }
  return m_state;
}

ScriptPlayer::Outcome ScriptPlayer::failWith(const ScriptCommand& command, const std::string& why) {
  m_error = "line " + std::to_string(command.line) + command.origin + ": " + why;
  return Outcome::Fail;
}

// Gives Next when the condition holds, Wait while there is time left and Fail after that. The
// clock starts at the first unmet call: with a timeout of 5000 ms and a start at 12000, the first
// call at 17000 or later fails. The condition is tested before the time, so one that comes true on
// a late frame still passes.
ScriptPlayer::Outcome ScriptPlayer::waitUntil(const ScriptCommand& command, bool satisfied, const std::string& what,
                                              std::string_view unmet) {
  if (satisfied) return Outcome::Next;
  int64_t now = m_client.stage->runtime() ? m_client.stage->runtime()->now() : 0;
  if (m_waitStarted < 0) m_waitStarted = now;
  if (now - m_waitStarted >= m_timeoutMs)
    return failWith(command, what + ": " + std::string(unmet) + " after " + seconds(m_timeoutMs));
  return Outcome::Wait;
}

// True if the topmost object at the point is the waiting cover or lies anywhere inside it. With no
// cover there is nothing to wait for.
bool ScriptPlayer::coveredAt(double x, double y) const {
  const DisplayObject* cover = m_client.waitingCover ? m_client.waitingCover() : nullptr;
  if (!cover) return false;
  for (DisplayObjectPtr hit = m_client.stage->hitTarget(x, y); hit;) {
    if (hit.get() == cover) return true;
    DisplayObject* parent = hit->parent();
    hit = parent ? parent->shared_from_this() : nullptr;
  }
  return false;
}

void ScriptPlayer::clickAt(double x, double y, bool right) {
  display::Stage& stage = *m_client.stage;
  // Where the click lands, for a script whose click seems to do nothing: what lies on top hears it.
  std::string path;
  // Builds the path from the inside out, each parent put in front: a hit on "ok" inside "panel"
  // gives "panel.ok", and an object without a name shows as "?". The walk ends below the stage, so
  // an empty path means the stage itself was hit.
  for (DisplayObjectPtr hit = stage.hitTarget(x, y); hit && !dynamic_cast<display::Stage*>(hit.get());) {
    path = (hit->name().empty() ? std::string("?") : hit->name()) + (path.empty() ? "" : "." + path);
    DisplayObject* parent = hit->parent();
    hit = parent ? parent->shared_from_this() : nullptr;
  }
  Log::debug("script: the click reaches " + (path.empty() ? std::string("the stage") : path));
  // The move comes before the button for both kinds of click, so the stage has the pointer at this
  // place when the press or the menu follows, as with a real mouse.
  stage.handleMouseMove(x, y);
  // The right button reaches the stage's objects only through their right-click menus, as the input layer does it.
  if (right) {
    platform::ContextMenu::openAt(stage, x, y);
    return;
  }
  stage.handleMouseDown(x, y);
  stage.handleMouseUp(x, y);
}

ScriptPlayer::Outcome ScriptPlayer::run(const ScriptCommand& c) {
  display::Stage& stage = *m_client.stage;
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::ClickPoint:
      // Passing false means this can only wait or fail, so the command is tried again on each step
      // until the cover is gone or the timeout is reached. The log line comes after it and is
      // written once, not for each waiting frame.
      if (coveredAt(c.x, c.y))
        return waitUntil(
            c, false,
            std::string(c.right ? "rightclick at " : "click at ") + std::to_string(c.x) + ", " + std::to_string(c.y),
            "still under the loading overlay");
      Log::info("script: line " + std::to_string(c.line) + c.origin + (c.right ? ": rightclick at " : ": click at ") +
                std::to_string(c.x) + ", " + std::to_string(c.y));
      clickAt(c.x, c.y, c.right);
      return Outcome::Input;
    case Kind::ClickPart: {
      DisplayObjectPtr part = findPart(stage, c.target);
      const std::string verb = c.right ? "rightclick " : "click ";
      // A missing part fails at once, with no waiting; a script puts "wait part" before the click
      // when the part may come later.
      if (!part) return failWith(c, verb + c.target + ": no such part is shown");
      display::Rectangle box = part->getBounds(&stage);
      // Written as a negated test so that a size that is not a number fails as well. The click
      // goes to the middle of the bounds in stage coordinates: x 100 and width 40 give 120.
      if (!(box.width > 0 && box.height > 0)) return failWith(c, verb + c.target + ": the part has no size");
      if (coveredAt(box.x + box.width / 2, box.y + box.height / 2))
        return waitUntil(c, false, verb + c.target, "still under the loading overlay");
      Log::info("script: line " + std::to_string(c.line) + c.origin + ": " + verb + c.target);
      clickAt(box.x + box.width / 2, box.y + box.height / 2, c.right);
      return Outcome::Input;
    }
    case Kind::ClickText: {
      DisplayObjectPtr field = findText(stage, c.target, c.text);
      const std::string what = "click text " + c.target + " \"" + c.text + "\"";
      if (!field) return failWith(c, what + ": no such text is shown");
      display::Rectangle box = field->getBounds(&stage);
      if (!(box.width > 0 && box.height > 0)) return failWith(c, what + ": the text has no size");
      Log::info("script: line " + std::to_string(c.line) + c.origin + ": " + what);
      clickAt(box.x + box.width / 2, box.y + box.height / 2, false);
      return Outcome::Input;
    }
    case Kind::Seek: {
      const std::string what = "seek " + c.next + " " + c.target + " \"" + c.text + "\"";
      // Next here means the text is in view, and seek ends without clicking it. The timeout covers
      // the whole search, not each click.
      Outcome outcome = waitUntil(c, findText(stage, c.target, c.text) != nullptr, what);
      if (outcome != Outcome::Wait) return outcome;
      // One click a frame: the screen shows what the click brings before the text is looked for again.
      DisplayObjectPtr next = findPart(stage, c.next);
      if (!next) return failWith(c, what + ": not there, and " + c.next + " is not shown");
      display::Rectangle box = next->getBounds(&stage);
      if (!(box.width > 0 && box.height > 0)) return failWith(c, what + ": " + c.next + " has no size");
      clickAt(box.x + box.width / 2, box.y + box.height / 2, false);
      // Wait keeps this command current, so the next step looks for the text again; Input would
      // move on to the next command after a single click.
      return Outcome::Wait;
    }
    case Kind::Type: {
      auto field = std::dynamic_pointer_cast<display::TextField>(stage.focus());
      if (!field || field->type() != display::TextField::Type::Input)
        return failWith(c, "type: no input field has the focus (click one first)");
      stage.handleTextInput(c.text);
      return Outcome::Input;
    }
    case Kind::Key: {
      uint32_t code = 0, character = 0;
      display::Modifiers held;
      // The result needs no check, as readScript() has refused names that keyOf() does not know.
      keyOf(c.target, code, character, &held.shift);
      stage.handleKeyDown(code, character, held);
      stage.handleKeyUp(code, character, held);
      return Outcome::Input;
    }
    case Kind::WaitScreen: {
      // The host is asked for again on each step, and only its direct children count as screens.
      // While there is no host the wait simply goes on until its timeout.
      bool found = false;
      if (auto host = m_client.screenHost ? m_client.screenHost() : nullptr)
        for (const DisplayObjectPtr& screen : host->children())
          found = found || (screen->name() == c.target && shownOnStage(*screen));
      return waitUntil(c, found, "wait screen " + c.target);
    }
    case Kind::WaitPart: return waitUntil(c, findPart(stage, c.target) != nullptr, "wait part " + c.target);
    case Kind::WaitText: {
      // A part that is missing or is no text field counts as not yet satisfied rather than as an
      // error, so this also waits for the field to appear.
      auto field = std::dynamic_pointer_cast<display::TextField>(findPart(stage, c.target));
      return waitUntil(c, field && field->text().find(c.text) != std::string::npos,
                       "wait text " + c.target + " \"" + c.text + "\"");
    }
    case Kind::WaitTime: {
      int64_t now = stage.runtime() ? stage.runtime()->now() : 0;
      // This wait shares the start mark with waitUntil() but ignores the script's timeout. The
      // first step only starts the clock; frames are counted from the second one on.
      if (m_waitStarted < 0) {
        m_waitStarted = now;
        m_waitFrames = 0;
      } else {
        ++m_waitFrames;
      }
      // The frames that time holds at the frame rate pass as well: a busy machine draws fewer frames a second (a
      // slow frame delays the next one, it does not replay the missed ones), and clips that play a frame a frame
      // would stand behind where a quiet machine has them when the next picture is taken.
      const double fps = stage.runtime() ? stage.runtime()->frameRate() : 0;
      // 500 ms at 24 frames a second is 12 frames. Both the time and the frames must have passed,
      // so whichever takes longer decides.
      const auto frames = static_cast<int64_t>(std::floor(static_cast<double>(c.ms) * fps / 1000.0));
      return now - m_waitStarted >= c.ms && m_waitFrames >= frames ? Outcome::Next : Outcome::Wait;
    }
    // Holds for all commands after it until another timeout is set, and takes no frame itself.
    case Kind::Timeout: m_timeoutMs = c.ms; return Outcome::Next;
    case Kind::Snapshot:
      // A client without a snapshot function fails the same way as a picture that could not be
      // written. Success goes straight on, so the next command runs in the same step.
      if (!m_client.snapshot || !m_client.snapshot(c.target)) return failWith(c, "snapshot: cannot write " + c.target);
      return Outcome::Next;
  }
  return Outcome::Next;
}

}  // namespace dw::app
