// The turns of a PvP battle as players meet them: the turn rows read with their ranges; the agility bar, the turn's
// action bar and timer and the acts fed row by row into the battle screen (its emits caught); and a battle fought on
// the local server against another player to its result, each side's HP read after every act against what the server
// sent, then its replay from the server playing the same turns.
#include <gtest/gtest.h>

#include "Managers/PvPBattleManager.h"
#include "com/net/Deployment.h"
#include "pvp/PvPReplayPlayer.h"
#include "pvp/battle/AgilityBar.h"
#include "pvp/battle/Battle.h"
#include "pvp/battle/CharacterManager.h"
#include "support/ListReads.h"
#include "support/PvPFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using multiplayer::AgilityBar;
using multiplayer::Battle;
using platform::Value;

// --- the rows' records ---------------------------------------------------------------------------------------------

TEST(PvPTurnRecords, TheBarAndTheActsAreReadWithTheirRangesOrRefusedWhole) {
  struct Case {
    const char* json;
    bool reads;
  };
  const Case bars[] = {
    { R"({"x":[{"i":1,"a":52,"p":600,"f":0,"w":true},{"i":"2","a":40,"p":461,"s":300,"f":10}]})", true },
    { R"({"x":{"a":{"i":1,"a":5,"p":700,"f":-30}}})", true },  // a record of heads; places kept on the bar
    { R"({"x":[{"a":5,"p":1}]})", false },  // a head of nobody
    { R"({"x":[{"i":1,"a":"fast","p":1}]})", false },
    { R"({"x":[{"i":1,"a":5,"p":1e9}]})", false },
    { R"({"x":7})", false },
    { R"([1,2])", false },
  };
  for (const Case& c : bars) {
    const auto got = pvp::readAttackBar(Value::parse(c.json));
    EXPECT_EQ(static_cast<bool>(got), c.reads) << c.json << " " << got.refusal();
  }
  const auto bar = pvp::readAttackBar(Value::parse(ITEM_OF(bars, 0).json));
  ASSERT_TRUE(bar);
  ASSERT_EQ(bar->heads.size(), 2u);
  ASSERT_TRUE(bar->turnOf());
  EXPECT_EQ(bar->turnOf()->unit, "1");
  EXPECT_EQ(bar->heads[1].spectator, 300);
  EXPECT_EQ(bar->heads[1].from, 10);
  const auto clamped = pvp::readAttackBar(Value::parse(ITEM_OF(bars, 1).json));
  ASSERT_TRUE(clamped);
  ASSERT_EQ(clamped->heads.size(), 1u);
  EXPECT_EQ(clamped->heads[0].to, 600);
  EXPECT_EQ(clamped->heads[0].from, 0);
  EXPECT_FALSE(clamped->turnOf()) << "nobody's turn: the client races the bar";

  const Case acts[] = {
    { R"({"id":1,"targets":2,"stat":{"hp":10,"cp":4},"stats":[{"id":2,"stat":{"hp":5}}],"overlays":[{"id":2,"amount":9}]})",
      true },
    { R"({"id":1,"error":"Not enough CP","stat":"x"})", true },  // a refusal: nothing else of it is read
    { R"({"id":1,"stat":{"hp":-4}})", false },
    { R"({"id":1,"stats":[{"stat":{"hp":1}}]})", false },
    { R"({"id":1,"overlays":[{"id":2,"color":"red"}]})", false },
    { R"({"id":1,"cpCost":-3})", false },
    { R"({"targets":[2]})", false },
  };
  for (const Case& c : acts) {
    const auto got = pvp::readAct("weapon", Value::parse(c.json));
    EXPECT_EQ(static_cast<bool>(got), c.reads) << c.json << " " << got.refusal();
  }
  EXPECT_FALSE(pvp::readAct("skill", Value::parse(R"({"id":1})"))) << "a jutsu names its skill";
  const auto act = pvp::readAct("weapon", Value::parse(ITEM_OF(acts, 0).json));
  ASSERT_TRUE(act);
  ASSERT_EQ(act->targets.size(), 1u);
  EXPECT_EQ(act->targets[0], "2");
  ASSERT_EQ(act->stats.size(), 1u);
  EXPECT_EQ(act->stats[0].unit, "2");
  EXPECT_EQ(pvp::actKind("Battle.action.skill"), "skill");
  EXPECT_EQ(pvp::actKind("Battle.action.ambush"), "") << "a turn, not an act";

  const auto update =
      pvp::readUpdate(Value::parse(R"({"id":1,"turnStart":true,"skillCooldowns":{"skill_1":{"cd":2}}})"));
  ASSERT_TRUE(update);
  EXPECT_TRUE(update->turnStart);
  ASSERT_EQ(update->cooldowns.size(), 1u);
  EXPECT_EQ(update->cooldowns[0].second, 2);
  EXPECT_FALSE(pvp::readUpdate(Value::parse(R"({"id":1,"skillCooldowns":{"skill_1":{"cd":-1}}})")));
}

