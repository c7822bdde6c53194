// The crew war board: the countdown and the routing of castle taps as tables, then against the local server's crew
// service the board opened from the crew village, its poll chain on the virtual clock (its end, the one quick retry
// of a refused castle list, no poll without a countdown), the stamina panel, the attack of another crew's castle and
// the defence of the own crew's castle with its role switch and the three wall recoveries, and the way back.
#include <gtest/gtest.h>

#include "Storage/Character.h"
#include "account/Recharge.h"
#include "shell/Confirmation.h"
#include "support/CrewFixture.h"
#include "support/ListReads.h"
#include "support/Regex.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;

// These are static functions called without a board or a server, so this is a plain TEST with no
// fixture. The later tests check the same rules again through what the board shows.
TEST(CrewBattleRules, TheCountdownTheRoutesAndTheRecoveryMethods) {
  // The last number of a tick fits 30 minus the whole minutes past the latest multiple of 1800 s.
  // 90061 s is 61 s past one, so 30 - 1 = 29; 1799 s is 29 whole minutes past zero, so 1; 1800 s
  // and 3600 s are exact multiples, so 30. A negative time gives the same tick as zero.
  struct Case {
    double seconds;
    CrewBattle::Tick tick;
  } cases[] = {
    { 86400 + 3600 + 60 + 1, { 1, 1, 1, 29 } },
    { 1800, { 0, 0, 30, 30 } },
    { 3600, { 0, 1, 0, 30 } },
    { 1799, { 0, 0, 29, 1 } },
    { 0, { 0, 0, 0, 30 } },
    { -50, { 0, 0, 0, 30 } },
  };
  for (const Case& c : cases) EXPECT_EQ(CrewBattle::tick(c.seconds), c.tick) << c.seconds;

  using Route = CrewBattle::Route;
  // The crew asking is 301 in every row. One castle carries its owner as a number and the other as
  // text, so route is given both forms.
  const Value own { { "id", 12 }, { "owner_id", 301 } }, other { { "id", 11 }, { "owner_id", "302" } };
  // Phase 1 is decided before the castle is looked at, so even a null castle routes to the boss
  // there. In phase 2 the same null castle gives None, and a castle with a record goes to Defence
  // or Attack by its owner.
  struct Tap {
    int phase;
    Value castle;
    Route route;
  } taps[] = {
    { 1, own, Route::Boss },    { 1, nullptr, Route::Boss },  // ownership does not matter in phase 1
    { 2, own, Route::Defence }, { 2, other, Route::Attack }, { 0, other, Route::Attack },
    { 3, own, Route::Defence }, { 2, nullptr, Route::None },  // no record: nothing to compare the owner with
  };
  for (const Tap& t : taps) EXPECT_EQ(CrewBattle::route(t.phase, t.castle, 301), t.route) << t.phase << t.castle.dump();

  // The method number is what the board sends as "r" in a recovery request. The defence test below
  // presses these same three buttons and checks that number in the sent body.
  EXPECT_EQ(CrewBattle::recoveryMethod("btn_restore"), 1);
  EXPECT_EQ(CrewBattle::recoveryMethod("btn_useItem"), 2);
  EXPECT_EQ(CrewBattle::recoveryMethod("btn_token"), 3);
}

