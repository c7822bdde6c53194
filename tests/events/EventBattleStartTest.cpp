// The signed start of the seasonal event battles, shared by their menus: the rows and their digests (fixed
// vectors under a deployment key, so that the SHA-256 rows and the digest kit's rows differ), the request's fields
// and its digest text, the reading of the reply, the launch's teams under each row's flag, and the battle engine's
// finish of each row in its flag order.
#include <gtest/gtest.h>

#include "Combat/BattleFinish.h"
#include "Combat/BattleManager.h"
#include "EventScreenFixture.h"
#include "Managers/REVAD.h"
#include "Storage/EnemyInfo.h"
#include "com/net/Deployment.h"
#include "events/BossEvent.h"
#include "platform/crypto/Digest.h"

namespace dw::test {
namespace {

using bossevent::StartDigest;

// Puts a known digest key and a one-enemy table in place for each test and takes both away again
// afterwards. The expected texts and hex digests below hold only under these two settings.
class EventBattleStart : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    // The second argument keys the digests: the last test recomputes one as an HMAC under this
    // same string. Changing it means recomputing the four constants below.
    Deployment::setResultDigest("", "deployment-key");
    // The request's enemy summary, "id:ene_9201|hp:1|agility:60", repeats this record's id, hp and
    // agility, so changing one of those three changes the digest input. The level and cp do not
    // appear in it.
    EnemyInfo::constructData(Value::parse(
        R"([{"id":"ene_9201","name":"Phantom Kyunoki","level":95,"hp":1,"cp":1,"agility":60,"accuracy":100}])"));
  }
  // Undone in the reverse order of SetUp, with the base fixture last, so that neither the key nor
  // the enemy table reaches a later test.
  void TearDown() override {
    Deployment::setResultDigest("", "");
    EnemyInfo::reset();
    EventScreenFixture::TearDown();
  }
};

// The start digest of "70401ene_9201id:ene_9201|hp:1|agility:6075" (char_id, boss, summary, agility) and the reply
// digest of "ene_9201c0de70401" (boss, code, char_id) under the key "deployment-key".
constexpr std::string_view SHA_START = "20e2bfbc259e8b9becaf95461bbbc7a72a2e27c9ee2f1f69ef5bb9e70b4c5759";
constexpr std::string_view KIT_START = "9b8b2f87dd9223a8e4d2bb568f2262b62ee6eed0760fa503c77a50befd88bddc";
constexpr std::string_view SHA_REPLY = "a9f081b88a76c292a3a84bc0f6321733b806363027ceba0168bc3ee2a645248b";
constexpr std::string_view KIT_REPLY = "ab8566c124c8c4aa78e5f558cece6b6f04d4beb7edf6608585b2b4e5912620fc";

// What the tests expect of one event's start row. The flag points at the live static in Character,
// so writing through it changes global battle state even though the table itself is const.
struct Row {
  std::string_view service;
  bool* flag;
  StartDigest digest;
  bool checksReply;
};
// The order matters: the first test compares this table with the start rows index by index, and
// the last one takes it as the order in which the engine prefers flags. A new event needs its
// entry at the same position in both.
const Row ROWS[] = {
  { "ShadowCircusEvent2026", &Character::is_circus_event, StartDigest::RevadBattle, false },
  { "FortuneFestivalEvent", &Character::is_fortune_event, StartDigest::Revad, false },
  { "HanamiEvent2026", &Character::is_hanami_event, StartDigest::Revad, true },
  { "EasterEvent2026", &Character::is_easter_event, StartDigest::Revad, true },
  { "WorldMasterGames2025", &Character::is_world_master_games_event, StartDigest::Sha256, true },
  { "SummerEvent2025", &Character::is_summer_event_2025, StartDigest::Sha256, true },
  { "SummerEvent2026", &Character::is_summer_event, StartDigest::Sha256, true },
  { "IndependenceEvent2025", &Character::is_independence_event, StartDigest::Sha256, true },
  { "YinYangEvent", &Character::is_yinyang_event, StartDigest::Sha256, true },
  { "HalloweenEvent2025", &Character::is_halloween_event, StartDigest::Sha256, true },
  { "ConfrontingDeathEvent2025", &Character::is_confronting_death_event, StartDigest::Sha256, false },
  { "ThanksGivingEvent2025", &Character::is_thanksgiving_event, StartDigest::Sha256, true },
  { "WorldCupEvent2026", &Character::is_worldcup_event, StartDigest::Sha256, true },
};

