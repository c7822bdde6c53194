/*
 * Runs the lucky-draw machines: one screen class that takes its service, prices, art layout and
 * habits from a Member row. The constructor reads the prize tiers and milestones from game data,
 * asks the server for the coin balance and wires either the animated machine or the compact panel.
 * A draw goes from pressDraw through sendDraw to getGachaRewardsRes, which grants the prizes,
 * takes the price and hands the result to a popup; depending on the member, the request leaves
 * before the animation or in the middle of it. The prize list, milestones and histories are popups
 * that open, page and close on their own, filling and emptying the same kind of prize slot. Small
 * helpers turn short part names into paths, and they must agree with the table partsOf builds.
 * Closing has three forms: as an external screen, as a guest in a host's clip, and detached
 * without touching the art's popups.
 */
#include "events/GachaMachine.h"

#include <algorithm>
#include <map>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/SkillPreviewPane.h"
#include "events/BossEvent.h"
#include "events/EmbeddedScreen.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/EscapeKeyManager.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

// The rows are positional, so a value belongs to whichever field stands at its place, and fields
// left off the end keep their defaults. The braced prices are for token draws of one, a middle
// amount and six: here one costs 20, three cost 50 and six cost 100.
const GachaMachine::Member GachaMachine::CHRISTMAS = {
  "ChristmasGacha",
  "ChristmasEvent2025",
  "christmas2025",
  "material_2231",
  "winter",
  "Lucky Draw",
  { 20, 50, 100 },
  8,
  6,
  Previews::Skills,
  1.5,
  false,
};
const GachaMachine::Member GachaMachine::ANNIVERSARY = {
  "AnniversaryGacha",
  "AnniversaryEvent2026",
  "anniv2026",
  "material_2236",
  "anniversary",
  "Lucky Draw",
  { 20, 50, 100 },
  8,
  7,
  Previews::SkillsAndOutfits,
  1.3,
  false,
};
const GachaMachine::Member GachaMachine::DAILY = {
  "DailyGacha", "ChristmasEvent2021", "", "material_874", "moyai", "Daily Lucky Draw", { 50, 100, 250 }, 10,
  10,           Previews::None,       1,  true,
};
const GachaMachine::Member GachaMachine::DRAGON = {
  "DragonGacha",
  "DragonHuntEvent",
  "dragon_gacha",
  "material_773",
  "",
  "Dragon Gacha Draw",
  { 25, 50, 250 },
  12,
  7,
  Previews::None,
  1,
  false,
  false,
  false,
  false,
  false,
  Shape::Compact,
};

const GachaMachine::Member GachaMachine::HALLOWEEN = {
  "HalloweenGacha",
  "HalloweenEvent2025",
  "halloween2025",
  "material_2215",
  "halloween",
  "Lucky Draw",
  { 20, 50, 100 },
  10,
  10,
  Previews::None,
  1,
  false,
  true,
  true,
  false,
  false,
};
const GachaMachine::Member GachaMachine::SUMMER_2025 = {
  "SummerGacha2025",
  "SummerEvent2025",
  "summer2025",
  "material_2195",
  "summer",
  "Lucky Draw",
  { 20, 50, 100 },
  10,
  10,
  Previews::None,
  1,
  false,
  true,
  true,
  true,
  true,
};
const GachaMachine::Member GachaMachine::SUMMER_2026 = {
  "SummerGacha",
  "SummerEvent2026",
  "summer2026",
  "material_2267",
  "summer",
  "Lucky Draw",
  { 20, 50, 100 },
  8,
  5,
  Previews::Shell,
  1,
  false,
  false,
  false,
  false,
  false,
  Shape::Machine,
  {},
  "",
  false,
  true,
  true,
};
const GachaMachine::Member GachaMachine::INDEPENDENCE = {
  "IndependenceGacha",
  "IndependenceEvent2025",
  "independence2025",
  "material_2197",
  "independence",
  "Lucky Draw",
  { 20, 50, 100 },
  10,
  10,
  Previews::None,
  1,
  false,
  true,
  true,
  true,
  true,
};

// This row names its own server calls, in the order opening data, draw, milestones, claim,
// personal history, global history. callName therefore sends a draw as
// "EasterEvent2026.playGacha", where a row without names falls back to "getGachaRewards".
const GachaMachine::Member GachaMachine::EASTER = {
  "EasterGacha",
  "EasterEvent2026",
  "easter2026",
  "material_2250",
  "easter",
  "Lucky Draw",
  { 20, 50, 100 },
  8,
  7,
  Previews::SkillsAndOutfits,
  1.3,
  false,
  false,
  false,
  false,
  false,
  Shape::Machine,
  { "getGachaData", "playGacha", "getBonusMilestones", "claimBonusMilestone", "getPersonalHistory",
    "getGlobalHistory" },
  "",
  true,
  true,
};
// drawMilestones recognises this row by its address, not by its name, so a copy of the row would
// not get the same treatment.
const GachaMachine::Member GachaMachine::FORTUNE = {
  "FortuneFestivalGacha",
  "FortuneFestivalEvent",
  "",
  "material_999",
  "anniversary",
  "Daily Lucky Draw",
  { 50, 100, 250 },
  10,
  10,
  Previews::None,
  1,
  true,
  false,
  false,
  false,
  false,
  Shape::Machine,
  {},
  "moyai",
};

namespace {

// The order is what drawButtons relies on: the first two spend coins, the last three spend tokens
// for one, three and six draws. That is why "tokenBtn_2" stands last: it is the draw of six,
// whatever its number says.
constexpr std::string_view DRAW_BUTTONS[] = { "ticketBtn_1", "ticketBtn_3", "tokenBtn_1", "tokenBtn_3", "tokenBtn_2" };
// Same order as above, two coin draws and then three token draws, but here the digit in the name
// is the number of draws.
constexpr std::string_view COMPACT_DRAWS[] = { "ticket_1Btn", "ticket_2Btn", "token_1Btn", "token_2Btn", "token_6Btn" };
constexpr std::string_view SUBTITLE_COMPACT = "Permanent Feature";
constexpr std::string_view LIST_BUTTONS[] = { "prizelistBtn", "historyBtn", "worldBtn", "personalBtn" };
// The bound passed with each list read from a reply.
constexpr size_t MOST_ENTRIES = 1000;

// Null, objects and arrays become an empty string, so a label stays blank instead of showing raw
// data.
std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
// Entries that are not strings are dropped and the rest close up, so positions in the result can
// differ from those in the list. Anything but an array gives an empty result.
std::vector<std::string> ids(const Value& list, bool gendered) {
  std::vector<std::string> out;
  if (list.is_array())
    for (const Value& v : list)
      if (v.is_string()) out.push_back(gendered ? bossevent::gendered(v.get<std::string>()) : v.get<std::string>());
  return out;
}
// The count after ":" of a reward entry, 1 without one.
int64_t countOf(const std::string& entry) {
  // "material_874:5" gives 5 and "material_874" gives 1. Text after the colon that does not parse
  // to a finite number also counts as 1, and a fraction is cut off.
  const auto colon = entry.find(':');
  if (colon == std::string::npos) return 1;
  const double n = platform::parseNumber(entry.substr(colon + 1));
  return std::isfinite(n) ? static_cast<int64_t>(n) : 1;
}

}  // namespace

