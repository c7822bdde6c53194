// The battle pass as the player meets it (fixtures/scripts/battle-pass.txt through the application object against the
// local server): opened from the HUD's pass button, a claim, ten levels bought, "Claim All" and the elite pass, each
// reaching the record and the server.
#include <gtest/gtest.h>

#include "../road/HudOnRoad.h"
#include "../road/RoadScript.h"
#include "Storage/Character.h"

namespace dw::test {
namespace {

TEST(ScriptedBattlePass, TheHudsButtonOpensThePassWhoseClaimsAndPurchasesReachTheServer) {
  auto run =
      playRoad("battle-pass.txt", { "battle-pass.png", "battle-pass-page-3.png", "battle-pass-claimed.png",
                                    "battle-pass-buy-levels.png", "battle-pass-claim-all.png", "battle-pass-elite.png",
                                    "battle-pass-elite-bought.png", "village-after-battle-pass.png" });
  ASSERT_TRUE(run);
  // 1200 tokens, level 12's 50, 500 for ten levels, the tokens of levels 6 and 10 from Claim All, 800 for the pass.
  EXPECT_EQ(Character::account_tokens.get(), 1200 + 50 - 500 + 30 + 40 - 800);
  expectHudFollowsRecord(*run);
  auto pass =
      replyTo(*run, "BattlePass.getData", platform::Value::array({ Character::char_id, Character::sessionkey, 0 }));
  ASSERT_TRUE(pass);
  const platform::Value& data = (*pass)["data"];
  EXPECT_EQ(platform::at(data, "battle_pass_level"), platform::Value(22));
  EXPECT_EQ(platform::at(data, "is_premium"), platform::Value(1));
  EXPECT_EQ(platform::at(data, "free_data"), platform::Value("1,1,1,1,1,1,1,1,1,1,1,1"));
  EXPECT_EQ(platform::at(data, "elite_data"), platform::Value("0,0,0,0,0,0,0,0,0,0,0,0"));
}

}  // namespace
}  // namespace dw::test
