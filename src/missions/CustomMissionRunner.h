#pragma once
// A custom mission defined on the server: its start dialogue, its battles (each started with the server's token,
// its enemies carrying the mission's own stats), the dialogue between battles, the end dialogue and the reward.
// The server decides which battle comes next and what the reward is. The shell keeps the running one as its
// `customMissionRunner` from construction until cleanup; a failed call at any point shows the server's text and
// ends the run where the player is.
//
// A battle of the run that is lost or fled ends the run too (the shell's battle result tells it), so that a later
// mission battle is never reported as this mission's.
#include <memory>
#include <string>

#include "platform/value/Value.h"

namespace dw {

class main;

class CustomMissionRunner : public std::enable_shared_from_this<CustomMissionRunner> {
 public:
  static constexpr const char* LOAD_FAILED = "Failed to load mission.";
  static constexpr const char* START_FAILED = "Failed to start battle.";
  static constexpr const char* FINISH_FAILED = "Battle finish failed.";
  static constexpr const char* DEFAULT_BACKGROUND = "mission_01";
  static constexpr const char* DEFAULT_ENEMY = "ene_01";

  // Made and registered by main::startCustomMission, which starts it.
  static std::shared_ptr<CustomMissionRunner> create(main& shell, std::string missionId);
  void start();

  // The battle engine's report of a won battle of the run.
  void onBattleComplete();
  void cleanup();

  // The override record of each enemy id of a battle stage (the table the battle reads), from its enemy entries.
  static platform::Value enemyOverrides(const platform::Value& stage);

  const std::string& missionId() const { return m_missionId; }
  const platform::Value& missionData() const { return m_missionData; }
  int currentBattleIndex() const { return m_currentBattleIndex; }

 private:
  CustomMissionRunner(main& shell, std::string missionId);
  void onGetData(const platform::Value& reply);
  void startCurrentBattle();
  void onBattleStarted(const platform::Value& reply);
  void onBattleFinished(const platform::Value& reply);
  void showDialogueSequence(platform::Value entries, std::function<void()> then, size_t index = 0);
  void fail(const platform::Value& reply, const char* fallback);
  template <class F>
  auto guarded(F f);

  std::weak_ptr<main> m_main;
  std::string m_missionId;
  platform::Value m_missionData;
  int m_currentBattleIndex { 0 };
  std::string m_currentToken;
  bool m_ended { false };
};

}  // namespace dw