// A bar the server leaves to the client is raced by the heads' agility: the first to the end wins, the first named
// on a tie, and the others stand where the race left them.
TEST(PvPTurnRecords, ABarWithoutATurnIsRacedByAgility) {
  struct Case {
    const char* json;
    std::string winner;
    std::vector<double> places;
  } cases[] = {
    { R"({"x":[{"i":1,"a":50,"p":0,"f":0},{"i":2,"a":100,"p":0,"f":0}]})", "2", { 300, 600 } },
    { R"({"x":[{"i":1,"a":50,"p":0,"f":500},{"i":2,"a":100,"p":0,"f":0}]})", "1", { 600, 200 } },
    { R"({"x":[{"i":1,"a":60,"p":0,"f":0},{"i":2,"a":60,"p":0,"f":0}]})", "1", { 600, 600 } },
    { R"({"x":[{"i":1,"a":0,"p":0,"f":0}]})", "", {} },
  };
  for (const Case& c : cases) {
    const auto bar = pvp::readAttackBar(Value::parse(c.json));
    ASSERT_TRUE(bar) << c.json;
    const AgilityBar::Run run = AgilityBar::run(*bar);
    EXPECT_EQ(run.unit, c.winner) << c.json;
    ASSERT_EQ(run.places.size(), c.places.size()) << c.json;
    for (size_t i = 0; i < c.places.size(); ++i) EXPECT_EQ(run.places[i].second, c.places[i]) << c.json;
  }
}

// --- the battle screen fed row by row ------------------------------------------------------------------------------

class PvPTurnsTest : public PvPTest {
 protected:
  bool battleShown(const std::string& path) const {
    auto b = battle();
    auto part = b ? b->art()->getChildByPath(path) : nullptr;
    return part && part->visible();
  }
  void clickInBattle(const std::string& path) {
    auto b = battle();
    auto part = b ? b->art()->getChildByPath(path) : nullptr;
    ASSERT_TRUE(part) << path;
    EXPECT_TRUE(dw::test::clickOnStage(*part)) << path;
  }
  static Value fighterRecord(int64_t id, const std::string& name, int hp, int cp, int agility) {
    return Value { { "id", id },
                   { "name", name },
                   { "level", 42 },
                   { "stat", { { "hp", hp }, { "maxHp", hp }, { "cp", cp }, { "maxCp", cp }, { "agility", agility } } },
                   { "set",
                     { { "weapon", "wpn_01" },
                       { "clothing", "set_01_0" },
                       { "hairstyle", "hair_01_0" },
                       { "face", "face_01_0" },
                       { "skills", "skill_1,skill_2" } } } };
  }
  // A battle of Kaito (70001, hosting) against 70402 whose rows the test gives, the client's battle emits caught.
  void startScripted(bool spectator = false) {
    open();
    m_emits = std::make_shared<BattleEmits>();
    PvPSocket::getInstance()->setReplay(m_emits);
    Value start { { "battleId", "b-1" }, { "hostId", 70001 }, { "enemyId", 70402 } };
    if (spectator) start["spectator"] = true;
    PvPSocket::getInstance()->receive(pvp::event::BATTLE_STARTED, start);
    ASSERT_TRUE(battle());
    receive(pvp::event::GET_PLAYER_INFO, fighterRecord(70001, "Kaito", 1740, 1310, 52));
    receive(pvp::event::GET_PLAYER_INFO, fighterRecord(70402, "Hayate", 1740, 1310, 52));
    ASSERT_TRUE(battle()->ready());
  }
  void receive(const char* event, const Value& payload) {
    PvPSocket::getInstance()->receive(event, payload);
    runtime.advance(0);
  }
  void TearDown() override {
    if (PvPSocket::getInstance()->replay() == m_emits) PvPSocket::getInstance()->setReplay(nullptr);
    PvPTest::TearDown();
  }

