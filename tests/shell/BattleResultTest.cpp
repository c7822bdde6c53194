// The battle result popup: the rewards it adds to the player record and shows, the reply's extra lines, and the
// claim that tears the battle down and returns to the village and the feature screen of the return flags.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/Clan.h"
#include "net/Crew.h"
#include "platform/render/Renderer.h"
#include "shell/LevelUp.h"
#include "shell/MissionReward.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/Snapshot.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

// Builds the array form of the reward argument. The same argument also takes a plain string such
// as "Lost", which gives a status instead of items.
Value list(std::initializer_list<const char*> ids) {
  Value out = Value::array();
  for (const char* id : ids) out.push_back(id);
  return out;
}

class BattleResult : public ShellTest {
 protected:
  // The base set-up comes first because it provides the shell and stage used below. The screens
  // registered here are those a claim can open by name, while the tests for movies of their own
  // look at extSwfPanel instead.
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    for (const char* name : { "ArenaVillage", "KojimaTower", "SpookyBatarizordMenu", "EudemonGarden", "CrewVillage" })
      addScreen(name);
    // The hook is a static member and outlives the test, so TearDown clears it again.
    main::openCrewWar = [](main& m) { m.loadPanel("CrewVillage"); };
    shell->setScreenClass("Popups.LevelUp",
                          [](main& m, const Value& arg) { return std::make_shared<LevelUp>(m, arg); });
    stage->addChild(shell);
    // The host starts empty, so that the popup's place and the host's names depend only on what
    // the test adds.
    shell->loader()->removeChildren();
    // The starting balances that the sums below build on: 1000 gold, 5 tp, 100 xp and 50 tokens.
    Character::character_gold = "1000";
    Character::character_tp = "5";
    Character::character_xp = "100";
    Character::account_tokens = 50;
  }
  void TearDown() override {
    main::openCrewWar = nullptr;
    ShellTest::TearDown();
  }
  std::string text(const std::shared_ptr<MissionReward>& popup, std::string_view part) const {
    return popup->part<TextField>(part)->text();
  }
  std::string amount(const std::shared_ptr<MissionReward>& popup, int slot) const {
    return popup->slot(slot)->getChild<TextField>("amtTxt")->text();
  }
  // visible() adds as 0 or 1, so the sum is the number of slots on show.
  int shownSlots(const std::shared_ptr<MissionReward>& popup) const {
    int n = 0;
    for (int i = 0; i < MissionReward::SLOTS; ++i) n += popup->slot(i)->visible();
    return n;
  }
  // A part the popup lacks counts as not shown, so the tests can ask for optional lines without
  // asserting each one first.
  bool shown(const std::shared_ptr<MissionReward>& popup, std::string_view part) const {
    auto p = popup->part(part);
    return p && p->visible();
  }
  // A running battle in the host, as the battle screen leaves it when it hands over its result.
  void runningBattle() {
    // The battle is both the shell's combat and a child of the host. The claim has to let go of
    // both, and the journal records when the screen is destroyed.
    shell->combat = std::make_shared<TestScreen>(*shell, "Combat.Battle", journal, nullptr);
    shell->loader()->addChild(shell->combat);
  }
  void claim(const std::shared_ptr<MissionReward>& popup) { feedback_test::click(*popup->part("btn_claim")); }
};

