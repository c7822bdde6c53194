// The event menu, the Phantom Kyunoki boss event, the winter, Summer 2026 (and its gacha), thanksgiving, Hanami,
// Easter and monster hunter events, the anniversary hub, the event leaderboard and the giveaway center as the player
// meets them: their input scripts (fixtures/scripts/event-menu.txt, event-menu-seasonal.txt, event-battle-lost.txt,
// winter-event.txt, summer-event.txt, monster-hunter.txt, anniversary.txt, feast-of-gratitude.txt, summer-gacha.txt,
// hanami.txt, easter.txt, leaderboard.txt and giveaway-center.txt) played headless against the local server through the
// application object, with a picture of each step (snapshots/<script>/); what the server received of the event's
// calls, and the finish of the won battle.
#include <gtest/gtest.h>

#include "EventPayOnRoad.h"
#include "RoadScript.h"
#include "Storage/Character.h"
#include "shell/ScreenRegistry.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Copies the entries whose "call" equals the name into a new array, in the order of the log. That
// order is what lets the tests read [0] as the first call and [1] as the second. A name that was
// not called gives an empty array rather than a failure, so the tests assert the size before they
// index, and a size of 0 serves as proof that nothing was sent. The log is passed in, so one fetch
// answers the questions about many names.
Value callsNamed(const Value& calls, const std::string& name) {
  Value out = Value::array();
  for (const Value& c : calls)
    if (c["call"] == name) out.push_back(c);
  return out;
}

// Plays one visit end to end: browsing the tabs, one refill, one battle won and one milestone
// claimed. The figures depend on each other: the refill brings the energy to 8 and the start
// spends one, so the state read after the battle says 7, and the kill it counts is what the
// milestone claim rests on.
TEST(ScriptedEvents, TheMenuItsTabsAndABossBattleWonBackOnTheEventScreen) {
  // Must be declared before playRoad, because the lambda captures it by reference and hands it
  // each picture while the script runs. expectPaid then compares what was gathered on the way with
  // the state the run ended in.
  PayOnRoad pay(eventPay("event-menu.txt"));
  auto run = playRoad("event-menu.txt",
                      { "event-menu-seasonal.png", "event-menu-seasonal-2.png", "event-menu-main-features.png",
                        "event-menu-main-events.png", "kyunoki.png", "kyunoki-refill.png", "kyunoki-rewards.png",
                        "kyunoki-training.png", "kyunoki-battle.png", "kyunoki-won.png", "kyunoki-after-won.png",
                        "kyunoki-milestone.png" },
                      [&](const std::string& picture, RoadRun& at) { pay.at(picture, at); });
  // ASSERT and not EXPECT: a failed playback gives no run, and the lines below dereference it.
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  EXPECT_EQ(Character::event_current_tab, "event:permanent") << "the menu remembers the tab the player left";
  EXPECT_FALSE(Character::is_kyunoki_event) << "the result popup cleared the event's flags";
  // The same code is compared further down between the start's answer and the finish, so it has to
  // live through the battle and be emptied only after it.
  EXPECT_EQ(Character::battle_code, "");
  // 1000 - 50 = 950; a refill charged twice would leave 900.
  EXPECT_EQ(Character::account_tokens.get(), 950) << "the refill's 50 tokens, taken once";
  // 2 held + 3 from the claim = 5. This reads the client's record, while the claim's answer at the
  // end of the test is the server's side of the same reward.
  EXPECT_EQ(Character::getMaterialAmount("material_2"), 5)
      << "the two the character held and the first milestone's three";

  // The log is asked for after the playback, so it covers the whole script, and the counts below
  // are totals for the road and not for one step.
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  // Refers into the reply, so calls has to stay in scope for as long as list is read.
  const Value& list = (*calls)["result"];
  const Value starts = callsNamed(list, "PhantomKyunokiEvent2026.startBattle");
  ASSERT_EQ(starts.size(), 1u);
  const Value& args = starts[0]["args"];
  // The arguments are checked by position: 0 is the character's id, 1 the boss and 4 the hash. A
  // change in the order of the client's call breaks these lines even when the same values are
  // sent.
  EXPECT_EQ(ITEM_OF(args, 0), 71201);
  EXPECT_EQ(ITEM_OF(args, 1), "ene_9201");
  // The expected value is the one the server worked out for this very call, so no hash is written
  // into the test. The two agree only if both sides joined the same values in the same order.
  EXPECT_EQ(ITEM_OF(args, 4), starts[0]["expectedHash"]) << "the server joins the hash's values as the client did";
  EXPECT_EQ(starts[0]["answer"]["status"], 1);
  const Value refills = callsNamed(list, "PhantomKyunokiEvent2026.refillEnergy");
  ASSERT_EQ(refills.size(), 1u);
  EXPECT_EQ(refills[0]["answer"]["energy"], 8);
  const Value finishes = callsNamed(list, "PhantomKyunokiEvent2026.finishBattle");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(ITEM_OF(finishes[0]["args"], 1), "ene_9201");
  // The code is made by the server at the start, so it is compared between the two calls and not
  // with a literal. A finish carrying a stale or empty code fails here.
  EXPECT_EQ(ITEM_OF(finishes[0]["args"], 2), starts[0]["answer"]["code"]) << "the finish names the started battle";
  EXPECT_EQ(finishes[0]["answer"]["status"], 1);
  // The result is a list of XP, gold and a nested list of drops. The two figures are strings, so a
  // server that answered the number 8000 would not match. At level 80 the gold is 80 * 100 = 8000.
  EXPECT_EQ(finishes[0]["answer"]["result"], Value::array({ "8000", "8000", Value::array({ "wpn_1" }) }))
      << "the boss's row at level 80: level * 100 gold, the same as its XP as the card shows it, and its first drop";
  // Opened twice, before and after the battle: the second state has the kill.
  const Value states = callsNamed(list, "PhantomKyunokiEvent2026.getBattleData");
  // Has to stop the test on a mismatch, because states[1] is read below. A count of 2 also shows
  // that the refill and the claim did not load the event's state again.
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0]["answer"]["total_kills"], 0);
  EXPECT_EQ(states[1]["answer"]["total_kills"], 1);
  // 8 after the refill, less the one spent by the start.
  EXPECT_EQ(states[1]["answer"]["energy"], 7);
  const Value claims = callsNamed(list, "PhantomKyunokiEvent2026.claimBonusRewards");
  ASSERT_EQ(claims.size(), 1u);
  // The tier is sent as an index from zero, so 0 is the first milestone.
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), 0);
  // An item and its amount are joined by a colon: "material_2:3" is three of material_2, the three
  // that bring the record from 2 to 5.
  EXPECT_EQ(claims[0]["answer"]["reward"], Value::array({ "material_2:3" }));
}

