// The sage-mode shop: the tutorial's three pages with the drawn table and the pictures, the picker's pages, a mode's
// page by the learned mode and the release rule, the learn confirmation and the learn reply.
#include "SenjutsuFixture.h"
#include "platform/render/Renderer.h"
#include "skills/SenjutsuShop.h"
#include "skills/SenjutsuShopPictures.h"
#include "support/ListReads.h"
#include "support/Snapshot.h"

namespace dw::test {
namespace {

// Plays the sage-mode shop through its own buttons, with scripted server replies, and checks the
// labels, the clips and the Character fields afterwards. Tests that need the screen call open(),
// which runs the opening to the tutorial; pickMode() goes on through the picker to a mode's page,
// where the learn button, the confirm box and the reply are tried. Character and GameData are
// static state shared with the screen, so a test sets them before the step that reads them, and
// SetUp() puts the learned mode and the tokens back to a known start.
class SenjutsuShopTest : public SenjutsuFixture {
 protected:
  // The base set-up runs first, and this shop's own starting values are then laid over it: no mode
  // learned, so that learning is offered, and 9000 tokens, enough for a price of 3,500.
  void SetUp() override {
    SenjutsuFixture::SetUp();
    Character::character_senjutsu.reset();
    Character::account_tokens = 9000;
  }
  // The shop goes before the base fixture is torn down. A test may never have opened one, hence
  // the null check, or may have closed it already, so destroy() has to bear a second call.
  void TearDown() override {
    if (shop) shop->destroy();
    shop.reset();
    SenjutsuFixture::TearDown();
  }
  // The shop with its opening played to the tutorial.
  void open() {
    art = movie("SenjutsuShop");
    shop = make<SenjutsuShop>(art);
    step(1400);
    // A failed ASSERT_ leaves only open() and not the test that called it. Frame 60 is where the
    // opening has to rest before any tutorial button is used.
    ASSERT_EQ(shop->screenClip()->currentFrame(), 60);
  }
  // Asks for content() on each call instead of keeping it, because going back in the picker
  // replaces the panel. Null until a shop exists.
  std::shared_ptr<DisplayObjectContainer> root() const override { return shop ? shop->content() : nullptr; }
  std::string nextLabel() const { return shop->nextButton()->getChild<TextField>("lbl")->text(); }
  // Starts from the tutorial. pickerPage counts from 1 here, so 3 presses "next" twice, while
  // shop->pickerPage() counts from 0. Type is spelled as in the button's name: "Fire" presses
  // btnFire.
  void pickMode(const std::string& Type, int pickerPage) {
    press("btnEnter");
    for (int p = 1; p < pickerPage; ++p) press("btn_next");
    press("btn" + Type);
  }