TEST_F(BattleResult, AWonBattlesRewardsAreAddedToTheRecordAndShownInTheSlots) {
  // The arguments are xp, gold, the items, whether a level was gained, and the server's reply. The
  // ten entries fill the ten slots exactly and cover both ways to write a count, "_3" and ":5".
  auto popup = shell->battleRewards("120", "30",
                                    list({ "tokens_20", "material_01_3", "wpn_01", "material_02:5", "pet_7", "gold_50",
                                           "tp_4", "xp_9", "ss_2", "item_3_2" }),
                                    false, Value::object());
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->missingParts().empty());
  EXPECT_EQ(popup->parent(), shell->loader().get());
  EXPECT_EQ(text(popup, "txt_xp"), "120");
  EXPECT_EQ(text(popup, "txt_gold"), "30");
  EXPECT_EQ(text(popup, "battleStatus"), "Victory !");
  EXPECT_EQ(popup->x(), 55);
  EXPECT_EQ(popup->y(), 55);

  // 50 at the start plus 20 from "tokens_20".
  EXPECT_EQ(Character::account_tokens.get(), 70);
  EXPECT_EQ(Character::getMaterialAmount("material_01"), 3);
  EXPECT_EQ(Character::getMaterialAmount("material_02"), 5);
  EXPECT_NE(Character::character_weapons.find("wpn_01"), std::string::npos);
  EXPECT_EQ(Character::getConsumableAmount("item_3"), 2);
  // 1000 at the start, 30 from the argument and 50 from "gold_50" make 1080.
  EXPECT_EQ(Character::character_gold.get(), "1080") << "the gold argument and the gold entry";
  EXPECT_EQ(Character::character_tp, "9");
  // Only "xp_9" is added: 100 + 9 = 109. The 120 passed as an argument is shown in txt_xp but does
  // not reach the record here.
  EXPECT_EQ(Character::character_xp, "109") << "the xp argument is the caller's";
  EXPECT_EQ(Character::character_ss, 2);

  // Each slot names what the record got: currencies without an amount, counts as "x" and the count.
  const std::vector<std::string> amounts { "", "x3", "", "x5", "", "", "", "", "", "x2" };
  EXPECT_EQ(shownSlots(popup), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(amount(popup, i), amounts[size_t(i)]) << "slot " << i;
}

TEST_F(BattleResult, EntriesAreClassifiedByTheirFirstMatchingKind) {
  using K = MissionReward::Entry::Kind;
  struct Case {
    const char* entry;
    K kind;
    std::string id, iconId;
    int32_t amount;
  };
  // A count is split off only from an entry of exactly three parts: "material_01_3" gives 3, while
  // "material_01_3_4" stays whole with amount 1. After a colon the count is read too, but id keeps
  // the full text and only iconId drops it. A currency takes its second part as the amount, so
  // "gold_1500_x" is 1500. An entry that fits no kind falls back to a weapon.
  const Case cases[] = {
    { "tokens_20", K::Currency, "tokens_20", "tokens_20", 20 },
    { "gold_1500_x", K::Currency, "gold_1500_x", "gold_1500_x", 1500 },
    { "material_01_3", K::Material, "material_01", "material_01", 3 },
    { "material_01:7", K::Material, "material_01:7", "material_01", 7 },
    { "material_01_3_4", K::Material, "material_01_3_4", "material_01_3_4", 1 },
    { "essential_02_2", K::Essential, "essential_02", "essential_02", 2 },
    { "pet_12", K::Pet, "pet_12", "pet_12", 1 },
    { "back_3", K::Back, "back_3", "back_3", 1 },
    { "acc_4", K::Accessory, "acc_4", "acc_4", 1 },
    { "accessory_5", K::Accessory, "accessory_5", "accessory_5", 1 },
    { "hair_6_%s", K::Hair, "hair_6_%s", "hair_6_%s", 1 },
    { "set_9_%s", K::Set, "set_9_%s", "set_9_%s", 1 },
    { "odd", K::Weapon, "odd", "odd", 1 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    auto e = MissionReward::classify(c.entry);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.id, c.id);
    EXPECT_EQ(e.iconId, c.iconId);
    EXPECT_EQ(e.amount, c.amount);
  }
}

