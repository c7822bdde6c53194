// The end of a PvE battle on the battle screen: endBattle, and 1200 ms later exactly one of the finish request of
// the battle's mode or event, the next step of its chain, or the loss. The requests themselves are built in
// BattleFinishRequests.cpp; their answers are read in BattleFinishReply.cpp.
#include "Combat/BattleFinish.h"
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleTimer.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Combat/HealthManager.h"
#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "com/utils/DisplayNames.h"
#include "net/Clan.h"
#include "net/Crew.h"
#include "net/ServiceRequest.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

void Battle::endBattle(bool won) {
  if (destroyed() || m_ended) return;
  m_ended = true;
  BattleVars::MATCH_RUNNING = false;
  BattleTimer::stopTurnTimer();
  BattleManager::loading(false);
  if (onBattleEnd) onBattleEnd(won);
  scheduleTimeout(BattleFinish::END_DELAY_MS, [this, won] { endBattleAndCallAmf(won); });
}

void Battle::endBattleAndCallAmf(bool won) {
  auto keep = shared_from_this();  // a continuation may tear this screen down
  main& m = shell();
  m.loading(false);
  m.restoreLoaderChildrenAfterBattle();
  Character::teammate_controllable = false;
  const std::string payload = BattleFinish::payload();
  if (won)
    finishWon(payload);
  else
    finishLost(payload);
  // The screen may be gone by now, and the facade may hold the shell of the next battle.
  resetGameModes();
}

void Battle::resetGameModes() {
  // A continuation that tore this screen down may have opened the next battle, whose flags the facade's shell now
  // carries; one that opened none (the exam continues that bring a walk map back) leaves this battle's flags to
  // clear on this screen's shell.
  main* m = &shell();
  if (destroyed()) {
    if (auto next = BattleManager::getMain()) m = next.get();
  }
  BattleFinish::resetGameModes(m);
}

std::vector<Value> Battle::carryOverList() {
  std::vector<Value> list;
  for (size_t slot = 0; slot < character_team_players.size(); ++slot) {
    const UnitPtr& unit = character_team_players[slot];
    // An empty slot keeps its place in the list (null), so every later slot finds its own record.
    if (!unit) {
      list.emplace_back();
      continue;
    }
    const HealthManager* health = unit->health_manager.get();
    list.push_back(
        { { "remaining_hp", health ? health->getCurrentHP() : 0 },
          { "remaining_cp", health ? health->getCurrentCP() : 0 },
          { "remaining_sp", health ? health->getCurrentSP() : 0 },
          { "remaining_eom", slot < BattleVars::CHARACTER_REVIVED.size() && BattleVars::CHARACTER_REVIVED[slot] },
          { "remaining_unyielding", unit->unyielding_mode } });
  }
  return list;
}

// --- won ----------------------------------------------------------------------------------------------------------

void Battle::finishWon(const std::string& payload) {
  const std::string mode = BattleManager::BATTLE_VARS ? BattleManager::BATTLE_VARS->BATTLE_MODE : "";
  const double damage = getTotalDamageDoneToEnemies();
  if (mode == BattleVars::FRIENDLY_MATCH)
    sendFinish(BattleFinish::friendlyRequest(payload));
  else if (mode == BattleVars::CLAN_MATCH)
    finishClan(payload, true);
  else if (mode == BattleVars::CREW_MATCH)
    finishCrew(payload);
  else if (mode == BattleVars::MISSION_MATCH)
    finishMissionChain(payload);
  else if (mode == BattleVars::SHADOWWAR_MATCH)
    sendFinish(BattleFinish::shadowWarRequest(payload, damage, true));
  else if (mode == BattleVars::DRAGON_HUNT_MATCH)
    sendFinish(BattleFinish::dragonHuntRequest(payload, damage));
  else if (mode == BattleVars::EVENT_MATCH)
    finishEvent(payload);
  else if (mode == BattleVars::EXAM_MATCH) {
    Character::character_class = std::nullopt;
    finishExamChain();
  } else if (mode == BattleVars::TEST_MATCH) {
    shell().battleRewards("0", "0", Value("Testing"), false);
  }
  // "ARENA" is started by no feature and reports nothing.
}