// Each of the ten members stands in both lists, here as a feature and below with its parts table;
// a member added to one belongs in the other too.
DW_REGISTER_FEATURE_MEMBER(GachaMachine, GachaMachine::CHRISTMAS);
DW_REGISTER_FEATURE_MEMBER(GachaMachine, GachaMachine::ANNIVERSARY);
DW_REGISTER_FEATURE_MEMBER(GachaMachine, GachaMachine::DAILY);
DW_REGISTER_FEATURE_MEMBER(GachaMachine, GachaMachine::DRAGON);
DW_REGISTER_FEATURE_MEMBER(GachaMachine, GachaMachine::HALLOWEEN);
DW_REGISTER_FEATURE_MEMBER(GachaMachine, GachaMachine::SUMMER_2025);
DW_REGISTER_FEATURE_MEMBER(GachaMachine, GachaMachine::INDEPENDENCE);
DW_REGISTER_FEATURE_MEMBER(GachaMachine, GachaMachine::SUMMER_2026);
DW_REGISTER_FEATURE_MEMBER(GachaMachine, GachaMachine::EASTER);
DW_REGISTER_FEATURE_MEMBER(GachaMachine, GachaMachine::FORTUNE);
// The names partsOf returns are relative to "panelMC", the root the constructor also gives to
// Screen.
DW_REGISTER_PARTS_UNDER(GachaMachine::CHRISTMAS.name, "panelMC", GachaMachine::partsOf(GachaMachine::CHRISTMAS));
DW_REGISTER_PARTS_UNDER(GachaMachine::ANNIVERSARY.name, "panelMC", GachaMachine::partsOf(GachaMachine::ANNIVERSARY));
DW_REGISTER_PARTS_UNDER(GachaMachine::DAILY.name, "panelMC", GachaMachine::partsOf(GachaMachine::DAILY));
DW_REGISTER_PARTS_UNDER(GachaMachine::DRAGON.name, "panelMC", GachaMachine::partsOf(GachaMachine::DRAGON));
DW_REGISTER_PARTS_UNDER(GachaMachine::HALLOWEEN.name, "panelMC", GachaMachine::partsOf(GachaMachine::HALLOWEEN));
DW_REGISTER_PARTS_UNDER(GachaMachine::SUMMER_2025.name, "panelMC", GachaMachine::partsOf(GachaMachine::SUMMER_2025));
DW_REGISTER_PARTS_UNDER(GachaMachine::INDEPENDENCE.name, "panelMC", GachaMachine::partsOf(GachaMachine::INDEPENDENCE));
DW_REGISTER_PARTS_UNDER(GachaMachine::SUMMER_2026.name, "panelMC", GachaMachine::partsOf(GachaMachine::SUMMER_2026));
DW_REGISTER_PARTS_UNDER(GachaMachine::EASTER.name, "panelMC", GachaMachine::partsOf(GachaMachine::EASTER));
DW_REGISTER_PARTS_UNDER(GachaMachine::FORTUNE.name, "panelMC", GachaMachine::partsOf(GachaMachine::FORTUNE));

// --- the member tables -----------------------------------------------------------------------------------------

std::array<GachaMachine::DrawButton, 5> GachaMachine::drawButtons(const Member& m) {
  // The position in this array is the draw's identity: pressDraw stores it, and sendDraw and
  // getGachaRewardsRes look the button up again by it. Each entry holds the part name, whether it
  // spends tokens, the number of draws and the price. A coin draw costs one coin per draw, so its
  // last two figures are equal.
  if (m.shape == Shape::Compact)
    return { { { COMPACT_DRAWS[0], false, 1, 1 },
               { COMPACT_DRAWS[1], false, 2, 2 },
               { COMPACT_DRAWS[2], true, 1, m.tokenPrices[0] },
               { COMPACT_DRAWS[3], true, 2, m.tokenPrices[1] },
               { COMPACT_DRAWS[4], true, 6, m.tokenPrices[2] } } };
  return { { { DRAW_BUTTONS[0], false, 1, 1 },
             { DRAW_BUTTONS[1], false, 3, 3 },
             { DRAW_BUTTONS[2], true, 1, m.tokenPrices[0] },
             { DRAW_BUTTONS[3], true, 3, m.tokenPrices[1] },
             { DRAW_BUTTONS[4], true, 6, m.tokenPrices[2] } } };
}

// Rounds up: 17 entries at 8 a page give (17 + 7) / 8 = 3 pages, 16 give 2. No entries give 0,
// which `least` then raises. `size` must be above 0, as it is the divisor.
int GachaMachine::pagesOf(size_t n, int size, int least) {
  return std::max(least, static_cast<int>((n + static_cast<size_t>(size) - 1) / static_cast<size_t>(size)));
}

