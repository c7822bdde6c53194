// The friends screen and the recruit screen on their own art against a scripted gateway: the friend battle's level
// gate and its start call, recruit replies whose digest does not match the list they carry, and the talents of a
// player found by id.
#include <gtest/gtest.h>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "amf/amfConnect.h"
#include "com/net/Deployment.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/Movie.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/ErrorManager.h"
#include "support/FeedbackFixture.h"
#include "support/HostileFigures.h"
#include "support/ListReads.h"
#include "support/LogoLabRegister.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"
#include "village/Recruit.h"
#include "village/Social.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;

// Builds one entry in the shape shared by the friends, invitations and recommendations lists. Only
// id and name vary; level 20 and rank 2 are fixed. The hostile cases reach into an entry by its
// keys, through "char" and "level" and through "id", so a key renamed here must be renamed in
// those paths too.
Value friendEntry(int64_t id, const std::string& name) {
  return { { "id", id },
           { "char", { { "name", name }, { "level", 20 }, { "rank", 2 } } },
           { "account_type", 0 },
           { "sets",
             { { "hairstyle", "hair_01_0" },
               { "face", "face_01_0" },
               { "hair_color", "0|0" },
               { "skin_color", "null|null" } } } };
}

// Runs one screen at a time on real art. A test scripts an answer by command name, opens a screen
// with open(), presses its buttons with click(), then reads the gateway's call list, the toasts or
// the error windows. click() works on whatever screen holds, so a test that opens several in turn
// destroys the last one and clears the pointer between rounds.
class SocialTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, which is why
    // TearDown checks screen for null.
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    buildGameData();
    GameData::constructData(Value::parse(R"([{"id":"recruit","data":{"npcs":[{"tab_name":"Classic","type":"Classic",
      "detail":[{"id":"npc_1","name":"Kenji","level":10,"rank":1,"premium":false,"price_gold":5000,"price_token":0}]}]}}])"));
    // The hook captures this fixture, so TearDown has to take it out again before the fixture
    // object goes away.
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    // The id and the session key come back in the asserted requests and in the digest of the
    // friend battle, so changing them here means changing those expectations.
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    Character::character_lvl = "42";
    // Twice the 5000 gold that npc_1 costs above, so a recruit is affordable and a charge would
    // show as a changed amount.
    Character::character_gold = "10000";
    // One recruit is already held, so a list left alone can be told from one that was emptied or
    // replaced.
    Character::character_recruit_ids = { "npc_7" };
    stage->addChild(shell);
    // The default friends answer is a single page of two. Row friend_0 is Hana, 80001, and
    // friend_1 is Akane, 80003; the battle and recruit tests rely on this order.
    gateway.answerWith("FriendService.friends",
                       { { "status", 1 },
                         { "friends", Value::array({ friendEntry(80001, "Hana"), friendEntry(80003, "Akane") }) },
                         { "page", { { "current", 1 }, { "total", 1 } } },
                         { "limit", 50 },
                         { "total", 2 } });
  }
  void TearDown() override {
    // The screen goes first, while the shell, the player record and the gateway it was built on
    // are still in place.
    if (screen) screen->destroy();
    screen = nullptr;
    Character::reset();
    GameData::reset();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }

  // The screen's movie made afresh, with its controller, in the host as the shell opens an external screen.
  template <class T>
  std::shared_ptr<T> open(const std::string& movie) {
    // The movie is loaded from the build folder at each opening, so no frame, text or visibility
    // left by an earlier screen carries over. The controller is built on the root before the root
    // joins the host, and screen is set here, which is what makes click() work afterwards.
    auto loaded = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/" + movie + ".dwm");
    EXPECT_TRUE(loaded.movie) << movie;
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is recorded
    // by the EXPECT above and answered with null. Callers check the result, or screen, before
    // going on.
    if (!loaded.movie) return nullptr;
    auto root = std::dynamic_pointer_cast<DisplayObjectContainer>(loaded.movie->makeRoot());
    auto controller = std::make_shared<T>(*shell, root);
    shell->loader()->addChild(root);
    shell->extContent = root;
    screen = controller;
    // Lets the runtime move on so that what the opening set going on it, such as scripted answers,
    // can take place before the test looks.
    runtime.advance(50);
    return controller;
  }
  // Presses a part named by its path below the screen's art, through the stage as a player would.
  // The ASSERT leaves only this helper: the test itself runs on after a missing part, with the
  // failure recorded.
  void click(const std::string& path) {
    auto target = screen->art()->getChildByPath(path);
    ASSERT_TRUE(target) << path;
    EXPECT_TRUE(dw::test::clickOnStage(*target));
    runtime.advance(50);
  }
  // Picks the calls of one command, in the order the gateway lists them. The gateway lives for the
  // whole test, so loops compare the count before and after a press instead of expecting a total
  // of one.
  std::vector<std::shared_ptr<ScriptedGateway::Call>> callsOf(const std::string& command) const {
    std::vector<std::shared_ptr<ScriptedGateway::Call>> out;
    for (const auto& call : gateway.calls())
      if (call->command == command) out.push_back(call);
    return out;
  }
  // Returns a copy of the matching children, which lets a caller take toasts off the loader while
  // walking the result.
  std::vector<std::shared_ptr<DisplayObject>> toasts() const {
    std::vector<std::shared_ptr<DisplayObject>> out;
    for (const auto& child : shell->loader()->children())
      if (std::dynamic_pointer_cast<Messages>(child)) out.push_back(child);
    return out;
  }
  // Error windows are looked for among the shell's own children, whereas toasts sit in its loader,
  // so the two helpers search different containers.
  std::vector<std::string> errorCodes() const {
    std::vector<std::string> out;
    for (const auto& child : shell->children())
      if (auto error = std::dynamic_pointer_cast<ErrorManager>(child)) out.push_back(error->errorCode()->text());
    return out;
  }

  // Built on the runtime of the base fixture, which exists by then because base classes are
  // constructed first.
  ScriptedGateway gateway { runtime };
  // The screen opened last, or null when the test has already destroyed it.
  std::shared_ptr<Screen> screen;
};