// The seasonal tab lists the seasonal events the local server runs, with their banners (the last one has none yet),
// and its Start opens the event's screen; every entry of the catalogue, on any tab, names a screen this client has.
TEST(ScriptedEvents, TheSeasonalTabListsEventsThisClientHasAndItsStartOpensThem) {
  // The pictures go through four events, Hanami, Easter, river and winter, but only the first and
  // the last are opened, which is why just those two services are looked for in the log below.
  auto run = playRoad("event-menu-seasonal.txt",
                      { "seasonal-hanami.png", "seasonal-hanami-opened.png", "seasonal-easter.png",
                        "seasonal-river.png", "seasonal-winter.png", "seasonal-winter-opened.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::event_current_tab, "seasonal");
  // Winter is the last of the four events pictured. The page still reads 4 after its screen has
  // been opened, so opening an event does not send the menu back to its first page.
  EXPECT_EQ(Character::event_current_page, 4) << "the page of the event opened last";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  EXPECT_EQ(callsNamed((*calls)["result"], "HanamiEvent2026.getBattleData").size(), 1u) << "the Hanami menu opened";
  EXPECT_EQ(callsNamed((*calls)["result"], "ChristmasEvent2025.getBattleData").size(), 1u) << "the winter menu opened";

  // The screens are looked up in the document of the application that was just played, so run has
  // to outlive this reference.
  main& shell = *run->app->document();
  const Value& catalogue = Character::event_data;
  // Guards the loop below: with an empty seasonal list the loop would have nothing to check and
  // would pass.
  ASSERT_EQ(catalogue["seasonal"].size(), 4u);
  for (const char* tab : { "seasonal", "event:permanent", "features" })
    for (const Value& entry : catalogue[tab]) {
      const std::string panel = platform::toString(entry["panel"]);
      // The type is tested first, so getBool is reached only for a real boolean. An entry whose
      // "inside" is anything else counts as not inside and is looked up as a screen of its own.
      const bool inside = platform::at(entry, "inside").is_boolean() && platform::getBool(entry, "inside");
      // The lookup depends on where the screen lives. An inside panel must exist as a class under
      // "Panels.". Any other passes in one of two ways: registered as a feature under the name
      // featureClassName makes of it, or present as a screen class under the plain name. A new
      // catalogue entry that fits neither way fails here, with its tab and name in the message.
      const bool known =
          inside ? shell.screenClassExists("Panels." + panel)
                 : FeatureRegistry::instance().has(featureClassName(panel)) || shell.screenClassExists(panel);
      EXPECT_TRUE(known) << tab << ": " << platform::toString(entry["name"]) << " names the screen " << panel;
      // The tab is a char pointer, so it is turned into a string to compare the text and not the
      // addresses.
      if (std::string(tab) == "seasonal") {
        // Checks both directions: an entry that names an "img" must have gained an "image", and an
        // entry with an empty "img" must not have one.
        EXPECT_EQ(entry.contains("image"), !platform::getString(entry, "img").empty())
            << platform::toString(entry["name"]) << ": its banner, where it has one, was loaded";
      }
    }
}

// The counterpart of the won battle above: the start is sent and charged in the same way, but no
// finish follows it. The flag must still be cleared and the screen opened again, although no
// answer from the server marks the end of the battle.
TEST(ScriptedEvents, ABossBattleLostSendsNoFinishAndReturnsToTheEventScreen) {
  auto run =
      playRoad("event-battle-lost.txt", { "kyunoki-lost.png", "kyunoki-after-lost.png", "village-after-event.png" });
  ASSERT_TRUE(run);
  EXPECT_FALSE(Character::is_kyunoki_event);
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  // The start has to be counted as well, or the zero finishes below would also hold for a battle
  // that had not begun.
  EXPECT_EQ(callsNamed(list, "PhantomKyunokiEvent2026.startBattle").size(), 1u);
  EXPECT_EQ(callsNamed(list, "PhantomKyunokiEvent2026.finishBattle").size(), 0u) << "a loss sends nothing";
  const Value states = callsNamed(list, "PhantomKyunokiEvent2026.getBattleData");
  ASSERT_EQ(states.size(), 2u) << "the event screen opened again after the result popup";
  EXPECT_EQ(states[1]["answer"]["total_kills"], 0);
  // The heart is spent by the start and not by the finish, so a loss costs the same as a win: the
  // energy reads 7 as after the won battle, while total_kills stays at 0.
  EXPECT_EQ(states[1]["answer"]["energy"], 7) << "the start spent its heart";
}

// The event keeps two energies, one for the minigame and one for the bosses, each with its own
// refill call. The script uses both, then fights, claims a milestone and the gift, and ends inside
// a running game, so the checks at the end describe a game still open.
TEST(ScriptedEvents, TheWinterEventItsRefillsABattleBackInTheVillageAMilestoneTheGiftAndASlimeGame) {
  PayOnRoad pay(eventPay("winter-event.txt"));
  auto run =
      playRoad("winter-event.txt",
               { "winter-hub.png", "winter-cover.png", "winter-bosses.png", "winter-boss.png", "winter-battle.png",
                 "winter-won.png", "winter-after-battle.png", "winter-milestones.png", "winter-milestone-claimed.png",
                 "winter-new-year.png", "winter-new-year-claimed.png", "winter-minigame.png" },
               [&](const std::string& picture, RoadRun& at) { pay.at(picture, at); });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  EXPECT_FALSE(Character::is_christmas_event) << "the result popup cleared the event's flag";
  EXPECT_EQ(Character::christmas_boss_id, "");
  // 1000 - 50 - 50 = 900. The balance alone could not tell two refills of one energy from one of
  // each, so the calls are counted separately below.
  EXPECT_EQ(Character::account_tokens.get(), 900) << "two refills of 50 tokens, each taken once";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  // Each refill went to the energy whose heart was pressed, and the other energy kept its figure.
  const Value minigameRefills = callsNamed(list, "ChristmasEvent2025.refillMinigameEnergy");
  ASSERT_EQ(minigameRefills.size(), 1u);
  // The two energies fill to different figures, 8 here and 10 for the bosses, so a refill that
  // reached the wrong one shows in its answer.
  EXPECT_EQ(minigameRefills[0]["answer"]["energy"], 8);
  const Value refills = callsNamed(list, "ChristmasEvent2025.refillEnergy");
  ASSERT_EQ(refills.size(), 1u);
  EXPECT_EQ(refills[0]["answer"]["energy"], 10);
  const Value starts = callsNamed(list, "ChristmasEvent2025.startBattle");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(ITEM_OF(starts[0]["args"], 1), "ene_9211");
  // Compared with the server's own hash for this call, as in the other battles whose start carries
  // the hash as argument 4.
  EXPECT_EQ(ITEM_OF(starts[0]["args"], 4), starts[0]["expectedHash"]);
  const Value finishes = callsNamed(list, "ChristmasEvent2025.finishBattle");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0]["answer"]["status"], 1);
  EXPECT_EQ(finishes[0]["answer"]["result"], Value::array({ "8000", "8000", Value::array({ "wpn_1" }) }))
      << "the boss's row at level 80: level * 100 gold, as much XP (the row names none) and its first drop";
  // Built twice (before and after the battle), the second time with the heart the start spent.
  const Value states = callsNamed(list, "ChristmasEvent2025.getBattleData");
  ASSERT_EQ(states.size(), 2u);
  // 10 after the refill, less the heart of one battle. The minigame started at the end of the
  // script draws on the other energy and does not show here.
  EXPECT_EQ(states[1]["answer"]["energy"], 9);
  const Value claims = callsNamed(list, "ChristmasEvent2025.claimBonusRewards");
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), 0);
  EXPECT_EQ(claims[0]["answer"]["reward"], Value::array({ "material_2:3" }));
  EXPECT_EQ(callsNamed(list, "ChristmasEvent2025.getBonusRewards").size(), 2u) << "opened, then again after the claim";
  const Value gifts = callsNamed(list, "NewYear2026.claim");
  ASSERT_EQ(gifts.size(), 1u);
  EXPECT_EQ(gifts[0]["answer"]["status"], 1);
  const Value games = callsNamed(list, "ChristmasEvent2025.startMinigame");
  ASSERT_EQ(games.size(), 1u);
  // The game is the last thing pictured, so battle_code is still set. Matching it with the answer
  // of the one startMinigame also shows that the code of the earlier boss battle is no longer in
  // use.
  EXPECT_EQ(Character::battle_code, games[0]["answer"]["code"].get<std::string>())
      << "the game runs on its start's code";
}

