/*
 * Plays a guessing puzzle in which the client builds rows of runes, the server judges them and the
 * client shows the counts that come back. The start reply is turned into a seal before the screen
 * exists, and its figures decide how many slots and rune buttons the loaded art shows. From then
 * on chooseRune fills m_selected from left to right, armPress opens the press once the row is
 * full, and sendGuess passes the row on. m_busy locks the row from sending until onGuess has shown
 * the outcome; then a new row, a retry or leaving follows.
 */
#include "missions/TPKekkai.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "amf/amfConnect.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/movie/Movie.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

// onLoaded looks for slots and buttons only up to these maximums, so a start that asks for more is
// refused.
constexpr Range RUNES { "runes", 1, TPKekkai::MOST_RUNES };
constexpr Range COLOURS { "colours", 1, TPKekkai::MOST_COLOURS };
constexpr Range COUNT { "rune count", 0, TPKekkai::MOST_RUNES };
constexpr std::string_view MOVIE_FILE = "mission/mission_134.dwm";
constexpr const char* EXAMINER = "shin";

std::shared_ptr<MovieClip> clipOf(const DisplayObjectPtr& object) {
  return std::dynamic_pointer_cast<MovieClip>(object);
}
// A missing object, or one that is no movie clip, is passed over, so callers need not test each
// piece of the art.
void frameOf(const DisplayObjectPtr& object, int frame) {
  if (auto clip = clipOf(object)) clip->gotoAndStop(frame);
}
DisplayObjectPtr childOf(const DisplayObjectPtr& holder, std::string_view path) {
  auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(holder);
  return container ? container->getChildByPath(path) : nullptr;
}

}  // namespace

std::optional<TPKekkai::Seal> TPKekkai::sealOf(const Value& start) {
  const Reply reply(start);
  const std::string code = reply.text("code");
  const auto got = reply.read([](Figures& f) {
    Seal s;
    s.runes = static_cast<int>(f.get("runes", RUNES));
    s.colours = static_cast<int>(f.get("colours", COLOURS));
    return s;
  });
  // The code goes back with each guess, so a start without one is refused just like one with bad
  // figures.
  if (!got || code.empty()) return std::nullopt;
  Seal seal = *got;
  seal.code = code;
  return seal;
}

std::shared_ptr<TPKekkai> TPKekkai::open(main& shell, const Value& start) {
  const auto seal = sealOf(start);
  // No screen exists yet that could leave, so the village panels are loaded here directly. The
  // caller gets null and must expect it.
  if (!seal) {
    shell.showMessage(BAD_START);
    shell.loadPanel("Panels.Village");
    shell.loadPanel("Panels.HUD");
    return nullptr;
  }
  auto screen = std::make_shared<TPKekkai>(shell, *seal);
  screen->loadMovie(MOVIE_FILE, [screen = screen.get()](const std::shared_ptr<platform::movie::Movie>& movie) {
    auto root = movie->makeRoot();
    // onLoaded depends on this child, so a movie without it is turned down first.
    if (!root || !root->getChildByPath("panelMC.Kekkai")) return false;
    screen->onLoaded(root);
    return true;
  });
  return screen;
}

TPKekkai::TPKekkai(main& shell, Seal seal) : MissionPuzzle(shell, NAME, LOAD_FAILED), m_seal(std::move(seal)) {}

TPKekkai::~TPKekkai() = default;

// --- opening -------------------------------------------------------------------------------------------------------

DisplayObjectPtr TPKekkai::in(std::string_view path) const { return childOf(m_mc, path); }

