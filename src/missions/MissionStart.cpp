// Accepting a mission on the board: the start checks, then the start of its kind. A battle mission asks the server
// for a battle code and hands the teams to the battle screen in the mission mode; the battle owns the flow from
// there and returns to the village when its reward closes.
#include "missions/MissionStart.h"

#include <cctype>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/AmfManager.h"
#include "Managers/LoginManagerShell.h"
#include "Managers/StatManager.h"
#include "Storage/Character.h"
#include "Storage/EnemyInfo.h"
#include "amf/amfConnect.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "missions/BoardValues.h"
#include "missions/MissionRoom.h"
#include "missions/SteamMachine.h"
#include "missions/TPKekkai.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

namespace {

using board::textOf;
using board::truthy;

std::string fieldText(const Value& row, const char* key, const char* fallback) {
  const Value& v = platform::at(row, key);
  return v.is_null() ? fallback : platform::toString(v);
}

}  // namespace

std::optional<std::string> MissionStart::refusal(const Value& mission, int dailyCount) {
  if (Character::character_skill_set.empty()) return std::string(NO_SKILL);
  if (truthy(platform::at(mission, "msn_premium")) && Character::account_type == 0) return std::string(PREMIUM_ONLY);
  if (platform::parseInt(textOf(platform::at(mission, "msn_level"))) > platform::parseInt(Character::character_lvl))
    return std::string(LEVEL_TOO_LOW);
  if (dailyCount == 0) return std::string(NO_ENTRIES);
  if (truthy(platform::at(mission, "msn_custom")) && truthy(platform::at(mission, "msn_completed_today")))
    return std::string(textOf(platform::at(mission, "msn_grade")) == "special" ? ONCE_ONLY_DONE : DAILY_DONE);
  return std::nullopt;
}

MissionStart::Arguments MissionStart::battleArguments(const Value& enemies, const std::string& agility) {
  Arguments out;
  out.agility = agility;
  if (enemies.is_array())
    for (const Value& e : enemies) {
      const std::string id = textOf(e);
      if (!out.enemyIds.empty()) out.enemyIds += ",";
      out.enemyIds += id;
      std::string entry;
      if (EnemyInfo::hasEntry(id)) {
        const Value row = EnemyInfo::getEnemyStats(id)->toValue();
        entry = "id:" + fieldText(row, "enemy_id", "null") + "|hp:" + fieldText(row, "enemy_hp", "0") +
                "|agility:" + fieldText(row, "enemy_agility", "0");
      } else {
        entry = "id:null|hp:0|agility:0";
      }
      if (!out.enemyStats.empty()) out.enemyStats += "#";
      out.enemyStats += entry;
    }
  out.digest = LoginRoadShell::hash(out.enemyIds + out.enemyStats + out.agility);
  return out;
}

std::string MissionStart::playerAgility() {
  return textOf(StatManager::calculate_stats_with_data("agility", platform::parseInt(Character::character_lvl),
                                                       Character::atrrib_earth, Character::atrrib_water,
                                                       Character::atrrib_wind, Character::atrrib_lightning));
}

std::string MissionStart::refusalText(const Value& reply) {
  // Nothing, or a list, answers nothing: the player is told the reply could not be used, not that the day's chances
  // are spent.
  if (reply.is_null() || reply.is_array()) {
    Figures unusable(reply);
    unusable.refuse(reply.is_null() ? "it is empty" : "a list is no battle code");
    return unusable.refusal();
  }
  // The server's own text where it gives one (bounded), the daily limit's text otherwise.
  const std::string own = Reply(reply).message();
  if (!own.empty()) return Reply::shortened(own, amfConnect::FAULT_TEXT_MOST);
  return std::string(NO_CHANCE);
}

bool MissionStart::isBattleCode(const Value& reply) {
  return reply.is_string() && reply.get_ref<const std::string&>().size() == BATTLE_CODE_LENGTH;
}

