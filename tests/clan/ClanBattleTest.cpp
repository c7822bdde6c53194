// The clan battle against the local server's clan service: the target list (pages, the look-up in the list and on
// the server, the own clan refused, the stamina check, the bleed marks refreshed on the virtual clock), the quick
// attack and its result over the village, the recruit choice, and the manual attacks: settled by the service at once,
// or fought in the battle engine in the mode "CLAN" to a win and a loss, with the finish as the service receives it.
#include <gtest/gtest.h>

#include "Combat/ActionsManager.h"
#include "Combat/Battle.h"
#include "Combat/BattleFinish.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Combat/Combatant.h"
#include "Storage/Character.h"
#include "Storage/GameDataCatalogues.h"
#include "clan/ClanBattle.h"
#include "clan/ClanBattleMode.h"
#include "clan/ClanBattleResults.h"
#include "clan/ClanRecruitManual.h"
#include "com/net/Network.h"
#include "net/ServiceRequest.h"
#include "platform/crypto/Digest.h"
#include "road/RoadGameData.h"
#include "shell/MissionReward.h"
#include "support/BattleFrames.h"
#include "support/ClanFixture.h"
#include "support/ListReads.h"
#include "support/Regex.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;
using platform::display::TextField;

// --- rules ----------------------------------------------------------------------------------------------------------

TEST(ClanBattleRules, TheOwnClanIdTheBarAndTheShownFigures) {
  // Both ids are given so that taking "id" first would yield 7 and fail. The next two lines drop
  // "clan_id", then both keys; with neither, the result is a null value and not 0.
  EXPECT_EQ(clan::ownId(Value { { "clan_id", 501 }, { "id", 7 } }), 501) << "clan_id first";
  EXPECT_EQ(clan::ownId(Value { { "id", 7 } }), 7);
  EXPECT_TRUE(clan::ownId(Value::object()).is_null());

  // A row is the stamina, the maximum, the scale of a full bar and the scale expected. 40 of 80
  // with a full scale of 2 gives 0.5 * 2 = 1.0, 150 of 100 stops at the full scale, and a maximum
  // of 0 gives no scale at all.
  struct Bar {
    double stamina, most, full;
    std::optional<double> scale;
  } bars[] = {
    { 50, 100, 1, 0.5 }, { 150, 100, 1, 1.0 }, { 30, 0, 1, std::nullopt }, { 0, 100, 2, 0.0 }, { 40, 80, 2, 1.0 }
  };
  // The optionals are compared whole, so "no scale" (30 of 0) stays distinct from a scale of 0.0
  // (0 of 100): the first leaves the bar alone, the second empties it.
  for (const Bar& b : bars) EXPECT_EQ(ClanBattle::barScale(b.stamina, b.most, b.full), b.scale) << b.stamina;

  // The halves pin the rounding: cutting off the fraction would give 9787 and -3, and adding 0.5
  // and taking the floor would give -3 for -3.5. The text has no decimal point.
  struct Shown {
    double n;
    const char* text;
  } shown[] = { { 9787.5, "9788" }, { 9787.4, "9787" }, { 0, "0" }, { -3.5, "-4" } };
  for (const Shown& s : shown) EXPECT_EQ(ClanBattleResults::wholeText(s.n), s.text) << s.n;
}

TEST(ClanBattleRules, AResultIsReadWithItsRanges) {
  // A gain of 0 must come back as a value, not as a missing figure, and a fractional reputation
  // such as 99.5 does not spoil the reply.
  const auto got = clan::readAttackResult(
      Value { { "gain", 0 }, { "reputation", 12840 }, { "opponent_name", "A" }, { "opponent_reputation", 99.5 } });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->gain, 0);
  EXPECT_FALSE(got->prestige) << "no prestige leaves the member's as it is";
  // One bad figure refuses the whole reply: a text in place of a number, a number far out of
  // range, and a negative stamina even though the gain beside it is good.
  for (const Value& bad :
       { Value { { "gain", "many" } }, Value { { "reputation", 1e300 } }, Value { { "gain", 1 }, { "stamina", -4 } } })
    EXPECT_FALSE(clan::readAttackResult(bad)) << bad.dump();
}

TEST(ClanBattleRules, RecruitsAreChosenTwoAtMostInTheOrderChosen) {
  // Members A..D are entries 0..3; the own entry never joins.
  struct Step {
    int click;
    bool own;
    // Compared in order as well as in content: freeing entry 0 from { 0, 1 } moves 1 to the front,
    // and the next one chosen goes behind it.
    std::vector<int> after;
  } steps[] = {
    { 0, false, { 0 } },    { 1, false, { 0, 1 } }, { 2, false, { 0, 1 } },  // a third is ignored
    { 0, false, { 1 } },  // a chosen one is freed
    { 2, false, { 1, 2 } },  // and C follows B
    { 3, true, { 1, 2 } },  { 1, false, { 2 } },    { 3, true, { 2 } },
  };
  std::vector<int> chosen;
  // The steps are one sequence, since each starts from the choice the step before left. A row
  // added or moved in the table therefore changes what the later rows must expect.
  for (const Step& s : steps) {
    chosen = ClanRecruitManual::choose(chosen, s.click, s.own);
    EXPECT_EQ(chosen, s.after) << "click " << s.click;
  }
}

// --- against the local server ---------------------------------------------------------------------------------------

class ClanBattleServer : public ClanServerTest {
 protected:
  // The base fixture comes up first and the game data is built on top of it, before a test opens a
  // screen.
  void SetUp() override {
    ClanServerTest::SetUp();
    constructSmallGameData();
  }
  // The recruits, their names and the start time are static, so they would carry over into the
  // next test. The catalogues are reset last and so are still filled while the base fixture closes
  // down.
  void TearDown() override {
    Character::clan_recruits.clear();
    Character::clan_recruit_names.clear();
    Clan::manualStartedAt = 0;
    ClanServerTest::TearDown();
    GameDataCatalogues::resetAll();
  }

