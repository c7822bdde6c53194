#pragma once
// The tooltip of the PvE action bar's slots: a short HTML card with the skill's name, id, kind, damage, cost,
// cooldown and description, computed for the character that is acting; and, for a player of the intelligence
// class hovering the class button, the scouting boxes of the bar "actionBar" (`enemyMcInfo_0..2`: `txt_hp`,
// `txt_cp` and the jutsu slots `skill_1..4`, each with `holder` and `cdTxt`) with every enemy's HP, CP and jutsu.
//
// The battle set-up makes one instance per battle (BattleManager::BATTLE_TOOLTIP) and releases it with the battle;
// the bar wires each slot's pointer-over and pointer-out to the two static handlers. The card is the shell's
// shared battle tooltip (main::getPvpTooltip), taken again and raised at every set-up. Any click on the shell hides
// it. Failures while showing or hiding are swallowed: the battle goes on without a tooltip.
//
// Slot values read (written by the bar): `item_id` (std::string), `is_talent`, `is_passive`, `is_class`,
// `is_senjutsu` (bool; missing counts as false).
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/Event.h"

namespace dw {

class main;
class SkillCatalogue;
class ToolTip;

class BattleTooltip {
 public:
  static constexpr double WIDTH = 350;

  static inline std::shared_ptr<ToolTip> tooltip;
  static inline const SkillCatalogue* skill_library { nullptr };
  static inline bool RE_INIT_TOOLTIP { true };

  explicit BattleTooltip(main& shell);
  // Removes the shell's click listener only; the shared card stays (destroy() releases it).
  ~BattleTooltip();
  BattleTooltip(const BattleTooltip&) = delete;
  BattleTooltip& operator=(const BattleTooltip&) = delete;

  // The pointer came over a slot of the bar: its card, or the scouting boxes. Nothing while the player's tooltip
  // setting is off.
  static void showTooltip(platform::display::DisplayObject& slot);
  // The scouting boxes and the card are hidden.
  static void hideTooltip();
  // The card's HTML text for the slot's id and flags (tested in the order talent, class, senjutsu; none: a jutsu).
  static std::string buildText(std::string_view id, bool isTalent, bool isPassive, bool isClass, bool isSenjutsu);
  // The shell's battle tooltip, following the pointer, WIDTH wide, multi-line, above the shell's other children.
  static void initTooltip();
  static void reInitTooltip();
  // The scouting boxes' figures: above 10000 in thousands with one decimal and "k" ("12.3k"), else as they are.
  static std::string scoutFigure(int32_t value);

  void onClickRemoveTooltip() { hideTooltip(); }
  // The shell's click listener goes, the card releases itself, the catalogue and the card are forgotten.
  void destroy();
  // Whether this card listens on that shell (a new shell gets a card of its own).
  bool belongsTo(const main& shell) const { return m_shell == &shell && !m_main.expired(); }

 private:
  static void fillScoutingBoxes();

  // The shell can go first (a static holds this card), so it is held weakly.
  std::weak_ptr<platform::display::DisplayObject> m_main;
  const main* m_shell { nullptr };
  platform::display::EventListenerId m_click { 0 };
};

}  // namespace dw
