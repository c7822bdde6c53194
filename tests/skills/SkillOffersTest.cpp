// The special class change, the Scroll of Wisdom and Phantom Impulse against the local server: class figures and
// prices, the board's marks before and after a change, the scroll's tabs, pages and a claim, and the packages bought.
#include <gtest/gtest.h>

#include "Storage/GameData.h"
#include "Storage/SkillLibrary.h"
#include "account/ResetScreens.h"
#include "packages/PhantomImpulse.h"
#include "platform/render/Renderer.h"
#include "shell/GetReward.h"
#include "skills/ScrollOfWisdom.h"
#include "skills/SpecialClassChange.h"
#include "support/CloseRewards.h"
#include "support/HermitFixture.h"
#include "support/ListReads.h"
#include "support/Snapshot.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::DisplayObjectPtr;
using platform::display::MovieClip;
using platform::display::TextField;

class SkillOffersTest : public HermitTest {
 protected:
  static std::string textOf(const DisplayObjectPtr& object) {
    auto field = std::dynamic_pointer_cast<TextField>(object);
    return field ? field->text() : "<none>";
  }
};

class ClassChangeTest : public SkillOffersTest {
 protected:
  void SetUp() override {
    SkillOffersTest::SetUp();
    if (HasFatalFailure()) return;
    // The class skills' rows, as the full game data has them.
    SkillLibrary::mergeData(Value::parse(R"([
      {"id":"skill_4000","name":"Healing Hands","type":"10","description":"Heals [valamount] HP."},
      {"id":"skill_4002","name":"Scouting","type":"10","description":"Reveals the enemy."}
    ])"));
  }
  // The board once its show ran to the end.
  std::shared_ptr<SpecialClassChange> openBoard() {
    auto s = openExternal<SpecialClassChange>(SpecialClassChange::NAME);
    if (!s) return s;
    EXPECT_TRUE(until([&] { return !overlayUp(); }));
    // The virtual clock plays the board's show frame by frame.
    auto board = s->part<MovieClip>("panelMC");
    for (int f = 0; f < 2 * SpecialClassChange::END_OF_SHOW_FRAME && board->isPlaying(); ++f) stage->tick();
    EXPECT_EQ(board->currentFrame(), SpecialClassChange::END_OF_SHOW_FRAME);
    EXPECT_FALSE(board->isPlaying());
    return s;
  }
  static DisplayObjectPtr button(const SpecialClassChange& s, int type) {
    return s.part("panelMC." + std::string(SpecialClassChange::CLASSES[static_cast<size_t>(type - 1)].button));
  }
  static DisplayObjectPtr row(const SpecialClassChange& s, int type, std::string_view part) {
    return s.part("panelMC." + std::string(SpecialClassChange::CLASSES[static_cast<size_t>(type - 1)].button) + "." +
                  std::string(part));
  }
};

// The price the account is asked and the sentence, by account type and by the price request's outcome.
TEST_F(ClassChangeTest, PricesByAccount) {
  struct Case {
    int type;
    bool session;  // a session the server knows: its prices replace the default pair
    int price;
    const char* pair;
  } const cases[] = {
    { 1, true, 1500, "1500/2500" },  { 0, true, 2500, "1500/2500" },  { 99, true, 2500, "1500/2500" },
    { 1, false, 2000, "2000/3000" }, { 0, false, 3000, "2000/3000" },
  };
  const std::string key = Character::sessionkey;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + (c.session ? " priced" : " default"));
    Character::account_type = c.type;
    Character::sessionkey = c.session ? key : "expired";
    auto s = openBoard();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->price(), c.price);
    const std::string pair = c.pair;
    EXPECT_EQ(s->sentence(),
              SpecialClassChange::priceSentence(std::stoi(pair.substr(0, 4)), std::stoi(pair.substr(5))));
    EXPECT_TRUE(errorScreens().empty()) << "a failed price request shows nothing";
    s->destroy();
    EXPECT_EQ(shell->extContent, nullptr);
  }
}

