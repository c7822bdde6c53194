// Another player's profile on its art: filled from "CharacterService.getInfo" for the own id, a friend and a
// stranger, the refused replies, the skill slots, the detail view, the copies, and the friend requests.
#include <gtest/gtest.h>

#include "Managers/AmfManager.h"
#include "Storage/Library.h"
#include "Storage/SkillLibrary.h"
#include "amf/amfConnect.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "profile/UI_Friend_Profile.h"
#include "shell/Confirmation.h"
#include "shell/ErrorManager.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/LogoLabRegister.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

// Opens another player's profile through the shell and checks what it shows and which requests it
// sends, with a scripted gateway answering in place of a server. record() makes a complete reply
// that a test alters where it needs to; open() scripts the reply, loads the panel and runs the
// clock until the answer has been handled. Clicks go through the stage, so a notice lying over the
// popup has to be closed before the parts below can be reached. The helpers work on the popup that
// open() found last.
Value record(const std::string& name, int level, int rank, bool isFriend, Value extra = Value::object()) {
  Value r = {
    { "status", 1 },
    { "character_data",
      { { "character_name", name },
        { "character_level", level },
        { "character_xp", 300 },
        { "character_rank", rank },
        { "character_class", nullptr },
        { "character_element_1", 2 },
        { "character_element_2", 0 },
        { "character_element_3", 5 },
        { "character_talent_1", nullptr },
        { "character_talent_2", "" },
        { "character_talent_3", nullptr } } },
    { "character_sets",
      { { "weapon", "wpn_1" },
        { "back_item", "back_00" },
        { "clothing", "set_1_0" },
        { "hairstyle", "hair_1_0" },
        { "face", "face_01_0" },
        { "accessory", "accessory_1" },
        { "hair_color", "0|0" },
        { "skin_color", "null|null" },
        { "skills", "skill_1,skill_2" } } },
    { "character_points",
      { { "atrrib_wind", 3 },
        { "atrrib_fire", 0 },
        { "atrrib_lightning", 0 },
        { "atrrib_water", 0 },
        { "atrrib_earth", 10 } } },
    { "character_inventory", { { "char_talent_skills", "" }, { "char_senjutsu_skills", "" } } },
    { "pet_data", { { "pet_swf", nullptr } } },
    { "account_type", 1 },
    { "friend", isFriend },
    { "clan", nullptr },
  };
  // Replaces whole top-level entries and does not merge inside them: passing "pet_data" discards
  // the default pet object. To change a single nested field, set it on the returned record, as the
  // skill slot test does.
  for (auto& [k, v] : extra.items()) r[k] = v;
  return r;
}

