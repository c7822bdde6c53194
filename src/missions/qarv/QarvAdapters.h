#pragma once
// The two objects a community mission's script reaches the client through (brisquell::Central's `main` and
// `battle`): the members the scripts call, many with fixed answers. They stand for server calls, loading overlays
// and hashes without ever reaching the server, and offer nothing beyond what is listed here. A participant is
// one unit of the running battle as the script sees it.
#include <memory>
#include <string>
#include <vector>

#include "platform/value/Value.h"

namespace dw {

class Combatant;
class QarvMission;

class QarvParticipant {
 public:
  // The empty participant when the unit is null. isDead is taken now and kept.
  explicit QarvParticipant(std::shared_ptr<Combatant> unit);

  const bool isDead;
  const std::shared_ptr<Combatant> model;
  platform::Value getBattleAction() const { return { { "action", "" } }; }
  std::string getCharacterName() const;
  // A protection buff on the unit that never counts down: amount (100 when missing, at most 100) percent for
  // duration turns (1 when missing, at least 1), replacing the one it had.
  void setBattleBuff(const platform::Value& buff) const;
  void removeBattleBuff() const;

  static constexpr const char* PROTECTION = "protection";
  static constexpr const char* PROTECTION_NAME = "Protected";
};

class QarvMainAdapter {
 public:
  explicit QarvMainAdapter(std::weak_ptr<QarvMission> mission) : m_mission(std::move(mission)) {}

  struct Tracking {
    static constexpr int TRACK_PASS = 1, TRACK_FAIL = 0;
    void trackExamPart(const platform::Value&) const {}
  };
  struct MainChar {
    void clearClassSkillListArr() const {}
    void setSkillList(const platform::Value&) const {}
    void setClassSkillListArr(const platform::Value&) const {}
    void restoreOriginalStatus() const {}
    platform::Value getClassSkillListArr() const { return platform::Value::array(); }
    platform::Value databaseCharacter;
  };
  struct EnemyData {
    platform::Value find(const platform::Value&) const { return nullptr; }
  };
  struct AmfClient {
    // Only logged: nothing is sent to the server.
    void service(const std::string& call, const platform::Value& args = nullptr) const;
  };
  struct LangLib {
    std::string enemyDataTxt(const platform::Value& key) const;
  };

  Tracking tracking;
  EnemyData ENEMY_DATA;
  AmfClient amfClient;
  LangLib langLib;
  const bool Halloween = false;
  MainChar getMainChar() const { return {}; }
  std::string getHash(const platform::Value& = nullptr) const { return ""; }
  bool validateAmfResponse(const platform::Value& = nullptr) const { return true; }
  void showInfo(const std::string& text) const;
  void hideAmfLoading() const {}
  void showAmfLoading() const {}
  // Ends the run: the village.
  void gotoMap() const;
  void showSJExamPanel() const {}
  std::nullptr_t getLib(const platform::Value& = nullptr) const { return nullptr; }
  std::vector<platform::Value> partyMembers() const { return {}; }

 private:
  std::weak_ptr<QarvMission> m_mission;
};

class QarvBattleAdapter {
 public:
  explicit QarvBattleAdapter(std::weak_ptr<QarvMission> mission) : m_mission(std::move(mission)) {}

  void setBattleBg(const platform::Value& value) const;
  std::shared_ptr<QarvParticipant> getAttacker() const;
  std::shared_ptr<QarvParticipant> getDefender() const;
  std::vector<std::shared_ptr<QarvParticipant>> getEnemyArr() const;
  void attackHit_CB() const {}
  bool isPartyControllable() const { return false; }

 private:
  std::weak_ptr<QarvMission> m_mission;
};

}  // namespace dw