// Unlike the Phantom Kyunoki battle, this one ends in the village. The state is therefore loaded a
// second time because the player goes back into the event, and the package and the milestone come
// after that second visit.
TEST(ScriptedEvents, TheThanksgivingEventARefillABattleBackInTheVillageThePackageBoughtAndAMilestone) {
  PayOnRoad pay(eventPay("feast-of-gratitude.txt"));
  auto run =
      playRoad("feast-of-gratitude.txt",
               { "feast-hub.png", "feast-bosses.png", "feast-boss.png", "feast-battle.png", "feast-won.png",
                 "feast-after-battle.png", "feast-package.png", "feast-package-preview.png",
                 "feast-package-confirm.png", "feast-package-bought.png", "feast-milestones.png", "feast-closed.png" },
               [&](const std::string& picture, RoadRun& at) { pay.at(picture, at); });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  EXPECT_FALSE(Character::is_thanksgiving_event) << "the battle's end cleared the event's flag";
  // The winter test checks this same field, so a boss id left over from one event would be there
  // for the other to find.
  EXPECT_EQ(Character::christmas_boss_id, "");
  EXPECT_EQ(Character::battle_code, "");
  // 1000 - 50 - 600 = 350.
  EXPECT_EQ(Character::account_tokens.get(), 350) << "the refill's 50 and the package's free price of 600";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  const Value refills = callsNamed(list, "ThanksGivingEvent2025.refillEnergy");
  ASSERT_EQ(refills.size(), 1u);
  EXPECT_EQ(refills[0]["answer"]["energy"], 10);
  const Value starts = callsNamed(list, "ThanksGivingEvent2025.startBattle");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(ITEM_OF(starts[0]["args"], 1), "ene_9241");
  EXPECT_EQ(ITEM_OF(starts[0]["args"], 4), starts[0]["expectedHash"])
      << "the server joins the hash's values as the client did";
  const Value finishes = callsNamed(list, "ThanksGivingEvent2025.finishBattle");
  ASSERT_EQ(finishes.size(), 1u);
  // Argument 2 of the finish has to be the code the start was answered with, which ties the finish
  // to this battle.
  EXPECT_EQ(ITEM_OF(finishes[0]["args"], 2), starts[0]["answer"]["code"]);
  EXPECT_EQ(finishes[0]["answer"]["status"], 1);
  const Value states = callsNamed(list, "ThanksGivingEvent2025.getBattleData");
  ASSERT_EQ(states.size(), 2u) << "built before and after the battle, never reopened by it";
  // 10 after the refill, less one for the battle.
  EXPECT_EQ(states[1]["answer"]["energy"], 9);
  const Value packages = callsNamed(list, "ThanksGivingEvent2025.getPackage");
  // The panel asks for the package again after buying instead of changing its own copy, so
  // "bought" can be followed from false to true in the server's answers.
  ASSERT_EQ(packages.size(), 2u) << "opened, then again after the purchase";
  EXPECT_EQ(packages[0]["answer"]["bought"], false);
  EXPECT_EQ(packages[1]["answer"]["bought"], true);
  const Value buys = callsNamed(list, "ThanksGivingEvent2025.buyPackage");
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(buys[0]["answer"]["status"], 1);
  // The purchase as the client's record has it; the lines above cover the server's side.
  EXPECT_TRUE(Character::isItemOwned("back_1"));
  const Value claims = callsNamed(list, "ThanksGivingEvent2025.claimBonusRewards");
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), 0);
  EXPECT_EQ(claims[0]["answer"]["reward"], Value::array({ "material_2:2" }));
}