// Every list reply of the screen with each of its figures hostile: the page, the totals, an entry's id and level, a
// list that is none or far too long. The screen keeps what it showed and says why; nothing of the reply is kept.
TEST_F(SocialTest, AListReplyWithAHostileFigureChangesNothingAndSaysSo) {
  // The loop runs up to and including MOST_ENTRIES, which makes the list exactly one entry too
  // long. With a limit of 100 it would hold 101. Each entry is well formed, so the length alone is
  // what must be refused.
  Value longList = Value::array();
  for (size_t i = 0; i <= Social::MOST_ENTRIES; ++i)
    longList.push_back(friendEntry(90000 + static_cast<int64_t>(i), "x"));
  // One row ties a command to the button that sends it, the key its list has in the reply and the
  // text that shows its page. The good reply is both the base the hostile variants are made from
  // and the final check.
  struct Reader {
    const char* command;
    const char* button;  // what asks for the list
    const char* list;
    const char* page;  // the page text of the list
    Value good;
  };
  const Value entries = Value::array({ friendEntry(80005, "Mei"), friendEntry(80006, "Ren") });
  const Reader readers[] = {
    { "FriendService.friends",
      "panelMC.friendListMC.btn_next",
      "friends",
      "panelMC.friendListMC.txt_page",
      { { "status", 1 },
        { "friends", entries },
        { "page", { { "current", 2 }, { "total", 3 } } },
        { "limit", 50 },
        { "total", 20 } } },
    { "FriendService.friendRequests",
      "panelMC.btn_request",
      "invitations",
      "panelMC.friendRequestMC.txt_page",
      { { "status", 1 },
        { "invitations", entries },
        { "page", { { "current", 1 }, { "total", 1 } } },
        { "total", 2 } } },
    { "FriendService.getRecommendations",
      "panelMC.btn_recommendation",
      "recommendations",
      "panelMC.friendRecommendationMC.txt_page",
      { { "status", 1 }, { "recommendations", entries }, { "page", { { "current", 1 }, { "total", 1 } } } } },
  };
  using hostile::Path;
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.command);
    // Paths into the reply, step by step: a key, or an index within a list. Here the level is that
    // of the first entry.
    std::vector<Path> figures = { { "page", "current" }, { "page", "total" }, { r.list, size_t(0), "char", "level" } };
    // The replies differ in their totals: friends carries total and limit, friendRequests only
    // total, getRecommendations neither. Adding a path without this check would point at a figure
    // the reply does not have.
    if (r.good.contains("total")) figures.push_back({ "total" });
    if (r.good.contains("limit")) figures.push_back({ "limit" });
    // The id is passed apart from the plain figures and taken from the second entry, so a fault
    // behind a good first entry has to be noticed as well.
    std::vector<hostile::Case> cases = hostile::variants(r.good, figures, { { r.list, size_t(1), "id" } });
    cases.push_back({ "a list of more than the most", hostile::with(r.good, { r.list }, longList) });
    cases.push_back({ "a list that is none", hostile::with(r.good, { r.list }, "x42") });
    // Opens on page 1 of 3, so Next has somewhere to go and the good reply's page 2 is a real
    // change. It is scripted again for each reader because the friends round leaves its own last
    // answer behind for the same command.
    gateway.answerWith("FriendService.friends", { { "status", 1 },
                                                  { "friends", Value::array({ friendEntry(80001, "Hana") }) },
                                                  { "page", { { "current", 1 }, { "total", 3 } } },
                                                  { "limit", 50 },
                                                  { "total", 20 } });
    auto social = open<Social>("Social");
    ASSERT_TRUE(social);
    auto pageText = [&] {
      return std::dynamic_pointer_cast<platform::display::TextField>(screen->art()->getChildByPath(r.page))->text();
    };
    for (const hostile::Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Toasts of the previous case are cleared so that the single toast expected below must come
      // from this one.
      for (const auto& toast : toasts()) toast->removeFromParent();
      // Page text and selection are noted after the last case and before the new press, so each
      // hostile reply is measured against the state just before it.
      const std::string before = pageText();
      const std::vector<int64_t> selected = social->selection();
      gateway.answerWith(r.command, c.reply);
      click(r.button);
      const std::vector<std::string> told = feedback_test::toastTexts(*shell->loader());
      // Fatal, because the next line reads the first element.
      ASSERT_EQ(told.size(), 1u);
      EXPECT_NE(told[0].find("could not be used"), std::string::npos) << told[0];
      EXPECT_EQ(pageText(), before);
      EXPECT_EQ(social->selection(), selected);
    }
    // The same reader takes the good reply.
    for (const auto& toast : toasts()) toast->removeFromParent();
    // Sent to the same screen that has just refused every hostile variant, which shows that the
    // refusals did not leave it stuck.
    gateway.answerWith(r.command, r.good);
    click(r.button);
    EXPECT_TRUE(feedback_test::toastTexts(*shell->loader()).empty());
    EXPECT_NE(pageText().find("/"), std::string::npos);
    screen->destroy();
    screen = nullptr;
  }
}