class FriendProfileTest : public ShellTest {
 public:
  // The base fixture goes first, since the lines below use its shell, stage and runtime. The small
  // libraries hold just the items and skills whose tooltips and slots are checked.
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    Library::constructData(Value::parse(R"([{"id":"wpn_1","name":"Kunai","level":3,"damage":12,"description":"Sharp."},
        {"id":"accessory_1","name":"Charm","level":5,"description":"Shiny."},
        {"id":"set_1_0","name":"Robe","level":1},{"id":"hair_1_0","name":"Spikes","level":1}])"));
    SkillLibrary::constructData(Value::parse(R"([
        {"id":"skill_1","name":"Fire Ball","level":2,"damage":40,"cp_cost":10,"cooldown":1,"description":"Hot."},
        {"id":"skill_2","name":"Water Wall","level":4,"damage":0,"cp_cost":20,"cooldown":3,"description":"Wet."}])"));
    SkillBuffs::constructData(Value::parse("[]"));
    // loadPanel finds a screen by its name, so the popup is registered before a test opens it.
    shell->setScreenClass(std::string(UI_Friend_Profile::NAME), [](main& s, const Value& arg) {
      return ScreenRegistry::instance().make(std::string(UI_Friend_Profile::NAME), s, arg);
    });
    // The function captures the fixture, which is why TearDown has to take it out again.
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    // Clicks are sent through the stage, so the shell must be on it for its parts to be hit.
    stage->addChild(shell);
    // This id and session key are the first two arguments in the requests checked below. The id
    // also decides which profile counts as the player's own.
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
  }
  // Destroys the popup while its gateway still exists, then drops the gateway function before the
  // fixture it points to goes away.
  void TearDown() override {
    if (popup) popup->destroy();
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }
  // The answer is scripted before the panel loads, because the popup asks for its data on opening.
  std::shared_ptr<UI_Friend_Profile> open(const Value& argument, Value reply) {
    gateway.answerWith("CharacterService.getInfo", std::move(reply));
    shell->loadPanel(std::string(UI_Friend_Profile::NAME), false, argument);
    // Cleared first, so a panel that failed to load gives null and the caller's ASSERT_TRUE stops
    // the test, instead of passing on the popup of an earlier case.
    popup = nullptr;
    for (const auto& child : shell->loader()->children())
      if (auto p = std::dynamic_pointer_cast<UI_Friend_Profile>(child)) popup = p;
    step();
    return popup;
  }
  void step() {
    // Moves the clock by 500 in twenty steps of 25, so that work set off in one step can be
    // finished in a later one.
    for (int i = 0; i < 20; ++i) runtime.advance(25);
  }
  // The ASSERT leaves only this helper when the path is unknown; the test itself goes on with a
  // recorded failure.
  void click(const std::string& path) {
    auto target = popup->art()->getChildByPath(path);
    ASSERT_TRUE(target) << path;
    EXPECT_TRUE(dw::test::clickOnStage(*target));
  }
  // Closes each notice by its button, as the player does before reaching what lies under it.
  void closeNotices() {
    // Loops over a copy, because closing a notice can take it out of the list being walked.
    for (const auto& child : std::vector(shell->loader()->children())) {
      if (auto notice = std::dynamic_pointer_cast<GetNotice>(child)) {
        EXPECT_TRUE(dw::test::clickOnStage(notice->part("btn_close")));
      }
    }
  }
  std::string text(const std::string& part) { return popup->part<TextField>(part)->text(); }
  bool visible(const std::string& part) { return popup->part(part)->visible(); }
  // Gives the argument list of each matching call as JSON text, in the order sent, so a test can
  // compare a request as one string.
  std::vector<std::string> calls(const std::string& command) {
    std::vector<std::string> out;
    for (const auto& call : gateway.calls())
      if (call->command == command) out.push_back(ITEM_OF(call->parametersValue(), 0).dump());
    return out;
  }
  // The error screen is looked for among the shell's own children, whereas notices and the popup
  // lie in its loader.
  bool errorShown() {
    for (const auto& child : shell->children())
      if (std::dynamic_pointer_cast<ErrorManager>(child)) return true;
    return false;
  }

  ScriptedGateway gateway { runtime };
  // The shared pointer keeps the object alive after it is destroyed, so destroyed() and parent()
  // can still be asked.
  std::shared_ptr<UI_Friend_Profile> popup;
};