  // Shinobu's clan village and its battle list, the list's first reply in.
  std::shared_ptr<ClanBattle> openList() {
    runtime.advance(1000);  // the run-time clock of a client that has run a while
    // A null village means that entering it failed. The helpers hand null on, and the tests stop
    // there with ASSERT_TRUE.
    auto village = enterClanVillage("shinobu", "lanternhall");
    if (!village) return nullptr;
    click(village->part("btn_clanBattle"));
    auto list = std::dynamic_pointer_cast<ClanBattle>(village->battle_panel);
    EXPECT_TRUE(list);
    // Waits for the rows and for the overlay to go, so that a test starts on a drawn list. EXPECT
    // is used because the ASSERT macros return without a value and do not compile here; a list
    // whose wait ran out is still returned, with the failure recorded.
    EXPECT_TRUE(until([&] { return list && !list->table().empty() && !overlayUp(); }));
    return list;
  }
  // A hidden row and a missing text field give different marker texts, so a failed comparison
  // tells which of the two it met.
  std::string row(const ClanBattle& list, int r, const char* field) const {
    auto clip = list.part<MovieClip>("clan_" + std::to_string(r));
    if (!clip->visible()) return "<hidden>";
    auto text = clip->getChild<TextField>(field);
    return text ? text->text() : "<none>";
  }
  // The names on show, row by row ("" for a hidden row).
  std::vector<std::string> names(const ClanBattle& list) const {
    // The result has ClanBattle::ROWS entries however few clans are on show, so the expected lists
    // are padded with "" up to seven.
    std::vector<std::string> out;
    for (int r = 0; r < ClanBattle::ROWS; ++r) {
      auto clip = list.part<MovieClip>("clan_" + std::to_string(r));
      out.push_back(clip->visible() ? clip->getChild<TextField>("clan_name")->text() : "");
    }
    return out;
  }
  // The row's own visibility counts too: a mark inside a hidden row is not on show. A row without
  // a mark reads as not bleeding.
  static bool bleeds(const ClanBattle& list, int r) {
    auto clip = list.part<MovieClip>("clan_" + std::to_string(r));
    auto mark = clip->getChildByName("bleed_mark");
    return clip->visible() && mark && mark->visible();
  }
  // Returns right after the click. A clan found in the loaded list is on show by then, but a
  // search on the server answers later, and the test has to wait for it with until.
  void search(ClanBattle& list, const std::string& text) {
    type(list.part<TextField>("txt_search"), text);
    click(list.part("btn_search"));
  }
  // The path must match in full, so counting "/clan/battle/opponents" leaves out
  // "/clan/battle/opponents/508". The calls keep the order of the log, which lets a test take the
  // first or the last.
  std::vector<Value> callsTo(const std::string& path) {
    std::vector<Value> out;
    for (const Value& call : clanCalls())
      if (platform::getString(call, "path") == path) out.push_back(call);
    return out;
  }
  // The row of the clan in the list on show.
  static int rowOf(const ClanBattle& list, std::string_view name) {
    // Gives the row on the page now on show, not the place in the whole list; the two differ from
    // page 2 on. A clan on another page gives -1.
    for (int r = 0; r < ClanBattle::ROWS; ++r)
      if (list.part<MovieClip>("clan_" + std::to_string(r))->getChild<TextField>("clan_name")->text() == name) return r;
    return -1;
  }
  // The attack-mode popup for the clan on page 1.
  std::shared_ptr<ClanBattleMode> openMode(ClanBattle& list, std::string_view name) {
    // The row is looked up by name, so the tests do not depend on the order of the list. The clan
    // has to be chosen before the fight button is pressed; if the list refuses the attack, no
    // second popup is there to return.
    const int r = rowOf(list, name);
    EXPECT_GE(r, 0) << name;
    if (r < 0) return nullptr;
    click(list.part("clan_" + std::to_string(r)));
    click(list.part("btn_fight"));
    return list.secondPopup();
  }
  // The tests unpack this with structured bindings, so the order of the members matters. The
  // shared pointers also keep closed popups alive, so that destroyed() can still be asked of them.
  struct Attack {
    std::shared_ptr<ClanBattle> list;
    std::shared_ptr<ClanBattleMode> mode;
    std::shared_ptr<ClanRecruitManual> recruits;
  };
  // Shinobu's battle list, the attack-mode popup for the clan on page 1 and its recruit popup (null where one fails).
  Attack openAttack(std::string_view clan) {
    // Each step runs only if the one before gave something, so a recruit popup that is not null
    // proves the list and the mode popup too. That is why the tests check only the last of the
    // three.
    Attack a;
    a.list = openList();
    if (a.list) a.mode = openMode(*a.list, clan);
    if (a.mode) a.recruits = openRecruits(*a.mode);
    return a;
  }
  // The wait covers the request for the members. A refused request also ends it with the popup
  // open, which the test of a refused list relies on.
  std::shared_ptr<ClanRecruitManual> openRecruits(ClanBattleMode& mode) {
    click(mode.part("btn_manual"));
    auto popup = mode.secondPopup();
    EXPECT_TRUE(popup && until([&] { return !overlayUp(); }));
    return popup;
  }
  static std::string memberName(const ClanRecruitManual& p, int r) {
    auto clip = p.part<MovieClip>("member_" + std::to_string(r));
    return clip->visible() ? clip->getChild<TextField>("member_name")->text() : "<hidden>";
  }
  // The whole tree under the shell is walked because the result hangs in different places: on the
  // village after a quick attack, on the screen host when the service settles a manual one, and on
  // the combat screen after a battle. Destroyed results are passed over, so an earlier one that a
  // test still holds is not found again.
  std::shared_ptr<ClanBattleResults> results() const {
    std::shared_ptr<ClanBattleResults> found;
    // The lambda calls itself for nested containers, so it needs a named std::function that it can
    // capture by reference.
    std::function<void(const platform::display::DisplayObjectContainer&)> walk =
        [&](const platform::display::DisplayObjectContainer& holder) {
          for (const auto& c : holder.children()) {
            if (auto r = std::dynamic_pointer_cast<ClanBattleResults>(c); r && !r->destroyed()) found = r;
            if (auto inner = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(c)) walk(*inner);
          }
        };
    walk(*shell);
    return found;
  }
  // Frames of the virtual clock with real time for the sockets. The player's own turns are taken from the action
  // bar as a player takes them (the first jutsu that answers the click); the teammates act on their own.
  bool playUntil(const std::function<bool()>& done, int64_t mostMs = 180000) {
    // The battle, its lead unit and the action bar can each be absent while the frames run, for
    // example before the battle is set up, so each is checked before use.
    return playFrames(runtime, done, mostMs, [] {
      auto battle = BattleManager::getBattle();
      auto lead = battle ? battle->getUnit("player", 0) : nullptr;
      if (!lead || !lead->actions_manager) return;
      auto bar =
          std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(lead->actions_manager->action_bar);
      // The bar's visibility is read again before every slot. Once a click is accepted and the bar
      // hides, the loop ends and no second jutsu is pressed in the same turn.
      for (int i = 0; i < 8 && bar && bar->visible(); ++i)
        if (auto skill = bar->getChildByName("skill_" + std::to_string(i)); skill && skill->visible()) click(skill);
    });
  }
  // Looks only at the direct children of the screen host, unlike results(), which searches the
  // whole tree.
  std::shared_ptr<MissionReward> rewardPopup() const {
    for (const auto& c : shell->loader()->children())
      if (auto popup = std::dynamic_pointer_cast<MissionReward>(c)) return popup;
    return nullptr;
  }
};