TEST_F(SocialTest, TheFriendBattleAsksForLevelTenAndSignsItsStart) {
  // The levels are text, and as text "9" sorts after "10", so the first two rows also catch a
  // comparison made on strings instead of numbers. An empty level counts as too low.
  struct Case {
    const char* level;
    bool sent;
  } cases[] = { { "9", false }, { "10", true }, { "", false } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level '") + c.level + "'");
    Character::character_lvl = c.level;
    for (const auto& toast : toasts()) toast->removeFromParent();
    const size_t before = callsOf("FriendService.startBerantem").size();
    auto social = open<Social>("Social");
    ASSERT_TRUE(social);
    // The battle button sits in the row's option menu, so the menu is opened first. friend_1 is
    // the second entry of the default list, 80003.
    click("panelMC.friendListMC.friend_1.btn_option");
    click("panelMC.friendListMC.friend_1.optionMC.btn_battle");
    const auto starts = callsOf("FriendService.startBerantem");
    ASSERT_EQ(starts.size() - before, c.sent ? 1u : 0u);
    // The request's first parameter is an array: own id as a number, friend id as text, digest,
    // session key. The digest is taken over the two ids and the key joined without separators:
    // 70001, 80003 and session-1 give "7000180003session-1".
    if (c.sent) {
      // Left unanswered: the battle itself is the road test's.
      EXPECT_EQ(ITEM_OF(LAST_OF(starts)->parametersValue(), 0),
                Value::array({ 70001, "80003", Deployment::resultDigest("7000180003session-1"), "session-1" }));
      EXPECT_TRUE(feedback_test::toastTexts(*shell->loader()).empty());
    } else {
      EXPECT_EQ(feedback_test::toastTexts(*shell->loader()),
                std::vector<std::string> { "You must be at least Lv. 10 to Challenge your friend" });
    }
    EXPECT_FALSE(Character::is_friend_berantem);
    screen->destroy();
    screen = nullptr;
  }
}

