// The anniversary's three draws against the local server, opened from the hub as the player opens them: the
// card-and-box gacha from a card to a draw's last box, and the lucky choice's and the ice-cream machine's animations
// stepped a frame at a time, with what the server received (DevServer.eventCalls): one call a draw, a pick before the
// pick frame ignored, a pick the server refuses waiting at the pick, one claim an animation.
#include <gtest/gtest.h>

#include "EventPopupClicks.h"
#include "events/Anniversary4th_Gacha.h"
#include "events/Anniversary4th_IceCream.h"
#include "events/Anniversary4th_LuckyChoice.h"
#include "support/AccountShopsFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;
using platform::display::TextField;

class Anniversary4thDrawsServerTest : public AccountShopsTest {
 protected:
  Anniversary4thDrawsServerTest() : AccountShopsTest("dw_anniv4th_draws_test") {}

  // Into the village as the account, then its draw screen from the hub's building.
  template <class T>
  std::shared_ptr<T> openFromHub(const char* user, const char* password, const std::string& building) {
    enter(user, password);
    if (HasFatalFailure()) return nullptr;
    clearNotices();
    auto hudButton = shell->HUD ? drawsNamed(*shell->HUD, "btn_Anniversary4th_Menu") : nullptr;
    EXPECT_TRUE(hudButton && hudButton->visible()) << "the account has the event's word";
    if (!hudButton) return nullptr;
    click(hudButton);
    EXPECT_TRUE(until([&] { return drawScreen("Panels.Anniversary4th_Menu") != nullptr && !overlayUp(); }));
    auto hub = drawScreen("Panels.Anniversary4th_Menu");
    if (!hub) return nullptr;
    click(hub->art()->getChildByPath(building));
    EXPECT_TRUE(until([&] { return drawScreen(std::string(T::NAME)) != nullptr; }));
    current = std::dynamic_pointer_cast<T>(drawScreen(std::string(T::NAME)));
    EXPECT_TRUE(until([&] { return !overlayUp(); }));
    return std::static_pointer_cast<T>(current);
  }
  // The first part of that name under the root, depth first.
  static std::shared_ptr<platform::display::DisplayObject> drawsNamed(platform::display::DisplayObject& root,
                                                                      std::string_view name) {
    auto* holder = dynamic_cast<platform::display::DisplayObjectContainer*>(&root);
    if (!holder) return nullptr;
    for (const auto& child : holder->children()) {
      if (child->name() == name) return child;
      if (auto found = drawsNamed(*child, name)) return found;
    }
    return nullptr;
  }
  std::shared_ptr<Screen> drawScreen(const std::string& name) const {
    return std::dynamic_pointer_cast<Screen>(shell->loader()->getChildByName(name));
  }
  std::shared_ptr<platform::display::DisplayObject> at(const std::string& path) const {
    return current->art()->getChildByPath(path);
  }
  std::shared_ptr<MovieClip> clip(const std::string& path) const {
    return std::dynamic_pointer_cast<MovieClip>(at(path));
  }
  std::string textOf(const std::string& path) const {
    auto t = std::dynamic_pointer_cast<TextField>(at(path));
    return t ? t->text() : "<none>";
  }
  // A click, then the network until the overlay is down again.
  void press(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    click(target);
    ASSERT_TRUE(until([&] { return !overlayUp(); }));
  }
  // What the server received of a sub-command.
  Value received(const std::string& sub) {
    Value out = Value::array();
    const Value all = send("DevServer.eventCalls");
    for (const Value& c : platform::at(all, "result"))
      if (platform::toString(platform::at(c, "call")) == "AnniversaryService." + sub) out.push_back(c);
    return out;
  }
  // One frame of the stage at a time, with no game time for the network.
  bool frameTo(const std::string& path, int frame, int most = 120) {
    for (int i = 0; i < most && clip(path)->currentFrame() != frame; ++i) stage->tick();
    return clip(path)->currentFrame() == frame;
  }

  std::shared_ptr<Screen> current;
};