void MissionRoom::startMission() {
  const Value mission = selectedMission();
  const std::string id = textOf(platform::at(mission, "msn_id"));
  if (auto refused = MissionStart::refusal(mission, dailyRemaining(id))) {
    shell().showMessage(*refused);
    return;
  }
  const Value& enemies = platform::at(mission, "msn_enemy");
  const bool hasEnemies = enemies.is_array() && !enemies.empty();
  if (truthy(platform::at(mission, "msn_custom"))) {
    // The board goes first: the run's dialogues, maps and battles take the screen. A community mission claims the
    // reward of this custom mission at its end.
    const std::string qarv = textOf(platform::at(mission, "msn_qarv"));
    main& m = shell();
    destroy();
    if (qarv.empty())
      m.startCustomMission(id);
    else
      m.startQarv2016Mission(qarv, id);
    return;
  }
  if (id == MissionStart::KEKKAI_ID) {
    // The rune seal: the server deals the seal first, and its reply opens the puzzle.
    // A fault leaves the room: the player may pick the mission again.
    call("TPKekkai.start", nullptr, [this](const Reply& reply) { onStartKekkaiAmf(reply); });
    return;
  }
  if (id == MissionStart::STEAM_MACHINE_ID) {
    // Chakra Flow: the board goes first, and the puzzle asks for its own board.
    main& m = shell();
    destroy();
    SteamMachine::open(m);
    return;
  }
  if (!hasEnemies) {
    // A minigame of the server's: its code, then the movie that the mission's background names.
    call("BattleSystem.startSageScrollMiniGame", Value::array({ id }),
         [this](const Reply& reply) { onStartMiniGameAmf(reply); });
    return;
  }

  Character::mission_level = platform::parseInt(textOf(platform::at(mission, "msn_level")));
  Character::mission_id = id;
  Character::stage_grade_s_mission = 0;
  const MissionStart::Arguments args = MissionStart::battleArguments(enemies, MissionStart::playerAgility());
  // The reply is the battle's code, or anything else for a refusal: the handler reads every outcome. A fault leaves
  // the room: the player may pick the mission again.
  auto begun = [this](const Reply& reply) { onStartMissionAmf(reply.raw()); };
  call("BattleSystem.startMission",
       Value::array({ Character::char_id, id, args.enemyIds, args.enemyStats, args.agility, args.digest,
                      Character::sessionkey }),
       begun, Call { .session = Session::None, .refused = begun });
}

void MissionRoom::onStartMissionAmf(const Value& reply) {
  main& m = shell();
  if (!MissionStart::isBattleCode(reply)) {
    m.showMessage(MissionStart::refusalText(reply));
    return;
  }
  Character::is_hunting_house = false;
  Character::battle_code = reply.get<std::string>();
  const Value mission = selectedMission();
  m.combat = m.loadPanel("Combat.Battle", true);
  auto battle = std::dynamic_pointer_cast<Battle>(m.combat);
  BattleManager::init(battle, &m, BattleVars::MISSION_MATCH, textOf(platform::at(mission, "msn_bg")), "BattleBG");
  BattleManager::addPlayerToTeam("player", "char_" + textOf(Character::char_id));
  const Value& enemies = platform::at(mission, "msn_enemy");
  if (enemies.is_array())
    for (const Value& e : enemies) BattleManager::addPlayerToTeam("enemy", textOf(e));
  BattleManager::startBattle();
  destroy();
}

void MissionRoom::onStartKekkaiAmf(const Reply& reply) {
  main& m = shell();
  destroy();
  TPKekkai::open(m, reply.raw());
}
void MissionRoom::onStartMiniGameAmf(const Reply& reply) {
  const std::string code = reply.text("code");
  if (code.empty()) {
    platform::Log::warning("mission minigame: the start reply carries no code");
    shell().showMessage(MissionStart::NOT_AVAILABLE);
    return;
  }
  const std::string background = textOf(platform::at(selectedMission(), "msn_bg"));
  // The class is the background's name with its first letter in upper case and every other in lower case.
  std::string className = background;
  for (char& c : className) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!className.empty()) className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
  Character::battle_code = code;
  main& m = shell();
  // The board stays when the minigame cannot be opened: the loader has said why.
  if (m.loadMissionMiniGame(background, className)) destroy();
}

}  // namespace dw
