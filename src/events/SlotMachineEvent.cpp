/*
 * Runs a slot machine screen whose outcomes come from replies: spin() makes the call, onSpin()
 * checks the figures, takes over the balances and starts the reels, and a timer later hands the
 * board to the machine, which calls settle() to draw the lines and book the wins. The raw reply
 * stays in m_last between those steps, since settle() reads its wins from there. A help sheet is
 * built from a second call, whose answer is kept in m_rewards until the next accepted spin drops
 * it. Icons on that sheet are fitted frame by frame as their art appears, and staff can pick one
 * and adjust it by keyboard. Closing either gives the art back, removes it, or leaves it in place,
 * depending on how the screen was opened.
 */
#include "events/SlotMachineEvent.h"

#include <array>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/Library.h"
#include "Storage/SkillLibrary.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/LabelText.h"
#include "events/EmbeddedScreen.h"
#include "events/SlotMachine.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_FEATURE(SlotMachineEvent::NAME, SlotMachineEvent);

namespace {

// What the placeholder movies must bring (the hub's gambaMC and GAMBA); the screen takes its buttons as optional.
constexpr Screen::Part SLOT_PARTS[] = {
  { "sheetMC", Screen::Object },
  { "spinBtn", Screen::Object },
  { "btnClose", Screen::Object },
  { "button", Screen::Object },
};
DW_REGISTER_PARTS_UNDER(SlotMachineEvent::MOVIE, "panelMC", SLOT_PARTS);

// These ranges guard values that later serve as indexes: a strip index must stay below STRIP_SIZE,
// a symbol selects an entry of PAYOUTS and a line one of LINE_NAMES. If the strip, the symbols or
// the lines change in number, the bounds must follow.
constexpr Range BOARD_INDEX { "strip index", 0, SlotMachine::STRIP_SIZE - 1 };
constexpr Range LINE { "payline", 0, 3 };
constexpr Range RUN { "run", 1, SlotMachine::REELS };
constexpr Range SYMBOL { "symbol", 0, SlotMachine::SYMBOLS - 1 };
constexpr Range FRACTION { "chance", 0, 1 };
// Four wins at most, one for each payline 0 to 3. MOST_GEAR limits both the list accepted from the
// reply and the cards drawn from it.
constexpr size_t MOST_WINS = 4, MOST_GEAR = 40;
constexpr double STAGE_W = 1920, STAGE_H = 1080;
constexpr double SHEET_W = 1420, SHEET_H = 780;
// KIND_Y does two jobs: it is where the kind's label stands on a card and the bottom edge of the
// room an icon may fill, so moving the label also resizes the icons' room.
constexpr double CARD_W = 256, CARD_H = 276, CARD_GAP = 14, KIND_Y = 176;
constexpr int FIT_FRAMES = 90;
constexpr uint32_t GOLD = 0xF5C542, OWNED = 0x6EE7A8, SHEET_FILL = 0x1A1426, PARCHMENT = 0xFFF3C4;

// Correction for icons whose id starts with the prefix: scale multiplies the size that fits the
// square, and the nudges shift the icon in the card's units after scaling.
struct Scale {
  std::string_view prefix;
  double scale, nudgeX, nudgeY;
};
// Tuned with the staff icon lab to the content's icon art, which draws skill and set icons across their whole box
// like the others: a skill or set icon enlarged and moved as for art drawn in part of its box covered its card.
constexpr Scale ICON_SCALE[] = {
  { "accessory_", 0.89, 0, 1 }, { "back_", 1, 0, 0 }, { "wpn_", 1.15, 0, 0 },
  { "skill_", 1, 0, 0 },        { "hair_", 1, 0, 0 }, { "set_", 1, 0, 0 },
};
// The first matching prefix wins, so a longer prefix must stand before a shorter one that it
// begins with.
Scale scaleOf(std::string_view id) {
  for (const Scale& s : ICON_SCALE)
    if (id.substr(0, s.prefix.size()) == s.prefix) return s;
  // The empty prefix marks "no entry" for labCopyAll(), which then takes a prefix from the id
  // itself; the scale of 1 leaves the fitted size as it is.
  return { "", 1, 0, 0 };
}

// From size 18 upwards the text is bold whatever the caller passes. The field sizes itself to its
// text, which is why callers can read width() straight away to centre it.
std::shared_ptr<TextField> label(std::string_view text, double size, uint32_t colour, bool bold = true) {
  return labelText({ .font = "Arial", .size = size, .color = colour, .bold = bold || size >= 18 }, text,
                   TextField::AutoSize::Left);
}

// Tells ids whose amount already arrived with the balances from those settle() must book.
// "gold_500" and "xp_percent_5" count as currency, the latter through "xp_"; "material_999:20"
// does not and is booked.
bool currencyId(std::string_view id) {
  for (std::string_view prefix : { "tokens_", "gold_", "tp_", "ss_", "xp_" })
    if (id.substr(0, prefix.size()) == prefix) return true;
  return false;
}

// One name for a piece that may have several ids: the first "set_" id gives it, otherwise the last
// id. With { "wpn_1", "set_2" } or { "set_2", "wpn_1" } the set is named. An empty list or an id
// the libraries do not know gives an empty name.
std::string pieceName(const std::vector<std::string>& ids) {
  if (ids.empty()) return "";
  std::string id = ids.back();
  for (const std::string& candidate : ids)
    if (candidate.rfind("set_", 0) == 0) {
      id = candidate;
      break;
    }
  // Skills live in a library of their own, so the prefix decides where the name is looked up.
  if (id.rfind("skill_", 0) == 0) {
    auto skill = SkillLibrary::getSkillInfo(id);
    return skill ? skill->skill_name.toString() : "";
  }
  auto item = Library::getItemInfo(id);
  return item ? item->item_name.toString() : "";
}

}  // namespace