TEST_F(Anniversary4thDrawsServerTest, ACardADrawAndItsBoxesAgainstTheLocalServer) {
  auto gacha = openFromHub<Anniversary4th_Gacha>("kakigori", "threescoops", "btn_Gacha");
  ASSERT_TRUE(gacha);
  EXPECT_EQ(textOf("txt_platinum_coins"), "5");
  EXPECT_EQ(textOf("txt_silver_coins"), "2");
  // Every box is refused before a card, by the screen itself.
  press("card.box0");
  EXPECT_EQ(lastMessage(), Anniversary4th_Gacha::NO_CARD);
  press("usecard_2");
  EXPECT_EQ(gacha->board().card_type, 2);
  EXPECT_EQ(Character::getEssentialAmount("essential_121"), 1) << "the card's silver coin, spent once";
  EXPECT_EQ(clip("card.card")->currentFrame(), 2);
  press("play_coin_3");
  EXPECT_EQ(gacha->board().play_amount, 3);
  EXPECT_EQ(Character::getMaterialAmount("material_260"), 2);
  press("usecard_1");
  EXPECT_EQ(lastMessage(), Anniversary4th_Gacha::PENDING);
  for (int box : { 4, 0, 8 }) {
    press("card.box" + std::to_string(box));
    EXPECT_TRUE(at("btn.btnEma_" + std::to_string(box))->visible()) << box;
  }
  press("btn.btnEma_4");  // opened: its prize lies over the box, and nothing goes out
  EXPECT_FALSE(gacha->board().pending());
  EXPECT_EQ(gacha->board().ready, 0) << "the card is spent with the draw";
  const Value boxes = received("selectGachaBox");
  ASSERT_EQ(boxes.size(), 3u) << "one call a box";
  for (size_t i = 0; i < 3; ++i) {
    const std::string prize = platform::toString(ITEM_OF(boxes[i]["answer"]["reward"], 0));
    EXPECT_EQ(gacha->board().rewards_got[static_cast<size_t>(platform::toInt(ITEM_OF(boxes[i]["args"], 2)))], prize);
  }
  EXPECT_EQ(ITEM_OF(received("startGacha"), 0)["args"], Value::array({ 74201, Character::sessionkey, "coins", 3 }));
  // The opened clips draw their prizes from their own opening.
  for (int i = 0; i < 30; ++i) stage->tick();
  EXPECT_TRUE(clip("btn.btnEma_4")->getChildByName("ema0")->property<std::string>("item_id"));

  press("btn_coin_rewards");
  EXPECT_EQ(textOf("bonusMC.txt_total"), "Total Coins: 3");
  press("bonusMC.btn_close");
  press("btn_bonus");
  EXPECT_EQ(textOf("bonusDrawsMC.txt_total"), "Total Draws: 1");
  press("bonusDrawsMC.btn_close");
  press("btn_history");
  EXPECT_EQ(textOf("mcWorld.item_0.facebookName"), "Kakigori") << "the latest prize first";
  EXPECT_EQ(textOf("mcWorld.item_3.facebookName"), "Hotaru");
}