// Three draws are made, two paid in tokens and one in coins. The first two are taken close enough
// together for both prize popups to be open, and the log must still hold a separate call for each.
TEST(ScriptedEvents, TheSummerGachaDrawsFirstKeepsBothPopupsOfTwoDrawsAndClosesWithEscape) {
  auto run = playRoad("summer-gacha.txt",
                      { "summer-gacha.png", "summer-gacha-draw.png", "summer-gacha-two-draws.png",
                        "summer-gacha-prizes.png", "summer-gacha-prizes-2.png", "summer-gacha-preview.png",
                        "summer-gacha-milestones.png", "summer-gacha-history.png", "summer-gacha-closed.png" });
  ASSERT_TRUE(run);
  // 1000 - 20 - 20 + 5 = 965. The coin draw leaves the tokens alone, so this total also fails if
  // the third draw was charged in the wrong currency.
  EXPECT_EQ(Character::account_tokens.get(), 965)
      << "two draws of 20 tokens (the second's prize 5 tokens), the third in coins";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  const Value draws = callsNamed(list, "SummerEvent2026.getGachaRewards");
  ASSERT_EQ(draws.size(), 3u);
  // Argument 2 names the currency, and the coin draw is the last of the three, hence index 2.
  EXPECT_EQ(ITEM_OF(draws[2]["args"], 2), "coins");
  // The balance could come out right by chance with a refused draw, so the status of each one is
  // checked too.
  for (const Value& d : draws) EXPECT_EQ(d["answer"]["status"], 1);
  const Value claims = callsNamed(list, "SummerEvent2026.claimBonusGachaRewards");
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), 0);
  EXPECT_EQ(claims[0]["answer"]["status"], 1);
}

