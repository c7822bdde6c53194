// The event's trial-skill picker against the local server (devserver/fixtures/anniversary_2026.json lends
// twelve skills): the lists of each tab pair, five a page, equipping up to eight, removing and switching slots,
// Reset, the search, icons of a drawing replaced before they arrive, a slot whose movie is missing, and closing,
// which saves the set or, refused, leaves the record as it was.
#include <gtest/gtest.h>

#include "events/AnniversarySkillSelection.h"
#include "platform/display/TextField.h"
#include "shell/Tolvenhart.h"
#include "support/ListReads.h"
#include "support/SkillScreensFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::TextField;
using Picker = AnniversarySkillSelection;

class TrialSkillsTest : public SkillScreensTest {
 protected:
  void SetUp() override {
    SkillScreensTest::SetUp();
    if (HasFatalFailure()) return;
    // The event catalogue as the character select keeps it.
    Character::event_data = call("EventsService.get", Value::array({ 70001, Character::sessionkey }))["events"];
    Character::character_skill_set_original = "skill_1,skill_2";
  }
  void TearDown() override {
    Character::event_data = nullptr;
    SkillScreensTest::TearDown();
  }

  std::shared_ptr<Picker> controller() const {
    auto made = std::static_pointer_cast<Destroyable>(shell->extClassLoaded);
    return std::dynamic_pointer_cast<Picker>(made);
  }
  // The picker opened as the HUD opens it, its trial list in and its first page drawn.
  std::shared_ptr<Picker> open() {
    shell->loadExternalSwfPanel(std::string(Picker::NAME), std::string(Picker::NAME));
    EXPECT_TRUE(until([&] { return controller() && controller()->opened() && !controller()->isLoading(); }));
    auto s = controller();
    if (s) { EXPECT_TRUE(s->missingParts().empty()) << FIRST_OF(s->missingParts()); }
    settle();
    return s;
  }
  std::vector<std::string> shownCells(const Picker& s) {
    std::vector<std::string> out;
    for (int c = 0; c < Picker::CELLS; ++c)
      if (s.cell(c)->visible()) out.push_back(s.cellSkill(c));
    return out;
  }
  std::vector<std::string> filledSlots(const Picker& s) {
    std::vector<std::string> out;
    for (int i = 0; i < Picker::SLOTS; ++i) out.push_back(s.slotSkill(i));
    return out;
  }
  platform::display::DisplayObjectPtr panelPart(const Picker& s, const std::string& name) { return s.part(name); }
  void clickPart(const Picker& s, const std::string& name) { click(panelPart(s, name)); }
  bool settled(const Picker& s) {
    return until([&] { return !s.isLoading(); });
  }
  std::string serverSet() {
    Value data = call("SystemLogin.getCharacterData", Value::array({ 70001, Character::sessionkey }));
    return platform::toString(data["character_sets"]["skills"]);
  }
};

TEST_F(TrialSkillsTest, EachTabPairListsItsTrialSkillsFiveAPage) {
  auto s = open();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->part<TextField>("txt_timer")->text(), "Ends in 6 days");
  EXPECT_EQ(s->part<platform::display::MovieClip>("btn_buff")->currentFrame(), 3);
  EXPECT_EQ(s->part<platform::display::MovieClip>("btn_debuff")->currentFrame(), 1);
  struct Case {
    const char* type;
    const char* category;
    std::vector<std::string> listed;
    const char* pages;
    std::vector<std::string> firstPage;
  } cases[] = {
    // skill_41's type and category are texts: they match by value.
    { "btn_buff",
      "btn_offense",
      { "skill_40", "skill_41", "skill_43", "skill_46", "skill_47", "skill_48", "skill_49" },
      "1/2",
      { "skill_40", "skill_41", "skill_43", "skill_46", "skill_47" } },
    { "btn_buff", "btn_defense", { "skill_50", "skill_51" }, "1/1", { "skill_50", "skill_51" } },
    // skill_4004 has no movie on the content host: its cell stays hidden.
    { "btn_debuff", "btn_offense", { "skill_52", "skill_4004", "skill_54" }, "1/1", { "skill_52", "skill_54" } },
    { "btn_debuff", "btn_defense", {}, "1/1", {} },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.category);
    clickPart(*s, c.type);
    ASSERT_TRUE(settled(*s));
    clickPart(*s, c.category);
    ASSERT_TRUE(settled(*s));
    EXPECT_EQ(s->selectedCategory(), c.listed);
    EXPECT_EQ(s->part<TextField>("txt_page")->text(), c.pages);
    EXPECT_EQ(shownCells(*s), c.firstPage);
    clickPart(*s, "btn_prev");
    EXPECT_EQ(s->currentPage(), 1) << "no page before the first";
  }
  // The second page of buff / offense holds the last two; there is no third.
  clickPart(*s, "btn_buff");
  ASSERT_TRUE(settled(*s));
  clickPart(*s, "btn_offense");
  ASSERT_TRUE(settled(*s));
  clickPart(*s, "btn_next");
  ASSERT_TRUE(settled(*s));
  EXPECT_EQ(s->part<TextField>("txt_page")->text(), "2/2");
  EXPECT_EQ(shownCells(*s), (std::vector<std::string> { "skill_48", "skill_49" }));
  clickPart(*s, "btn_next");
  EXPECT_EQ(s->currentPage(), 2);

  // A search stays within the tab pair and ignores case; a tab shows its whole list again, the text kept.
  s->part<TextField>("txt_search")->setText("LOTUS");
  clickPart(*s, "btn_search");
  EXPECT_EQ(s->selectedCategory(), std::vector<std::string> { "skill_41" });
  EXPECT_EQ(s->currentPage(), 1);
  ASSERT_TRUE(settled(*s));
  clickPart(*s, "btn_defense");
  EXPECT_EQ(s->selectedCategory(), (std::vector<std::string> { "skill_50", "skill_51" }));
  EXPECT_EQ(s->part<TextField>("txt_search")->text(), "LOTUS");
}