TEST_F(Anniversary4thDrawsServerTest, TheLuckyChoiceSteppedFrameByFrame) {
  auto lucky = openFromHub<Anniversary4th_LuckyChoice>("kakigori", "threescoops", "btn_LuckyChoice");
  ASSERT_TRUE(lucky);
  EXPECT_EQ(lucky->totalPages(), 2) << "32 prizes, 30 a page";
  press("play_coin_1");
  EXPECT_EQ(received("startLuckyChoice").size(), 1u);
  EXPECT_EQ(Character::account_tokens.get(), 1000) << "a coin play";
  ASSERT_TRUE(frameTo("playDrawAnimation", 40));
  click(at("playDrawAnimation.leftBall"));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(received("chooseLuckyBall").size(), 0u) << "a pick before the pick frame";
  ASSERT_TRUE(frameTo("playDrawAnimation", Anniversary4th_LuckyChoice::PICK_FRAME));
  for (int i = 0; i < 40; ++i) stage->tick();
  EXPECT_EQ(clip("playDrawAnimation")->currentFrame(), 70);
  EXPECT_EQ(lucky->rightHandReward(), "material_201:3");

  // The same player picks from elsewhere first: this screen's pick is refused and waits on at the pick.
  const Value elsewhere =
      send("AnniversaryService.executeService",
           Value::array({ "chooseLuckyBall", Value::array({ 74201, Character::sessionkey, "rightBall" }) }));
  EXPECT_EQ(elsewhere["status"], 1);
  press("playDrawAnimation.leftBall");
  EXPECT_EQ(lastMessage(), "This draw has been picked already.");
  for (int i = 0; i < 40; ++i) stage->tick();
  EXPECT_EQ(clip("playDrawAnimation")->currentFrame(), 70);

  // A token play: 20 off the balance; the left pick opens the left ball and grants its prize.
  press("play_token_20");
  EXPECT_EQ(Character::account_tokens.get(), 980);
  ASSERT_TRUE(frameTo("playDrawAnimation", 70));
  press("playDrawAnimation.leftBall");
  ASSERT_TRUE(frameTo("playDrawAnimation", Anniversary4th_LuckyChoice::LEFT_SHOWN, 10));
  for (int i = 0; i < 40; ++i) stage->tick();
  EXPECT_EQ(clip("playDrawAnimation")->currentFrame(), 75);
  EXPECT_EQ(lucky->leftHandReward(), "wpn_504");
  EXPECT_NE(Character::character_weapons.find("wpn_504"), std::string::npos);
  EXPECT_EQ(received("startLuckyChoice").size(), 2u) << "one call a draw";
  const Value picks = received("chooseLuckyBall");
  ASSERT_EQ(picks.size(), 3u) << "the one from elsewhere and this screen's two";
  EXPECT_EQ(picks[1]["answer"]["status"], 2);
  EXPECT_EQ(ITEM_OF(picks[2]["args"], 2), "leftBall");
  press("btn_history");
  EXPECT_EQ(textOf("mcWorld.item_0.facebookName"), "Kakigori");
}

TEST_F(Anniversary4thDrawsServerTest, TheIceCreamMachineSteppedFrameByFrame) {
  auto ice = openFromHub<Anniversary4th_IceCream>("kakigori", "threescoops", "btn_IceCream");
  ASSERT_TRUE(ice);
  EXPECT_TRUE(at("claimBtn2")->visible());
  EXPECT_FALSE(at("claimBtn")->visible());
  EXPECT_TRUE(at("btn_upgrade")->visible()) << "a free account sees the premium offer";
  EXPECT_FALSE(at("btn_upgrade2")->visible());
  click(at("claimBtn2"));
  ASSERT_TRUE(frameTo("claimBtn2", Anniversary4th_IceCream::CLAIM_FRAME_2 - 1));
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(received("getIceCreamRewards").size(), 0u);
  stage->tick();
  ASSERT_TRUE(until([&] { return rewardPopups() > 0; }));
  ASSERT_TRUE(until([&] { return !overlayUp() && ice->spinsLeft() == 0; }));
  const Value claims = received("getIceCreamRewards");
  ASSERT_EQ(claims.size(), 1u) << "one claim an animation";
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), "claimBtn2");
  EXPECT_EQ(std::stoll(std::string(Character::character_gold)), 91500) << "the first prize, 1500 gold";
  EXPECT_TRUE(closeRewardIn(*shell->loader()));
  click(at("claimBtn2"));
  for (int i = 0; i < 80; ++i) stage->tick();
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_EQ(lastMessage(), Anniversary4th_IceCream::COME_BACK);
  EXPECT_EQ(received("getIceCreamRewards").size(), 1u);
}

TEST_F(Anniversary4thDrawsServerTest, ThePremiumAccountClaimsFromItsOwnMachine) {
  auto ice = openFromHub<Anniversary4th_IceCream>("sundae", "premiumcone", "btn_IceCream");
  ASSERT_TRUE(ice);
  EXPECT_TRUE(at("claimBtn")->visible());
  EXPECT_FALSE(at("claimBtn2")->visible());
  EXPECT_FALSE(at("btn_upgrade")->visible());
  click(at("claimBtn"));
  ASSERT_TRUE(frameTo("claimBtn", Anniversary4th_IceCream::CLAIM_FRAME - 1));
  stage->tick();
  ASSERT_TRUE(until([&] { return rewardPopups() > 0 && !overlayUp(); }));
  const Value claims = received("getIceCreamRewards");
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), "claimBtn");
  EXPECT_EQ(claims[0]["answer"]["rewards"].size(), 2u) << "the premium machine's two scoops";
}

}  // namespace
}  // namespace dw::test