TEST_F(ClanBattleServer, TheListPagesSearchesInTheListAndOnTheServerAndRefusesTheOwnClan) {
  auto list = openList();
  ASSERT_TRUE(list);
  EXPECT_EQ(text(*list, "txt_page"), "1 / 2") << "nine listed clans, seven a page";
  EXPECT_EQ(names(*list), (std::vector<std::string> { "Lantern Hall", "Mist Lotus", "Iron Bark", "Red Kite",
                                                      "Stone Well", "Quiet Fox", "Ash Crane" }));
  // Row 1 is the second clan, with its id and reputation as plain numbers; the members in row 0
  // are shown as the count and the most allowed.
  EXPECT_EQ(row(*list, 1, "clan_id"), "502");
  EXPECT_EQ(row(*list, 1, "clan_reputation"), "9800");
  EXPECT_EQ(row(*list, 0, "clan_members"), "5 / 20");
  EXPECT_EQ((std::vector<bool> { bleeds(*list, 1), bleeds(*list, 2) }), (std::vector<bool> { false, true }));
  // Paging stops at both ends and does not wrap: back from page 1 stays on 1, and next from page 2
  // stays on 2.
  click(list->part("btn_prev"));
  EXPECT_EQ(text(*list, "txt_page"), "1 / 2");
  click(list->part("btn_next"));
  EXPECT_EQ(text(*list, "txt_page"), "2 / 2");
  EXPECT_EQ(names(*list), (std::vector<std::string> { "Gale Ridge", "Cinder Vale", "", "", "", "", "" }));
  click(list->part("btn_next"));
  EXPECT_EQ(text(*list, "txt_page"), "2 / 2");
  click(list->part("btn_prev"));

  // The own clan is refused every time, and in the single-clan view too.
  // Each refusal is a notice the player closes before the next click.
  std::vector<std::string> told;
  // Tried twice because the first refusal must leave nothing behind that lets the second click
  // through. Frame 1 is the row not chosen; a chosen row stands on frame 2, as the search for Iron
  // Bark shows further down.
  for (int attempt = 0; attempt < 2; ++attempt) {
    click(list->part("clan_0"));
    EXPECT_EQ(frame(*list, "clan_0"), 1);
    EXPECT_EQ(list->selectedIndex(), -1);
    for (const std::string& text : readNotices()) told.push_back(text);
  }
  search(*list, "501");
  EXPECT_TRUE(list->singleView());
  click(list->part("clan_0"));
  EXPECT_EQ(row(*list, 0, "clan_name"), "Lantern Hall") << "the row keeps showing the searched clan";
  for (const std::string& text : readNotices()) told.push_back(text);
  // Two refusals from the full list and one from the single-clan view, all with the same text.
  EXPECT_EQ(told, (std::vector<std::string>(3, std::string(ClanBattle::OWN_CLAN))));

  // In the loaded list: row 0 alone; next then shows page 2 of the list.
  search(*list, " 503.9");
  EXPECT_EQ(text(*list, "txt_page"), "1 / 1");
  EXPECT_EQ(names(*list), (std::vector<std::string> { "Iron Bark", "", "", "", "", "", "" }));
  EXPECT_TRUE(bleeds(*list, 0));
  click(list->part("clan_0"));
  // The index counts in the loaded list and not in the rows on show: Iron Bark stands in row 0
  // here but is the third clan, so 2.
  EXPECT_EQ(list->selectedIndex(), 2);
  EXPECT_EQ(frame(*list, "clan_0"), 2);
  click(list->part("btn_next"));
  EXPECT_EQ(text(*list, "txt_page"), "2 / 2");
  EXPECT_FALSE(list->singleView());
  EXPECT_EQ(list->selectedIndex(), -1) << "a redraw clears the choice";

  // Not in the list: the unlisted clan comes from the server as a list of its own.
  search(*list, "508");
  ASSERT_FALSE(shell->messages.empty());
  EXPECT_EQ(shell->messages.back(), ClanTable::SEARCHING);
  EXPECT_EQ(text(*list, "txt_page"), "1 / 2") << "page 1 of the list while the server searches";
  // The loaded list has nine clans, so a size of 1 shows that the reply has replaced it. The page
  // text turns to "1 / 1" only with that reply.
  ASSERT_TRUE(until([&] { return list->table().clans().size() == 1; }));
  EXPECT_EQ(text(*list, "txt_page"), "1 / 1");
  EXPECT_EQ(ITEM_OF(names(*list), 0), "Hidden Moon");
  // A second server search finds nothing; the first full list stays set aside.
  search(*list, "777");
  ASSERT_TRUE(until([&] { return list->table().empty(); }));
  // No clans make zero pages, while the page number itself stays at 1.
  EXPECT_EQ(text(*list, "txt_page"), "1 / 0");
  EXPECT_EQ(names(*list), std::vector<std::string>(7, ""));
  EXPECT_EQ(readNotices(), (std::vector<std::string> { std::string(ClanTable::NOT_FOUND) }));
  // An empty search brings back the nine clans set aside by the first server search. If the second
  // search had set aside the list then on show, only Hidden Moon would return.
  search(*list, "");
  EXPECT_EQ(text(*list, "txt_page"), "1 / 2") << "the full list back from page 1";
  EXPECT_EQ(ITEM_OF(names(*list), 1), "Mist Lotus");
  std::vector<std::string> battle;
  // The prefix keeps other clan calls, such as the stamina poll, out of the comparison. What
  // remains must be exactly the first load and the two searches on the server, in that order.
  for (const std::string& path : clanPaths())
    if (path.starts_with("/clan/battle/")) battle.push_back(path);
  EXPECT_EQ(battle, (std::vector<std::string> { "/clan/battle/opponents", "/clan/battle/opponents/508",
                                                "/clan/battle/opponents/777" }))
      << "the look-ups in the loaded list ask nothing";
}

