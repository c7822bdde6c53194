// The co-op create-room popup and its dialog: the dialog data of the options reply as a table, the creation record,
// the mode cycle and the multipliers as tables, the remembered choices with protected storage and without, the
// reward slots centred for one to six items, the three-part preview that shows only once its parts are in, the
// preview animation; and the popup against the local server: opened from the lobby, a private room created and the
// room screen opened, a close while the pictures decode, and pictures of a three-part boss, a one-body boss and the
// empty event tab.
#include "CoopFixture.h"
#include "coop/CoopCreateRoomArt.h"
#include "coop/CoopCreateRoomLayout.h"
#include "coop/PVE_CreateRoom.h"
#include "coop/PVE_RoomInfo.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "platform/store/Credentials.h"
#include "platform/store/LocalStore.h"
#include "support/ListReads.h"
#include "support/Snapshot.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::Event;
using platform::display::Sprite;
using platform::display::TextField;
using platform::store::CredentialStore;
using platform::store::LocalStore;
using platform::store::MemoryCredentialStore;
using platform::store::NoCredentialStore;
using Layout = CoopCreateRoomLayout;

// Ten rows of three body ids each, read from the lobby's own table through PVE_Menu::bossRow, so
// the expectations below follow the ids the lobby uses. buildData takes the table as an argument
// and needs no open lobby.
std::vector<std::array<std::string, 3>> bossTable() {
  std::vector<std::array<std::string, 3>> rows;
  for (size_t i = 0; i < 10; ++i) rows.push_back(PVE_Menu::bossRow(i));
  return rows;
}

// Returned by value, so the list stays good after the dialog data it came from is gone.
Value bossesOf(const Value& data) { return data["bosses"]; }

// --- the dialog data ---------------------------------------------------------------------------------------------------

