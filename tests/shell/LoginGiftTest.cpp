// The login gift on entering the village, against a scripted gateway, and the reward popup it opens.
#include <gtest/gtest.h>

#include "amf/amfConnect.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/GetReward.h"
#include "shell/Tolvenhart.h"
#include "support/FeedbackFixture.h"
#include "support/ListReads.h"
#include "support/ShellFixture.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::amf::ScriptedGateway;
using platform::display::MovieClip;
using platform::display::TextField;

// A HUD that counts how often the shell asks it to show the record's figures.
class FiguresHud : public TestScreen, public CharacterHud {
 public:
  using TestScreen::TestScreen;
  // Counts instead of drawing, so a test can note the figure, take a step and see whether that
  // step asked for a redraw.
  void setBasicData() override { ++redraws; }
  void loadFrame() override {}
  int redraws { 0 };
};

std::string text(const platform::display::DisplayObjectPtr& parent, const std::string& path) {
  auto container = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(parent);
  auto field = container ? std::dynamic_pointer_cast<TextField>(container->getChildByPath(path)) : nullptr;
  return field ? field->text() : "<none>";
}

// Runs the real shell against a gateway that answers from a script. A test first sets its replies
// with giftReplies, then calls enter, then advances the runtime by hand for every further reply it
// waits for.
class LoginGift : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The document object on the stage, as the program has it: the gift popup's buttons take the player's click.
    stage->addChild(shell);
    // A fatal failure here makes gtest skip the test body, while TearDown still runs.
    ASSERT_TRUE(feedback_test::useArtLibrary()) << "build the dw_content target";
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    // Keeps the made HUD under its own type, so tests can read redraws. If the shell makes another
    // HUD, hud follows to the newest one.
    shell->setScreenClass("Panels.HUD", [this](main& m, const Value& arg) {
      auto made = std::make_shared<FiguresHud>(m, "Panels.HUD", journal, arg);
      hud = made;
      return made;
    });
    // These are static and outlive a test, so each test sets its own starting values. Gold starts
    // at 1000, which makes the 100 of GIFT read as 1100.
    Character::char_id = 70001;
    Character::sessionkey = "session-1";
    Character::character_gold = "1000";
  }
  void TearDown() override {
    // The gateway function set up above holds this fixture's pointer, so it has to be replaced
    // while the fixture still exists.
    amfConnect::useGateway({});
    amfConnect::resetAll();
    ShellTest::TearDown();
  }
  // Each "LoginGift.getData" is answered with the next of these replies, then with "no gift".
  void giftReplies(std::vector<Value> replies) {
    // The function owns the replies and its own counter, hence mutable. Calling giftReplies again
    // hands over a new function that counts from 0.
    gateway.answer("LoginGift.getData", [replies = std::move(replies), n = size_t(0)](const auto&) mutable {
      // With one reply given, the first request gets it and moves n to 1; the second finds n equal
      // to the size and gets a success with an empty list, which means no gift.
      Value reply = n < replies.size() ? replies[n++] : Value { { "status", 1 }, { "rewards", Value::array() } };
      return std::optional(ScriptedGateway::Answer { ScriptedGateway::Answer::Kind::Result, reply, {} });
    });
  }
  // Enters from character select as the select does: village and gift check, then the HUD.
  void enter() {
    shell->loadVillageAndHUD(true);
    shell->loadPanel("Panels.HUD");
    // Time moves only after both loads, so a gift reply that falls due here finds the HUD already
    // in place, to be redrawn and to lie under the popup.
    runtime.advance(10);
  }
  std::vector<std::shared_ptr<GetReward>> popups() const {
    // Keeps the loader's child order, so the last entry is the topmost popup. A popup that was
    // closed has left the loader and is not found.
    std::vector<std::shared_ptr<GetReward>> out;
    for (const auto& child : shell->loader()->children())
      if (auto p = std::dynamic_pointer_cast<GetReward>(child)) out.push_back(p);
    return out;
  }
  // Counts over the whole test and is never set back, so tests that enter several times compare
  // with a count taken beforehand.
  size_t calls(std::string_view command) const {
    size_t n = 0;
    for (const auto& c : gateway.calls()) n += c->command == command;
    return n;
  }

  ScriptedGateway gateway { runtime };
  std::shared_ptr<FiguresHud> hud;
};