// Helpers that read the board by clip name and drive its clock. A missing clip gives a null
// pointer or a marker text in place of a crash, so a failed check tells a part that is absent from
// one that is in the wrong state.
class CrewBattleServer : public CrewServerTest {
 protected:
  static std::string boardText(const CrewBattle& b, std::string_view path) { return text(b, std::string(path)); }
  // A popup is a clip whose label says whether it is open ("show" or "idle") and whose content
  // sits in a child named "panel". The result is null when either is missing, so callers assert it
  // before reading from it.
  static std::shared_ptr<DisplayObjectContainer> popupPanel(const CrewBattle& b, std::string_view clip) {
    auto c = b.part<MovieClip>(std::string(clip));
    return c ? c->getChild<DisplayObjectContainer>("panel") : nullptr;
  }
  static std::string popupLabel(const CrewBattle& b, std::string_view clip) {
    auto c = b.part<MovieClip>(std::string(clip));
    return c ? c->currentLabel() : "<none>";
  }
  // Does what popupPanel does, but for a popup that lies inside another popup's panel, such as the
  // reward and the recovery inside the defence popup.
  static std::shared_ptr<DisplayObjectContainer> inner(const DisplayObjectContainer& holder, const char* clip) {
    auto c = holder.getChild<MovieClip>(clip);
    return c ? c->getChild<DisplayObjectContainer>("panel") : nullptr;
  }
  // An empty result means the label exists and holds no text, which is what an unowned castle
  // shows. A missing button or text field gives "<no label>" instead, so the two cannot be mixed
  // up.
  static std::string castleLabel(const CrewBattle& b, int i) {
    auto button = b.part<DisplayObjectContainer>("clan_btn_" + std::to_string(i));
    auto txt = button ? button->getChild<platform::display::TextField>("txt") : nullptr;
    return txt ? txt->text() : "<no label>";
  }
  void tapCastle(const CrewBattle& b, int i) { click(b.part("clan_btn_" + std::to_string(i))); }
  // The calls of a path the service carried out, in order.
  std::vector<Value> callsTo(const std::string& path) {
    // The whole path is compared, so asking for ".../12/recover" does not bring the
    // ".../12/recovery" calls along.
    std::vector<Value> out;
    for (const Value& call : crewCalls())
      if (platform::getString(call, "path") == path) out.push_back(call);
    return out;
  }
  // Moves the virtual clock a frame at a time (frames play only as it moves) until the condition holds.
  bool playUntil(const std::function<bool()>& done, int64_t mostMs = 10000) {
    // The default limit of 10000 ms makes at most 500 steps of 20 ms. The condition is tested
    // before each step, so nothing is advanced when it holds already.
    for (int64_t t = 0; t < mostMs && !done(); t += 20) {
      runtime.advance(20);
      // The condition never holds, so this wait runs to its limit of 1 ms. It gives the event loop
      // a turn between two steps of the virtual clock, so that a reply can be handled while an
      // animation plays.
      until([] { return false; }, 1);
    }
    // Asked once more, because the last step may have met the condition just as the limit was
    // reached.
    return done();
  }
  // The next stamina poll brings this member record (the service's own stays as it is).
  void nextStamina(int stamina, int phase = 2) {
    // The reply carries a season as well as the member record, because the board takes its phase
    // from there too. Phase 2 is the default so that a stamina change in the middle of an attack
    // test does not move the war to another phase.
    spoil("/crew/player/stamina", "reply",
          Value { { "char",
                    { { "stamina", stamina },
                      { "max_stamina", 150 },
                      { "merit", 0 },
                      { "role", 2 },
                      { "role_limit_at", "" } } },
                  { "season", { { "timestamp", 5000 }, { "phase", phase } } } });
  }
};