  // Kept beside the shop so that a test can still see, after closing, that the art has left its
  // parent.
  std::shared_ptr<DisplayObjectContainer> art;
  std::shared_ptr<SenjutsuShop> shop;
};

TEST_F(SenjutsuShopTest, TheTutorialsThreePages) {
  open();
  EXPECT_EQ(text("txtTitle"), "Sage Mode Shop (1/3)");
  EXPECT_FALSE(shop->prevButton()->visible());
  EXPECT_EQ(nextLabel(), "More Modes (1/3) >");
  // Page one uses the table and the four icons that belong to the art; the picture layer and the
  // drawn table stay hidden until a later page needs them.
  ASSERT_TRUE(shop->artTable());
  EXPECT_TRUE(shop->artTable()->visible());
  ASSERT_EQ(shop->artIcons().size(), 4u);
  for (const auto& icon : shop->artIcons()) EXPECT_TRUE(icon->visible());
  EXPECT_FALSE(shop->pictureLayer()->visible());
  EXPECT_FALSE(shop->drawnTable()->visible());
  EXPECT_EQ(text("lbl_table_toad"), "Toad Sage Mode");
  EXPECT_EQ(text("txReqSlug"), "- Level: 80\n- Pass Ninja Tutor Exam\n- 3,500 Tokens");
  EXPECT_EQ(text("txReqOther"), "- Level: 80\n- Pass Ninja Tutor Exam");
  EXPECT_EQ(text("txtHaveOther"), "No Limit");
  // The narrow fields of the art were widened.
  const double headWidth = at("lbl_table_toad")->width(), descWidth = at("txtToadDesc")->width();
  // Lower bounds, not exact widths. Both measured widths are kept because page three resizes the
  // same fields, and the return to page one must bring them back.
  EXPECT_GE(headWidth, 146);
  EXPECT_GE(at("lbl_table_snake")->width(), 168);
  EXPECT_GE(at("lbl_table_other")->width(), headWidth + 16);
  EXPECT_GE(descWidth, 143);

  click(shop->nextButton());
  EXPECT_EQ(text("txtTitle"), "Sage Mode Shop (2/3)");
  EXPECT_TRUE(shop->prevButton()->visible());
  EXPECT_EQ(nextLabel(), "More Modes (2/3) >");
  EXPECT_TRUE(shop->artTable()->visible());
  // Page two keeps the art's table but swaps its icons for pictures, which are looked up by the
  // mode's lower-case type.
  for (const auto& icon : shop->artIcons()) EXPECT_FALSE(icon->visible());
  EXPECT_TRUE(shop->pictureLayer()->visible());
  for (const char* type : { "shark", "monkey", "wood", "kyubi" }) EXPECT_TRUE(shop->picture(type)->visible()) << type;
  EXPECT_FALSE(shop->picture("fire")->visible());
  // The columns' fields are reused from page to page: the "other" column now carries the Kyubi
  // mode.
  EXPECT_EQ(text("lbl_table_other"), "Kyubi Sage Mode");

  click(shop->nextButton());
  EXPECT_EQ(text("txtTitle"), "Sage Mode Shop (3/3)");
  EXPECT_EQ(text("lbl_table_toad"), "Burning Heart");
  // Page three has a single mode, so the table of several columns gives way to the drawn one.
  EXPECT_FALSE(shop->artTable()->visible());
  EXPECT_TRUE(shop->drawnTable()->visible());
  EXPECT_TRUE(shop->picture("fire")->visible());
  EXPECT_FALSE(shop->picture("shark")->visible());
  // The unused columns are emptied as well as hidden, so no text of page two stays behind in them.
  for (const char* hidden : { "lbl_table_snake", "txtSlugDesc", "txtHaveOther" }) {
    EXPECT_FALSE(visible(hidden)) << hidden;
    EXPECT_EQ(text(hidden), "") << hidden;
  }
  // The toad column's fields are stretched for the one mode left: 220 for the heading, 580 for the
  // texts below it.
  EXPECT_DOUBLE_EQ(at("lbl_table_toad")->width(), 220);
  for (const char* name : { "txtToadDesc", "txReqToad", "txtHaveToad" })
    EXPECT_DOUBLE_EQ(at(name)->width(), 580) << name;
  EXPECT_EQ(nextLabel(), "Back to Page 1/3");
  click(shop->prevButton());
  EXPECT_EQ(text("txtTitle"), "Sage Mode Shop (2/3)");
  // From page two, the first click leads to page three and the second wraps round to page one,
  // where the widths measured at the start must be back.
  click(shop->nextButton());
  click(shop->nextButton());
  EXPECT_EQ(text("txtTitle"), "Sage Mode Shop (1/3)");
  EXPECT_DOUBLE_EQ(at("lbl_table_toad")->width(), headWidth);
  EXPECT_DOUBLE_EQ(at("txtToadDesc")->width(), descWidth);
  EXPECT_FALSE(shop->prevButton()->visible());
  EXPECT_FALSE(dw::test::clickOnStage(shop->prevButton())) << "no page before the first: no button to press";
  EXPECT_EQ(text("txtTitle"), "Sage Mode Shop (1/3)");
}

// createCustomIconSprite() is static, so no shop is opened. It returns a holder for bad input too;
// the number of children tells whether a picture was made.
TEST_F(SenjutsuShopTest, PicturesArePngOnly) {
  struct Case {
    const char* what;
    std::string base64;
    int children;
  } cases[] = {
    { "an embedded picture", std::string(ICON_B64_SHARK), 1 },
    { "a JPEG's bytes",
      "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/",
      0 },
    { "no Base64", "not base64 at all!", 0 },
    { "a PNG signature on broken data", "iVBORw0KGgoAAAAA", 0 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto holder = SenjutsuShop::createCustomIconSprite(c.base64);
    EXPECT_EQ(holder->numChildren(), c.children);
    EXPECT_FALSE(holder->mouseEnabled());
    // Only a holder with a picture has a size to compare; the refused inputs leave it empty.
    if (c.children) {
      EXPECT_DOUBLE_EQ(holder->width(), SenjutsuShop::PICTURE_W);
      EXPECT_DOUBLE_EQ(holder->height(), SenjutsuShop::PICTURE_H);
    }
  }
}

TEST_F(SenjutsuShopTest, ThePickersPages) {
  open();
  press("btnEnter");
  EXPECT_EQ(shop->screenClip()->currentLabel(), "show");
  // Leaving the tutorial drops the drawn table altogether, where the tutorial's own pages merely
  // hide it.
  EXPECT_FALSE(shop->drawnTable());
  EXPECT_EQ(text("btnToad.txt"), "Toad Sage Mode");
  EXPECT_FALSE(visible("btn_prev"));
  EXPECT_TRUE(visible("btn_next"));
  press("btn_next");
  // The picker calls this mode "Nature", while the confirmation for the same button says "Wood
  // Sage Mode"; the two texts are checked separately.
  EXPECT_EQ(text("btnWood.txt"), "Nature Sage Mode");
  press("btn_next");
  EXPECT_EQ(shop->pickerPage(), 2);
  EXPECT_EQ(text("btnFire.txt"), "Burning Heart Sage Mode");
  EXPECT_FALSE(visible("btn_next"));
  EXPECT_TRUE(visible("btn_prev"));
  EXPECT_FALSE(dw::test::clickOnStage(at("btn_next"))) << "the last page's hidden next button takes no click";
  EXPECT_EQ(shop->pickerPage(), 2);
  // Holding the old panel keeps it alive, so the new one cannot get the same address and the
  // comparison below means something.
  auto third = shop->content();
  press("btn_prev");
  EXPECT_NE(shop->content(), third) << "going back rebuilds the content panel";
  // Frames count from 1, so the second picker page is frame 2, where pickerPage() would count it
  // as 1.
  EXPECT_EQ(shop->content()->currentFrame(), 2);
  EXPECT_EQ(text("btnShark.txt"), "Shark Sage Mode");
}

// "0", "null", an empty string and no value at all count as nothing learned, so each of them must
// still offer the learn button.
TEST_F(SenjutsuShopTest, TheLearnedModeShowsOnEveryPage) {
  struct Case {
    std::optional<std::string> learned;
    bool learnOffered;
  } cases[] = { { "snake", false }, { "0", true }, { "null", true }, { "", true }, { std::nullopt, true } };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.learned.value_or("none"));
    Character::character_senjutsu = c.learned;
    // Each case needs a fresh screen, and the one from the case before is ended first.
    if (shop) shop->destroy();
    open();
    press("btnEnter");
    for (const char* Type : { "Toad", "Snake", "Slug" })
      EXPECT_EQ(visible(std::string("is") + Type), c.learned == "snake" && std::string(Type) == "Snake") << Type;
    press("btnSnake");
    EXPECT_EQ(shop->screenClip()->currentLabel(), "snake");
    EXPECT_EQ(visible("btnLearnSnake"), c.learnOffered);
    EXPECT_EQ(visible("txtLearnedDesc"), !c.learnOffered);
    if (!c.learnOffered) { EXPECT_EQ(text("txtLearnedDesc"), "Learned"); }
    EXPECT_EQ(text("txtRequestDesc"), "- Level: 80\n- Pass Ninja Tutor Exam");
    // On a mode's page the close button leads back to the picker; on the tutorial it ends the
    // shop.
    press("btnClose");
    EXPECT_EQ(shop->screenClip()->currentLabel(), "show");
    press("btnToad");
    // Another mode's page names the mode that was learned and offers no learning either, since a
    // character holds one mode at a time.
    if (!c.learnOffered) { EXPECT_EQ(text("txtLearnedDesc"), "Learned (Snake Sage Mode)"); }
    EXPECT_EQ(visible("btnLearnToad"), c.learnOffered);
  }
}

// Covers entries that are partly filled or absent. Only "released": false holds a known mode back,
// so kyubi, which has no entry, is released, while the unknown "dragon" is not. A filled skill
// list replaces the built-in one; an empty or absent list keeps it.
TEST_F(SenjutsuShopTest, ReleaseAndSkillListsFollowTheGameData) {
  GameData::constructData(Value::array(
      { { { "id", "senjutsu_info" },
          { "data",
            { { "fire",
                { { "name", "Burning Heart Sage Mode" }, { "token", 3500 }, { "gold", 0 }, { "released", false } } },
              { "toad",
                { { "name", "Toad Sage Mode" }, { "token", 0 }, { "gold", 2000000 }, { "skills", Value::array() } } },
              { "snake",
                { { "name", "Snake Sage Mode" }, { "skills", Value::array({ "skill_1", "skill_2" }) } } } } } } }));
  EXPECT_FALSE(SenjutsuShop::isReleased("fire"));
  EXPECT_TRUE(SenjutsuShop::isReleased("kyubi"));
  EXPECT_FALSE(SenjutsuShop::isReleased("dragon"));
  EXPECT_EQ(FIRST_OF(SenjutsuShop::getSkillArrayForType("toad")), "skill_3001")
      << "an empty list keeps the built-in one";
  EXPECT_EQ(SenjutsuShop::getSkillArrayForType("snake"), (std::vector<std::string> { "skill_1", "skill_2" }));
  EXPECT_EQ(ITEM_OF(SenjutsuShop::getSkillArrayForType("wood"), 1), "sen_111511_v2");
  EXPECT_TRUE(SenjutsuShop::getSkillArrayForType("dragon").empty());

  open();
  pickMode("Fire", 3);
  EXPECT_EQ(shop->screenClip()->currentLabel(), "show");
  EXPECT_EQ(toasts(), std::vector<std::string> { "Coming Soon!" });
  // Either mark opens an unreleased mode by itself: account type 99 without the staff flag, or the
  // flag on an account of type 1.
  for (auto staff : { std::pair { 99, false }, std::pair { 1, true } }) {
    Character::account_type = staff.first;
    Character::is_staff = staff.second;
    press("btnFire");
    EXPECT_EQ(shop->screenClip()->currentLabel(), "fire");
    press("btnClose");
    // Closing a mode's page returns to the first picker page, so two steps lead back to btnFire
    // for the next round.
    press("btn_next");
    press("btn_next");
  }
}

// The plain text is compared whole, and the HTML only for the price's part, whose colour differs
// between Gold and Tokens.
TEST_F(SenjutsuShopTest, TheConfirmationNamesThePriceAndTheMode) {
  struct Case {
    const char* Type;
    int pickerPage;
    std::string expected, price;
  } cases[] = {
    { "Toad", 1,
      "Are you sure you want to use 2,000,000 Gold to learn Toad Sage Mode? You can only learn 1 Sage Mode at a time.",
      "size=\"22\" color=\"#FFCC00\">2,000,000 Gold</font>" },
    { "Wood", 2,
      "Are you sure you want to use 3,500 Tokens to learn Wood Sage Mode? You can only learn 1 Sage Mode at a time.",
      "size=\"22\" color=\"#33AAFF\">3,500 Tokens</font>" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    if (shop) shop->destroy();
    open();
    pickMode(c.Type, c.pickerPage);
    press(std::string("btnLearn") + c.Type);
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("confirmBox"))->currentLabel(), "show");
    EXPECT_FALSE(visible("confirmBox.panelMC.okBtn"));
    auto display = std::dynamic_pointer_cast<TextField>(at("confirmBox.panelMC.displayTxt"));
    ASSERT_TRUE(display);
    EXPECT_EQ(display->text(), c.expected);
    EXPECT_NE(display->htmlText().find(c.price), std::string::npos) << display->htmlText();
    // "No" puts the box back to idle and must not reach the server.
    press("confirmBox.panelMC.noBtn");
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("confirmBox"))->currentLabel(), "idle");
    EXPECT_EQ(callsOf("SenjutsuService.discoverSenjutsu"), 0u);
  }
}