// Paging never asks past either end: Next on the last page and Previous on the first send the same page again.
TEST_F(SocialTest, PagingAsksForTheNextPageOnlyWithinTheList) {
  // The page sent is the current one moved by one step and kept within 1 to 2. From 2, Next would
  // be 3 and stays 2; from 1, Previous would be 0 and stays 1; the other two rows move normally.
  struct Case {
    int current;
    const char* button;
    int sent;
  } cases[] = { { 2, "btn_next", 2 }, { 1, "btn_prev", 1 }, { 1, "btn_next", 2 }, { 2, "btn_prev", 1 } };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + "/2 " + c.button);
    gateway.answerWith("FriendService.friends", { { "status", 1 },
                                                  { "friends", Value::array({ friendEntry(80001, "Hana") }) },
                                                  { "page", { { "current", c.current }, { "total", 2 } } },
                                                  { "limit", 50 },
                                                  { "total", 6 } });
    ASSERT_TRUE(open<Social>("Social"));
    // Counted after the opening, so a list request made by the opening itself is not mistaken for
    // the button's.
    const size_t before = callsOf("FriendService.friends").size();
    click(std::string("panelMC.friendListMC.") + c.button);
    const auto lists = callsOf("FriendService.friends");
    ASSERT_EQ(lists.size() - before, 1u);
    EXPECT_EQ(ITEM_OF(LAST_OF(lists)->parametersValue(), 0), Value::array({ 70001, "session-1", c.sent }));
    screen->destroy();
    screen = nullptr;
  }
}

// Both recruit paths are held to the same rule: the reply's recruiters value is a pair of the new
// list and a digest over it, and the list is taken over only when the two agree.
TEST_F(SocialTest, ARecruitReplyWhoseDigestDoesNotMatchItsListChangesNothing) {
  struct Case {
    const char* movie;
    const char* command;
    const char* button;
    const char* recruit;
  } cases[] = {
    { "Social", "FriendService.recruitFriend", "panelMC.friendListMC.friend_0.btn_recruit", "char_80001" },
    { "Recruit", "CharacterService.recruitTeammate", "panelMC.npcMC0.btn_recruit", "npc_1" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movie);
    // In order: a digest of the old list, an empty digest for a two-name list, no digest at all,
    // and one that fits. The fitting reply comes last, since it is the one that changes the
    // player's recruits.
    struct Reply {
      Value recruiters;
      bool taken;
    } replies[] = {
      { Value::array({ Value::array({ c.recruit }), Deployment::resultDigest("npc_7") }), false },
      { Value::array({ Value::array({ c.recruit, "npc_7" }), "" }), false },
      { Value::array({ Value::array({ c.recruit }) }), false },
      { Value::array({ Value::array({ c.recruit }), Deployment::resultDigest(c.recruit) }), true },
    };
    // Runs on across the replies of one command, so the check after the click demands exactly one
    // new call per round.
    size_t sent = 0;
    for (const Reply& r : replies) {
      SCOPED_TRACE(r.recruiters.dump());
      for (const auto& child : shell->children())
        if (std::dynamic_pointer_cast<ErrorManager>(child)) child->removeFromParent();
      // Restores the starting record, because an accepted reply in an earlier round has replaced
      // the recruits.
      Character::character_recruit_ids = { "npc_7" };
      Character::character_gold = "10000";
      gateway.answerWith(c.command, { { "status", 1 }, { "recruiters", r.recruiters } });
      // The controller is a template argument and must be known at compile time, so the movie's
      // name chooses between two calls.
      if (std::string(c.movie) == "Social")
        open<Social>(c.movie);
      else
        open<Recruit>(c.movie);
      ASSERT_TRUE(screen);
      click(c.button);
      ASSERT_EQ(callsOf(c.command).size(), ++sent);
      // Confirms that the reply was really delivered. Without this, an unchanged record could
      // simply mean that no answer had arrived yet.
      for (const auto& call : gateway.unanswered()) ASSERT_NE(call->command, c.command);
      if (r.taken) {
        // The accepted list replaces the old one instead of adding to it: npc_7 is gone.
        EXPECT_EQ(Character::character_recruit_ids, std::vector<std::string> { c.recruit });
        EXPECT_TRUE(errorCodes().empty());
      } else {
        EXPECT_EQ(Character::character_recruit_ids, std::vector<std::string> { "npc_7" });
        EXPECT_EQ(Character::character_gold.get(), "10000") << "nothing charged";
        ASSERT_EQ(errorCodes().size(), 1u);
        EXPECT_NE(ITEM_OF(errorCodes(), 0).find("204"), std::string::npos) << ITEM_OF(errorCodes(), 0);
      }
      screen->destroy();
      screen = nullptr;
    }
  }
}

// A friend search's answer: the player Kuro with the three talents given.
Value socialTalentCard(Value first, Value second, Value third) {
  // The talents are Values, not strings, so a test can pass null as well as a name, an empty text
  // or "0".
  return Value { { "status", 1 },
                 { "account_type", 1 },
                 { "character_data",
                   { { "character_id", 80002 },
                     { "character_name", "Kuro" },
                     { "character_level", 30 },
                     { "character_rank", 3 },
                     { "character_talent_1", first },
                     { "character_talent_2", second },
                     { "character_talent_3", third } } },
                 { "character_sets", { { "hairstyle", "hair_01_0" }, { "face", "face_01_0" } } } };
}