TEST_F(EventBattleStart, TheRowsInTheEnginesFlagOrderWithTheirDigests) {
  const auto rows = bossevent::startRows();
  // Stops the test here on a length mismatch, since the loop indexes ROWS by the other table's
  // size.
  ASSERT_EQ(rows.size(), std::size(ROWS));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& want = ROWS[i];
    SCOPED_TRACE(std::string(want.service));
    EXPECT_EQ(rows[i].service, want.service);
    EXPECT_EQ(rows[i].flag, want.flag);
    EXPECT_EQ(rows[i].digest, want.digest);
    EXPECT_EQ(rows[i].checksReply, want.checksReply);
    // Compares addresses, not contents: the lookup by name must return the very element that
    // startRows exposes, so a copied table would fail.
    EXPECT_EQ(bossevent::startRow(want.service), &rows[i]);
    // Revad and RevadBattle both count as the kit here and must give the same hex for both texts.
    const bool kit = want.digest != StartDigest::Sha256;
    // The text ends in two numbers run together: the 60 closes the enemy summary and the 75 is the
    // character's agility.
    EXPECT_EQ(bossevent::digestBy(rows[i].digest, "70401ene_9201id:ene_9201|hp:1|agility:6075"),
              kit ? KIT_START : SHA_START);
    EXPECT_EQ(bossevent::digestBy(rows[i].digest, "ene_9201c0de70401"), kit ? KIT_REPLY : SHA_REPLY);
  }
  EXPECT_EQ(bossevent::startRow("PhantomKyunokiEvent2026"), nullptr);
}

TEST_F(EventBattleStart, TheRequestJoinsItsFourValuesWithNothingBetween) {
  for (const Row& want : ROWS) {
    SCOPED_TRACE(std::string(want.service));
    const auto request = bossevent::startRequest(*bossevent::startRow(want.service), "ene_9201");
    ASSERT_EQ(request.args.size(), 6u);
    EXPECT_EQ(request.args[0], 70401);
    EXPECT_EQ(request.args[1], "ene_9201");
    // Has to hold before the value is read as int64 below. A fraction would also bring a decimal
    // point into the digest text.
    ASSERT_TRUE(request.args[2].is_number_integer()) << "the agility is a whole number";
    EXPECT_EQ(request.args[3], "id:ene_9201|hp:1|agility:60");
    // The agility is taken from the request itself, so the test fixes how the text is joined and
    // not the character's stats. An agility of 75 would end the text in "agility:6075".
    EXPECT_EQ(request.digestInput,
              "70401ene_9201id:ene_9201|hp:1|agility:60" + std::to_string(request.args[2].get<int64_t>()));
    EXPECT_EQ(request.args[4], bossevent::digestBy(want.digest, request.digestInput));
    EXPECT_EQ(request.args[5], "session-1");
  }
}