void TPKekkai::onLoaded(const std::shared_ptr<MovieClip>& root) {
  main& host = shell();
  cover(false);
  m_root = root;
  show(root);
  GF::stopAll(root.get());
  for (const char* map : { "Map_1", "Map_3", "Map_5", "Map_7", "Map_9" })
    if (auto m = root->getChildByPath(std::string("panelMC.") + map)) m->setVisible(false);
  m_mc = clipOf(root->getChildByPath("panelMC.Kekkai"));
  m_mc->setVisible(true);
  if (auto hint = in("hintMc")) hint->setVisible(false);
  if (auto seal = in("sealMc")) {
    seal->setVisible(true);
    frameOf(seal, SEAL_LEVEL);
  }
  for (int row = 1; row <= HISTORY_ROWS; ++row) {
    const std::string h = "history_" + std::to_string(row);
    text(m_mc, h + ".greenNotice.txt", "0");
    text(m_mc, h + ".yellowNotice.txt", "0");
    for (int k = 1; k <= MOST_RUNES; ++k) frameOf(in(h + ".rune_" + std::to_string(k)), 1);
  }
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(in("selectedPatternHolder"));
  for (int i = 0; i < MOST_RUNES; ++i) {
    const std::string name = "rune" + std::to_string(i);
    auto slot = clipOf(in(name));
    // A slot may already lie inside the holder, so that path is tried before the slot is given up.
    if (!slot) slot = clipOf(in("selectedPatternHolder." + name));
    if (!slot) continue;
    // Spare slots are hidden and kept out of m_slots, whose size is the row length that the other
    // methods go by.
    if (i >= m_seal.runes) {
      slot->setVisible(false);
      continue;
    }
    slot->setVisible(true);
    // The first slot stands at 120 and the others follow 110 apart: for i = 2 the sum is 240 + 220
    // - 120 = 340.
    slot->setX(480.0 / 2 + i * 110 - 4 * 30);
    slot->setScale(1.5);
    if (holder) holder->addChild(slot);
    m_slots.push_back(slot);
  }
  for (int n = 1; n <= MOST_COLOURS; ++n) {
    auto button = in("runeBtn_" + std::to_string(n));
    if (!button) continue;
    button->setVisible(n <= m_seal.colours);
    wire(button, [this, n] { chooseRune(n); });
  }
  wire(in("clearBtn"), [this] {
    if (!m_busy) clearRow();
  });
  // Comes after the loop above because it resets the slots collected in m_slots.
  resetRow();
  art()->addChild(root);
  host.loadSwfPanel(shared_from_this());
  host.showDialogue({ "A kekkai blocks the training ground. Find the " + std::to_string(m_seal.runes) +
                      " runes in the right order to unseal it. Green = right rune, right place. Yellow = right rune, "
                      "wrong place. You have 10 tries." },
                    {}, EXAMINER);
}

// --- the row -------------------------------------------------------------------------------------------------------

void TPKekkai::resetRow() {
  m_selected.clear();
  // Takes the button off the "fail" label that onGuess leaves it on, before the sockets inside it
  // are looked up.
  frameOf(in("sealMc.sealBtnMc"), 1);
  armPress(false);
  for (size_t i = 0; i < m_slots.size(); ++i) {
    m_slots[i]->gotoAndStop(1);
    // An empty slot shows its place, counted from 1, until chooseRune blanks the text.
    text(m_slots[i], "txt", std::to_string(i + 1));
    if (auto highlight = clipOf(childOf(m_slots[i], "highlightMc"))) highlight->gotoAndStop(i == 0 ? "show" : "idle");
    if (auto socket = in("sealMc.sealBtnMc.rune_" + std::to_string(i + 1))) {
      socket->setVisible(true);
      frameOf(socket, 1);
    }
  }
}

void TPKekkai::armPress(bool ready) {
  auto press = in("sealMc.sealBtnMc.btnMc");
  if (!press) return;
  frameOf(press, ready ? 2 : 1);
  // The frame is set on each call, but the click is wired or dropped only when the state changes,
  // so repeated calls do not stack handlers.
  if (ready == m_pressArmed) return;
  m_pressArmed = ready;
  if (ready)
    m_wirings.fresh("press").wire(press, [this] { sendGuess(); });
  else
    m_wirings.drop("press");
}

void TPKekkai::chooseRune(int rune) {
  // The size test keeps m_slots[at] in range, also when no slot was found at all.
  if (m_busy || left() || m_selected.size() >= m_slots.size()) return;
  const size_t at = m_selected.size();
  m_selected.push_back(rune);
  // Frame 1 is the empty slot, so rune 3 is shown by frame 4. The history rows use the same
  // offset.
  m_slots[at]->gotoAndStop(rune + 1);
  if (auto highlight = clipOf(childOf(m_slots[at], "highlightMc"))) highlight->gotoAndStop("idle");
  text(m_slots[at], "txt", "");
  // Returning on a full row also protects the lookup of slot at + 1 below, which would lie past
  // the end.
  if (m_selected.size() == m_slots.size()) return armPress(true);
  if (auto next = clipOf(childOf(m_slots[at + 1], "highlightMc"))) next->gotoAndPlay("show");
}

void TPKekkai::clearRow() {
  if (m_busy || left()) return;
  resetRow();
}

void TPKekkai::sendGuess() {
  // The test for an empty row matters when there are no slots, since 0 < 0 is false and the size
  // test alone would let it through.
  if (m_busy || left() || m_selected.empty() || m_selected.size() < m_slots.size()) return;
  // Blocks choosing, clearing and sending while the call is out, so m_selected is still the row
  // that was sent when onGuess draws it.
  m_busy = true;
  armPress(false);
  std::string runes;
  for (int r : m_selected) runes += (runes.empty() ? "" : ",") + std::to_string(r);
  // The reply's reader tells a refusal; a fault judged nothing: the same row may be sent again.
  auto judged = [this](const Reply& reply) { onGuess(reply.raw()); };
  call("TPKekkai.guess", Value::array({ m_seal.code, runes }), judged,
       Call { .cover = false, .refused = judged, .faulted = [this](const Value& fault) {
               m_busy = false;
               armPress(true);
               shell().showMessage(amfConnect::faultText(fault));
             } });
}

