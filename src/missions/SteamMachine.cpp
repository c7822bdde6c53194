/*
 * Runs the channel puzzle from loading its movie to the closing words, with the pure board rules
 * first and then the screen that applies them. Control passes between server replies and timeline
 * events: the start reply stores the board and normally plays the panel on to the frame that calls
 * onExam, which lays out the tiles. Each turn then changes m_board, records the click and tests
 * the path locally, but the reward is read solely from the finish reply. m_boardIn, m_playing and
 * m_ssGain hold back the layout, the clicks and the closing words until each is due.
 */
#include "missions/SteamMachine.h"

#include <utility>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "amf/amfConnect.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

constexpr std::string_view MOVIE_FILE = "mission/mission_251.dwm";
constexpr const char* EXAMINER = "shin";
constexpr Range CHANCES { "chances", 0, 10000 };
constexpr Range ROTATION { "rotation", 0, 3 };
// The top is the largest signed 32-bit value, so the int32_t cast of the balance in onFinish
// cannot overflow.
constexpr Range SS { "SS balance", 0, 2147483647 };
constexpr const char* EXTRAS[] = { "payPanel", "Token", "stepAddMC", "changePanel", "pose_1", "pose_2", "infoMC" };

std::shared_ptr<MovieClip> clipOf(const DisplayObjectPtr& object) {
  return std::dynamic_pointer_cast<MovieClip>(object);
}
DisplayObjectPtr childOf(DisplayObjectContainer* holder, std::string_view path) {
  return holder ? holder->getChildByPath(path) : nullptr;
}
std::string holderName(int i) { return "Holder_" + std::to_string(i); }

// The figures of one of the board's lists, a text of entries joined by ",": exactly one a tile.
std::vector<int> tileFigures(Figures& f, const std::string& text, std::string_view label, const Range& range) {
  std::vector<int> out;
  size_t from = 0;
  // Reading stops once 82 entries are held, which already proves the list too long. Because from
  // may equal the size, a trailing comma counts as one more, empty entry: "1," gives two.
  while (!text.empty() && from <= text.size() && out.size() <= static_cast<size_t>(SteamMachine::TILES)) {
    const size_t comma = std::min(text.find(',', from), text.size());
    out.push_back(static_cast<int>(f.of(Value(text.substr(from, comma - from)), label, range)));
    from = comma + 1;
  }
  // An empty text skips the loop and is refused here with no entries.
  if (out.size() != static_cast<size_t>(SteamMachine::TILES))
    f.refuse("its " + std::string(label) + " list does not hold one entry for each of the 81 tiles");
  return out;
}

}  // namespace

// --- the board's rules ---------------------------------------------------------------------------------------------

int SteamMachine::opens(int type, int rotation) {
  // A straight opens left and right, any other kind (an elbow) left and down; a turn moves each opening on by one.
  const int base = type == STRAIGHT ? (1 << LEFT) | (1 << RIGHT) : (1 << LEFT) | (1 << DOWN);
  // Folds any rotation into 0 to 3, negative ones too: -1 gives 3.
  const int r = ((rotation % 4) + 4) % 4;
  // The left shift moves the openings on and the right shift brings back those pushed past bit 3.
  // An elbow is binary 1001; turned once it becomes 10010 | 0001, masked to 0011, which is left
  // and up.
  return ((base << r) | (base >> (4 - r))) & 0xF;
}

int SteamMachine::step(int i, int direction) {
  if (i < 0 || i >= TILES) return -1;
  // Edges are tested by column or row so that a step cannot wrap into the next row: right from
  // tile 8 is -1, not 9.
  switch (direction) {
    case LEFT: return i % N == 0 ? -1 : i - 1;
    case UP: return i < N ? -1 : i - N;
    case RIGHT: return i % N == N - 1 ? -1 : i + 1;
    case DOWN: return i >= TILES - N ? -1 : i + N;
    default: return -1;
  }
}