// The gift id is a text on purpose, so the claim can be seen to turn it into a number. The rewards
// cover three forms: a currency with its amount in the id, an item with its stack after a colon,
// and a skill.
const Value GIFT = { { "status", 1 },
                     { "gift_id", "7" },
                     { "rewards", Value::array({ "gold_100", "material_01:5", "skill_316" }) } };

TEST_F(LoginGift, AGiftIsAddedAndShownAndItsConfirmClaimsItAsAnIntegerThenAsksAgain) {
  giftReplies({ GIFT });
  gateway.answerWith("LoginGift.claim", { { "status", 1 }, { "rewards", Value::array({ "tokens_5" }) } });
  enter();
  ASSERT_EQ(calls("LoginGift.getData"), 1u);
  // The outer array is the list of arguments; the inner one is the single argument, which holds
  // the character id and the session key.
  EXPECT_EQ(ITEM_OF(gateway.calls(), 0)->parametersValue(), Value::array({ Value::array({ 70001, "session-1" }) }));
  EXPECT_EQ(platform::toString(Character::character_gold.get()), "1100") << "added before it is shown";
  ASSERT_TRUE(hud);
  EXPECT_GE(hud->redraws, 1) << "the HUD shows the new figures";

  auto shown = popups();
  ASSERT_EQ(shown.size(), 1u);
  auto popup = shown[0];
  EXPECT_EQ(LAST_OF(shell->loader()->children()), popup) << "on top of the HUD";
  EXPECT_EQ(popup->x(), 55);
  EXPECT_EQ(popup->y(), 55);
  EXPECT_NEAR(popup->width(), 1950, 0.5);
  EXPECT_EQ(text(popup->art(), "txt_title"), "Congratulations !");
  EXPECT_EQ(text(popup->art(), "txt_description"), "You got");
  EXPECT_EQ(popup->art()->getChild<MovieClip>("backgroundMC")->currentFrame(), 1) << "no theme: the default";
  ASSERT_EQ(popup->shownCells(), 3u);
  // The amount of gold_100 belongs to its name, "100 Gold", so the stack text stays empty; only an
  // amount after a colon, as in material_01:5, shows as "x5".
  EXPECT_EQ(text(popup->cell(0), "amtTxt"), "");
  EXPECT_EQ(text(popup->cell(0), "nameTxt"), "100 Gold");
  EXPECT_EQ(text(popup->cell(1), "amtTxt"), "x5");
  EXPECT_TRUE(popup->cell(1)->getChildByName("icon")->visible());
  EXPECT_FALSE(popup->cell(1)->getChildByName("skillIcon")->visible());
  EXPECT_TRUE(popup->cell(2)->getChildByName("skillIcon")->visible()) << "a skill in the skill frame";
  EXPECT_FALSE(popup->cell(2)->getChildByName("icon")->visible());

  // Taken before the click, so the later comparison sees only the redraws that the claim brings.
  const int before = hud->redraws;
  feedback_test::click(*popup->btn_confirm());
  EXPECT_FALSE(popup->parent()) << "the confirm button closes the popup";
  // The claim goes out within the click itself; its reply is handled only once the runtime
  // advances.
  ASSERT_EQ(gateway.last()->command, "LoginGift.claim");
  const Value sent = ITEM_OF(gateway.last()->parametersValue(), 0);
  EXPECT_EQ(sent, Value::array({ 70001, "session-1", 7 }));
  // Checked apart from the value, since a 7 sent as a floating figure is also equal in amount.
  EXPECT_TRUE(ITEM_OF(sent, 2).is_number_integer()) << "the gift id as an integer";
  runtime.advance(10);
  EXPECT_EQ(Character::account_tokens.get(), 5) << "the claim's rewards are added too";
  EXPECT_GT(hud->redraws, before);
  // A second step, because the new request is sent only when the claim's reply has been handled.
  // Its own reply is the empty one from giftReplies.
  runtime.advance(10);
  EXPECT_EQ(calls("LoginGift.getData"), 2u) << "asked again after the claim";
  EXPECT_TRUE(popups().empty()) << "no further gift waits";
}