// --- the judgement -------------------------------------------------------------------------------------------------

void TPKekkai::onGuess(const Value& raw) {
  // Released first so that a refused reply leaves the row usable. An accepted one takes the lock
  // again further down.
  m_busy = false;
  const Reply reply(raw);
  const auto counts = reply.read([](Figures& f) {
    return std::pair { f.get("green", COUNT, 0), f.get("yellow", COUNT, 0) };
  });
  // Neither a refusal nor counts out of range use up a history row. The selection stays and the
  // press is armed again, so the player can resend it.
  if (!reply.ok() || !counts) {
    if (reply.status().value_or(0) > 1)
      shell().showMessage(reply.message());
    else if (reply.ok())
      shell().showMessage(counts.refusal());
    else
      shell().getError(reply.error());
    return armPress(true);
  }
  ++m_guessCount;
  // Guesses past the last history row overwrite that row rather than address one beyond it.
  const std::string row = "history_" + std::to_string(std::min(m_guessCount, HISTORY_ROWS));
  for (int k = 1; k <= MOST_RUNES; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    if (i < m_selected.size()) frameOf(in(row + ".rune_" + std::to_string(k)), m_selected[i] + 1);
  }
  text(m_mc, row + ".greenNotice.txt", std::to_string(counts->first));
  text(m_mc, row + ".yellowNotice.txt", std::to_string(counts->second));
  const std::string result = reply.text("result");
  auto seal = clipOf(in("sealMc.sealBtnMc"));
  // Held while the result is on view. Only the branch that allows another guess lifts it, since
  // the win and fail branches end in leaving.
  m_busy = true;
  if (result == "win") {
    if (seal) seal->gotoAndStop(std::string_view("unlock"));
    // The win's figures, each that the reply carries read with its range before any is kept.
    struct Won {
      // An empty figure means the reply left it out, and the record then keeps its own value.
      std::optional<int64_t> tp, xp, gold, ss, level;
      int64_t gain;
    };
    const auto won = reply.read([&reply](Figures& f) {
      auto carried = [&](std::string_view key, const Range& range) -> std::optional<int64_t> {
        if (!reply.has(key)) return std::nullopt;
        return f.get(key, range);
      };
      return Won { carried("tp", range::balance), carried("xp", range::xp),       carried("gold", range::balance),
                   carried("ss", range::count),   carried("level", range::level), f.get("tp_gain", range::amount, 0) };
    });
    if (!won) {
      // The seal is broken on the server; the record keeps what it held and the player is told why, then leaves.
      later(SHOW_MS,
            [this, why = won.refusal()] { shell().showDialogue({ why }, guard([this] { leave(); }), EXAMINER); });
      return;
    }
    if (won->tp) Character::character_tp = Character::textOf(static_cast<double>(*won->tp));
    if (won->xp) Character::character_xp = Character::textOf(static_cast<double>(*won->xp));
    if (won->gold) Character::character_gold = Character::textOf(static_cast<double>(*won->gold));
    if (won->ss) Character::character_ss = static_cast<int32_t>(*won->ss);
    if (won->level) Character::character_lvl = Character::textOf(static_cast<double>(*won->level));
    const std::string gain = std::to_string(won->gain);
    // The text is captured by value because the locals of onGuess are gone when the delay ends.
    later(SHOW_MS, [this, gain] {
      shell().showDialogue({ "The kekkai is unsealed! You earned " + gain + " TP." }, guard([this] { leave(); }),
                           EXAMINER);
    });
    return;
  }
  // Shown for each judged row that did not win, whether or not another guess follows.
  if (seal) seal->gotoAndStop(std::string_view("fail"));
  if (result == "fail") {
    later(SHOW_MS, [this] {
      shell().showDialogue({ "The kekkai held. Rest and try again - a new seal awaits." }, guard([this] { leave(); }),
                           EXAMINER);
    });
    return;
  }
  // Any result other than "win" or "fail" leaves the same seal in play. The judged row stays
  // visible for the delay and is then emptied for the next guess.
  later(SHOW_MS, [this] {
    m_busy = false;
    resetRow();
  });
}

// --- leaving -------------------------------------------------------------------------------------------------------

void TPKekkai::release() {
  // These are shared pointers, so the screen would keep the clips alive if it held on to them.
  // With m_mc gone, in() finds nothing.
  m_slots.clear();
  m_root.reset();
  m_mc.reset();
}

}  // namespace dw