  std::shared_ptr<BattleEmits> m_emits;
};

TEST_F(PvPTurnsTest, TheBarMovesItsHeadsAndTheOwnTurnOffersTheBarUntilItsTimeRunsOut) {
  startScripted();
  EXPECT_FALSE(battleShown("actionBar")) << "nobody's turn yet";
  receive(pvp::event::START_ATTACK_BAR,
          Value::parse(R"({"x":[{"i":70001,"a":52,"p":600,"f":0,"w":true},{"i":70402,"a":52,"p":480,"f":0}]})"));
  const AgilityBar* bar = battle()->agilityBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->heads(), 2u);
  runtime.advance(static_cast<int64_t>(AgilityBar::HEAD_MOVE_SECONDS * 1000) + 50);
  ASSERT_TRUE(bar->head("70001") && bar->head("70402"));
  EXPECT_EQ(bar->head("70001")->x(), 600);
  EXPECT_EQ(bar->head("70402")->x(), 480);

  // The own turn: the action bar with the fighter's two jutsu and the timer from 20.
  receive(pvp::event::ACTION_AMBUSH, Value { { "id", 70001 } });
  EXPECT_TRUE(battle()->ownTurn());
  EXPECT_TRUE(battleShown("actionBar"));
  EXPECT_TRUE(battleShown("actionBar.skill_0"));
  EXPECT_TRUE(battleShown("actionBar.skill_1"));
  EXPECT_FALSE(battleShown("actionBar.skill_2"));
  EXPECT_EQ(battleText("turnTimerMc.txt"), "20");
  EXPECT_EQ(battleText("statusTxt"), Battle::YOUR_TURN);
  runtime.advance(5000);
  EXPECT_EQ(battleText("turnTimerMc.txt"), "15");
  // A refused choice comes back to the player with the bar and the rest of the turn's time.
  clickInBattle("actionBar.skill_1");
  ASSERT_EQ(m_emits->of(pvp::event::ACTION_SKILL).size(), 1u);
  EXPECT_EQ(ITEM_OF(m_emits->of(pvp::event::ACTION_SKILL), 0),
            Value({ { "battle_id", "b-1" }, { "skill_id", "skill_2" } }));
  EXPECT_FALSE(battleShown("actionBar"));
  receive(pvp::event::ACTION_SKILL, Value { { "id", 70001 }, { "error", "Not enough CP" } });
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(LAST_OF(messages()), "Not enough CP");
  EXPECT_TRUE(battleShown("actionBar"));
  EXPECT_EQ(battleText("turnTimerMc.txt"), "15");
  // The time runs out: the turn is skipped for the player.
  runtime.advance(15000);
  EXPECT_FALSE(battleShown("actionBar"));
  EXPECT_FALSE(battle()->ownTurn());
  ASSERT_EQ(m_emits->of(pvp::event::ACTION_DODGE).size(), 1u);
  EXPECT_EQ(ITEM_OF(m_emits->of(pvp::event::ACTION_DODGE), 0), Value({ { "battle_id", "b-1" } }));
  EXPECT_TRUE(m_emits->of(pvp::event::ACTION_TIMEOUT).empty());

  // The other's turn: the timer alone; when it runs out the server hears so.
  receive(pvp::event::ACTION_AMBUSH, Value { { "id", 70402 } });
  EXPECT_FALSE(battleShown("actionBar"));
  EXPECT_TRUE(battleShown("turnTimerMc"));
  EXPECT_EQ(battleText("statusTxt"), "Hayate's turn");
  runtime.advance(20000);
  EXPECT_EQ(m_emits->of(pvp::event::ACTION_TIMEOUT).size(), 1u);
  EXPECT_EQ(m_emits->of(pvp::event::ACTION_DODGE).size(), 1u);

  // A bar that names nobody's turn is raced here and its winner told; one with a stranger's head changes nothing.
  receive(pvp::event::START_ATTACK_BAR,
          Value::parse(R"({"x":[{"i":70001,"a":52,"p":0,"f":100},{"i":70402,"a":104,"p":0,"f":0}]})"));
  ASSERT_EQ(m_emits->of(pvp::event::AMBUSH).size(), 1u);
  const Value ambush = ITEM_OF(m_emits->of(pvp::event::AMBUSH), 0);
  EXPECT_EQ(ambush["char_id"], "70402");
  EXPECT_EQ(ambush["team"], "enemy");
  EXPECT_EQ(ambush["x"], Value::parse(R"([{"team":"player","num":0,"id":"70001","x":400},
                                          {"team":"enemy","num":0,"id":"70402","x":600}])"));
  receive(pvp::event::START_ATTACK_BAR, Value::parse(R"({"x":[{"i":99,"a":1,"p":10,"f":0,"w":true}]})"));
  EXPECT_EQ(bar->heads(), 2u);
  EXPECT_EQ(m_emits->of(pvp::event::AMBUSH).size(), 1u);
}