TEST_F(LoginGift, ClosingOtherwiseClaimsNothingAndAFailedClaimShowsTheGiftAgain) {
  for (const char* part : { "btn_close", "bg" }) {
    SCOPED_TRACE(part);
    giftReplies({ GIFT });
    // Standing on the stage the village asks for its events too; what counts here is the gift's calls.
    const size_t before = calls("LoginGift.getData");
    enter();
    auto shown = popups();
    ASSERT_EQ(shown.size(), 1u);
    // The backdrop is clicked where the gift's panel leaves it bare.
    const auto closer = shown[0]->art()->getChildByName(part);
    EXPECT_TRUE(std::string(part) == "bg" ? dw::test::clickBackdrop(*closer) : dw::test::clickOnStage(*closer));
    runtime.advance(10);
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(calls("LoginGift.getData"), before + 1) << "asked once, not again";
    EXPECT_EQ(calls("LoginGift.claim"), 0u);
  }
  // The first GIFT answers the entry, the second the request that follows the refused claim.
  giftReplies({ GIFT, GIFT });
  // The refused claim carries a reward of 1000, so adding it by mistake could not pass for the 100
  // of a gift.
  gateway.answerWith("LoginGift.claim",
                     { { "status", 2 }, { "result", "no" }, { "rewards", Value::array({ "gold_1000" }) } });
  enter();
  // Read after the entry has added its gift. The two rounds above bring 1000 to 1200 and this
  // entry makes it 1300, so the repeated gift should end at 1400.
  const std::string gold = Character::character_gold.get();
  feedback_test::click(*popups().at(0)->btn_confirm());
  runtime.advance(10);
  runtime.advance(10);
  EXPECT_EQ(popups().size(), 1u) << "the waiting gift again";
  EXPECT_EQ(platform::toNumber(Value(Character::character_gold.get())), platform::toNumber(Value(gold)) + 100)
      << "only the repeated gift reply adds; the refused claim adds nothing";
}

TEST_F(LoginGift, RepliesOtherThanAGiftListShowNothing) {
  struct Case {
    const char* what;
    Value reply;
    const char* gold;  // afterwards
  };
  const Case cases[] = {
    { "status 0", { { "status", 0 }, { "rewards", Value::array({ "gold_5" }) } }, "1000" },
    { "status 2", { { "status", 2 }, { "rewards", Value::array({ "gold_5" }) }, { "result", "x" } }, "1000" },
    { "no status", { { "rewards", Value::array({ "gold_5" }) } }, "1000" },
    { "not a record", "nothing", "1000" },
    { "a comma text is added, not shown", { { "status", 1 }, { "rewards", "gold_5,gold_6" } }, "1011" },
    { "an empty list", { { "status", 1 }, { "rewards", Value::array() } }, "1000" },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set back for every case, because the comma text leaves 1011 behind: 5 and 6 are both added
    // though no popup opens.
    Character::character_gold = "1000";
    giftReplies({ c.reply });
    enter();
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(platform::toString(Character::character_gold.get()), c.gold);
    EXPECT_EQ(calls("LoginGift.claim"), 0u);
  }
}