// The locked boss is tried before the real battle, and the order matters to the counts below: had
// that try been sent, there would be two starts, and the first would name the locked boss.
TEST(ScriptedEvents, TheHanamiEventTheLockedBossThePackageOnTwoFiguresBoughtAndABattleWon) {
  PayOnRoad pay(eventPay("hanami.txt"));
  auto run = playRoad(
      "hanami.txt",
      { "hanami-menu.png", "hanami-locked.png", "hanami-battle.png", "hanami-item-preview.png", "hanami-training.png",
        "hanami-story.png", "hanami-package.png", "hanami-package-bought.png", "hanami-package-tick.png",
        "hanami-boss.png", "hanami-fight.png", "hanami-won.png", "hanami-after-battle.png" },
      [&](const std::string& picture, RoadRun& at) { pay.at(picture, at); });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  EXPECT_FALSE(Character::is_hanami_event) << "the battle's end cleared the event's flag";
  // 1000 - 50 = 950 after the refill, then 950 - 800 = 150 after the package.
  EXPECT_EQ(Character::account_tokens.get(), 150) << "the refill's 50 taken here, then the server's balance after 800";
  EXPECT_TRUE(Character::isItemOwned("hair_02_0")) << "the package's hair in the character's gender";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  const Value states = callsNamed(list, "HanamiEvent2026.getBattleData");
  // One load only: neither the locked boss, the package nor the battle made the menu ask for its
  // state again.
  ASSERT_EQ(states.size(), 1u);
  // The state has an entry under the boss's own id, and "locked" there is the server's word for
  // it, so the refusal on screen follows from the answer and not from a rule of the test.
  EXPECT_EQ(states[0]["answer"]["ene_2122"], "locked");
  EXPECT_EQ(callsNamed(list, "HanamiEvent2026.startBattle").size(), 1u) << "the locked boss sent nothing";
  const Value starts = callsNamed(list, "HanamiEvent2026.startBattle");
  EXPECT_EQ(ITEM_OF(ITEM_OF(starts, 0)["args"], 1), "ene_9251");
  EXPECT_EQ(ITEM_OF(ITEM_OF(starts, 0)["args"], 4), ITEM_OF(starts, 0)["expectedHash"])
      << "signed with the digest kit's hash";
  EXPECT_EQ(ITEM_OF(starts, 0)["answer"]["status"], 1);
  const Value finishes = callsNamed(list, "HanamiEvent2026.finishBattle");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0]["answer"]["status"], 1);
  const Value buys = callsNamed(list, "HanamiEvent2026.buyItem");
  ASSERT_EQ(buys.size(), 1u);
  // The purchase answers with the balance itself. It has to equal the record's 150 above, which
  // would differ if the client had subtracted the price once more from the balance it was given.
  EXPECT_EQ(buys[0]["answer"]["account_tokens"], 150);
}

