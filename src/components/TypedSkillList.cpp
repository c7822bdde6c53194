#include "components/TypedSkillList.h"

#include "components/SkillScreenKit.h"

namespace dw {

using platform::Value;
using platform::display::MovieClip;

namespace {
constexpr std::string_view CELL_TEXTS[] = { "txt_name", "txt_dmg", "txt_cp", "txt_cd" };
}

SkillList::Layout TypedSkillList::pickerLayout(std::string_view prefix, std::string_view queueName) {
  Layout l;
  l.cells = CELLS;
  l.slots = SLOTS;
  l.prefix = prefix;
  l.cellTexts = CELL_TEXTS;
  l.iconConnections = ICON_CONNECTIONS;
  l.queueName = queueName;
  l.uniqueSet = true;
  l.buttonsOnSlots = true;
  l.pageFieldAndFilter = false;
  l.tooltipWithId = false;
  return l;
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
  for (const Tab& t : tabs) wireTab(part(listPart(t.name)), t.click);
}

void TypedSkillList::showRecords(const Value& records) {
  m_records = records.is_array() ? records : Value::array();
  m_type = "buff";
  m_category = "offense";
  tabFrames();
}

std::vector<std::string> TypedSkillList::wholeList() const {
  return skillkit::idsOfTypeAndCategory(m_records, m_type == "buff", m_category == "offense");
}

void TypedSkillList::tabFrames() {
  auto frame = [this](const char* name, bool on) { part<MovieClip>(listPart(name))->gotoAndStop(on ? 3 : 1); };
  frame("btn_buff", m_type == "buff");
  frame("btn_debuff", m_type == "debuff");
  frame("btn_offense", m_category == "offense");
  frame("btn_defense", m_category == "defense");
}

void TypedSkillList::showTab() {
  tabFrames();
  showList(wholeList());
}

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