TEST(CoopCreateRoomData, TheOptionsReplyBecomesTheDialogData) {
  struct Case {
    const char* what;
    Value options;
    size_t bosses;  // how many are listed
    const char* tab9;  // the tab of boss 9, "" when it is not listed
    size_t enabled;  // how many of them are enabled
  };
  // The enabled count covers listed bosses only: with 0, 1 and 9 active but no bossTabs, boss 9 is
  // left out and 2 remain. A missing bossIndexActive, or one that is a keyed table instead of an
  // array, leaves all nine enabled.
  const Case cases[] = {
    { "an empty reply", Value(), 9, "", 9 },
    { "no bossTabs: boss 9 is never listed", { { "bossIndexActive", { 0, 1, 9 } } }, 9, "", 2 },
    { "bossTabs and 9 active",
      { { "bossTabs", { "world", "world", "world", "world", "world", "world", "world", "world", "world", "event" } },
        { "bossIndexActive", { 0, 9 } } },
      10,
      "event",
      2 },
    { "bossTabs but 9 not active",
      { { "bossTabs", Value::array({ "world" }) }, { "bossIndexActive", { 0 } } },
      9,
      "",
      1 },
    { "a bossIndexActive that is no array", { { "bossIndexActive", { { "0", 1 } } } }, 9, "", 9 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string refusal;
    // The refusal text must stay empty for all five replies: a missing table, or a bossIndexActive
    // of the wrong shape, falls back to defaults and does not count as a refused reply.
    const Value data = PVE_CreateRoom::buildData(c.options, bossTable(), &refusal);
    EXPECT_EQ(refusal, "");
    const Value bosses = bossesOf(data);
    ASSERT_EQ(bosses.size(), c.bosses);
    size_t enabled = 0;
    for (const Value& b : bosses) enabled += b["enabled"].get<bool>();
    EXPECT_EQ(enabled, c.enabled);
    // Boss 9 is the tenth entry when it is listed, so the size tells whether it is there. The
    // check keeps the next line from reading entry 9 of a list of nine.
    const bool listed9 = bosses.size() == 10;
    EXPECT_EQ(listed9 ? ITEM_OF(bosses, 9)["tab"].get<std::string>() : std::string(), c.tab9);
    // Every boss's defaults and its own fields.
    EXPECT_EQ(ITEM_OF(bosses, 0)["name"], "Kyunoki");
    EXPECT_EQ(ITEM_OF(bosses, 0)["swfs"], Value({ "ene_258", "ene_256", "ene_257" }));
    EXPECT_EQ(ITEM_OF(bosses, 3)["swfs"], Value({ "ene_501" })) << "a row of one id three times is one body";
    EXPECT_EQ(ITEM_OF(bosses, 7)["portrait"], 7);
    // Boss 8 has no numbered portrait, so the number is null and portrait_art gives a key instead.
    // The fixture's dialogOf stores the decoded picture in portraitArt under the same key, "gedo".
    EXPECT_TRUE(ITEM_OF(bosses, 8)["portrait"].is_null());
    EXPECT_EQ(ITEM_OF(bosses, 8)["portrait_art"], "gedo");
    EXPECT_EQ(ITEM_OF(bosses, 8)["name"], "Gedo Mazo");
  }
  // Defaults of every mode with nothing in the reply.
  const Value empty = PVE_CreateRoom::buildData(Value::object(), bossTable());
  for (std::string_view mode : Layout::MODES)
    EXPECT_EQ(empty["difficulties"][std::string(mode)],
              Value({ { "energy_cost", 0 }, { "host_score", 0 }, { "join_score", 0 }, { "reward_mult", 1.0 } }));
  EXPECT_EQ(ITEM_OF(bossesOf(empty), 2)["score_mult"], 1.0);
  EXPECT_EQ(ITEM_OF(bossesOf(empty), 2)["par_turns"], 20);
  EXPECT_EQ(ITEM_OF(bossesOf(empty), 2)["items"], Value::array());
}

TEST(CoopCreateRoomData, FiguresItemsAndChancesAndAReplyWhoseFiguresDoNotStand) {
  // Mixes the forms a reply may use for the same kind of figure: numbers, numeric text, fractions,
  // and tables given either as an array by boss index (bossXp) or as an object keyed by the index
  // as text (bossGold).
  const Value options = {
    { "energyCosts", { { "hard", "15" }, { "easy", 2.9 } } },
    { "scoreTable", { { "hard", { { "host_score", 300 }, { "join_score", 120.7 } } } } },
    { "rewardMults", { { "hard", 0 } } },
    { "bossRewards", { Value::array({ "m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8" }) } },
    { "bossItemChances", { Value::array({ 0, 100, nullptr, 12.5 }) } },
    { "bossXp", { 5000 } },
    { "bossGold", { { "0", 3000 } } },
    { "bossMultipliers", { 0 } },
  };
  std::string refusal;
  const Value data = PVE_CreateRoom::buildData(options, bossTable(), &refusal);
  EXPECT_EQ(refusal, "");
  EXPECT_EQ(data["difficulties"]["hard"]["energy_cost"], 15) << "numeric text";
  EXPECT_EQ(data["difficulties"]["easy"]["energy_cost"], 2) << "the integer part";
  EXPECT_EQ(data["difficulties"]["hard"]["join_score"], 120);
  // The dialog later reads this 0 as 1 when it works out XP and gold (the hard row of the scores
  // test), so that change belongs to the layout and the data keeps what the reply said.
  EXPECT_EQ(data["difficulties"]["hard"]["reward_mult"], 0.0) << "0 stays 0 in the data";
  const Value& boss = ITEM_OF(data["bosses"], 0);
  EXPECT_EQ(boss["xp"], 5000);
  EXPECT_EQ(boss["gold"], 3000) << "a table keyed by the index";
  // A score multiplier of 0 is kept too, and the dialog really multiplies by it: boss 4 of
  // worldAndEvent shows 0 for both scores.
  EXPECT_EQ(boss["score_mult"], 0.0);
  ASSERT_EQ(boss["items"].size(), 6u) << "eight rewards: the first six";
  EXPECT_EQ(boss["items"][5]["item_id"], "m6");
  // A chance of 0 is a real figure and differs from a missing one: entry 0 stays 0, while the null
  // at entry 2 becomes 100.
  EXPECT_EQ(boss["items"][0]["chance"], 0.0);
  EXPECT_EQ(boss["items"][1]["chance"], 100.0);
  EXPECT_EQ(boss["items"][2]["chance"], 100.0) << "a missing chance";
  EXPECT_EQ(boss["items"][3]["chance"], 12.5);

  struct Bad {
    const char* what;
    Value options;
    // A piece of the refusal text, looked up with find, so the rest of the wording may change
    // without breaking the row.
    const char* refusal;
  };
  const Bad bad[] = {
    { "a cost that is no figure", { { "energyCosts", { { "hard", "x42" } } } }, "energy cost" },
    { "a negative XP", { { "bossXp", { -5 } } }, "boss XP" },
    { "a chance over 100", { { "bossRewards", { { "m1" } } }, { "bossItemChances", { { 250 } } } }, "drop chance" },
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    std::string why;
    const Value used = PVE_CreateRoom::buildData(b.options, bossTable(), &why);
    EXPECT_NE(why.find(b.refusal), std::string::npos) << why;
    // One bad figure drops the whole reply, not just its own field: with a chance of 250 the
    // reward m1 beside it is lost as well, and the result equals the data of an empty reply.
    EXPECT_EQ(used, PVE_CreateRoom::buildData(Value::object(), bossTable())) << "nothing of the reply is used";
  }
}

// --- the dialog over the popup's art ------------------------------------------------------------------------------------

class CoopCreateRoomTest : public CoopTest {
 protected:
  // Remembers the credential store in use so that TearDown can put it back, and empties the
  // dialog's local store, because a mode or visibility kept from an earlier test would change how
  // the next dialog starts.
  void SetUp() override {
    CoopTest::SetUp();
    m_credentials = CredentialStore::current();
    LocalStore::current()->clear(Layout::STORE);
  }
  // The dialogs go first, while the stage and shell of the base fixture still stand. The
  // credential store is reached through static calls and outlives the test, so the one found in
  // SetUp has to be put back before the next test runs.
  void TearDown() override {
    layouts.clear();
    CredentialStore::setCurrent(m_credentials);
    LocalStore::current()->clear(Layout::STORE);
    CoopTest::TearDown();
  }

  // A dialog over a fresh copy of the popup's art on the stage, with the options' data (or the dialog data itself),
  // the three pictures and callbacks that record what the dialog asks for; built.
  Layout& dialog(const Value& options, bool pictures = true) {
    // Runs the options through buildData first; dialogOf takes data that is already in the
    // dialog's own form.
    return dialogOf(PVE_CreateRoom::buildData(options, bossTable()), pictures);
  }
  // Adds one art and one dialog in step, so LAST_OF(arts) belongs to the dialog opened last.
  // Earlier dialogs stay alive beside it until TearDown, and since each is held by a unique_ptr, a
  // returned reference stays good when the vector grows.
  Layout& dialogOf(const Value& data, bool pictures = true) {
    auto art = shell->makeArt(PVE_CreateRoom::NAME);
    stage->addChild(art);
    arts.push_back(art);
    layouts.push_back(std::make_unique<Layout>(art, data));
    Layout& l = *LAST_OF(layouts);
    // Without the pictures the score caption is missing, and the dialog then shows the host and
    // the join score together; the scores test opens such a dialog on purpose.
    if (pictures) {
      l.scoreLabel = CoopCreateRoomArt::decode(CoopCreateRoomArt::BATTLE_SCORE_PNG);
      l.eventLabel = CoopCreateRoomArt::decode(CoopCreateRoomArt::EVENT_BOSS_PNG);
      l.portraitArt["gedo"] = CoopCreateRoomArt::decode(CoopCreateRoomArt::GEDO_PORTRAIT_PNG);
    }
    l.infoButton = CoopCreateRoomArt::helpButton(68);
    // These recorders have to be set before build(), which already asks for the first boss's
    // bodies: the three-part test finds three entries in parts as soon as this function returns.
    // Nothing is loaded here, so a holder stays empty until a test fills it.
    l.loadBoss = [this](const std::string& id, const Layout::Container& holder, double, double) {
      bodies.push_back({ id, holder });
    };
    // The done callback is kept rather than called, so a test can let the parts arrive in whatever
    // order it likes.
    l.loadPart = [this](const std::string& id, const Layout::Container& holder, Layout::PartArrived done) {
      parts.push_back({ id, holder, std::move(done) });
    };
    l.animate = [this](const DisplayObjectPtr& node, bool on) { animations.push_back({ node, on }); };
    // Icons are recorded in the order they are asked for. The scores test relies on that: XP comes
    // first and gold second.
    l.loadIcon = [this](const std::string& id, const Layout::Container&, double) { icons.push_back(id); };
    l.onCreate = [this](const Value& record) { created.push_back(record); };
    l.onInfo = [this](const Value& boss) { infos.push_back(boss); };
    // EXPECT and not ASSERT, since a fatal googletest check returns without a value and cannot
    // stand in a function that returns a reference.
    EXPECT_TRUE(l.build()) << l.error();
    return l;
  }
  // Options with a purpose in each gap: boss 7 is not active, extreme has no cost, scores or
  // multiplier, hard has a reward multiplier of 0, boss 4 a score multiplier of 0, and boss 0 has
  // seven rewards where six fit. The odd hard scores 301 and 99 make the rounding visible once
  // they are multiplied by 1.5.
  static Value worldAndEvent() {
    return {
      { "bossTabs", { "world", "world", "world", "world", "world", "world", "world", "world", "world", "event" } },
      { "bossIndexActive", { 0, 1, 2, 3, 4, 5, 6, 8, 9 } },
      { "energyCosts", { { "easy", 5 }, { "normal", 10 }, { "hard", 20 }, { "ultimate", 40 } } },
      { "scoreTable",
        { { "normal", { { "host_score", 200 }, { "join_score", 120 } } },
          { "hard", { { "host_score", 301 }, { "join_score", 99 } } } } },
      { "rewardMults", { { "normal", 1.5 }, { "hard", 0 } } },
      { "bossXp", { 5000, 0, 0, 1001 } },
      { "bossGold", { 3000, 0, 0, 2001 } },
      { "bossMultipliers", { 1, 1, 1, 1.5, 0 } },
      { "bossRewards",
        { { "material_1", "material_2", "essential_64", "material_3", "material_4", "material_5", "material_6" } } },
      { "bossItemChances", { { 100, 50, 0 } } }
    };
  }
  // A test may swap the store as often as it needs, because TearDown restores the one SetUp found.
  void usePasswordStore(std::shared_ptr<CredentialStore> store) { CredentialStore::setCurrent(std::move(store)); }

  struct Body {
    std::string id;
    Layout::Container holder;
  };
  struct Part {
    std::string id;
    Layout::Container holder;
    // Reports the part as arrived, with its body and an id. The id matters: one the dialog has no
    // offset for gets the body centred on its slot.
    Layout::PartArrived done;
  };
  // Runs parallel to arts, one entry for each dialogOf call, the newest last.
  std::vector<std::unique_ptr<Layout>> layouts;
  std::vector<std::shared_ptr<DisplayObjectContainer>> arts;
  std::vector<Body> bodies;
  std::vector<Part> parts;
  // The node the dialog asked to animate, with true for play and false for still, in the order of
  // the requests.
  std::vector<std::pair<DisplayObjectPtr, bool>> animations;
  std::vector<std::string> icons;
  std::vector<Value> created, infos;
  // The store found in SetUp, held here while a test uses another.
  std::shared_ptr<CredentialStore> m_credentials;
};

TEST_F(CoopCreateRoomTest, TheCreationRecordOfEachChoice) {
  struct Case {
    const char* what;
    Value options;
    const char* mode;
    bool publicRoom;
    const char* typed;
    Value record;  // bossId, fightMode, publicRoom, password, cost
  };
  // Already dialog data, not options: the difficulties are the defaults of an empty reply, so only
  // the missing bosses set it apart. An options reply cannot express this, since an empty one
  // still lists nine bosses.
  const Value noBosses = { { "difficulties", PVE_CreateRoom::buildData(Value::object(), bossTable())["difficulties"] },
                           { "bosses", Value::array() } };
  // The password goes out exactly as typed, which the trailing space of "lotus 2 " shows. The row
  // without bosses must stay last, because the checks after the loop look at the newest dialog.
  const Case cases[] = {
    { "private with an empty password goes public", worldAndEvent(), "hard", false, "", { 0, "hard", true, "", 20 } },
    { "private with a password", worldAndEvent(), "normal", false, "lotus 2 ", { 0, "normal", false, "lotus 2 ", 10 } },
    { "public with text sends no password", worldAndEvent(), "easy", true, "secret", { 0, "easy", true, "", 5 } },
    { "a mode missing from the difficulties costs 0",
      worldAndEvent(),
      "extreme",
      true,
      "",
      { 0, "extreme", true, "", 0 } },
    { "no bosses at all sends boss 0", noBosses, "ultimate", true, "", { 0, "ultimate", true, "", 0 } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The key "bosses" tells dialog data from an options reply; worldAndEvent has no such key and
    // goes through buildData.
    Layout& l = c.options.contains("bosses") ? dialogOf(c.options) : dialog(c.options);
    // Every row sets all three choices, because a new dialog starts from what the previous row
    // left in the store.
    l.setMode(c.mode);
    l.setPublic(c.publicRoom);
    l.setPassword(c.typed);
    l.create();
    ASSERT_FALSE(created.empty());
    // create() hands its record to onCreate before it returns, so the record is here without any
    // waiting.
    const Value& r = created.back();
    EXPECT_EQ(r["action"], "pveManager");
    EXPECT_EQ(r["function"], "createRoom");
    EXPECT_EQ(r["petsAllowed"], true);
    // The expected record is a plain list, read by position: boss, mode, public flag, password,
    // cost.
    EXPECT_EQ(r["bossId"], ITEM_OF(c.record, 0));
    EXPECT_EQ(r["fightMode"], ITEM_OF(c.record, 1));
    EXPECT_EQ(r["publicRoom"], ITEM_OF(c.record, 2));
    EXPECT_EQ(r["password"], ITEM_OF(c.record, 3));
    EXPECT_EQ(r["hostCostEnergy"], ITEM_OF(c.record, 4));
    // Host and joiner pay the same figure, the energy cost of the chosen mode.
    EXPECT_EQ(r["joinCostEnergy"], r["hostCostEnergy"]);
    // Leaving the password out of a public room's record does not clear the field: "secret" is
    // still there if the player turns the room private again.
    EXPECT_EQ(l.password(), c.typed) << "the field keeps its text";
  }
  // No bosses: the event tab is current with its label hidden and its notice shown, nothing named or rewarded.
  Layout& none = *LAST_OF(layouts);
  EXPECT_EQ(none.tab(), "event");
  EXPECT_FALSE(none.tabLabel("event")->visible());
  EXPECT_TRUE(none.noEventText()->visible());
  EXPECT_EQ(none.nameLine()->text(), "");
  EXPECT_FALSE(none.xpHolder()->visible());
}

TEST_F(CoopCreateRoomTest, TheModeCyclesWithWrapAroundAndTheArrowsAndWheelMoveIt) {
  Layout& l = dialog(worldAndEvent());
  struct Case {
    const char* from;
    int steps;
    const char* to;
  };
  // The modes run easy, normal, hard, extreme, ultimate, numbered 0 to 4, and steps count modulo
  // 5. Six on from hard is 2 + 6 = 8, which wraps to 3, extreme; seven back is 2 - 7 = -5, which
  // wraps to 0, easy. A C++ remainder can be negative, so the backward rows matter as much as the
  // forward ones.
  const Case cases[] = { { "ultimate", 1, "easy" }, { "easy", -1, "ultimate" }, { "normal", 2, "extreme" },
                         { "hard", 6, "extreme" },  { "hard", -7, "easy" },     { "extreme", 0, "extreme" } };
  for (const Case& c : cases) {
    l.setMode(c.from);
    l.cycle(c.steps);
    EXPECT_EQ(l.fightMode(), c.to) << c.from << " " << c.steps;
  }
  l.setMode("normal");
  LoginRoadTest::click(LAST_OF(arts)->getChildByName("next_room_mode"));
  EXPECT_EQ(l.fightMode(), "hard");
  LoginRoadTest::click(LAST_OF(arts)->getChildByName("prev_room_mode"));
  // The second press back takes normal to easy, the first mode, which leaves the wheel below to
  // show the wrap to the other end.
  LoginRoadTest::click(LAST_OF(arts)->getChildByName("prev_room_mode"));
  EXPECT_EQ(l.fightMode(), "easy");
  // The wheel is heard on modeArea inside createRoomLayer, while the two arrows are direct
  // children of the art.
  auto area = std::dynamic_pointer_cast<DisplayObjectContainer>(LAST_OF(arts)->getChildByName("createRoomLayer"))
                  ->getChildByName("modeArea");
  platform::display::MouseEvent wheelUp { std::string(platform::display::MouseEvent::MOUSE_WHEEL) };
  // A positive delta is a turn upwards. From easy it steps back past the start and lands on
  // ultimate.
  wheelUp.delta = 3;
  area->dispatchEvent(wheelUp);
  EXPECT_EQ(l.fightMode(), "ultimate") << "wheel up moves back";
  // Only the current mode's plate shows.
  for (std::string_view mode : Layout::MODES)
    EXPECT_EQ(LAST_OF(arts)->getChildByName("btn_mode_" + std::string(mode))->visible(), mode == "ultimate");
}

TEST_F(CoopCreateRoomTest, ScoresAndRewardsFollowTheModeAndTheBossMultipliers) {
  Layout& l = dialog(worldAndEvent());
  struct Case {
    const char* mode;
    int64_t boss;
    const char* host;
    const char* join;
    const char* xp;
    const char* gold;
  };
  // Scores are the mode's score times the boss multiplier, rounded down: 301 * 1.5 = 451.5 gives
  // 451, and 99 * 1.5 = 148.5 gives 148. XP and gold use the mode's reward multiplier instead:
  // 5000 * 1.5 = 7500 and 3000 * 1.5 = 4500. Boss 4 lies past the end of the XP and gold lists, so
  // both are 0.
  const Case cases[] = {
    { "normal", 0, "200", "120", "xp_7500", "gold_4500" },  // reward 1.5
    { "hard", 3, "451", "148", "xp_1001", "gold_2001" },  // score 1.5 floored; a reward multiplier of 0 counts as 1
    { "normal", 4, "0", "0", "xp_0", "gold_0" },  // a score multiplier of 0 stays 0
    { "extreme", 0, "0", "0", "xp_5000", "gold_3000" },  // no entry: scores 0, reward 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.boss));
    l.setMode(c.mode);
    l.select(c.boss);
    // The first setMode and the select may ask for icons of an earlier mix of mode and boss. The
    // list is emptied and the same mode set once more, which draws the rewards again, so entries 0
    // and 1 belong to this row.
    icons.clear();
    l.setMode(c.mode);
    EXPECT_EQ(l.hostScoreText(), c.host);
    EXPECT_EQ(l.joinScoreText(), c.join);
    ASSERT_GE(icons.size(), 2u);
    EXPECT_EQ(icons[0], c.xp);
    EXPECT_EQ(icons[1], c.gold);
  }
  // With the score caption only the host score shows.
  auto join = LAST_OF(arts)->getChildByName("join_score_txt");
  ASSERT_TRUE(join);
  EXPECT_FALSE(join->visible());
  // Without it both do.
  Layout& plain = dialog(worldAndEvent(), false);
  // The last row left extreme as the remembered mode, and the new dialog starts there with scores
  // of 0, so normal is chosen again to have figures to show.
  plain.setMode("normal");
  auto line = std::dynamic_pointer_cast<DisplayObjectContainer>(LAST_OF(arts)->getChildByName("createRoomLayer"))
                  ->getChild<DisplayObjectContainer>("scoreLine");
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->getChildByName("host_score_txt")->visible());
  EXPECT_TRUE(line->getChildByName("join_score_txt")->visible());
  EXPECT_EQ(plain.joinScoreText(), "120");
}

TEST_F(CoopCreateRoomTest, TheShownRewardSlotsAreCentredOnTheDialogsCentreForOneToSixItems) {
  // Runs from no reward to one more than there are slots, so both an empty row and the cut at six
  // are covered.
  for (size_t n = 0; n <= 7; ++n) {
    SCOPED_TRACE(n);
    Value options = worldAndEvent();
    Value items = Value::array();
    for (size_t i = 0; i < n; ++i) items.push_back("material_" + std::to_string(i % 6 + 1));
    options["bossRewards"] = Value::array({ items });
    Layout& l = dialog(options);
    // Start values beyond any real edge, so the first visible slot replaces both.
    double left = 1e9, right = -1e9;
    size_t shown = 0;
    for (size_t i = 0; i < Layout::ITEM_SLOTS; ++i) {
      auto slot = l.itemSlot(i);
      ASSERT_TRUE(slot);
      if (!slot->visible()) continue;
      ++shown;
      // Bounds are taken in the art's coordinates, the space CENTRE_X is given in; a slot's own
      // coordinates would say nothing about its place in the dialog.
      const auto box = slot->getBounds(LAST_OF(arts).get());
      left = std::min(left, box.x);
      right = std::max(right, box.x + box.width);
    }
    EXPECT_EQ(shown, std::min<size_t>(n, 6));
    // With no slot shown, left and right still hold their start values and their middle means
    // nothing, so the check is skipped.
    if (shown) { EXPECT_NEAR((left + right) / 2, Layout::CENTRE_X, 1.0); }
    // The third reward has a chance of 0 in worldAndEvent, which must be shown as 0% and not taken
    // for a missing chance, which would read as 100.
    if (n == 3) {
      EXPECT_EQ(std::dynamic_pointer_cast<DisplayObjectContainer>(l.itemSlot(2))->getChild<TextField>("amtTxt")->text(),
                "0%");
    }
  }
}

TEST_F(CoopCreateRoomTest, ThePasswordLivesOnlyInProtectedStorage) {
  struct Case {
    const char* what;
    std::shared_ptr<CredentialStore> store;
    bool remembers;
  };
  // Both dialogs of a row share one store object, which is how the second can find what the first
  // saved. The other row's store accepts a password and keeps nothing.
  auto memory = std::make_shared<MemoryCredentialStore>();
  const Case cases[] = { { "with protected storage", memory, true },
                         { "without", std::make_shared<NoCredentialStore>(), false } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    usePasswordStore(c.store);
    // Clears the mode and visibility the previous row kept, so each row begins with only the old
    // password in the store.
    LocalStore::current()->clear(Layout::STORE);
    // An older client's password in the clear moves out of the local store at the first build.
    LocalStore::current()->set(Layout::STORE, "password", "old-lotus");
    Layout& first = dialog(worldAndEvent());
    // The clear text is removed even when there is no protected storage to take it: the password
    // is then forgotten, not left where it was.
    EXPECT_FALSE(LocalStore::current()->has(Layout::STORE, "password"));
    EXPECT_EQ(first.password(), c.remembers ? "old-lotus" : "");
    first.setPublic(false);
    first.setPassword("lotus2");
    first.setMode("hard");
    // Each setter writes its choice at once, so the store can be read while the dialog is still
    // open.
    const Value kept = LocalStore::current()->data(Layout::STORE);
    // Compares the whole content of the store, so an extra key of whatever name fails the test as
    // well.
    EXPECT_EQ(kept, Value({ { "mode", "hard" }, { "publicRoom", false } })) << "mode and visibility only";
    // "lotus" is part of both the old and the new password, so one search covers the two.
    EXPECT_EQ(kept.dump().find("lotus"), std::string::npos);
    auto saved = c.store->load(Layout::PASSWORD_SECRET);
    // Having nothing saved is a success with no value, not an error, so the row without protected
    // storage passes here and falls back to "" on the next line.
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved.value().value_or(""), c.remembers ? "lotus2" : "");
    // The next opening starts from what was kept.
    Layout& second = dialog(worldAndEvent());
    EXPECT_EQ(second.fightMode(), "hard");
    EXPECT_FALSE(second.publicRoom());
    EXPECT_EQ(second.password(), c.remembers ? "lotus2" : "");
  }
}

