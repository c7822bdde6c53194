// The academy and the advanced academy against the local server: the academy's pages of seven, its prices and
// learning (every reply the server gives to a purchase), a skill movie that cannot be had, and the advanced
// academy's chain cards, the upgrade gate and an upgrade.
#include <gtest/gtest.h>

#include "Storage/GameData.h"
#include "skills/Academy.h"
#include "skills/AdvancedAcademy.h"
#include "support/ListReads.h"
#include "support/SkillScreensFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::TextField;

class AcademyTest : public SkillScreensTest {
 protected:
  void SetUp() override {
    SkillScreensTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : { "Panels.Recharge", "Popups.EmblemUpgrade" }) {
      shell->setScreenClass(name, [this, name = std::string(name)](main&, const Value&) {
        opened.push_back(name);
        return nullptr;
      });
    }
  }
  template <class T>
  std::shared_ptr<T> openScreen() {
    shell->loadPanel(std::string(T::NAME));
    auto screen = top<T>();
    EXPECT_TRUE(screen);
    if (screen) { EXPECT_TRUE(screen->missingParts().empty()) << FIRST_OF(screen->missingParts()); }
    return screen;
  }
  // The academy with the skill of the tab shown in the info box.
  void select(Academy& a, int tab, const std::string& id) {
    ASSERT_TRUE(until([&] { return !a.loading(); }));
    a.loadElement(tab);
    ASSERT_TRUE(until([&] { return !a.loading(); }));
    for (int s = 0; s < Academy::SLOTS; ++s)
      if (a.slotSkill(s) == id) return click(a.slot(s));
    FAIL() << id << " not on tab " << tab;
  }
  std::vector<std::string> opened;
};

TEST_F(AcademyTest, PagesPricesAndAMovieThatCannotBeHadIsSkipped) {
  auto academy = GameData::get("academy");
  ASSERT_TRUE(academy && academy->is_object());
  // Eight wind skills: two pages, the second of one slot; skill_4004 has no movie and is skipped.
  (*academy)["wind"] =
      Value::array({ "skill_1", "skill_4004", "skill_5", "skill_7", "skill_8", "skill_9", "skill_10", "skill_11" });
  (*academy)["water"] = Value::array({});
  auto a = openScreen<Academy>();
  ASSERT_TRUE(a);
  ASSERT_TRUE(until([&] { return !a->loading(); }));
  EXPECT_EQ(a->part<TextField>("txt_page")->text(), "1 / 2");
  EXPECT_EQ(a->filled(), 6) << "the skill without a movie is skipped and the page goes on";
  EXPECT_EQ(a->slotSkill(0), "skill_1");
  EXPECT_EQ(a->slotSkill(1), "skill_5");
  EXPECT_FALSE(a->slot(6)->visible());

  // Prices: gold when there is one (formatted), else tokens; owned skills show the owned frame.
  struct Price {
    int slot;
    int frame;
    const char* text;
  } prices[] = { { 0, 3, nullptr }, { 1, 1, "1.7K" }, { 3, 1, "5.1K" } };
  for (const Price& p : prices) {
    auto price = std::dynamic_pointer_cast<platform::display::MovieClip>(childOf(a->slot(p.slot), "priceMC"));
    EXPECT_EQ(price->currentFrame(), p.frame) << a->slotSkill(p.slot);
    if (p.text) { EXPECT_EQ(textOf(price, "txt_gold"), p.text); }
  }
  click(a->part("btn_prev"));
  EXPECT_EQ(a->currentPage(), 1);
  click(a->part("btn_next"));
  ASSERT_TRUE(until([&] { return !a->loading(); }));
  EXPECT_EQ(a->part<TextField>("txt_page")->text(), "2 / 2");
  EXPECT_EQ(a->filled(), 1);
  click(a->part("btn_next"));
  EXPECT_EQ(a->currentPage(), 2);

  a->loadElement(4);
  ASSERT_TRUE(until([&] { return !a->loading(); }));
  EXPECT_EQ(a->part<TextField>("txt_page")->text(), "1 / 0");
  EXPECT_EQ(a->filled(), 0);
  click(a->part("buyTokens"));
  EXPECT_EQ(opened, std::vector<std::string> { "Panels.Recharge" });
}