// The viewed id may come as text, as a number or inside an object under "char_id". The own profile
// offers neither friend button, and a stranger's skills are hidden.
TEST_F(FriendProfileTest, TheOwnIdAFriendAndAStranger) {
  struct Case {
    const char* who;
    Value argument;
    bool isFriend;
    bool addShown, unfriendShown, skillsShown;
  } cases[] = {
    { "own id as text", Value("70001"), false, false, false, true },
    { "a friend", Value(80001), true, false, true, true },
    { "a stranger from a leaderboard", Value { { "char_id", 80002 }, { "is_sw", true } }, false, true, false, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    ASSERT_TRUE(open(c.argument, record("<b>Kuro</b>", 64, 6, c.isFriend)));
    EXPECT_TRUE(popup->filled());
    // The viewed id goes out as quoted text even when the popup was given a number: 80001 is sent
    // as "80001".
    EXPECT_EQ(LAST_OF(calls("CharacterService.getInfo")),
              R"([70001,"session-1",")" + std::string(popup->viewedId()) + R"("])");
    EXPECT_EQ(visible("btn_AddFriend"), c.addShown);
    EXPECT_EQ(visible("btn_unfriend"), c.unfriendShown);
    EXPECT_EQ(visible("bgSkill"), c.skillsShown);
    EXPECT_EQ(visible("skill_1"), c.skillsShown);
    EXPECT_EQ(text("txt_name"), "<b>Kuro</b>") << "another player's name is text";
    EXPECT_EQ(text("profileTitle"), "<b>Kuro</b>'s Profile");
    EXPECT_EQ(text("txt_id"), "ID  " + popup->viewedId());
    EXPECT_EQ(text("txt_lvl"), "Lv. 64");
    EXPECT_EQ(text("txt_earth"), "10");
    // Level 64 with 10 earth points: 60 + 40 * 64 + 30 * 10 = 60 + 2560 + 300 = 2920.
    EXPECT_EQ(text("txt_hp"), "2920 / 2920") << "60 + 40 a level + 30 an earth point";
    // 9 + 64 + 3 wind points = 76.
    EXPECT_EQ(text("txt_agility"), "76") << "9 + level + wind";
    EXPECT_EQ(popup->part<MovieClip>("emblemMC")->currentFrame(), 2);
    // The frame is the element's number plus one: element 2 stands on frame 3 and element 5 on
    // frame 6.
    EXPECT_EQ(popup->part<MovieClip>("element_1")->currentFrame(), 3);
    EXPECT_EQ(popup->part<MovieClip>("element_3")->currentFrame(), 6);
    // Neither talent is set, one being null and the other empty text, and the two badges rest on
    // different frames.
    EXPECT_EQ(popup->part<MovieClip>("talent_1")->currentFrame(), 3);
    EXPECT_EQ(popup->part<MovieClip>("talent_2")->currentFrame(), 4);
    EXPECT_TRUE(visible("classMC")) << "level 64";
    EXPECT_FALSE(visible("classMC.changeClassBtn"));
    popup->destroy();
  }
}

TEST_F(FriendProfileTest, ClassBadgeBannerAndRefusedReplies) {
  ASSERT_TRUE(open(Value(80002), record("Ren", 55, 6, false)));
  // Compare with the next case: there a lower rank at level 60 shows the badge, still without a
  // class, so here the level is what keeps it hidden.
  EXPECT_FALSE(visible("classMC")) << "level 55, no class, rank 6";
  EXPECT_TRUE(visible("clanLogoHolder")) << "no clan: as the art has it";
  popup->destroy();
  ASSERT_TRUE(open(Value(80002), record("Ren", 60, 2, false,
                                        { { "clan", { { "id", 3 }, { "name", "Owls" }, { "banner", nullptr } } } })));
  EXPECT_TRUE(visible("classMC"));
  EXPECT_EQ(popup->part<MovieClip>("classMC")->currentLabel(), "classNull");
  // Having no clan leaves the holder as it is in the art; a clan whose banner is null hides it.
  EXPECT_FALSE(visible("clanLogoHolder")) << "a clan without a banner";
  popup->destroy();
  ASSERT_TRUE(open(Value(80002),
                   record("Ren", 60, 2, false,
                          { { "clan", { { "id", 3 }, { "name", "Owls" }, { "banner", "file:///etc/passwd" } } } })));
  EXPECT_FALSE(visible("clanLogoHolder")) << "a banner off the content host is not loaded";
  popup->destroy();

  // Status 2 comes with a text for the player: it is shown as a notice, and the popup stays open
  // but unfilled.
  ASSERT_TRUE(open(Value(80009), Value { { "status", 2 }, { "result", "This player could not be found." } }));
  EXPECT_FALSE(popup->filled());
  std::vector<std::string> notices;
  feedback_test::collectNotices(*shell, notices);
  EXPECT_EQ(notices, std::vector<std::string> { "This player could not be found." });
  closeNotices();  // the notice lies over the popup: the player closes it first
  click("btn_detail");
  EXPECT_FALSE(visible("detailMC")) << "only the close button does anything";
  click("btn_close");
  EXPECT_TRUE(popup->destroyed());

  // Status 0 with an error code brings up the error screen in place of a notice.
  ASSERT_TRUE(open(Value(80009), Value { { "status", 0 }, { "error", 301 } }));
  EXPECT_TRUE(errorShown());
}

// A relative address is accepted, and so is an http or https one on exactly the content host, with
// the scheme in either case. The path need not lie under the content folder. A host that merely
// begins with the content host's name is refused, as are an address without a scheme that starts
// with two slashes, other schemes and empty text.
TEST_F(FriendProfileTest, BannerAddressesFollowTheContentHost) {
  struct Case {
    const char* address;
    bool loads;
  } cases[] = {
    { "logos/banner_01.png", true },
    { "http://cdn.test/logos/b.png", true },
    { "HTTPS://cdn.test/b.png", true },
    { "https://cdn.test/b.png", true },
    { "http://other.test/b.png", false },
    { "http://cdn.test.evil/b.png", false },
    { "file:///etc/passwd", false },
    { "//cdn.test/b.png", false },
    { "", false },
    { "javascript:alert(1)", false },
  };
  for (const Case& c : cases)
    EXPECT_EQ(UI_Friend_Profile::onContentHost(c.address, "http://cdn.test/content/"), c.loads) << c.address;
}

TEST_F(FriendProfileTest, SkillSlotsStopAtTheFirstUnknownSkill) {
  struct Case {
    const char* skills;
    int filled;
  } cases[] = { { "", 0 },
                { "skill_1", 1 },
                { "skill_1,skill_9,skill_2", 1 },
                { "skill_1,skill_2,skill_1,skill_2,skill_1,skill_2,skill_1,skill_2,skill_1", 8 } };
  // skill_9 is not in the library, so "skill_1,skill_9,skill_2" fills one slot and the known skill
  // after the gap is left out. Of nine known skills the first eight are shown, as there are eight
  // slots.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skills);
    Value reply = record("Hana", 20, 3, true);
    reply["character_sets"]["skills"] = c.skills;
    ASSERT_TRUE(open(Value(80001), reply));
    int filled = 0;
    // A slot counts as filled when it has a tooltip; each true adds one.
    for (int i = 1; i <= 8; ++i) filled += !popup->tooltipOf(popup->part("skill_" + std::to_string(i))).empty();
    EXPECT_EQ(filled, c.filled);
    popup->destroy();
  }
  ASSERT_TRUE(open(Value(80001), record("Hana", 20, 3, true)));
  EXPECT_EQ(
      popup->tooltipOf(popup->part("skill_1")),
      "Fire Ball\n(Skill)\n\nLevel 2\n<font color=\"#ff0000\">Damage: 40</font>\n<font color=\"#0000ff\">CP Cost: "
      "10</font>\n<font color=\"#ffcc00\">Cooldown: 1</font>\n\nHot.");
}