std::span<const Screen::Part> GachaMachine::partsOf(const Member& m) {
  // Built once per member, below panelMC; the tables live as long as the program.
  static std::map<std::string_view, PartsTable> tables;
  // The member's name is the key, so names must be unique: a second member with the same name
  // would be handed the first one's table. The returned span stays good because a map does not
  // move its entries and a finished table is not added to again.
  auto [it, added] = tables.try_emplace(m.name);
  if (!added) return it->second;
  PartsTable& t = it->second;
  auto add = [&](const std::string& name, Screen::Kind kind) { t.add({ { name, kind } }); };
  // The parts of one prize slot. The preview button is listed just for members that have previews,
  // which is why the drawing code checks `previews` before it asks for one.
  auto prize = [&](const std::string& slot, bool preview) {
    add(slot, Screen::Holder);
    add(slot + ".amountTxt", Screen::Text);
    add(slot + ".ownedTxt", Screen::Text);
    if (preview) add(slot + ".btn_preview", Screen::Object);
  };
  // The compact art has a second "panelMC" inside the root, so every name here goes through
  // `inner`, which adds the same prefix that path() adds at run time.
  if (m.shape == Shape::Compact) {
    add("panelMC", Screen::Holder);
    auto inner = [&](const std::string& name, Screen::Kind kind) { add("panelMC." + name, kind); };
    auto slot = [&](const std::string& name) {
      inner(name, Screen::Holder);
      inner(name + ".amountTxt", Screen::Text);
      inner(name + ".ownedTxt", Screen::Text);
    };
    for (const char* text : { "titleTxt", "dateTxt", "tokenTxt", "IconTxt" }) inner(text, Screen::Text);
    for (std::string_view b : COMPACT_DRAWS) {
      inner(std::string(b), Screen::Object);
      inner(std::string(b) + ".txt", Screen::Text);
    }
    for (const char* b : { "getMoreBtn", "historyBtn", "btnClose" }) inner(b, Screen::Object);
    // The index appears twice in the name, as in "List_1.btn_change_icon1".
    for (int i = 0; i < 3; ++i)
      inner("List_" + std::to_string(i) + ".btn_change_icon" + std::to_string(i), Screen::Object);
    inner("popUpGetReward", Screen::Clip);
    inner("popUpGetReward.bg", Screen::Object);
    inner("popUpGetReward.panelMC", Screen::Clip);
    inner("popUpGetReward.panelMC.titleTxt", Screen::Text);
    inner("popUpGetReward.panelMC.btnOk", Screen::Object);
    for (int k = 0; k < POPUP_SLOTS; ++k) slot("popUpGetReward.panelMC.IconMC" + std::to_string(k));
    inner("popupPrizeListMC", Screen::Holder);
    const std::string list = "popupPrizeListMC.panelMC.";
    inner(list + "titleTxt", Screen::Text);
    inner(list + "btnClose", Screen::Object);
    // The slots count tiers from 0 while the arrows count ranks from 1, so "IconMc0_0" is turned
    // by "rank1PrevBtn" and "rank1NextBtn". pageButton makes the same shift.
    for (int tier = 0; tier < 3; ++tier) {
      for (int k = 0; k < m.tierPage; ++k) slot(list + "IconMc" + std::to_string(tier) + "_" + std::to_string(k));
      for (const char* b : { "PrevBtn", "NextBtn" })
        inner(list + "rank" + std::to_string(tier + 1) + b, Screen::Object);
    }
    inner("popupWorldHistoryMC", Screen::Holder);
    const std::string history = "popupWorldHistoryMC.panelMC.";
    for (const char* text : { "titleTxt", "pageTxt" }) inner(history + text, Screen::Text);
    for (const char* b : { "btnClose", "btn_prev", "btn_next" }) inner(history + b, Screen::Object);
    for (int r = 0; r < m.historyRows; ++r) {
      const std::string row = history + "item_" + std::to_string(r);
      inner(row, Screen::Holder);
      for (const char* text : { "rankTxt", "nameTxt", "levelTxt", "detailTxt" }) inner(row + "." + text, Screen::Text);
      slot(row + ".iconMC");
    }
    return t;
  }
  const bool previews = m.previews != Previews::None;
  // These two prefixes repeat the choices made in button() and prizeList(). Changing one side
  // alone makes the lookups ask for names that the table does not hold.
  const std::string buttons = m.daily || m.buttonPanel ? "btnPanelMc." : "";
  const std::string list = m.daily || m.nestedList ? "popupPrizeListMC.panelMC." : "popupPrizeListMC.";
  for (const char* text : { "titleTxt", "tokenTxt", "IconTxt" }) add(text, Screen::Text);
  add("machineMC", Screen::Clip);
  for (std::string_view b : DRAW_BUTTONS) {
    add(buttons + std::string(b), Screen::Object);
    add(buttons + std::string(b) + ".txt", Screen::Text);
  }
  for (std::string_view b : LIST_BUTTONS) add(buttons + std::string(b), Screen::Object);
  add("btnSkip", Screen::Object);
  add("btnSkip.tick", Screen::Object);
  add("getMoreBtn", Screen::Object);
  add("btnClose", Screen::Object);
  add("popupPrizeListMC", Screen::Holder);
  add(list + "titleTxt", Screen::Text);
  add(list + "btnClose", Screen::Object);
  if (m.daily)
    for (const char* dec : { "dec1Txt", "dec2Txt", "dec3Txt" }) add(list + dec, Screen::Text);
  for (const char* b : { "prevBtn_1", "nextBtn_1", "prevBtn_2", "nextBtn_2" }) add(list + b, Screen::Object);
  // The top tier has a fixed number of slots and no arrows; the other two show `tierPage` slots
  // and are turned by the buttons added just above.
  for (int k = 0; k < TOP_SLOTS; ++k) prize(list + "IconMc0_" + std::to_string(k), previews);
  for (int tier = 1; tier <= 2; ++tier)
    for (int k = 0; k < m.tierPage; ++k)
      prize(list + "IconMc" + std::to_string(tier) + "_" + std::to_string(k), previews);
  add("bonusMC", Screen::Holder);
  add("bonusMC.btn_close", Screen::Object);
  add("bonusMC.txt_draws", Screen::Text);
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string n = std::to_string(i);
    // Some art wraps each milestone in its own clip ("bonusMC.reward_2.btn_claim"), other art
    // numbers loose parts ("bonusMC.btn_claim_2"). milestone() builds the same two forms.
    if (m.milestoneClips) {
      add("bonusMC.reward_" + n, Screen::Holder);
      prize("bonusMC.reward_" + n + ".iconMc", previews);
      add("bonusMC.reward_" + n + ".txt_draw", Screen::Text);
      add("bonusMC.reward_" + n + ".btn_claim", Screen::Object);
      continue;
    }
    prize("bonusMC.iconMc" + n, previews);
    add("bonusMC.txt_draw_" + n, Screen::Text);
    add("bonusMC.btn_claim_" + n, Screen::Object);
  }
  add("historyMC", Screen::Holder);
  for (const char* text : { "titleTxt", "pageTxt" }) add(std::string("historyMC.") + text, Screen::Text);
  for (const char* b : { "btnClose", "btn_prev", "btn_next" }) add(std::string("historyMC.") + b, Screen::Object);
  for (int r = 0; r < m.historyRows; ++r) {
    const std::string row = "historyMC.history_" + std::to_string(r);
    add(row, Screen::Holder);
    for (const char* text : { "rankTxt", "nameTxt", "levelTxt", "detailTxt" }) add(row + "." + text, Screen::Text);
    for (const char* icon : { "coinIcon", "tokenIcon" }) add(row + "." + icon, Screen::Object);
    // The daily rows carry no preview button, since drawHistory gives them a bare icon.
    prize(row + ".iconMC", previews && !m.daily);
  }
  // Members that preview through the shell's popups have no preview clips of their own, so none
  // are listed for them.
  if (previews && m.previews != Previews::Shell) {
    add("previewMC", Screen::Holder);
    add("previewMC.skillMc", Screen::Holder);
    add("previewMC.btn_close", Screen::Object);
    add("previewMC.btn_replay", Screen::Object);
  }
  if (m.previews == Previews::SkillsAndOutfits) {
    add("previewItemMC", Screen::Holder);
    add("previewItemMC.char_mc", Screen::Holder);
    add("previewItemMC.btn_close", Screen::Object);
  }
  return t;
}

// A member's own call name wins; `core` is the fallback when it has none. The service name and a
// dot go in front either way.
std::string GachaMachine::callName(std::string_view own, std::string_view core) const {
  return std::string(m_member.service) + "." + std::string(own.empty() ? core : own);
}

// Adds the compact art's inner panel: "btnClose" becomes "panelMC.btnClose" there and stays as it
// is on the machine.
std::string GachaMachine::path(std::string_view part) const {
  return (compact() ? "panelMC." : "") + std::string(part);
}
std::string GachaMachine::button(std::string_view part) const {
  return path((m_member.daily || m_member.buttonPanel ? "btnPanelMc." : "") + std::string(part));
}
std::string GachaMachine::prizeList(std::string_view part) const {
  return path((m_member.daily || m_member.nestedList || compact() ? "popupPrizeListMC.panelMC." : "popupPrizeListMC.") +
              std::string(part));
}
// An empty part means the popup clip itself, as used to show or hide it; any other part is looked
// for inside it.
std::string GachaMachine::history(std::string_view part) const {
  if (compact()) return path(part.empty() ? "popupWorldHistoryMC" : "popupWorldHistoryMC.panelMC." + std::string(part));
  return path(part.empty() ? "historyMC" : "historyMC." + std::string(part));
}
std::string GachaMachine::historyRow(int row) const { return (compact() ? "item_" : "history_") + std::to_string(row); }
// For index 2, "btn_claim" gives "bonusMC.reward_2.btn_claim" with clips and "bonusMC.btn_claim_2"
// without. The icon is the exception in the loose form: it takes no underscore, so "iconMc" gives
// "bonusMC.iconMc2".
std::string GachaMachine::milestone(int index, std::string_view part) const {
  const std::string n = std::to_string(index);
  if (m_member.milestoneClips) return path("bonusMC.reward_" + n + "." + std::string(part));
  return path("bonusMC." + std::string(part) + (part == "iconMc" ? "" : "_") + n);
}
int GachaMachine::slotsOf(size_t tier) const { return tier == 0 && !compact() ? TOP_SLOTS : m_member.tierPage; }
// On the machine the top tier has no arrows, so code that calls pageButton or counts pages for a
// tier has to ask this first.
bool GachaMachine::paged(size_t tier) const { return compact() || tier > 0; }
// For tier 1 the next arrow is "rank2NextBtn" on the compact art and "nextBtn_1" on the machine.
// Tier 0 is meaningful on the compact art alone.
std::string GachaMachine::pageButton(size_t tier, bool next) const {
  if (compact()) return prizeList("rank" + std::to_string(tier + 1) + (next ? "NextBtn" : "PrevBtn"));
  return prizeList((next ? "nextBtn_" : "prevBtn_") + std::to_string(tier));
}

// --- building --------------------------------------------------------------------------------------------------