TEST_F(AcademyTest, TheInfoBoxsSkillPlaysInThePreviewPane) {
  Character::is_stickman = false;
  auto academy = GameData::get("academy");
  ASSERT_TRUE(academy && academy->is_object());
  (*academy)["wind"] = Value::array({ "skill_1", "skill_5" });
  auto a = openScreen<Academy>();
  ASSERT_TRUE(a);
  ASSERT_TRUE(until([&] { return !a->loading(); }));
  ASSERT_EQ(a->slotSkill(0), "skill_1");
  click(a->slot(0));
  expectPreviewPlays(a->preview(), childOf(a->part("skillInfoMC"), "btn_preview"));
}

TEST_F(AcademyTest, EveryPurchaseReply) {
  auto a = openScreen<Academy>();
  ASSERT_TRUE(a);
  ASSERT_TRUE(until([&] { return !a->loading(); }));
  // Against the server: the thunder tab's skill_45 (genjutsu, level 37, 3800 gold) is learned, then owned; skill_16 is
  // lightning, which Kaito lacks; the fire tab's skill_4 needs level 71.
  struct Case {
    int tab;
    const char* skill;
    const char* notice;
  } cases[] = {
    { 2, "skill_45", nullptr },
    { 2, "skill_45", "You already own this skill." },
    { 2, "skill_16", "You cannot learn jutsu from this element." },
    { 1, "skill_4", "Your level is not high enough for this item." },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skill);
    select(*a, c.tab, c.skill);
    if (HasFatalFailure()) return;
    EXPECT_EQ(a->selectedSkill(), c.skill);
    a->learnSkill();
    ASSERT_TRUE(until([&] { return !overlayUp(); }));
    EXPECT_EQ(notices(), c.notice ? std::vector<std::string> { c.notice } : std::vector<std::string> {});
    dismissNotices();
  }
  EXPECT_EQ(Character::character_gold.get(), "206200");
  EXPECT_EQ(a->part<TextField>("txt_gold")->text(), "206200");
  EXPECT_EQ(Character::hasSkill("skill_45"), 1);
  ASSERT_TRUE(until([&] { return !a->loading(); }));

  // The replies the server gives other characters, fed to the screen: a status it does not know is an error.
  struct Fed {
    Value reply;
    const char* notice;
    const char* opens;
  } replies[] = {
    { Value { { "status", 3 } }, "You dont have enough resources to learn this skill.", nullptr },
    { Value { { "status", 6 } }, nullptr, "Popups.EmblemUpgrade" },
    { Value { { "status", 7 } }, nullptr, "Popups.EmblemUpgrade" },
  };
  for (const Fed& r : replies) {
    opened.clear();
    a->buyResponse(r.reply);
    EXPECT_EQ(notices(), r.notice ? std::vector<std::string> { r.notice } : std::vector<std::string> {});
    EXPECT_EQ(opened, r.opens ? std::vector<std::string> { r.opens } : std::vector<std::string> {});
    dismissNotices();
  }
  a->buyResponse(Value { { "status", 0 }, { "error", "E42" } });
  EXPECT_NE(errorCodeLine().find("E42"), std::string::npos);
}

