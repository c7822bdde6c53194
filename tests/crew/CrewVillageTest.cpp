// The crew village: the upgrade popup's texts and the stamina offers as tables, then against the local server's crew
// service the route from the village's crew building into the master's crew village, the buildings for the master
// and for a plain member, a building upgrade and its refusal, a refill paid with a golden roll and one paid with
// tokens, the maximum raise, the poll on the virtual clock with a phase change and its end, the reward pages, the
// minigame entry and the way back to the village.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "crew/CrewRewardPages.h"
#include "shell/Confirmation.h"
#include "support/CrewFixture.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;

// Both arrays are read by level. From level 1 the next step takes amount[2] and price[2], so "+20%
// maximum HP" for 1000000. Index 0 stands for the unbuilt state, and the four entries make 3 the
// top level. The description begins with its percent sign because the number is put straight in
// front of it.
const Value ROW { { "upgradeId", "tea_house" },
                  { "name", "Tea House" },
                  { "amount", Value::array({ 0, 10, 20, 30 }) },
                  { "description", "% maximum HP" },
                  { "price", Value::array({ 0, 500000, 1000000, 3000 }) } };

// These cases call static functions on plain values, so they need neither the fixture nor a
// server, and a failure here points at the rule itself and not at a screen.
TEST(CrewVillageRules, UpgradeTextsStaminaOffersAndTheTick) {
  // The two numbers in a view are the current and the next level. The flags after them say whether
  // the top is reached and whether the price is in gold. At level 2 the price is price[3], 3000,
  // and the gold flag is false because that last step is paid in crew tokens. At level 3 the next
  // level stays at 3, the effect repeats and the price text is empty.
  struct Case {
    int level;
    CrewVillage::UpgradeView view;
  } cases[] = {
    { 0, { "Current Level 0", "Next Level 1", "+0% maximum HP", "+10% maximum HP", "500000", 0, 1, false, true } },
    { 1, { "Current Level 1", "Next Level 2", "+10% maximum HP", "+20% maximum HP", "1000000", 1, 2, false, true } },
    { 2, { "Current Level 2", "Next Level 3", "+20% maximum HP", "+30% maximum HP", "3000", 2, 3, false, false } },
    { 3, { "Current Level 3", "Next Level 3", "+30% maximum HP", "+30% maximum HP", "", 3, 3, true, false } },
  };
  for (const Case& c : cases) EXPECT_EQ(CrewVillage::upgradeView(ROW, c.level), c.view) << c.level;

  // An offer holds, in order: pay with a roll, a refill can be paid, the maximum can be raised,
  // and the maximum to show as the next one. A refill costs 10 tokens, so 10 are enough and 9 are
  // not. The third flag ignores the tokens: with 9 it is still true at a maximum of 100, and only
  // the cap of 200 turns it off.
  struct Offer {
    double maxStamina;
    int rolls;
    int64_t tokens;
    CrewVillage::StaminaOffer offer;
  } offers[] = {
    { 150, 1, 0, { true, true, true, 200 } },  // a roll shows the roll price
    { 150, 2, 9000, { true, true, true, 200 } },  // ... whatever the tokens
    { 100, 0, 10, { false, true, true, 150 } },    { 100, 0, 9, { false, false, true, 150 } },  // nothing to pay with
    { 200, 0, 9000, { false, true, false, 200 } },
  };
  for (const Offer& o : offers)
    EXPECT_EQ(CrewVillage::staminaOffer(o.maxStamina, o.rolls, o.tokens), o.offer)
        << o.maxStamina << " " << o.rolls << " " << o.tokens;
  EXPECT_EQ(CrewVillage::refillQuestion(true), "Are you sure that you want to restore 50 Stamina with 1 Roll?");
  EXPECT_EQ(CrewVillage::refillQuestion(false), "Are you sure that you want to restore 50 Stamina with 10 Tokens?");
  // The gain starts at 30 and grows by 10 with each building level, so level 3 gives 30 + 3 * 10 =
  // 60. The "/30 min" part stays the same.
  EXPECT_EQ(CrewVillage::tickText(0), "+30/30 min");
  EXPECT_EQ(CrewVillage::tickText(3), "+60/30 min");
  // Thousands are parted by dots here, while the status panel of the village shows the same kind
  // of number without them.
  EXPECT_EQ(CrewRewardPages::meritText(Value { { "merit", 1234567 } }), "1.234.567 Merit");
  EXPECT_EQ(CrewRewardPages::shareText(Value { { "token", 25 } }), "25% of token pool");
  // The first number is the pool the server reports, which stays 0 until its reply is in. The
  // second is added to the text as a separate part and not summed into the first.
  EXPECT_EQ(CrewRewardPages::poolText(0, 2000), "Total Token Pool: 0 + 2000");
}