void Battle::finishMissionChain(const std::string& payload) {
  main& m = shell();
  const int stage = Character::stage_grade_s_mission;
  const int counter = m.grade_s_battle_counter;
  if (stage == 2 && counter < 2) {
    m.remainingStatus = carryOverList();
    ++m.grade_s_battle_counter;
    m.continueBattleChain("startGradeSBattle", m.grade_s_battle_counter);
    return;
  }
  if (stage == 3 && m.is_ambush_battle) {
    m.remainingStatus = carryOverList();
    continueAmbush();
    m.continueBattleChain("continueAmbushBattle");
    return;
  }
  if (stage == 4 && counter < 7) {
    m.continueBattleChain("continueStage4GradeS", counter);
    return;
  }
  if (stage == 5 && counter < 4) {
    m.continueBattleChain("continueStage5GradeS", counter);
    return;
  }
  m.remainingStatus.clear();
  // A co-op raid is settled by the co-op server.
  if (BattleVars::IS_ONLINE_PVE) return;
  if (m.customMissionRunner) {
    m.continueBattleChain("onBattleComplete");
  } else if (Character::mission_id == BattleFinish::TUTORIAL_MISSION) {
    BattleVars::IS_TUTORIAL = false;
    m.showPostTutorialDialogue();
  } else {
    sendFinish(BattleFinish::missionRequest(payload, getTotalDamageDoneToEnemies()));
  }
}

void Battle::finishEvent(const std::string& payload) {
  main& m = shell();
  const int row = BattleFinish::eventRow();
  bool clearAfter = false;  // the two-step specials clear their flag once their request is made
  if (row == 9 || row == 10) {
    int& counter = row == 9 ? m.thanksgiving_battle_counter : m.valentine_battle_counter;
    if (counter < 2) {
      m.remainingStatus = carryOverList();
      ++counter;
      m.continueBattleChain(row == 9 ? "startThanksgivingBattle" : "startValentineBattle", counter);
      return;
    }
    m.remainingStatus.clear();
    counter = 0;
    clearAfter = true;
  } else if (row == 11 && m.is_ambush_battle) {
    m.remainingStatus = carryOverList();
    continueAmbush();
    m.continueBattleChain("continueAmbushBattle");
    return;
  } else if (row == 13 && m.poseidon_battle_counter < 2) {
    m.continueBattleChain("loadPoseidonDialogue");
    return;
  } else if (row == 26 && m.confronting_death_battle_counter < 2) {
    m.continueBattleChain("loadConfrontingDeathDialogue", 2);
    return;
  } else if (row == 6) {
    m.sakura_battle_counter = 0;
  }
  const std::optional<FinishRequest> request = BattleFinish::eventRequest(payload, getTotalDamageDoneToEnemies());
  if (clearAfter) (row == 9 ? Character::is_thanksgiving_special_event : Character::is_valentine_special_event) = false;
  if (request) {
    sendFinish(*request);
  } else if (row == 31) {
    // A service the client does not know is never called; the player goes back rather than wait on a finished
    // battle.
    m.leaveBattleToVillage();
  }
}