// A spectator sees its first bar's heads at once where the record puts them, and every later bar's at their spectator
// places; it is offered no turn and writes no timeout.
TEST_F(PvPTurnsTest, ASpectatorSeesTheHeadsAtTheirPlacesAndHasNoTurn) {
  startScripted(true);
  receive(pvp::event::START_ATTACK_BAR,
          Value::parse(
              R"({"x":[{"i":70001,"a":52,"p":600,"s":20,"f":0,"w":true},{"i":70402,"a":52,"p":480,"s":40,"f":0}]})"));
  const AgilityBar* bar = battle()->agilityBar();
  ASSERT_TRUE(bar && bar->head("70402"));
  EXPECT_EQ(bar->head("70402")->x(), 480) << "at once, no move";
  receive(
      pvp::event::START_ATTACK_BAR,
      Value::parse(
          R"({"x":[{"i":70001,"a":52,"p":100,"s":120,"f":0},{"i":70402,"a":52,"p":600,"s":590,"f":480,"w":true}]})"));
  runtime.advance(static_cast<int64_t>(AgilityBar::HEAD_MOVE_SECONDS * 1000) + 50);
  EXPECT_EQ(bar->head("70001")->x(), 120);
  EXPECT_EQ(bar->head("70402")->x(), 590);
  receive(pvp::event::ACTION_AMBUSH, Value { { "id", 70001 } });
  EXPECT_FALSE(battleShown("actionBar"));
  EXPECT_TRUE(battleShown("turnTimerMc"));
  runtime.advance(21000);
  EXPECT_TRUE(m_emits->of(pvp::event::ACTION_TIMEOUT).empty());
  EXPECT_TRUE(m_emits->of(pvp::event::ACTION_DODGE).empty());
}