class CrewVillageServer : public CrewServerTest {
 protected:
  void clickBuilding(CrewVillage& v, std::string_view button) { click(v.part(std::string(button))); }
};

TEST_F(CrewVillageServer, TheCrewBuildingLeadsIntoTheMastersCrewVillage) {
  auto village = enterCrewVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  // The village and the HUD are kept screens: entering the crew village hides them and does not
  // destroy them, so the way back only has to show them again.
  EXPECT_FALSE(shell->keptScreen("Panels.Village")->visible());
  EXPECT_FALSE(shell->keptScreen("Panels.HUD")->visible());
  // The season clock is split from the 5400 s of the stamina reply: 0 days, 1 hour and 30 minutes.
  // The tick text fits a building at level 1, 30 + 10 = 40, and of the four buildings read below
  // only KushiDangoBtn stands at that level.
  struct Shown {
    const char* part;
    const char* text;
  } shown[] = {
    { "clanStatusMc.nameTxt", "Shinobu" },
    { "clanStatusMc.levelTxt", "50" },
    { "clanStatusMc.tokenTxt", "6000" },
    { "clanStatusMc.staminaTxt", "60/150" },
    { "clanStatusMc.meritTxt", "1234567" },
    { "clanStatusMc.rollTxt", "2" },
    { "clanStatusMc.tickTxt", "+40/30 min" },
    { "clanStatusMc.clanNameTxt", "Ember Lantern" },
    { "clanStatusMc.memberSlotTxt", "3 / 30" },
    { "clanStatusMc.clanGoldTxt", "1800000" },
    { "clanStatusMc.clanTokenTxt", "4200" },
    { "clanStatusMc.phaselbl", "Phase 1" },
    { "clanStatusMc.dayTxt", "0" },
    { "clanStatusMc.hourTxt", "1" },
    { "clanStatusMc.minTxt", "30" },
    { "miniGameBtn.txt", "Mini Game: x2" },
  };
  // The table is read once without waiting, so the mini game's text, its last row, has to be in
  // place before the loop starts.
  ASSERT_TRUE(until([&] { return crewText(*village, "miniGameBtn.txt") == "Mini Game: x2"; }));
  for (const Shown& s : shown) EXPECT_EQ(crewText(*village, s.part), s.text) << s.part;
  // With 30 minutes left in the half hour the timer stands at frame 30. The poll test reads frame
  // 1 at 29 minutes, so the frames start over at each half hour.
  EXPECT_EQ(frame(*village, "clanStatusMc.timer_StaRecover"), 30);
  EXPECT_EQ(label(*village, "KushiDangoBtn"), "level_1");
  EXPECT_EQ(label(*village, "teahouseBtn"), "level_2");
  EXPECT_EQ(label(*village, "bathhouseBtn"), "level_0");
  EXPECT_EQ(label(*village, "trainingBtn"), "level_3");
  EXPECT_EQ(village->getBuildingLevel("trainingBtn"), 3);
  // A part that is no building answers -1, which keeps it apart from a building not yet built,
  // such as bathhouseBtn at level 0.
  EXPECT_EQ(village->getBuildingLevel("return_btn"), -1);
  EXPECT_EQ(Character::crew_create_cost, 500);

  // Back to the village: the crew client is gone with its token, the village and HUD show again.
  click(village->part("return_btn"));
  // The test's own handle outlives the screen, so its state can still be asked after the shell has
  // let it go.
  EXPECT_TRUE(village->destroyed());
  EXPECT_FALSE(Crew::current());
  EXPECT_TRUE(shell->keptScreen("Panels.Village")->visible());
  EXPECT_TRUE(shell->keptScreen("Panels.HUD")->visible());
  // The art must also be off the display list, or it would go on covering the village that is
  // visible again.
  EXPECT_FALSE(village->art()->parent());
}

