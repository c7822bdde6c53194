#include "skills/ScrollOfWisdom.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_FEATURE(ScrollOfWisdom::NAME, ScrollOfWisdom);

namespace {

// clang-format off
#define DW_SOW_TAB(N)                                                                \
  { "panelMC.panel.tab" #N, Screen::Holder, Screen::REQUIRED },                      \
  { "panelMC.panel.tab" #N ".skillIcon", Screen::Clip, Screen::REQUIRED },           \
  { "panelMC.panel.tab" #N ".upgradeBtn", Screen::Object, Screen::REQUIRED },        \
  { "panelMC.panel.tab" #N ".claimBtn", Screen::Object, Screen::REQUIRED },          \
  { "panelMC.panel.tab" #N ".IconMc", Screen::Object, Screen::REQUIRED },            \
  { "panelMC.panel.tab" #N ".NumMc", Screen::Object, Screen::REQUIRED },             \
  { "panelMC.panel.tab" #N ".tickIcon", Screen::Object, Screen::REQUIRED },          \
  { "panelMC.panel.tab" #N ".learnedTxt", Screen::Object, Screen::REQUIRED },        \
  { "panelMC.panel.tab" #N ".lockTxt", Screen::Object, Screen::REQUIRED },           \
  { "panelMC.panel.tab" #N ".btnHelp", Screen::Object, Screen::REQUIRED }
#define DW_SOW_SLOT(N)                                                               \
  { "panelMC.panel.helpMc.panel.skill" #N, Screen::Holder, Screen::REQUIRED },       \
  { "panelMC.panel.helpMc.panel.skill" #N ".iconHolder", Screen::Holder, Screen::REQUIRED }, \
  { "panelMC.panel.helpMc.panel.skill" #N ".cdTxt", Screen::Object, Screen::REQUIRED }
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panel.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.titleTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.subTitleTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.titleTxt2", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.essenceNum", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.warningTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.claimBtn", Screen::Object, Screen::OPTIONAL },
  { "panelMC.panel.popUpGetReward", Screen::Object, Screen::OPTIONAL },
  { "panelMC.panel.popupConfirmMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panel.popupConfirmMc.panel.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.popupConfirmMc.panel.okMc", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.helpMc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.panel.helpMc.panel.titleTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.helpMc.panel.skillNumTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.helpMc.panel.pageTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.panel.helpMc.panel.skillTypeIcon", Screen::Clip, Screen::REQUIRED },
  { "panelMC.panel.helpMc.panel.btnPrevPage", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.helpMc.panel.btnNextPage", Screen::Object, Screen::REQUIRED },
  { "panelMC.panel.helpMc.panel.btnClose", Screen::Object, Screen::REQUIRED },
  DW_SOW_SLOT(0), DW_SOW_SLOT(1), DW_SOW_SLOT(2), DW_SOW_SLOT(3), DW_SOW_SLOT(4),
  DW_SOW_SLOT(5), DW_SOW_SLOT(6), DW_SOW_SLOT(7), DW_SOW_SLOT(8), DW_SOW_SLOT(9),
  DW_SOW_SLOT(10), DW_SOW_SLOT(11), DW_SOW_SLOT(12), DW_SOW_SLOT(13), DW_SOW_SLOT(14),
  DW_SOW_TAB(1), DW_SOW_TAB(2), DW_SOW_TAB(3), DW_SOW_TAB(4), DW_SOW_TAB(5),
};
#undef DW_SOW_TAB
#undef DW_SOW_SLOT
// clang-format on
DW_REGISTER_PARTS(ScrollOfWisdom::NAME, PARTS);

constexpr std::string_view TITLE = "Secret Scroll of Wisdom";
constexpr std::string_view SUBTITLE =
    "With Secret Scroll of Wisdom, you can instantly learn ALL skills from one element (not including upgrade "
    "token skills and event skills)";
constexpr std::string_view WARNING = "Using Secret Scroll of Wisdom will not affect the skills you have learnt.";

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}
void setText(const DisplayObjectPtr& object, std::string_view text) {
  if (auto* field = dynamic_cast<TextField*>(object.get())) field->setText(text);
}
std::string tab(int n, std::string_view part) { return "tab" + std::to_string(n) + "." + std::string(part); }
std::string slot(int i, std::string_view part = "") {
  return "helpMc.panel.skill" + std::to_string(i) + (part.empty() ? "" : "." + std::string(part));
}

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
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  // A list missing from the game data, or not a list, counts as empty.
  if (auto sow = GameData::get("sow")) {
    for (size_t e = 0; e < ELEMENTS.size(); ++e) {
      const Value& list = platform::at(*sow, ELEMENTS[e].field);
      if (!list.is_array()) continue;
      for (const Value& id : list)
        if (id.is_string()) m_lists[e].push_back(id.get<std::string>());
    }
  }
  // The player may leave before the data arrives, or after it was refused.
  wire("panelMC.panel.btnClose", [this] { destroy(); });
  overlay(true);
  shell.amf_manager->service("ScrollOfWisdom.getData", Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { onData(reply); }));
}

DisplayObjectPtr ScrollOfWisdom::panel(std::string_view name) const {
  return part("panelMC.panel." + std::string(name));
}

void ScrollOfWisdom::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void ScrollOfWisdom::onData(const Value& raw) {
  overlay(false);
  Reply reply(raw);
  if (reply.ok()) {
    m_scrolls = reply.integer("scrolls");
    draw();
  } else if (reply.status().value_or(0) > 1) {
    shell().showMessage(reply.message());
  } else {
    shell().getError(reply.error());
  }
}

bool ScrollOfWisdom::allOwned(int element) const {
  if (element < 1 || element > 5) return false;
  const auto& list = m_lists[static_cast<size_t>(element - 1)];
  if (list.empty()) return false;
  const std::vector<std::string> owned = ownedSkills();
  return std::all_of(list.begin(), list.end(), [&](const std::string& id) { return owns(owned, id); });
}

void ScrollOfWisdom::draw() {
  m_drawn = true;
  setText(panel("titleTxt"), TITLE);
  setText(panel("subTitleTxt"), SUBTITLE);
  setText(panel("titleTxt2"), "You have");
  setText(panel("essenceNum"), std::to_string(m_scrolls));
  setText(panel("warningTxt"), WARNING);
  for (const char* hidden : { "claimBtn", "popUpGetReward" })
    if (auto p = panel(hidden)) p->setVisible(false);
  panel("popupConfirmMc")->setVisible(false);
  panel("helpMc")->setVisible(false);
  const std::string elements[] = { Character::character_element_1, Character::character_element_2,
                                   Character::character_element_3 };
  for (int n = 1; n <= 5; ++n) {
    if (auto icon = std::dynamic_pointer_cast<MovieClip>(panel(tab(n, "skillIcon")))) icon->gotoAndStop(n);
    for (const char* hidden : { "upgradeBtn", "claimBtn", "IconMc", "NumMc", "tickIcon", "learnedTxt" })
      panel(tab(n, hidden))->setVisible(false);
    wire(panel(tab(n, "btnHelp")), [this, n] { openHelp(n); });
    const bool own = std::any_of(std::begin(elements), std::end(elements),
                                 [n](const std::string& e) { return platform::parseInt(e) == n; });
    if (own) {
      for (const char* shown : { "IconMc", "NumMc", "claimBtn" }) panel(tab(n, shown))->setVisible(true);
      panel(tab(n, "lockTxt"))->setVisible(false);
      shell().initButtonOn(
          events(), panel(tab(n, "claimBtn")), [this, n](platform::display::Event&) { confirmClaim(n); }, "Learn");
    }
    if (allOwned(n)) {
      panel(tab(n, "tickIcon"))->setVisible(true);
      panel(tab(n, "learnedTxt"))->setVisible(true);
      for (const char* hidden : { "lockTxt", "IconMc", "NumMc", "claimBtn" }) panel(tab(n, hidden))->setVisible(false);
    }
  }
}

// --- claiming ------------------------------------------------------------------------------------------------------

void ScrollOfWisdom::confirmClaim(int element) {
  m_element = element;
  main& m = shell();
  m.initButtonOn(
      events(), panel("popupConfirmMc.panel.btnClose"),
      [this](platform::display::Event&) { panel("popupConfirmMc")->setVisible(false); }, "Cancel");
  m.initButtonOn(
      events(), panel("popupConfirmMc.panel.okMc"), [this](platform::display::Event&) { claim(); }, "Confirm");
  panel("popupConfirmMc")->setVisible(true);
}

void ScrollOfWisdom::claim() {
  if (m_element < 1 || m_element > 5) return;
  overlay(true);
  shell().amf_manager->service("ScrollOfWisdom.claimSkill",
                               Value::array({ Character::char_id, Character::sessionkey, m_element }),
                               guard([this](const Value& reply) { onClaimed(reply); }));
}

void ScrollOfWisdom::onClaimed(const Value& raw) {
  overlay(false);
  Reply reply(raw);
  if (reply.ok()) {
    Character::character_skills = reply.text("skills");
    Character::removeEssentials(SCROLL, 1);
    --m_scrolls;
    draw();
  } else if (reply.status().value_or(0) > 1) {
    shell().showMessage(reply.message());
  } else {
    shell().getError(reply.error());
  }
  panel("popupConfirmMc")->setVisible(false);
}

// --- the skill list ------------------------------------------------------------------------------------------------

void ScrollOfWisdom::openHelp(int element) {
  if (element < 1 || element > 5) return;
  m_helpElement = element;
  panel("helpMc")->setVisible(true);
  const auto& list = m_lists[static_cast<size_t>(element - 1)];
  const Element& e = ELEMENTS[static_cast<size_t>(element - 1)];
  setText(panel("helpMc.panel.titleTxt"), "Ninjutsu - " + std::string(e.name));
  setText(panel("helpMc.panel.skillNumTxt"), "Total " + std::to_string(list.size()) + " Skills");
  GF::gotoLabelSafe(panel("helpMc.panel.skillTypeIcon").get(), e.label);
  wire(panel("helpMc.panel.btnPrevPage"), [this] { changePage(false); });
  wire(panel("helpMc.panel.btnNextPage"), [this] { changePage(true); });
  wire(panel("helpMc.panel.btnClose"), [this] { closeHelp(); });
  // An empty list has no pages: the text reads "1/0".
  m_page = 1;
  m_pageCount = static_cast<int>((list.size() + PAGE_SIZE - 1) / PAGE_SIZE);
  drawPage();
}

void ScrollOfWisdom::drawPage() {
  const auto& list = m_lists[static_cast<size_t>(m_helpElement - 1)];
  const std::vector<std::string> owned = ownedSkills();
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(panel(slot(i, "iconHolder")));
    GF::removeAllChild(holder.get());
    const size_t entry = static_cast<size_t>(i + (m_page - 1) * PAGE_SIZE);
    if (entry < list.size()) {
      panel(slot(i))->setVisible(true);
      panel(slot(i, "cdTxt"))->setVisible(owns(owned, list[entry]));
      Tolvenhart::loadItemIcon(holder, list[entry], "icon");
    } else {
      panel(slot(i))->setVisible(false);
    }
  }
  setText(panel("helpMc.panel.pageTxt"), std::to_string(m_page) + "/" + std::to_string(m_pageCount));
}

void ScrollOfWisdom::changePage(bool next) {
  if (next && m_page < m_pageCount) {
    ++m_page;
    drawPage();
  } else if (!next && m_page > 1) {
    --m_page;
    drawPage();
  }
  setText(panel("helpMc.panel.pageTxt"), std::to_string(m_page) + "/" + std::to_string(m_pageCount));
}

void ScrollOfWisdom::emptyHolders() {
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto holder = panel(slot(i, "iconHolder"));
    GF::removeAllChild(holder.get());
    if (holder) Tolvenhart::clearDynamicTooltip(holder);
  }
}

void ScrollOfWisdom::closeHelp() {
  panel("helpMc")->setVisible(false);
  m_page = 1;
  m_pageCount = 1;
  emptyHolders();
}

void ScrollOfWisdom::teardown() {
  overlay(false);
  auto keepAlive = shared_from_this();
  emptyHolders();
  for (auto& list : m_lists) list.clear();
  if (art()) Tolvenhart::clearLoader(*art());
  main& m = shell();
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
  GF::removeAllChild(part("panelMC").get());
}

}  // namespace dw