TEST_F(CoopCreateRoomTest, StoredChoicesThatAreNotWordsOrFlagsLeaveTheDefaults) {
  usePasswordStore(std::make_shared<NoCredentialStore>());
  struct Case {
    Value mode, publicRoom;
    const char* expectMode;
    bool expectPublic;
  };
  // The first two rows hold an unknown word, a text "false", and numbers in place of a word and a
  // flag; 0 is not read as false, so the room stays public. The last row differs from both
  // defaults, which proves that well-formed values are read.
  const Case cases[] = { { "insane", "false", "normal", true },
                         { 3, 0, "normal", true },
                         { "extreme", false, "extreme", false } };
  for (const Case& c : cases) {
    // The choices have to be in the store before the dialog is opened, since it takes them up
    // while it is built.
    LocalStore::current()->set(Layout::STORE, "mode", c.mode);
    LocalStore::current()->set(Layout::STORE, "publicRoom", c.publicRoom);
    Layout& l = dialog(worldAndEvent());
    EXPECT_EQ(l.fightMode(), c.expectMode) << c.mode.dump();
    EXPECT_EQ(l.publicRoom(), c.expectPublic) << c.publicRoom.dump();
  }
}

TEST_F(CoopCreateRoomTest, TabsSelectionAndDisabledBosses) {
  Value options = worldAndEvent();
  options["bossTabs"] = { "world", "world", "world", "world", "world", "world", "world", "world", "world", "event" };
  options["bossIndexActive"] = { 1, 2, 3, 4, 5, 6, 7, 8 };  // boss 0 and the event's boss 9 off
  Layout& l = dialog(options);
  EXPECT_EQ(l.tab(), "world");
  EXPECT_EQ(l.bossId(), 1) << "the first enabled boss of the tab";
  // All nine world bosses keep a row, the disabled boss 0 included. Only boss 9 depends on being
  // active to be listed at all.
  EXPECT_EQ(l.rowIds("world").size(), 9u);
  EXPECT_TRUE(l.rowIds("event").empty()) << "a disabled boss 9 is not even listed";
  l.select(0);
  EXPECT_EQ(l.bossId(), 1) << "a disabled boss cannot be selected";
  EXPECT_FALSE(l.rowOf(0)->filters().empty()) << "grey";
  auto second = std::dynamic_pointer_cast<DisplayObjectContainer>(l.rowOf(0))->getChild<TextField>("second");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text(), Layout::NOT_THIS_SEASON);
  // Boss 8 is the one with picture art for its portrait. Its selection also gives the name line,
  // the info button and the later event tab check a boss to work with.
  l.select(8);
  EXPECT_EQ(l.nameLine()->text(), "Gedo Mazo");
  EXPECT_NEAR(l.nameLine()->x() + l.nameLine()->width() / 2, Layout::CENTRE_X, 1);
  LoginRoadTest::click(l.infoButton);
  ASSERT_EQ(infos.size(), 1u);
  // The info callback receives the selected boss's own record from the dialog data, not just its
  // number.
  EXPECT_EQ(infos[0]["id"], 8);
  // A tab with no enabled boss keeps bossId; Create names the boss chosen before.
  l.setTab("event");
  EXPECT_EQ(l.bossId(), 8);
  EXPECT_EQ(l.nameLine()->text(), "");
  EXPECT_FALSE(l.infoButton->visible());
  EXPECT_TRUE(l.noEventText()->visible());
  l.create();
  // create() reads bossId and not what is on view, so an empty tab still sends 8. Code that clears
  // the selection on a tab change would change the request.
  EXPECT_EQ(LAST_OF(created)["bossId"], 8);
}

