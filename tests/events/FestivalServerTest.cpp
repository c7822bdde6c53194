// The Easter and Fortune Festival lucky draws against the local server on the test's clock: draws paid with the
// draw coin and with tokens (skip on and off), the bonus track and a claim, the personal history, each as the server
// received it.
#include <gtest/gtest.h>

#include "../Panels/AccountShopsFixture.h"
#include "events/GachaMachine.h"
#include "platform/display/MovieClip.h"

namespace dw::test {
namespace {

using platform::Value;

class FestivalServerTest : public AccountShopsTest {
 protected:
  FestivalServerTest() : AccountShopsTest("dw_festival_server_test") {}

  std::shared_ptr<Screen> shown() const {
    return std::dynamic_pointer_cast<Screen>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
  }
  platform::display::DisplayObjectPtr at(const std::string& path) const {
    return shown() ? shown()->art()->getChildByPath("panelMC." + path) : nullptr;
  }
  std::string textAt(const std::string& path) const {
    auto t = std::dynamic_pointer_cast<platform::display::TextField>(at(path));
    return t ? t->text() : "<none>";
  }
  // Tokens that the prizes of the draws' answers brought (the common tier holds tokens_5).
  static int64_t prizeTokens(const Value& draws) {
    int64_t n = 0;
    for (const Value& d : draws)
      for (const Value& r : platform::at(platform::at(d, "answer"), "rewards")) n += r == "tokens_5" ? 5 : 0;
    return n;
  }
  Value festivalCalls(const std::string& name) {
    Value out = Value::array();
    const Value all = send("DevServer.eventCalls");
    for (const Value& c : platform::at(all, "result"))
      if (platform::toString(platform::at(c, "call")) == name) out.push_back(c);
    return out;
  }
  void press(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    click(target);
  }
  bool settle(const std::function<bool()>& done, int frames = 400) {
    for (int i = 0; i < frames && !done(); ++i) {
      runtime.advance(25);
      runtime.runUntil(done, 25);
    }
    return done();
  }
  void openGacha(const char* name) {
    shell->loadExternalSwfPanel(name, name);
    ASSERT_TRUE(until([&] { return shown() && shown()->name() == name && !overlayUp() && textAt("IconTxt") != ""; }))
        << "the movie from the content host and the coin balance";
  }
};

TEST_F(FestivalServerTest, TheEasterDrawWithCoinsAndTokensItsBonusTrackAndHistory) {
  enter("kazan", "emberfall");
  const int64_t tokens = Character::account_tokens.get();
  openGacha("EasterGacha");
  EXPECT_EQ(textAt("IconTxt"), "10");
  press("ticketBtn_3");
  ASSERT_TRUE(settle([&] { return textAt("IconTxt") == "7"; })) << lastMessage();
  ASSERT_TRUE(settle([&] { return rewardPopups() == 1; })) << "the prizes at the machine's 89th frame";
  ASSERT_TRUE(settle([&] { return std::dynamic_pointer_cast<platform::display::MovieClip>(at("machineMC"))->currentLabel() == "idle"; }));
  press("btnSkip");
  press("tokenBtn_1");
  ASSERT_TRUE(settle([&] { return rewardPopups() == 2; })) << lastMessage();
  const Value draws = festivalCalls("EasterEvent2026.playGacha");
  EXPECT_EQ(Character::account_tokens.get(), tokens - 20 + prizeTokens(draws));
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]["args"][2], "coins");
  EXPECT_EQ(draws[0]["args"][3], 3);
  EXPECT_EQ(draws[1]["args"][2], "tokens");
  EXPECT_EQ(draws[1]["answer"]["status"], 1);

  press("historyBtn");
  ASSERT_TRUE(settle([&] { return at("bonusMC")->visible() && !overlayUp(); }));
  EXPECT_EQ(textAt("bonusMC.txt_draws"), "You've drawn 4 times !");
  ASSERT_TRUE(at("bonusMC.btn_claim_1")->visible()) << "3 draws reached";
  EXPECT_FALSE(at("bonusMC.btn_claim_2")->visible()) << "5 draws not yet";
  press("bonusMC.btn_claim_1");
  ASSERT_TRUE(settle([&] { return rewardPopups() == 3; })) << lastMessage();
  ASSERT_TRUE(settle([&] { return !overlayUp() && !at("bonusMC.btn_claim_1")->visible(); }));
  EXPECT_EQ(festivalCalls("EasterEvent2026.claimBonusMilestone")[0]["args"][2], 1);
  press("bonusMC.btn_close");

  press("personalBtn");
  ASSERT_TRUE(settle([&] { return at("historyMC")->visible() && !overlayUp(); }));
  EXPECT_EQ(textAt("historyMC.pageTxt"), "1/1");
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
  EXPECT_TRUE(festivalCalls("FortuneFestivalEvent.getGachaRewards").empty()) << "not before the 89th frame";
  ASSERT_TRUE(settle([&] { return rewardPopups() == 1; })) << lastMessage();
  const Value draws = festivalCalls("FortuneFestivalEvent.getGachaRewards");
  EXPECT_EQ(Character::account_tokens.get(), tokens - 100 + prizeTokens(draws));
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]["args"][0], Character::sessionkey) << "the session key first";
  EXPECT_EQ(draws[0]["answer"]["rewards"].size(), 3u);
  press("btnPanelMc.prizelistBtn");
  ASSERT_TRUE(settle([&] { return at("popupPrizeListMC")->visible() && !overlayUp(); }));
  EXPECT_EQ(textAt("popupPrizeListMC.panelMC.dec1Txt"), "Biggest Prize");
  EXPECT_TRUE(at("popupPrizeListMC.panelMC.nextBtn_1")->visible()) << "eleven middle prizes: two pages";
  shown()->destroy();
}

}  // namespace
}  // namespace dw::test
