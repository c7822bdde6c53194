/*
 * Fills a typed skill list with a room's records and hands the chosen ids back through one
 * callback. The starting choice waits in m_start until setSkillList builds the list, so setContext
 * and setEquippedSkills have to run before it. From then on m_ready is set: closePanel does
 * nothing without it, and teardown clears it again.
 */
#include "pvp/SkillSelection.h"

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/SkillScreenKit.h"
#include "platform/display/TextField.h"
#include "pvp/PvP.h"
#include "shell/PartsTable.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

const PartsTable PARTS =
    TypedSkillList::pickerParts().add({ { "btn_clear.total", Screen::Text }, { "timerMc", Screen::Holder } });
DW_REGISTER_PARTS(SkillSelection::NAME, PARTS);

}  // namespace

SkillSelection::SkillSelection(main& shell, Send send)
    : TypedSkillList(shell, NAME, PARTS, pickerLayout("roomSkills")), m_send(std::move(send)) {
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
  // Null, an empty list and a list without usable ids all end here, so the picker starts from the
  // character's own set.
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
  // The callback may let go of the picker, so this second owner keeps the object alive until
  // destroy() has run. The list was copied out before for the same reason.
  auto keepAlive = shared_from_this();
  if (m_send) m_send(sent);
  destroy();
}

void SkillSelection::teardown() {
  resetSkillDetail();
  // Needs m_ready as it stood while the list was up, so the flag is reset further down.
  clearList(m_ready);
  dropRecords();
  m_start.clear();
  m_ready = false;
  removeFromParent();
}

}  // namespace dw
