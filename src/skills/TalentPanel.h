#pragma once
// The talent tree screen "Panels.TalentPanel": the character's extreme talent and two secret talents, each shown
// as a tree of talent skills with their levels. From a tree the player raises a skill (the level-up popup), opens
// the card of a skill at the maximum level, buys talent points (the boost popup), and leaves for TP training, the
// talent reset or talent discovery of an empty slot.
//
// Art: "Panels.TalentPanel" (fixtures/art/Talents.cpp). Top-level parts:
//   BloodlineMC, SecretMC_1, SecretMC_2   clip  the three areas: frame 1 holds `btnDiscover` (no talent), the tree
//                                               frame (the extreme talent's id, or "SecSkill_1") and frame 6 hold
//                                               the slots
//   yourBPTxt                             text  the TP balance
//   btnBPMission, btnConvertBP, btnReset, btnExit   buttons ("TP Training", "Boost TP", "Reset", no label)
//   confirmBox                            clip  frame 1 closed, frame "show": `displayTxt`, `yesBtn`, `noBtn`
//   lvl_up_mc, skill_info_mc, boost_mc    clip  the popups (TalentPopups.h), each of the art class of its name
// A tree slot n (from 1): `skill_n` (frames "enable" and "queston_mark", children `typeIcon` and the icon holder
// `holder`), `btnUpgrade_n` (buttons `addBtn`, `addBtnDim`, `detailBtn`) and `skillLvTxt_n`; the title is
// `lbl_BLSkillName` (extreme) or `SecSkillNameTxt` (secret).
//
// What a caller may rely on:
// - The talent-skill list is asked for when the screen opens, after each level-up (one area refilled, no overlay)
//   and on the exit button; each reply replaces the list whole. A skill is owned in a talent only by an entry that
//   names both the skill and that talent.
// - Only the exit button writes Character::character_talent_skills (from the exit reply's list) and redraws the
//   HUD; TP training, the reset and discovery leave the record as it was.
// - The confirmation box holds one pending action: a new confirmation replaces it, "no" drops it, "yes" runs it once.
// - A reply, a tick or a popup's action that arrives after the screen was destroyed finds nothing to call.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ToolTip;
class TalentLvlUP;
class TalentBoost;
class TalentSkillInfo;

// One entry of the server's talent-skill list.
struct TalentSkillEntry {
  std::string item_id;  // "skill_" + number
  int item_level { 0 };  // 1 to 10
  std::string talent_type;  // the talent the skill belongs to
};

class TalentPanel : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.TalentPanel";
  static constexpr int MAX_LEVEL = 10;
  static constexpr int PREREQUISITE_LEVEL = 5;
  static constexpr int SLOT_WAIT_TICKS = 30;
  static constexpr double TOOLTIP_WIDTH = 350;
  static constexpr std::string_view NO_DATA = "Unable to get talent data";
  static constexpr std::string_view SECRET_TREE = "SecSkill_1";

  // The three areas, in the record's order of talent fields.
  struct Area {
    std::string_view name;  // the named part
    int field;  // 1: character_talent_1 (extreme), 2 and 3: the secret talents
    int slots;
    std::string_view titlePart;
  };
  static constexpr std::array<Area, 3> AREAS = { { { "BloodlineMC", 1, 6, "lbl_BLSkillName" },
                                                   { "SecretMC_1", 2, 3, "SecSkillNameTxt" },
                                                   { "SecretMC_2", 3, 3, "SecSkillNameTxt" } } };

  TalentPanel(main& shell, const platform::Value& argument = nullptr);
  ~TalentPanel() override;

  // --- what the popups use --------------------------------------------------------------------------------------
  main& shellRef() const { return shell(); }
  const std::shared_ptr<platform::display::MovieClip>& confirmBox() const { return m_confirmBox; }
  // Writes Character::character_tp into yourBPTxt.
  void setTexts();
  void showConfirmationBox(std::string_view text, std::function<void()> onYes);
  void closeConfirmBox();
  // Fetches the list again without the overlay and refills the named area only.
  void reloadTalentInfo(std::string_view area);

  // --- the rules, read from the current list ----------------------------------------------------------------------
  // A talent field holds a talent unless it is null, "", "0" or "null".
  static bool hasTalent(const std::optional<std::string>& field);
  // The entry of the skill under the talent, or none.
  std::optional<TalentSkillEntry> getCurrentSkillInfo(std::string_view skillId, std::string_view talentId) const;
  // Whether the slot of the description row is open: each named prerequisite owned in the same talent at
  // PREREQUISITE_LEVEL or more (the second looked at only when the first passes).
  bool canLvlUP(const platform::Value& descriptionRow, std::string_view talentId) const;
  // The list of a reply's `data`; none when the reply carries no list.
  static std::optional<std::vector<TalentSkillEntry>> readList(const platform::Value& reply);
  // "id:level" of each entry in order, joined by ",".
  static std::string talentSkillsText(const std::vector<TalentSkillEntry>& list);

  const std::vector<TalentSkillEntry>& talentSkills() const { return m_list; }
  bool hasPendingConfirmation() const { return static_cast<bool>(m_pending); }
  std::shared_ptr<TalentLvlUP> levelUpPopup() const { return m_lvlUp; }
  std::shared_ptr<TalentBoost> boostPopup() const { return m_boost; }
  std::shared_ptr<TalentSkillInfo> skillCard() const { return m_skillInfo; }

 private:
  // What a slot's shown buttons carry.
  struct SlotValues {
    std::string skillId;
    int level { 0 };
    std::string key;  // "talent_" + talent id + "_skill_" + n
  };

  void fetchTalents(std::function<void(const platform::Value&)> onReply, bool overlay);
  void onOpened(const platform::Value& reply);
  void buildAreas();
  void whenSlotsReady(size_t area, const std::string& label);
  void stopWaiting(size_t area);
  void fillArea(size_t area);
  void fillSlot(size_t area, int n, const std::string& talentId);
  void showTooltip(size_t area, int n);
  void showNewLevelInfo(size_t area, int n);
  void showFullLevelInfo(size_t area, int n);
  void openBoost();
  void confirmYes();
  void leaveFor(std::function<void(main&)> open);
  void closeThis();
  void onClosing(const platform::Value& reply);
  std::shared_ptr<platform::display::MovieClip> area(size_t index) const;
  std::optional<std::string> talentOf(size_t area) const;
  void teardown() override;

  template <class Popup>
  std::shared_ptr<Popup> adoptPopup(std::string_view partName);

  std::vector<TalentSkillEntry> m_list;
  std::string m_ref;  // the area refilled after a level-up
  std::function<void()> m_pending;
  std::shared_ptr<platform::display::MovieClip> m_confirmBox;
  std::shared_ptr<ToolTip> m_tooltip;
  std::shared_ptr<TalentLvlUP> m_lvlUp;
  std::shared_ptr<TalentBoost> m_boost;
  std::shared_ptr<TalentSkillInfo> m_skillInfo;
  std::array<std::array<SlotValues, 6>, 3> m_slots {};
  struct Tooltip {
    std::string name, description;
    int level { 0 };
  };
  std::array<std::array<Tooltip, 6>, 3> m_tooltips {};
  // The frame ticks an area has waited for its tree's slots.
  std::array<int, 3> m_waited {};
  // A refill wrote the record's talent skills: whichever way the player leaves, the HUD redraws.
  bool m_recordChanged { false };
};

}  // namespace dw
