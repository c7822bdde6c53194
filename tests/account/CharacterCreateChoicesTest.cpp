// The character creation's choices and what it sends, against a scripted gateway: the name check, the hair styles
// wrapping, the gender switch, the argument array, and the screen that follows each reply.
#include "account/CharacterCreate.h"
#include "account/LoginManager.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/Notices.h"
#include "support/ListReads.h"
#include "support/LoginFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::TextField;

// Runs the creation screen on the login fixture's shell, but with a gateway whose replies each
// test scripts, so both the exact arguments sent and the reactions to chosen replies can be
// checked.
class CharacterCreation : public LoginRoadTest {
 protected:
  // Set in the constructor because gtest runs SetUp after it, so the flag already holds when
  // LoginRoadTest::SetUp runs.
  CharacterCreation() { versionFirst = false; }
  void SetUp() override {
    LoginRoadTest::SetUp();
    // The installed lambda captures this fixture, so it must be removed again before the fixture
    // dies; TearDown does that.
    amfConnect::useGateway([this] { return gateway.connect(); });
    // Static state the screen sends along: the id comes back unchanged in the expected arguments,
    // the session key hashed.
    Character::account_id = "1001";
    Character::sessionkey = "session-1";
  }
  void TearDown() override {
    amfConnect::useGateway({});
    LoginRoadTest::TearDown();
  }
  std::shared_ptr<CharacterCreate> open() {
    shell->loadPanel("Panels.CharacterCreate");
    auto create = top<CharacterCreate>();
    EXPECT_TRUE(create);
    return create;
  }
  std::string text(const std::shared_ptr<CharacterCreate>& create, std::string_view name) {
    auto field = std::dynamic_pointer_cast<TextField>(create->part(name));
    return field ? field->text() : "<none>";
  }
  // Adds each comparison as 0 or 1, so calls to other commands do not disturb the count.
  size_t registrations() const {
    size_t n = 0;
    for (const auto& c : gateway.calls()) n += c->command == "CharacterService.characterRegister";
    return n;
  }
  ScriptedGateway gateway { runtime };
};

TEST_F(CharacterCreation, HairStylesWrapAndTheGenderSwitchStartsThemAgain) {
  auto create = open();
  ASSERT_TRUE(create);
  EXPECT_EQ(text(create, "txt_gender"), "Male");
  EXPECT_EQ(text(create, "txt_hair"), "1 /18");
  struct Step {
    const char* button;
    const char* hair;  // the hair movie shown afterwards
    const char* label;
  } steps[] = {
    { "btn_hair_prev", "hair_18_0", "18 /18" }, { "btn_hair_next", "hair_01_0", "1 /18" },
    { "btn_hair_next", "hair_02_0", "2 /18" },  { "btn_hair_next", "hair_03_0", "3 /18" },
    { "btn_hair_next", "hair_04_0", "4 /18" },  { "btn_hair_next", "hair_05_0", "5 /18" },
    { "btn_hair_next", "hair_06_0", "6 /18" },  { "btn_hair_next", "hair_07_0", "7 /18" },
    { "btn_hair_next", "hair_08_0", "8 /18" },  { "btn_hair_next", "hair_09_0", "9 /18" },
    { "btn_hair_next", "hair_10_0", "10 /18" }, { "btn_hair_prev", "hair_09_0", "9 /18" },
  };
  // The rows build on each other: from style 1, prev wraps to 18, next wraps back to 1, nine more
  // reach 10, and prev gives 9. Passing from 9 to 10 also covers the zero padding in the movie
  // name.
  for (const Step& s : steps) {
    click(create->part(s.button));
    EXPECT_EQ(ITEM_OF(create->shownItems(), 3), s.hair) << s.button;
    EXPECT_EQ(text(create, "txt_hair"), s.label);
  }
  // Picked before the gender switch, with the hair at style 9, so the checks below can tell what
  // is reset from what is kept.
  click(create->part("btn_element_4"));
  click(create->part("btn_gen_prev"));
  EXPECT_EQ(text(create, "txt_gender"), "Female");
  EXPECT_EQ(text(create, "txt_hair"), "1 /18");
  // Set, hair and face end in 1 after the switch, where the hair ended in 0 before; weapon and
  // back carry no such suffix. Hair is at index 3, the one the loop reads.
  EXPECT_EQ(create->shownItems(),
            (std::vector<std::string> { "wpn_01", "back_01", "set_01_1", "hair_01_1", "face_01_1" }));
  EXPECT_EQ(create->element(), Value("4")) << "the element stays";
  click(create->part("btn_gen_next"));
  EXPECT_EQ(text(create, "txt_gender"), "Male") << "either arrow flips";
}

