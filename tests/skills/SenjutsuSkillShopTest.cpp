// The sage-mode skill shop: its list from the game data, the pages, the owned marks, the details of a selected skill,
// and learning one.
#include "SenjutsuFixture.h"
#include "Storage/SkillLibrary.h"
#include "shell/Confirmation.h"
#include "skills/SenjutsuSkillShop.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

// Runs the sage-mode skill shop against scripted replies and a small skill library, and checks its
// slots, details, toasts and the Character fields. open() scripts the owned skills, builds the
// screen and steps once so that the data is in; a test then selects a slot, presses learn and
// answers with confirm(). The list on sale comes from GameData and the skills' details from
// SkillLibrary, so both must be filled before the screen is made.
class SenjutsuSkillShopTest : public SenjutsuFixture {
 protected:
  // The first two skills are the ones the shop falls back on without a list, and carry every
  // detail the screen shows. The other three have just the name, level and price that a slot
  // needs.
  void SetUp() override {
    SenjutsuFixture::SetUp();
    SkillLibrary::constructData(Value::parse(R"([
      {"id":"skill_3501","name":"Sage Kick","level":80,"price_tokens":300,"cp_cost":40,"damage":120,"cooldown":3,
       "description":"A kick with nature energy."},
      {"id":"skill_3502","name":"Sage Palm","level":85,"price_tokens":450,"cp_cost":50,"damage":150,"cooldown":4,
       "description":"A palm strike."},
      {"id":"skill_3503","name":"Sage Roar","level":90,"price_tokens":500},
      {"id":"skill_3504","name":"Sage Rain","level":90,"price_tokens":500},
      {"id":"skill_3505","name":"Sage Storm","level":95,"price_tokens":800}])"));
  }
  // The last test has closed the screen itself by now, so destroy() must bear being called again.
  void TearDown() override {
    if (shopScreen) shopScreen->destroy();
    shopScreen.reset();
    SenjutsuFixture::TearDown();
  }
  // The reply is scripted before the screen is made, because opening it asks for the data. With no
  // argument the character owns nothing.
  void open(Value owned = Value::array()) {
    gateway.answerWith("SenjutsuSkillShop.getData", Value { { "status", 1 }, { "data", std::move(owned) } });
    art = movie("SenjutsuSkillShop");
    shopScreen = make<SenjutsuSkillShop>(art);
    step();
  }
  // Replaces the game data with this one entry. It takes any Value, so a test can also pass
  // something that is no list.
  void shopList(Value skills) {
    GameData::constructData(
        Value::array({ { { "id", "senjutsu_skill_shop" }, { "data", { { "skills", std::move(skills) } } } } }));
  }
  std::shared_ptr<DisplayObjectContainer> root() const override { return shopScreen ? shopScreen->panel() : nullptr; }
  // Answers the open confirmation with yes.
  void confirm() {
    // The box hangs in the shell's loader, not in the shop's panel, so it is searched for there.
    // The return comes right after the click, as the click may change the children being walked.
    for (const auto& child : shell->loader()->children())
      if (auto box = std::dynamic_pointer_cast<Confirmation>(child)) {
        click(box->btn_confirm());
        return;
      }
    // Marks the test as failed but lets it run on, so the checks after it report too.
    ADD_FAILURE() << "no confirmation";
  }

  std::shared_ptr<DisplayObjectContainer> art;
  std::shared_ptr<SenjutsuSkillShop> shopScreen;
};