// The chain is followed through its whole life: the first replies fill the board, a tick polls
// again and arms the next one, and an error reply arms none. The way back then has to hand the
// countdown over to the village.
TEST_F(CrewBattleServer, TheBoardOpensOverTheVillageAndPollsAsAChainUntilAnErrorReply) {
  auto battle = openCrewWar("shinobu", "lanternhall");
  ASSERT_TRUE(battle);
  auto village = crewVillage();
  ASSERT_TRUE(village);
  EXPECT_FALSE(village->panelMC()->visible());
  EXPECT_FALSE(village->pollArmed()) << "the village's own poll stops while the board is open";
  ASSERT_TRUE(until([&] { return boardText(*battle, "miniGameBtn.txt") == "Mini Game: x2"; }));
  struct Shown {
    const char* part;
    const char* text;
  } shown[] = {
    { "clanStatusMc.nameTxt", "Shinobu" },
    { "clanStatusMc.lbl_level", "Level" },
    { "clanStatusMc.tokenTxt", "6000" },
    { "clanStatusMc.staminaTxt", "60/150" },
    { "clanStatusMc.meritTxt", "1234567" },
    { "clanStatusMc.rollTxt", "2" },
    { "clanStatusMc.timeTxt", "+40/30 min" },
    { "clanStatusMc.PhaseTxt", "Phase 1" },
    { "clanStatusMc.dayTxt", "0" },
    { "clanStatusMc.hourTxt", "1" },
    { "clanStatusMc.minTxt", "30" },
    { "name_0", "Ember Keep" },
    { "name_6", "Echo Fort" },
  };
  for (const Shown& s : shown) EXPECT_EQ(boardText(*battle, s.part), s.text) << s.part;
  EXPECT_EQ(castleLabel(*battle, 0), "Salt Wind");
  EXPECT_EQ(castleLabel(*battle, 1), "Ember Lantern");
  EXPECT_EQ(castleLabel(*battle, 6), "") << "a castle without owner keeps the art's label";
  // 5400 s is exactly three half hours, so no minutes are left over and the frame is 30 - 0 = 30.
  // The same 5400 s gives the 0 days, 1 hour and 30 minutes in the table above.
  EXPECT_EQ(frame(*battle, "clanStatusMc.timer_StaRecover"), 30);
  EXPECT_EQ(frame(*battle, "status"), 2) << "an attacker";
  EXPECT_FALSE(battle->part("clanStatusMc.extraTimeMc")->visible());
  EXPECT_EQ(battle->crewTimestamp(), 5400) << "the stamina reply's season time";
  // The banner slides in with the castle list's news.
  ASSERT_TRUE(until([&] { return battle->part("popupNotification")->x() == CrewBattle::BANNER_IN; }, 2000));
  EXPECT_EQ(boardText(*battle, "popupNotification.txt"), "Salt Wind holds Ember Keep. Take it back!");

  // The next tick comes 5 s after the stamina reply, with both polls.
  const int stamina = callsOf("/crew/player/stamina"), castles = callsOf("/crew/battle/castles/");
  // The clock stops 1 ms short of the tick to show that no poll comes early. The single
  // millisecond after it must then bring both.
  runtime.advance(CrewBattle::TICK_MS - 1);
  EXPECT_EQ(callsOf("/crew/player/stamina"), stamina);
  runtime.advance(1);
  // Waiting for tickArmed as well as the call count makes sure that the replies were handled and
  // the next tick is set. Without it, the advance further down could run before there is a timer
  // to fire.
  ASSERT_TRUE(until([&] { return callsOf("/crew/battle/castles/") == castles + 1 && battle->tickArmed(); }));
  EXPECT_EQ(callsOf("/crew/player/stamina"), stamina + 1);
  EXPECT_EQ(boardText(*battle, "clanStatusMc.minTxt"), "30") << "5400 s shown, then 5395 kept";

  // A phase change in a stamina reply routes the next tap: phase 1 opens the boss view for any castle.
  spoil("/crew/player/stamina", "reply", Value { { "errorMessage", "The war is over." } });
  // This tick's stamina poll meets the error reply. Its text comes up as a notice, and the chain
  // stops because no new tick is armed.
  runtime.advance(CrewBattle::TICK_MS);
  ASSERT_TRUE(until([&] { return !notices().empty(); }));
  EXPECT_EQ(notices(), (std::vector<std::string> { "The war is over." }));
  EXPECT_FALSE(battle->tickArmed());
  const int ended = callsOf("/crew/player/stamina");
  // To show that nothing happens, the clock passes three tick lengths and the loop then gets 200
  // ms in which a stray request could still arrive. The count was taken before this, so one more
  // poll would show.
  runtime.advance(3 * CrewBattle::TICK_MS);
  until([] { return false; }, 200);
  EXPECT_EQ(callsOf("/crew/player/stamina"), ended) << "the chain ended";
  EXPECT_FALSE(battle->destroyed()) << "the board stays as it was";

  // Back to the village: it shows again, redraws and restarts its own countdown.
  dismissNotices();
  click(battle->part("backBtn"));
  EXPECT_TRUE(battle->destroyed());
  EXPECT_TRUE(village->panelMC()->visible());
  EXPECT_TRUE(until([&] { return village->pollArmed(); }));
  EXPECT_FALSE(crewBattle());
}

TEST_F(CrewBattleServer, ARefusedCastleListIsAskedAgainOnceAndTheCastlesAreWiredFromTheFirstReply) {
  auto village = enterCrewVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  // Set before the tap that opens the board, so that the board's very first castle list is the one
  // refused.
  spoil("/crew/battle/castles/", "reply", Value { { "errorMessage", "Too many requests" }, { "code", 429 } });
  click(village->part("CrewBattleBtn"));
  // The wiring is awaited, not the list: the castles become tappable on the first reply even when
  // that reply is a refusal with no castles in it.
  ASSERT_TRUE(until([&] { return crewBattle() && crewBattle()->castlesWired(); }));
  auto battle = crewBattle();
  // Wired from game data after the refusal; the owner labels stay as the art has them.
  EXPECT_EQ(boardText(*battle, "name_3"), "Granite Hold");
  EXPECT_EQ(castleLabel(*battle, 0), "");
  EXPECT_TRUE(battle->castles().empty());
  EXPECT_EQ(callsOf("/crew/battle/castles/"), 0) << "the refused call was not carried out";
  runtime.advance(CrewBattle::RETRY_MS);
  ASSERT_TRUE(until([&] { return castleLabel(*battle, 0) == "Salt Wind"; }));
  EXPECT_EQ(callsOf("/crew/battle/castles/"), 1) << "the retry";

  // A later 429 gets no quick retry: the next tick polls again anyway.
  spoil("/crew/battle/castles/", "reply", Value { { "code", 429 } });
  const int stamina = callsOf("/crew/player/stamina");
  runtime.advance(CrewBattle::TICK_MS);
  // A refused castle call is not counted by the service, so the stamina count is what proves that
  // this tick took place.
  ASSERT_TRUE(until([&] { return callsOf("/crew/player/stamina") == stamina + 1 && battle->tickArmed(); }));
  // The retry delay passes again with the castle count still at 1, which shows that the quick
  // retry was used up by the first refusal. The next full tick then brings the count to 2.
  runtime.advance(CrewBattle::RETRY_MS);
  until([] { return false; }, 200);
  EXPECT_EQ(callsOf("/crew/battle/castles/"), 1);
  EXPECT_EQ(castleLabel(*battle, 0), "Salt Wind") << "the last list stays";
  runtime.advance(CrewBattle::TICK_MS);
  ASSERT_TRUE(until([&] { return callsOf("/crew/battle/castles/") == 2; }));
  EXPECT_EQ(battle->castles().size(), 7u);
}

