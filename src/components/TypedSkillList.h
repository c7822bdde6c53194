#pragma once
// A skill list whose skills come as records {`id`, `type` 1 buff or 2 debuff, `cat` 1 offense or 2 defense} and show
// by one type and one category at a time: the four tabs `btn_buff`, `btn_debuff`, `btn_offense` and `btn_defense`
// (frames 1 normal, 2 hovered, 3 selected). A tab shows the whole list of its pair, the search text kept in its
// field; tabs wait while a page loads or the list is not ready. The event's trial-skill picker and the PvP room's
// skill picker are this list on their own art.
#include <string>
#include <vector>

#include "components/SkillList.h"
#include "platform/value/Value.h"
#include "shell/PartsTable.h"

namespace dw {

class TypedSkillList : public SkillList {
 public:
  using SkillList::SkillList;
  static constexpr int CELLS = 5, SLOTS = 8, ICON_CONNECTIONS = 12;

  // The pickers' layout: five cells with name, damage, CP cost and cooldown, eight slots with their remove buttons,
  // a skill at most once in the set, no go-to-page field.
  static Layout pickerLayout(std::string_view queueName);
  // The parts every picker's art has: the cells and slots (clips), the four tabs, the search, page and timer texts,
  // the detail card, the reset and close buttons and the list's own buttons. A picker adds its own to them.
  static PartsTable pickerParts();

  void changeType(bool buff);
  void changeCategory(bool offense);
  const std::string& currentType() const { return m_type; }
  const std::string& currentCategory() const { return m_category; }

 protected:
  // The records (anything but a list counts as none), buff and offense on show from page 1.
  void showRecords(const platform::Value& records);
  // Wires the four tabs; the list's own buttons are the screen's.
  void wireTypeTabs();
  void dropRecords() { m_records = nullptr; }
  std::vector<std::string> wholeList() const override;

 private:
  void tabFrames();
  void showTab();

  platform::Value m_records;
  std::string m_type { "buff" }, m_category { "offense" };
};

}  // namespace dw
