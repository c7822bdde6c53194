/*
 * Loads the skill lists of five elements, asks the server how many scrolls the character has, and
 * draws the tabs once that reply arrives. Learning runs from a tab's button through
 * confirmClaim(), which remembers the element, to claim() and then onClaimed(), which updates the
 * character's skills and the scroll count before drawing again. The help view is separate:
 * openHelp() chooses a list and the pager calls drawSlot() for its slots. Ownership is always
 * worked out from Character::character_skills, so the ticks and the owned marks follow it at the
 * next draw.
 */
#include "skills/ScrollOfWisdom.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(ScrollOfWisdom::NAME, ScrollOfWisdom);

namespace {

// The parts inside one tab. The table below repeats them for tab1 to tab5, and SLOT does the same
// for the slots of the help page.
constexpr Screen::Part TAB[] = {
  { "skillIcon", Screen::Clip },
  { "upgradeBtn" },
  { "claimBtn" },
  { "IconMc" },
  { "NumMc" },
  { "tickIcon" },
  { "learnedTxt" },
  { "lockTxt" },
  { "btnHelp" },
};
constexpr Screen::Part SLOT[] = { { "iconHolder", Screen::Holder }, { "cdTxt" } };
const PartsTable PANEL =
    PartsTable {
      { "btnClose" },
      { "titleTxt", Screen::Text },
      { "subTitleTxt", Screen::Text },
      { "titleTxt2", Screen::Text },
      { "essenceNum", Screen::Text },
      { "warningTxt", Screen::Text },
      { "claimBtn", Screen::Object, Screen::OPTIONAL },
      { "popUpGetReward", Screen::Object, Screen::OPTIONAL },
      { "popupConfirmMc", Screen::Holder },
      { "popupConfirmMc.panel.btnClose" },
      { "popupConfirmMc.panel.okMc" },
      { "helpMc", Screen::Holder },
      { "helpMc.panel.titleTxt", Screen::Text },
      { "helpMc.panel.skillNumTxt", Screen::Text },
      { "helpMc.panel.pageTxt", Screen::Text },
      { "helpMc.panel.skillTypeIcon", Screen::Clip },
      { "helpMc.panel.btnPrevPage" },
      { "helpMc.panel.btnNextPage" },
      { "helpMc.panel.btnClose" },
    }
        .rows("helpMc.panel.skill", ScrollOfWisdom::PAGE_SIZE, SLOT)
        .rows("tab", 5, TAB, Screen::Holder, 1);
// Puts "panel" in front of the names above, which is why the code below asks for "panel.titleTxt"
// and the like.
const PartsTable PARTS = PartsTable {}.add(PANEL, "panel");
DW_REGISTER_PARTS_UNDER(ScrollOfWisdom::NAME, "panelMC", PARTS);

constexpr std::string_view TITLE = "Secret Scroll of Wisdom";
constexpr std::string_view SUBTITLE =
    "With Secret Scroll of Wisdom, you can instantly learn ALL skills from one element (not including upgrade "
    "token skills and event skills)";
constexpr std::string_view WARNING = "Using Secret Scroll of Wisdom will not affect the skills you have learnt.";

// tab(3, "claimBtn") gives "panel.tab3.claimBtn". Tabs count from 1, like the element numbers.
std::string tab(int n, std::string_view part) { return "panel.tab" + std::to_string(n) + "." + std::string(part); }
// Slots count from 0: slot(0) is the slot itself, "panel.helpMc.panel.skill0", and slot(0,
// "cdTxt") is a part inside it.
std::string slot(int i, std::string_view part = "") {
  return "panel.helpMc.panel.skill" + std::to_string(i) + (part.empty() ? "" : "." + std::string(part));
}

// Splits the comma-separated skill text: "a,b" gives a and b, and an empty text gives no entries.
// A comma at the very end adds no empty entry, since the loop stops once start reaches the length.
// The list is built afresh on each call because a claim replaces the text.
std::vector<std::string> ownedSkills() {
  std::vector<std::string> owned;
  const std::string& list = Character::character_skills;
  size_t start = 0;
  while (start < list.size()) {
    const size_t comma = list.find(',', start);
    owned.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return owned;
}
bool owns(const std::vector<std::string>& owned, const std::string& id) {
  return std::find(owned.begin(), owned.end(), id) != owned.end();
}

}  // namespace

ScrollOfWisdom::ScrollOfWisdom(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  // A list missing from the game data, or not a list, counts as empty.
  if (auto sow = GameData::get("sow")) {
    // m_lists is indexed from 0 in the order of ELEMENTS, so element n has its list at n - 1.
    // Entries that are not strings are skipped.
    for (size_t e = 0; e < ELEMENTS.size(); ++e) {
      const Value& list = platform::at(*sow, ELEMENTS[e].field);
      if (!list.is_array()) continue;
      for (const Value& id : list)
        if (id.is_string()) m_lists[e].push_back(id.get<std::string>());
    }
  }
  // The player may leave before the data arrives, or after it was refused.
  wire("panel.btnClose", [this] { destroy(); });
  wire(part("panel.helpMc.panel.btnPrevPage"), [this] { changePage(false); });
  wire(part("panel.helpMc.panel.btnNextPage"), [this] { changePage(true); });
  // The pager passes drawSlot an index into the list on show, or nothing for a slot that has no
  // entry on the page.
  m_pager.attach(*this, { .label = part<TextField>("panel.helpMc.panel.pageTxt"),
                          .drawSlot = [this](int i, std::optional<size_t> entry) { drawSlot(i, entry); } });
  call("ScrollOfWisdom.getData", nullptr, [this](const Reply& reply) { onData(reply); });
}

// The tabs get their buttons in draw(), so nothing can be claimed or listed through them before
// this reply.
void ScrollOfWisdom::onData(const Reply& reply) {
  m_scrolls = reply.integer("scrolls");
  draw();
}

bool ScrollOfWisdom::allOwned(int element) const {
  if (element < 1 || element > 5) return false;
  const auto& list = m_lists[static_cast<size_t>(element - 1)];
  // all_of is true for an empty range, so without this check an element whose list is missing
  // would be ticked as fully learned.
  if (list.empty()) return false;
  const std::vector<std::string> owned = ownedSkills();
  return std::all_of(list.begin(), list.end(), [&](const std::string& id) { return owns(owned, id); });
}

// Runs after the first reply and again after a claim, so it first hides what an earlier run may
// have shown, the confirmation and the help included. The tab's state is then built in layers: the
// base, the character's own element, and last the fully learned state, which overrides the other
// two.
void ScrollOfWisdom::draw() {
  m_drawn = true;
  text("panel.titleTxt", TITLE);
  text("panel.subTitleTxt", SUBTITLE);
  text("panel.titleTxt2", "You have");
  text("panel.essenceNum", std::to_string(m_scrolls));
  text("panel.warningTxt", WARNING);
  show("panel.claimBtn", false);
  show("panel.popUpGetReward", false);
  part("panel.popupConfirmMc")->setVisible(false);
  part("panel.helpMc")->setVisible(false);
  const std::string elements[] = { Character::character_element_1, Character::character_element_2,
                                   Character::character_element_3 };
  for (int n = 1; n <= 5; ++n) {
    if (auto icon = std::dynamic_pointer_cast<MovieClip>(part(tab(n, "skillIcon")))) icon->gotoAndStop(n);
    for (const char* hidden : { "upgradeBtn", "claimBtn", "IconMc", "NumMc", "tickIcon", "learnedTxt" })
      part(tab(n, hidden))->setVisible(false);
    wire(part(tab(n, "btnHelp")), [this, n] { openHelp(n); });
    // The character's elements are held as text, so they are parsed before being compared with the
    // tab number. A character with elements "2", "5" and "0" gets Learn on tabs 2 and 5, as no tab
    // is numbered 0.
    const bool own = std::any_of(std::begin(elements), std::end(elements),
                                 [n](const std::string& e) { return platform::parseInt(e) == n; });
    if (own) {
      for (const char* shown : { "IconMc", "NumMc", "claimBtn" }) part(tab(n, shown))->setVisible(true);
      part(tab(n, "lockTxt"))->setVisible(false);
      wireButton(
          part(tab(n, "claimBtn")), [this, n] { confirmClaim(n); }, "Learn");
    }
    // This has to follow the block for own elements, as it takes away the Learn button shown
    // there. It also covers an element that is not the character's: if its whole list is owned,
    // the tick replaces the lock text.
    if (allOwned(n)) {
      part(tab(n, "tickIcon"))->setVisible(true);
      part(tab(n, "learnedTxt"))->setVisible(true);
      for (const char* hidden : { "lockTxt", "IconMc", "NumMc", "claimBtn" }) part(tab(n, hidden))->setVisible(false);
    }
  }
}

// --- claiming ------------------------------------------------------------------------------------------------------

void ScrollOfWisdom::confirmClaim(int element) {
  m_element = element;
  wireButton(
      part("panel.popupConfirmMc.panel.btnClose"), [this] { show("panel.popupConfirmMc", false); }, "Cancel");
  wireButton(
      part("panel.popupConfirmMc.panel.okMc"), [this] { claim(); }, "Confirm");
  part("panel.popupConfirmMc")->setVisible(true);
}

void ScrollOfWisdom::claim() {
  // m_element is 0 until a tab's Learn has been clicked, so a call before that sends nothing.
  if (m_element < 1 || m_element > 5) return;
  // A refused claim closes the question too; a fault leaves it open.
  call(
      "ScrollOfWisdom.claimSkill", Value::array({ m_element }), [this](const Reply& reply) { onClaimed(reply); },
      Call { .refused = [this](const Reply& reply) {
        tell(reply);
        show("panel.popupConfirmMc", false);
      } });
}

void ScrollOfWisdom::onClaimed(const Reply& reply) {
  // The reply carries the full skill text, which replaces the old one rather than being added to
  // it. It must be in place before draw(), whose allOwned() check reads it to tick the tab just
  // learned.
  Character::character_skills = reply.text("skills");
  // The used scroll is taken off twice on this side: from the character's essentials and from the
  // count this screen shows, which is not asked for again.
  Character::removeEssentials(SCROLL, 1);
  --m_scrolls;
  draw();
  show("panel.popupConfirmMc", false);
}

// --- the skill list ------------------------------------------------------------------------------------------------

void ScrollOfWisdom::openHelp(int element) {
  if (element < 1 || element > 5) return;
  m_helpElement = element;
  part("panel.helpMc")->setVisible(true);
  const auto& list = m_lists[static_cast<size_t>(element - 1)];
  const Element& e = ELEMENTS[static_cast<size_t>(element - 1)];
  text("panel.helpMc.panel.titleTxt", "Ninjutsu - " + std::string(e.name));
  text("panel.helpMc.panel.skillNumTxt", "Total " + std::to_string(list.size()) + " Skills");
  GF::gotoLabelSafe(part("panel.helpMc.panel.skillTypeIcon").get(), e.label);
  wire(part("panel.helpMc.panel.btnClose"), [this] { closeHelp(); });
  m_pager.show(list.size());
}

// The old icon is removed first, even for a slot about to be hidden, so icons from the previous
// page do not pile up in the holder. cdTxt marks a skill the character already owns.
void ScrollOfWisdom::drawSlot(int i, std::optional<size_t> entry) {
  const auto& list = m_lists[static_cast<size_t>(m_helpElement - 1)];
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(part(slot(i, "iconHolder")));
  GF::removeAllChild(holder.get());
  part(slot(i))->setVisible(entry.has_value());
  if (!entry) return;
  part(slot(i, "cdTxt"))->setVisible(owns(ownedSkills(), list[*entry]));
  Tolvenhart::loadItemIcon(holder, list[*entry], "icon");
}

void ScrollOfWisdom::changePage(bool next) { m_pager.step(next); }

// Clears the tooltips along with the icons. Both closing the help and leaving the screen come
// through here.
void ScrollOfWisdom::emptyHolders() {
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto holder = part(slot(i, "iconHolder"));
    GF::removeAllChild(holder.get());
    if (holder) Tolvenhart::clearDynamicTooltip(holder);
  }
}

void ScrollOfWisdom::closeHelp() {
  part("panel.helpMc")->setVisible(false);
  // The next opening starts from page 1.
  m_pager.show(0);
  emptyHolders();
}

void ScrollOfWisdom::teardown() {
  emptyHolders();
  for (auto& list : m_lists) list.clear();
}

}  // namespace dw