// Covers the parts of the event around its battles: the eggs, the skill preview and the package.
// No battle is started here, so there is no pay to compare and playRoad runs without a callback.
TEST(ScriptedEvents, TheEasterEventItsEggsItsBossesAndThreeEscapesOverThePackageConfirmation) {
  auto run =
      playRoad("easter.txt", { "easter-menu.png", "easter-eggs.png", "easter-bosses.png", "easter-skill-preview.png",
                               "easter-after-escape.png", "easter-package.png", "easter-confirm.png",
                               "easter-escape-1.png", "easter-escape-2.png", "easter-escape-3.png" });
  ASSERT_TRUE(run);
  EXPECT_EQ(Character::account_tokens.get(), 1000) << "the confirmation closed by Escape bought nothing";
  // 2 held + 3 from the eggs = 5, paid by a single claim.
  EXPECT_EQ(Character::getMaterialAmount("material_2"), 5) << "the two Kazan held and the eggs' three";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  const Value eggs = callsNamed(list, "EasterEvent2026.claimEggReward");
  ASSERT_EQ(eggs.size(), 1u) << "one claim, on the fourth egg";
  // The claim sends the list of the eggs found, in the order 1 to 4, as one argument. Finding the
  // first three sends no claim of its own.
  EXPECT_EQ(ITEM_OF(eggs[0]["args"], 2), Value::array({ 1, 2, 3, 4 }));
  EXPECT_EQ(eggs[0]["answer"]["status"], 1);
  EXPECT_EQ(callsNamed(list, "EasterEvent2026.getData").size(), 1u);
  EXPECT_EQ(callsNamed(list, "EasterEvent2026.getPackageData").size(), 1u);
  // Together with the untouched 1000 tokens this covers both sides: the client took nothing and
  // the server was asked for nothing.
  EXPECT_EQ(callsNamed(list, "EasterEvent2026.buyPackage").size(), 0u);
}

// Opens the panels one after another and leaves a running lantern game. The cover is pictured
// again after the escape, so the way back is the cover and not the village.
TEST(ScriptedEvents, TheSummerEventItsPanelsAndALanternGameLeftWithEscape) {
  auto run = playRoad("summer-event.txt", { "summer-menu.png", "summer-battle.png", "summer-training.png",
                                            "summer-story.png", "summer-milestones.png", "summer-cover.png",
                                            "summer-lantern.png", "summer-cover-again.png", "summer-closed.png" });
  ASSERT_TRUE(run);
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  // The panels are filled from one load of the state; moving between them does not ask for it
  // again.
  EXPECT_EQ(callsNamed(list, "SummerEvent2026.getBattleData").size(), 1u);
  const Value starts = callsNamed(list, "SummerEvent2026.startMinigame");
  ASSERT_EQ(starts.size(), 1u);
  // The energy is spent when the game starts, so leaving early does not give it back: no later
  // call in this list returns it.
  EXPECT_EQ(starts[0]["answer"]["energy"], 7);
  EXPECT_EQ(callsNamed(list, "SummerEvent2026.finishMinigame").size(), 0u) << "a game left with Escape sends nothing";
}

// The battle returns to the village and the event is not opened again, so its outcome is read from
// the finish and the cleared flag, not from a second load of the state.
TEST(ScriptedEvents, TheMonsterHunterEventItsBattleWonBackInTheVillage) {
  PayOnRoad pay(eventPay("monster-hunter.txt"));
  auto run = playRoad(
      "monster-hunter.txt",
      { "monster-hunter.png", "monster-hunter-battle.png", "monster-hunter-won.png", "monster-hunter-village.png" },
      [&](const std::string& picture, RoadRun& at) { pay.at(picture, at); });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  EXPECT_FALSE(Character::is_monster_hunter_event) << "the battle's end cleared the event's flag";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  const Value starts = callsNamed(list, "MonsterHunterEvent2023.startBattle");
  ASSERT_EQ(starts.size(), 1u);
  // This start is shorter than those of the other events, where the hash is argument 4. Here it is
  // argument 2, and index 4 does not exist.
  EXPECT_EQ(starts[0]["args"].size(), 4u) << "char_id, boss, hash, session key: no agility, no enemy stats";
  EXPECT_EQ(starts[0]["answer"]["status"], 1);
  EXPECT_EQ(ITEM_OF(starts[0]["args"], 1), "ene_9398") << "the boss of levels 80 to 85 for a level-80 character";
  const Value finishes = callsNamed(list, "MonsterHunterEvent2023.finishBattle");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(finishes[0]["answer"]["status"], 1);
  // 80 * 2500 / 40 = 5000, for the XP as well as for the gold.
  EXPECT_EQ(finishes[0]["answer"]["result"], Value::array({ "5000", "5000", Value::array({ "material_1:3" }) }))
      << "what the screen shows: level x 2500 / 40 in gold and in XP";
  EXPECT_EQ(callsNamed(list, "MonsterHunterEvent2023.getEventData").size(), 1u) << "not opened again after the battle";
}