// Walks depth first from tile 0 with an explicit stack. It runs after each turn to test for the
// path and again in onFinish to pick the tiles to fill.
std::optional<std::vector<int>> SteamMachine::reached(const std::vector<int>& types, const std::vector<int>& rots) {
  // The lists are indexed without bounds checks below, so both must have the full length.
  if (types.size() != static_cast<size_t>(TILES) || rots.size() != static_cast<size_t>(TILES)) return std::nullopt;
  auto open = [&](int i) { return opens(types[static_cast<size_t>(i)], rots[static_cast<size_t>(i)]); };
  // The source enters tile 0 from the left.
  if (!(open(0) & (1 << LEFT))) return std::nullopt;
  std::vector<bool> seen(static_cast<size_t>(TILES), false);
  std::vector<int> stack { 0 }, found { 0 };
  seen[0] = true;
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    const int here = open(at);
    // Arriving at tile 80 is not enough; it must also open to the right. The walk ends at once, so
    // found holds the tiles discovered so far, side branches included, and may lack tiles not yet
    // explored.
    if (at == TILES - 1 && (here & (1 << RIGHT))) return found;
    for (int d = LEFT; d <= DOWN; ++d) {
      if (!(here & (1 << d))) continue;
      const int next = step(at, d);
      // Two tiles join only when both open onto their shared edge: going right (2), the neighbour
      // must open left, (2 + 2) % 4 = 0.
      if (next < 0 || seen[static_cast<size_t>(next)] || !(open(next) & (1 << ((d + 2) % 4)))) continue;
      // Marked when pushed rather than when popped, so a tile that can be reached from two sides
      // enters found once.
      seen[static_cast<size_t>(next)] = true;
      stack.push_back(next);
      found.push_back(next);
    }
  }
  return std::nullopt;
}

Typed<SteamMachine::Board> SteamMachine::boardOf(const Value& start, int kinds) {
  const Reply reply(start);
  // The upper bound is the number of frames of the tile clip, because onExam uses the kind
  // directly as a frame number. When onStart finds no tile it passes 0, no kind fits and the board
  // is refused.
  const Range kind { "tile kind", 1, static_cast<double>(kinds) };
  auto got = reply.read([&](Figures& f) {
    Board b;
    b.chances = static_cast<int>(f.get("chances", CHANCES));
    b.types = tileFigures(f, reply.text("types"), "tile kind", kind);
    b.rots = tileFigures(f, reply.text("rots"), "rotation", ROTATION);
    b.code = reply.text("code");
    if (b.code.empty()) f.refuse("it names no board");
    return b;
  });
  return got;
}

// --- opening -------------------------------------------------------------------------------------------------------

std::shared_ptr<SteamMachine> SteamMachine::open(main& shell) {
  auto screen = std::make_shared<SteamMachine>(shell);
  // The callback holds a plain pointer and so adds no owner to the screen. False reports that the
  // movie did not yield the panel as a movie clip.
  screen->loadMovie(MOVIE_FILE, [screen = screen.get()](const std::shared_ptr<platform::movie::Movie>& movie) {
    auto panel = clipOf(movie->make(PANEL_CLASS));
    if (panel) screen->onLoaded(panel);
    return panel != nullptr;
  });
  return screen;
}

SteamMachine::SteamMachine(main& shell) : MissionPuzzle(shell, NAME, LOAD_FAILED) {}

SteamMachine::~SteamMachine() = default;

DisplayObjectPtr SteamMachine::in(std::string_view path) const { return childOf(m_panel.get(), path); }

// The board is requested only after the dialogue, so the panel and its listeners are already in
// place when the reply sends it to another frame.
void SteamMachine::onLoaded(const std::shared_ptr<MovieClip>& panel) {
  main& host = shell();
  cover(false);
  m_panel = panel;
  show(m_panel);
  m_panel->setScaleX(PANEL_SCALE_X);
  m_panel->setScaleY(PANEL_SCALE_Y);
  art()->addChild(m_panel);
  wireHooks();
  hideExtras();
  host.loadSwfPanel(shared_from_this());
  host.showDialogue({ std::string(INTRO) }, guard([this] { requestBoard(); }), EXAMINER);
}

// The panel's frames dispatch an event of each hook's name; the event's target is the clip the hook is given.
void SteamMachine::wireHooks() {
  using Hook = void (SteamMachine::*)(MovieClip*);
  const std::pair<const char*, Hook> hooks[] = {
    { "onIntro", &SteamMachine::onIntro },
    { "onReady", &SteamMachine::onReady },
    { "onCount", &SteamMachine::onCount },
    { "onExam", &SteamMachine::onExam },
    { "onWinInit", &SteamMachine::onWinInit },
    { "onCheckResult", &SteamMachine::onCheckResult },
    { "onBombEffectEnd", &SteamMachine::onBombEffectEnd },
    { "onLoseInit", &SteamMachine::onLoseInit },
  };
  for (const auto& entry : hooks) {
    // Copied out of the table because the listener keeps it by value after the table is gone. The
    // dynamic_cast gives null when the target is no movie clip, hence the null tests in the hooks
    // that use it.
    const auto hook = entry.second;
    events().addListener(m_panel, entry.first,
                         [this, hook](Event& e) { (this->*hook)(dynamic_cast<MovieClip*>(e.targetObject())); });
  }
  events().addListener(m_panel, "checkWinOrLose", [this](Event&) { checkWinOrLose(); });
  events().addListener(m_panel, "gotoCount", [this](Event&) { gotoCount(); });
}

