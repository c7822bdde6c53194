/*
 * Fills the status panel from two sources: the balances, level, hp and cp come from Character and
 * StatManager, the war stamina and merit from the member record passed in. The full drawing goes
 * through drawStamina for its stamina part, and a caller can use that alone when just the stamina
 * has changed.
 */
#include "crew/CrewStatusFrame.h"

#include <string>

#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "crew/CrewBattleParts.h"
#include "crew/CrewVillage.h"
#include "shell/main.h"

namespace dw::crew {

using crew_parts::number;
using crew_parts::whole;

void StatusFrame::drawStanding(const platform::Value& member) const {
  Screen::text(m_panel, "nameTxt", Character::character_name);
  Screen::text(m_panel, "lbl_level", "Level");
  Screen::text(m_panel, "levelTxt", Character::character_lvl);
  Screen::text(m_panel, "goldTxt", Character::character_gold.get());
  Screen::text(m_panel, "tokenTxt", std::to_string(Character::account_tokens.get()));
  const std::string hp = platform::toString(StatManager::calculate_stats_with_data("hp"));
  const std::string cp = platform::toString(StatManager::calculate_stats_with_data("cp"));
  // No current hp is read: the calculated figure stands on both sides of the slash.
  Screen::text(m_panel, "hpTxt", hp + "/" + hp);
  Screen::text(m_panel, "cpTxt", cp + "/" + cp);
  drawStamina(member);
  Screen::text(m_panel, "meritTxt", whole(number(member, "merit")));
  Screen::text(m_panel, "rollTxt", std::to_string(Character::getMaterialAmount(CrewVillage::GOLDEN_ONIGIRI)));
}

void StatusFrame::drawStamina(const platform::Value& member) const {
  const double stamina = number(member, "stamina"), most = number(member, "max_stamina");
  Screen::text(m_panel, "staminaTxt", whole(stamina) + "/" + whole(most));
  // A maximum of zero gives an empty bar instead of a division by zero; 75 of 150 scales it to
  // 0.5.
  if (auto bar = m_panel ? m_panel->getChildByPath("staminaBar") : nullptr)
    bar->setScaleX(most > 0 ? stamina / most : 0);
}

void StatusFrame::drawHead(main& shell) const {
  auto holder =
      m_panel
          ? std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(m_panel->getChildByPath("headHolder"))
          : nullptr;
  if (!holder) return;
  // Emptied first, so a second call does not stack heads.
  GF::removeAllChild(holder.get());
  if (auto head = shell.getPlayerHead()) holder->addChild(head);
}

}  // namespace dw::crew