TEST_F(CharacterCreation, TheChoicesGoOutInOneArrayAndEachReplyLeadsOn) {
  auto create = open();
  ASSERT_TRUE(create);
  auto name = std::dynamic_pointer_cast<TextField>(create->part("char_name"));
  type(name, "Y");
  click(create->part("btn_create"));
  EXPECT_EQ(registrations(), 0u) << "one character is too short";

  // Scripted before the click, so the answer is ready when the request goes out. With no error
  // text in the reply, the notice shows the screen's own wording.
  gateway.answerWith("CharacterService.characterRegister", { { "status", 2 } });
  type(name, "Yu");
  click(create->part("btn_create"));
  ASSERT_EQ(registrations(), 1u);
  // Three arrays deep: the parameter list, its one argument, and inside that the array of seven
  // values. The element is at index 4.
  EXPECT_EQ(gateway.last()->parametersValue(),
            Value::array({ Value::array(
                { Value::array({ "1001", LoginRoadShell::hash("session-1"), "Yu", 0, 1, "0|0", 1 }) }) }))
      << "untouched choices: the element as the number 1, black hair";
  EXPECT_TRUE(waitForReply());
  auto notice = top<GetNotice>();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->txt_msg()->text(), "Character name already taken. Please choose a different name.");
  EXPECT_TRUE(create->parent()) << "the screen stays for another name";

  // A status of "2" as text counts like the number, and its error text replaces the standard
  // notice. Status 0 raises the error screen, and status 1 leads to login.
  struct Case {
    Value reply;
    bool loginOpens, errorShown;
  } cases[] = {
    { { { "status", "2" }, { "error", "Names may not hold digits" } }, false, false },
    { { { "status", 0 }, { "error", 110 } }, false, true },
    { { { "status", 1 } }, true, false },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    // Opened anew for each case, since an error or a success takes the earlier screen off its
    // parent.
    create = open();
    gateway.answerWith("CharacterService.characterRegister", c.reply);
    type(std::dynamic_pointer_cast<TextField>(create->part("char_name")), "Yuki");
    click(create->part("btn_element_3"));
    click(create->part("btn_create"));
    // The indexes 0, 0, 4 follow the nesting above down to the element, now text where the
    // untouched default was a number.
    EXPECT_EQ(ITEM_OF(ITEM_OF(ITEM_OF(gateway.last()->parametersValue(), 0), 0), 4), Value("3"))
        << "a picked element as its digit's text";
    EXPECT_TRUE(waitForReply());
    EXPECT_EQ(bool(top<LoginManager>()), c.loginOpens);
    EXPECT_EQ(!errorScreens().empty(), c.errorShown);
    EXPECT_EQ(bool(create->parent()), !c.loginOpens && !c.errorShown);
    if (!c.loginOpens && !c.errorShown) { EXPECT_EQ(top<GetNotice>()->txt_msg()->text(), "Names may not hold digits"); }
    // Without this, the error screen from the status 0 case would still be up when the next case
    // expects none.
    dismissErrors();
  }
}

}  // namespace
}  // namespace dw::test
