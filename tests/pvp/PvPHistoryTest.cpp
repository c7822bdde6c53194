// The lobby's battle history: the list paged four to a page, the detail of a battle, the battle id copied, and the
// replay file fetched from the local server when the detail opens, dropped when it closes, and played into the battle
// client, where its end record, rewards and all, leaves the viewer's balances as they were.
#include <gtest/gtest.h>

#include "Managers/PvPBattleManager.h"
#include "Storage/Character.h"
#include "platform/clipboard/Clipboard.h"
#include "pvp/BattleHistory.h"
#include "pvp/BattleResult.h"
#include "pvp/battle/Battle.h"
#include "support/ListReads.h"
#include "support/PvPFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;

// The short form of a fighter, used as it is in a list row and as the base of the detail's
// fighter. Trophy 30 and rank 3 are fixed; the list test reads that rank back as frame 3 of the
// rank clip.
Value summary(int64_t id, const std::string& name, int64_t level) {
  return Value { { "id", id }, { "name", name }, { "trophy", 30 }, { "level", level }, { "rank", 3 } };
}

// The trophy change follows the result, 12 for a win and -8 for a loss, so a row never contradicts
// itself. An empty type stands for a battle without a kind. The host is the fighter whose name the
// list test looks for on the player's side.
Value row(const std::string& id, bool won, const std::string& type) {
  return Value { { "id", id },
                 { "won", won },
                 { "type", type },
                 { "trophy", won ? 12 : -8 },
                 { "date", "2026-12-30" },
                 { "host", summary(70001, "Kaito", 42) },
                 { "enemy", summary(70101, "Hoshiro", 65) } };
}

// Builds on the summary, so the detail's fighter keeps the same id, name, trophy and rank fields,
// with the level fixed at 50. The four parts come in by value and are moved into place.
Value fighterDetail(int64_t id, const std::string& name, Value skills, Value talents, Value set, Value cls) {
  Value f = summary(id, name, 50);
  f["skills"] = std::move(skills);
  f["talents"] = std::move(talents);
  f["set"] = std::move(set);
  f["special_class"] = std::move(cls);
  return f;
}

// The list and the detail are answered by the gateway with prepared replies, while replay files
// are fetched over the connection to the local server. A test therefore sets its replies first,
// opens the panel second, and waits for each result before it reads the screen.
class PvPHistoryTest : public PvPTest {
 protected:
  BattleHistory& history() { return lobby->history(); }
  // Must come before openHistory, which sends the call that this reply answers. Calling it again
  // replaces the list for the next opening.
  void list(Value battles) {
    gateway.answerWith("PvPService.getBattleActivity", Value { { "status", 1 }, { "battles", std::move(battles) } });
  }
  // Waits for the loading cover to go as well as for the call, because the rows can be read and
  // clicked only after the reply has been handled. It has to return void, since ASSERT_TRUE leaves
  // the function with a plain return.
  void openHistory() {
    click("btn_battleHistory");
    ASSERT_TRUE(waitFor([&] { return callsOf("PvPService.getBattleActivity") > 0 && !shell->loadingShown(); }));
  }
  // Adds up booleans over the PAGE row slots of the panel, activityMC0 upwards. A short last page
  // counts less than PAGE: five battles leave 1 on page two.
  int rowsShown() {
    int n = 0;
    for (int s = 0; s < BattleHistory::PAGE; ++s) n += shown("battleHistoryMC.activityMC" + std::to_string(s));
    return n;
  }
  // One reply serves whichever battle is asked for. It carries no battle id, so the id shown in
  // the detail has to come from the clicked row.
  void answerDetail() {
    // The host fills the slots past their limits: nine skills where eight fit, a talent given as
    // the text "null", and a null accessory between worn pieces.
    const Value host = fighterDetail(70001, "Kaito",
                                     Value::array({ "skill_1", "skill_2", "skill_3", "skill_4", "skill_5", "skill_6",
                                                    "skill_7", "skill_8", "skill_9" }),
                                     Value::array({ "eye", "blood", "null" }),
                                     Value { { "clothing", "set_01_0" },
                                             { "accessory", nullptr },
                                             { "back_item", "back_01" },
                                             { "weapon", "wpn_05" },
                                             { "hairstyle", "hair_03_0" },
                                             { "face", "face_01_0" },
                                             { "hair_color", "0|0" },
                                             { "skin_color", "0|0" } },
                                     "class_2");
    // The enemy is the sparse side: one skill, a null and an empty talent ahead of a real one,
    // gear with most keys absent, and a class that has no frame of its own. The real talent stays
    // in the third slot; it does not move up.
    const Value enemy =
        fighterDetail(70101, "Hoshiro", Value::array({ "skill_1" }), Value::array({ nullptr, "", "eye" }),
                      Value { { "clothing", nullptr }, { "weapon", "wpn_02" } }, "class_unknown");
    gateway.answerWith("PvPService.getDetailBattle", Value { { "status", 1 },
                                                             { "won", false },
                                                             { "trophy", -8 },
                                                             { "date", "2026-12-30" },
                                                             { "host", host },
                                                             { "enemy", enemy } });
  }
};