TEST_F(AcademyTest, AdvancedCardsShowTheirStepAndTheUpgradeGate) {
  auto a = openScreen<AdvancedAcademy>();
  ASSERT_TRUE(a);
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  // The server's fire chains: skill_1, 14, 22, 23 (Kaito owns the first three) and skill_26, 34, 53, 59 (none).
  ASSERT_TRUE(a->card(0) && a->card(1));
  EXPECT_EQ(textOf(a->cardClip(0), "lvTxt"), "3 / 4");
  EXPECT_DOUBLE_EQ(childOf(a->cardClip(0), "percentBar")->scaleX(), 0.75);
  EXPECT_EQ(textOf(a->cardClip(1), "maxTxt"), "LEARN.");
  EXPECT_FALSE(childOf(a->cardClip(1), "percentBar")->visible());
  EXPECT_FALSE(a->cardClip(2)->visible());

  // Cards of chains the test gives: owned steps are counted from the highest owned one.
  Character::character_skills = "skill_2,skill_7,skill_9,skill_12,skill_27";
  Value chains {
    { "status", 1 },
    { "chains",
      { { "taijutsu",
          Value::array(
              { Value { { "name", "a" }, { "skills", Value::array({ "skill_2", "skill_7", "skill_9", "skill_12" }) } },
                Value { { "name", "b" },
                        { "skills", Value::array({ "skill_25", "skill_28", "skill_27", "skill_38" }) } },
                Value { { "name", "c" }, { "skills", Value::array({ "skill_31", "skill_40" }) } } }) } } }
  };
  a->onChainsLoaded(chains);
  a->onSelectElement(3);
  struct Card {
    int index;
    const char* max;
    const char* level;
    const char* current;
    const char* next;
  } cards[] = {
    { 0, "MAX.", "", "skill_12", "skill_12" },
    { 1, "", "3 / 4", "skill_27", "skill_38" },
    { 2, "LEARN.", "", "skill_31", "skill_31" },
  };
  for (const Card& c : cards) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(textOf(a->cardClip(c.index), "maxTxt"), c.max);
    EXPECT_EQ(textOf(a->cardClip(c.index), "lvTxt"), c.level);
    EXPECT_EQ(a->card(c.index)->current, c.current);
    EXPECT_EQ(a->card(c.index)->next, c.next);
  }
  EXPECT_NE(a->cardTooltip(2).find("\n\nPlease obtain the base skill first."), std::string::npos);
  a->onSkillCardClick(2);
  EXPECT_EQ(LAST_OF(shell->messages),
            "Please obtain the base skill first: Lotus Dragon Formation\n(Available in the Academy)");
  a->onSkillCardClick(0);
  EXPECT_FALSE(a->upgradeViewShown()) << "a maxed card does nothing";

  // skill_38 needs level 72 and 0 tokens: the button shows at level 72, not at 71.
  auto button = childOf(a->part("costBar"), "btn_upgrade");
  struct Gate {
    const char* level;
    int tokens;
    bool shown;
  } gates[] = { { "72", 0, true }, { "71", 0, false }, { "90", 0, true } };
  for (const Gate& g : gates) {
    Character::character_lvl = g.level;
    Character::account_tokens = g.tokens;
    a->onSkillCardClick(1);
    EXPECT_TRUE(a->upgradeViewShown());
    EXPECT_EQ(button->visible(), g.shown) << "level " << g.level;
    EXPECT_EQ(textOf(a->part("costBar"), "levelTxt"), "72");
  }
}

TEST_F(AcademyTest, AnUpgradeReplacesTheOwnedStep) {
  Character::character_skill_set = Character::character_equipped_skills = "skill_22,skill_1";
  ASSERT_EQ(call("CharacterService.equipSkillSet",
                 Value::array({ 70001, Character::sessionkey, "skill_22,skill_1" }))["status"],
            Value(1));
  auto a = openScreen<AdvancedAcademy>();
  ASSERT_TRUE(a);
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  // skill_23 needs level 41 and 0 tokens: Kaito at 42 may.
  a->onSkillCardClick(0);
  auto button = childOf(a->part("costBar"), "btn_upgrade");
  ASSERT_TRUE(button->visible());
  click(button);
  ASSERT_TRUE(until([&] { return !overlayUp(); }));
  EXPECT_NE(LAST_OF(shell->messages).find("Viper Wheel Art"), std::string::npos);
  EXPECT_EQ(Character::character_skill_set, "skill_23,skill_1") << "the reply's set";
  EXPECT_EQ(Character::character_equipped_skills, "skill_23,skill_1");
  EXPECT_EQ(Character::hasSkill("skill_22"), 0);
  EXPECT_EQ(Character::hasSkill("skill_23"), 1);
  EXPECT_EQ(textOf(a->cardClip(0), "maxTxt"), "MAX.") << "the same kind drawn again";
  EXPECT_FALSE(a->upgradeViewShown());
  // The server refuses a second upgrade of the same step with its text; the record stays.
  a->onUpgradeResponse(Value { { "status", 2 }, { "result", "You already own this skill." } });
  EXPECT_EQ(LAST_OF(shell->messages), "You already own this skill.");
  EXPECT_EQ(Character::character_skill_set, "skill_23,skill_1");
}

}  // namespace
}  // namespace dw::test