// Walks through the hub's overlays first, wins the current boss's battle, then starts the special
// boss and stops there. Boss, milestone and quiz each have their own calls, so one long road can
// still be checked part by part.
TEST(ScriptedEvents, TheAnniversaryHubItsOverlaysTheBathHouseAndTheTwoBosses) {
  PayOnRoad pay(eventPay("anniversary.txt"));
  auto run = playRoad("anniversary.txt",
                      { "anniversary.png",
                        "anniversary-boss.png",
                        "anniversary-refreshed.png",
                        "anniversary-milestones.png",
                        "anniversary-quiz-cover.png",
                        "anniversary-quiz-instructions.png",
                        "anniversary-quiz.png",
                        "anniversary-quiz-answered.png",
                        "anniversary-wish.png",
                        "anniversary-wish-prizes.png",
                        "anniversary-spending.png",
                        "anniversary-spending-claimed.png",
                        "anniversary-ninja-bath.png",
                        "anniversary-pet-list.png",
                        "anniversary-pet-bath.png",
                        "anniversary-battle.png",
                        "anniversary-won.png",
                        "anniversary-after-won.png",
                        "anniversary-milestone-reached.png",
                        "anniversary-special.png",
                        "anniversary-special-battle.png" },
                      [&](const std::string& picture, RoadRun& at) { pay.at(picture, at); });
  ASSERT_TRUE(run);
  pay.expectPaid(*run);
  // 1000 - 3 * 50 = 850: one enemy refresh, one battle refill and one quiz refill, counted one by
  // one below.
  EXPECT_EQ(Character::account_tokens.get(), 850) << "the refresh and the two refills, 50 tokens each";
  // True here, where the other battle tests expect false: the script ends inside the special
  // boss's battle, so its flag has not been cleared yet.
  EXPECT_TRUE(Character::is_anniversary_spenemy_event) << "the special boss's battle is running";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  const Value refreshes = callsNamed(list, "AnniversaryEvent2026.refreshEnemy");
  ASSERT_EQ(refreshes.size(), 1u);
  // The refresh changes the current boss, and the start and the finish below must name this same
  // id. A start that still named the boss shown before the refresh would fail there.
  EXPECT_EQ(refreshes[0]["answer"]["enemy"], "ene_9392");
  EXPECT_EQ(callsNamed(list, "AnniversaryEvent2026.refillEnergy").size(), 1u);
  EXPECT_EQ(callsNamed(list, "AnniversaryEvent2026.refillMinigameEnergy").size(), 1u)
      << "the cover's refill is the quiz's";
  EXPECT_EQ(callsNamed(list, "AnniversaryEvent2026.startMinigame").size(), 1u);
  EXPECT_EQ(callsNamed(list, "AnniversaryEvent2026.finishMinigame").size(), 0u) << "a quiz left sends no outcome";
  const Value claims = callsNamed(list, "AnniversaryEvent2026.claimSpendingRewards");
  ASSERT_EQ(claims.size(), 1u);
  // Differs from claimBonusRewards in the other events, where argument 2 is the index of the tier:
  // the first tier would be 0 there, and here it is sent as 50.
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), 50) << "a tier is named by its requirement";
  EXPECT_EQ(claims[0]["answer"]["status"], 1);
  const Value pets = callsNamed(list, "AnniversaryEvent2026.claimPetSento");
  ASSERT_EQ(pets.size(), 1u);
  EXPECT_EQ(ITEM_OF(pets[0]["args"], 2), 9005) << "the pet of the second page";
  EXPECT_EQ(ITEM_OF(callsNamed(list, "AnniversaryEvent2026.claimNinjaSento"), 0)["answer"]["remaining"], 3600);
  // The current boss's battle: started with its hash, won and finished under its code, counted as one battle.
  const Value starts = callsNamed(list, "AnniversaryEvent2026.startBattle");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(ITEM_OF(starts[0]["args"], 1), "ene_9392");
  EXPECT_EQ(ITEM_OF(starts[0]["args"], 4), starts[0]["expectedHash"]);
  const Value finishes = callsNamed(list, "AnniversaryEvent2026.finishBattle");
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(ITEM_OF(finishes[0]["args"], 1), "ene_9392");
  EXPECT_EQ(ITEM_OF(finishes[0]["args"], 2), starts[0]["answer"]["code"]);
  EXPECT_EQ(finishes[0]["answer"]["status"], 1);
  const Value milestones = callsNamed(list, "AnniversaryEvent2026.getBonusRewards");
  // The milestones are opened before and after the battle, and index 1 is the later answer, the
  // one that has to count the win.
  ASSERT_EQ(milestones.size(), 2u);
  EXPECT_EQ(milestones[1]["answer"]["milestone"], 1);
  const Value special = callsNamed(list, "AnniversaryEvent2026.startSpecialMission");
  ASSERT_EQ(special.size(), 1u);
  EXPECT_EQ(ITEM_OF(special[0]["args"], 1), "ene_525");
  // The special mission is another call, but its hash sits at argument 4 and is checked in the
  // same way as the normal battle's.
  EXPECT_EQ(ITEM_OF(special[0]["args"], 4), special[0]["expectedHash"]);
  EXPECT_EQ(special[0]["answer"]["status"], 1);
}