TEST_F(SenjutsuSkillShopTest, TheListAndItsPages) {
  // A missing entry, an empty list and a plain string all fall back to the two built-in skills; a
  // filled list is taken in its own order.
  struct Case {
    const char* what;
    Value skills;  // null: no blob
    std::vector<std::string> expected;
  } cases[] = {
    { "no blob", nullptr, { "skill_3501", "skill_3502" } },
    { "an empty list", Value::array(), { "skill_3501", "skill_3502" } },
    { "no list", "skill_3503", { "skill_3501", "skill_3502" } },
    { "the blob's list", Value::array({ "skill_3503", "skill_3501" }), { "skill_3503", "skill_3501" } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the list of the case before, so that "no blob" really runs without one.
    GameData::reset();
    if (!c.skills.is_null()) shopList(c.skills);
    EXPECT_EQ(SenjutsuSkillShop::skillList(), c.expected);
  }
  GameData::reset();
  open();
  EXPECT_EQ(text("txt_page"), "1/1");
  EXPECT_EQ(text("item_0.txt_name"), "Sage Kick");
  EXPECT_EQ(text("item_0.txt_level"), "Lv 80");
  EXPECT_EQ(text("item_1.txt_price"), "450");
  EXPECT_FALSE(visible("item_2"));
  EXPECT_FALSE(visible("item_0.iconMC.ownedTxt")) << "an empty owned list marks nothing";
  EXPECT_EQ(text("txt_name"), "Select a Skill");
  EXPECT_EQ(text("txt_token"), "500");

  // Five skills, one the library lacks: two pages, the lacking one takes no slot but counts.
  shopList(Value::array({ "skill_3501", "skill_9999", "skill_3503", "skill_3504", "skill_3505" }));
  open();
  // A page has four slots, so five ids make two pages. skill_9999 leaves its slot, item_1, empty
  // instead of letting the next skill move up, and Sage Storm, the fifth, opens page two.
  EXPECT_EQ(text("txt_page"), "1/2");
  EXPECT_FALSE(visible("item_1"));
  EXPECT_EQ(text("item_2.txt_name"), "Sage Roar");
  press("item_0");
  press("btn_next");
  EXPECT_EQ(text("txt_page"), "2/2");
  EXPECT_EQ(text("item_0.txt_name"), "Sage Storm");
  EXPECT_FALSE(visible("item_1"));
  // A further step on the last page changes nothing.
  press("btn_next");
  EXPECT_EQ(text("txt_page"), "2/2");
  EXPECT_EQ(shopScreen->selected(), "skill_3501") << "the selection stays when the page changes";
  press("btn_prev");
  EXPECT_EQ(text("txt_page"), "1/2");
}

TEST_F(SenjutsuSkillShopTest, SelectingShowsTheDetailsAndPreviewNeedsASelection) {
  open();
  // Without a selection both buttons only show a toast, each with its own text.
  press("btn_preview");
  EXPECT_EQ(toasts(), std::vector<std::string> { "Please select a skill to preview" });
  press("btn_learn");
  EXPECT_EQ(LAST_OF(toasts()), "Please select a skill to learn");
  press("item_1");
  EXPECT_EQ(text("txt_name"), "Sage Palm");
  EXPECT_EQ(text("txt_level"), "85");
  EXPECT_EQ(text("txt_sp"), "50");
  EXPECT_EQ(text("txt_dmg"), "150");
  EXPECT_EQ(text("txt_cd"), "4");
  EXPECT_EQ(text("txt_desc"), "A palm strike.");
}

TEST_F(SenjutsuSkillShopTest, LearningMarksTheSkillOwnedAndTakesTheServersBalance) {
  open(Value::array({ sage("skill_3502", 1, "other") }));
  EXPECT_TRUE(visible("item_1.iconMC.ownedTxt"));
  EXPECT_EQ(text("item_1.iconMC.ownedTxt"), "Owned");
  press("item_1");
  press("btn_learn");
  // An owned skill is stopped before any confirmation, so no call is sent.
  EXPECT_EQ(toasts(), std::vector<std::string> { "You already own this skill" });
  EXPECT_EQ(callsOf("SenjutsuSkillShop.learnSkill"), 0u);

  press("item_0");
  // A refusal changes nothing.
  gateway.answerWith("SenjutsuSkillShop.learnSkill", Value { { "status", 2 } });
  // The button only opens the confirmation; the call goes out once confirm() has clicked yes.
  press("btn_learn");
  confirm();
  step();
  // The refusal brought no text of its own, so the general one is shown.
  EXPECT_EQ(LAST_OF(toasts()), "Unknown Error");
  EXPECT_FALSE(visible("item_0.iconMC.ownedTxt"));
  EXPECT_EQ(static_cast<int32_t>(Character::account_tokens), 500);

  gateway.answerWith(
      "SenjutsuSkillShop.learnSkill",
      Value { { "status", 1 },
              { "data", Value::array({ sage("skill_3502", 1, "other"), sage("skill_3501", 1, "other") }) },
              { "tokens", 200 } });
  // The selection outlived the refusal, so item_0 need not be pressed again.
  press("btn_learn");
  confirm();
  step();
  EXPECT_EQ(lastArgs("SenjutsuSkillShop.learnSkill"), Value::array({ 70201, "session-1", "skill_3501" }));
  EXPECT_EQ(LAST_OF(toasts()), "Skill succesfully learned.");
  EXPECT_TRUE(visible("item_0.iconMC.ownedTxt"));
  // The balance matches the reply's tokens: 500 less the 300 for Sage Kick.
  EXPECT_EQ(static_cast<int32_t>(Character::account_tokens), 200);
  EXPECT_EQ(text("txt_token"), "200");
  // The owned skills follow the reply's list and its order, with the new one last.
  EXPECT_EQ(Character::character_senjutsu_skills, "skill_3502:1,skill_3501:1");
  EXPECT_EQ(shopScreen->selected(), "skill_3501");
  EXPECT_FALSE(overlayUp());
}

// The message shown is the reply's "result", or its "error", or the general text when it has
// neither.
TEST_F(SenjutsuSkillShopTest, AFailedLoadLeavesOnlyTheWayOut) {
  struct Case {
    Value reply;
    std::string shown;
  } cases[] = {
    { { { "status", 2 }, { "result", "Closed today." } }, "Closed today." },
    { { { "status", 0 }, { "error", "E42" } }, "E42" },
    { { { "status", 0 } }, "Unknown Error" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    if (shopScreen) shopScreen->destroy();
    // open() is not used here, because it would script a successful reply.
    gateway.answerWith("SenjutsuSkillShop.getData", c.reply);
    art = movie("SenjutsuSkillShop");
    shopScreen = make<SenjutsuSkillShop>(art);
    step();
    EXPECT_EQ(LAST_OF(toasts()), c.shown);
    press("btn_learn");
    EXPECT_EQ(callsOf("SenjutsuSkillShop.learnSkill"), 0u);
    EXPECT_FALSE(overlayUp());
  }
  // Closing still works after a failed load, and takes the art off its parent.
  press("btn_close");
  EXPECT_TRUE(shopScreen->destroyed());
  EXPECT_FALSE(art->parent());
}

}  // namespace
}  // namespace dw::test