// The hover card's figure by class and level, in its colour, with the description's figure filled in.
TEST_F(ClassChangeTest, TooltipFiguresByLevel) {
  struct Case {
    const char* level;
    int type;
    const char* figure;
    uint32_t color;
  } const cases[] = {
    { "60", 2, "700", 0xFF0000 },  { "80", 2, "1980", 0xFF0000 }, { "60", 5, "1000", 0x00FF00 },
    { "80", 5, "2400", 0x00FF00 }, { "80", 1, "-", 0xFFFFFF },    { "80", 4, "-", 0xFFFFFF },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " type " + std::to_string(c.type));
    Character::character_lvl = c.level;
    auto s = openBoard();
    ASSERT_TRUE(s);
    hover(button(*s, c.type), true);
    auto tip = s->tooltip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->parent(), s->part("panelMC.tooltipHolder" + std::to_string(c.type)).get());
    auto heal = std::dynamic_pointer_cast<TextField>(tip->getChildByName("healTxt"));
    EXPECT_EQ(heal->text(), c.figure);
    EXPECT_EQ(heal->textColor(), c.color);
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(tip->getChildByName("classMC"))->currentFrame(), c.type + 1);
    EXPECT_EQ(tip->getChildByName("healIcon")->visible(), c.type == 5);
    EXPECT_EQ(tip->getChildByName("damageIcon")->visible(), c.type != 5);
    if (c.type == 5) {
      EXPECT_EQ(textOf(tip->getChildByName("currskillTxt")), std::string("Heals ") + c.figure + " HP.");
    }
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(button(*s, c.type))->currentFrame(), 2);
    hover(button(*s, c.type), false);
    EXPECT_EQ(tip->parent(), nullptr);
    s->destroy();
  }
}