// --- the tables ----------------------------------------------------------------------------------------------------

std::string SlotMachineEvent::rewardId(int symbol, int run) {
  // Builds the id from the local payout table, for wins that carry none. A run of 3 paying 50 of
  // kind "gold" becomes "gold_50", and the same figure of kind "chips" becomes "material_999:50".
  // No payout, or a kind not listed here such as "item", gives "", which winIds() leaves out.
  const int64_t n = SlotMachine::payout(symbol, run);
  if (n <= 0) return "";
  const std::string kind = SlotMachine::PAYOUTS[static_cast<size_t>(symbol)].kind;
  const std::string amount = std::to_string(n);
  if (kind == "chips") return "material_999:" + amount;
  if (kind == "tokens" || kind == "gold" || kind == "tp" || kind == "ss") return kind + "_" + amount;
  if (kind == "xp_pct") return "xp_percent_" + amount;
  return "";
}

// Takes a fraction, not a percentage, and shows more decimals the smaller it is, so that rare
// chances do not read as zero: 0.257 gives "26%", 0.034 gives "3.4%" and 0.0042 gives "0.42%". NaN
// and infinity are shown as "0.00%".
std::string SlotMachineEvent::percent(double fraction) {
  const double p = std::isfinite(fraction) ? fraction * 100 : 0;
  char text[32];
  if (p >= 10)
    std::snprintf(text, sizeof text, "%.0f%%", p);
  else if (p >= 1)
    std::snprintf(text, sizeof text, "%.1f%%", p);
  else
    std::snprintf(text, sizeof text, "%.2f%%", p);
  return text;
}

std::string SlotMachineEvent::winText(const Value& win) {
  const int symbol = static_cast<int>(platform::toNumber(platform::at(win, "symbol")));
  const int run = static_cast<int>(platform::toNumber(platform::at(win, "run")));
  const int line = static_cast<int>(platform::toNumber(platform::at(win, "line")));
  std::string text;
  // The reply's own wording needs both label and amount; with either one absent the text comes
  // from the machine's table by symbol and run.
  if (platform::has(win, "label") && platform::has(win, "amount"))
    text = platform::toString(platform::at(win, "label")) + " x" + platform::toString(platform::at(win, "amount"));
  else
    text = SlotMachine::rewardText(symbol, run);
  // The clamp keeps the index inside the line names even if the value was not range-checked
  // before.
  return text + " (" + std::string(LINE_NAMES[static_cast<size_t>(std::clamp(line, 0, 3))]) + ")";
}

// Three sources in order of preference: the list "ids", the single "id", then the payout table. A
// gear piece can therefore bring several ids for one win, while a plain currency win needs none in
// the reply.
std::vector<std::string> SlotMachineEvent::winIds(const Value& win) {
  std::vector<std::string> out;
  // A list that is not empty settles the matter: its entries that are no strings or are blank are
  // dropped, and "id" and the table are not consulted even if nothing remains.
  if (const Value& ids = platform::at(win, "ids"); ids.is_array() && !ids.empty()) {
    for (const Value& id : ids)
      if (id.is_string() && !id.get<std::string>().empty()) out.push_back(id.get<std::string>());
    return out;
  }
  if (const Value& id = platform::at(win, "id"); id.is_string() && !id.get<std::string>().empty())
    return { id.get<std::string>() };
  const std::string derived = rewardId(static_cast<int>(platform::toNumber(platform::at(win, "symbol"))),
                                       static_cast<int>(platform::toNumber(platform::at(win, "run"))));
  if (!derived.empty()) out.push_back(derived);
  return out;
}

