// The account headquarters against the local server: opened from the HUD of the village, set up only when its
// panel reaches frame 43, the conversion preview and the conversion, gift codes, the account-type rules, the links,
// and a movie without a redeem panel.
#include <gtest/gtest.h>

#include "account/Headquarter.h"
#include "account/Recharge.h"
#include "platform/display/TextField.h"
#include "shell/GetReward.h"
#include "support/AccountShopsFixture.h"
#include "support/CloseNotices.h"
#include "support/CloseRewards.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

// The preview is worked out from its three arguments alone, so it is tested without a screen or a
// server.
TEST(HeadquarterPreview, TheTypedAmountAgainstTheLimitAndTheOwnedTokens) {
  // The gold owned beforehand is fixed at 100, and one token gives 1000 gold. "2.5" counts as 2
  // tokens: 2000 gained, 2100 gold and 48 of 50 tokens left. The first row owns enough tokens, so
  // it is the limit that refuses it; exactly 1000000, or exactly all that is owned, still passes.
  // Text that is empty or no number counts as 0 and is not refused.
  struct Case {
    const char* typed;
    double owned;
    std::string refusal;
    double gained, goldAfter, tokensAfter;
  } cases[] = {
    { "1000001", 2000000, "Maximum Convert is 1.000.000 Token", 0, 100, 2000000 },
    { "1000000", 1000000, "", 1000000000, 1000000100, 0 },
    { "51", 50, "You Can't Convert More Than Your Owned Token", 0, 100, 50 },
    { "50", 50, "", 50000, 50100, 0 },
    { "2.5", 50, "", 2000, 2100, 48 },
    { "", 50, "", 0, 100, 50 },
    { "1.2.3", 50, "", 0, 100, 50 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto p = Headquarter::preview(c.typed, 100, c.owned);
    EXPECT_EQ(p.refusal, c.refusal);
    EXPECT_EQ(p.gainedGold, c.gained);
    EXPECT_EQ(p.ownedGold, c.goldAfter);
    EXPECT_EQ(p.ownedTokens, c.tokensAfter);
  }
}

class HeadquarterTest : public AccountShopsTest {
 protected:
  HeadquarterTest() : AccountShopsTest("dw_hq_test") {}

  // The base class has to be named here, because this method hides the base's template of the same
  // name. The result is null until the movie has arrived and its controller exists.
  std::shared_ptr<Headquarter> controller() const { return AccountShopsTest::controller<Headquarter>(); }
  // Opens the screen as the shell does and waits for its set-up.
  std::shared_ptr<Headquarter> open() {
    // Opening takes two waits: first for the movie to arrive and its controller to exist, then for
    // the panel to play up to its set-up. The parts hold their final texts only after the second.
    shell->loadExternalSwfPanel("Headquarter", "Headquarter");
    EXPECT_TRUE(until([&] { return controller() != nullptr; })) << "the movie from the content host";
    EXPECT_TRUE(playUntil([&] { return controller() && controller()->isSetUp(); }));
    return controller();
  }
  // Paths are relative to panelMC, and an empty path means the panel itself.
  std::shared_ptr<DisplayObject> at(const std::shared_ptr<Headquarter>& hq, const std::string& path) const {
    return path.empty() ? hq->art()->getChildByName("panelMC") : hq->art()->getChildByPath("panelMC." + path);
  }
  std::string text(const std::shared_ptr<Headquarter>& hq, const std::string& path) const {
    auto field = std::dynamic_pointer_cast<TextField>(at(hq, path));
    return field ? field->text() : "<none>";
  }
  int frame(const std::shared_ptr<Headquarter>& hq, const std::string& path) const {
    auto clip = std::dynamic_pointer_cast<MovieClip>(at(hq, path));
    // A part that is absent or is no movie clip gives -1, which no real frame number equals, since
    // frames count from 1.
    return clip ? clip->currentFrame() : -1;
  }
  void typeInto(const std::shared_ptr<Headquarter>& hq, const std::string& path, std::string_view typed) {
    auto field = std::dynamic_pointer_cast<TextField>(at(hq, path));
    ASSERT_TRUE(field) << path;
    // The field is emptied first, so the typed text replaces what was there instead of joining it.
    // Typing also sets off the conversion preview, which is why tests can read the new figures
    // without a click.
    field->setText("");
    field->typeText(typed);
  }
  std::string hudText(const char* part) const {
    auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
    return hud ? hud->part<TextField>(part)->text() : "<no HUD>";
  }
};

TEST_F(HeadquarterTest, OpenedFromTheHudItConvertsTokensAndRedeemsACodeAndTheHudFollows) {
  enterVillage();
  ASSERT_TRUE(shell->HUD);
  // The login gift's popup lies over the HUD: confirmed first.
  EXPECT_TRUE(closeRewards(*shell->loader()));
  auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
  click(hud->part("btn_Headquarter"));
  ASSERT_TRUE(until([&] { return controller() != nullptr; }));
  auto hq = controller();
  EXPECT_FALSE(shell->HUD->visible()) << "the village and the HUD are hidden";
  // The controller exists before the panel is ready. Reading the texts at this point would be too
  // early.
  EXPECT_FALSE(hq->isSetUp()) << "the panel plays its opening first";
  ASSERT_TRUE(playUntil([&] { return hq->isSetUp(); }));
  EXPECT_EQ(frame(hq, ""), Headquarter::SETUP_FRAME);
  EXPECT_EQ(text(hq, "txt_name"), "Kaito");
  EXPECT_EQ(text(hq, "txt_id"), "70001");
  EXPECT_EQ(text(hq, "txt_rank"), "Tensai Chunin");
  EXPECT_EQ(frame(hq, "rankMC"), 3);
  EXPECT_EQ(text(hq, "txt_class"), "Special Class Unavailable");
  EXPECT_EQ(text(hq, "emblemTxt"), "Ninja Emblem");
  // These are the record's balances, which the overview and the preview use. The server's own are
  // fetched separately below, since the two need not agree.
  const std::string gold = Character::character_gold.get();
  const int32_t tokens = Character::account_tokens.get();
  // The conversion below spends five tokens, so the test stops here if the record has fewer.
  ASSERT_GE(tokens, 5);
  EXPECT_EQ(text(hq, "txt_gold"), gold);
  EXPECT_EQ(text(hq, "txt_token"), std::to_string(tokens));
  EXPECT_EQ(std::static_pointer_cast<DisplayObjectContainer>(at(hq, "headHolder"))->numChildren(), 1);
  // The server's own balances: the conversion's reply brings them, whatever the record held.
  const Value before =
      send("SystemLogin.getAllCharacters", Value::array({ Character::account_id, Character::sessionkey }));
  const double serverGold = platform::toNumber(ITEM_OF(before["account_data"], 0)["character_gold"]);
  const int32_t serverTokens = platform::getInt(before, "tokens");

  // Five tokens: the preview from the record, then the conversion that the server answers with the new balances.
  click(at(hq, "btn_convert"));
  EXPECT_TRUE(at(hq, "convertMc")->visible());
  EXPECT_FALSE(at(hq, "headHolder")->visible());
  EXPECT_EQ(text(hq, "convertMc.insertedToken"), "0");
  EXPECT_EQ(text(hq, "convertMc.ownedGold"), gold);
  // Typing moves only the preview: 5 tokens show 5000 gold gained, and both balances are worked
  // out from the record. Nothing is converted until the button is clicked.
  typeInto(hq, "convertMc.insertedToken", "5");
  EXPECT_EQ(text(hq, "convertMc.gainedGold"), "5000");
  EXPECT_EQ(text(hq, "convertMc.ownedGold"), platform::numberToString(platform::parseNumber(gold) + 5000));
  EXPECT_EQ(text(hq, "convertMc.ownedToken"), std::to_string(tokens - 5));
  click(at(hq, "convertMc.btn_cvgold"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(notices()), "Your Token Has Been Converted to Gold!");
  // The expected gold starts from the server's balance and not from the previewed one, because the
  // reply replaces the record's figures.
  const std::string goldAfter = platform::numberToString(serverGold + 5000);
  EXPECT_EQ(Character::character_gold.get(), goldAfter);
  EXPECT_EQ(Character::account_tokens.get(), serverTokens - 5);
  EXPECT_EQ(text(hq, "convertMc.insertedToken"), "0");
  EXPECT_EQ(text(hq, "convertMc.gainedGold"), "0");
  EXPECT_EQ(text(hq, "convertMc.ownedGold"), goldAfter);
  EXPECT_EQ(text(hq, "txt_gold"), goldAfter);
  EXPECT_EQ(text(hq, "txt_token"), std::to_string(serverTokens - 5));
  // The HUD is hidden under the headquarters but must follow the new balances too, as it comes
  // back when the screen closes.
  EXPECT_EQ(hudText("txt_gold"), goldAfter);
  EXPECT_EQ(hudText("txt_token"), std::to_string(serverTokens - 5));

  // More than the account owns: the preview refuses and resets, and nothing is sent.
  EXPECT_TRUE(closeNotices(*shell));
  // The account now holds five tokens fewer than serverTokens, so this amount is too high by five.
  typeInto(hq, "convertMc.insertedToken", std::to_string(serverTokens));
  EXPECT_EQ(notices(), std::vector<std::string> { "You Can't Convert More Than Your Owned Token" });
  EXPECT_EQ(text(hq, "convertMc.insertedToken"), "0");
  // No overlay means that no call is on its way, so the refusal came from the client itself.
  EXPECT_FALSE(overlayUp());
  // An empty amount is sent all the same; the server's own refusal is shown.
  typeInto(hq, "convertMc.insertedToken", "");
  EXPECT_TRUE(closeNotices(*shell));
  click(at(hq, "convertMc.btn_cvgold"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(notices(), std::vector<std::string> { "Please insert at least 1 token." });
  EXPECT_EQ(Character::account_tokens.get(), serverTokens - 5);

  // A gift code: its rewards reach the record, the reward popup and the HUD.
  EXPECT_TRUE(closeNotices(*shell));
  click(at(hq, "btn_redeem"));
  EXPECT_TRUE(at(hq, "redeemMc")->visible());
  EXPECT_FALSE(at(hq, "convertMc")->visible());
  EXPECT_TRUE(closeNotices(*shell));
  // Nothing has been typed into the code field yet, so this click tests the empty code.
  click(at(hq, "redeemMc.btn_redeemveycode"));
  EXPECT_EQ(notices(), std::vector<std::string> { "Please enter a code." }) << "an empty code sends nothing";
  EXPECT_FALSE(overlayUp());
  EXPECT_TRUE(closeNotices(*shell));
  // Popups are counted from here, so the check below asks for one more and does not depend on what
  // was open before.
  const size_t popups = rewardPopups();
  typeInto(hq, "redeemMc.insertedCode", "DUSK-WELCOME-2027");
  click(at(hq, "redeemMc.btn_redeemveycode"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(notices()), "Code redeemed!");
  EXPECT_EQ(rewardPopups(), popups + 1) << "the rewards are shown";
  // The gold has grown twice, by 5000 from the conversion and by 5000 from the code. The tokens
  // lost 5 to the conversion and gained 20 from the code.
  const std::string goldRedeemed = platform::numberToString(serverGold + 5000 + 5000);
  const int32_t tokensRedeemed = serverTokens - 5 + 20;
  EXPECT_EQ(Character::character_gold.get(), goldRedeemed);
  EXPECT_EQ(Character::account_tokens.get(), tokensRedeemed);
  EXPECT_EQ(text(hq, "txt_token"), std::to_string(tokensRedeemed));
  EXPECT_EQ(hudText("txt_gold"), goldRedeemed);
  EXPECT_EQ(text(hq, "redeemMc.insertedCode"), "");

  // Used once: the server's own error is the notice, and nothing changes.
  EXPECT_TRUE(closeNotices(*shell));
  EXPECT_TRUE(closeRewards(*shell->loader()));
  EXPECT_EQ(rewardPopups(), popups);
  // The field was cleared after the first success, so the same code has to be typed again.
  typeInto(hq, "redeemMc.insertedCode", "DUSK-WELCOME-2027");
  click(at(hq, "redeemMc.btn_redeemveycode"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(notices(), std::vector<std::string> { "This code has already been used." });
  EXPECT_EQ(Character::account_tokens.get(), tokensRedeemed);
  // A code without rewards: redeemed, no popup.
  EXPECT_TRUE(closeNotices(*shell));
  typeInto(hq, "redeemMc.insertedCode", "LANTERN-NIGHT");
  click(at(hq, "redeemMc.btn_redeemveycode"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(notices(), std::vector<std::string> { "Code redeemed!" });
  // The reward popups were closed above and the count was back at its start, so an unchanged count
  // means that none was opened.
  EXPECT_EQ(rewardPopups(), popups) << "no popup for no rewards";

  // Back to the profile view, then closed: the village and the HUD come back.
  EXPECT_TRUE(closeNotices(*shell));
  click(at(hq, "btn_info"));
  EXPECT_FALSE(at(hq, "redeemMc")->visible());
  EXPECT_TRUE(at(hq, "headHolder")->visible());
  // Closing has to undo all of the opening: the controller is destroyed, the HUD is visible again,
  // the art leaves its parent and the shell lets go of its external content.
  click(at(hq, "btn_close"));
  EXPECT_TRUE(hq->destroyed());
  EXPECT_TRUE(shell->HUD->visible());
  EXPECT_FALSE(hq->art()->parent());
  EXPECT_EQ(shell->extContent, nullptr);

  // The server kept what the screen showed.
  const Value roster =
      send("SystemLogin.getAllCharacters", Value::array({ Character::account_id, Character::sessionkey }));
  EXPECT_EQ(platform::getInt(roster, "tokens"), tokensRedeemed);
  EXPECT_EQ(platform::toString(ITEM_OF(roster["account_data"], 0)["character_gold"]), goldRedeemed);
}

TEST_F(HeadquarterTest, AccountTypesClassesAndElementsAsTheOverviewShowsThem) {
  enterVillage();
  // The emblem button shows for a free account and for type 1 with days left, but not for type 1
  // without days or for type 99. The third element's frame is its number plus one, so "4" gives 5
  // and "0" gives 1. A free account stays on frame 1 even with a "4" in the record.
  struct Case {
    int accountType, emblemDays;
    const char* element3;
    const char* emblemText;
    bool emblemButton;
    int element3Frame;
  } cases[] = {
    { 0, 0, "4", "Free User", true, 1 },
    { 1, 30, "4", "Ninja Emblem", true, 5 },
    { 1, 0, "0", "Ninja Emblem", false, 1 },
    { 99, 0, "3", "Ninja Emblem", false, 4 },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accountType);
    // The record is filled before the screen opens, because the set-up reads these values to
    // choose texts, frames and buttons.
    Character::account_type = c.accountType;
    Character::emblem_duration = c.emblemDays;
    Character::character_element_3 = c.element3;
    Character::character_class = "skill_4003";
    auto hq = open();
    ASSERT_TRUE(hq);
    EXPECT_EQ(text(hq, "emblemTxt"), c.emblemText);
    EXPECT_EQ(frame(hq, "emblemMC"), c.accountType == 0 ? 1 : 2);
    EXPECT_EQ(at(hq, "btn_apply")->visible(), c.emblemButton);
    EXPECT_EQ(frame(hq, "element_3"), c.element3Frame);
    EXPECT_EQ(text(hq, "txt_class"), "Heavy Attack Class");
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(hq, "classMC"))->currentLabel(), "skill_4003");
    if (c.emblemButton) {
      // The list of opened addresses is emptied before the click, so the comparison sees this
      // click's address alone.
      browser->clear();
      click(at(hq, "btn_apply"));
      EXPECT_EQ(browser->opened(), std::vector<std::string> { server.httpUrl() + "/donate" });
    }
    // The screen is closed in each round, so that open() next time waits for a new one set up from
    // the changed record.
    hq->closePanel();
  }

  // A filled element slot does nothing; an empty one opens the Academy and closes the headquarters.
  Character::account_type = 1;
  // Slot 2 is filled and slot 3 is empty, on an account that is not free. The missing class makes
  // the class picture fall back to the label "classNull".
  Character::character_element_2 = "3";
  Character::character_element_3 = "0";
  Character::character_class = std::nullopt;
  auto hq = open();
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(hq, "classMC"))->currentLabel(), "classNull");
  // The filled slot is clicked first, because the click on the empty one closes the screen and
  // ends the test's use of it.
  click(at(hq, "element_2"));
  EXPECT_FALSE(hq->destroyed());
  browser->clear();
  click(at(hq, "btn_website"));
  EXPECT_EQ(browser->opened(), std::vector<std::string> { server.httpUrl() + "/" });
  click(at(hq, "element_3"));
  EXPECT_TRUE(hq->destroyed());
  bool academy = false;
  // Other children may come after the Academy in the list, so a match once found is kept.
  for (const auto& child : shell->loader()->children()) academy = academy || child->name() == "Panels.Academy";
  EXPECT_TRUE(academy) << "the Academy opened by name";
}

TEST_F(HeadquarterTest, AReplyAfterClosingOnlyTakesTheOverlayDown) {
  enterVillage();
  auto hq = open();
  ASSERT_TRUE(hq);
  const int32_t tokens = Character::account_tokens.get();
  click(at(hq, "btn_convert"));
  typeInto(hq, "convertMc.insertedToken", "1");
  click(at(hq, "convertMc.btn_cvgold"));
  // The conversion has to be on its way at this point, or the rest of the test would not be about
  // a late reply.
  ASSERT_TRUE(overlayUp());
  // The loading cover takes the close button's click while the conversion is on its way.
  EXPECT_TRUE(clickOnStageMissing(*at(hq, "btn_close")));
  EXPECT_FALSE(hq->destroyed());
  // Torn down then all the same (by its owner, not by a click), the screen is gone when the reply comes.
  hq->destroy();
  // The reply still has to be taken in, so that the overlay does not stay up for good over the
  // other screens.
  ASSERT_TRUE(waitForReply());
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(Character::account_tokens.get(), tokens) << "the closed screen mirrors nothing";
}

TEST_F(HeadquarterTest, AMovieWithoutARedeemPanelOffersNoRedeemView) {
  enterVillage();
  // The movie is loaded from its file and not through the shell, so that parts can be taken out
  // before a controller is built on it.
  auto movie = platform::movie::Movie::loadFile(std::string(DW_BINARY_DIR) + "/content/swfpanels/Headquarter.dwm");
  ASSERT_TRUE(movie);
  auto art = std::static_pointer_cast<DisplayObjectContainer>(movie.movie->makeRoot());
  auto panel = std::static_pointer_cast<DisplayObjectContainer>(art->getChildByName("panelMC"));
  // The parts go before the Headquarter is constructed, so it never sees them.
  for (const char* gone : { "redeemMc", "btn_redeem" }) panel->getChildByName(gone)->removeFromParent();
  auto hq = std::make_shared<Headquarter>(*shell, art);
  // The art has to be among the loader's children for its frames to play, and the set-up depends
  // on the frame reached.
  shell->loader()->addChild(art);
  ASSERT_TRUE(playUntil([&] { return hq->isSetUp(); }));
  EXPECT_FALSE(hq->hasRedeemView());
  // The redeem parts are optional: their absence is told by hasRedeemView() and is not listed as
  // missing.
  EXPECT_TRUE(hq->missingParts().empty());
  click(at(hq, "btn_convert"));
  EXPECT_TRUE(at(hq, "convertMc")->visible());
  // The button is gone, so the method is called directly. It must leave the conversion view as it
  // is.
  hq->showRedeem();
  EXPECT_TRUE(at(hq, "convertMc")->visible()) << "there is no redeem view to switch to";
  // Without a field to read, the code counts as empty, which ends in the same notice as a blank
  // field and not in a crash.
  hq->redeem();
  EXPECT_EQ(notices(), std::vector<std::string> { "Please enter a code." });
  hq->closePanel();
  EXPECT_FALSE(art->parent());
}

TEST_F(HeadquarterTest, TheTopUpScreenSendsEveryPackToTheTopUpPage) {
  // The pack names are also the names of the buttons. The screen is opened anew for each pack,
  // since the close button destroys it at the end of the round.
  for (std::string_view pack : Recharge::PACKS) {
    auto screen = std::dynamic_pointer_cast<Recharge>(shell->loadPanel(std::string(Recharge::NAME), true));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->missingParts().empty());
    browser->clear();
    click(screen->part(pack));
    // Comparing the whole list shows that a click opens exactly one page, and that it is the same
    // page for every pack.
    EXPECT_EQ(browser->opened(), std::vector<std::string> { server.httpUrl() + "/donate" }) << pack;
    click(screen->part("btn_close"));
    EXPECT_TRUE(screen->destroyed());
  }
}

}  // namespace
}  // namespace dw::test