TEST_F(SocialTest, TheFoundPlayersTalentsShowTheirLogosAndTheEmptyFramesWithout) {
  // The slot shows a logo of its own, its own art hidden; or else the frame it was sent to.
  auto logoShown = [](const std::shared_ptr<MovieClip>& slot) {
    // A logo counts as shown when the topmost child is visible and everything beneath it is
    // hidden. With three children, the loop checks 0 and 1 and leaves out the last.
    const auto& children = slot->children();
    if (children.empty() || !LAST_OF(children)->visible()) return false;
    for (size_t i = 0; i + 1 < children.size(); ++i)
      if (children[i]->visible()) return false;
    return true;
  };
  // One screen serves all the cases, so each card lands in slots the previous one has filled. The
  // second case follows two logos and must find them removed.
  auto social = open<Social>("Social");
  ASSERT_TRUE(social);
  click("panelMC.friendListMC.btn_AddFriend");
  auto slot = [&](int t) {
    return std::dynamic_pointer_cast<MovieClip>(
        screen->art()->getChildByPath("panelMC.addFriendMC.contentMC.talent_" + std::to_string(t)));
  };
  // A frame of 0 marks a slot with a logo and is not compared. The frame without a logo depends on
  // the slot as well as the value: null gives frame 3 in the first slot but frame 4 in the second,
  // while an empty text, "0" or an unknown name gives 4.
  struct Case {
    Value talents[3];
    bool logos[3];
    int frames[3];  // of the slots without a logo
  } cases[] = {
    { { "eye", "ember", "no_such_talent" }, { true, true, false }, { 0, 0, 4 } },
    { { nullptr, "", "0" }, { false, false, false }, { 3, 4, 4 } },
    { { "tide", nullptr, "eye" }, { true, false, true }, { 0, 4, 0 } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Value::array({ c.talents[0], c.talents[1], c.talents[2] }).dump());
    gateway.answerWith("CharacterService.getInfo", socialTalentCard(c.talents[0], c.talents[1], c.talents[2]));
    click("panelMC.addFriendMC.btn_search");
    // The slots are named from 1 and the case arrays count from 0, hence t - 1 below.
    for (int t = 1; t <= 3; ++t) {
      SCOPED_TRACE(t);
      ASSERT_TRUE(slot(t));
      EXPECT_EQ(logoShown(slot(t)), c.logos[t - 1]);
      if (!c.logos[t - 1]) {
        EXPECT_EQ(slot(t)->currentFrame(), c.frames[t - 1]);
        // A logo of an earlier card is gone and the slot's own art shows again.
        for (const auto& child : slot(t)->children()) EXPECT_TRUE(child->visible());
      }
    }
  }
}

// For staff with the staff tools on, a found player's talent logos go to the logo-fitting lab; a search that finds
// another player registers the new logos, the earlier card's being gone from their slots.
TEST_F(SocialTest, AStaffAccountHandsTheFoundPlayersTalentLogosToTheLogoFittingLab) {
  // Both the tools switch and the staff account type are set before the screen opens.
  Character::DEBUG_TOOLS = true;
  Character::account_type = 99;
  // Starts from an empty lab, so the lists compared below hold only what these two searches
  // registered.
  TalentLogoLab::detach();
  auto social = open<Social>("Social");
  ASSERT_TRUE(social);
  click("panelMC.friendListMC.btn_AddFriend");
  // The null third talent has no logo and so adds no entry: three talents, two registrations.
  gateway.answerWith("CharacterService.getInfo", socialTalentCard("eye", "ember", nullptr));
  click("panelMC.addFriendMC.btn_search");
  EXPECT_EQ(registeredTalentLogos(), (std::vector<std::string> { "eye/SOCIAL", "ember/SOCIAL" }));
  gateway.answerWith("CharacterService.getInfo", socialTalentCard("tide", nullptr, nullptr));
  click("panelMC.addFriendMC.btn_search");
  // Compared as a whole list, so eye or ember still being registered would fail it, not just a
  // missing tide.
  EXPECT_EQ(registeredTalentLogos(), (std::vector<std::string> { "tide/SOCIAL" }));
  Character::DEBUG_TOOLS = false;
  TalentLogoLab::detach();
}

}  // namespace
}  // namespace dw::test