std::string SlotMachineEvent::kindLabel(std::string_view kind) {
  if (kind == "back") return "BACK ITEM";
  std::string out(kind);
  // toupper is undefined for negative values, which a plain char can hold, hence the step through
  // unsigned char.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// --- building ------------------------------------------------------------------------------------------------------

SlotMachineEvent::SlotMachineEvent(main& host, const std::shared_ptr<DisplayObject>& content)
    : Screen(host, NAME, Options { .movie = content }) {
  // The parts lie in the container's panelMC, or on the container itself.
  m_panel = std::dynamic_pointer_cast<DisplayObjectContainer>(art()->getChildByName("panelMC"));
  if (!m_panel) m_panel = art();
  if (art()) art()->setCacheAsBitmap(false);
  std::string error;
  // On failure create() gives null and fills error. The screen still opens with its status line
  // and buttons; spin() then returns at once because m_slots is empty.
  m_slots = SlotMachine::create(*this, m_panel, false, error);
  if (!m_slots)
    host.getNotice(error);
  else
    m_slots->onSpinRequest = [this] { spin(); };
  m_status = label("", 26, PARCHMENT);
  m_status->setName("statusTxt");
  m_status->setY(1000);
  m_panel->addChild(m_status);
  const std::pair<const char*, std::function<void()>> buttons[] = { { "spinBtn", [this] { spin(); } },
                                                                    { "btnClose", [this] { destroy(); } },
                                                                    { "button", [this] { toggleHelp(); } } };
  for (const auto& [name, action] : buttons) {
    // A button that is absent or not interactive is skipped, so the screen works with any subset
    // of the three.
    auto button = m_panel->getChildByName(name);
    if (!button || !button->isInteractive()) continue;
    // Above the machine, which was added to the panel before the buttons were wired.
    if (auto* holder = button->parent()) holder->setChildIndex(button.get(), holder->numChildren() - 1);
    wire(button, action);
  }
  setStatus("Press SPIN  (" + std::to_string(SlotMachine::SPIN_COST_TOKENS) + " tokens)");
}

SlotMachineEvent::~SlotMachineEvent() = default;

std::shared_ptr<SlotMachineEvent> SlotMachineEvent::embed(main& shell,
                                                          const std::shared_ptr<DisplayObjectContainer>& clip) {
  // Without a clip no screen is made and the caller gets null.
  return clip ? embedScreen<SlotMachineEvent>(clip, shell, clip) : nullptr;
}

std::string SlotMachineEvent::status() const { return m_status ? m_status->text() : ""; }

// The field is gone after teardown(), so late callers are ignored.
void SlotMachineEvent::setStatus(std::string_view text) {
  if (!m_status) return;
  m_status->setText(text);
  // The field grows to the right with its text and must be centred again after each change: a text
  // 400 wide is put at 960 - 200 = 760.
  m_status->setX(STAGE_W / 2 - m_status->width() / 2);
}

// --- the spin ------------------------------------------------------------------------------------------------------

void SlotMachineEvent::spin() {
  // Blocks a second paid call: busy() covers the turning reels, and m_paying covers the wait for
  // the reply, when the reels have not been started yet.
  if (!m_slots || m_slots->busy() || m_paying) return;
  m_paying = true;
  setStatus("...");
  // Whatever comes back, the button answers again; a refusal or a failed call is told on the status line.
  call(
      "FortuneFestivalEvent.spinSlot", Value::array(), [this](const Reply& reply) { onSpin(reply); },
      { .cover = false,
        .refused =
            [this](const Reply& reply) { setStatus(reply.has("result") ? reply.message() : std::string(SPIN_FAILED)); },
        .first = [this] { m_paying = false; },
        .faulted = [this](const Value&) { setStatus(SPIN_FAILED); } });
}

// Works in two checks. The balances and wins must stand before anything is changed; the board is
// checked after the balances are applied, so an unreadable board stops the reels but does not undo
// the new balances.
void SlotMachineEvent::onSpin(const Reply& reply) {
  const Value& raw = reply.raw();
  // Every figure the reply brings, read once: a reply that cannot stand changes nothing.
  const auto balances = reply.read([](Figures& f) {
    for (const auto& [key, range] : { std::pair { "xp", range::xp },
                                      { "level", range::level },
                                      { "tokens", range::tokens },
                                      { "gold", range::balance },
                                      { "tp", range::balance },
                                      { "ss", range::balance } })
      f.get(key, range, 0);
    // The wins are only checked here and the values thrown away; settle() reads them again from
    // m_last and relies on line, run and symbol having passed these ranges.
    for (const Value& win : f.list("wins", MOST_WINS)) {
      Figures w = f.in(win);
      w.get("line", LINE);
      w.get("run", RUN);
      w.get("symbol", SYMBOL);
    }
    return true;
  });
  if (!balances) return setStatus(balances.refusal());
  m_last = raw;
  // The pity progress shown on the help sheet belongs to the state before this spin, so the next
  // opening must fetch the rewards again.
  m_rewards.reset();
  applyBalances(raw);
  if (onTokens) onTokens();
  const Value& board = reply["board"];
  const auto stops = reply.read([&board](Figures& f) {
    SlotMachine::Board out;
    // One stop is needed for each reel; a shorter or longer list is refused before any entry is
    // read.
    if (!board.is_array() || board.size() != SlotMachine::REELS) {
      f.refuse("no board of five");
      return out;
    }
    for (const Value& index : board) out.push_back(static_cast<int>(f.of(index, "strip index", BOARD_INDEX)));
    return out;
  });
  if (!stops) return setStatus(BAD_SPIN);
  setStatus("Spinning...");
  m_slots->spin();
  // Copied so that the timer's function owns its board; stops is a local that is gone by the time
  // the timer fires.
  const SlotMachine::Board result = *stops;
  m_showTimer = after(SHOW_RESULT_MS, [this, result] {
    m_showTimer = 0;
    if (m_slots) m_slots->showResult(result, guard([this] { settle(); }));
  });
}

// The figures are new totals and are assigned, not added. That is why onSpin() and settle() can
// both apply the same reply without counting anything twice.
void SlotMachineEvent::applyBalances(const Value& reply) {
  // Each figure through the reader with its range: one that is missing, null or "" leaves its balance as it is,
  // and a reply with one that does not stand changes nothing.
  constexpr int64_t NOT_SENT = -1;
  const auto got = Reply(reply).read([](Figures& f) {
    return std::array { f.get("xp", range::xp, NOT_SENT),         f.get("level", range::level, NOT_SENT),
                        f.get("tokens", range::tokens, NOT_SENT), f.get("gold", range::balance, NOT_SENT),
                        f.get("tp", range::balance, NOT_SENT),    f.get("ss", range::balance, NOT_SENT) };
  });
  if (!got) return;
  const auto [xp, level, tokens, gold, tp, ss] = *got;
  // -1 stands for "not sent", which keeps a real 0 apart: tokens of 0 empty the balance, while a
  // reply without tokens leaves it alone.
  if (xp != NOT_SENT) Character::character_xp = std::to_string(xp);
  if (level != NOT_SENT) Character::character_lvl = std::to_string(level);
  if (tokens != NOT_SENT) Character::account_tokens = static_cast<int32_t>(tokens);
  if (gold != NOT_SENT) Character::character_gold = std::to_string(gold);
  if (tp != NOT_SENT) Character::character_tp = std::to_string(tp);
  if (ss != NOT_SENT) Character::character_ss = static_cast<int32_t>(ss);
  // The HUD is held weakly, so it is refreshed only while it still exists.
  if (auto hud = Character::hud.lock()) hud->loadFrame();
}

// Called back by the machine after showResult(), so the status, lines and rewards do not give the
// outcome away while the reels turn.
void SlotMachineEvent::settle() {
  if (!m_slots) return;
  m_slots->clearWinLines();
  const Value& wins = platform::at(m_last, "wins");
  if (!wins.is_array() || wins.empty()) return setStatus(NO_WIN);
  // Texts and ids are gathered over the winning lines, so several wins make one status text and
  // one call to giveReward().
  std::string told;
  std::vector<std::string> ids;
  for (const Value& win : wins) {
    m_slots->drawWinLine(static_cast<int>(platform::toNumber(platform::at(win, "line"))),
                         static_cast<int>(platform::toNumber(platform::at(win, "run"))));
    told += (told.empty() ? "" : std::string(WIN_GAP)) + winText(win);
    for (std::string& id : winIds(win)) ids.push_back(std::move(id));
  }
  setStatus(told);
  applyBalances(m_last);
  if (onTokens) onTokens();
  // Items, skills and materials are booked here; currencies came with the balances.
  for (const std::string& id : ids)
    if (!currencyId(id)) Character::addRewards(Value::array({ id }));
  // Here the list holds the currencies too, unlike the booking above, so the reward call is given
  // everything the spin won.
  if (!ids.empty()) {
    Value list = Value::array();
    for (const std::string& id : ids) list.push_back(id);
    shell().giveReward(1, list, "default");
  }
}

// --- the help sheet ------------------------------------------------------------------------------------------------

void SlotMachineEvent::toggleHelp() {
  // The order matters: an open sheet is closed first, known rewards open it without a call, and a
  // press while a call is under way is ignored, so two replies cannot both be awaited.
  if (m_help) return closeHelp();
  if (m_rewards) return buildHelp();
  if (m_fetching) return;
  m_fetching = true;
  // Every reply comes to onRewards; a failed call gives no sheet, and the "?" asks again next time.
  call("FortuneFestivalEvent.getSlotRewards", Value::array(), [this](const Reply& reply) { onRewards(reply); },
       { .cover = false,
         .refused = [this](const Reply& reply) { onRewards(reply); },
         .first = [this] { m_fetching = false; },
         .faulted = [this](const Value&) { setStatus(HELP_FAULT); } });
}

// Serves accepted and refused replies alike, so that the "?" opens a sheet in both cases.
void SlotMachineEvent::onRewards(const Reply& reply) {
  const Value& raw = reply.raw();
  const Value& odds = reply["odds"];
  const auto checked = reply.read([&odds](Figures& f) {
    f.get("spin_cost", range::tokens, 0);
    f.get("pity", range::count, 0);
    f.get("pity_progress", range::count, 0);
    // Read for its check alone: the drawing code takes the list from the raw reply, and caps it
    // again by itself.
    f.list("gear", MOST_GEAR);
    if (odds.is_object()) {
      Figures chances = f.in(odds);
      for (const char* key : { "gear", "run3", "run4", "run5" }) chances.real(key, FRACTION, 0);
    }
    return true;
  });
  // A refused or unreadable reply leaves an empty sheet: no gear, no odds, no pity.
  m_rewards = reply.ok() && checked ? raw : Value::object();
  // The empty object also counts as known rewards, so reopening the sheet shows the same without a
  // call until an accepted spin resets it.
  if (!m_help) buildHelp();
}

// A fitted icon of the help sheet: its square, its art's measured bounds, and its multiplier and offsets.
struct SlotMachineEvent::LabIcon {
  // Held weakly, since the sheet owns the clip; once the sheet is gone, fitting and placing find
  // no clip and stop.
  std::weak_ptr<MovieClip> clip;
  std::string id;
  double box { 0 }, squareX { 0 }, squareY { 0 };
  // Measured in the clip's own coordinates, so the figures stay valid when placeIcon() changes the
  // clip's scale and it can run again from the same bounds.
  Rectangle bounds;
  double scale { 1 }, nudgeX { 0 }, nudgeY { 0 };
  Rectangle room;
};

// Lays the sheet out from top to bottom with y as a running cursor. It works with an empty rewards
// object: the cost then comes from SPIN_COST_TOKENS, the odds and pity are left out, and a line
// stands in for the cards.
void SlotMachineEvent::buildHelp() {
  const Value& r = m_rewards ? *m_rewards : Value::object();
  m_help = std::make_shared<Sprite>();
  m_help->setName("helpMC");
  Graphics& g = m_help->graphics();
  g.lineStyle(4, GOLD);
  // Opaque: the reels and the spin button behind it would read through its texts.
  g.beginFill(SHEET_FILL);
  g.drawRoundRect(0, 0, SHEET_W, SHEET_H, 36);
  g.endFill();
  m_help->setX((STAGE_W - SHEET_W) / 2);
  m_help->setY((STAGE_H - SHEET_H) / 2);
  double y = 18;
  // Adds a centred line at y and then moves y on by gap; the lines at the foot of the sheet set y
  // themselves and pass 0.
  auto line = [&](std::string_view text, double size, uint32_t colour, double gap) {
    auto field = label(text, size, colour);
    field->setX(SHEET_W / 2 - field->width() / 2);
    field->setY(y);
    m_help->addChild(field);
    y += gap;
    return field;
  };
  line("REWARDS", 36, GOLD, 50);
  const int64_t cost = platform::has(r, "spin_cost")
                           ? static_cast<int64_t>(platform::toNumber(platform::at(r, "spin_cost")))
                           : SlotMachine::SPIN_COST_TOKENS;
  line("Spin costs " + std::to_string(cost) + " tokens.   Line up 5 of a kind for gear.", 20, PARCHMENT, 34);
  const Value& gear = platform::at(r, "gear");
  const size_t pieces = gear.is_array() ? std::min(gear.size(), MOST_GEAR) : 0;
  if (const Value& odds = platform::at(r, "odds"); odds.is_object()) {
    auto p = [&](std::string_view key) {
      const double x = platform::toNumber(platform::at(odds, key));
      return percent(std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0);
    };
    // Starts false when there are no pieces, so an empty list is not reported as all collected.
    bool allOwned = pieces > 0;
    for (size_t i = 0; i < pieces; ++i) allOwned = allOwned && platform::getBool(gear[i], "owned");
    const double gearOdds = platform::toNumber(platform::at(odds, "gear"));
    // A gear chance of zero has two readings: "all collected" if each listed piece is owned,
    // otherwise the figure itself, "0.00%".
    const std::string gearText = !(gearOdds > 0) && allOwned ? "all collected" : p("gear");
    line("ODDS per spin:   Gear " + gearText + "   |   3 of a kind " + p("run3") + "   |   4 of a kind " + p("run4") +
             "   |   5 of a kind " + p("run5"),
         18, PARCHMENT, 34);
  }
  std::string heading = "GEAR  -  collect them all (5 of a kind)";
  const int64_t pity = static_cast<int64_t>(platform::toNumber(platform::at(r, "pity")));
  if (pity > 0) {
    const double raw = platform::toNumber(platform::at(r, "pity_progress"));
    // Progress is capped at the target, so 57 with a pity of 50 reads "50 / 50".
    const int64_t progress = std::min<int64_t>(std::isfinite(raw) ? static_cast<int64_t>(raw) : 0, pity);
    heading += "        |        Pity " + std::to_string(progress) + " / " + std::to_string(pity) +
               " spins  -  guarantees gear";
  }
  line(heading, 20, GOLD, 38);
  if (pieces == 0) {
    line("No gear configured yet.", 22, PARCHMENT, 60);
  } else {
    // The row is centred as a whole: three cards take 3 * 256 + 2 * 14 = 796, so the first starts
    // at 710 - 398 = 312.
    const double rowWidth = static_cast<double>(pieces) * CARD_W + static_cast<double>(pieces - 1) * CARD_GAP;
    for (size_t i = 0; i < pieces; ++i) {
      const Value& entry = gear[i];
      const bool owned = platform::getBool(entry, "owned");
      std::vector<std::string> ids;
      if (const Value& list = platform::at(entry, "ids"); list.is_array())
        for (const Value& id : list)
          if (id.is_string()) ids.push_back(id.get<std::string>());
      auto card = std::make_shared<Sprite>();
      card->graphics().lineStyle(3, owned ? OWNED : 0x6A5A4A);
      card->graphics().beginFill(0x241A38);
      card->graphics().drawRoundRect(0, 0, CARD_W, CARD_H, 18);
      card->graphics().endFill();
      card->setX(SHEET_W / 2 - rowWidth / 2 + static_cast<double>(i) * (CARD_W + CARD_GAP));
      card->setY(y);
      // A single icon gets a square of 150 and starts at 128 - 75 = 53. Two get 104 each with a
      // gap of 10, 218 together, and start at 19 and 133.
      const double box = ids.size() > 1 ? 104 : 150;
      const double iconsWidth =
          static_cast<double>(ids.size()) * box + static_cast<double>(ids.empty() ? 0 : ids.size() - 1) * 10;
      for (size_t k = 0; k < ids.size(); ++k) {
        auto holder = std::make_shared<MovieClip>();
        holder->setX(CARD_W / 2 - iconsWidth / 2 + static_cast<double>(k) * (box + 10));
        holder->setY(14);
        if (owned) holder->setAlpha(0.4);
        card->addChild(holder);
        Tolvenhart::loadItemIcon(holder, ids[k]);
        // Fitted into its square once its art shows, for at most FIT_FRAMES frames and while the sheet is open.
        const Scale sc = scaleOf(ids[k]);
        auto icon = std::make_shared<LabIcon>();
        icon->clip = holder;
        icon->id = ids[k];
        icon->box = box;
        icon->squareX = holder->x();
        icon->squareY = holder->y();
        // The icon's room on the card: up to half the gap beside a neighbour, above the kind's label.
        const double left = k == 0 ? 0 : holder->x() - 5, right = k + 1 == ids.size() ? CARD_W : holder->x() + box + 5;
        // For two icons the rooms meet at the card's middle without overlapping: the first ends at
        // 19 + 104 + 5 = 128 and the second begins at 133 - 5 = 128. The outer sides reach the
        // card's edges.
        icon->room = { left, 0, right - left, KIND_Y };
        icon->scale = sc.scale;
        icon->nudgeX = sc.nudgeX;
        icon->nudgeY = sc.nudgeY;
        fitIcon(icon);
      }
      auto kind = label(kindLabel(platform::toString(platform::at(entry, "kind"))), 18, GOLD);
      kind->setX(CARD_W / 2 - kind->width() / 2);
      kind->setY(KIND_Y);
      card->addChild(kind);
      auto name = label(pieceName(ids), 18, PARCHMENT);
      // Unlike the other labels this one has a fixed size, so a long name wraps within the card
      // and its field ends at 200 + 46 = 246, where the owned mark begins.
      name->setAutoSize(TextField::AutoSize::None);
      name->setWordWrap(true);
      name->setMultiline(true);
      name->setWidth(CARD_W - 20);
      name->setHeight(46);
      name->setX(10);
      name->setY(200);
      card->addChild(name);
      auto mark = label(owned ? "owned \xE2\x9C\x93" : "not collected", 18, owned ? OWNED : GOLD);
      mark->setX(CARD_W / 2 - mark->width() / 2);
      mark->setY(246);
      card->addChild(mark);
      m_help->addChild(card);
    }
    y += CARD_H + 10;
  }
  line("CURRENCY  -  pays on 3 / 4 / 5 in a row", 20, GOLD, 32);
  const double columns[] = { 520, 700, 860, 1020 };
  auto row = [&](const std::string& name, const std::string& a, const std::string& b, const std::string& c,
                 uint32_t colour) {
    const std::string texts[] = { name, a, b, c };
    for (size_t k = 0; k < 4; ++k) {
      auto field = label(texts[k], 18, colour);
      field->setX(columns[k]);
      field->setY(y);
      m_help->addChild(field);
    }
    y += 32;
  };
  row("", "3x", "4x", "5x", GOLD);
  auto figure = [](int64_t n) { return n > 0 ? std::to_string(n) : std::string("-"); };
  // Gear is shown by the cards above and "none" pays nothing, so both kinds are left out of the
  // currency table; a run that pays 0 shows "-".
  for (const auto& payout : SlotMachine::PAYOUTS)
    if (std::string_view(payout.kind) != "item" && std::string_view(payout.kind) != "none")
      row(payout.label, figure(payout.p3), figure(payout.p4), figure(payout.p5), PARCHMENT);
  if (labOn()) {
    y = SHEET_H - 74;
    // This field doubles as the sign that the lab is active: the key listener below, the picking
    // of icons in fitIcon() and labKey() all depend on it.
    m_labTxt = line(LAB_HELP, 16, GOLD, 0);
  }
  y = SHEET_H - 40;
  line("Click the ? again to close.", 20, PARCHMENT, 0);
  m_panel->addChild(m_help);
  if (m_labTxt) {
    // Keys pressed anywhere on the stage act on the picked icon while the sheet is open.
    std::shared_ptr<platform::display::EventDispatcher> stage;
    if (auto* on = m_panel->stage())
      stage = on->shared_from_this();
    else
      stage = shell().stage();
    if (stage) {
      // Kept so that closeHelp() removes the listener from the same stage it was added to, even if
      // the panel has left it by then.
      m_labStage = stage;
      m_labKeys = stage->addEventListener(KeyboardEvent::KEY_DOWN, guard([this](Event& e) {
                                            if (auto* key = dynamic_cast<KeyboardEvent*>(&e))
                                              labKey(key->keyCode, key->shiftKey);
                                          }));
    }
  }
}

// --- the icons of the sheet and the staff icon lab ------------------------------------------------------------------

std::shared_ptr<MovieClip> SlotMachineEvent::fittedIcon(size_t i) const {
  // The index follows the order in which icons were fitted, which depends on when their art showed
  // and need not match the order on the sheet.
  return i < m_labHolders.size() ? m_labHolders[i]->clip.lock() : nullptr;
}

// All three conditions must hold; without them the sheet has no lab line, no key listener and no
// clickable icons.
bool SlotMachineEvent::labOn() { return ICON_LAB && Character::DEBUG_TOOLS && Character::account_type == 99; }

// Waits on a frame listener because the art may show up after loadItemIcon() returns. The listener
// first runs after buildHelp() has put the sheet on the stage and set m_labTxt, so both can be
// tested inside it.
void SlotMachineEvent::fitIcon(const std::shared_ptr<LabIcon>& icon) {
  auto frames = std::make_shared<int>(0);
  // The listener must know its own id to remove itself, but the id exists only once
  // addFrameListener() has returned; the shared slot is filled then. The frame count is shared for
  // the same reason of outliving this call.
  auto ticket = std::make_shared<platform::ListenerId>(0);
  platform::Runtime& runtime = shell().runtime();
  *ticket = runtime.addFrameListener(guard([this, &runtime, icon, frames, ticket] {
    auto clip = icon->clip.lock();
    // Leaves without fitting once the clip is off the stage, as after closing the sheet, or on the
    // call after the 90th.
    if (!clip || !clip->stage() || ++*frames > FIT_FRAMES) return runtime.removeFrameListener(*ticket);
    Rectangle bounds = clip->getBounds(clip.get());
    // No area yet means no art yet, so the listener stays for another frame; placeIcon() divides
    // by these sizes and needs both above zero.
    if (!(bounds.width > 0 && bounds.height > 0)) return;
    GF::freezeArt(clip.get());
    // Measured again because freezing the art can change its extent, and the placement must fit
    // what is now shown.
    bounds = clip->getBounds(clip.get());
    if (!(bounds.width > 0 && bounds.height > 0)) return;
    icon->bounds = bounds;
    placeIcon(*icon);
    runtime.removeFrameListener(*ticket);
    m_labHolders.push_back(icon);
    if (m_labTxt) wire(clip, [this, icon] { m_labSel = icon; });
  }));
}

// Computes scale and position afresh from the stored bounds, so repeated calls from the lab do not
// build on one another.
void SlotMachineEvent::placeIcon(LabIcon& icon) {
  auto clip = icon.clip.lock();
  if (!clip) return;
  const Rectangle& b = icon.bounds;
  // The smaller ratio keeps the whole art inside the square: art of 200 by 100 in a box of 104
  // gives min(0.52, 1.04) = 0.52, and a multiplier of 0.89 makes it 0.4628.
  double scale = std::min(icon.box / b.width, icon.box / b.height) * icon.scale;
  // A multiplier and offset made for one drawing of the icons may carry another out of its room, over the card's
  // other icon, the lines above or the kind's label: then it is made as large as its room allows, and kept in it.
  const Rectangle& room = icon.room;
  if (room.width > 0 && room.height > 0) scale = std::min({ scale, room.width / b.width, room.height / b.height });
  // Art need not start at its clip's origin, so its scaled centre is subtracted. With b.x = 0, a
  // width of 200 and a scale of 0.52, the centre lies at 52; for a square at 19 with box 104 the
  // clip goes to 19 + 52 - 52 = 19.
  double x = icon.squareX + icon.box / 2 + icon.nudgeX - (b.x + b.width / 2) * scale;
  double y = icon.squareY + icon.box / 2 + icon.nudgeY - (b.y + b.height / 2) * scale;
  if (room.width > 0 && room.height > 0) {
    // std::clamp requires a low bound not above the high one, so the size must be capped to the
    // room before these lines.
    x = std::clamp(x, room.left() - b.x * scale, room.right() - (b.x + b.width) * scale);
    y = std::clamp(y, room.top() - b.y * scale, room.bottom() - (b.y + b.height) * scale);
  }
  clip->setScale(scale);
  clip->setX(x);
  clip->setY(y);
}

namespace {

std::string twoDecimals(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}
std::string offset(double v) { return std::to_string(std::llround(v)); }

}  // namespace

// Acts on the icon last clicked and does nothing until one is picked. Keys without a case return
// before the icon is placed or the text rewritten.
void SlotMachineEvent::labKey(uint32_t keyCode, bool shift) {
  if (!m_labTxt || !m_labSel) return;
  LabIcon& icon = *m_labSel;
  const double size = shift ? 0.1 : 0.02, step = shift ? 10 : 1;
  switch (keyCode) {
    case 187:
    case 107: icon.scale += size; break;
    case 189:
    // The floor keeps the multiplier above zero; at zero the icon would vanish and below it would
    // be mirrored.
    case 109: icon.scale = std::max(0.05, icon.scale - size); break;
    case 37: icon.nudgeX -= step; break;
    case 39: icon.nudgeX += step; break;
    case 38: icon.nudgeY -= step; break;
    case 40: icon.nudgeY += step; break;
    case 82:
      // Resets to a plain fit, not to the icon's entry in ICON_SCALE.
      icon.scale = 1;
      icon.nudgeX = icon.nudgeY = 0;
      break;
    case 80: return labCopyAll();
    default: return;
  }
  // The multiplier in the text is the one asked for: where the room limits the icon, the number
  // goes on changing while the drawn size stays.
  placeIcon(icon);
  m_labTxt->setText("ICON LAB  " + icon.id + "   size x" + twoDecimals(icon.scale) + "   move [" + offset(icon.nudgeX) +
                    ", " + offset(icon.nudgeY) + "]" +
                    "        +/- size    arrows move    Shift x10    R reset    P copy all");
}

// Writes one row for each fitted icon, shaped like a table entry with the nudges and the full id
// as a trailing comment. Two icons with the same prefix give two rows.
void SlotMachineEvent::labCopyAll() {
  std::string all, shown;
  for (const auto& icon : m_labHolders) {
    std::string prefix = icon->id;
    // An id without a table entry is cut after its first underscore, so "ring_12" gives "ring_";
    // an id with no underscore is used whole.
    if (const Scale s = scaleOf(icon->id); !s.prefix.empty())
      prefix = std::string(s.prefix);
    else if (const size_t bar = icon->id.find('_'); bar != std::string::npos)
      prefix = icon->id.substr(0, bar + 1);
    const std::string row = "\"" + prefix + "\": " + twoDecimals(icon->scale) + ",   // nudge [" +
                            offset(icon->nudgeX) + ", " + offset(icon->nudgeY) + "]  " + icon->id;
    all += row + "\n";
    shown += (shown.empty() ? "" : "    ") + row;
  }
  platform::Clipboard::current().setText(all);
  m_labTxt->setText("COPIED TO CLIPBOARD:  " + shown);
}

// Clears the lab's state before looking for a sheet, so it can be called with none open, as
// teardown() may do. Dropping m_labHolders and m_labSel also lets go of the icons' records.
void SlotMachineEvent::closeHelp() {
  if (auto stage = m_labStage.lock(); stage && m_labKeys) stage->removeEventListener(m_labKeys);
  m_labStage.reset();
  m_labKeys = 0;
  m_labSel.reset();
  m_labHolders.clear();
  m_labTxt.reset();
  if (!m_help) return;
  m_help->removeFromParent();
  m_help.reset();
}

// --- closing -------------------------------------------------------------------------------------------------------

void SlotMachineEvent::detach() {
  // Set before destroy() so that teardown() stops early and leaves the art where it is. Both
  // callbacks are dropped first, so the owner that detaches the screen is not called back by it.
  m_detached = true;
  onClosed = nullptr;
  onTokens = nullptr;
  destroy();
}

void SlotMachineEvent::teardown() {
  // The machine, a view of this screen, went with the kit's chores.
  closeHelp();
  m_slots.reset();
  if (m_status) m_status->removeFromParent();
  m_status.reset();
  m_paying = m_fetching = false;
  if (m_detached) return;
  // Taken out before it is called, so it cannot run twice. The art is given back first, and the
  // call comes last because nothing of this screen is used after it.
  if (auto closed = std::exchange(onClosed, nullptr)) {
    giveArtBack(*this);
    onTokens = nullptr;
    return closed();
  }
  // With no owner to tell, the screen removes its own art: through the shell if it is the shell's
  // external content, otherwise from its parent.
  if (shell().extContent == art())
    shell().removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
}

}  // namespace dw