// An act lands on its target at its hit; the updates that come while it is shown wait for its end, and one of the
// next turn's start waits for that turn's act. Each act shown is reported once, with its kind.
TEST_F(PvPTurnsTest, AnActLandsOnItsTargetAndTheUpdatesWaitForIt) {
  startScripted();
  receive(pvp::event::ACTION_AMBUSH, Value { { "id", 70402 } });
  receive(pvp::event::ACTION_WEAPON, Value::parse(R"({"id":70402,"action":"weapon","targets":[70001],
      "stat":{"hp":1740,"cp":1310},"stats":[{"id":70001,"stat":{"hp":1132}}],"overlays":[{"id":70001,"amount":608}]})"));
  EXPECT_TRUE(battle()->actPlaying());
  EXPECT_FALSE(battleShown("turnTimerMc")) << "the act ends the turn's time";
  receive(pvp::event::UPDATE_INFO, Value::parse(R"({"id":70001,"stat":{"cp":1000}})"));
  receive(pvp::event::UPDATE_INFO,
          Value::parse(R"({"id":70001,"turnStart":true,"skillCooldowns":{"skill_1":{"cd":3}}})"));
  EXPECT_EQ(battleText("player.cpTxt"), "CP 1310/1310") << "the update waits for the act";
  ASSERT_TRUE(waitFor([&] { return battle()->actsShown() == 1; }));
  EXPECT_EQ(battle()->hpOf(Battle::Player), 1132);
  EXPECT_EQ(battle()->hpOf(Battle::Enemy), 1740);
  EXPECT_EQ(battleText("player.hpTxt"), "HP 1132/1740");
  EXPECT_EQ(battleText("player.cpTxt"), "CP 1000/1310");
  EXPECT_EQ(battle()->cooldownOf("skill_1"), 0) << "the next turn's start waits for its act";
  ASSERT_EQ(m_emits->of(pvp::event::ACTION_FINISHED).size(), 1u);
  EXPECT_EQ(ITEM_OF(m_emits->of(pvp::event::ACTION_FINISHED), 0),
            Value({ { "battle_id", "b-1" }, { "action", "weapon" } }));

  // The next turn's jutsu: its cost leaves the caster at once, the cooldown update of the turn's start lands before
  // it, and its clip's end reports it with its skill.
  receive(pvp::event::ACTION_SKILL, Value::parse(R"({"id":70001,"action":"skill","skillId":"skill_1",
      "skillName":"Test Jutsu","cpCost":100,"targets":70402,"stat":{"cp":900},"stats":[{"id":70402,"stat":{"hp":1000}}],
      "overlays":[{"id":70402,"amount":740,"color":16776960}]})"));
  EXPECT_EQ(battle()->cooldownOf("skill_1"), 3);
  EXPECT_EQ(battleText("player.cpTxt"), "CP 900/1310");
  EXPECT_EQ(battleText("statusTxt"), "Kaito: Test Jutsu");
  ASSERT_TRUE(waitFor([&] { return battle()->actsShown() == 2; }));
  EXPECT_EQ(battle()->hpOf(Battle::Enemy), 1000);
  EXPECT_EQ(battle()->hpOf(Battle::Player), 1132);
  ASSERT_EQ(m_emits->of(pvp::event::ACTION_FINISHED).size(), 2u);
  EXPECT_EQ(ITEM_OF(m_emits->of(pvp::event::ACTION_FINISHED), 1),
            Value({ { "battle_id", "b-1" }, { "action", "skill" }, { "skillId", "skill_1" } }));

  // A skip, a run and rows of nobody: shown, and nothing of a stranger's changes a fighter.
  receive(pvp::event::ACTION_SKIP, Value { { "id", 70402 } });
  receive(pvp::event::ACTION_WEAPON,
          Value::parse(R"({"id":99,"targets":[70001],"stats":[{"id":70001,"stat":{"hp":1}}]})"));
  receive(pvp::event::UPDATE_INFO, Value::parse(R"({"id":99,"stat":{"hp":1}})"));
  EXPECT_EQ(battle()->hpOf(Battle::Player), 1132);
  EXPECT_EQ(battle()->actsShown(), 2u);
  receive(pvp::event::ACTION_WEAPON, Value::parse(R"({"id":70402,"stats":[{"id":70001,"stat":{"hp":"lots"}}]})"));
  ASSERT_FALSE(messages().empty());
  EXPECT_NE(LAST_OF(messages()).find("hp"), std::string::npos) << LAST_OF(messages());
  EXPECT_EQ(battle()->hpOf(Battle::Player), 1132);
  receive(pvp::event::ACTION_RUN, Value { { "id", 70402 } });
  EXPECT_EQ(battleText("statusTxt"), "Hayate " + std::string(Battle::FLED));
  EXPECT_EQ(m_emits->of(pvp::event::ACTION_FINISHED).size(), 2u) << "a run is not shown, so not reported";
}

TEST_F(PvPTurnsTest, TheBattleChatKeepsItsLastLinesAndAReplayHasNoInput) {
  startScripted();
  for (int i = 0; i < 27; ++i)
    receive(pvp::event::BATTLE_MESSAGE, Value { { "character", { { "name", "Hayate" }, { "id", 70402 } } },
                                                { "message", "line " + std::to_string(i) } });
  ASSERT_EQ(battle()->chatLines().size(), Battle::CHAT_LINES);
  EXPECT_EQ(FIRST_OF(battle()->chatLines()), "Hayate [70402]: line 2");
  EXPECT_EQ(LAST_OF(battle()->chatLines()), "Hayate [70402]: line 26");
  auto input = battle()->part<platform::display::TextField>("chatBoxMc.chatInputMc");
  EXPECT_FALSE(input->visible()) << "the test's catcher stands where a replay would";
}

// --- a battle fought on the local server ---------------------------------------------------------------------------