TEST_F(TrialSkillsTest, EightSlotsFillSwitchAndEmptyAndAMissingMovieLeavesOnlyItsSlotEmpty) {
  // Slot 1's skill has no movie: it stays empty while the later slots fill.
  Character::character_skill_set = "skill_1,skill_4004,skill_2";
  auto s = open();
  ASSERT_TRUE(s);
  ASSERT_TRUE(until([&] { return !s->slotSkill(2).empty(); }));
  EXPECT_EQ(filledSlots(*s), (std::vector<std::string> { "skill_1", "", "skill_2", "", "", "", "", "" }));

  // Equipping marks the cell at once and shows its detail; five more make eight; a ninth is refused.
  auto equipButton = [&](int c) { return childOf(s->cell(c), "btn_equip_skill"); };
  click(equipButton(0));
  EXPECT_FALSE(equipButton(0)->visible());
  EXPECT_EQ(textOf(s->cell(0), "txt_equipped"), "Equipped");
  EXPECT_EQ(s->selectedSkill(), "skill_40") << "the equip click reaches the cell too";
  for (int c = 1; c <= 4; ++c) click(equipButton(c));
  ASSERT_EQ(s->equippedSkill().size(), 8u);
  clickPart(*s, "btn_next");
  ASSERT_TRUE(settled(*s));
  click(equipButton(0));
  EXPECT_EQ(s->equippedSkill().size(), 8u) << "a ninth skill is refused";
  EXPECT_TRUE(equipButton(0)->visible()) << "its cell keeps the button";
  EXPECT_EQ(s->selectedSkill(), "skill_48") << "its detail shows all the same";
  ASSERT_TRUE(until([&] { return !s->slotSkill(7).empty(); }));

  // The same slot twice: no switch, no mark; slot 0 then slot 3: they trade places and lose their glow.
  click(s->slot(0));
  click(s->slot(0));
  EXPECT_EQ(ITEM_OF(s->equippedSkill(), 0), "skill_1");
  EXPECT_TRUE(s->slot(0)->filters().empty());
  click(s->slot(0));
  click(s->slot(3));
  EXPECT_EQ(ITEM_OF(s->equippedSkill(), 0), "skill_40");
  EXPECT_EQ(ITEM_OF(s->equippedSkill(), 3), "skill_1");
  EXPECT_TRUE(s->slot(0)->filters().empty());

  // Removing slot 2 moves the later ones up; Reset goes back to the character-select set.
  ASSERT_TRUE(until([&] { return s->slotSkill(3) == "skill_1"; }));
  click(childOf(s->slot(2), "btn_close_slot"));
  EXPECT_EQ(s->equippedSkill(), (std::vector<std::string> { "skill_40", "skill_4004", "skill_1", "skill_41", "skill_43",
                                                            "skill_46", "skill_47" }));
  ASSERT_TRUE(settled(*s));
  clickPart(*s, "btn_clear");
  EXPECT_EQ(textOf(panelPart(*s, "btn_clear"), "txt"), "Reset");
  EXPECT_EQ(s->equippedSkill(), (std::vector<std::string> { "skill_1", "skill_2" }));
  EXPECT_EQ(Character::character_skill_set, "skill_1,skill_4004,skill_2") << "nothing is saved yet";
}