GachaMachine::GachaMachine(main& shell, const std::shared_ptr<DisplayObject>& movie, const Member& member)
    : Screen(shell, member.name, Options { .parts = partsOf(member), .movie = movie, .root = "panelMC" }),
      m_member(member) {
  // The record comes first: the milestones it yields are the ones onMilestones later marks as
  // claimed, and the tiers are what the prize list shows for members that do not fetch them.
  readRecord();
  if (m_member.daily) {
    shell.loading(false);
    shell.handleVillageHUDVisibility(false);
  }
  if (compact()) shell.handleVillageHUDVisibility(false);
  // The machines whose draw leaves at the machine's frame (the daily draw and the seasonal event machines) open
  // without the cover; the daily draw's reply takes down the shell's loading screen still up.
  send(callName(m_member.calls.data, m_member.daily ? "getData" : "getGachaData"),
       Value::array({ Character::account_id }), [this](const Reply& reply) { onData(reply); },
       { .cover = !callsAtMachine(),
         .refused = [this](const Reply& reply) { refusedData(reply); },
         .first =
             [this] {
               if (m_member.daily) this->shell().loading(false);
             } });
  if (compact())
    initCompact();
  else
    initMachine();
}

// Puts the art into its closed state before anything is wired: popups and previews hidden, the
// skip tick off and the machine resting at "idle".
void GachaMachine::initMachine() {
  main& shell = this->shell();
  for (const char* popup : { "popupPrizeListMC", "bonusMC", "historyMC" }) part(path(popup))->setVisible(false);
  const bool skills = m_member.previews == Previews::Skills || m_member.previews == Previews::SkillsAndOutfits;
  const bool outfits = m_member.previews == Previews::SkillsAndOutfits;
  if (skills) part(path("previewMC"))->setVisible(false);
  if (outfits) part(path("previewItemMC"))->setVisible(false);
  part(path("btnSkip.tick"))->setVisible(false);
  auto machine = part<MovieClip>(path("machineMC"));
  machine->gotoAndStop("idle");
  part<TextField>(path("titleTxt"))->setText(m_member.title);
  // Besides unlocking, this first call is what gives the draw buttons their click actions and
  // price labels.
  lockDraws(false);
  const std::string listLabels[] = { "Prize List", "Bonus Reward", "Global History", "Personal History" };
  const std::function<void()> listActions[] = { [this] { openPrizeList(); }, [this] { openMilestones(); },
                                                [this] { openHistory(false); }, [this] { openHistory(true); } };
  // Buttons, labels and actions are matched by index, so the three arrays must keep one order. The
  // names mislead: "historyBtn" opens the bonus milestones, while the two histories hang on
  // "worldBtn" and "personalBtn".
  for (size_t i = 0; i < std::size(LIST_BUTTONS); ++i) {
    auto b = part(button(LIST_BUTTONS[i]));
    // Here wireButton supplies the caption and an empty action; the click itself is attached by
    // the wire call that follows, for every member alike.
    if (m_member.daily || m_member.buttonPanel) wireButton(b, {}, listLabels[i]);
    wire(b, listActions[i]);
  }
  if (m_member.daily || m_member.nestedList) wireButton(part(path("getMoreBtn")), {}, "Get More");
  wire(path("getMoreBtn"), [this] { this->shell().loadPanel("Panels.Recharge"); });
  wire(path("btnClose"), [this] { destroy(); });
  wire(path("btnSkip"), [this] { toggleSkip(); });
  wire(prizeList("btnClose"), [this] { closePrizeList(); });
  wire(prizeList("prevBtn_1"), [this] { pageTier(1, false); });
  wire(prizeList("nextBtn_1"), [this] { pageTier(1, true); });
  wire(prizeList("prevBtn_2"), [this] { pageTier(2, false); });
  wire(prizeList("nextBtn_2"), [this] { pageTier(2, true); });
  wire(path("bonusMC.btn_close"), [this] { closeMilestones(); });
  for (int i = 0; i < MILESTONES; ++i) wire(milestone(i, "btn_claim"), [this, i] { claim(i); });
  wire(path("historyMC.btnClose"), [this] { closeHistory(); });
  wire(path("historyMC.btn_prev"), [this] { pageHistory(false); });
  wire(path("historyMC.btn_next"), [this] { pageHistory(true); });
  // Present just for members that preview skills. The pane is given the names of the close and
  // replay buttons, so they are not wired here, unlike the close button of the item preview.
  if (auto pane = skills ? part<DisplayObjectContainer>(path("previewMC")) : nullptr) {
    part(path("previewMC.skillMc"))->setScaleX(m_member.skillScale);
    part(path("previewMC.skillMc"))->setScaleY(m_member.skillScale);
    m_skillPreview = std::make_unique<SkillPreviewPane>(shell, events(), pane, "btn_close", "btn_replay", true);
  }
  if (outfits) wire(path("previewItemMC.btn_close"), [this] { closeItemPreview(); });
  // The machine's two actions: the 89th frame shows the prizes (the daily draw sends its call there), the 96th
  // returns it to idle.
  machine->addFrameScript(REVEAL_FRAME, guard([this] {
                            if (callsAtMachine())
                              sendDraw();
                            else
                              showObtainedGachaRewards();
                          }));
  machine->addFrameScript(IDLE_FRAME, guard([this] { stopMachine(); }));
  if (m_member.escape) {
    // The newest visible entry closes first: the skill preview, then the item preview, then the screen.
    m_escape = std::make_unique<EscapeKeyManager>(childAt(""));
    m_escape->addListener(childAt(""), [this] { destroy(); });
    if (outfits) m_escape->addListener(part(path("previewItemMC")), [this] { closeItemPreview(); });
    if (skills) m_escape->addListener(part(path("previewMC")), [this] { closeSkillPreview(); });
  }
}

// Opens the machine inside a clip of another screen's art. Without a clip there is nothing to open
// and the result is null.
std::shared_ptr<GachaMachine> GachaMachine::embed(main& shell, const std::shared_ptr<DisplayObjectContainer>& clip,
                                                  const Member& member) {
  return clip ? embedScreen<GachaMachine>(clip, shell, clip, member) : nullptr;
}

// For a host that is going away itself. The flag must be set before destroy(), because teardown
// reads it to take its short path, and dropping onClosed first means the host is not called back.
void GachaMachine::detach() {
  m_detached = true;
  onClosed = nullptr;
  destroy();
}

void GachaMachine::initCompact() {
  wire(path("btnClose"), [this] { destroy(); });
  for (const char* popup : { "popupPrizeListMC", "popupWorldHistoryMC" }) part(path(popup))->setVisible(false);
  auto popup = part<MovieClip>(path("popUpGetReward"));
  // The popup rests on frame 1 while hidden. When played, the script below halts it at its stop
  // frame; without that the clip would run on and loop.
  popup->gotoAndStop(1);
  popup->setVisible(false);
  popup->addFrameScript(POPUP_STOP_FRAME, guard([this] { part<MovieClip>(path("popUpGetReward"))->stop(); }));
  wire(path("popUpGetReward.panelMC.btnOk"), [this] { closePrizes(); });
  wire(path("popUpGetReward.bg"), [this] { closePrizes(); });
  part<TextField>(path("titleTxt"))->setText(m_member.title);
  part<TextField>(path("dateTxt"))->setText(SUBTITLE_COMPACT);
  wireButton(
      part(path("getMoreBtn")), [this] { this->shell().loadPanel("Panels.Recharge"); }, "Get More");
  wireButton(
      part(path("historyBtn")), [this] { openHistory(false); }, "Global History");
  // The three icons open the same list. It is shown straight from the tiers read at construction,
  // without a server call.
  for (int i = 0; i < 3; ++i)
    wire(path("List_" + std::to_string(i) + ".btn_change_icon" + std::to_string(i)), [this] { showPrizeList(); });
  lockDraws(false);
  wire(prizeList("btnClose"), [this] { closePrizeList(); });
  // All three tiers can be turned here, so each gets its own pair of arrows, with the tier
  // captured by value for the click.
  for (size_t t = 0; t < 3; ++t) {
    wire(pageButton(t, false), [this, t] { pageTier(t, false); });
    wire(pageButton(t, true), [this, t] { pageTier(t, true); });
  }
  wire(history("btnClose"), [this] { closeHistory(); });
  wire(history("btn_prev"), [this] { pageHistory(false); });
  wire(history("btn_next"), [this] { pageHistory(true); });
}