TEST_F(FriendProfileTest, TheDetailViewListsWornGearAndThePet) {
  Value reply =
      record("Hana", 20, 3, true,
             { { "pet_data", { { "pet_swf", "pet_1" }, { "pet_name", "<i>Kit</i>" }, { "pet_level", 12 } } } });
  ASSERT_TRUE(open(Value(80001), reply));
  click("btn_detail");
  EXPECT_TRUE(visible("detailMC"));
  EXPECT_EQ(text("detailMC.nicknameTxt"), "Hana");
  // Slot 2 belongs to the back item, which record() gives as back_00. Slots 3, 4 and 5 are the
  // weapon, the accessory and the pet, as their tooltips show.
  const bool shown[] = { true, true, false, true, true, true };  // no back item worn
  for (int i = 0; i < 6; ++i) EXPECT_EQ(visible("detailMC.item" + std::to_string(i)), shown[i]) << i;
  EXPECT_EQ(popup->tooltipOf(popup->part("detailMC.item3")),
            "Kunai\n(Weapon)\n\nLevel 3\n<font color=\"#ff0000\">Damage: 12</font>\n\nSharp.");
  // The accessory has no damage in the library, so its tooltip leaves that line out instead of
  // showing a zero.
  EXPECT_EQ(popup->tooltipOf(popup->part("detailMC.item4")), "Charm\n(Accessory)\n\nLevel 5\n\nShiny.");
  // The text field shows the name as it stands, tags included; only the tooltip, which is HTML,
  // needs it escaped.
  EXPECT_EQ(text("detailMC.petTxt"), "<i>Kit</i>");
  EXPECT_EQ(popup->tooltipOf(popup->part("detailMC.item5")), "&lt;i&gt;Kit&lt;/i&gt;\n(Pet)\n\nLevel 12\n\n")
      << "the pet's name is escaped in the tooltip's HTML";
  click("detailMC.closeBtn");
  EXPECT_FALSE(visible("detailMC"));
  popup->destroy();

  ASSERT_TRUE(open(Value(80001), record("Hana", 20, 3, true)));
  click("btn_detail");
  EXPECT_FALSE(visible("detailMC.item5")) << "no pet";
}