TEST_F(ClanBattleServer, ARefusedListKeepsTheRowsAndTellsWhy) {
  auto list = openList();
  ASSERT_TRUE(list);
  const auto before = names(*list);
  // No loaded clan has the id 12, so the search has to go to the server, where this refusal waits
  // for it.
  spoil("/clan/battle/opponents/12", "reply", Value { { "errorMessage", "Busy." } });
  search(*list, "12");
  ASSERT_TRUE(until([&] { return !notices().empty(); }));
  EXPECT_EQ(readNotices(), (std::vector<std::string> { "Server Error: Busy." }));
  EXPECT_EQ(names(*list), before);
  spoil("/clan/battle/opponents/13", "reply", Value { { "clans", Value::array({ Value { { "id", "x" } } }) } });
  search(*list, "13");
  // This failure is told in the shell's message line and not as a notice. The wait ends once the
  // last message is no longer the one set when the search began.
  ASSERT_TRUE(until([&] { return !shell->messages.empty() && LAST_OF(shell->messages) != ClanTable::SEARCHING; }));
  EXPECT_EQ(names(*list), before) << "a list whose figures do not stand changes nothing";
  EXPECT_EQ(list->table().clans().size(), 9u);
}

TEST_F(ClanBattleServer, TheBleedMarksAreRefreshedEveryThirtySecondsAndNothingElse) {
  auto list = openList();
  ASSERT_TRUE(list);
  // The single-clan view and a choice are set up first, so that the refresh has something it could
  // wrongly undo.
  search(*list, "503");
  click(list->part("clan_0"));
  // A reply marking a clan of page 1 and clearing one of page 2, silent on Iron Bark, with other names.
  Value clans = Value::array({ Value { { "id", 502 }, { "name", "Renamed" }, { "bleeding", true } },
                               Value { { "id", 510 }, { "bleeding", false } } });
  // Set only now, after the opening load, because the refresh asks the same path and must be the
  // one to get this reply.
  spoil("/clan/battle/opponents", "reply", Value { { "clans", clans } });
  const size_t calls = callsTo("/clan/battle/opponents").size();
  runtime.advance(ClanBattle::BLEED_MS - 25);
  // The condition is never true, so the wait runs its full span and a request sent too early has
  // time to appear in the log.
  until([] { return false; }, 300);
  EXPECT_EQ(callsTo("/clan/battle/opponents").size(), calls) << "not before 30 s";
  runtime.advance(25);
  // Clan 502 is the second in the list but the first in the reply, so the marks have to be matched
  // by id and not by position.
  ASSERT_TRUE(until([&] {
    return list->table().clans().size() > 1 &&
           platform::at(ITEM_OF(list->table().clans(), 1), "bleeding") == Value(true);
  }));
  EXPECT_TRUE(list->singleView()) << "the single-clan view stays";
  EXPECT_EQ(list->selectedIndex(), 2) << "and so does the choice";
  EXPECT_TRUE(bleeds(*list, 0)) << "Iron Bark, left out of the reply, keeps its mark";
  search(*list, "");
  EXPECT_EQ(row(*list, 1, "clan_name"), "Mist Lotus") << "names stay";
  EXPECT_TRUE(bleeds(*list, 1));
  // Row 1 of page 2 is Cinder Vale, ninth in the list at index 8; the refresh reaches clans that
  // are not on show.
  click(list->part("btn_next"));
  EXPECT_FALSE(bleeds(*list, 1)) << "Cinder Vale's mark went with the refresh";

  // The next refresh comes from the service: a failure of it shows nothing.
  spoil("/clan/battle/opponents", "http500");
  runtime.advance(ClanBattle::BLEED_MS);
  until([] { return false; }, 500);
  EXPECT_TRUE(notices().empty());
  EXPECT_TRUE(errorScreens().empty());
  // Closing twice must do no harm. The calls are counted after that, and two full periods then
  // pass, so a timer left running would show.
  list->destroy();
  list->destroy();
  const size_t after = callsTo("/clan/battle/opponents").size();
  runtime.advance(ClanBattle::BLEED_MS * 2);
  until([] { return false; }, 300);
  EXPECT_EQ(callsTo("/clan/battle/opponents").size(), after) << "no refresh once closed";
}

