#pragma once
// The fourth anniversary's two battle screens, one design: "Panels.Anniversary4th_Battle" offers five bosses
// (boss0 .. boss4), each with its kill track; "Panels.Anniversary4th_GlobalBattle" offers one team of enemies
// (pictured in enemylist0 .. enemylist2, fought by btn_fight) with one kill track, the boss index 5. Both are opened
// by the hub in its place and open a new hub when closed.
//
// - The energy of the event record ("getData", read without a status test) is drawn as "energy/maximum" and a bar
//   of that share (an empty bar for a maximum of 0). A fight needs 10 energy: below that nothing is sent, the
//   restore question opens and "Low Energy !!" is told over it. The screen never lowers its own figure.
// - A start reply hands over to the battle engine in an event match: the battle code, the event's flag (the boss
//   screen's or the global one's), and the boss the finish calls and their digest name (the reply's enemy, the
//   global team's first enemy).
// - A kill track shows its eight milestones: the kill label ("12 Kills"; on the global screen from 1000 on in
//   thousands: "1k Kills"), a claim button once the kills reach it and it is not claimed, a tick once claimed; a
//   claim's reply redraws the track and grants its reward.
// - The restore ("Restore energy for 50 tokens?") takes the reply's energy and token balance.
//
// Art: fixtures/art/Anniversary4th.cpp.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/Anniversary4th.h"

namespace dw {

class Anniversary4thBattleScreen : public Anniversary4thScreen {
 public:
  static constexpr int GLOBAL_BOSS = 5;
  static constexpr int64_t FIGHT_ENERGY = 10;
  static constexpr int MILESTONES = 8;
  static constexpr std::string_view LOW_ENERGY = "Low Energy !!";
  static constexpr std::string_view RESTORE_QUESTION = "Restore energy for 50 tokens?";
  static constexpr std::string_view NO_RECORD = "The event's data could not be read.";

  // What tells the two screens apart.
  struct Kind {
    std::string_view name;
    bool global;
    std::string_view energyField, maxField;
    std::string_view startCommand, restoreCommand;
  };
  static const Kind BOSSES;
  static const Kind GLOBAL;

  // A milestone's kill label: as received, or on the global screen from 1000 on the thousands followed by "k".
  static std::string killLabel(const platform::Value& kills, bool global);

  int bossIndex() const { return m_bossIndex; }
  int64_t energy() const { return m_energy; }
  const platform::Value& data() const { return m_data; }
  const std::vector<std::string>& globalEnemies() const { return m_globalEnemies; }

 protected:
  Anniversary4thBattleScreen(main& shell, const Kind& kind, std::span<const Part> parts);

 private:
  struct Track {
    int bossIndex { 0 };
    int64_t totalKills { 0 };
    std::vector<platform::Value> killsRequired;
    std::vector<int64_t> claimStatus;
    std::vector<std::string> rewards;
    std::string rewardGot;
  };

  void setUp() override;
  void getData();
  void getDataResponse(const platform::Value& reply);
  void drawEnergy();
  void drawEnemies();
  void onFightBoss(int boss);
  void startBattleResponse(const Reply& reply);
  void onGetProgress(int boss);
  void getBattleProgressResponse(const Reply& reply);
  void onClaimProgressReward(int milestone);
  void onRestore();
  void restoreResponse(const Reply& reply);

  const Kind& m_kind;
  platform::Value m_data;
  int64_t m_energy { 0 }, m_maxEnergy { 0 };
  int m_bossIndex { -1 };
  std::vector<std::string> m_globalEnemies;
};

class Anniversary4th_Battle : public Anniversary4thBattleScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_Battle";
  Anniversary4th_Battle(main& shell, const platform::Value& argument);
};

class Anniversary4th_GlobalBattle : public Anniversary4thBattleScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_GlobalBattle";
  static constexpr std::string_view BACKGROUND = "mission_39";
  Anniversary4th_GlobalBattle(main& shell, const platform::Value& argument);
};

}  // namespace dw