// Kaito's client fights Hayate, another player of the same level whose socket attacks with the weapon on its turns and reports every act
// it is shown; Kaito casts each jutsu that is ready, else attacks. After every act the client shows, each side's HP
// and CP are the server's. Then the battle's replay from the server plays the same turns.
class PvPFoughtTest : public PvPTurnsTest {
 protected:
  struct Rival {
    std::unique_ptr<OtherPlayer> player;
    size_t seen { 0 };
    std::string battleId;
    std::vector<std::pair<std::string, Value>> acts;
    int64_t id { 70101 };
    // Answers the rows heard since the last time: its turns with the weapon, every act with its report.
    void pump() {
      for (; seen < player->heard.size(); ++seen) {
        const auto& [event, payload] = player->heard[seen];
        if (event == "Battle.started") battleId = platform::getString(payload, "battleId");
        if (event == "Battle.action.ambush" && platform::toInt(payload["id"]) == id)
          player->emit("Battle.action.weapon", Value { { "battle_id", battleId } });
        const std::string kind = pvp::actKind(event);
        if (kind.empty() || kind == "run" || platform::has(payload, "error")) continue;
        acts.emplace_back(kind, payload);
        Value report { { "battle_id", battleId }, { "action", kind } };
        if (kind == "skill") report["skillId"] = payload["skillId"];
        player->emit("Battle.action.finished", std::move(report));
      }
    }
  };

  std::optional<Battle::Side> sideOf(const Value& unit) const {
    for (Battle::Side side : { Battle::Player, Battle::Enemy })
      if (platform::toString(unit) == std::to_string(battle()->idOf(side))) return side;
    return std::nullopt;
  }
  // The client's figures against the record's, for the actor and every unit it names.
  void expectFigures(const Value& act) {
    auto check = [&](const Value& unit, const Value& stat) {
      const auto side = sideOf(unit);
      ASSERT_TRUE(side) << unit;
      const std::string path = *side == Battle::Player ? "player." : "enemy.";
      if (stat.contains("hp")) {
        EXPECT_EQ(battle()->hpOf(*side), stat["hp"].get<double>()) << act;
        EXPECT_EQ(battleText(path + "hpTxt"),
                  "HP " + std::to_string(stat["hp"].get<int>()) + "/" +
                      std::to_string(static_cast<int>(battle()->fighter(*side)->getMaxHP())))
            << act;
      }
      if (stat.contains("cp")) { EXPECT_EQ(battle()->cpOf(*side), stat["cp"].get<double>()) << act; }
    };
    if (act.contains("stat")) check(act["id"], act["stat"]);
    for (const Value& other : platform::at(act, "stats")) check(other["id"], other["stat"]);
  }
};