// Defined here, where SkillPreviewPane and EscapeKeyManager are complete types and can be deleted
// through the pointers that own them.
GachaMachine::~GachaMachine() = default;

void GachaMachine::readRecord() {
  // A member without a record keeps empty tiers and milestones at this point; the daily kind fills
  // them from its replies.
  if (m_member.record.empty()) return;
  const auto record = GameData::get(m_member.record);
  // The compact kind's tiers stand at the record's top level; a missing record leaves the tiers empty.
  const Value& gacha = !record ? Value::object() : compact() ? *record : platform::at(*record, "gacha");
  // These ids go through the gendered lookup, unlike the daily lists, which onPrizeList takes as
  // the server sends them.
  m_tiers[0].ids = ids(platform::at(gacha, "top"), true);
  m_tiers[1].ids = ids(platform::at(gacha, "mid"), true);
  m_tiers[2].ids = ids(platform::at(gacha, "common"), true);
  if (const Value& rows = platform::at(gacha, "milestone"); rows.is_array())
    for (const Value& row : rows) {
      // Rows are kept in the record's order, with none skipped. That order matters: claimed flags
      // are matched to milestones by position, and a claim sends the position to the server.
      Milestone ms { bossevent::gendered(shown(platform::at(row, "id"))) };
      ms.requirement = static_cast<int64_t>(platform::toNumber(platform::at(row, "requirement")));
      ms.quantity = static_cast<int64_t>(platform::toNumber(platform::at(row, "quantity")));
      m_milestones.push_back(std::move(ms));
    }
}

// The one gate for calls that differ between the daily and the other services. For the daily kind,
// a draw of three for tokens leaves as session key, character id, "tokens", 3, and Session::None
// goes with it because the key is already among the arguments. Other members' arguments pass
// through unchanged.
void GachaMachine::send(std::string name, Value args, std::function<void(const Reply&)> onOk, Call how) {
  if (m_member.daily) {
    // The daily draw's service takes the session key before char_id.
    Value all = Value::array({ Character::sessionkey, Character::char_id });
    for (Value& v : args) all.push_back(std::move(v));
    args = std::move(all);
    how.session = Session::None;
  }
  call(std::move(name), std::move(args), std::move(onOk), std::move(how));
}

void GachaMachine::refusal(const Reply& reply) {
  // A status above 1 comes with a message to show. A missing status counts as 0 and, like 1, is
  // reported through the error code instead.
  if (reply.status().value_or(0) > 1)
    shell().showMessage(reply.message());
  else
    shell().getError(reply.error());
}

// Tokens are read from Character, so a change to them must be stored before this is called.
// Without a coin figure the coin text keeps what it shows.
void GachaMachine::writeBalances(std::optional<int64_t> coins) {
  part<TextField>(path("tokenTxt"))->setText(std::to_string(Character::account_tokens.get()));
  if (coins) part<TextField>(path("IconTxt"))->setText(std::to_string(*coins));
}

void GachaMachine::refusedData(const Reply& reply) {
  if (compact() && reply.status().value_or(0) > 1) {
    // A refused opening closes the compact screen (the village and the HUD come back).
    shell().showMessage(bossevent::refusalText(reply));
    return destroy();
  }
  refusal(reply);
}

void GachaMachine::onData(const Reply& reply) {
  // A coin figure that cannot be read as a count leaves both balance texts untouched and shows the
  // reason.
  const auto coins = reply.read([](Figures& f) { return f.get("coin", range::count); });
  if (!coins) return shell().showMessage(coins.refusal());
  writeBalances(*coins);
}

// --- drawing ---------------------------------------------------------------------------------------------------

void GachaMachine::lockDraws(bool locked) {
  // The flag backs up the look of the buttons: pressDraw tests it, so a click that still gets
  // through while they are disabled does nothing. Both branches write the price label again.
  m_drawsLocked = locked;
  const auto buttons = drawButtons(m_member);
  for (size_t i = 0; i < buttons.size(); ++i) {
    auto b = part(button(buttons[i].name));
    const std::string label = std::to_string(buttons[i].price);
    if (locked)
      shell().initButtonDisable(b, {}, label);
    else
      wireButton(
          b, [this, i] { pressDraw(i); }, label);
  }
}

void GachaMachine::pressDraw(size_t index) {
  if (m_drawsLocked) return;
  // The index is kept until the reply, since the price is taken then and not now. Clearing
  // m_callSent opens the way for exactly one request for this press.
  m_pendingDraw = index;
  m_callSent = false;
  lockDraws(true);
  // Two orders are possible. A machine that calls at its reveal frame plays first and sends on the
  // way, unless skip is on; every other case sends at once and animates, if at all, after the
  // reply.
  if (callsAtMachine() && !m_skip) {
    // The call leaves when the machine reaches its 89th frame; a machine stopped before it sends it after a while.
    // A machine still playing is left to get there, however slow the frame rate.
    part<MovieClip>(path("machineMC"))->gotoAndPlay("draw");
    // Repeats until sendDraw stops it. A tick while the machine plays does nothing; the first tick
    // that finds it stopped sends the request, so a press is not left waiting with the buttons
    // locked.
    m_fallback = every(CALL_FALLBACK_MS, [this] {
      if (auto machine = part<MovieClip>(path("machineMC")); machine && machine->isPlaying()) return;
      sendDraw();
    });
    return;
  }
  sendDraw();
}

void GachaMachine::sendDraw() {
  // The reveal frame, the fallback timer and pressDraw can all arrive here. The two tests let the
  // first one through and turn the others away, so one press does not pay for two draws.
  if (!m_pendingDraw || m_callSent) return;
  m_callSent = true;
  stopTimer(m_fallback);
  const DrawButton b = drawButtons(m_member)[*m_pendingDraw];
  // Every reply comes to getGachaRewardsRes, which gives the draw buttons back whatever it says.
  send(callName(m_member.calls.draw, "getGachaRewards"), Value::array({ b.tokens ? "tokens" : "coins", b.quantity }),
       [this](const Reply& reply) { getGachaRewardsRes(reply); },
       { .cover = false, .refused = [this](const Reply& reply) { getGachaRewardsRes(reply); } });
}