TEST_F(LoginGift, AskedOnEachEntryFromCharacterSelectOnlyAndNotForANewCharacter) {
  // No replies are listed, so every request gets the empty success and no popup disturbs the
  // counting.
  giftReplies({});
  shell->loadVillageAndHUD();
  EXPECT_EQ(calls("LoginGift.getData"), 1u) << "never asked yet";
  shell->loadVillageAndHUD();
  EXPECT_EQ(calls("LoginGift.getData"), 1u) << "back from another map: not again";
  // Passing true asks even though the flag is already set: two such entries take the count from 1
  // to 3.
  shell->loadVillageAndHUD(true);
  shell->loadVillageAndHUD(true);
  EXPECT_EQ(calls("LoginGift.getData"), 3u) << "each entry from character select";
  EXPECT_TRUE(shell->_loginGiftChecked);
  Character::is_new_char = true;
  // Lowered by hand, so the checks below can show that a skipped character neither sends a request
  // nor counts as checked.
  shell->_loginGiftChecked = false;
  shell->loadVillageAndHUD(true);
  EXPECT_EQ(calls("LoginGift.getData"), 3u) << "a new character is not asked";
  EXPECT_FALSE(shell->_loginGiftChecked);
}

// --- the reward popup ----------------------------------------------------------------------------------------------

TEST_F(LoginGift, TheRewardPopupArtCarriesEveryThemeAndAGridFrameForEachCount) {
  auto art =
      std::dynamic_pointer_cast<MovieClip>(platform::movie::ClassSpace::applicationSpace()->make("Popups.GetReward"));
  ASSERT_TRUE(art);
  for (const char* part : { "bg", "txt_title", "txt_description", "btn_confirm", "btn_close" })
    EXPECT_TRUE(art->getChildByName(part)) << part;
  auto background = art->getChild<MovieClip>("backgroundMC");
  ASSERT_TRUE(background);
  // Walks the popup's own list of themes, so a theme added there without a frame label in the art
  // fails here.
  for (std::string_view theme : GetReward::THEMES) EXPECT_TRUE(background->gotoAndStop(theme)) << theme;
  auto grid = art->getChild<MovieClip>("rewardMC");
  ASSERT_TRUE(grid);
  // The frame number is the number of rewards shown, so there must be exactly one frame for each
  // count up to the limit.
  ASSERT_EQ(grid->totalFrames(), int(GetReward::MAX_ICONS));
  for (int n = 1; n <= grid->totalFrames(); ++n) {
    grid->gotoAndStop(n);
    for (int i = 0; i < 12; ++i) {
      auto cell = grid->getChild<MovieClip>("iconMC" + std::to_string(i));
      // Frame 3, for example, must hold iconMC0 to iconMC2 and none of iconMC3 to iconMC11.
      // Looking past n catches cells left over from a fuller frame.
      ASSERT_EQ(bool(cell), i < n) << "frame " << n << " cell " << i;
      // An absent cell has just been proved right for this frame and has no parts to look at.
      if (!cell) continue;
      for (const char* part : { "amtTxt", "nameTxt", "icon.iconHolder", "skillIcon.iconHolder" })
        EXPECT_TRUE(cell->getChildByPath(part)) << part;
    }
  }
}