// The current class is marked and cannot be picked; the last pick alone is highlighted; a change is paid, written
// into the record and shown on the board; a balance short of the price sends nothing.
TEST_F(ClassChangeTest, PickConfirmPayAndTheBoardFollows) {
  auto s = openBoard();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->currentIndex(), std::optional<int>(2));  // skill_4001, the Sensation Class
  EXPECT_FALSE(button(*s, 3)->filters().empty());
  EXPECT_EQ(textOf(s->part("panelMC.skillLearned_txt_2")), "Learnt");
  EXPECT_TRUE(s->part("panelMC.skillLearned_txt_2")->visible());
  for (int i : { 0, 1, 3, 4 }) EXPECT_TRUE(s->part("panelMC.arrow_" + std::to_string(i))->visible()) << i;
  EXPECT_FALSE(s->part("panelMC.arrow_2")->visible());
  click(button(*s, 3));
  EXPECT_EQ(s->picked(), 0) << "the current class cannot be picked";
  click(s->part("panelMC.btnComfirm"));
  EXPECT_FALSE(s->part("panelMC.showPopupConfirmMc")->visible()) << "nothing picked: the Change button does nothing";

  click(button(*s, 1));
  click(button(*s, 5));
  EXPECT_EQ(s->picked(), 5);
  EXPECT_FALSE(row(*s, 1, "highlightMC")->visible());
  EXPECT_TRUE(row(*s, 5, "highlightMC")->visible());
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(button(*s, 5))->currentFrame(), 3);
  click(button(*s, 5));
  EXPECT_EQ(s->picked(), 5);
  click(button(*s, 1));
  EXPECT_EQ(s->picked(), 1) << "an earlier pick can be clicked again";
  click(button(*s, 5));

  click(s->part("panelMC.btnComfirm"));
  ASSERT_TRUE(s->part("panelMC.showPopupConfirmMc")->visible());
  EXPECT_EQ(textOf(s->part("panelMC.showPopupConfirmMc.panel.detailTxt")),
            "Do you want to change from \"Sensation Class\" to \"Medical Class\"? ");
  EXPECT_EQ(textOf(s->part("panelMC.showPopupConfirmMc.panel.newClass.classTitle")), "Medical Class");
  click(s->part("panelMC.showPopupConfirmMc.panel.btnOk"));
  ASSERT_TRUE(s->part("panelMC.showPopupMc")->visible());
  EXPECT_EQ(textOf(s->part("panelMC.showPopupMc.panel.tokenAmount")), "2500");
  EXPECT_EQ(textOf(s->part("panelMC.showPopupMc.panel.detailTxt_1")), s->sentence());
  click(s->part("panelMC.showPopupMc.panel.btnOk"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(Character::character_class, std::optional<std::string>("skill_4000"));
  EXPECT_EQ(Character::account_tokens.get(), 500);
  EXPECT_EQ(LAST_OF(shell->messages), "Your class has been changed.");
  // The board follows: the Medical Class is the one marked and unpickable, the Sensation Class has its arrow back.
  EXPECT_EQ(s->currentIndex(), std::optional<int>(4));
  EXPECT_EQ(s->picked(), 0);
  EXPECT_TRUE(s->part("panelMC.skillLearned_txt_4")->visible());
  EXPECT_FALSE(s->part("panelMC.skillLearned_txt_2")->visible());
  EXPECT_TRUE(s->part("panelMC.arrow_2")->visible());
  EXPECT_TRUE(button(*s, 3)->filters().empty());
  click(button(*s, 5));
  EXPECT_EQ(s->picked(), 0);

  // 500 tokens do not reach 2500: the message, and no call.
  click(button(*s, 2));
  click(s->part("panelMC.btnComfirm"));
  click(s->part("panelMC.showPopupConfirmMc.panel.btnOk"));
  click(s->part("panelMC.showPopupMc.panel.btnOk"));
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(LAST_OF(shell->messages), SpecialClassChange::NO_TOKENS);
  EXPECT_EQ(Character::character_class, std::optional<std::string>("skill_4000"));
  Value data = call("SystemLogin.getCharacterData", Value::array({ 70201, Character::sessionkey }));
  EXPECT_EQ(data["character_data"]["character_class"], Value("skill_4000"));
  EXPECT_EQ(platform::toInt(data["tokens"]), 500);
}

// --- the Scroll of Wisdom ------------------------------------------------------------------------------------------

class ScrollOfWisdomTest : public SkillOffersTest {
 protected:
  std::shared_ptr<ScrollOfWisdom> openScroll() {
    auto s = openExternal<ScrollOfWisdom>(ScrollOfWisdom::NAME);
    if (s) {
      EXPECT_TRUE(until([&] { return s->drawn() || s->destroyed(); }));
    }
    return s;
  }
  static DisplayObjectPtr tabPart(const ScrollOfWisdom& s, int n, std::string_view part) {
    return s.part("panel.tab" + std::to_string(n) + "." + std::string(part));
  }
};

// Learn on the character's own elements only, the help's pages of fifteen, a claim that spends a scroll, and a
// claim without one that the server refuses.
TEST_F(ScrollOfWisdomTest, TabsPagesAndAClaim) {
  auto sow = GameData::get("sow");
  ASSERT_TRUE(sow && sow->is_object());
  Value wind = Value::array();
  for (int i = 1; i <= 16; ++i) wind.push_back("skill_" + std::to_string(i));
  (*sow)["wind"] = wind;
  (*sow)["earth"] = Value::array();
  const Value lightning = (*sow)["thunder"];
  ASSERT_TRUE(lightning.is_array() && !lightning.empty());

  auto s = openScroll();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->scrolls(), 1);
  EXPECT_EQ(textOf(s->part("panel.essenceNum")), "1");
  for (int n = 1; n <= 5; ++n) {
    const bool own = n == 1 || n == 3 || n == 5;
    EXPECT_EQ(tabPart(*s, n, "claimBtn")->visible(), own) << n;
    EXPECT_EQ(tabPart(*s, n, "lockTxt")->visible(), !own) << n;
    EXPECT_FALSE(tabPart(*s, n, "tickIcon")->visible()) << n;
  }
  EXPECT_EQ(textOf(childOf(tabPart(*s, 1, "claimBtn"), "txt")), "Learn");

  // Sixteen wind skills: two pages, the second of one slot; the page buttons stop at the ends.
  click(tabPart(*s, 1, "btnHelp"));
  ASSERT_TRUE(s->part("panel.helpMc")->visible());
  EXPECT_EQ(textOf(s->part("panel.helpMc.panel.titleTxt")), "Ninjutsu - Wind");
  EXPECT_EQ(textOf(s->part("panel.helpMc.panel.skillNumTxt")), "Total 16 Skills");
  EXPECT_EQ(textOf(s->part("panel.helpMc.panel.pageTxt")), "1/2");
  click(s->part("panel.helpMc.panel.btnPrevPage"));
  EXPECT_EQ(textOf(s->part("panel.helpMc.panel.pageTxt")), "1/2");
  // Owned marks follow the record: Kusa owns skill_1, skill_2, skill_3, skill_5, skill_7 and skill_9.
  EXPECT_TRUE(s->part("panel.helpMc.panel.skill0.cdTxt")->visible());
  EXPECT_FALSE(s->part("panel.helpMc.panel.skill3.cdTxt")->visible());
  click(s->part("panel.helpMc.panel.btnNextPage"));
  click(s->part("panel.helpMc.panel.btnNextPage"));
  EXPECT_EQ(textOf(s->part("panel.helpMc.panel.pageTxt")), "2/2");
  EXPECT_TRUE(s->part("panel.helpMc.panel.skill0")->visible());
  EXPECT_FALSE(s->part("panel.helpMc.panel.skill1")->visible());
  click(s->part("panel.helpMc.panel.btnClose"));
  EXPECT_FALSE(s->part("panel.helpMc")->visible());
  EXPECT_EQ(s->page(), 1);
  // An empty list: no pages.
  click(tabPart(*s, 4, "btnHelp"));
  EXPECT_EQ(textOf(s->part("panel.helpMc.panel.skillNumTxt")), "Total 0 Skills");
  EXPECT_EQ(textOf(s->part("panel.helpMc.panel.pageTxt")), "1/0");
  click(s->part("panel.helpMc.panel.btnClose"));

  // A claim of the lightning tab: every listed skill is owned afterwards, the tab shows the tick.
  Character::character_essentials = "essential_10:1";
  click(tabPart(*s, 3, "claimBtn"));
  ASSERT_TRUE(s->part("panel.popupConfirmMc")->visible());
  EXPECT_EQ(textOf(childOf(s->part("panel.popupConfirmMc.panel.okMc"), "txt")), "Confirm");
  click(s->part("panel.popupConfirmMc.panel.okMc"));
  ASSERT_TRUE(waitForReply());
  EXPECT_FALSE(s->part("panel.popupConfirmMc")->visible());
  EXPECT_EQ(s->scrolls(), 0);
  EXPECT_EQ(textOf(s->part("panel.essenceNum")), "0");
  EXPECT_EQ(Character::getEssentialAmount(ScrollOfWisdom::SCROLL), 0);
  for (const Value& id : lightning) EXPECT_TRUE(Character::hasSkill(platform::toString(id))) << id;
  EXPECT_TRUE(s->allOwned(3));
  EXPECT_TRUE(tabPart(*s, 3, "tickIcon")->visible());
  EXPECT_FALSE(tabPart(*s, 3, "claimBtn")->visible());
  EXPECT_FALSE(tabPart(*s, 4, "tickIcon")->visible()) << "an empty list never shows the tick";

  // Without a scroll Learn is still offered; the server refuses and nothing changes.
  const std::string skills = Character::character_skills;
  click(tabPart(*s, 5, "claimBtn"));
  click(s->part("panel.popupConfirmMc.panel.okMc"));
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "You do not have a Secret Scroll of Wisdom.");
  EXPECT_EQ(Character::character_skills, skills);
  EXPECT_EQ(s->scrolls(), 0);
  EXPECT_FALSE(s->part("panel.popupConfirmMc")->visible());
}