TEST_F(TrialSkillsTest, ClosingSavesTheSetAndARefusedSaveKeepsTheRecord) {
  auto s = open();
  ASSERT_TRUE(s);
  // Reset to an empty character-select set: closing is refused before anything is sent.
  Character::character_skill_set_original = "";
  clickPart(*s, "btn_clear");
  EXPECT_TRUE(s->equippedSkill().empty());
  clickPart(*s, "btn_close");
  EXPECT_EQ(notices(), std::vector<std::string> { "Equipped skill cannot empty" });
  EXPECT_FALSE(overlayUp());
  dismissNotices();

  // Trial skills alone: the server wants one owned skill with them; the screen stays and the record is untouched.
  ASSERT_TRUE(settled(*s));
  click(childOf(s->cell(0), "btn_equip_skill"));
  clickPart(*s, "btn_close");
  ASSERT_TRUE(waitForReply());
  EXPECT_EQ(LAST_OF(shell->messages), "Equip at least 1 owned skill to use trial skills.");
  EXPECT_FALSE(s->destroyed());
  EXPECT_EQ(Character::character_skill_set, "skill_1,skill_2");
  EXPECT_EQ(Character::character_equipped_skills, "skill_1,skill_2");
  EXPECT_EQ(serverSet(), "skill_1,skill_2");

  // With an owned skill the set is saved, the record follows and the screen leaves the host.
  Character::character_skill_set_original = "skill_1";
  clickPart(*s, "btn_clear");
  ASSERT_TRUE(settled(*s));
  click(childOf(s->cell(1), "btn_equip_skill"));
  const size_t messages = shell->messages.size();
  clickPart(*s, "btn_close");
  ASSERT_TRUE(until([&] { return s->destroyed(); }));
  EXPECT_EQ(shell->messages.size(), messages) << "no message on success";
  EXPECT_EQ(serverSet(), "skill_1,skill_41");
  EXPECT_EQ(Character::character_skill_set, "skill_1,skill_41");
  EXPECT_EQ(Character::character_equipped_skills, "skill_1,skill_41");
  EXPECT_EQ(shell->extContent, nullptr);
  EXPECT_EQ(s->art()->numChildren(), 1) << "panelMC stays, emptied";
}

TEST_F(TrialSkillsTest, ARefusedTrialListClosesTheScreen) {
  // A session the server no longer knows: the reply has no text of its own.
  const std::string key = Character::sessionkey;
  Character::sessionkey = "expired";
  shell->loadExternalSwfPanel(std::string(Picker::NAME), std::string(Picker::NAME));
  ASSERT_TRUE(until([&] { return controller() != nullptr; }));
  auto s = controller();
  ASSERT_TRUE(until([&] { return s->destroyed(); }));
  EXPECT_EQ(LAST_OF(shell->messages), "Unknown Error");
  EXPECT_FALSE(overlayUp());
  EXPECT_EQ(shell->extContent, nullptr) << "the screen leaves the host";
  EXPECT_EQ(Character::character_skill_set, "skill_1,skill_2");
  Character::sessionkey = key;
}

TEST_F(TrialSkillsTest, LateIconsStayOutOfTheirReplacedCellsAndClosingKeepsOtherScreensTooltips) {
  SkillIconCache::reset();
  // Another screen's hover text, beneath the picker.
  auto beneath = std::make_shared<platform::display::Sprite>();
  shell->loader()->addChild(beneath);
  Tolvenhart::showDynamicTooltip(beneath, "Beneath");

  shell->loadExternalSwfPanel(std::string(Picker::NAME), std::string(Picker::NAME));
  ASSERT_TRUE(until([&] { return controller() && controller()->opened(); }));
  auto s = controller();
  ASSERT_TRUE(s->isLoading()) << "the first page's icons are on their way";
  // Before they arrive, a search draws the cells again with one skill.
  s->part<TextField>("txt_search")->setText("ember");
  clickPart(*s, "btn_search");
  ASSERT_TRUE(settled(*s));
  settle(500);
  EXPECT_EQ(shownCells(*s), std::vector<std::string> { "skill_48" });
  for (int c = 0; c < Picker::CELLS; ++c) {
    auto holder =
        std::dynamic_pointer_cast<DisplayObjectContainer>(childOf(childOf(s->cell(c), "iconMC"), "iconHolder"));
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->numChildren(), c == 0 ? 1 : 0) << "cell " << c;
  }
  s->destroy();
  EXPECT_TRUE(beneath->hasProperty("metaData")) << "the screen beneath keeps its hover text";
}

}  // namespace
}  // namespace dw::test