TEST_F(EventBattleStart, AReplyLaunchesOnlyWithItsCodeAndAHashThatHolds) {
  // The reply names no boss and readStart is given none, yet the reply digest covers
  // "ene_9201c0de70401", so the boss has to be set beforehand.
  Character::christmas_boss_id = "ene_9201";
  // An empty told marks a reply that must be accepted. A refusal has an empty code and tells the
  // reply's result, or "Unknown Error" when it has none.
  struct Case {
    std::string_view service;
    Value reply;
    std::string code, told;
  } cases[] = {
    { "HalloweenEvent2025", { { "status", 1 }, { "code", "c0de" }, { "hash", SHA_REPLY } }, "c0de", "" },
    { "HanamiEvent2026", { { "status", 1 }, { "code", "c0de" }, { "hash", KIT_REPLY } }, "c0de", "" },
    // A hash of another battle code, or of the other digest, is refused with the reply's text.
    { "HalloweenEvent2025",
      { { "status", 1 }, { "code", "c0dX" }, { "hash", SHA_REPLY }, { "result", "Bad hash" } },
      "",
      "Bad hash" },
    { "HanamiEvent2026", { { "status", 1 }, { "code", "c0de" }, { "hash", SHA_REPLY } }, "", "Unknown Error" },
    { "YinYangEvent", { { "status", 1 }, { "hash", SHA_REPLY } }, "", "Unknown Error" },
    { "YinYangEvent",
      { { "status", 2 }, { "result", "You do not have enough energy." } },
      "",
      "You do not have enough energy." },
    { "SummerEvent2025", { { "status", 0 } }, "", "Unknown Error" },
    // The run of two battles compares no hash.
    { "ConfrontingDeathEvent2025", { { "status", 1 }, { "code", "c0de" }, { "hash", "0000" } }, "c0de", "" },
    { "ConfrontingDeathEvent2025", { { "status", 1 } }, "", "Unknown Error" },
    // The festival's start answers a code alone.
    { "FortuneFestivalEvent", { { "status", 1 }, { "code", "c0de" } }, "c0de", "" },
    { "FortuneFestivalEvent", { { "status", 2 }, { "result", "Not now." } }, "", "Not now." },
    { "ShadowCircusEvent2026", { { "status", 1 }, { "code", "c0de" } }, "c0de", "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.service) + " " + c.reply.dump());
    const auto answer = bossevent::readStart(*bossevent::startRow(c.service), c.reply);
    EXPECT_EQ(answer.accepted(), c.told.empty());
    EXPECT_EQ(answer.code, c.code);
    EXPECT_EQ(answer.refusal, c.told);
  }
}

TEST_F(EventBattleStart, TheLaunchMakesEachRowsTeams) {
  Character::character_recruit_ids = { "npc_1", "npc_2" };
  const std::vector<std::string> all = { "char_70401", "npc_1", "npc_2" };
  for (const Row& want : ROWS) {
    SCOPED_TRACE(std::string(want.service));
    // Each row starts from a reset state. The temporary recruits are emptied before the
    // Independence row adds its ally, or npc_107 would still be there for the rows after it.
    Character::resetBattleInfo();
    Character::temp_recruit_ids.clear();
    // The shell sets the Independence ally when it opens the battle screen under the flag; set here as it does.
    if (want.flag == &Character::is_independence_event) Character::temp_recruit_ids = { "npc_107" };
    bossevent::startEventBattle(*shell, *want.flag, "c0de", "mission_1", { "ene_1", "ene_2", "ene_3", "ene_4" });
    EXPECT_TRUE(*want.flag);
    EXPECT_EQ(Character::battle_code, "c0de");
    EXPECT_EQ(Character::mission_id, "mission_1");
    EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_1", "ene_2", "ene_3" }))
        << "four ids make a team of three";
    // A team holds three. Normally that is the player and both recruits; Hanami sends the player
    // alone; under Independence npc_107 takes the second place, npc_1 moves to the third and npc_2
    // is left out.
    std::vector<std::string> team = all;
    if (want.flag == &Character::is_hanami_event) team = { "char_70401" };
    if (want.flag == &Character::is_independence_event) team = { "char_70401", "npc_107", "npc_1" };
    EXPECT_EQ(BattleManager::getPlayerTeam(), team);
  }
  Character::resetBattleInfo();
  bossevent::startEventBattle(*shell, Character::is_halloween_event, "c0de", "mission_1", { "ene_1" });
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "ene_1" })) << "one id: the boss alone";
}

TEST_F(EventBattleStart, TheEngineFinishesTheFirstFlagSetWithTheKitsBattleDigest) {
  Character::christmas_boss_id = "ene_9201";
  Character::battle_code = "c0de";
  // Built once, after the boss and code are set, and reused in each round, so the argument and the
  // digest text can be compared with the same string.
  const std::string payload = BattleFinish::payload();
  for (size_t i = 0; i < std::size(ROWS); ++i) {
    SCOPED_TRACE(std::string(ROWS[i].service));
    // The round before left its flags set. Without this, round 1 would still have the circus flag
    // up and the engine would pick row 0 again.
    for (const Row& row : ROWS) *row.flag = false;
    // This row's flag and every later one: the engine takes this row.
    for (size_t k = i; k < std::size(ROWS); ++k) *ROWS[k].flag = true;
    const auto request = BattleFinish::eventRequest(payload, 250);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->call, std::string(ROWS[i].service) + ".finishBattle");
    ASSERT_EQ(request->args.size(), 7u);
    EXPECT_EQ(request->args[0], 70401);
    EXPECT_EQ(request->args[1], "ene_9201");
    EXPECT_EQ(request->args[2], "c0de");
    EXPECT_EQ(request->args[5], payload);
    EXPECT_EQ(request->args[6], "session-1");
    // Character id, boss, code and the 250 passed above, then the payload, joined without
    // separators.
    EXPECT_EQ(request->digestInput, "70401ene_9201c0de250" + payload);
    // The finish uses the battle digest for every row, including those whose start is signed with
    // Sha256. The next line pins that digest down as an HMAC-SHA256 under the deployment key.
    EXPECT_EQ(request->args[4], REVAD::battleHash(request->digestInput));
    EXPECT_EQ(request->args[4], platform::crypto::hmacSha256Hex("deployment-key", request->digestInput));
  }
  // The flags are statics that outlive the test, and the last round leaves the World Cup flag set.
  for (const Row& row : ROWS) *row.flag = false;
}

}  // namespace
}  // namespace dw::test