// Before its data arrives the loading cover lies over the close button, and the screen takes no Escape: only the
// shell ends it then, and the data arriving after that shows nothing and leaves no cover behind.
TEST_F(ScrollOfWisdomTest, ClosesBeforeItsDataArrives) {
  shell->loadExternalSwfPanel(std::string(ScrollOfWisdom::NAME), std::string(ScrollOfWisdom::NAME));
  ASSERT_TRUE(until([&] { return shell->extContent != nullptr; }));
  auto s = std::dynamic_pointer_cast<ScrollOfWisdom>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
  ASSERT_TRUE(s);
  ASSERT_FALSE(s->drawn());
  ASSERT_TRUE(overlayUp());
  EXPECT_TRUE(clickOnStageMissing(*s->part("panel.btnClose")));
  EXPECT_FALSE(s->destroyed()) << "the click went to the cover";
  s->destroy();
  EXPECT_TRUE(s->destroyed());
  EXPECT_EQ(shell->extContent, nullptr);
  EXPECT_FALSE(overlayUp());
  settle();
  EXPECT_TRUE(errorScreens().empty());
}

// --- Phantom Impulse -----------------------------------------------------------------------------------------------

class PhantomImpulseTest : public SkillOffersTest {
 protected:
  PhantomImpulseTest() { hermitFirst = false; }
  std::shared_ptr<PhantomImpulse> openOffer() {
    shell->loadPanel(std::string(PhantomImpulse::NAME));
    auto s = top<PhantomImpulse>();
    EXPECT_TRUE(s);
    if (s) { EXPECT_TRUE(s->missingParts().empty()) << FIRST_OF(s->missingParts()); }
    EXPECT_TRUE(waitForReply());
    return s;
  }
  void buy(PhantomImpulse& s, int package) {
    click(s.part("btn_buy_" + std::to_string(package + 1)));
    ASSERT_TRUE(s.part("popup")->visible());
    EXPECT_EQ(s.part<TextField>("popup.txt_desc")->text(), PhantomImpulse::confirmText(package));
    click(s.part("popup.btn_confirm"));
    ASSERT_TRUE(waitForReply());
    // A purchase asks for the data again.
    if (overlayUp()) { ASSERT_TRUE(waitForReply()); }
  }
};