TEST_F(ClanBattleServer, TheStaminaIsCheckedAndDrawnOnlyWhenItChanges) {
  auto list = openList();
  ASSERT_TRUE(list);
  EXPECT_EQ(text(*list, "txt_stamina"), "40 / 100");
  EXPECT_DOUBLE_EQ(list->part("stamBar")->scaleX(), 0.4);
  // Nothing is chosen yet, so the fight button gives the notice to select a clan first and opens
  // no popup.
  click(list->part("btn_fight"));
  EXPECT_EQ(readNotices(), (std::vector<std::string> { std::string(ClanTable::SELECT_FIRST) }));
  click(list->part("clan_1"));
  // The two values stand on either side of the attack's cost of 10: 9 is refused with a notice and
  // 10, exactly enough, opens the popup.
  for (const auto& [stamina, opens] : { std::pair { 9, false }, std::pair { 10, true } }) {
    // The player record is changed directly, with no event. The list sees the new figure when the
    // clock advances by 25 ms, and the text is checked only after that.
    Character::clan_char_data["stamina"] = stamina;
    runtime.advance(25);
    EXPECT_EQ(text(*list, "txt_stamina"), std::to_string(stamina) + " / 100");
    click(list->part("btn_fight"));
    EXPECT_EQ(list->secondPopup() != nullptr, opens) << stamina;
    const std::vector<std::string> refused =
        opens ? std::vector<std::string> {} : std::vector<std::string> { std::string(ClanBattle::OUT_OF_STAMINA) };
    EXPECT_EQ(readNotices(), refused) << stamina;
  }
  EXPECT_EQ(Character::clan_attack_id, 502);
  EXPECT_EQ(text(*list->secondPopup(), "opp_clan_name"), "Mist Lotus");
  // A text changed by hand is not written again while the pair stays.
  list->part<TextField>("txt_stamina")->setText("x");
  runtime.advance(25);
  EXPECT_EQ(text(*list, "txt_stamina"), "x");
  // With a maximum of 0 there is no scale to work out: the text is drawn anew, while the bar keeps
  // the 10 / 100 = 0.1 of the last valid pair.
  Character::clan_char_data["max_stamina"] = 0;
  runtime.advance(25);
  EXPECT_EQ(text(*list, "txt_stamina"), "10 / 0");
  EXPECT_DOUBLE_EQ(list->part("stamBar")->scaleX(), 0.1) << "a maximum of 0 leaves the bar";
}

TEST_F(ClanBattleServer, AQuickAttackShowsItsResultOverTheVillageWhileTheListWaits) {
  auto list = openList();
  ASSERT_TRUE(list);
  auto village = clanVillage();
  auto mode = openMode(*list, "Mist Lotus");
  ASSERT_TRUE(mode);
  click(mode->part("btn_quick"));
  ASSERT_TRUE(until([&] { return results() != nullptr; }));
  auto shown = results();
  EXPECT_TRUE(mode->destroyed());
  EXPECT_FALSE(list->destroyed());
  EXPECT_EQ(shown->parent(), village.get());
  // The log must hold exactly one call, so a single click sends a single attack. The ASSERT also
  // guards the access to the first entry below.
  const std::vector<Value> quick = callsTo("/clan/battle/quick/502");
  ASSERT_EQ(quick.size(), 1u);
  const std::string code = platform::getString(quick[0]["body"], "code");
  EXPECT_TRUE(std::regex_match(code, std::regex("[A-Za-z0-9]{24}"))) << code;
  // The winner's total is 12840 + 25 = 12865. The loser has no gain to show and gets "-" in its
  // place.
  struct Field {
    const char* part;
    std::string text;
  } fields[] = { { "winClanTxt", "Lantern Hall" }, { "winRepTxt", "25" }, { "winTotalRepTxt", "12865" },
                 { "loseClanTxt", "Mist Lotus" },  { "loseRepTxt", "-" }, { "loseTotalRepTxt", "9788" } };
  for (const Field& f : fields) EXPECT_EQ(text(*shown, f.part), f.text) << f.part;
  EXPECT_EQ(text(*village, "txt_rep"), "12865") << "the village before the result";
  // The attack cost 10 of the 40 stamina, and the village already shows it while the result is
  // still open.
  EXPECT_EQ(text(*village, "txt_stamina"), "30 / 100");
  EXPECT_EQ(text(*village, "txt_prestige"), "1335") << "1320 and the result's 15";
  EXPECT_FALSE(list->mouseChildren()) << "the list takes no clicks under the result";
  click(shown->part("okBtn"));
  EXPECT_TRUE(shown->destroyed());
  EXPECT_TRUE(list->mouseChildren());
  EXPECT_EQ(ITEM_OF(names(*list), 1), "Mist Lotus") << "the list as it was, not reloaded";

  // Each attack its own code; a refusal closes the popup and the list.
  mode = openMode(*list, "Mist Lotus");
  ASSERT_TRUE(mode);
  click(mode->part("btn_quick"));
  ASSERT_TRUE(until([&] { return results() != nullptr; }));
  // The last call is compared with the code of the first attack, so a code made once and used
  // again would fail here.
  EXPECT_NE(platform::getString(LAST_OF(callsTo("/clan/battle/quick/502"))["body"], "code"), code);
  click(results()->part("okBtn"));
  mode = openMode(*list, "Iron Bark");
  spoil("/clan/battle/quick/503", "reply", Value { { "errorMessage", "Out of stamina!" }, { "statusCode", 400 } });
  click(mode->part("btn_quick"));
  // Unlike a shown result, which leaves the list waiting beneath it, a refusal destroys the list
  // as well.
  ASSERT_TRUE(until([&] { return list->destroyed(); }));
  EXPECT_EQ(notices(), (std::vector<std::string> { "Out of stamina!" }));
  EXPECT_FALSE(village->destroyed()) << "back to the clan village";
}