TEST_F(PvPFoughtTest, EachSidesHPAfterEveryActIsTheServersAndTheReplayPlaysTheSameTurns) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->character != nullptr; }));
  Rival rival { other(70402) };
  rival.id = 70402;
  for (const char* event :
       { "Battle.startAttackBar", "Battle.action.ambush", "Battle.action.weapon", "Battle.action.skill",
         "Battle.action.charge", "Battle.action.dodge", "Battle.action.skip" })
    rival.player->socket->on(
        event, [p = rival.player.get()](const platform::SocketIoEvent& e) { p->heard.emplace_back(e.name, e.arg(0)); });
  // Kaito hosts a custom room and Hoshiro joins it ready; the host starts.
  auto pvp = PvPSocket::getInstance();
  pvp->emit("Room.create", { Value { { "settings", Value { { "stage", "mission_1055" }, { "mode", "casual" } } },
                                     { "password", "" } } });
  ASSERT_TRUE(waitFor([&] { return !platform::getString(lobby->roomInfo(), "room_id").empty(); }));
  const std::string room = platform::getString(lobby->roomInfo(), "room_id");
  rival.player->emit("Room.join", Value { { "id", room }, { "password", "" } });
  ASSERT_TRUE(waitFor([&] { return rival.player->last("Room.joinedAsEnemy"); }));
  rival.player->emit("Room.ready", Value::object());
  ASSERT_TRUE(waitFor([&] { return rival.player->last("Room.allReady"); }));
  pvp->emit("Battle.start", Value::array({ room }));
  ASSERT_TRUE(waitFor([&] { return battle() && battle()->ready(); }));
  ASSERT_TRUE(waitFor([&] {
    rival.pump();
    return !rival.battleId.empty();
  }));
  for (int n = 0; n < 2; ++n) rival.player->emit("Battle.readyToFight", Value { { "battle_id", rival.battleId } });
  const std::string battleId = battle()->start().battleId;

  size_t checked = 0;
  int ownTurns = 0;
  while (true) {
    ASSERT_LT(checked, 30u) << "the battle goes on too long";
    ASSERT_TRUE(waitFor([&] {
      rival.pump();
      return battle()->ownTurn() || rival.acts.size() > checked || rival.player->last("Battle.ended");
    }));
    if (rival.acts.size() > checked) {
      // The act as the client shows it, before anything of the next is asked for.
      ASSERT_TRUE(waitFor([&] { return battle()->actsShown() > checked; }, 60000)) << rival.acts[checked].second;
      expectFigures(rival.acts[checked].second);
      ++checked;
      continue;
    }
    if (rival.player->last("Battle.ended")) break;
    if (!battle()->ownTurn()) continue;
    ++ownTurns;
    int slot = -1;
    for (size_t i = 0; i < battle()->skills().size(); ++i) {
      if (battle()->cooldownOf(battle()->skills()[i]) == 0 && slot < 0) slot = static_cast<int>(i);
    }
    clickInBattle(slot >= 0 && ownTurns % 2 == 1 ? "actionBar.skill_" + std::to_string(slot) : "actionBar.btnAttack");
  }
  EXPECT_GE(rival.acts.size(), 4u) << "a battle of several turns";
  EXPECT_GE(ownTurns, 2);
  bool cast = false;
  for (const auto& [kind, act] : rival.acts) cast = cast || (kind == "skill" && act["id"] == 70001);
  EXPECT_TRUE(cast) << "Kaito cast a jutsu";
  const int64_t winner = platform::toInt((*rival.player->last("Battle.ended"))["id"]);
  const Battle::Side loser = winner == 70001 ? Battle::Enemy : Battle::Player;
  EXPECT_EQ(battle()->hpOf(loser), 0) << "the battle ended when a fighter's HP was gone";
  // Every act shown was reported by this client.
  const auto sent = received();
  EXPECT_EQ(static_cast<size_t>(std::count(sent.begin(), sent.end(), "Battle.action.finished")), rival.acts.size());
  const double playerHp = battle()->hpOf(Battle::Player), enemyHp = battle()->hpOf(Battle::Enemy);

  // The replay of that battle: the same acts, the same figures, nothing sent to the server.
  PvPBattleManager::endBattle();
  ASSERT_TRUE(waitFor([&] { return lobby->inLobby() && lobby->replayBaseUrl().has_value(); }));
  const auto url = PvPReplayPlayer::replayUrl(*lobby->replayBaseUrl(), battleId);
  ASSERT_TRUE(url);
  std::optional<platform::Bytes> bytes;
  PvPReplayPlayer::download(
      *url, [&](platform::Bytes b) { bytes = std::move(b); }, [] {});
  ASSERT_TRUE(waitFor([&] { return bytes.has_value(); }));
  auto record = PvPReplayPlayer::decode(std::move(*bytes));
  ASSERT_TRUE(record) << record.refusal();
  size_t recordedActs = 0, bars = 0;
  for (const auto& e : record->events) {
    recordedActs += !pvp::actKind(e.name).empty();
    bars += e.name == pvp::event::START_ATTACK_BAR;
  }
  EXPECT_EQ(recordedActs, rival.acts.size());
  lobby->startReplay(*record);
  ASSERT_TRUE(battle());
  ASSERT_TRUE(waitFor([&] { return battle()->actsShown() == recordedActs && !battle()->actPlaying(); }, 120000));
  EXPECT_EQ(battle()->agilityBar()->bars(), static_cast<int>(bars));
  EXPECT_EQ(battle()->hpOf(Battle::Player), playerHp);
  EXPECT_EQ(battle()->hpOf(Battle::Enemy), enemyHp);
  const auto after = received();
  EXPECT_EQ(static_cast<size_t>(std::count(after.begin(), after.end(), "Battle.action.finished")), rival.acts.size())
      << "the replay's reports stay with the replay";
}

}  // namespace
}  // namespace dw::test