TEST_F(CoopCreateRoomTest, AThreePartBossShowsOnceItsThirdPartIsInAndRowClicksAnimateIt) {
  Layout& l = dialog(worldAndEvent());
  ASSERT_EQ(l.bossId(), 0);
  // The build alone has asked for all three, through loadPart; a boss with a single body goes
  // through loadBoss instead, as row 3 does below.
  ASSERT_EQ(parts.size(), 3u) << "boss 0 has three parts";
  EXPECT_EQ(parts[0].id, "ene_258");
  // The group is there from the start and merely hidden, so it can be held and watched while the
  // parts arrive.
  auto group = std::dynamic_pointer_cast<DisplayObjectContainer>(l.preview()->getChildByName("trio"));
  ASSERT_TRUE(group);
  // Parts of 100 x 100 arrive in any order; the group shows only with the last.
  const size_t order[] = { 2, 0, 1 };
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_FALSE(group->visible());
    Part& p = parts[order[k]];
    // A plain 100 by 100 square gives the body known bounds, which the centring and fitting below
    // depend on.
    auto body = std::make_shared<Sprite>();
    body->graphics().beginFill(0x884422, 1);
    body->graphics().drawRect(0, 0, 100, 100);
    body->graphics().endFill();
    // The body is put into its holder first, so it is already in place when done tells the dialog
    // about it.
    p.holder->addChild(body);
    // The last part to arrive, parts[1], reports an id that has no offset, which tests the
    // fallback placement checked further down.
    p.done(body, k == 2 ? "ene_unknown" : p.id);
  }
  EXPECT_TRUE(group->visible());
  const auto box = group->getBounds(l.preview().get());
  EXPECT_NEAR(box.x + box.width / 2, Layout::CENTRE_X, 0.5);
  EXPECT_NEAR(box.y + box.height / 2, 412, 0.5);
  // The group is scaled to fit a box of 440 by 250: it may pass neither limit and has to reach at
  // least one, with half a pixel of slack. A group of 440 by 200 passes, one of 400 by 200 does
  // not.
  EXPECT_TRUE(box.width <= 440.5 && box.height <= 250.5 && (box.width > 439.5 || box.height > 249.5));
  // The part without an offset stands on its slot's origin, its bounds centred there.
  auto third = std::dynamic_pointer_cast<DisplayObjectContainer>(group->getChildAt(1))->getChildAt(0);
  const auto own = third->getBounds(group->getChildAt(1).get());
  EXPECT_NEAR(own.x + own.width / 2, 0, 0.01);
  ASSERT_FALSE(animations.empty());
  EXPECT_FALSE(animations.back().second) << "still until a row is clicked";

  // A click on the selected boss's row animates without a reload; a press elsewhere stills it again.
  const size_t loads = parts.size();
  l.clickRow(0);
  EXPECT_TRUE(l.animating());
  EXPECT_EQ(parts.size(), loads);
  EXPECT_EQ(animations.back(), std::make_pair(DisplayObjectPtr(l.preview()), true));
  // The press is sent through the stage and not straight to the button, because the dialog catches
  // it on the way down to its target.
  ASSERT_TRUE(dw::test::clickOnStage(LAST_OF(arts)->getChildByName("next_room_mode")));
  EXPECT_FALSE(l.animating()) << "a press outside the rows, caught on its way down";
  EXPECT_EQ(animations.back(), std::make_pair(DisplayObjectPtr(l.preview()), false));
  // Another row: its one body loads into a holder that asks to play.
  l.clickRow(3);
  ASSERT_FALSE(bodies.empty());
  EXPECT_EQ(bodies.back().id, "ene_501");
  // The body has not arrived yet, so the wish to play is remembered for its holder; whoever fills
  // the holder later can ask here whether to start it.
  EXPECT_TRUE(l.previewAnimated(bodies.back().holder.get()));
  l.dispose();
  // The recorded entry still holds the holder, so the pointer is good after dispose(). A body that
  // arrives this late gets the answer no, and the preview stays empty.
  EXPECT_FALSE(l.previewAnimated(bodies.back().holder.get()));
  EXPECT_EQ(l.preview()->numChildren(), 0);
}