TEST_F(ClanBattleServer, TheRecruitPopupPagesElevenAndKeepsTheChoiceInThePlayerRecord) {
  auto [list, mode, popup] = openAttack("Iron Bark");
  ASSERT_TRUE(popup);
  EXPECT_EQ(text(*popup, "txt_page"), "1 / 1");
  EXPECT_EQ(memberName(*popup, 0), "Shinobu");
  EXPECT_EQ(memberName(*popup, 5), "<hidden>");
  // Own row, then Isamu, Kaede, Genji (ignored), Isamu freed, Genji after Kaede.
  for (int r : { 0, 1, 2, 3, 1, 3 }) click(popup->part("member_" + std::to_string(r)));
  // The ids and the names are two lists kept in step, both in the order chosen. The ids carry the
  // "char_" prefix that the battle uses for its teams.
  EXPECT_EQ(Character::clan_recruits, (std::vector<std::string> { "char_72101", "char_80011" }));
  EXPECT_EQ(Character::clan_recruit_names, (std::vector<std::string> { "Kaede", "Genji" }));
  EXPECT_EQ(text(*popup, "txt_recruited"), "2");
  // Shinobu's own row and Isamu's freed row are on frame 1, the two chosen rows on frame 2.
  EXPECT_EQ((std::vector<int> { frame(*popup, "member_0"), frame(*popup, "member_1"), frame(*popup, "member_2"),
                                frame(*popup, "member_3") }),
            (std::vector<int> { 1, 1, 2, 2 }));
  // Choosing and freeing work on the members already loaded; the service was asked for them once,
  // when the popup opened.
  EXPECT_EQ(callsTo("/clan/battle/defenders").size(), 1u);

  // No skill: a short message and nothing sent.
  const std::string skills = Character::character_skill_set;
  Character::character_skill_set = "";
  click(popup->part("btn_fight"));
  ASSERT_FALSE(shell->messages.empty());
  EXPECT_EQ(shell->messages.back(), main::NO_SKILL_EQUIPPED);
  EXPECT_FALSE(popup->destroyed());
  Character::character_skill_set = skills;
  click(popup->part("btn_close"));
  EXPECT_TRUE(popup->destroyed());
  EXPECT_FALSE(mode->destroyed()) << "the mode popup stays";
  EXPECT_EQ(Character::clan_recruit_names, (std::vector<std::string> { "", "" })) << "names blanked";
  EXPECT_EQ(Character::clan_recruits.size(), 2u) << "the battle ids stay";
  EXPECT_TRUE(callsTo("/clan/battle/manual/start/503").empty());

  // Twelve members: 11 rows on page 1 of 2; the next popup starts with empty lists.
  Value members = Value::array();
  // The rows follow the order of the reply: Mate 10 stands in row 10 although the reputations rise
  // with the number.
  for (int i = 0; i < 12; ++i)
    members.push_back(Value { { "char_id", 90000 + i },
                              { "name", "Mate " + std::to_string(i) },
                              { "level", 20 },
                              { "stamina", 50 },
                              { "reputation", 10 * i } });
  spoil("/clan/battle/defenders", "reply", Value { { "members", members } });
  popup = openRecruits(*mode);
  ASSERT_TRUE(popup);
  // Opening the popup clears the ids that closing the last one left in the player record, so an
  // old choice cannot join a new attack.
  EXPECT_TRUE(Character::clan_recruits.empty());
  EXPECT_EQ(text(*popup, "txt_page"), "1 / 2");
  EXPECT_EQ(memberName(*popup, 10), "Mate 10");
  click(popup->part("btn_next"));
  EXPECT_EQ(text(*popup, "txt_page"), "2 / 2");
  EXPECT_EQ(memberName(*popup, 0), "Mate 11");
  EXPECT_EQ(memberName(*popup, 1), "<hidden>");
  // Row 0 of page 2 stands for entry 11 * 1 + 0 = 11, hence the id 90011. Without the page's
  // offset the click would choose 90000.
  click(popup->part("member_0"));
  EXPECT_EQ(Character::clan_recruits, (std::vector<std::string> { "char_90011" }));

  // A refused list leaves the popup open and empty.
  click(popup->part("btn_close"));
  spoil("/clan/battle/defenders", "reply", Value { { "statusCode", 403 } });
  popup = openRecruits(*mode);
  ASSERT_TRUE(popup);
  // A refusal that brings only a status code is told with that code, as there is no message text
  // to show.
  EXPECT_EQ(LAST_OF(notices()), "Error Code: 403");
  EXPECT_EQ(memberName(*popup, 0), "<hidden>");
  EXPECT_FALSE(popup->destroyed());
}