void GachaMachine::getGachaRewardsRes(const Reply& reply) {
  // Taking the index out ends the draw: a reveal frame reached after this finds nothing pending
  // and sends nothing.
  const std::optional<size_t> index = std::exchange(m_pendingDraw, std::nullopt);
  // Whatever the answer, the draw buttons come back (a member that holds them: once the machine is back at idle).
  lockDraws(false);
  if (!index) return;
  // True when the machine will be animated after this reply. Members that hold their draws lock
  // the buttons again for that time, and stopMachine releases them at the idle frame.
  const bool plays = !m_skip && !callsAtMachine() && !compact();
  if (m_member.holdDraws && plays && reply.ok()) {
    lockDraws(true);
    m_drawsHeld = true;
  }
  // The compact kind reports a refusal through `tell`; the machines use refusal(). Nothing has
  // been granted or charged at this point.
  if (!reply.ok()) return compact() ? tell(reply) : refusal(reply);
  struct Draw {
    Value rewards = Value::array();
    int64_t coins { 0 };
  };
  // The whole reply is read before anything is granted, so one entry that is not a string, or a
  // bad coin count, refuses the draw instead of leaving it half applied.
  const auto got = reply.read([](Figures& f) {
    Draw d;
    for (const Value& r : f.list("rewards", MOST_ENTRIES)) {
      if (!r.is_string()) f.refuse("a prize that is no reward id");
      d.rewards.push_back(r);
    }
    d.coins = f.get("coin", range::count);
    return d;
  });
  if (!got) {
    // The machine will not be started on this path, so its idle frame cannot release the hold; it
    // has to be undone here, and again below when the rewards are refused.
    if (std::exchange(m_drawsHeld, false)) lockDraws(false);
    return shell().showMessage(got.refusal());
  }
  if (const std::string refused = Character::addRewards(got->rewards); !refused.empty()) {
    if (std::exchange(m_drawsHeld, false)) lockDraws(false);
    return shell().showMessage(refused);
  }
  // The local charge follows the grant. A token draw takes the price, such as 50 for three, while
  // a coin draw removes as many of the member's coin as there were draws. It must come before
  // writeBalances, which shows the token total from Character but the coin total from the reply.
  const DrawButton b = drawButtons(m_member)[*index];
  if (b.tokens)
    Character::account_tokens = Character::account_tokens.get() - b.price;
  else
    Character::removeMaterials(m_member.coin, b.quantity);
  writeBalances(got->coins);
  if (compact()) {
    bossevent::refreshHud(shell());
    return playGetRewardAnimation(got->rewards);
  }
  // The request left at or past the reveal frame, or with skip on, so no later frame will show the
  // prizes and the popup opens now.
  if (callsAtMachine()) {
    shell().giveReward(1, got->rewards, m_member.theme);
    return;
  }
  // Prizes wait in this queue for the reveal frame. With skip on they are shown at once; otherwise
  // the machine starts here and its frame script empties the queue.
  m_toReveal.push_back(got->rewards);
  if (m_skip)
    showObtainedGachaRewards();
  else
    part<MovieClip>(path("machineMC"))->gotoAndPlay("draw");
}

void GachaMachine::showObtainedGachaRewards() {
  // Every accepted draw's prizes, each in its own popup, the later above: a second draw that restarted the machine
  // before its 89th frame shows the first draw's prizes too.
  for (const Value& rewards : std::exchange(m_toReveal, {})) shell().giveReward(1, rewards, m_member.theme);
}

void GachaMachine::playGetRewardAnimation(const Value& rewards) {
  // Its own popup: "six" for a draw of more than one prize, so that a draw of two shows both; "one" for one.
  closePrizes();
  auto popup = part<MovieClip>(path("popUpGetReward"));
  popup->setVisible(true);
  part<TextField>(path("popUpGetReward.panelMC.titleTxt"))->setText("Congratulations");
  const bool six = rewards.size() > 1;
  part<MovieClip>(path("popUpGetReward.panelMC"))->gotoAndStop(six ? "six" : "one");
  // Remembered so that closePrizes knows how many slots to empty.
  m_popupSlots = six ? POPUP_SLOTS : 1;
  for (int k = 0; k < POPUP_SLOTS; ++k) {
    auto slot = part(path("popUpGetReward.panelMC.IconMC" + std::to_string(k)));
    // A draw of two uses the "six" frame but fills slots 0 and 1; the rest are hidden. Prizes
    // beyond POPUP_SLOTS have been granted but get no slot.
    const bool has = k < m_popupSlots && static_cast<size_t>(k) < rewards.size();
    slot->setVisible(has);
    if (has)
      bossevent::drawPrize(shell(), events(), slot, { rewards[static_cast<size_t>(k)].get<std::string>(), "", false },
                           {});
  }
  popup->gotoAndPlay(1);
}

void GachaMachine::closePrizes() {
  auto popup = part<MovieClip>(path("popUpGetReward"));
  popup->setVisible(false);
  popup->gotoAndStop(1);
  // Setting the count to 0 while reading it makes a second close harmless: playGetRewardAnimation
  // and teardown both call this without knowing whether the popup is open.
  for (int k = 0; k < std::exchange(m_popupSlots, 0); ++k)
    bossevent::emptyPrize(part(path("popUpGetReward.panelMC.IconMC" + std::to_string(k))));
}

// Runs from the machine's idle frame. This is the usual end of a held draw: the buttons come back
// once the animation is over.
void GachaMachine::stopMachine() {
  part<MovieClip>(path("machineMC"))->gotoAndStop("idle");
  if (std::exchange(m_drawsHeld, false)) lockDraws(false);
}

void GachaMachine::toggleSkip() {
  // Also affects a draw under way on the machines that send first, because the reply handler reads
  // the flag when the answer arrives.
  m_skip = !m_skip;
  part(path("btnSkip.tick"))->setVisible(m_skip);
}

// --- the draw milestones ---------------------------------------------------------------------------------------

void GachaMachine::openMilestones() {
  // A member's own call name is used if it has one; the fallback differs between the daily service
  // and the others.
  send(callName(m_member.calls.milestones, m_member.daily ? "getBonusRewards" : "getBonusGachaRewards"),
       Value::array({ Character::account_id }), [this](const Reply& reply) { onMilestones(reply); },
       { .refused = [this](const Reply& reply) { refusal(reply); } });
}

void GachaMachine::onMilestones(const Reply& reply) {
  const bool daily = m_member.daily;
  struct State {
    int64_t spins { 0 };
    std::vector<Milestone> rows;
  };
  const auto got = reply.read([daily](Figures& f) {
    State s { f.get("total_spins", range::count) };
    for (const Value& row : f.list("data", MOST_ENTRIES)) {
      Figures one = f.in(row);
      Milestone ms;
      // For members with a record, the claimed flag is all that is kept of a row. The daily rows
      // also bring the prize and the requirement, and the quantity is read from the id, so an id
      // ending in ":5" counts as five.
      ms.claimed = platform::getBool(row, "claimed");
      if (daily) {
        ms.id = shown(platform::at(row, "id"));
        ms.requirement = one.get("req", range::count);
        ms.quantity = countOf(ms.id);
      }
      s.rows.push_back(std::move(ms));
    }
    return s;
  });
  if (!got) return shell().showMessage(got.refusal());
  m_totalSpins = got->spins;
  if (daily) {
    m_milestones = got->rows;
  } else {
    // The record names the milestones; the reply says which are claimed. One the reply does not speak of is shown
    // without its claim button.
    for (size_t i = 0; i < m_milestones.size(); ++i)
      m_milestones[i].claimed = i >= got->rows.size() || got->rows[i].claimed;
  }
  part(path("bonusMC"))->setVisible(true);
  drawMilestones();
}

void GachaMachine::drawMilestones() {
  part<TextField>(path("bonusMC.txt_draws"))->setText("You've drawn " + std::to_string(m_totalSpins) + " times !");
  for (int i = 0; i < MILESTONES; ++i) {
    const std::string icon = milestone(i, "iconMc");
    auto slot = part(icon);
    const bool exists = static_cast<size_t>(i) < m_milestones.size();
    slot->setVisible(exists);
    part(milestone(i, "txt_draw"))->setVisible(exists);
    // Hidden first, so a slot without a milestone does not keep a claim button from an earlier
    // drawing.
    part(milestone(i, "btn_claim"))->setVisible(false);
    if (!exists) continue;
    const Milestone& ms = m_milestones[static_cast<size_t>(i)];
    part<TextField>(milestone(i, "txt_draw"))->setText(std::to_string(ms.requirement) + " Draws");
    // Reaching the figure is enough: with a requirement of 50 the button is missing at 49 draws
    // and shown at 50. claim() trusts this visibility as its own test.
    part(milestone(i, "btn_claim"))->setVisible(!ms.claimed && m_totalSpins >= ms.requirement);
    bossevent::drawPrize(shell(), events(), slot,
                         { ms.id, ms.quantity > 1 ? "x" + std::to_string(ms.quantity) : "", true },
                         [this](const std::string& id) { preview(id); });
    // The daily machine marks a claimed tier; the Fortune machine's tier only loses its claim button.
    if (m_member.daily && ms.claimed && &m_member != &FORTUNE) {
      auto owned = part<TextField>(icon + ".ownedTxt");
      owned->setText("Claimed");
      owned->setVisible(true);
    }
    // Can hide the button but not bring it back: whatever drawPrize left hidden stays hidden.
    // Where items cannot be previewed, a skill id is needed to keep it.
    if (auto b = m_member.previews == Previews::None ? nullptr : part(icon + ".btn_preview"))
      b->setVisible(b->visible() && (previewsItems() || ms.id.find("skill_") != std::string::npos));
  }
}