// Only the refusal is played here, with a plain member. The popup would open within the click
// itself, as it does for the master in the next test, so an "idle" label right after the click is
// proof enough.
TEST_F(CrewVillageServer, OnlyTheMasterAndTheElderOpenABuilding) {
  auto village = enterCrewVillage("kaede", "mossgate");
  ASSERT_TRUE(village);
  clickBuilding(*village, "teahouseBtn");
  EXPECT_EQ(label(*village, "buildingUpgradeMc"), "idle");
}

TEST_F(CrewVillageServer, AnUpgradeInCrewTokensAndARefusalThatGivesTheButtonBack) {
  auto village = enterCrewVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  clickBuilding(*village, "trainingBtn");
  // The popup has one frame for each building, labelled with the button's name, so the label tells
  // which building is open. "idle" is the closed state.
  ASSERT_EQ(label(*village, "buildingUpgradeMc"), "trainingBtn");
  auto panel = popup(*village, "buildingUpgradeMc");
  ASSERT_TRUE(panel);
  EXPECT_EQ(innerText(*panel, "nextLevelTxt"), "Next Level 3");
  // The top level leaves nothing to buy, so the button and both price fields are hidden, whichever
  // currency the earlier steps used.
  EXPECT_FALSE(innerShown(*panel, "upgradeBtn")) << "the top level";
  EXPECT_FALSE(innerShown(*panel, "upgradeCost_Token"));
  EXPECT_FALSE(innerShown(*panel, "upgradeCost_Gold"));
  // The popup lies over the village's buildings: it is closed before the next one is opened.
  click(panel->getChildByName("closeBtn"));
  EXPECT_EQ(label(*village, "buildingUpgradeMc"), "idle");

  clickBuilding(*village, "teahouseBtn");
  // The panel belongs to the frame just entered, so it has to be looked up again after each
  // opening. The one from the training building is of no use here.
  panel = popup(*village, "buildingUpgradeMc");
  ASSERT_TRUE(panel);
  EXPECT_EQ(innerText(*panel, "lbl_name"), "Tea House");
  // The tea house stands at level 2, so this is price[3] of its row, the one step priced in crew
  // tokens. The gold field stays hidden for the same reason.
  EXPECT_EQ(innerText(*panel, "upgradeCost_Token"), "3000");
  EXPECT_EQ(innerText(*panel, "upgradeTxt_Token"), "Crew Token");
  EXPECT_FALSE(innerShown(*panel, "upgradeCost_Gold"));

  // The spoiled reply answers one call in place of the service. The crew's tokens and the building
  // therefore stay as they were, and the second click below reaches the real service.
  spoil("/crew/upgrade/building/tea_house", "reply", Value { { "errorMessage", "The war is on." } });
  click(panel->getChildByName("upgradeBtn"));
  // Waiting for the notice alone would not do: the same button is clicked again below, so the
  // overlay must be down too.
  ASSERT_TRUE(until([&] { return !notices().empty() && !overlayUp(); }));
  EXPECT_EQ(readNotices(), (std::vector<std::string> { "The war is on." }));
  EXPECT_TRUE(innerShown(*panel, "upgradeBtn"));
  EXPECT_EQ(label(*village, "teahouseBtn"), "level_2");

  click(panel->getChildByName("upgradeBtn"));
  // The building's new label shows that the reply has been taken in, so the popup, the tokens and
  // the crew data can be read after it without further waits.
  ASSERT_TRUE(until([&] { return label(*village, "teahouseBtn") == "level_3"; }));
  EXPECT_EQ(label(*village, "buildingUpgradeMc"), "idle");
  // The crew had 4200 tokens and the step costs 3000, which leaves 1200.
  EXPECT_EQ(crewText(*village, "clanStatusMc.clanTokenTxt"), "1200");
  EXPECT_EQ(platform::getInt(Character::crew_data, "tea_house"), 3);
  EXPECT_EQ(callsOf("/crew/upgrade/building/tea_house"), 1) << "the spoiled call was not carried out";
}