// A purchase the tokens do not reach, then both packages bought: the record, the reward ids and the ticks.
TEST_F(PhantomImpulseTest, PackagesBought) {
  // Kaito's 250 tokens do not reach: the notice, and the record stays.
  auto s = openOffer();
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->scaleX(), 0.5f);
  const std::string kaitoSkills = Character::character_skills;
  buy(*s, 0);
  EXPECT_EQ(notices(), std::vector<std::string> { std::string(PhantomImpulse::NO_TOKENS) });
  EXPECT_FALSE(s->part("popup")->visible());
  EXPECT_EQ(Character::character_skills, kaitoSkills);
  EXPECT_EQ(Character::account_tokens.get(), 250);
  dismissNotices();
  s->destroy();

  signInAsHermit();
  ASSERT_FALSE(HasFatalFailure());
  // Kusa already owns the advanced hairstyle (from elsewhere): it is not listed twice.
  Character::character_hairs = "hair_349_1," + Character::character_hairs;
  Character::character_skills = "skill_1,skill_2";
  s = openOffer();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->part("btn_buy_1")->visible());
  EXPECT_TRUE(s->part("btn_buy_2")->visible());
  EXPECT_FALSE(s->part("tick_1")->visible());
  buy(*s, 1);
  EXPECT_EQ(Character::account_tokens.get(), 2001);
  EXPECT_TRUE(Character::hasSkill("skill_317"));
  EXPECT_FALSE(Character::hasSkill("skill_316"));
  EXPECT_EQ(Character::character_sets.substr(0, 12), "set_349_1:1,");
  EXPECT_EQ(Character::character_hairs.find("hair_349_1"), Character::character_hairs.rfind("hair_349_1"))
      << Character::character_hairs;
  auto reward = screen<GetReward>();
  ASSERT_TRUE(reward);
  EXPECT_EQ(reward->shownCells(), 3u);
  EXPECT_TRUE(closeRewards(*shell->loader())) << "the reward popup covers the packages";
  EXPECT_TRUE(s->part("tick_2")->visible());
  EXPECT_FALSE(s->part("btn_buy_2")->visible());
  EXPECT_TRUE(s->part("btn_buy_1")->visible()) << "the basic package is still offered";

  buy(*s, 0);
  EXPECT_EQ(Character::account_tokens.get(), 2);
  EXPECT_TRUE(Character::hasSkill("skill_316"));
  EXPECT_EQ(Character::character_sets.substr(0, 12), "set_348_1:1,");
  EXPECT_TRUE(Character::isItemOwned("set_348_1"));
  EXPECT_EQ(Character::character_hairs.rfind("hair_348_1", 0), 0u);
  ASSERT_TRUE(screen<GetReward>());
  EXPECT_TRUE(closeRewards(*shell->loader()));
  for (const char* part : { "tick_1", "tick_2" }) EXPECT_TRUE(s->part(part)->visible()) << part;
  for (const char* part : { "btn_buy_1", "btn_buy_2", "btn_free" }) EXPECT_FALSE(s->part(part)->visible()) << part;
  click(s->part("btn_close"));
  EXPECT_TRUE(s->destroyed());
  // The server keeps what was bought: the record it sends next lists both sets and hairstyles.
  Value data = call("SystemLogin.getCharacterData", Value::array({ 70201, Character::sessionkey }));
  const std::string sets = platform::toString(data["character_inventory"]["char_sets"]);
  const std::string hairs = platform::toString(data["character_inventory"]["char_hairs"]);
  for (const char* id : { "set_348_1", "set_349_1" }) EXPECT_NE(sets.find(id), std::string::npos) << sets;
  for (const char* id : { "hair_348_1", "hair_349_1" }) EXPECT_NE(hairs.find(id), std::string::npos) << hairs;
  EXPECT_EQ(platform::toInt(data["tokens"]), 2);
}