void GachaMachine::claim(int index) {
  // The button's visibility stands for "reached and not yet claimed", as drawMilestones set it.
  // The index sent is the row's position, counted from 0.
  if (!part(milestone(index, "btn_claim"))->visible()) return;
  send(callName(m_member.calls.claim, "claimBonusGachaRewards"), Value::array({ index }),
       [this](const Reply& reply) { onClaimed(reply); },
       { .cover = false, .refused = [this](const Reply& reply) { refusal(reply); }, .single = true });
}

void GachaMachine::onClaimed(const Reply& reply) {
  const auto got = reply.read([](Figures& f) {
    Value rewards = Value::array();
    for (const Value& r : f.list("reward", MOST_ENTRIES)) {
      if (!r.is_string()) f.refuse("a reward that is no reward id");
      rewards.push_back(r);
    }
    return rewards;
  });
  if (!got) return shell().showMessage(got.refusal());
  // The rewards are stored before anything on screen changes, so a refusal leaves the milestone
  // popup as it was.
  if (const std::string refused = Character::addRewards(*got); !refused.empty()) return shell().showMessage(refused);
  // Members that do not close the popup ask the server again, which brings fresh claimed flags and
  // removes the button just used.
  const bool closes = m_member.daily || m_member.claimCloses;
  if (closes)
    closeMilestones();
  else
    openMilestones();
  bossevent::refreshHud(shell());
  shell().giveReward(1, *got, m_member.claimTheme.empty() ? m_member.theme : m_member.claimTheme);
  // A claim's reply has no coin figure read from it. If the popup stays, the coin text is taken
  // from the character's own stock, which now includes the reward; if it closes, that text is left
  // alone.
  writeBalances(closes ? std::nullopt : std::optional<int64_t>(Character::getMaterialAmount(m_member.coin)));
}

void GachaMachine::closeMilestones() {
  for (int i = 0; i < MILESTONES; ++i) bossevent::emptyPrize(part(milestone(i, "iconMc")));
  part(path("bonusMC"))->setVisible(false);
}

// --- the prize list --------------------------------------------------------------------------------------------

void GachaMachine::openPrizeList() {
  // Other members already hold their tiers from the record. The daily kind fetches them each time
  // the list is opened.
  if (!m_member.daily) return showPrizeList();
  send(std::string(m_member.service) + ".getRewardList", Value::array(),
       [this](const Reply& reply) { onPrizeList(reply); }, {});
}

void GachaMachine::onPrizeList(const Reply& reply) {
  const auto got = reply.read([](Figures& f) {
    std::array<std::vector<std::string>, 3> tiers;
    const char* keys[] = { "top", "mid", "common" };
    for (size_t t = 0; t < 3; ++t) tiers[t] = ids(f.list(keys[t], MOST_ENTRIES), false);
    return tiers;
  });
  if (!got) return shell().showMessage(got.refusal());
  // The stored tiers are replaced once all three lists have been read, so a refused reply leaves
  // the earlier ones in place.
  for (size_t t = 0; t < 3; ++t) m_tiers[t].ids = (*got)[t];
  // These three labels exist in the daily art alone, as partsOf lists them, and this handler is
  // reached by the daily kind alone.
  part<TextField>(prizeList("dec1Txt"))->setText("Biggest Prize");
  part<TextField>(prizeList("dec2Txt"))->setText("Medium Prize");
  part<TextField>(prizeList("dec3Txt"))->setText("Consolation Prize");
  showPrizeList();
}

void GachaMachine::showPrizeList() {
  part(path("popupPrizeListMC"))->setVisible(true);
  part<TextField>(prizeList("titleTxt"))->setText("Reward List");
  // An empty tier is one page: neither of its arrows shows.
  for (size_t t = 0; t < 3; ++t)
    if (paged(t)) m_tiers[t].pages = pagesOf(m_tiers[t].ids.size(), slotsOf(t), 1);
  // Must follow the page counts, since the next arrow shows while the page is below them.
  drawPageButtons();
  for (size_t t = 0; t < 3; ++t) drawTier(t);
}

void GachaMachine::drawTier(size_t tier) {
  const int slots = slotsOf(tier);
  const Tier& t = m_tiers[tier];
  for (int k = 0; k < slots; ++k) {
    auto slot = part(prizeList("IconMc" + std::to_string(tier) + "_" + std::to_string(k)));
    // Emptied before the range test, so a slot past the end of a short last page does not keep the
    // previous page's icon.
    bossevent::emptyPrize(slot);
    // Pages count from 1: on page 2 with 8 slots, slot 0 shows entry 8. A tier that is not paged
    // shows its first entries, one to a slot.
    const size_t i = !paged(tier) ? static_cast<size_t>(k) : static_cast<size_t>((t.page - 1) * slots + k);
    slot->setVisible(i < t.ids.size());
    if (i >= t.ids.size()) continue;
    bossevent::drawPrize(shell(), events(), slot, { t.ids[i], "", true },
                         [this](const std::string& id) { preview(id); });
    // Without previews the parts table has no such button to look up.
    if (m_member.previews == Previews::None) continue;
    if (auto b = part(prizeList("IconMc" + std::to_string(tier) + "_" + std::to_string(k) + ".btn_preview")))
      b->setVisible(previewsItems() ? bossevent::previewable(t.ids[i]) : t.ids[i].find("skill_") != std::string::npos);
  }
}

void GachaMachine::drawPageButtons() {
  for (size_t t = 0; t < 3; ++t) {
    if (!paged(t)) continue;
    part(pageButton(t, false))->setVisible(m_tiers[t].page > 1);
    part(pageButton(t, true))->setVisible(m_tiers[t].page < m_tiers[t].pages);
  }
}

void GachaMachine::pageTier(size_t tier, bool next) {
  Tier& t = m_tiers[tier];
  const int was = t.page;
  if (next && t.page < t.pages)
    ++t.page;
  else if (!next && t.page > 1)
    --t.page;
  // At the first or last page nothing moves, and the icons are not drawn again.
  if (t.page != was) drawTier(tier);
  drawPageButtons();
}

void GachaMachine::closePrizeList() {
  part(path("popupPrizeListMC"))->setVisible(false);
  for (size_t t = 0; t < 3; ++t) {
    // Back to the first page, so the list does not reopen where it was left.
    m_tiers[t].page = 1;
    const int slots = slotsOf(t);
    for (int k = 0; k < slots; ++k)
      bossevent::emptyPrize(part(prizeList("IconMc" + std::to_string(t) + "_" + std::to_string(k))));
  }
}

// --- the prize histories ---------------------------------------------------------------------------------------

void GachaMachine::openHistory(bool personal) {
  // The compact kind names its history only once it stands.
  if (!compact())
    part<TextField>(history("titleTxt"))->setText(personal ? "Personal Prize History" : "Global Prize History");
  // Both histories are answered by onHistory, which is not told which one was asked for; that is
  // why the machine's title is set before the call.
  call(personal ? callName(m_member.calls.personal, "getPersonalGachaHistory")
                : callName(m_member.calls.global, "getGlobalGachaHistory"),
       Value::array(), [this](const Reply& reply) { onHistory(reply); });
}

