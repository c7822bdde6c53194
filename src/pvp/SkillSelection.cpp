#include "pvp/SkillSelection.h"

#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "components/SkillScreenKit.h"
#include "platform/display/TextField.h"
#include "pvp/PvP.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using platform::Value;

namespace {

const std::vector<Screen::Part>& partsTable() {
  static skillkit::PartsTable table = [] {
    skillkit::PartsTable t;
    for (int i = 0; i < SkillSelection::CELLS; ++i) t.add("item_" + std::to_string(i), Screen::Clip);
    for (int i = 0; i < SkillSelection::SLOTS; ++i) t.add("skill_" + std::to_string(i), Screen::Clip);
    for (const char* tab : { "btn_buff", "btn_debuff", "btn_offense", "btn_defense" }) t.add(tab, Screen::Clip);
    for (const char* text : { "txt_search", "txt_page", "txt_timer", "btn_clear.total" }) t.add(text, Screen::Text);
    for (const char* holder : { "skillInfoMC", "btn_clear", "timerMc" }) t.add(holder, Screen::Holder);
    for (const char* button : { "btn_close", "btn_search", "btn_clearSearch", "btn_prev", "btn_next" })
      t.add(button, Screen::Object);
    return t;
  }();
  return table.parts();
}
DW_REGISTER_PARTS(SkillSelection::NAME, partsTable());

}  // namespace

SkillSelection::SkillSelection(main& shell, Send send)
    : TypedSkillList(shell, NAME, partsTable(), pickerLayout("", "roomSkills")), m_send(std::move(send)) {
  part("skillInfoMC")->setVisible(false);
  for (int c = 0; c < CELLS; ++c) cell(c)->setVisible(false);
}

SkillSelection::~SkillSelection() = default;

void SkillSelection::setContext(PvP* lobby) { m_matchmaking = lobby && lobby->isMatchMaking(); }

void SkillSelection::setEquippedSkills(const Value& list) {
  m_start.clear();
  if (list.is_array())
    for (const Value& id : list)
      if (id.is_string() && !id.get<std::string>().empty()) m_start.push_back(id.get<std::string>());
  if (m_start.empty()) m_start = skillkit::split(Character::character_skill_set);
}

void SkillSelection::setSkillList(const Value& list) {
  if (destroyed()) return;
  m_ready = true;
  showRecords(list);
  wire("btn_close", [this] { closePanel(); });
  shell().initButtonOn(
      events(), part("btn_clear"), [this](Event&) { removeAllEquippedSkill(); }, "Reset");
  wireListButtons();
  wireTypeTabs();
  part("timerMc")->setVisible(m_matchmaking);
  part("txt_timer")->setVisible(m_matchmaking);
  part<TextField>("txt_timer")->setText("");
  setEquipped(m_start);
  showList(wholeList());
}

void SkillSelection::setChanged() {
  part<TextField>("btn_clear.total")->setText(std::to_string(equippedSkill().size()));
}

void SkillSelection::closePanel() {
  if (!m_ready || destroyed()) return;
  if (equippedSkill().empty()) return shell().getNotice(EMPTY_SET);
  const std::vector<std::string> sent = equippedSkill();
  auto keepAlive = shared_from_this();
  if (m_send) m_send(sent);
  destroy();
}

void SkillSelection::teardown() {
  // Only this picker's icon requests and hover texts: the screens beneath keep theirs.
  Tolvenhart::clearLoader(*art());
  Tolvenhart::clearEventListener(*art());
  resetSkillDetail();
  clearList(m_ready);
  dropRecords();
  m_start.clear();
  m_ready = false;
  removeFromParent();
}

}  // namespace dw
