// The end of a PvE battle: the battle result popup, and the way back to the screen that started the battle.
#include <cmath>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "platform/log/Log.h"
#include "shell/MissionReward.h"
#include "shell/main.h"

namespace dw {

std::shared_ptr<MissionReward> main::battleRewards(const std::string& xp, const std::string& gold, const Value& items,
                                                   bool levelUp, const Value& reply) {
  // A lost or fled battle of a custom mission ends the mission's run.
  if (customMissionRunner && items.is_string() && (items == "Lost" || items == "Run")) {
    if (auto it = battleChains.find("endCustomMission"); it != battleChains.end()) {
      BattleChainStep step = it->second;
      step(0);
    }
  }
  // A fled battle of a community mission ends its run; the result's claim takes the player to the village.
  if (qarvMission && items.is_string() && items == "Run") {
    if (auto it = battleChains.find("qarvBattleFled"); it != battleChains.end()) {
      BattleChainStep step = it->second;
      step(0);
    }
  }
  auto popup = std::make_shared<MissionReward>(*this, xp, gold, items, reply);
  m_loader->addChild(popup);
  popup->applyItems(items);
  popup->setPosition(55, 55);
  popup->setWidth(1950);
  popup->setHeight(1100);
  popup->showBattlePass();
  if (!popup->extrasRefusal().empty()) showMessage(popup->extrasRefusal());
  if (!popup->itemsRefusal().empty()) showMessage(popup->itemsRefusal());
  // Added as whole figures beyond 32 bits: a balance of billions must not wrap round. A gain that is no figure (the
  // finish readers refuse those before they get here) leaves the balance as it was.
  const double own = platform::parseNumber(Character::character_gold.get()), gained = platform::parseNumber(gold);
  if (std::isfinite(own) && std::isfinite(gained))
    Character::character_gold = Character::textOf(std::trunc(own) + std::trunc(gained));
  if (levelUp) this->levelUp();
  return popup;
}

void main::returnAfterBattle() {
  // Only the first screen whose flag is set opens: two flags left set by two features would otherwise stack two
  // screens, the later over the one the player came from.
  struct Row {
    bool set;
    std::function<void()> open;
  };
  const Row rows[] = {
    { Character::is_squad_war, [this] { loadExternalSwfPanel("ArenaVillage", "ArenaVillage"); } },
    { Character::is_crew_war,
      [this] {
        if (openCrewWar)
          openCrewWar(*this);
        else
          Log::warning(this, "returnAfterBattle", "no crew village to return to");
      } },
    { Character::is_kojima_tower_return, [this] { loadExternalSwfPanel("KojimaTower", "KojimaTower"); } },
    { Character::is_kyunoki_event, [this] { loadExternalSwfPanel("PhantomKyunokiMenu", "PhantomKyunokiMenu"); } },
    { Character::is_batarizord_event,
      [this] { loadExternalSwfPanel("SpookyBatarizordMenu", "SpookyBatarizordMenu"); } },
    { Character::ext_event_panel.has_value(),
      [this] {
        const auto pair = *Character::ext_event_panel;
        loadExternalSwfPanel(pair[0], pair[1]);
      } },
  };
  Character::is_squad_war = false;
  Character::is_crew_war = false;
  Character::is_kojima_tower_return = false;
  for (const Row& row : rows)
    if (row.set) {
      row.open();
      break;
    }
}

void main::leaveBattleToVillage() {
  if (combat) {
    if (auto* battle = dynamic_cast<Destroyable*>(combat.get())) battle->destroy();
    combat = nullptr;
  }
  stopAllBgm();
  startBgm();
  loadPanel("Panels.Village");
  loadPanel("Panels.HUD");
  returnAfterBattle();
  Character::resetBattleInfo(this);
}

bool main::continueBattleChain(std::string_view step, int counter) {
  auto it = battleChains.find(step);
  if (it == battleChains.end() || !it->second) {
    platform::Log::warning("battle chain: no feature continues with " + std::string(step));
    return false;
  }
  it->second(counter);
  return true;
}

}  // namespace dw