void Battle::finishExamChain() {
  main& m = shell();
  struct Step {
    bool set;
    const char* operation;
  };
  // A community mission's run takes its battles' ends before any exam flag is looked at.
  if (m.qarvMission) {
    m.continueBattleChain("qarvBattleEnd", 1);
    return;
  }
  const Step steps[] = {
    { m.is_ninja_tutor_exam_s1c2, "continueNinjaTutorExamS1C2" },
    { m.is_ninja_tutor_exam_s2c2, "continueNinjaTutorExamS2C2" },
    { m.is_ninja_tutor_exam_s3c2, "continueNinjaTutorExamS3C2" },
    { m.is_ninja_tutor_exam_s4c2, "continueNinjaTutorExamS4C2" },
    { m.is_ninja_tutor_exam_s5c2, "continueNinjaTutorExamS5C2" },
    { m.is_ninja_tutor_exam_s6c1, "continueNinjaTutorExamS6C1" },
    { m.is_ninja_tutor_exam_s6c2, "continueNinjaTutorExamS6C2" },
    { m.is_ninja_tutor_exam_s1c1, "continueNinjaTutorExamS1C1" },
    { m.is_ninja_tutor_exam_s2c1, "continueNinjaTutorExamS2C1" },
    { m.is_ninja_tutor_exam_s3c1, "continueNinjaTutorExamS3C1" },
    { m.is_ninja_tutor_exam_s4c1, "continueNinjaTutorExamS4C1" },
    { m.is_ninja_tutor_exam_s5c1, "continueNinjaTutorExamS5C1" },
    { m.is_special_jounin_exam_s1c2, "continueSpecialJouninExamS1C2" },
    { m.is_special_jounin_exam_s2c2, "continueSpecialJouninExamS2C2" },
    { m.is_special_jounin_exam_s3c2, "continueSpecialJouninExamS3C2" },
    { m.is_special_jounin_exam_s4c2 || m.is_special_jounin_exam_s5c2 || m.is_special_jounin_exam_s6c1 ||
          m.is_special_jounin_exam_s6c2 || m.is_special_jounin_exam_s6c3 || m.is_special_jounin_exam_s1c1 ||
          m.is_special_jounin_exam_s2c1 || m.is_special_jounin_exam_s3c1 || m.is_special_jounin_exam_s4c1 ||
          m.is_special_jounin_exam_s5c1,
      "finishSpecialJouninExam" },
    { m.is_jounin_exam_stage2 || Character::mission_id == "jounin_stage2_4", "continueJouninExamStage2" },
    { m.is_jounin_exam_stage5, "finishStage5Jounin" },
    { m.is_jounin_exam_stage4, "finishStage4Jounin" },
    { m.is_exam_stage5, "continueStage5" },
    { m.is_exam_stage4, "continueStage4" },
    { m.is_exam_stage3, "continueStage3" },
  };
  for (const Step& step : steps)
    if (step.set) {
      m.continueBattleChain(step.operation);
      return;
    }
  const std::string enemy = platform::toString(m.exam_enemy);
  if (enemy == "ene_31" || enemy == "ene_36") {
    m.exam_enemy = "";
    m.continueBattleChain("continueStage2", enemy == "ene_31" ? 1 : 2);
  }
}

// --- lost ---------------------------------------------------------------------------------------------------------

void Battle::finishLost(const std::string& payload) {
  main& m = shell();
  // A lost engagement ends the ambush run: no later battle is one of its engagements.
  m.is_ambush_battle = false;
  if (m.qarvMission && BattleManager::BATTLE_VARS &&
      BattleManager::BATTLE_VARS->BATTLE_MODE == BattleVars::EXAM_MATCH) {
    m.continueBattleChain("qarvBattleEnd", 0);
    return;
  }
  const bool examStage =
      m.is_jounin_exam_stage2 || m.is_jounin_exam_stage5 || m.is_jounin_exam_stage4 || m.is_special_jounin_exam_s6c3 ||
      m.is_special_jounin_exam_s6c2 || m.is_special_jounin_exam_s6c1 || m.is_special_jounin_exam_s5c2 ||
      m.is_special_jounin_exam_s4c2 || m.is_special_jounin_exam_s3c2 || m.is_special_jounin_exam_s2c2 ||
      m.is_special_jounin_exam_s1c2 || m.is_ninja_tutor_exam_s1c2 || m.is_ninja_tutor_exam_s2c2 ||
      m.is_ninja_tutor_exam_s3c2 || m.is_ninja_tutor_exam_s4c2 || m.is_ninja_tutor_exam_s5c2 ||
      m.is_ninja_tutor_exam_s6c1 || m.is_ninja_tutor_exam_s6c2 || m.firstChapterBattle();
  const std::string mode = BattleManager::BATTLE_VARS ? BattleManager::BATTLE_VARS->BATTLE_MODE : "";
  if (examStage) {
    m.continueBattleChain("showFailDialog");
  } else if (mode == BattleVars::SHADOWWAR_MATCH) {
    sendFinish(BattleFinish::shadowWarRequest(payload, getTotalDamageDoneToEnemies(), false));
  } else if (mode == BattleVars::CLAN_MATCH) {
    finishClan(payload, false);
    m.battleRewards("0", "0", Value("Lost"), false);
  } else {
    m.battleRewards("0", "0", Value("Lost"), false);
  }
}