void GachaMachine::onHistory(const Reply& reply) {
  const auto got = reply.read([](Figures& f) {
    Value rows = Value::array();
    for (const Value& row : f.list("histories", MOST_ENTRIES)) {
      // The figures are read for their checks alone and the row is kept whole. One bad id, level
      // or draw count refuses the list, so drawHistory can print rows as they are.
      Figures one = f.in(row);
      one.get("id", range::id);
      one.get("level", range::level);
      one.get("spin", range::count);
      rows.push_back(row);
    }
    return rows;
  });
  if (!got) return shell().showMessage(got.refusal());
  m_history = *got;
  m_historyPages = pagesOf(m_history.size(), m_member.historyRows, 1);
  // The page is kept if it still exists: page 3 of a history that now has 2 pages becomes page 2.
  m_historyPage = std::min(m_historyPage, m_historyPages);
  if (compact()) part<TextField>(history("titleTxt"))->setText("Global Prize History");
  part(history(""))->setVisible(true);
  drawHistory();
}

void GachaMachine::drawHistory() {
  for (int k = 0; k < m_member.historyRows; ++k) {
    const std::string row = historyRow(k);
    // With 7 rows a page, the first row of page 2 is entry 7 and is shown as rank 8.
    const size_t i = static_cast<size_t>((m_historyPage - 1) * m_member.historyRows + k);
    const bool has = m_history.is_array() && i < m_history.size();
    part(history(row))->setVisible(has);
    // Runs for rows without an entry too, clearing what the page before left in them.
    bossevent::emptyPrize(part(history(row + ".iconMC")));
    if (!has) continue;
    const Value& e = m_history[i];
    part<TextField>(history(row + ".rankTxt"))->setText(std::to_string(i + 1));
    part<TextField>(history(row + ".nameTxt"))
        ->setText("[" + shown(platform::at(e, "id")) + "] " + shown(platform::at(e, "name")));
    part<TextField>(history(row + ".levelTxt"))->setText(shown(platform::at(e, "level")));
    part<TextField>(history(row + ".detailTxt"))
        ->setText(shown(platform::at(e, "obtained_at")) + " | Draw " + shown(platform::at(e, "spin")) + "x");
    const std::string prize = shown(platform::at(e, "reward"));
    auto slot = part(history(row + ".iconMC"));
    if (compact()) {
      // Neither currency icons nor an owned mark.
      bossevent::drawPrize(shell(), events(), slot, { prize, "", false }, {});
      continue;
    }
    // A currency of 1 marks a token draw; anything else shows the coin icon.
    const bool tokens = platform::toNumber(platform::at(e, "currency")) == 1;
    part(history(row + ".tokenIcon"))->setVisible(tokens);
    part(history(row + ".coinIcon"))->setVisible(!tokens);
    if (m_member.daily) {
      // The daily history shows the icon alone, with no click to preview and no owned mark.
      Tolvenhart::loadItemIcon(std::dynamic_pointer_cast<DisplayObjectContainer>(slot), prize);
      continue;
    }
    bossevent::drawPrize(shell(), events(), slot, { prize, "", true }, [this](const std::string& id) { preview(id); });
    if (auto b = part(history(row + ".iconMC.btn_preview")))
      b->setVisible(previewsItems() ? bossevent::previewable(prize) : prize.find("skill_") != std::string::npos);
  }
  part<TextField>(history("pageTxt"))->setText(std::to_string(m_historyPage) + "/" + std::to_string(m_historyPages));
}

void GachaMachine::pageHistory(bool next) {
  if (next && m_historyPage < m_historyPages)
    ++m_historyPage;
  else if (!next && m_historyPage > 1)
    --m_historyPage;
  // Drawn again even when the page did not change, unlike the prize tiers.
  drawHistory();
}

void GachaMachine::closeHistory() {
  part(history(""))->setVisible(false);
  m_historyPage = m_historyPages = 1;
  for (int k = 0; k < m_member.historyRows; ++k) bossevent::emptyPrize(part(history(historyRow(k) + ".iconMC")));
}

// --- previews --------------------------------------------------------------------------------------------------

void GachaMachine::preview(const std::string& id) {
  if (m_member.previews == Previews::None) return;
  // The shell's preview popups open over the machine.
  if (m_member.previews == Previews::Shell) return shell().openPreview(id);
  // A skill id goes to the skill pane. Anything else is treated as an outfit, and does nothing for
  // members that preview skills alone.
  if (id.find("skill_") != std::string::npos) {
    part(path("previewMC"))->setVisible(true);
    if (m_skillPreview) m_skillPreview->play(id);
    return;
  }
  if (m_member.previews != Previews::SkillsAndOutfits) return;
  part(path("previewItemMC"))->setVisible(true);
  m_outfits.show(part<DisplayObjectContainer>(path("previewItemMC.char_mc")), id);
}

void GachaMachine::closeSkillPreview() {
  // The pane, once made, does its own closing; hiding the clip directly is for the case where
  // there is none.
  if (m_skillPreview)
    m_skillPreview->close();
  else
    part(path("previewMC"))->setVisible(false);
}

void GachaMachine::closeItemPreview() {
  part(path("previewItemMC"))->setVisible(false);
  // Hiding the clip is not enough: the outfit shown in it has to be ended as well.
  m_outfits.close();
}

// --- closing ---------------------------------------------------------------------------------------------------

void GachaMachine::teardown() {
  if (m_escape) m_escape->destroy();
  m_escape.reset();
  // A clip that is still playing would otherwise reach its reveal or idle frame and call into a
  // screen that is closing. The compact art has no such machine.
  if (auto machine = compact() ? nullptr : part<MovieClip>(path("machineMC"))) machine->clearFrameScripts();
  // The host's art may be going too, so the short path ends what this object owns and leaves
  // popups, HUD and slots alone.
  if (m_detached) {
    m_toReveal.clear();
    m_skillPreview.reset();
    m_outfits.close();
    return;
  }
  const bool hosted = this->hosted();
  // Moved out of the member so that the callback can run once at most.
  std::function<void()> closed = std::exchange(onClosed, nullptr);
  if (compact()) {
    part<MovieClip>(path("popUpGetReward"))->clearFrameScripts();
    closePrizes();
  }
  m_toReveal.clear();
  main& m = shell();
  // Undoes the hiding done in the constructor. A hosted machine leaves the HUD to its host.
  if ((m_member.daily || compact()) && !hosted) m.handleVillageHUDVisibility(true);
  bossevent::refreshHud(m);
  m_skillPreview.reset();
  m_outfits.close();
  // A hosted machine gives its clip back to the host; an external screen's art leaves the shell.
  if (hosted) {
    // The clip is handed back before the host hears of the closing, so the callback finds it free.
    // The lines after this branch still use the screen's members, so the callback must not destroy
    // this object.
    giveArtBack(*this);
    closed();
  } else if (m.extContent == art()) {
    // Art still held as the shell's external content goes out through the shell; any other art is
    // simply taken off its parent.
    m.removeExternalSwfPanel();
  } else if (art()) {
    art()->removeFromParent();
  }
  // The compact art has no milestone popup, so asking for its slots there would look up parts it
  // does not have.
  if (!compact()) closeMilestones();
  closePrizeList();
  for (Tier& t : m_tiers) t.ids.clear();
  m_milestones.clear();
  m_history = nullptr;
  auto panel = childAt("");
  GF::stopAll(panel.get());
  // A host's clip keeps its children, since they are part of the host's art; the screen's own
  // panel is emptied.
  if (!hosted) GF::removeAllChild(panel.get());
}

}  // namespace dw