TEST_F(ClanBattleServer, AManualAttackTheServiceSettlesShowsItsResultAndOkBuildsTheVillageAnew) {
  auto [list, mode, popup] = openAttack("Stone Well");
  ASSERT_TRUE(popup);
  auto village = clanVillage();
  click(popup->part("member_1"));
  click(popup->part("btn_fight"));
  EXPECT_TRUE(popup->destroyed());
  // The shell holds the mode popup while the attack is under way and lets go of it once the result
  // is shown.
  EXPECT_EQ(shell->man_pan, mode);
  ASSERT_TRUE(until([&] { return results() != nullptr && !overlayUp(); }));
  const std::vector<Value> started = callsTo("/clan/battle/manual/start/505");
  ASSERT_EQ(started.size(), 1u);
  // The whole body is compared, so an extra field would fail too. The "char_72301" of the player
  // record is sent as the number 72301.
  EXPECT_EQ(started[0]["body"], (Value { { "recruits", Value::array({ 72301 }) } })) << "integers, no prefix";
  // The "finished" field marks an attack that the service settled at once; the result then comes
  // without a battle.
  EXPECT_TRUE(platform::has(started[0]["answer"], "finished"));
  auto shown = results();
  EXPECT_EQ(shown->parent(), shell->loader().get()) << "on the screen host";
  EXPECT_TRUE(list->destroyed() && mode->destroyed());
  EXPECT_EQ(shell->man_pan, nullptr);
  // 12840 and the attack's gain of 40.
  EXPECT_EQ(platform::getInt(Character::clan_data, "reputation"), 12880) << "clan_win_total_rep";
  EXPECT_EQ(platform::getInt(Character::clan_char_data, "stamina"), 30) << "10 taken by the client";
  EXPECT_EQ(text(*shown, "winRepTxt"), "40");
  EXPECT_EQ(text(*shown, "loseTotalRepTxt"), "4180");
  click(shown->part("okBtn"));
  // The old village is still held by this test, so its address cannot be used again and the
  // comparison of the pointers proves that a new one was built.
  ASSERT_TRUE(until([&] { return clanVillage() && clanVillage() != village && !overlayUp(); }));
  EXPECT_TRUE(village->destroyed()) << "built anew";
  EXPECT_EQ(text(*clanVillage(), "txt_rep"), "12880");
  EXPECT_TRUE(shown->destroyed());
  EXPECT_EQ(LAST_OF(clanPaths()), "/clan/player/stamina") << "the fresh village polls with the client signed in";
  // One call for the first village and one for the village built after OK.
  EXPECT_EQ(callsTo("/clan/player/clan").size(), 2u);
}

TEST_F(ClanBattleServer, AManualBattleWonWithTwoRecruitsIsReportedAfterTheFloorAndOkReloadsTheVillage) {
  auto [list, mode, popup] = openAttack("Iron Bark");
  ASSERT_TRUE(popup);
  for (int r : { 1, 2 }) click(popup->part("member_" + std::to_string(r)));
  // A recruit of the player's own is set beforehand to show that it stays out of the clan battle:
  // it is in neither team, waits in the parked list and leaves that list when the battle ends.
  Character::character_recruit_ids = { "npc_1" };
  click(popup->part("btn_fight"));
  ASSERT_TRUE(until([&] { return BattleManager::getBattle() != nullptr; }));
  const std::vector<Value> started = callsTo("/clan/battle/manual/start/503");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0]["body"]["recruits"], Value::array({ 72301, 72101 }));
  const std::string code = platform::getString(started[0]["answer"], "battle_id");
  EXPECT_EQ(Character::battle_code, code);
  EXPECT_TRUE(Character::is_clan_war);
  EXPECT_EQ(Character::mission_id, "stage5");
  EXPECT_EQ(BattleManager::BATTLE_VARS->BATTLE_MODE, BattleVars::CLAN_MATCH);
  // The player leads, followed by the recruits in the order they were chosen, the same order as in
  // the request.
  EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_72001", "char_72301", "char_72101" }));
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "char_80003" }));
  EXPECT_EQ(Character::parked_recruit_ids, (std::vector<std::string> { "npc_1" })) << "own recruits set aside";
  EXPECT_EQ(platform::getInt(Character::clan_char_data, "stamina"), 30);
  EXPECT_EQ(shell->man_pan, mode) << "kept through the battle";
  EXPECT_GT(Clan::manualStartedAt, 0) << "the start on the run-time clock";

  // The battle's end, the finish ready once the closing delay has passed, and the finish at the service. The start is
  // taken as 3000 ms before the finish is ready (the battle itself runs about 6 s): the finish waits the 4000 ms left.
  int64_t startedAt = 0, endedAt = 0, sentAt = 0;
  // Each time is taken once, at the first check that sees the change. Moving the start makes the
  // outcome independent of how long the fight took: 3000 ms have passed when the finish is ready,
  // and 4000 are still to wait.
  ASSERT_TRUE(playUntil([&] {
    if (!endedAt && !BattleVars::MATCH_RUNNING) {
      endedAt = runtime.now();
      Clan::manualStartedAt = startedAt = endedAt + BattleFinish::END_DELAY_MS - 3000;
    }
    if (!sentAt && !callsTo("/clan/battle/manual/finish").empty()) sentAt = runtime.now();
    return results() != nullptr;
  })) << ::testing::PrintToString(notices());
  const int64_t readyAt = endedAt + BattleFinish::END_DELAY_MS;
  EXPECT_EQ(readyAt - startedAt, 3000);
  EXPECT_GE(sentAt - readyAt, 4000) << "not before the floor";
  // The 150 ms above the floor leave room for the steps of the clock and of this check; a longer
  // delay would fail.
  EXPECT_LE(sentAt - readyAt, 4150) << "sent at the floor";
  const std::vector<Value> finished = callsTo("/clan/battle/manual/finish");
  ASSERT_EQ(finished.size(), 1u);
  const Value& body = finished[0]["body"];
  EXPECT_EQ(body["id"], 503);
  EXPECT_EQ(body["code"], code);
  // A win is reported with the id, the code and the hash and has no "won" field; the loss in the
  // next test sends it as false.
  EXPECT_FALSE(platform::has(body, "won"));
  // The character id goes into the hash as the bare number 72001, without the "char_" prefix. The
  // parts and their order have to match exactly, or the digest differs.
  EXPECT_EQ(platform::getString(body, "hash"),
            platform::crypto::md5Hex("72001|" + Character::sessionkey + "|503|" + code))
      << "character id | session key | clan id | battle code";
  EXPECT_TRUE(platform::has(finished[0]["answer"], "gain")) << finished[0]["answer"].dump();
  auto shown = results();
  EXPECT_EQ(shown->parent(), shell->combat.get()) << "over the battle";
  EXPECT_EQ(text(*shown, "winRepTxt"), "40");
  // The prestige of 1320 and the result's 15.
  EXPECT_EQ(platform::getInt(Character::clan_char_data, "prestige"), 1335);

  click(shown->part("okBtn"));
  ASSERT_TRUE(until([&] { return clanVillage() && !overlayUp(); }, 20000));
  EXPECT_TRUE(list->destroyed() && mode->destroyed());
  EXPECT_EQ(shell->man_pan, nullptr);
  EXPECT_EQ(shell->combat, nullptr);
  EXPECT_EQ(text(*clanVillage(), "txt_rep"), "12880");
  EXPECT_TRUE(Character::parked_recruit_ids.empty()) << "own recruits put back at the battle's end";
}