TEST_F(PvPHistoryTest, TheListPagesFourARowAndABadReplyShowsNoRows) {
  open();
  // rows has one entry more than clicks: entry 0 is the count at opening, entry k + 1 the count
  // after click k. With five battles the pages hold 4 and 1; a second btn_next stays on 2/2 and a
  // second btn_prev on 1/2. No battles still read as 1/1.
  struct Case {
    int battles;
    std::vector<std::pair<const char*, std::string>> clicks;  // button, page text after it
    std::vector<int> rows;  // rows shown at opening and after each click
  } cases[] = {
    { 0, { { "btn_next", "1/1" } }, { 0, 0 } },
    { 5,
      { { "btn_next", "2/2" }, { "btn_next", "2/2" }, { "btn_prev", "1/2" }, { "btn_prev", "1/2" } },
      { 4, 1, 1, 4, 4 } },
    { 8, { { "btn_next", "2/2" } }, { 4, 4 } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.battles);
    Value battles = Value::array();
    // Wins and losses alternate, and the second row has no kind, so the paging also runs over
    // mixed rows.
    for (int i = 0; i < c.battles; ++i)
      battles.push_back(row("b" + std::to_string(i), i % 2 == 0, i == 1 ? "" : "Ranked"));
    list(battles);
    openHistory();
    EXPECT_TRUE(shown("battleHistoryMC"));
    EXPECT_FALSE(shown("battleHistoryMC.battleDetailMC"));
    EXPECT_EQ(rowsShown(), ITEM_OF(c.rows, 0));
    for (size_t k = 0; k < c.clicks.size(); ++k) {
      click(std::string("battleHistoryMC.") + c.clicks[k].first);
      EXPECT_EQ(text("battleHistoryMC.pageTxt"), c.clicks[k].second);
      EXPECT_EQ(rowsShown(), c.rows[k + 1]);
    }
    click("battleHistoryMC.btn_close");
    EXPECT_FALSE(shown("battleHistoryMC"));
  }

  // The result word, with the battle's kind when it has one; the host on the player's side.
  list(Value::array({ row("b0", true, "Ranked"), row("b1", false, "") }));
  openHistory();
  EXPECT_EQ(text("battleHistoryMC.activityMC0.winLoseTxt"), "VICTORY    \u2014    Ranked");
  // Without a kind the dash and its spaces go too, leaving the bare word.
  EXPECT_EQ(text("battleHistoryMC.activityMC1.winLoseTxt"), "DEFEAT");
  EXPECT_EQ(text("battleHistoryMC.activityMC1.winLoseTrophyTxt"), "-8");
  EXPECT_NE(text("battleHistoryMC.activityMC0.playerContent.playerNameTxt").find("Kaito"), std::string::npos);
  EXPECT_EQ(text("battleHistoryMC.activityMC0.enemyContent.lvTxt"), "65");
  EXPECT_EQ(frameOf("battleHistoryMC.activityMC0.enemyContent.playerRankMC"), 3);
  click("battleHistoryMC.btn_close");

  // A level that does not stand refuses the whole list; a failed call shows the server's text or "Unknown Error".
  Value bad = row("b9", true, "");
  // The row before it is sound, so zero rows shown proves that one bad level, here on the enemy's
  // side, drops its neighbours as well.
  bad["enemy"]["level"] = 0;
  struct Bad {
    Value reply;
    std::string notice;
  } bads[] = {
    { Value { { "status", 1 }, { "battles", Value::array({ row("b8", true, ""), bad }) } }, "level" },
    { Value { { "status", 2 }, { "result", "Invalid session" } }, "Invalid session" },
    { Value { { "status", 0 } }, std::string(Screen::UNKNOWN_ERROR) },
  };
  for (const Bad& b : bads) {
    gateway.answerWith("PvPService.getBattleActivity", b.reply);
    // Notices pile up over the loop, so the count taken before opening shows that this reply
    // raised its own and the text of an earlier one is not matched.
    const size_t before = notices().size();
    openHistory();
    EXPECT_EQ(rowsShown(), 0);
    EXPECT_TRUE(shown("battleHistoryMC")) << "the panel stays open";
    ASSERT_GT(notices().size(), before);
    EXPECT_NE(LAST_OF(notices()).find(b.notice), std::string::npos) << LAST_OF(notices());
    EXPECT_TRUE(closeNotices(*stage)) << "the notice covers the panel";
    click("battleHistoryMC.btn_close");
  }
}