// --- the requests -------------------------------------------------------------------------------------------------

void Battle::sendFinish(const FinishRequest& request) {
  main& m = shell();
  if (!m.amf_manager) {
    platform::Log::error("battle end: no call layer for " + request.call);
    return;
  }
  std::weak_ptr<Battle> weak = weakSelf();
  m.amf_manager->service(
      request.call, request.args,
      [weak](const Value& reply) {
        if (auto self = weak.lock()) self->onBattleFinishAmf(reply);
      },
      false,
      [weak](const Value& fault) {
        // No result to show: the player is told why and leaves the finished battlefield for the village.
        if (auto self = weak.lock(); self && !self->destroyed())
          self->finishFailed(Value(amfConnect::faultText(fault)), nullptr, false);
      });
}

void Battle::finishClan(const std::string& payload, bool won) {
  Clan& clan = Clan::instance();
  const Value values = Value::array({ payload, Character::clan_attack_id, Character::battle_code,
                                      Clan::manualFinishHash(Character::clan_attack_id, Character::battle_code) });
  clan.delayDestroy(false);
  std::weak_ptr<Battle> weak = weakSelf();
  if (!won) {
    clan.finishManualAttack(
        values,
        [weak](const std::optional<Value>& reply, const std::optional<std::string>&) {
          if (auto self = weak.lock()) self->reportedClanLoss(reply.value_or(nullptr));
        },
        false);
    return;
  }
  auto send = [weak, values] {
    Clan::instance().finishManualAttack(values,
                                        [weak](const std::optional<Value>& reply, const std::optional<std::string>&) {
                                          if (auto self = weak.lock())
                                            self->finishClanBattleRes(reply.value_or(nullptr));
                                        });
  };
  // A clan win is never reported earlier than the floor after the battle's start reply.
  if (const int64_t wait = Clan::manualFinishDelay(); wait > 0)
    scheduleTimeout(wait, send);
  else
    send();
}

void Battle::finishCrew(const std::string& payload) {
  Crew& crew = Crew::instance();
  const Value& data = crew.getBattleData();
  const Value& b = platform::at(data, "b");
  const Value& c = platform::at(data, "c");
  const Value& t = platform::at(data, "t");
  crew.delayDestroy(false);
  Value invited = Value::array();
  for (const std::string& id : Character::temp_recruit_ids) invited.push_back(id);
  const Value body = { { "b", b },       { "s", payload },
                       { "c", c },       { "t", t },
                       { "f", invited }, { "h", service::checkValue({ Character::char_id, b, t, c, payload }) } };
  std::weak_ptr<Battle> weak = weakSelf();
  crew.finishBattle(body, [weak](const std::optional<Value>& reply, const std::optional<std::string>&) {
    if (auto self = weak.lock()) self->finishCrewBattle(reply.value_or(nullptr));
  });
}

}  // namespace dw