// The screens that no screen of this client opens yet (the sage-mode reset) or that open from data (Phantom
// Impulse), and the Scroll of Wisdom, as pictures.
TEST_F(PhantomImpulseTest, TheSageModeResetTheScrollAndThePackagesAsPictures) {
  signInAsHermit();
  ASSERT_FALSE(HasFatalFailure());
  platform::Renderer renderer;
  auto only = [&](const DisplayObjectPtr& screen) {
    for (const auto& child : std::vector(shell->loader()->children()))
      if (child != screen) child->removeFromParent();
  };
  {
    auto s = openExternal<ResetSenjutsu>(ResetSenjutsu::NAME);
    ASSERT_TRUE(s);
    click(s->board("secretMc.skill_1"));
    for (int f = 0; f < 45; ++f) stage->tick();
    only(shell->extContent);
    expectMatchesSnapshot(renderer.renderStage(*stage), "tests/skills/snapshots/reset_senjutsu.png");
    s->destroy();
  }
  {
    auto s = openExternal<ScrollOfWisdom>(ScrollOfWisdom::NAME);
    ASSERT_TRUE(s);
    ASSERT_TRUE(until([&] { return s->drawn(); }));
    only(shell->extContent);
    expectMatchesSnapshot(renderer.renderStage(*stage), "tests/skills/snapshots/scroll_of_wisdom.png");
    s->destroy();
  }
  auto s = openOffer();
  ASSERT_TRUE(s);
  settle();
  only(s);
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/skills/snapshots/phantom_impulse.png");
}

}  // namespace
}  // namespace dw::test