TEST_F(SenjutsuShopTest, ALearnPaysOnceAndReloadsTheSkills) {
  Character::character_gold = "2500000";
  open();
  pickMode("Toad", 1);
  press("btnLearnToad");
  // A refusal: nothing changes.
  gateway.answerWith("SenjutsuService.discoverSenjutsu", Value { { "status", 2 }, { "result", "Must be level 80!" } });
  press("confirmBox.panelMC.yesBtn");
  EXPECT_EQ(toasts(), std::vector<std::string> { "Must be level 80!" });
  EXPECT_EQ(std::string(Character::character_gold), "2500000");
  EXPECT_FALSE(Character::character_senjutsu.has_value());
  EXPECT_TRUE(visible("btnLearnToad"));
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at("confirmBox"))->currentLabel(), "idle");

  // The reply waits: a second "Yes" sends nothing more.
  press("btnLearnToad");
  // Returning nullopt leaves the call open until gateway.reply() answers it, which gives the
  // second "Yes" a moment to arrive in between.
  gateway.answer("SenjutsuService.discoverSenjutsu", [](const ScriptedGateway::Call&) { return std::nullopt; });
  press("confirmBox.panelMC.yesBtn");
  press("confirmBox.panelMC.yesBtn");
  // Two in all: the refused call from before and the one now waiting. The second "Yes" added none.
  ASSERT_EQ(callsOf("SenjutsuService.discoverSenjutsu"), 2u);
  EXPECT_EQ(lastArgs("SenjutsuService.discoverSenjutsu"), Value::array({ 70201, "session-1", "toad" }));
  // Scripted before the learn reply is given, because accepting that reply is what makes the shop
  // ask for the skills.
  gateway.answerWith("SenjutsuService.getSenjutsuSkills",
                     Value { { "status", 1 }, { "data", Value::array({ sage("skill_3500", 1, "other") }) } });
  ASSERT_TRUE(pending("SenjutsuService.discoverSenjutsu"));
  gateway.reply(*pending("SenjutsuService.discoverSenjutsu"),
                Value { { "status", 1 }, { "type", "toad" }, { "result", "Learned!" } });
  step();
  // 2,500,000 less the price of 2,000,000 leaves 500,000. The tokens stay at 9000, since this mode
  // costs gold.
  EXPECT_EQ(std::string(Character::character_gold), "500000");
  EXPECT_EQ(text("goldTxt"), "500000");
  EXPECT_EQ(static_cast<int32_t>(Character::account_tokens), 9000);
  EXPECT_EQ(Character::character_senjutsu, "toad");
  EXPECT_EQ(text("txtLearnedDesc"), "Learned");
  EXPECT_FALSE(visible("btnLearnToad"));
  EXPECT_EQ(callsOf("SenjutsuService.getSenjutsuSkills"), 1u);
  EXPECT_EQ(Character::character_senjutsu_skills, "skill_3500:1");
}