// Called again by the intro, count and exam hooks, so extras that a later frame puts on the panel
// are hidden as well.
void SteamMachine::hideExtras() {
  if (!m_panel) return;
  for (const char* name : EXTRAS)
    if (auto extra = in(name)) extra->setVisible(false);
  // Works by position rather than by name: whatever sits above y 140 and at x 330 or further right
  // goes, apart from the chances text.
  for (const auto& child : m_panel->children())
    if (child->y() < TOP_STRIP_Y && child->x() >= TOP_STRIP_X && child->name() != "chanceTxt") child->setVisible(false);
  text(m_panel, "stageLT", TITLE);
}

void SteamMachine::onIntro(MovieClip*) { hideExtras(); }
void SteamMachine::onCount(MovieClip*) { hideExtras(); }
void SteamMachine::onReady(MovieClip* clip) {
  if (clip) clip->gotoAndPlay(std::string_view("count"));
}
void SteamMachine::gotoCount() {
  if (m_panel) m_panel->gotoAndPlay(std::string_view("count"));
}

// --- the board -----------------------------------------------------------------------------------------------------

void SteamMachine::requestBoard() {
  if (left()) return;
  // The start's reader tells a refusal its own way; a fault says so and leaves.
  auto dealt = [this](const Reply& reply) { onStart(reply.raw()); };
  // Accepted and refused replies go to the same handler, so onStart has to test the status itself.
  call("SteamMachine.start", nullptr, dealt, Call { .refused = dealt, .faulted = [this](const Value& fault) {
                                                     shell().showMessage(amfConnect::faultText(fault));
                                                     leave();
                                                   } });
}

void SteamMachine::onStart(const Value& raw) {
  const Reply reply(raw);
  if (!reply.ok()) {
    // A missing status counts as 0 and so takes the error text.
    if (reply.status().value_or(0) > 1)
      shell().showMessage(reply.message());
    else
      shell().showMessage("Error: " + reply.text("error"));
    return leave();
  }
  const auto tile = clipOf(in(holderName(0)));
  const auto board = boardOf(raw, tile ? tile->totalFrames() : 0);
  if (!board) {
    platform::Log::warning("SteamMachine: " + board.refusal());
    shell().showMessage(BAD_BOARD);
    return leave();
  }
  m_board = *board;
  // Set before the panel is sent on, because onExam returns early without it.
  m_boardIn = true;
  if (m_board.chances == 0) {
    // Nothing could be turned: the board is shown as dealt, under the lose screen.
    onExam(m_panel.get());
    return lose();
  }
  m_panel->gotoAndPlay(std::string_view("count"));
}

void SteamMachine::onExam(MovieClip* clip) {
  if (!clip || !m_boardIn || left()) return;
  hideExtras();
  if (auto source = clip->getChildByPath("startMC")) source->setY(START_Y);
  if (auto seal = clip->getChildByPath("endMC")) seal->setY(END_Y);
  for (int i = 0; i < TILES; ++i) {
    auto tile = clipOf(clip->getChildByPath(holderName(i)));
    if (!tile) continue;
    const size_t at = static_cast<size_t>(i);
    tile->gotoAndStop(m_board.types[at]);
    if (auto item = clipOf(tile->getChildByPath("item"))) item->gotoAndStop(1);
    tile->setRotation(m_board.rots[at] * 90.0);
    tile->setScaleX(1);
    tile->setScaleY(1);
    // Column and row come from i % 9 and i / 9. Tile 10 is column 1, row 1, about 66.67 further
    // right and down than tile 0: x 231.77, y 265.62.
    tile->setX(BOARD_X + (i % N) * CELL);
    tile->setY(BOARD_Y + (i / N) * CELL);
    tile->setVisible(true);
    wire(tile, [this, i] { turn(i); });
  }
  showChances();
  // Clicks count only from here on, once the tiles are in place.
  m_playing = m_board.chances > 0;
}

void SteamMachine::showChances() {
  auto text = in("chanceTxt");
  if (!text) return;
  text->setVisible(true);
  Screen::text(m_panel, "chanceTxt", std::to_string(m_board.chances) + std::string(CHANCES_SUFFIX));
}

void SteamMachine::turn(int i) {
  // The tiles stay wired after play ends, so this test is what makes late clicks do nothing.
  if (!m_playing || m_board.chances < 1 || i < 0 || i >= TILES) return;
  int& rotation = m_board.rots[static_cast<size_t>(i)];
  // Wraps 3 back to 0, so the angle derived from it stays between 0 and 270.
  rotation = (rotation + 1) % 4;
  if (auto tile = in(holderName(i))) tile->setRotation(rotation * 90.0);
  // Repeats are kept and so is the order: turning tile 4 twice and then tile 12 sends "4,4,12".
  m_clicks.push_back(i);
  --m_board.chances;
  showChances();
  // The path comes first: a turn on the last chance that connects it is judged.
  if (reached(m_board.types, m_board.rots)) {
    // Cleared before the call so that no further turn alters the board or the clicks under
    // judgement. onFinish searches the same rotations again and needs the path still there.
    m_playing = false;
    return sendFinish();
  }
  if (m_board.chances == 0) lose();
}

