#pragma once
// The skill picker of a PvP room: the player chooses at most eight skills for the room's battle from the room's
// skill list ("Room.skills.list"), shown by type (buff, debuff) and category (offense, defense), five a page, with a
// name search and a detail card; the eight slots remove and swap (two clicks), Reset empties them. In a matchmaking
// room the room writes its countdown into `txt_timer`. Closing saves: the list goes to the PvP server as the bare
// list "Room.skills.set", and the room keeps what was sent as its equipped list; an empty list is refused with a
// notice and the picker stays.
//
// The picker works on a copy of the room's list, so a choice that is never sent (the room destroys the picker when
// it closes, or when the battle starts) never shows as equipped. It starts from the room's list, or from the
// character's own skill set when the room has none.
//
// Art: "SkillSelection" (fixtures/art/SkillPages.cpp): cells `item_0`..`item_4`, slots `skill_0`..`skill_7`, the
// tabs `btn_buff`, `btn_debuff`, `btn_offense`, `btn_defense`, `skillInfoMC`, `btn_prev`, `btn_next`, `txt_page`,
// `txt_search`, `btn_search`, `btn_clearSearch`, `btn_clear` (label `txt`, count `total`), `btn_close`, `timerMc`,
// `txt_timer`. Order of calls: constructor, setContext, setEquippedSkills, setSkillList; then closePanel, or destroy.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/TypedSkillList.h"
#include "platform/value/Value.h"

namespace dw {

class PvP;

class SkillSelection : public TypedSkillList {
 public:
  static constexpr std::string_view NAME = "SkillSelection";
  static constexpr std::string_view EMPTY_SET = "Equipped skill cannot empty";

  // The list sent on closing (the room keeps it as its equipped list).
  using Send = std::function<void(const std::vector<std::string>&)>;

  SkillSelection(main& shell, Send send);
  ~SkillSelection() override;

  void setContext(PvP* lobby);
  // The room's equipped list, copied; with none, the character's own skill set.
  void setEquippedSkills(const platform::Value& list);
  // The room's skill list; wires the controls and shows buff and offense, page 1.
  void setSkillList(const platform::Value& list);

  void closePanel();

 private:
  bool listReady() const override { return m_ready; }
  void setChanged() override;
  void teardown() override;

  Send m_send;
  bool m_matchmaking { false };
  std::vector<std::string> m_start;
  bool m_ready { false };
};

}  // namespace dw