// Built by hand and not through dialog(), which expects the build to succeed. The failure has to
// come before anything is added to the art, so no half-built dialog is left behind.
TEST_F(CoopCreateRoomTest, WithoutItsTitleDrawingsTheDialogBuildsNothing) {
  auto art = std::make_shared<Sprite>();
  Layout l(art, PVE_CreateRoom::buildData(Value::object(), bossTable()));
  EXPECT_FALSE(l.build());
  EXPECT_EQ(l.error(), Layout::TITLE_NOT_FOUND);
  EXPECT_EQ(art->numChildren(), 0);
}

// --- the popup against the local server -------------------------------------------------------------------------------

class CoopCreateRoomPopupTest : public CoopCreateRoomTest {
 protected:
  // The newest popup, or null when none is open, so callers can use it directly as a condition
  // while they wait.
  std::shared_ptr<PVE_CreateRoom> popup() {
    auto found = all<PVE_CreateRoom>();
    return found.empty() ? nullptr : LAST_OF(found);
  }
  // The popup exists right after the click, but its layout is null until the dialog is built, so
  // the wait asks for the popup, the layout and visibility in that order. On a timeout the result
  // may be null, and the tests check it before use.
  std::shared_ptr<PVE_CreateRoom> openPopup(const std::shared_ptr<PVE_Menu>& lobby) {
    LoginRoadTest::click(lobby->part("btn_create_room"));
    EXPECT_TRUE(waitFor([&] { return popup() && popup()->layout() && popup()->visible(); }));
    return popup();
  }
  // Every icon holder in view has its icon, and every icon has had a frame to be fitted to its place.
  static bool iconsIn(const DisplayObjectContainer& node) {
    // A hidden branch counts as complete: unused reward slots are hidden and would otherwise keep
    // the wait from ending.
    if (!node.visible()) return true;
    if (node.name() == "iconHolder" && node.numChildren() == 0) return false;
    for (const auto& child : node.children())
      if (auto inner = std::dynamic_pointer_cast<DisplayObjectContainer>(child); inner && !iconsIn(*inner))
        return false;
    return true;
  }
  // The wait looks at the whole stage, lobby included. A fatal check in here ends only this
  // method, and the calling test runs on.
  void picture(const char* name) {
    // The icons under way come in (on a busy machine later than the bodies the tests wait for), then are fitted.
    ASSERT_TRUE(waitFor([&] { return iconsIn(*stage); })) << name << ": an icon never came";
    runtime.advance(100);
    platform::Renderer renderer;
    expectMatchesSnapshot(renderer.renderStage(*stage), std::string("tests/coop/snapshots/") + name + ".png");
  }
};