TEST_F(FriendProfileTest, CopiesAndFriendRequests) {
  ASSERT_TRUE(open(Value(80002), record("Kuro", 20, 3, false)));
  // The field reads "ID  80002", but only the number is copied.
  click("txt_id");
  EXPECT_EQ(platform::Clipboard::current().text(), "80002");
  click("txt_name");
  EXPECT_EQ(platform::Clipboard::current().text(), "Kuro");

  gateway.answerWith("FriendService.addFriend", Value { { "status", 2 }, { "result", "You are already friends." } });
  click("btn_AddFriend");
  // Lets the reply come in before the second click, so that the second request follows a finished
  // one.
  step();
  click("btn_AddFriend");
  step();
  EXPECT_EQ(calls("FriendService.addFriend").size(), 2u) << "the request can be sent again";
  EXPECT_EQ(LAST_OF(calls("FriendService.addFriend")), R"([70001,"session-1","80002"])");
  EXPECT_FALSE(popup->destroyed());
  // A refusal with status 2 left the popup in place; status 0 has to raise the error screen.
  gateway.answerWith("FriendService.addFriend", Value { { "status", 0 }, { "error", 7 } });
  click("btn_AddFriend");
  step();
  EXPECT_TRUE(errorShown());
}

// Goes through the three outcomes in turn: cancelled, refused by the server, and accepted. Only
// the last one closes the popup.
TEST_F(FriendProfileTest, UnfriendAsksFirst) {
  ASSERT_TRUE(open(Value(80001), record("Hana", 20, 3, true)));
  click("btn_unfriend");
  ASSERT_TRUE(popup->confirmation());
  EXPECT_EQ(popup->confirmation()->txt()->text(), "Are you sure want to unfriend Hana?");
  EXPECT_TRUE(dw::test::clickOnStage(*popup->confirmation()->btn_close()));
  EXPECT_FALSE(popup->confirmation());
  // Gives a request sent by mistake the time to reach the gateway, so that the empty list below
  // means something.
  step();
  EXPECT_TRUE(calls("FriendService.removeFriend").empty()) << "cancelling sends nothing";

  gateway.answerWith("FriendService.removeFriend", Value { { "status", 2 }, { "result", "Not your friend." } });
  click("btn_unfriend");
  EXPECT_TRUE(dw::test::clickOnStage(*popup->confirmation()->btn_confirm()));
  step();
  EXPECT_EQ(calls("FriendService.removeFriend").size(), 1u);
  EXPECT_FALSE(popup->destroyed()) << "a refusal leaves the popup";
  // The refusal's notice lies over the popup and would take the next click on the unfriend button.
  closeNotices();

  gateway.answerWith("FriendService.removeFriend", Value { { "status", 1 }, { "result", "Friend removed." } });
  click("btn_unfriend");
  EXPECT_TRUE(dw::test::clickOnStage(*popup->confirmation()->btn_confirm()));
  step();
  EXPECT_TRUE(popup->destroyed());
  EXPECT_FALSE(popup->parent());
}

// For staff with the staff tools on, the friend's talent badges go to the logo-fitting lab under their own table.
TEST_F(FriendProfileTest, AStaffAccountHandsTheFriendsTalentBadgesToTheLogoFittingLab) {
  // Both settings are static and are read when the reply fills the popup, so they are set before
  // open().
  Character::DEBUG_TOOLS = true;
  Character::account_type = 99;
  // Starts from an empty lab, so the list below holds only what this popup hands over.
  TalentLogoLab::detach();
  Value reply = record("Kuro", 60, 6, true);
  reply["character_data"]["character_talent_1"] = "storm";
  reply["character_data"]["character_talent_3"] = "root";
  ASSERT_TRUE(open(Value(80002), reply));
  // The second talent is left empty and hands over nothing, so two badges arrive, in slot order,
  // and the later one becomes the current one.
  EXPECT_EQ(registeredTalentLogos(), (std::vector<std::string> { "storm/FRIEND", "root/FRIEND" }));
  EXPECT_EQ(TalentLogoLab::currentId(), "root");
  // Static state again: left on, the staff tools would carry over into whichever test runs next.
  Character::DEBUG_TOOLS = false;
  TalentLogoLab::detach();
}

}  // namespace
}  // namespace dw::test