// One popup stays open through both purchases, so the same panel is read before and after each of
// them and must be brought up to date in place.
TEST_F(CrewVillageServer, ARefillWithAGoldenRollThenTheMaximumRaised) {
  auto village = enterCrewVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  click(village->part("clanStatusMc.btn_buystamina"));
  ASSERT_EQ(label(*village, "stamin_panel"), "show");
  auto panel = popup(*village, "stamin_panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(innerText(*panel, "roll_num"), "2");
  EXPECT_EQ(innerText(*panel, "txt_stamina_cur"), "60/150");
  EXPECT_EQ(innerText(*panel, "txt_maxsta_upgradeto"), "200");
  // A roll goes before tokens: the token icon is hidden although the account holds 6000.
  EXPECT_TRUE(innerShown(*panel, "RollIcon"));
  EXPECT_FALSE(innerShown(*panel, "icon_Token"));
  click(panel->getChildByName("btn_restore"));
  ASSERT_TRUE(village->confirmation());
  // The expected text comes from the function checked in the rules test, so this line only proves
  // that the roll question was picked.
  EXPECT_EQ(village->confirmation()->txt()->text(), CrewVillage::refillQuestion(true));
  click(village->confirmation()->btn_confirm());
  ASSERT_TRUE(until([&] { return !village->confirmation(); }));
  EXPECT_EQ(Character::getMaterialAmount(CrewVillage::GOLDEN_ONIGIRI), 1);
  ASSERT_FALSE(shell->messages.empty());
  EXPECT_EQ(shell->messages.front(), "+50 stamina refilled using 1 Golden Stamina Roll");
  // 60 + 50 = 110. The popup and the status panel behind it hold separate text fields, and both
  // must follow the reply.
  EXPECT_EQ(innerText(*panel, "txt_stamina_cur"), "110/150");
  EXPECT_EQ(crewText(*village, "clanStatusMc.staminaTxt"), "110/150");

  click(panel->getChildByName("btn_upgrade"));
  ASSERT_TRUE(village->confirmation());
  EXPECT_EQ(village->confirmation()->txt()->text(),
            "Are you sure that you want to increase your max stamina for 50 with 500 tokens?");
  click(village->confirmation()->btn_confirm());
  ASSERT_TRUE(until([&] { return !village->confirmation() && !overlayUp(); }));
  // Only the raise took tokens, 6000 - 500. The refill before it was paid with the roll.
  EXPECT_EQ(Character::account_tokens.get(), 5500);
  EXPECT_EQ(innerText(*panel, "txt_maxsta_cur"), "200");
  EXPECT_FALSE(innerShown(*panel, "btn_upgrade")) << "200 is the cap";
}

// This account has no roll, 800 tokens and a maximum already at the cap, so the same popup shows
// the token side and no raise.
TEST_F(CrewVillageServer, ARefillPaidWithTokensAndNoOfferWithoutThem) {
  auto village = enterCrewVillage("kaede", "mossgate");
  ASSERT_TRUE(village);
  click(village->part("clanStatusMc.btn_buystamina"));
  auto panel = popup(*village, "stamin_panel");
  ASSERT_TRUE(panel);
  EXPECT_TRUE(innerShown(*panel, "icon_Token"));
  EXPECT_EQ(innerText(*panel, "txt_restore_sta_cost"), "10");
  EXPECT_FALSE(innerShown(*panel, "RollIcon"));
  EXPECT_FALSE(innerShown(*panel, "btn_upgrade"));
  click(panel->getChildByName("btn_restore"));
  EXPECT_EQ(village->confirmation()->txt()->text(), CrewVillage::refillQuestion(false));
  click(village->confirmation()->btn_confirm());
  ASSERT_TRUE(until([&] { return !village->confirmation(); }));
  // 800 - 10 = 790.
  EXPECT_EQ(Character::account_tokens.get(), 790) << "the server's remaining tokens";
  EXPECT_EQ(FIRST_OF(shell->messages), "+50 stamina refilled using 10 tokens");
  EXPECT_EQ(innerText(*panel, "txt_stamina_cur"), "70/200");

  // The offer is worked out when the popup opens, so after setting the tokens one short of the
  // price the popup has to be closed and opened again.
  Character::account_tokens = 9;
  click(panel->getChildByName("closeBtn"));
  EXPECT_EQ(label(*village, "stamin_panel"), "idle");
  click(village->part("clanStatusMc.btn_buystamina"));
  EXPECT_FALSE(innerShown(*popup(*village, "stamin_panel"), "btn_restore"));
}

// Time moves only through runtime.advance, while the replies come from a real local server. Each
// step therefore advances the clock, waits until the reply is in and the poll is armed, and only
// then advances again. Without that wait the next 10 s would begin before the timer is set, and
// the cycle would be missed.
TEST_F(CrewVillageServer, ThePollRunsTenSecondsFromEachReplyTakesThePhaseAndEndsTheScreenOnARefusal) {
  auto village = enterCrewVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  EXPECT_EQ(callsOf("/crew/player/stamina"), 1);
  EXPECT_EQ(village->countdown, 5400) << "the reply's season time";
  runtime.advance(CrewVillage::POLL_MS - 1);
  EXPECT_EQ(callsOf("/crew/player/stamina"), 1) << "not before 10 s";
  // The reply must be laid out before the clock reaches the cycle, as the call leaves in the very
  // next millisecond. A spoiled call is not counted by callsOf, so the cycle after it is the one
  // that brings the count to 2.
  spoil("/crew/player/stamina", "reply",
        Value { { "char", { { "stamina", 75 }, { "max_stamina", 150 }, { "merit", 10 } } },
                { "season", { { "timestamp", 1799 }, { "phase", 2 } } } });
  runtime.advance(1);
  ASSERT_TRUE(until([&] { return village->countdown == 1799 && village->pollArmed(); }));
  EXPECT_EQ(crewText(*village, "clanStatusMc.staminaTxt"), "75/150");
  EXPECT_EQ(Crew::instance().getPhase(), 2);
  // The time is drawn when the cycle starts, from 5400 - 10 = 5390 s, that is 1 h 29 min 50 s. The
  // 1799 s arrive only afterwards with the reply.
  EXPECT_EQ(crewText(*village, "clanStatusMc.minTxt"), "29") << "the reply's 5400 s shows 10 s on at the next cycle";
  // The next cycle shows the season's 1799 s: one second less than half an hour.
  runtime.advance(CrewVillage::POLL_MS);
  ASSERT_TRUE(until([&] { return callsOf("/crew/player/stamina") == 2 && village->pollArmed(); }));
  // 1799 s less the cycle's 10 is 1789 s, so the hour is 0 and the minutes are still 29.
  EXPECT_EQ(crewText(*village, "clanStatusMc.hourTxt"), "0");
  EXPECT_EQ(crewText(*village, "clanStatusMc.minTxt"), "29");
  EXPECT_EQ(frame(*village, "clanStatusMc.timer_StaRecover"), 1);
  // The server's season time came with that cycle's reply: 5400 s, shown 10 s on. Then a reply without the season's
  // time, 20 s on its way: the next cycle counts the 30 s that passed, not one cycle's 10.
  const Value held { { "target", "/crew/player/stamina" },
                     { "kind", "hold" },
                     { "reply", { { "char", { { "stamina", 75 }, { "max_stamina", 150 }, { "merit", 10 } } } } } };
  send("DevServer.hostile", Value::array({ Value::array({ held }) }));
  runtime.advance(CrewVillage::POLL_MS);
  // A held call is counted as soon as the service has it, although its answer is still on the way.
  ASSERT_TRUE(until([&] { return callsOf("/crew/player/stamina") == 3; }));
  // 5400 - 10 = 5390, the starting point for the longer gap that follows.
  EXPECT_EQ(village->countdown, 5390);
  runtime.advance(20000);
  send("DevServer.release", Value::array({ "/crew/player/stamina" }));
  // The next 10 s count from the released reply, not from the call, so 20 + 10 = 30 s lie between
  // the two cycles.
  ASSERT_TRUE(until([&] { return village->pollArmed(); }));
  // That cycle's answer is held too, or a quick local server could bring the season's time within the advance.
  const Value heldAgain { { "target", "/crew/player/stamina" }, { "kind", "hold" } };
  send("DevServer.hostile", Value::array({ Value::array({ heldAgain }) }));
  runtime.advance(CrewVillage::POLL_MS);
  // 5390 - 30 = 5360. A countdown that took a fixed 10 s off each cycle would stand at 5380 here.
  EXPECT_EQ(village->countdown, 5360) << "counted as the cycle runs, before the server's time comes again";
  ASSERT_TRUE(until([&] { return callsOf("/crew/player/stamina") == 4; }));
  send("DevServer.release", Value::array({ "/crew/player/stamina" }));
  ASSERT_TRUE(until([&] { return village->countdown == 5400 && village->pollArmed(); }));

  // An error in the poll's reply ends the whole screen, unlike a refused upgrade, which leaves it
  // open.
  spoil("/crew/player/stamina", "reply", Value { { "errorMessage", "The season is over." } });
  runtime.advance(CrewVillage::POLL_MS);
  ASSERT_TRUE(until([&] { return village->destroyed(); }));
  EXPECT_EQ(notices(), (std::vector<std::string> { "The season is over." }));
  EXPECT_TRUE(shell->keptScreen("Panels.Village")->visible());
}

// The panel belongs to the page's frame, so it is looked up again after each turn of the pages.
TEST_F(CrewVillageServer, TheRewardPagesAskForThePoolAtEachVisit) {
  auto village = enterCrewVillage("kaede", "mossgate");
  ASSERT_TRUE(village);
  click(village->part("clanStatusMc.Btn_Mail"));
  auto detail = village->part<MovieClip>("detailMC");
  EXPECT_EQ(detail->currentLabel(), "damageRank");
  auto panel = detail->getChild<platform::display::DisplayObjectContainer>("panelMC");
  ASSERT_TRUE(panel);
  // This is read straight after the click with no wait, so it shows the page as it is first drawn,
  // with a pool of 0.
  EXPECT_EQ(innerText(*panel, "lbl_date"), "Total Token Pool: 0 + 2000") << "before the pool reply";
  ASSERT_TRUE(until([&] { return innerText(*panel, "lbl_date") == "Total Token Pool: 12500 + 2000"; }));
  EXPECT_EQ(innerText(*panel, "lbl_first_prize_1"), "30% of token pool");
  EXPECT_EQ(innerText(*panel, "lbl_6th_2"), "1.000 Merit");
  click(panel->getChildByName("nextBtn"));
  EXPECT_EQ(detail->currentLabel(), "damageBonus");
  panel = detail->getChild<platform::display::DisplayObjectContainer>("panelMC");
  click(panel->getChildByName("prevBtn"));
  EXPECT_EQ(detail->currentLabel(), "damageRank");
  // One call is from the first visit and one from coming back with prevBtn: the pool is not kept
  // from the earlier visit.
  ASSERT_TRUE(until([&] { return callsOf("/crew/season/pool") == 2; }));
  panel = detail->getChild<platform::display::DisplayObjectContainer>("panelMC");
  click(panel->getChildByName("closeBtn"));
  EXPECT_EQ(detail->currentLabel(), "idle");
}

TEST_F(CrewVillageServer, TheMiniGameEntryWithoutAttemptsOpensNothing) {
  auto village = enterCrewVillage("isamu", "secondseat");
  ASSERT_TRUE(village);
  // The click is decided by the number of attempts, so the test waits for that number before
  // clicking.
  ASSERT_TRUE(until([&] { return crewText(*village, "miniGameBtn.txt") == "Mini Game: x0"; }));
  click(village->part("miniGameBtn"));
  EXPECT_EQ(LAST_OF(shell->messages), CrewVillage::NO_ATTEMPTS);
  // The refusal is a message alone: no popup opens over the village, and the village is not left.
  EXPECT_EQ(label(*village, "popupdefendside"), "idle");
  EXPECT_FALSE(village->destroyed());
}

}  // namespace
}  // namespace dw::test