TEST_F(CoopCreateRoomPopupTest, TheLobbysButtonOpensTheDialogAndAPrivateRoomIsCreated) {
  usePasswordStore(std::make_shared<MemoryCredentialStore>());
  auto lobby = openLobby();
  ASSERT_TRUE(lobby);
  auto created = openPopup(lobby);
  ASSERT_TRUE(created);
  Layout* l = created->layout();
  // The overlay is up while the popup is pending, as the test of the early close shows, and has to
  // be gone once the dialog can be used.
  EXPECT_FALSE(overlayUp());
  // The local server's options: nine world bosses (7 not this season) and the event's turkey.
  EXPECT_EQ(l->rowIds("world").size(), 9u);
  EXPECT_EQ(l->rowIds("event"), std::vector<int64_t> { 9 });
  EXPECT_EQ(l->hostScoreText(), "200");
  const auto heard = framesOf(received(), "pveManager", "createRoom");
  // Opening the dialog asks for options only; no createRoom request may go out before the button
  // is pressed.
  EXPECT_TRUE(heard.empty());

  l->setMode("hard");
  LoginRoadTest::click(
      std::dynamic_pointer_cast<DisplayObjectContainer>(created->art()->getChildByName("createRoomLayer"))
          ->getChildByName("visibilitySwitch"));
  EXPECT_FALSE(l->publicRoom());
  l->setPassword("lotus2");
  LoginRoadTest::click(created->art()->getChildByName("btn_create"));
  // Checked directly after the click, before a reply can be handled: the overlay covers the time
  // until the server answers.
  EXPECT_TRUE(overlayUp());
  ASSERT_TRUE(waitFor([&] { return all<PVE_RoomInfo>().size() == 1; }));
  EXPECT_FALSE(popup()) << "the lobby closed the create popup";
  const auto sent = framesOf(received(), "pveManager", "createRoom");
  ASSERT_EQ(sent.size(), 1u);
  // The whole message is compared, so an added or missing field fails too. The cost of 20 is what
  // the local server's options give for hard.
  EXPECT_EQ(sent[0], Value({ { "action", "pveManager" },
                             { "function", "createRoom" },
                             { "bossId", 0 },
                             { "fightMode", "hard" },
                             { "petsAllowed", true },
                             { "publicRoom", false },
                             { "password", "lotus2" },
                             { "hostCostEnergy", 20 },
                             { "joinCostEnergy", 20 } }));
  // Read from the room the server described, so the password has made the full way there and back.
  EXPECT_EQ(platform::getString(ITEM_OF(all<PVE_RoomInfo>(), 0)->room(), "roomPassword"), "lotus2");
}