TEST_F(ClanBattleServer, AManualBattleLostIsReportedAtOnceAndTheLossShown) {
  auto [list, mode, popup] = openAttack("Mist Lotus");
  ASSERT_TRUE(popup);
  click(popup->part("btn_fight"));
  ASSERT_TRUE(until([&] { return BattleManager::getBattle() != nullptr; }));
  EXPECT_EQ(BattleManager::getPlayerTeam(), (std::vector<std::string> { "char_72001" })) << "alone";
  EXPECT_EQ(BattleManager::getEnemyTeam(), (std::vector<std::string> { "char_70601", "char_70701", "char_71201" }));
  // Copied before the battle is played, so the check below sees the value set at the start
  // whatever the end of the battle does to it.
  const int64_t startedAt = Clan::manualStartedAt;
  int64_t sentAt = 0, shownAt = 0;
  // The finish and the loss popup may come in either order, so the wait goes on until both times
  // are taken.
  ASSERT_TRUE(playUntil([&] {
    if (!sentAt && !callsTo("/clan/battle/manual/finish").empty()) sentAt = runtime.now();
    if (!shownAt && rewardPopup()) shownAt = runtime.now();
    return sentAt && shownAt;
  })) << ::testing::PrintToString(notices());
  EXPECT_GT(startedAt, 0);
  // The 100 ms allow for the steps of the clock. A won battle would hold the finish back until the
  // floor; this one must not.
  EXPECT_LE(sentAt, shownAt + 100) << "sent as the loss is shown, without a wait";
  EXPECT_EQ(text(*rewardPopup(), "battleStatus"), "You've died !");
  const Value body = ITEM_OF(callsTo("/clan/battle/manual/finish"), 0)["body"];
  EXPECT_EQ(body["won"], false);
  EXPECT_EQ(body["id"], 502);
  EXPECT_EQ(ITEM_OF(callsTo("/clan/battle/manual/finish"), 0)["answer"], (Value { { "result", "ok" } }));
  EXPECT_EQ(results(), nullptr) << "no clan result for a loss";
}

TEST_F(ClanBattleServer, AfterAManualAttackOkOpensClanCreationOrTheVillageWhenTheClanDataSaysSo) {
  // The reply stands in for the clan data that OK asks for. With create set, the clan creation
  // panel must open without a notice; otherwise the village opens and the notice must be the given
  // text.
  struct Case {
    const char* name;
    Value reply;
    bool create;
    std::string notice;
  };
  const Case cases[] = {
    { "no clan", Value { { "statusCode", 404 }, { "message", "Not a member of any clan" } }, true, "" },
    { "refused", Value { { "errorMessage", "Maintenance." } }, false, "Maintenance." },
    { "unexpected", Value { { "clan", Value::object() } }, false, std::string(ClanBattleResults::UNEXPECTED) },
  };
  auto list = openList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(list);
    auto mode = openMode(*list, "Quiet Fox");
    ASSERT_TRUE(mode);
    auto popup = openRecruits(*mode);
    ASSERT_TRUE(popup);
    click(popup->part("btn_fight"));
    // Quiet Fox is settled by the service at once, so each case reaches the result without a
    // battle.
    ASSERT_TRUE(until([&] { return results() != nullptr && !overlayUp(); }));
    auto shown = results();
    // Set only when the result is already open, so that it answers the request made by OK and not
    // an earlier load of the clan village.
    spoil("/clan/player/clan", "reply", c.reply);
    click(shown->part("okBtn"));
    ASSERT_TRUE(until([&] { return shown->destroyed() && !overlayUp(); }));
    EXPECT_EQ(clanVillage(), nullptr);
    if (c.create) {
      EXPECT_EQ(shell->panel_class, "Panels.ClanCreate");
      EXPECT_TRUE(notices().empty());
    } else {
      EXPECT_TRUE(screen<Village>() != nullptr) << "the village and the HUD, not an empty screen";
      EXPECT_EQ(notices(), (std::vector<std::string> { c.notice }));
    }
    dismissNotices();
    // Each case ends on another screen, so the panels are cleared and the way from the village to
    // the battle list is walked again. The list found there serves the next case, whose first line
    // checks that it is not null.
    shell->removeAllLoadedPanels();
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
    ASSERT_TRUE(until([&] { return screen<Village>() != nullptr && !overlayUp(); }));
    pressClanBuilding();
    ASSERT_TRUE(clanVillage());
    click(clanVillage()->part("btn_clanBattle"));
    list = std::dynamic_pointer_cast<ClanBattle>(clanVillage()->battle_panel);
    ASSERT_TRUE(until([&] { return list && !list->table().empty() && !overlayUp(); }));
  }
}

}  // namespace
}  // namespace dw::test
