// The Easter and Fortune Festival lucky draws against the local server on the test's clock: draws paid with the
// draw coin and with tokens (skip on and off), the bonus track and a claim, the personal history, each as the server
// received it.
#include <gtest/gtest.h>

#include "EventServerFixture.h"
#include "events/GachaMachine.h"
#include "platform/display/MovieClip.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Unlike the scripted fixture, the answers here come from a running server and the prizes are not
// fixed in advance. The tests therefore wait for conditions instead of counting steps, and work
// out balances from the calls and answers that the server recorded.
class FestivalServerTest : public EventServerTest {
 protected:
  FestivalServerTest() : EventServerTest("dw_festival_server_test") {}

  // Tokens that the prizes of the draws' answers brought (the common tier holds tokens_5).
  static int64_t prizeTokens(const Value& draws) {
    // Drawn tokens flow back into the balance, so a test cannot expect the price alone to be
    // missing. Answers holding one tokens_5 and one material add 5; two tokens_5 add 10; other
    // prizes add nothing.
    int64_t n = 0;
    for (const Value& d : draws)
      for (const Value& r : platform::at(platform::at(d, "answer"), "rewards")) n += r == "tokens_5" ? 5 : 0;
    return n;
  }
  void openGacha(const char* name) {
    shell->loadExternalSwfPanel(name, name);
    // The coin text is empty until the opening answer has been applied, so waiting for it as well
    // as for the overlay keeps a test from pressing buttons before the balance is known.
    ASSERT_TRUE(until([&] { return shown() && shown()->name() == name && !overlayUp() && textAt("IconTxt") != ""; }))
        << "the movie from the content host and the coin balance";
  }
};

TEST_F(FestivalServerTest, TheEasterDrawWithCoinsAndTokensItsBonusTrackAndHistory) {
  enter("kazan", "emberfall");
  // Read before any draw, as the base for the balance check after both draws.
  const int64_t tokens = Character::account_tokens.get();
  openGacha("EasterGacha");
  EXPECT_EQ(textAt("IconTxt"), "10");
  press("ticketBtn_3");
  // Three coins of the starting ten are spent, and the text changes once the answer is in.
  ASSERT_TRUE(settle([&] { return textAt("IconTxt") == "7"; })) << lastMessage();
  ASSERT_TRUE(settle([&] { return rewardPopups() == 1; })) << "the prizes at the machine's 89th frame";
  // Easter's draw buttons stay off until the machine is idle again. Without this wait the token
  // draw below would be ignored and its popup would never come.
  ASSERT_TRUE(settle([&] {
    return std::dynamic_pointer_cast<platform::display::MovieClip>(at("machineMC"))->currentLabel() == "idle";
  }));
  closeReward();
  press("btnSkip");
  press("tokenBtn_1");
  ASSERT_TRUE(settle([&] { return rewardPopups() == 1; })) << lastMessage();
  const Value draws = callsNamed("EasterEvent2026.playGacha");
  // One token draw costs 20; the coin draw takes no tokens, but its prizes may have brought some,
  // so both answers are summed.
  EXPECT_EQ(Character::account_tokens.get(), tokens - 20 + prizeTokens(draws));
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(ITEM_OF(draws[0]["args"], 2), "coins");
  EXPECT_EQ(ITEM_OF(draws[0]["args"], 3), 3);
  EXPECT_EQ(ITEM_OF(draws[1]["args"], 2), "tokens");
  EXPECT_EQ(draws[1]["answer"]["status"], 1);
  closeReward();

  press("historyBtn");
  ASSERT_TRUE(settle([&] { return at("bonusMC")->visible() && !overlayUp(); }));
  // Three coin draws and one token draw make four, which opens the tier at 3 draws and leaves the
  // one at 5 shut.
  EXPECT_EQ(textAt("bonusMC.txt_draws"), "You've drawn 4 times !");
  ASSERT_TRUE(at("bonusMC.btn_claim_1")->visible()) << "3 draws reached";
  EXPECT_FALSE(at("bonusMC.btn_claim_2")->visible()) << "5 draws not yet";
  press("bonusMC.btn_claim_1");
  ASSERT_TRUE(settle([&] { return rewardPopups() == 1; })) << lastMessage();
  ASSERT_TRUE(settle([&] { return !overlayUp() && !at("bonusMC.btn_claim_1")->visible(); }));
  // The server receives the tier's index, 1, and not its requirement of 3 draws.
  EXPECT_EQ(ITEM_OF(ITEM_OF(callsNamed("EasterEvent2026.claimBonusMilestone"), 0)["args"], 2), 1);
  closeReward();
  press("bonusMC.btn_close");

  press("personalBtn");
  ASSERT_TRUE(settle([&] { return at("historyMC")->visible() && !overlayUp(); }));
  EXPECT_EQ(textAt("historyMC.pageTxt"), "1/1");
  // Rows count from 0, so four prizes fill rows 0 to 3 and leave row 4 hidden.
  EXPECT_TRUE(at("historyMC.history_3")->visible()) << "four prizes drawn";
  EXPECT_FALSE(at("historyMC.history_4")->visible());
  EXPECT_TRUE(at("historyMC.history_0.tokenIcon")->visible()) << "the latest, paid with tokens";
  shown()->destroy();
}

TEST_F(FestivalServerTest, TheFortuneDrawAsAPanelMovieCallsAtItsEightyNinthFrame) {
  enter("kazan", "emberfall");
  const int64_t tokens = Character::account_tokens.get();
  openGacha("FortuneFestivalGacha");
  press("btnPanelMc.tokenBtn_3");
  // Skip is off here, so the press only starts the machine. Easter, by contrast, sends its call at
  // the press.
  EXPECT_TRUE(callsNamed("FortuneFestivalEvent.getGachaRewards").empty()) << "not before the 89th frame";
  ASSERT_TRUE(settle([&] { return rewardPopups() == 1; })) << lastMessage();
  const Value draws = callsNamed("FortuneFestivalEvent.getGachaRewards");
  // Three draws cost 100 tokens, less whatever token prizes they brought back.
  EXPECT_EQ(Character::account_tokens.get(), tokens - 100 + prizeTokens(draws));
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(ITEM_OF(draws[0]["args"], 0), Character::sessionkey) << "the session key first";
  // One reward for each of the three draws paid for.
  EXPECT_EQ(draws[0]["answer"]["rewards"].size(), 3u);
  closeReward();
  press("btnPanelMc.prizelistBtn");
  ASSERT_TRUE(settle([&] { return at("popupPrizeListMC")->visible() && !overlayUp(); }));
  EXPECT_EQ(textAt("popupPrizeListMC.panelMC.dec1Txt"), "Biggest Prize");
  EXPECT_TRUE(at("popupPrizeListMC.panelMC.nextBtn_1")->visible()) << "eleven middle prizes: two pages";
  shown()->destroy();
}

}  // namespace
}  // namespace dw::test
