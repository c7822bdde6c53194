/*
 * Keeps a set of skill records and shows the part of it that matches one type and one category. A
 * tab click changes one half of that pair, then showTab sets the tab frames and hands the matching
 * ids to the base list, which does the paging. The records must be given through showRecords
 * first; until then each pair gives an empty list.
 */
#include "components/TypedSkillList.h"

#include "com/utils/DisplayNames.h"
#include "components/SkillScreenKit.h"

namespace dw {

namespace {
constexpr std::string_view CELL_TEXTS[] = { "txt_name", "txt_dmg", "txt_cp", "txt_cd" };
}

SkillList::Layout TypedSkillList::pickerLayout(std::string_view queueName) {
  Layout l;
  l.cells = CELLS;
  l.slots = SLOTS;
  l.cellTexts = CELL_TEXTS;
  l.iconConnections = ICON_CONNECTIONS;
  l.queueName = queueName;
  l.uniqueSet = true;
  l.buttonsOnSlots = true;
  l.pageFieldAndFilter = false;
  l.tooltipWithId = false;
  return l;
}

PartsTable TypedSkillList::pickerParts() {
  return PartsTable {}
      .rows("item_", CELLS, std::span<const Screen::Part> {}, Screen::Clip)
      .rows("skill_", SLOTS, std::span<const Screen::Part> {}, Screen::Clip)
      .add({ { "btn_buff", Screen::Clip },
             { "btn_debuff", Screen::Clip },
             { "btn_offense", Screen::Clip },
             { "btn_defense", Screen::Clip },
             { "txt_search", Screen::Text },
             { "txt_page", Screen::Text },
             { "txt_timer", Screen::Text },
             { "skillInfoMC", Screen::Holder },
             { "btn_clear", Screen::Holder },
             { "btn_close" },
             { "btn_search" },
             { "btn_clearSearch" },
             { "btn_prev" },
             { "btn_next" } });
}

void TypedSkillList::wireTypeTabs() {
  struct Tab {
    const char* name;
    std::function<void()> click;
  } tabs[] = {
    { "btn_buff", [this] { changeType(true); } },
    { "btn_debuff", [this] { changeType(false); } },
    { "btn_offense", [this] { changeCategory(true); } },
    { "btn_defense", [this] { changeCategory(false); } },
  };
  for (const Tab& t : tabs) wireTab(part(t.name), t.click);
}

// A new set of records starts on buff and offense, whatever pair was chosen before. Only the pair
// and the tab frames are set here; showList is not called.
void TypedSkillList::showRecords(const Value& records) {
  m_records = records.is_array() ? records : Value::array();
  m_type = "buff";
  m_category = "offense";
  tabFrames();
}

// Filtered afresh from the records on each call: with buff and defense chosen, a record of type 1
// and cat 2 is listed, one of type 1 and cat 1 is not.
std::vector<std::string> TypedSkillList::wholeList() const {
  return skillkit::idsOfTypeAndCategory(m_records, m_type == "buff", m_category == "offense");
}

// The four tabs must exist as clips, since each is used without a check; pickerParts lists them.
// Frame 3 also marks a tab as selected for the hover look, which leaves such a clip alone.
void TypedSkillList::tabFrames() {
  auto frame = [this](const char* name, bool on) { part<MovieClip>(name)->gotoAndStop(on ? 3 : 1); };
  frame("btn_buff", m_type == "buff");
  frame("btn_debuff", m_type == "debuff");
  frame("btn_offense", m_category == "offense");
  frame("btn_defense", m_category == "defense");
}

void TypedSkillList::showTab() {
  tabFrames();
  showList(wholeList());
}

// The check comes before the change, so a click that is turned away leaves the pair and the tab
// frames in step with the list on show. The category is kept: from buff and offense, the debuff
// tab leads to debuff and offense.
void TypedSkillList::changeType(bool buff) {
  if (isLoading() || !listReady()) return;
  m_type = buff ? "buff" : "debuff";
  showTab();
}

void TypedSkillList::changeCategory(bool offense) {
  if (isLoading() || !listReady()) return;
  m_category = offense ? "offense" : "defense";
  showTab();
}

}  // namespace dw