TEST_F(CoopCreateRoomPopupTest, APrivateRoomWithAnEmptyPasswordIsMadePublicAndARefusalKeepsTheChoice) {
  usePasswordStore(std::make_shared<NoCredentialStore>());
  auto lobby = openLobby();
  auto created = openPopup(lobby);
  ASSERT_TRUE(created);
  Layout* l = created->layout();
  // No password is typed and none can be remembered with this store, so the private choice meets
  // an empty field and the request goes out as public.
  l->setPublic(false);
  l->setMode("ultimate");
  l->create();
  ASSERT_TRUE(waitFor([&] { return all<PVE_RoomInfo>().size() == 1; }));
  const auto sent = framesOf(received(), "pveManager", "createRoom");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["publicRoom"], true);
  EXPECT_EQ(sent[0]["password"], "");
  EXPECT_EQ(sent[0]["hostCostEnergy"], 40);
  EXPECT_EQ(sent[0]["joinCostEnergy"], 40);

  // A refusal: the overlay goes, the reason shows, the popup and its choice stay.
  ITEM_OF(all<PVE_RoomInfo>(), 0)->onClose();
  auto again = openPopup(lobby);
  ASSERT_TRUE(again);
  again->layout()->setMode("easy");
  // The refusal is handed straight to the lobby, with no request behind it, so the result does not
  // depend on the energy the local server holds.
  lobby->createRoomResponse(
      { { "action", "createRoomResponse" }, { "status", 0 }, { "result", "Not enough energy." } });
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(LAST_OF(notices()), "Not enough energy.");
  // The same object as before, so the popup was kept open and not closed and opened anew.
  EXPECT_EQ(popup(), again);
  EXPECT_EQ(again->layout()->fightMode(), "easy");
}