// --- the judgement -------------------------------------------------------------------------------------------------

void SteamMachine::sendFinish() {
  m_judging = true;
  std::string turned;
  for (int i : m_clicks) turned += (turned.empty() ? "" : ",") + std::to_string(i);
  // The judgement's reader tells a refusal its own way; a fault judged nothing and the entry was not used: the lose
  // screen's way out, as after a refusal.
  auto judged = [this](const Reply& reply) { onFinish(reply.raw()); };
  call("SteamMachine.finish", Value::array({ m_board.code, turned }), judged,
       Call { .refused = judged,
              .first = [this] { m_judging = false; },
              .faulted =
                  [this](const Value& fault) {
                    shell().showMessage(amfConnect::faultText(fault));
                    lose();
                  } });
}

void SteamMachine::onFinish(const Value& raw) {
  const Reply reply(raw);
  // An ok reply without a win is treated like a refusal. It shows no message of its own from the
  // status 0 branch, and the lose screen tells the player the outcome.
  if (!reply.ok() || reply.text("result") != "win") {
    if (reply.status().value_or(0) > 1)
      shell().showMessage(reply.message());
    else if (reply.is(0))
      shell().getError(reply.error());
    return lose();
  }
  struct Win {
    int64_t gain, ss, tp, xp, gold, level;
  };
  // All figures are read and checked before the record is touched, so one bad figure leaves the
  // whole record as it was. The record's present values are passed as the fallbacks.
  const auto win = reply.read([](Figures& f) {
    return Win { f.get("ss_gain", range::amount, 0),
                 f.get("ss", SS, Character::character_ss),
                 f.get("tp", range::balance, platform::parseInt(Character::character_tp)),
                 f.get("xp", range::xp, platform::parseInt(Character::character_xp)),
                 f.get("gold", range::balance, platform::parseInt(Character::character_gold.get())),
                 f.get("level", range::level, platform::parseInt(Character::character_lvl)) };
  });
  if (!win) {
    platform::Log::warning("SteamMachine: " + win.refusal());
    shell().showMessage(win.refusal());
    return leave();
  }
  if (const auto path = reached(m_board.types, m_board.rots))
    for (int i : *path)
      if (auto item = clipOf(in(holderName(i) + ".item"))) item->gotoAndStop(2);
  Character::character_ss = static_cast<int32_t>(win->ss);
  Character::character_tp = std::to_string(win->tp);
  Character::character_xp = std::to_string(win->xp);
  Character::character_gold = std::to_string(win->gold);
  Character::character_lvl = std::to_string(win->level);
  // Must be set before "complete" plays, because onCheckResult does nothing while the gain is
  // negative.
  m_ssGain = win->gain;
  later(COMPLETE_DELAY_MS, [this] {
    if (m_panel) m_panel->gotoAndPlay(std::string_view("complete"));
  });
}

void SteamMachine::onCheckResult(MovieClip*) {
  if (m_ssGain < 0) return;
  // Taking the gain and putting -1 back in one step makes a second call of the hook return early,
  // so the closing words appear once.
  const int64_t gain = std::exchange(m_ssGain, -1);
  shell().showDialogue({ "Your chakra flows freely! You earned " + std::to_string(gain) + " SS." },
                       guard([this] { leave(); }), EXAMINER);
}

// Sends nothing to the server. It ends a board dealt without chances, a last turn that leaves the
// path open, and a finish that was refused or faulted.
void SteamMachine::lose() {
  m_playing = false;
  if (m_panel) m_panel->gotoAndPlay(std::string_view("lose"));
}

void SteamMachine::onLoseInit(MovieClip* clip) {
  if (!clip) return;
  // The hook gets a plain pointer, while the text helper is given a shared one, so ownership is
  // taken from the clip itself.
  const auto lost = std::static_pointer_cast<MovieClip>(clip->shared_from_this());
  text(lost, "titleTxt", LOSE_TITLE);
  text(lost, "detailTxt", LOSE_DETAIL);
  if (auto quit = clip->getChildByPath("btnQuit"))
    wireButton(
        quit, [this] { leave(); }, "Exit");
}

// --- leaving -------------------------------------------------------------------------------------------------------

void SteamMachine::release() {
  m_playing = false;
  // gotoCount, lose and the delayed "complete" test for this null, so they do nothing once the
  // panel is dropped.
  m_panel.reset();
}

}  // namespace dw