TEST_F(PvPHistoryTest, TheDetailShowsBothFightersAndItsReplayIsFetchedAndDroppedWithIt) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->replayBaseUrl().has_value(); }));
  // The copy goes to a clipboard in memory, which the test can read back.
  auto clipboard = std::make_shared<platform::MemoryClipboard>();
  platform::Clipboard::setCurrent(clipboard);
  list(Value::array({ row("replay_7", false, "Casual"), row("no_such_replay", true, "") }));
  answerDetail();
  openHistory();
  click("battleHistoryMC.activityMC0");
  ASSERT_TRUE(waitFor([&] { return history().details().has_value(); }));
  EXPECT_EQ(callsOf("PvPService.getDetailBattle"), 1u);
  // The id is the third entry of the call's first argument. The check comes before any other
  // click, while the detail call is still the gateway's last.
  EXPECT_EQ(gateway.last()->parametersValue().at(0).at(2), "replay_7") << "the row's battle id as the list gave it";
  const std::string d = "battleHistoryMC.battleDetailMC.";
  EXPECT_TRUE(shown("battleHistoryMC.battleDetailMC"));
  EXPECT_EQ(text(d + "txt_battleId"), "Battle ID: replay_7");
  EXPECT_EQ(text(d + "winLoseTxt"), "DEFEAT");
  int skills = 0;
  // Counts shown slots up to BattleHistory::SKILLS, the number the panel has, so the ninth skill
  // has nowhere to appear.
  for (int i = 0; i < BattleHistory::SKILLS; ++i) skills += shown(d + "player_skill_" + std::to_string(i));
  EXPECT_EQ(skills, 8) << "nine skills show eight";
  EXPECT_TRUE(shown(d + "enemy_skill_0"));
  EXPECT_FALSE(shown(d + "enemy_skill_1"));
  // Talents: two of three, and on the enemy's side only the third.
  EXPECT_TRUE(shown(d + "player_talent_0"));
  EXPECT_TRUE(shown(d + "player_talent_1"));
  EXPECT_FALSE(shown(d + "player_talent_2")) << "the text null is an empty slot";
  EXPECT_FALSE(shown(d + "enemy_talent_0"));
  EXPECT_FALSE(shown(d + "enemy_talent_1"));
  EXPECT_TRUE(shown(d + "enemy_talent_2"));
  // Gear: what is not worn stays hidden.
  EXPECT_TRUE(shown(d + "player_item_0"));
  // The slot number follows the kind of gear, not the order of what is worn: 0 is clothing, 1
  // accessory, 3 weapon. The enemy wears only a weapon, so slot 3 shows while slot 0 stays hidden.
  EXPECT_FALSE(shown(d + "player_item_1"));
  EXPECT_FALSE(shown(d + "enemy_item_0"));
  EXPECT_TRUE(shown(d + "enemy_item_3"));
  // A skill icon keeps to its square slot.
  auto within = [&](const std::string& slot, const std::string& holder) {
    // Returns false until the icon has content, so waitFor asks again; the bounds are compared
    // once it has come. The measure is the slot's first child, because the holder lies inside the
    // slot and an oversized icon would widen the slot's own bounds. One unit of slack allows for
    // rounding.
    auto frame = at<platform::display::DisplayObjectContainer>(slot);
    auto icon = at<platform::display::DisplayObjectContainer>(slot + "." + holder);
    if (!frame || !icon || icon->numChildren() == 0) return false;
    const auto f = frame->getChildAt(0)->getBounds(nullptr), b = icon->getBounds(nullptr);
    EXPECT_GE(b.x, f.x - 1) << slot;
    EXPECT_GE(b.y, f.y - 1) << slot;
    EXPECT_LE(b.x + b.width, f.x + f.width + 1) << slot;
    EXPECT_LE(b.y + b.height, f.y + f.height + 1) << slot;
    return true;
  };
  ASSERT_TRUE(waitFor([&] { return within(d + "player_skill_0", "holder"); })) << "the icon came";
  auto label = [&](const std::string& path) {
    auto clip = at<platform::display::MovieClip>(path);
    // A missing clip gives a text that equals no label, so the comparison fails with a readable
    // message and no null pointer is followed.
    return clip ? clip->currentLabel() : "<none>";
  };
  EXPECT_EQ(label(d + "player_classMC"), "class_2");
  // A class without a frame falls back to CLASS_NULL.
  EXPECT_EQ(label(d + "enemy_classMC"), BattleHistory::CLASS_NULL);

  click(d + "txt_battleId");
  // The bare id is copied, without the "Battle ID: " shown before it.
  EXPECT_EQ(clipboard->text(), "replay_7");
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(LAST_OF(messages()), BattleHistory::COPIED);

  // The replay file comes from the local server; the button shows once it is in.
  EXPECT_TRUE(history().replayDownloading());
  ASSERT_TRUE(waitFor([&] { return history().replayReady(); }));
  EXPECT_TRUE(shown(d + "btn_replay"));

  // Closing the detail drops it; a battle without a replay file never shows the button.
  clickBackdrop(d + "bg_close");
  EXPECT_FALSE(shown("battleHistoryMC.battleDetailMC"));
  EXPECT_FALSE(history().replayReady());
  click("battleHistoryMC.activityMC1");
  ASSERT_TRUE(waitFor([&] { return history().details().has_value(); }));
  EXPECT_TRUE(history().replayDownloading());
  // Waits for the download to end, not for readiness, which never comes for this battle.
  ASSERT_TRUE(waitFor([&] { return !history().replayDownloading(); }));
  EXPECT_FALSE(history().replayReady());
  EXPECT_FALSE(shown(d + "btn_replay"));

  // A download still running when the detail closes is cancelled: nothing arrives after.
  clickBackdrop(d + "bg_close");
  click("battleHistoryMC.activityMC0");
  ASSERT_TRUE(waitFor([&] { return history().details().has_value(); }));
  // Asserted, since closing proves a cancel only while the download is still running.
  ASSERT_TRUE(history().replayDownloading());
  clickBackdrop(d + "bg_close");
  EXPECT_FALSE(history().replayDownloading());
  // Gives a late arrival time to show itself before readiness is checked again.
  runtime.advance(2000);
  EXPECT_FALSE(history().replayReady());

  // Without a replay address nothing is fetched.
  PvPSocket::getInstance()->receive(pvp::event::CONFIG, Value { { "replayBaseUrl", "" } });
  click("battleHistoryMC.activityMC0");
  ASSERT_TRUE(waitFor([&] { return history().details().has_value(); }));
  EXPECT_FALSE(history().replayDownloading());
  EXPECT_FALSE(shown(d + "btn_replay"));
}