TEST_F(CrewBattleServer, WithoutACountdownNothingIsPolledAndTheCastlesStayUnwired) {
  auto village = enterCrewVillage("shinobu", "lanternhall");
  ASSERT_TRUE(village);
  // The countdown has to be cleared while the village is still in front, because the board decides
  // on opening whether there is one to follow.
  village->countdown = nullptr;
  // The stamina count is compared with this earlier value, not with zero, since the call may have
  // been made before the board opened. The castle list belongs to the board, so zero is expected
  // there.
  const int stamina = callsOf("/crew/player/stamina");
  click(village->part("CrewBattleBtn"));
  ASSERT_TRUE(until([&] { return crewBattle() != nullptr; }));
  auto battle = crewBattle();
  runtime.advance(3 * CrewBattle::TICK_MS);
  until([] { return false; }, 300);
  EXPECT_EQ(callsOf("/crew/battle/castles/"), 0);
  EXPECT_EQ(callsOf("/crew/player/stamina"), stamina);
  EXPECT_FALSE(battle->castlesWired());
  tapCastle(*battle, 0);
  EXPECT_EQ(battle->selectedCastle(), -1) << "an unwired castle does nothing";
}

TEST_F(CrewBattleServer, TheStaminaPanelHidesTheUpgradeAtTheMaximumAndLeavesAnUnpayableRefillToTheService) {
  // kaede: no rolls, stamina 20 of 200, 800 tokens.
  auto battle = openCrewWar("kaede", "mossgate");
  ASSERT_TRUE(battle);
  click(battle->part("btn_buystamina"));
  ASSERT_EQ(popupLabel(*battle, "stamin_panel"), "show");
  auto panel = popupPanel(*battle, "stamin_panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(innerText(*panel, "txt_maxsta_cur"), "200");
  EXPECT_EQ(innerText(*panel, "txt_maxsta_upgradeto"), "200");
  EXPECT_FALSE(innerShown(*panel, "btn_upgrade")) << "200 is the maximum";
  EXPECT_TRUE(innerShown(*panel, "icon_Token"));
  EXPECT_FALSE(innerShown(*panel, "RollIcon"));
  // The bar is 1.63 wide at full stamina and shrinks in proportion: 1.63 * 20 / 200 = 0.163.
  EXPECT_DOUBLE_EQ(panel->getChildByName("staminaBar")->scaleX(), 1.63 * 20 / 200);

  // Without the means the refill is still offered; the service's 402 closes the panel for the top-up screen. The
  // player closes the open panel by its button and opens it again.
  Character::account_tokens = 5;
  click(panel->getChildByName("closeBtn"));
  ASSERT_TRUE(until([&] { return popupLabel(*battle, "stamin_panel") == "idle"; }));
  click(battle->part("btn_buystamina"));
  panel = popupPanel(*battle, "stamin_panel");
  ASSERT_TRUE(panel);
  // The client holds 5 tokens and the refill costs 10, yet the button stays: the client does not
  // judge whether the player can pay.
  EXPECT_TRUE(innerShown(*panel, "btn_restore"));
  click(panel->getChildByName("btn_restore"));
  ASSERT_TRUE(battle->confirmation());
  EXPECT_EQ(battle->confirmation()->txt()->text(), "Are you sure that you want to restore 50 Stamina with 10 Tokens?");
  // Lowering the tokens above changed the client's own number, not the service's, which still has
  // enough. The refusal therefore has to be put in place of the real reply.
  spoil("/crew/player/stamina/refill", "reply", Value { { "errorMessage", "Not enough tokens." }, { "code", 402 } });
  click(battle->confirmation()->btn_confirm());
  ASSERT_TRUE(until([&] { return popupLabel(*battle, "stamin_panel") == "idle"; }));
  EXPECT_FALSE(battle->confirmation());
  EXPECT_EQ(LAST_OF(shell->messages), "Not enough tokens.");
  EXPECT_TRUE(until([&] { return shell->panel_class == "Panels.Recharge"; }));
  // The top-up screen stands over the war board until the player closes it.
  if (auto recharge = screen<Recharge>()) click(recharge->part("btn_close"));

  // Paid with tokens: the service's balance, the toast, the panel and the status bar redrawn from the reload.
  Character::account_tokens = 800;
  click(battle->part("btn_buystamina"));
  panel = popupPanel(*battle, "stamin_panel");
  click(panel->getChildByName("btn_restore"));
  click(battle->confirmation()->btn_confirm());
  ASSERT_TRUE(until([&] { return !battle->confirmation(); }));
  // The service takes 10 from its own 800, which leaves 790. The stamina below goes from 20 to 70,
  // a single refill of 50, so the refused attempt before it added nothing.
  EXPECT_EQ(Character::account_tokens.get(), 790);
  EXPECT_EQ(LAST_OF(shell->messages), "+50 stamina refilled using 10 tokens");
  EXPECT_EQ(innerText(*panel, "txt_stamina_cur"), "70/200");
  EXPECT_EQ(boardText(*battle, "clanStatusMc.staminaTxt"), "70/200");
}

TEST_F(CrewBattleServer, AnAttackRefusedAt9SentAt10AndTheServicesRefusals) {
  setWarPhase(2);
  auto battle = openCrewWar("shinobu", "lanternhall");
  ASSERT_TRUE(battle);
  // The phase comes to the client from the service. It is asserted before the tap, since in phase
  // 1 the same tap would open the boss view instead of the attack popup.
  ASSERT_EQ(Crew::instance().getPhase(), 2);
  tapCastle(*battle, 0);
  ASSERT_EQ(popupLabel(*battle, "popupattacksideph2"), "show");
  auto attack = popupPanel(*battle, "popupattacksideph2");
  ASSERT_TRUE(attack);
  EXPECT_EQ(innerText(*attack->getChild<DisplayObjectContainer>("clanStatusMc"), "nameTxt"), "Salt Wind");
  EXPECT_EQ(innerText(*attack->getChild<DisplayObjectContainer>("clanStatusMc"), "castleNameTxt"), "Ember Keep");
  EXPECT_EQ(innerText(*attack, "hpTxt"), "40 %");
  EXPECT_EQ(innerText(*attack, "hpTxt2"), "80 %");
  EXPECT_DOUBLE_EQ(attack->getChildByName("wallHpBar")->scaleX(), 0.4);
  EXPECT_FALSE(innerShown(*attack, "Btn_Rank"));
  EXPECT_TRUE(innerShown(*attack, "phase2fightBtn"));
  ASSERT_TRUE(until([&] { return callsOf("/crew/battle/castles/11") == 1; })) << "the castle refreshed";

  // 9 stamina: refused here, the stamina panel opens, nothing is sent.
  nextStamina(9);
  // The poll on this tick brings the stamina of 9. Waiting for the status bar to show it makes
  // sure that the fight button is pressed with the new value in place.
  runtime.advance(CrewBattle::TICK_MS);
  ASSERT_TRUE(until([&] { return boardText(*battle, "clanStatusMc.staminaTxt") == "9/150"; }));
  click(attack->getChildByName("phase2fightBtn"));
  EXPECT_EQ(LAST_OF(shell->messages), CrewBattle::STAMINA_SHORT);
  EXPECT_EQ(popupLabel(*battle, "stamin_panel"), "show");
  EXPECT_EQ(callsOf("/crew/battle/phase2/start"), 0);
  click(popupPanel(*battle, "stamin_panel")->getChildByName("closeBtn"));

  // 10 stamina: the loading animation hides the board, sends at its frame 93 and ends at 103.
  nextStamina(10);
  runtime.advance(CrewBattle::TICK_MS);
  ASSERT_TRUE(until([&] { return boardText(*battle, "clanStatusMc.staminaTxt") == "10/150"; }));
  click(attack->getChildByName("phase2fightBtn"));
  auto loading = battle->part<MovieClip>("popuploading");
  ASSERT_TRUE(playUntil([&] { return loading->currentFrame() >= CrewBattle::HIDE_FRAME; }));
  EXPECT_FALSE(battle->part("bg")->visible());
  EXPECT_FALSE(battle->part("clan_btn_3")->visible());
  EXPECT_EQ(callsOf("/crew/battle/phase2/start"), 0) << "not before frame 93";
  // The result opens while the loading clip is still running, so the end of the clip is awaited
  // separately afterwards.
  ASSERT_TRUE(playUntil([&] { return popupLabel(*battle, "popupResult") == "show"; }));
  EXPECT_TRUE(battle->part("bg")->visible());
  ASSERT_TRUE(playUntil([&] { return loading->currentLabel() == "idle"; }));
  const std::vector<Value> sent = callsTo("/crew/battle/phase2/start");
  // Exactly one request for the whole animation: neither the refusal at 9 stamina nor the frames
  // played after the sending frame added another.
  ASSERT_EQ(sent.size(), 1u);
  const Value& body = sent[0]["body"];
  EXPECT_EQ(body["c"], 11);
  EXPECT_TRUE(std::regex_match(platform::getString(body, "b"), std::regex("[A-Za-z0-9]{24}")));
  EXPECT_NEAR(platform::toNumber(body["t"]), platform::epochMs() / 1000.0, 30) << "Unix seconds";
  EXPECT_TRUE(std::regex_match(platform::getString(body, "h"), std::regex("[0-9a-f]{32}")));
  // The client's digest is 32 hex digits whatever it was made from, so its form alone proves
  // little. The "b" in the answer shows that the service computed the same one from the fields it
  // received.
  EXPECT_TRUE(platform::has(sent[0]["answer"], "b"))
      << "the service's own MD5 of id|b|t|c matched: " << sent[0]["answer"].dump();
  auto result = popupPanel(*battle, "popupResult");
  ASSERT_TRUE(result);
  EXPECT_EQ(innerText(*result, "lbl_battle_result"), "Battle Result");
  EXPECT_EQ(innerText(*result, "winClanTxt"), "Salt Wind");
  EXPECT_EQ(innerText(*result, "loseClanTxt"), "Ember Lantern");
  EXPECT_EQ(innerText(*result, "loseTotalRepTxt"), "Attack Damage: 10");
  EXPECT_EQ(innerText(*result, "getMeritTxt"), "Merit Obtained: 25");
  // The 10 shown before the fight came from a replaced reply. The service itself still held 60, so
  // an attack costing 10 leaves 50.
  EXPECT_EQ(boardText(*battle, "clanStatusMc.staminaTxt"), "50/150") << "the service's stamina after the attack";
  // The wall stood at 40 % and the attack did 10 damage, so the refreshed castle shows 30 %.
  ASSERT_TRUE(until([&] { return innerText(*attack, "hpTxt") == "30 %"; })) << "the castle refreshed";
  picture("crew-war-attack", "attack-result.png");
  click(result->getChildByName("okBtn"));
  EXPECT_EQ(popupLabel(*battle, "popupResult"), "idle");

  // With the animation skipped the attack goes at once; the service's refusals.
  click(attack->getChildByName("skipMC"));
  EXPECT_TRUE(Crew::instance().getSkipAnimation());
  // Each row is one reply and everything the player sees of it. Code 402 gives a fixed toast and
  // the stamina panel, 406 a fixed notice, another code the service's own text behind "Battle
  // failed:", and a reply of unknown shape the bare failure text.
  struct Refusal {
    Value reply;
    std::string notice, toast;
    bool staminaPanel;
  } refusals[] = {
    { Value { { "errorMessage", "Not enough stamina." }, { "code", 402 } }, "", "Stamina is not enough", true },
    { Value { { "errorMessage", "Yours." }, { "code", 406 } }, "The castle has been taken over by your crew.", "",
      false },
    { Value { { "errorMessage", "Closed for repairs." }, { "code", 500 } }, "Battle failed:\nClosed for repairs.", "",
      false },
    { Value { { "unexpected", true } }, "Battle failed.\n", "", false },
  };
  for (const Refusal& r : refusals) {
    dismissNotices();
    shell->messages.clear();
    // The 402 row leaves this panel open, so it is put back to idle before each reply. Otherwise
    // the next row would find it open and seem to have opened it.
    battle->part<MovieClip>("stamin_panel")->gotoAndStop("idle");
    spoil("/crew/battle/phase2/start", "reply", r.reply);
    const int refreshed = callsOf("/crew/battle/castles/11");
    click(attack->getChildByName("phase2fightBtn"));
    EXPECT_EQ(loading->currentLabel(), "idle") << "no animation";
    // The castle is refreshed after every kind of refusal, which makes it a sign that the reply
    // was handled. A notice could not serve, since the first row shows none.
    ASSERT_TRUE(until([&] { return callsOf("/crew/battle/castles/11") == refreshed + 1; })) << r.reply.dump();
    EXPECT_EQ(notices(), r.notice.empty() ? std::vector<std::string> {} : std::vector<std::string> { r.notice });
    EXPECT_EQ(shell->messages.empty() ? "" : LAST_OF(shell->messages), r.toast) << r.reply.dump();
    EXPECT_EQ(popupLabel(*battle, "stamin_panel") == "show", r.staminaPanel) << r.reply.dump();
    EXPECT_EQ(popupLabel(*battle, "popupResult"), "idle");
  }
  // The setting lives in Crew::instance() and not in the board, so it would outlast this board if
  // it were not put back.
  Crew::instance().setSkipAnimation(false);
}

TEST_F(CrewBattleServer, ADefenderSeesNoFightButtonAndATapOnACastleWithoutARecordOpensNothing) {
  setWarPhase(2);
  auto battle = openCrewWar("kaede", "mossgate");
  ASSERT_TRUE(battle);
  EXPECT_EQ(battle->role(), 1);
  EXPECT_EQ(frame(*battle, "status"), 1);
  tapCastle(*battle, 2);
  auto attack = popupPanel(*battle, "popupattacksideph2");
  ASSERT_TRUE(attack);
  EXPECT_FALSE(innerShown(*attack, "phase2fightBtn"));
  click(attack->getChildByName("closeBtn"));
  EXPECT_EQ(popupLabel(*battle, "popupattacksideph2"), "idle");

  // The list is cut down to one castle, so the board still shows seven buttons while six of them
  // have no record behind them.
  spoil("/crew/battle/castles/", "reply",
        Value { { "castles", Value::array({ Value { { "id", 11 },
                                                    { "name", "Ember Keep" },
                                                    { "owner_id", 302 },
                                                    { "wall_hp", 40 },
                                                    { "defender_hp", 80 } } }) },
                { "a", "" } });
  runtime.advance(CrewBattle::TICK_MS);
  ASSERT_TRUE(until([&] { return battle->castles().size() == 1; }));
  EXPECT_EQ(battle->part("popupNotification")->x(), CrewBattle::BANNER_OUT) << "no news: the banner goes";
  EXPECT_EQ(boardText(*battle, "name_5"), "Storm Bastion") << "game data names the castles the list lacks";
  EXPECT_EQ(castleLabel(*battle, 5), "Night Heron") << "and their owner labels stay";
  // The tap finds no record, and in phase 2 that is the None route from the rules test: none of
  // the three popups may open.
  tapCastle(*battle, 5);
  for (const char* clip : { "popupattackside", "popupattacksideph2", "popupdefendside" })
    EXPECT_EQ(popupLabel(*battle, clip), "idle") << clip;
  EXPECT_FALSE(overlayUp());
}

TEST_F(CrewBattleServer, TheDefenceItsRoleSwitchAndAWallRecoveryOfEachKind) {
  setWarPhase(2);
  auto battle = openCrewWar("shinobu", "lanternhall");
  ASSERT_TRUE(battle);
  tapCastle(*battle, 1);
  // The popup can be showing while its data is still loading, so the overlay must be gone too
  // before the members and numbers are read.
  ASSERT_TRUE(until([&] { return popupLabel(*battle, "popupdefendside") == "show" && !overlayUp(); }));
  auto defence = popupPanel(*battle, "popupdefendside");
  ASSERT_TRUE(defence);
  auto head = defence->getChild<DisplayObjectContainer>("clanStatusMc");
  EXPECT_EQ(innerText(*head, "nameTxt"), "Ember Lantern");
  EXPECT_EQ(innerText(*head, "numTxt"), "11 / 30");
  EXPECT_EQ(innerText(*defence, "hpTxt"), "20 %");
  EXPECT_EQ(innerText(*defence, "pageTxt"), "1/2");
  EXPECT_FALSE(innerShown(*defence, "DefendThisBtn"));
  EXPECT_FALSE(innerShown(*defence, "timer"));
  EXPECT_TRUE(innerShown(*defence, "AttackerToDefBtn"));
  auto row = defence->getChild<DisplayObjectContainer>("member_0");
  EXPECT_EQ(innerText(*row, "nameTxt"), "[72001] Shinobu");
  picture("crew-war-defence", "defence.png");
  click(defence->getChildByName("nextPageBtn"));
  // Eleven members fill two pages of ten and one, so the second page shows its first row and hides
  // the next.
  EXPECT_EQ(innerText(*defence, "pageTxt"), "2/2");
  EXPECT_TRUE(innerShown(*defence, "member_0"));
  EXPECT_FALSE(innerShown(*defence, "member_1"));
  click(defence->getChildByName("nextPageBtn"));
  EXPECT_EQ(innerText(*defence, "pageTxt"), "2/2") << "no page past the last";
  // The castle's reward opens inside the defence popup.
  click(defence->getChildByName("defendrewardListBtn"));
  auto reward = inner(*defence, "popupReward");
  ASSERT_TRUE(reward);
  EXPECT_EQ(innerText(*reward, "rewardTxt"), "Dune Gate Reward");
  click(reward->getChildByName("closeBtn"));
  EXPECT_EQ(defence->getChild<MovieClip>("popupReward")->currentLabel(), "idle");

  // The three recoveries: each sends its method with a digest the service checks against the last offer's n.
  click(defence->getChildByName("recoveryBtn"));
  ASSERT_TRUE(until([&] { return inner(*defence, "popupRecovery") && !overlayUp(); }));
  auto recovery = inner(*defence, "popupRecovery");
  EXPECT_EQ(innerText(*recovery, "timeTxt"), "Claimable");
  EXPECT_EQ(innerText(*recovery, "refillAllNum"), "Owned: x1");
  EXPECT_EQ(innerText(*recovery->getChild<DisplayObjectContainer>("btn_token"), "txt"), "Use 50T");
  picture("crew-war-defence", "recovery.png");
  // The steps build on each other and must stay in this order. The wall starts at 20 %, and each
  // row's value is what stands after its own recovery: 40, then 90, then 100.
  struct Step {
    const char* button;
    int method;
    int wall;
    const char* picture;
  } steps[] = {
    { "btn_restore", 1, 40, "recovered-free.png" },
    { "btn_useItem", 2, 90, "recovered-gourd.png" },
    { "btn_token", 3, 100, "recovered-tokens.png" },
  };
  for (const Step& s : steps) {
    const int offers = callsOf("/crew/battle/castles/12/recovery");
    click(recovery->getChildByName(s.button));
    // Each recovery is followed by a fresh offer, and the next digest needs that offer's n.
    // Pressing the next button before it arrives would sign with the old one.
    ASSERT_TRUE(until([&] { return callsOf("/crew/battle/castles/12/recovery") == offers + 1 && !overlayUp(); }))
        << s.button;
    const std::vector<Value> sent = callsTo("/crew/battle/castles/12/recover");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back()["body"]["r"], s.method);
    EXPECT_EQ(sent.back()["answer"]["w"], s.wall) << "the service's MD5 of id|r|t|n matched: " << sent.back().dump();
    EXPECT_EQ(LAST_OF(shell->messages), CrewBattle::RECOVERED);
    // The panel is looked up again after each reload, so that the checks read what the popup holds
    // now and not an object kept from before.
    recovery = inner(*defence, "popupRecovery");
    ASSERT_TRUE(recovery);
    EXPECT_EQ(innerText(*recovery, "hpTxt"), std::to_string(s.wall) + " %");
    EXPECT_EQ(innerText(*defence, "hpTxt"), std::to_string(s.wall) + " %");
    picture("crew-war-defence", s.picture);
  }
  EXPECT_EQ(innerText(*recovery, "timeTxt"), "29:59");
  EXPECT_FALSE(recovery->getChildByName("btn_restore")->filters().empty()) << "the claim is dimmed";
  EXPECT_EQ(innerText(*recovery, "refillAllNum"), "Owned: x0");
  // The token recovery costs 50, so 6000 becomes 5950. The free claim and the item used before it
  // took no tokens.
  EXPECT_EQ(Character::account_tokens.get(), 5950);
  EXPECT_EQ(boardText(*battle, "clanStatusMc.tokenTxt"), "5950");
  const int recovers = callsOf("/crew/battle/castles/12/recover");
  click(recovery->getChildByName("btn_restore"));
  click(recovery->getChildByName("btn_useItem"));
  until([] { return false; }, 200);
  EXPECT_EQ(callsOf("/crew/battle/castles/12/recover"), recovers) << "dimmed buttons send nothing";

  // Closing the recovery reloads the defenders; the role switch.
  click(recovery->getChildByName("closeBtn"));
  // The first defenders call came from opening the popup, so a count of 2 means that closing the
  // recovery made the second.
  ASSERT_TRUE(until([&] { return callsOf("/crew/battle/castles/12/defenders") == 2 && !overlayUp(); }));
  defence = popupPanel(*battle, "popupdefendside");
  click(defence->getChildByName("AttackerToDefBtn"));
  ASSERT_TRUE(battle->confirmation());
  EXPECT_EQ(battle->confirmation()->txt()->text(), CrewBattle::ROLE_QUESTION);
  click(battle->confirmation()->btn_confirm());
  // The role changes on the service's reply, not on the press of the confirm button, so it has to
  // be awaited before the toast and the hidden button are checked.
  ASSERT_TRUE(until([&] { return battle->role() == 1; }));
  EXPECT_FALSE(battle->confirmation());
  EXPECT_EQ(LAST_OF(shell->messages), CrewBattle::ROLE_CHANGED);
  EXPECT_FALSE(innerShown(*defence, "AttackerToDefBtn"));
  EXPECT_EQ(frame(*battle, "status"), 1);
  ASSERT_EQ(callsTo("/crew/battle/role/switch/12").size(), 1u);
  EXPECT_EQ(ITEM_OF(callsTo("/crew/battle/role/switch/12"), 0)["body"], "") << "the body is an empty text";
  // The next poll brings the locked role.
  runtime.advance(CrewBattle::TICK_MS);
  // The timer was hidden when the defence opened and is not brought by the switch itself. It
  // appears once a stamina poll reports the lock, here with the full half hour left.
  ASSERT_TRUE(until([&] { return innerShown(*defence, "timer"); }));
  EXPECT_EQ(innerText(*defence->getChild<DisplayObjectContainer>("timer"), "timeTxt"), "00:30:00");
}

}  // namespace
}  // namespace dw::test