// Two calls are expected for the whole visit: the opening and the weekly tab. Turning to the
// second page lies between them and adds none, so the pages are cut from data already loaded.
TEST(ScriptedEvents, TheLeaderboardItsPagesTabsRewardsAndAPlayersProfile) {
  auto run =
      playRoad("leaderboard.txt", { "leaderboard.png", "leaderboard-page-2.png", "leaderboard-weekly.png",
                                    "leaderboard-rewards.png", "leaderboard-profile.png", "leaderboard-closed.png" });
  ASSERT_TRUE(run);
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value boards = callsNamed((*calls)["result"], "LeaderboardService.getData");
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(ITEM_OF(boards[0]["args"], 0), 71201);
  // The board is still passed as an argument, but null. The server then picks the board, while a
  // tab pressed later names its own.
  EXPECT_TRUE(ITEM_OF(boards[0]["args"], 2).is_null()) << "the first call names no board";
  EXPECT_EQ(ITEM_OF(boards[1]["args"], 2), "weekly") << "the first tab's board";
}

// Joins one giveaway and then looks through the winners and the history. Just the join changes
// anything on the server, so it is the one call checked.
TEST(ScriptedEvents, TheGiveawayCenterAJoinTheWinnersWithAProfileAndTheHistory) {
  auto run =
      playRoad("giveaway-center.txt", { "giveaway-center.png", "giveaway-second.png", "giveaway-joined.png",
                                        "giveaway-winners.png", "giveaway-winner-profile.png", "giveaway-winners-2.png",
                                        "giveaway-history.png", "giveaway-history-2.png" });
  ASSERT_TRUE(run);
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value joins = callsNamed((*calls)["result"], "GiveawayService.participate");
  ASSERT_EQ(joins.size(), 1u) << "one join, of the running giveaway shown first";
  // The whole argument list is compared, so the giveaway's id must be sent alone; an extra
  // argument would fail as much as a wrong id.
  EXPECT_EQ(joins[0]["args"], Value::array({ 12 }));
  EXPECT_EQ(joins[0]["answer"]["status"], 1);
}

// Follows one tree from the preview to the harvest, buying water once on the way, then claims a
// milestone. The steps depend on each other: five accepted waterings bring the tree to level 3,
// and the harvest is claimed after that.
TEST(ScriptedEvents, TheDivineTreePlantedWateredToItsHarvestAndAMilestoneClaimed) {
  auto run = playRoad(
      "divine-tree.txt",
      { "divine-tree.png", "divine-tree-list.png", "divine-tree-preview.png", "divine-tree-planted.png",
        "divine-tree-watering.png", "divine-tree-level-2.png", "divine-tree-buy-water.png", "divine-tree-grown.png",
        "divine-tree-harvest.png", "divine-tree-milestones.png", "divine-tree-milestone-claimed.png",
        "divine-tree-milestones-after.png", "divine-tree-leaderboard.png", "divine-tree-leaderboard-2.png",
        "divine-tree-bonus.png", "divine-tree-rules.png", "divine-tree-headquarter.png" });
  ASSERT_TRUE(run);
  // 1000 - 10 = 990, matched by the single buyWater counted below.
  EXPECT_EQ(Character::account_tokens.get(), 990) << "the water's 10 tokens, taken by the server";
  EXPECT_EQ(Character::getMaterialAmount("material_1"), 5) << "the first milestone's five";
  const auto calls = replyTo(*run, "DevServer.eventCalls", nullptr);
  ASSERT_TRUE(calls);
  const Value& list = (*calls)["result"];
  const Value plants = callsNamed(list, "DivineTree.plantTree");
  ASSERT_EQ(plants.size(), 1u);
  EXPECT_EQ(ITEM_OF(plants[0]["args"], 0), 71201);
  EXPECT_EQ(ITEM_OF(plants[0]["args"], 2), 102) << "the previewed second tree's id";
  const Value waterings = callsNamed(list, "DivineTree.waterTree");
  // Stops the test on a mismatch, since the fifth watering is read by its index below.
  ASSERT_EQ(waterings.size(), 5u);
  for (const Value& w : waterings) EXPECT_EQ(w["answer"]["status"], 1);
  // The level comes from the answer to the last watering, so growth is decided by the server and
  // not counted by the client. A refused watering would be caught by the status loop above.
  EXPECT_EQ(waterings[4]["answer"]["data"]["level"], 3);
  EXPECT_EQ(callsNamed(list, "DivineTree.buyWater").size(), 1u);
  const Value harvests = callsNamed(list, "DivineTree.claimReward");
  ASSERT_EQ(harvests.size(), 1u);
  // The harvest's own answer counts it, so a claim taken twice for one tree would show as a larger
  // total or a second call.
  EXPECT_EQ(harvests[0]["answer"]["data"]["total_harvest"], 1);
  const Value claims = callsNamed(list, "DivineTree.claimBonusRewards");
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(ITEM_OF(claims[0]["args"], 2), 0);
  EXPECT_EQ(claims[0]["answer"]["status"], 1);
  EXPECT_EQ(callsNamed(list, "DivineTree.getBonusRewards").size(), 2u) << "the pane asked again after the claim";
}

}  // namespace
}  // namespace dw::test