TEST_F(BattleResult, LostRunTwelveEntriesAndPets) {
  struct Case {
    const char* name;
    // Either a status string or a list of items. Any string but "Lost" and "Run" reads as a
    // victory with no slots, as "Testing" shows.
    Value items;
    std::string status;
    int slots;
  };
  Value twelve = Value::array();
  // i % 3 spreads the twelve over material_00, material_01 and material_02, four entries of one
  // piece each.
  for (int i = 0; i < 12; ++i) twelve.push_back("material_0" + std::to_string(i % 3) + "_1");
  const Case cases[] = {
    { "lost", "Lost", "You've died !", 0 }, { "ran", "Run", "You ran away !", 0 },
    { "test", "Testing", "Victory !", 0 },  { "failed finish", Value::array(), "Victory !", 0 },
    { "twelve", twelve, "Victory !", 10 },  { "pet", list({ "pet_7" }), "Victory !", 1 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening a popup adds to the record, so each case starts from a fresh one.
    Character::reset();
    auto popup = shell->battleRewards("0", "0", c.items, false);
    EXPECT_EQ(text(popup, "battleStatus"), c.status);
    EXPECT_EQ(shownSlots(popup), c.slots);
    EXPECT_EQ(text(popup, "txt_xp"), "0");
  }
  // All twelve went to the record, ten were shown.
  Character::reset();
  shell->battleRewards("0", "0", twelve, false);
  // Four of each material make 12. Had the record followed the ten slots on show, the sum would be
  // 10.
  EXPECT_EQ(Character::getMaterialAmount("material_00") + Character::getMaterialAmount("material_01") +
                Character::getMaterialAmount("material_02"),
            12);
}

TEST_F(BattleResult, TheReplysTrophiesScoreMeritDamageAndBattlePassLines) {
  struct Case {
    const char* name;
    const char* reply;
    std::string trophy;
    bool league, score, merit;
    // The league icon's frame is the rank plus one, since frames count from 1: rank 2 shows frame
    // 3 and rank 0 shows frame 1. A 0 here means the icon is hidden and its frame is not checked.
    int leagueFrame;
    std::string bp;
  };
  // The change in trophies carries its sign, and zero is written "+0". The league icon needs a
  // rank and no pveResult; with a trophy but without these the score icon takes its place. Battle
  // pass xp may come as a number or as text, and zero hides its line.
  const Case cases[] = {
    { "gain", R"({"trophy":1200,"win_trophy":15,"rank":2})", "1200 (+15)", true, false, false, 3, "" },
    { "loss", R"({"trophy":1185,"win_trophy":-15,"rank":0})", "1185 (-15)", true, false, false, 1, "" },
    { "raid score", R"({"trophy":900,"win_trophy":0,"pveResult":true,"rank":1})", "900 (+0)", false, true, false, 0,
      "" },
    { "no rank", R"({"trophy":10,"win_trophy":1})", "10 (+1)", false, true, false, 0, "" },
    { "merit", R"({"data":{"m":12,"d":3400}})", "", false, false, true, 0, "" },
    { "battle pass", R"({"battle_pass":{"bp_xp_gained":"25"}})", "", false, false, false, 0, "+25 XP" },
    { "no battle pass xp", R"({"battle_pass":{"bp_xp_gained":0}})", "", false, false, false, 0, "" },
    { "plain", R"({})", "", false, false, false, 0, "" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto popup = shell->battleRewards("1", "1", Value::array(), false, Value::parse(c.reply));
    // Each line is checked for absence as well as presence, so a case also proves that it does not
    // bring up the lines of another.
    EXPECT_EQ(shown(popup, "txt_trophy"), !c.trophy.empty());
    if (!c.trophy.empty()) { EXPECT_EQ(text(popup, "txt_trophy"), c.trophy); }
    EXPECT_EQ(shown(popup, "leagueIcon"), c.league);
    if (c.league) { EXPECT_EQ(popup->part<MovieClip>("leagueIcon")->currentFrame(), c.leagueFrame); }
    EXPECT_EQ(shown(popup, "scoreIcon"), c.score);
    EXPECT_EQ(shown(popup, "txt_merit"), c.merit);
    EXPECT_EQ(shown(popup, "dmgIcon"), c.merit);
    if (c.merit) {
      EXPECT_EQ(text(popup, "txt_merit"), "+12");
      EXPECT_EQ(text(popup, "txt_dmg"), "+3400");
    }
    EXPECT_EQ(shown(popup, "txt_bp"), !c.bp.empty());
    EXPECT_EQ(shown(popup, "bpIcon"), !c.bp.empty());
    if (!c.bp.empty()) { EXPECT_EQ(text(popup, "txt_bp"), c.bp); }
    // Taken off by hand because these popups are never claimed and would otherwise pile up in the
    // host.
    popup->removeFromParent();
  }
}

TEST_F(BattleResult, TheLevelUpPopupStandsOnTopWhenALevelWasGained) {
  for (bool gained : { false, true }) {
    SCOPED_TRACE(gained);
    shell->loader()->removeChildren();
    // The level flag is the caller's finding. The popup only reacts to it and does not work out a
    // level from the 50 xp.
    auto popup = shell->battleRewards("50", "10", list({ "wpn_01" }), gained, Value::object());
    auto top = LAST_OF(shell->loader()->children());
    EXPECT_EQ(std::dynamic_pointer_cast<LevelUp>(top) != nullptr, gained);
    // Indices start at 0, so the last child is at numChildren() - 1. With a level gained that
    // place is the LevelUp popup's and the result popup lies directly below it.
    EXPECT_EQ(shell->loader()->getChildIndex(popup.get()),
              gained ? shell->loader()->numChildren() - 2 : shell->loader()->numChildren() - 1);
  }
}

TEST_F(BattleResult, TheClaimEndsInTheVillageWithTheScreenOfTheFirstReturnFlag) {
  // set raises the return flags and host lists the names expected in the host after the claim.
  // movieAskedFor is filled for a screen that comes as its own movie: it is not in the host yet,
  // but its name is left in extSwfPanel.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<std::string> host;
    std::string movieAskedFor {};
  };
  const std::vector<std::string> village { "Panels.Village", "Panels.HUD" };
  // A registered screen opens at once, on top of the village and the HUD, so it comes last in the
  // list.
  auto with = [&](const char* screen) {
    auto out = village;
    out.push_back(screen);
    return out;
  };
  const Case cases[] = {
    { "none", [] {}, village },
    // The Shadow War home too: its movie is asked for, and the home built on it asks for its status afresh.
    { "squad war", [] { Character::is_squad_war = true; }, village, "ArenaVillage" },
    { "crew war", [] { Character::is_crew_war = true; }, with("CrewVillage") },
    // The tower has a controller of its own too: its movie is asked for.
    { "tower", [] { Character::is_kojima_tower_return = true; }, village, "KojimaTower" },
    // The boss event's screen has a controller of its own: its movie is asked for from the content host.
    { "kyunoki", [] { Character::is_kyunoki_event = true; }, village, "PhantomKyunokiMenu" },
    { "batarizord", [] { Character::is_batarizord_event = true; }, with("SpookyBatarizordMenu") },
    { "feature pair",
      [] {
        Character::ext_event_panel = std::array<std::string, 2> { "EudemonGarden", "EudemonGarden" };
      },
      with("EudemonGarden") },
    // Several flags: only the first one's screen opens, and no flag survives into the next battle.
    { "tower and pair",
      [] {
        Character::is_kojima_tower_return = true;
        Character::ext_event_panel = std::array<std::string, 2> { "EudemonGarden", "EudemonGarden" };
      },
      village, "KojimaTower" },
    { "squad and kyunoki",
      [] {
        Character::is_squad_war = true;
        Character::is_kyunoki_event = true;
      },
      village, "ArenaVillage" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one shell. Panels, host children, the journal and the name of the last movie
    // asked for are cleared, so that nothing a former case left can satisfy this one.
    shell->removeAllLoadedPanels();
    shell->loader()->removeChildren();
    journal->destroyed.clear();
    shell->extSwfPanel.clear();
    runningBattle();
    // The flags are raised before the popup opens, as they would be when a battle ends, and the
    // claim reads them.
    c.set();
    auto popup = shell->battleRewards("10", "5", list({ "tokens_20" }), false, Value::object());
    // Read after the popup has opened, when the 20 tokens are already in. A second payment at the
    // claim would show as a difference.
    const int32_t tokens = Character::account_tokens.get();
    claim(popup);
    EXPECT_EQ(hostNames(), c.host);
    if (!c.movieAskedFor.empty()) { EXPECT_EQ(shell->extSwfPanel, c.movieAskedFor); }
    // Leaving the host is not enough: the battle screen must have been destroyed, and the shell
    // must no longer hold it.
    EXPECT_NE(std::find(journal->destroyed.begin(), journal->destroyed.end(), "Combat.Battle"),
              journal->destroyed.end());
    EXPECT_EQ(shell->combat, nullptr);
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_TRUE(popup->claimed());
    EXPECT_EQ(Character::account_tokens.get(), tokens) << "rewards are added on opening, not at the claim";
    // Every flag is checked in every case, so a flag that lost to an earlier one is proved cleared
    // as well.
    for (bool flag : { Character::is_squad_war, Character::is_crew_war, Character::is_kojima_tower_return,
                       Character::is_kyunoki_event, Character::is_batarizord_event })
      EXPECT_FALSE(flag);
    EXPECT_FALSE(Character::ext_event_panel.has_value());
    // Claimed, the popup is off the stage where no player reaches it; its button, clicked directly, does nothing.
    feedback_test::mouse(*popup->part("btn_claim"), platform::display::MouseEvent::CLICK);
    EXPECT_EQ(hostNames(), c.host);
  }
}

TEST_F(BattleResult, TheClaimEmptiesTheBattleQueuesAndEndsTheClanAndCrewClients) {
  // emptied tells whether the claim should clear a queue holding this many items.
  struct Case {
    const char* queue;
    size_t items;
    bool emptied;
  };
  // The skills and talents queues are kept up to a limit and emptied above it: 16 skills stay and
  // 17 go, 8 talents stay and 9 go. The pairs stand on both sides of each limit. The combat,
  // assets and specialclass queues are emptied at these small counts, and "etc" is left alone.
  const Case cases[] = {
    { "combat", 1, true },  { "assets", 2, true },   { "specialclass", 1, true }, { "skills", 16, false },
    { "skills", 17, true }, { "talents", 8, false }, { "talents", 9, true },      { "etc", 3, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.queue) + " " + std::to_string(c.items));
    auto queue = shell->getLoader(c.queue);
    ASSERT_TRUE(queue);
    // The queues belong to the shell and carry over between cases, so the count starts from zero
    // here and is cleared again at the end.
    queue->removeAll();
    for (size_t i = 0; i < c.items; ++i) {
      platform::LoadOptions options;
      // Each item has a key of its own, such as "skills0" and "skills1", and the assertion below
      // confirms that all of them were taken.
      options.key = std::string(c.queue) + std::to_string(i);
      queue->add("queued/" + options.key + ".dwm", options);
    }
    ASSERT_EQ(queue->itemsTotal(), c.items);
    runningBattle();
    // Both clients are brought to life first; otherwise the null checks after the claim would pass
    // without the claim doing anything.
    Clan::instance();
    Crew::instance();
    // A lost battle serves as well as a won one: the clean-up belongs to the claim and does not
    // depend on the result.
    claim(shell->battleRewards("0", "0", "Lost", false));
    EXPECT_EQ(queue->itemsTotal(), c.emptied ? 0 : c.items);
    EXPECT_EQ(Clan::current(), nullptr);
    EXPECT_EQ(Crew::current(), nullptr);
    queue->removeAll();
  }
}

TEST_F(BattleResult, TheResultPopupAsAPicture) {
  // The record is reset so that leftovers of the set-up cannot change the picture. The reply is
  // chosen to show the trophy line, a league icon and the battle pass line together.
  Character::reset();
  auto popup = shell->battleRewards("1250", "340", list({ "tokens_20", "material_01_3", "gold_50" }), false,
                                    Value::parse(R"({"trophy":1200,"win_trophy":15,"rank":2,
                                                    "battle_pass":{"bp_xp_gained":25}})"));
  platform::Renderer renderer;
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/shell/snapshots/battle_result.png");
}

TEST_F(BattleResult, ExtrasOutsideTheirRangesAreRefusedWholeWithAMessageAndTheClaimStillLeads) {
  // One fault in each reply: a number too large, text that is no number, a negative rank, merit
  // without its damage, data that is no object, and a negative battle pass gain. In the last the
  // merit part is good, yet it must stay hidden too, since the extras are accepted or refused as a
  // whole.
  const char* replies[] = {
    R"({"trophy":1e300,"win_trophy":15,"rank":2})",
    R"({"trophy":1200,"win_trophy":"x","rank":2})",
    R"({"trophy":1200,"win_trophy":15,"rank":-1})",
    R"({"data":{"m":12}})",
    R"({"data":"12"})",
    R"({"data":{"m":12,"d":3400},"battle_pass":{"bp_xp_gained":-5}})",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    shell->loader()->removeChildren();
    auto popup = shell->battleRewards("1", "1", Value::array(), false, Value::parse(reply));
    for (std::string_view line : { "txt_trophy", "leagueIcon", "scoreIcon", "txt_merit", "txt_dmg", "txt_bp" })
      EXPECT_FALSE(shown(popup, line)) << line << ": nothing of the refused reply is shown";
    // The refusal is kept on the popup and also shown to the player; the same text is looked for
    // in both places.
    EXPECT_FALSE(popup->extrasRefusal().empty());
    EXPECT_TRUE(feedback_test::showsMessage(*shell->loader(), *stage, popup->extrasRefusal()));
    EXPECT_NE(popup->extrasRefusal().find("Nothing was changed"), std::string::npos) << popup->extrasRefusal();
    // Rewards and extras are separate: a bad reply must not leave the player stuck on the popup.
    EXPECT_TRUE(popup->part("btn_claim")->visible()) << "the claim is the way on";
    popup->removeFromParent();
  }
}

}  // namespace
}  // namespace dw::test