TEST_F(SenjutsuShopTest, ATokenPriceTakesTokensAndClosingAPageEmptiesItsSlots) {
  open();
  pickMode("Kyubi", 3);
  // Fetched while the page is open; the pointer lets the test look into the slot once the page is
  // gone.
  auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(at("skill_0.holder"));
  ASSERT_TRUE(holder);
  press("btnLearnKyubi");
  gateway.answerWith("SenjutsuService.discoverSenjutsu",
                     Value { { "status", 1 }, { "type", "kyubi" }, { "result", "Ok" } });
  gateway.answerWith("SenjutsuService.getSenjutsuSkills", Value { { "status", 1 }, { "data", Value::array() } });
  press("confirmBox.panelMC.yesBtn");
  // 9000 less 3,500 leaves 5500, and the gold is untouched.
  EXPECT_EQ(static_cast<int32_t>(Character::account_tokens), 5500);
  EXPECT_EQ(std::string(Character::character_gold), "3000000");
  press("btnClose");
  // Kyubi was picked on the third picker page, yet closing its page lands on the first.
  EXPECT_EQ(shop->pickerPage(), 0);
  EXPECT_EQ(shop->screenClip()->currentLabel(), "show");
  EXPECT_EQ(holder->numChildren(), 0);
}

TEST_F(SenjutsuShopTest, ClosingShowsTheVillageAndLeavesTheHost) {
  open();
  press("btnClose");
  EXPECT_TRUE(shop->destroyed());
  EXPECT_FALSE(art->parent());
  EXPECT_FALSE(shell->extContent);
}

TEST_F(SenjutsuShopTest, ThePagesAsPictures) {
  open();
  platform::Renderer renderer;
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/skills/snapshots/senjutsu_shop_1.png");
  click(shop->nextButton());
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/skills/snapshots/senjutsu_shop_2.png");
  click(shop->nextButton());
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/skills/snapshots/senjutsu_shop_3.png");
  // pickMode() works from any tutorial page, here from the third, so the shop need not be opened
  // again.
  pickMode("Toad", 1);
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/skills/snapshots/senjutsu_shop_toad.png");
}

}  // namespace
}  // namespace dw::test