TEST_F(LoginGift, GiveRewardShowsUpToTwelveEntriesWithTheirTextsAndStacks) {
  struct Case {
    const char* what;
    Value rewards;
    size_t cells;  // 0: no popup
  };
  std::vector<Value> fifteen;
  for (int i = 1; i <= 15; ++i) fifteen.push_back("material_" + std::to_string(i));
  // Blank and null entries are dropped before counting: two commas in a row leave two rewards, and
  // a list of nothing but blanks opens no popup at all.
  const Case cases[] = {
    { "null", nullptr, 0 },
    { "an empty array", Value::array(), 0 },
    { "empty texts", Value::array({ "", nullptr }), 0 },
    { "the empty text", "", 0 },
    { "two commas in a row", "gold_5,,tokens_2", 2 },
    { "fifteen", Value(fifteen), 12 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto popup = shell->giveReward(1, c.rewards);
    EXPECT_EQ(popup ? popup->shownCells() : 0, c.cells);
    // Closed at once, so that the count of three popups further down covers only those opened
    // after this loop.
    if (popup) popup->destroy();
  }

  Character::character_gender = 1;
  // Kind 2 gives the "You learned" text where kind 1 gives "You got". The entry splits at the
  // colon into a name and a stack of 3, and %s becomes the gender 1.
  auto learned = shell->giveReward(2, Value::array({ "set_01_%s:3" }), "winter");
  ASSERT_TRUE(learned);
  EXPECT_EQ(text(learned->art(), "txt_title"), "Congratulations !");
  EXPECT_EQ(text(learned->art(), "txt_description"), "You learned");
  EXPECT_EQ(learned->art()->getChild<MovieClip>("backgroundMC")->currentLabel(), "winter");
  EXPECT_EQ(text(learned->cell(0), "amtTxt"), "x3");
  EXPECT_EQ(text(learned->cell(0), "nameTxt"), "set_01_1") << "the gender digit for %s";

  auto titled = shell->giveReward(1, "gold_1", "no/such theme", "Lucky!");
  ASSERT_TRUE(titled);
  EXPECT_EQ(text(titled->art(), "txt_title"), "Lucky!");
  EXPECT_EQ(text(titled->art(), "txt_description"), "You got");
  EXPECT_EQ(titled->art()->getChild<MovieClip>("backgroundMC")->currentFrame(), 1) << "an unknown theme: the first";
  // Read from a fresh copy of the art, so the check follows the art's own title instead of
  // repeating it here.
  const std::string artTitle = text(
      std::dynamic_pointer_cast<MovieClip>(platform::movie::ClassSpace::applicationSpace()->make("Popups.GetReward")),
      "txt_title");
  auto plain = shell->giveReward(5, "gold_1", "default", "ignored", "ignored too");
  ASSERT_TRUE(plain);
  EXPECT_EQ(text(plain->art(), "txt_title"), artTitle) << "other kinds keep the art's texts";

  EXPECT_EQ(popups().size(), 3u) << "popups stand on top of each other";
  // The player closes the topmost; those under it stay.
  feedback_test::click(*plain->art()->getChildByName("btn_close"));
  EXPECT_EQ(popups().size(), 2u) << "each closes by itself";
  EXPECT_TRUE(learned->parent() && titled->parent());
}

TEST_F(LoginGift, MarketRepliesAddAndShowTheirRewardsOnlyWhenTheyCarrySome) {
  // Fifteen single gold pieces set the two limits apart: gold grows by 15 while the popup shows 12
  // cells.
  std::vector<Value> fifteen(15, "gold_1");
  struct Case {
    const char* what;
    Value reply;
    double goldAdded;
    size_t cells;  // 0: no popup
  };
  const Case cases[] = {
    { "extraData false", { { "status", 1 }, { "extraData", false } }, 0, 0 },
    { "no rewards key", { { "status", 1 }, { "extraData", { { "items", 1 } } } }, 0, 0 },
    { "empty rewards", { { "status", 1 }, { "extraData", { { "rewards", "" } } } }, 0, 0 },
    { "not a success", { { "status", 2 }, { "extraData", { { "rewards", Value::array({ "gold_5" }) } } } }, 0, 0 },
    { "fifteen rewards", { { "status", 1 }, { "extraData", { { "rewards", Value(fifteen) } } } }, 15, 12 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Character::character_gold = "1000";
    shell->applyMarketRewards(c.reply);
    EXPECT_EQ(platform::toNumber(Value(Character::character_gold.get())), 1000 + c.goldAdded) << "all are added";
    auto shown = popups();
    EXPECT_EQ(shown.empty() ? 0 : ITEM_OF(shown, 0)->shownCells(), c.cells);
    // Clears the loader for the next case, which reads the first popup it finds. The list is a
    // copy, so closing does not disturb the loop.
    for (auto& p : shown) p->destroy();
  }
}

TEST_F(LoginGift, OnlyPlainRewardIdsAreFetchedAsIconsAndCurrenciesNeverAre) {
  // The icon hub is static, so requests left by an earlier test would otherwise show up among the
  // paths below.
  Tolvenhart::reset();
  auto popup =
      shell->giveReward(1, Value::array({ "material_01:5", "../../etc/passwd", "item_x/../y", "gold_5", "skill_316" }));
  ASSERT_TRUE(popup);
  ASSERT_TRUE(Tolvenhart::loader) << "the icons come through the icon hub";
  std::vector<std::string> paths;
  for (const auto& item : Tolvenhart::loader->items()) paths.push_back(item->path);
  // The stack is cut off before the path is built: material_01:5 asks for material_01. The two
  // entries with slashes and the gold ask for no file.
  EXPECT_EQ(paths, (std::vector<std::string> { "materials/material_01.dwm", "skills/skill_316.dwm" }));
  EXPECT_EQ(text(popup->cell(1), "nameTxt"), "../../etc/passwd") << "shown as a name only";
  EXPECT_TRUE(popup->cell(1)->getChildByName("nameTxt")->visible());
  auto coin = popup->cell(3)->getChildByPath("icon.iconHolder.gold");
  ASSERT_TRUE(coin) << "a currency shows its built-in clip at once";
  EXPECT_FALSE(popup->cell(3)->getChildByName("nameTxt")->visible()) << "the picture replaces the name";
  EXPECT_TRUE(Tolvenhart::eventHandler()->has(popup->cell(0)->getChildByName("icon").get(),
                                              platform::display::MouseEvent::MOUSE_OVER))
      << "the hub's item tooltip on the cell's frame";
  popup->destroy();
  EXPECT_EQ(Tolvenhart::pendingRequests(), 0u) << "the popup's icons are cancelled on closing";
  // The test still holds the popup, so its cells can be looked at after it has closed.
  EXPECT_FALSE(Tolvenhart::eventHandler()->has(popup->cell(0)->getChildByName("icon").get(),
                                               platform::display::MouseEvent::MOUSE_OVER));
  Tolvenhart::reset();
}

TEST_F(LoginGift, AGiftWhoseFiguresDoNotStandIsRefusedWithAMessageAndAddsNothing) {
  // Were this list added, gold would go from 1000 to 2001, so even a part of it being added would
  // show.
  Value many = Value::array();
  for (int i = 0; i < 1001; ++i) many.push_back("gold_1");
  struct Case {
    const char* what;
    Value reply;
  };
  const Case cases[] = {
    { "a gift id past its range", { { "status", 1 }, { "rewards", Value::array({ "gold_5" }) }, { "gift_id", 1e12 } } },
    { "a gift id that is no figure",
      { { "status", 1 }, { "rewards", Value::array({ "gold_5" }) }, { "gift_id", "x7" } } },
    { "a reward list too long", { { "status", 1 }, { "rewards", many }, { "gift_id", 7 } } },
    { "rewards that are no list", { { "status", 1 }, { "rewards", { { "gold", 5 } } }, { "gift_id", 7 } } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Character::character_gold = "1000";
    // Also takes away the message of the case before, which would otherwise satisfy the check for
    // a refusal at the end of the loop.
    shell->loader()->removeChildren();
    giftReplies({ c.reply });
    enter();
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(platform::toString(Character::character_gold.get()), "1000");
    EXPECT_EQ(calls("LoginGift.claim"), 0u);
    EXPECT_FALSE(feedback_test::toastTexts(*shell->loader()).empty()) << "the refusal is said";
  }
  // A claim whose rewards are refused adds none of them, and the next gift is still asked for.
  giftReplies({ GIFT });
  // The status is a success, so only the overlong list can be the reason for refusing the rewards.
  gateway.answerWith("LoginGift.claim", { { "status", 1 }, { "rewards", many } });
  const size_t asked = calls("LoginGift.getData");
  enter();
  const std::string gold = Character::character_gold.get();
  feedback_test::click(*popups().at(0)->btn_confirm());
  runtime.advance(10);
  runtime.advance(10);
  EXPECT_EQ(Character::character_gold.get(), gold);
  // One request for the entry and one after the claim, counted from asked because the cases above
  // sent requests too.
  EXPECT_EQ(calls("LoginGift.getData"), asked + 2);
}

}  // namespace
}  // namespace dw::test