TEST_F(CoopCreateRoomPopupTest, APopupClosedBeforeItsDialogIsBuiltBuildsNothing) {
  auto lobby = openLobby();
  LoginRoadTest::click(lobby->part("btn_create_room"));
  auto pending = popup();
  ASSERT_TRUE(pending);
  // Checked with no waiting in between, because this state lasts only until the options and
  // pictures are in.
  EXPECT_TRUE(pending->pending());
  EXPECT_TRUE(overlayUp());
  pending->onClose();
  EXPECT_FALSE(overlayUp());
  // The options' reply and the picture ticks come and go.
  waitFor([] { return false; }, 800);
  EXPECT_FALSE(overlayUp());
  // The shared pointer keeps the closed popup alive, so it can still be asked whether a dialog was
  // built after all.
  EXPECT_EQ(pending->layout(), nullptr);
  EXPECT_EQ(lobby->createRoomPopup(), nullptr);
  EXPECT_TRUE(all<PVE_CreateRoom>().empty());
}

TEST_F(CoopCreateRoomPopupTest, PicturesOfAThreePartBossAOneBodyBossAndTheEmptyEventTab) {
  usePasswordStore(std::make_shared<NoCredentialStore>());
  auto lobby = openLobby();
  auto created = openPopup(lobby);
  ASSERT_TRUE(created);
  Layout* l = created->layout();
  // The group turns visible only with its last part, so this one condition covers all three
  // bodies.
  ASSERT_TRUE(waitFor([&] {
    auto trio = l->preview()->getChildByName("trio");
    return trio && trio->visible();
  }));
  picture("create_room_three_part");
  l->clickRow(3);
  ASSERT_TRUE(waitFor([&] {
    auto body = std::dynamic_pointer_cast<DisplayObjectContainer>(l->preview()->getChildByName("body"));
    return body && body->numChildren() > 0;
  }));
  // The row click set the preview playing. It is stilled before the picture, since a moving body
  // would give a different frame from run to run.
  l->pressOutsideRows();
  picture("create_room_world_boss");
  // Closed so that the popup does not show up in the third picture, which uses a dialog of the
  // fixture.
  created->onClose();
  // A season without event bosses: the event tab is empty.
  Value options = worldAndEvent();
  // Without bossTabs boss 9 is not listed, although worldAndEvent has it active, and that leaves
  // the event tab empty.
  options.erase("bossTabs");
  Layout& none = dialog(options);
  none.setTab("event");
  EXPECT_TRUE(none.noEventText()->visible());
  // This dialog's loadIcon only records, so its holders stay empty. The wait in picture() can end
  // because the empty tab has no such holder in view.
  picture("create_room_empty_event_tab");
}

}  // namespace
}  // namespace dw::test