TEST_F(PvPHistoryTest, AReplayFromTheHistoryPlaysItsEndAndLeavesTheViewersBalancesAsTheyWere) {
  open();
  ASSERT_TRUE(waitFor([&] { return lobby->replayBaseUrl().has_value() && lobby->character; }));
  // Known balances set before the replay starts. The record's 500 gold would turn 1000 into 1500
  // if it were credited.
  Character::character_gold = "1000";
  Character::character_xp = "50";
  Character::character_pvp_point = 7;
  Character::character_materials = "";
  list(Value::array({ row("replay_7", false, "Casual") }));
  answerDetail();
  openHistory();
  click("battleHistoryMC.activityMC0");
  ASSERT_TRUE(waitFor([&] { return history().replayReady(); }));
  click("battleHistoryMC.battleDetailMC.btn_replay");
  EXPECT_FALSE(shown("battleHistoryMC")) << "the panel closes before the replay starts";
  ASSERT_TRUE(lobby->battleUI);
  EXPECT_TRUE(lobby->spectatorMode);

  // The recorded end names Hoshiro and carries its fighter's rewards; the viewpoint is the host's, Kaito's.
  std::shared_ptr<BattleResult> result;
  // The handler may not exist yet, and its result stays null until the end panel is built, so both
  // are asked anew on each try. The shared pointer outside keeps the panel for the checks below.
  ASSERT_TRUE(waitFor([&] {
    auto handler = PvPBattleManager::BATTLE_HANDLER;
    result = handler ? std::dynamic_pointer_cast<BattleResult>(handler->result()) : nullptr;
    return result != nullptr;
  }));
  // The recorded winner is the enemy, so from the host's viewpoint the panel shows its defeat
  // face, and the paths below go through defeatMC.
  EXPECT_EQ(result->face(), "defeatMC");
  auto gold =
      std::dynamic_pointer_cast<platform::display::TextField>(result->art()->getChildByPath("defeatMC.goldMc.txt"));
  ASSERT_TRUE(gold);
  EXPECT_EQ(gold->text(), "500") << "the record's rewards are shown";
  EXPECT_EQ(Character::character_gold.get(), "1000");
  EXPECT_EQ(Character::character_xp, "50");
  EXPECT_EQ(Character::character_pvp_point, 7);
  EXPECT_EQ(Character::getMaterialAmount("material_1999"), 0);
  EXPECT_FALSE(result->rematchOpen());

  auto close = result->art()->getChildByPath("defeatMC.btn_close");
  // Closing the result panel also leaves the battle: the screen is let go, the lobby returns and
  // the socket no longer routes to the replay.
  ASSERT_TRUE(dw::test::clickOnStage(close));
  EXPECT_FALSE(lobby->battleUI);
  EXPECT_TRUE(lobby->visible());
  EXPECT_TRUE(lobby->inLobby());
  EXPECT_FALSE(PvPSocket::getInstance()->replay());
  // Read again after leaving, so a credit made on the way back to the lobby would show too.
  EXPECT_EQ(Character::character_gold.get(), "1000");
}

}  // namespace
}  // namespace dw::test
