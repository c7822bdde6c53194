// The encyclopedia's skill browser on a skill catalogue of the test's own, with the placeholder skill movies of the
// content folder (skills/skill_1 to skill_12 hold an icon); skill_9001 and above have no movie.
#include "EncyclopediaFixture.h"

#include "Storage/Character.h"
#include "Storage/SkillLibrary.h"
#include "components/PreviewSkill.h"
#include "encyclopedia/Encyclopedia_Skills.h"
#include "platform/display/Bitmap.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;

// Holds the open panel in skills, which find, settled and cellIds use unchecked, so openSkills
// comes first. The art names its cells skill_0 to skill_6, the same pattern as the catalogue ids:
// a path skill_2 means the third cell, which on the first wind page holds the skill skill_3.
class SkillBrowserTest : public EncyclopediaTest {
 protected:
  // damage and cp are loose values, as a talent row needs a fraction such as 0.5. An empty
  // description is replaced by one built from the name.
  static Value skillRow(const std::string& id, int type, int level, const std::string& name,
                        const std::string& description = "", Value damage = 10, Value cp = 5) {
    return { { "id", id },
             { "type", type },
             { "level", level },
             { "name", name },
             { "description", description.empty() ? "About " + name + "." : description },
             { "damage", damage },
             { "cp_cost", cp },
             { "cooldown", 3 },
             { "premium", id == "skill_2" } };
  }
  void SetUp() override {
    EncyclopediaTest::SetUp();
    // The wind rows, type 1, are out of order. skill_1 and skill_2 share level 1, so the name
    // decides between them: Air Blade, skill_2, goes before Breeze. skill_9001 at level 20 is
    // seventh and closes page 1; skill_7 at level 30 is the only one on page 2.
    Value rows = Value::array({
        skillRow("skill_3", 1, 5, "Gale Palm", "A push of air."),
        skillRow("skill_1", 1, 1, "Breeze"),
        skillRow("skill_2", 1, 1, "Air Blade"),
        skillRow("skill_4", 1, 10, "Vacuum Wave"),
        skillRow("skill_5", 1, 12, "Cyclone"),
        skillRow("skill_6", 1, 15, "Tempest", "Burns with a hot wind."),
        skillRow("skill_9001", 1, 20, "Storm Wall"),
        skillRow("skill_7", 1, 30, "Sky Rend"),
        skillRow("skill_8", 2, 1, "Fireball"),
        skillRow("skill_10", 9, 1, "Inner Flame", "", 0.5, 2),
        skillRow("skill_11", 8, 1, "Hidden Type"),
    });
    // At level 2 this skill would take the third place if the hidden flag were ignored.
    Value hidden = skillRow("skill_12", 1, 2, "Forgotten");
    hidden["catalog_hidden"] = true;
    rows.push_back(hidden);
    SkillLibrary::constructData(rows);
    // The level is stored as text and scales the talent figures; the learned list is ids joined by
    // commas, of which skill_30 has no row here.
    Character::character_lvl = "33";
    Character::character_skills = "skill_1,skill_30";
    Character::account_type = 0;
  }
  void TearDown() override {
    if (skills && !skills->destroyed()) skills->destroy();
    skills.reset();
    EncyclopediaTest::TearDown();
  }
  void openSkills() {
    skills =
        std::dynamic_pointer_cast<Encyclopedia_Skills>(shell->loadPanel(std::string(Encyclopedia_Skills::NAME), true));
    ASSERT_TRUE(skills);
    ASSERT_TRUE(skills->missingParts().empty()) << FIRST_OF(skills->missingParts());
  }
  platform::display::DisplayObjectPtr find(const std::string& path) const {
    return skills->art()->getChildByPath(path);
  }
  void press(const std::string& path) { click(find(path)); }
  void write(const std::string& path, const std::string& value) {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(find(path));
    ASSERT_TRUE(field) << path;
    field->setText(value);
  }
  std::string textOf(const std::string& path) const {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(find(path));
    return field ? field->text() : "<none>";
  }
  // Looks at the cells alone. A cell without a skill is not loading either, so a page of one skill
  // counts as done once that one has answered.
  bool settled() {
    return waitFor([&] {
      for (int i = 0; i < Encyclopedia_Skills::PAGE_SIZE; ++i)
        if (skills->cellStatus(i) == Encyclopedia_Skills::LOADING) return false;
      return true;
    });
  }
  std::vector<std::string> cellIds() const {
    std::vector<std::string> out;
    for (int i = 0; i < Encyclopedia_Skills::PAGE_SIZE; ++i)
      if (!skills->cellId(i).empty()) out.push_back(skills->cellId(i));
    return out;
  }
  // Sums up a holder in one comparable text. Any count but one gives the number in angle brackets,
  // with -1 for a holder that was not found. A single child gives its text after a prefix, the
  // word bitmap, or, for other kinds, its own name.
  std::string holderChild(const std::string& path) const {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(find(path));
    if (!holder || holder->numChildren() != 1) return "<" + std::to_string(holder ? holder->numChildren() : -1) + ">";
    auto child = holder->getChildAt(0);
    if (auto label = std::dynamic_pointer_cast<platform::display::TextField>(child)) return "text:" + label->text();
    if (std::dynamic_pointer_cast<platform::display::Bitmap>(child)) return "bitmap";
    return child->name();
  }
  // The calls sent beside the shell's own catalogue refresh.
  size_t browserCalls() const {
    size_t n = 0;
    for (const auto& c : gateway.calls()) n += c->command != "EventsService.get";
    return n;
  }
  std::shared_ptr<Encyclopedia_Skills> skills;
};

TEST_F(SkillBrowserTest, EachTabListsItsTypeByLevelThenNameWithoutHiddenSkillsSevenAPage) {
  openSkills();
  EXPECT_EQ(skills->currentElement(), "wind");
  EXPECT_EQ(skills->shownList(), (std::vector<std::string> { "skill_2", "skill_1", "skill_3", "skill_4", "skill_5",
                                                             "skill_6", "skill_9001", "skill_7" }))
      << "level, then name in lower case; the hidden skill_12 left out";
  EXPECT_EQ(textOf("txt_page"), "1/2");
  EXPECT_EQ(textOf("txt_title"), "Encyclopedia - Jutsu") << "the art's own title until a tab is pressed";
  press("btn_next");
  // Eight visible skills at seven a page leave one for page 2, and the path below is the second
  // cell, now empty.
  EXPECT_EQ(cellIds(), std::vector<std::string> { "skill_7" });
  EXPECT_FALSE(find("skill_1")->visible());
  struct Case {
    int tab;
    const char* title;
    std::vector<std::string> ids;
    const char* page;
  };
  // Tab 7 lists type 9: skill_10 shows and skill_11 of type 8 does not. The tab without skills
  // comes last because the check after the loop needs it still open.
  const Case cases[] = {
    { 1, "Encyclopedia - Fire Jutsu", { "skill_8" }, "1/1" },
    { 7, "Encyclopedia - Talent", { "skill_10" }, "1/1" },
    { 9, "Encyclopedia - Senjutsu", {}, "1/1" },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    press("btn_element_" + std::to_string(c.tab));
    EXPECT_EQ(textOf("txt_title"), c.title);
    EXPECT_EQ(skills->shownList(), c.ids);
    EXPECT_EQ(textOf("txt_page"), c.page);
    for (int t = 0; t < Encyclopedia_Skills::TABS; ++t)
      EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(find("btn_element_" + std::to_string(t)))->currentFrame(),
                t == c.tab ? 3 : 1);
    press("btn_next");
    EXPECT_EQ(textOf("txt_page"), c.page) << "a single page goes nowhere";
  }
  EXPECT_FALSE(find("skillInfoMC")->visible()) << "an empty tab shows no detail";
  EXPECT_EQ(browserCalls(), 0u) << "the browser sends nothing";
}

TEST_F(SkillBrowserTest, APageAsksForAllItsIconsAtOnceAndAnswersForAReplacedPageGoNowhere) {
  openSkills();
  // Not settled yet: all seven movies are outstanding when the next press replaces the page.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(skills->cellStatus(i), Encyclopedia_Skills::LOADING) << i;
  press("btn_next");
  ASSERT_TRUE(settled());
  EXPECT_EQ(holderChild("skill_0.iconMC.iconHolder"), "icon") << "skill_7's own icon";
  // skill_1, skill_3, skill_4, skill_5 and skill_6 have movies and stood in cells 1 to 5, so a
  // late answer would show up here as an icon.
  for (int i = 1; i < 7; ++i) EXPECT_EQ(holderChild("skill_" + std::to_string(i) + ".iconMC.iconHolder"), "<0>") << i;
  press("btn_prev");
  ASSERT_TRUE(settled());
  EXPECT_EQ(holderChild("skill_0.iconMC.iconHolder"), "icon");
  EXPECT_EQ(skills->cellStatus(6), Encyclopedia_Skills::NO_ARTWORK) << "skill_9001 has no movie";
  EXPECT_EQ(holderChild("skill_6.iconMC.iconHolder"), "text:No artwork");
  EXPECT_TRUE(find("skill_0.emblemMC")->visible()) << "skill_2 is premium";
  EXPECT_FALSE(find("skill_2.emblemMC")->visible());
  EXPECT_TRUE(find("skill_1.txt_learned")->visible()) << "skill_1 is in the learned list";
  EXPECT_FALSE(find("skill_0.txt_learned")->visible());
  EXPECT_EQ(textOf("skill_2.txt_name"), "Gale Palm");
  EXPECT_EQ(textOf("skill_2.txt_level"), "5");
  for (const char* value : { "0", "3", "" }) {
    write("txt_goToPage", value);
    press("btn_to_page");
    EXPECT_EQ(textOf("txt_page"), "1/2") << value;
  }
  write("txt_goToPage", "2");
  press("btn_to_page");
  EXPECT_EQ(textOf("txt_page"), "2/2");
}

TEST_F(SkillBrowserTest, SearchesLookInsideTheTabByNameDescriptionOrTheExactId) {
  openSkills();
  struct Case {
    bool byDescription;
    const char* query;
    std::vector<std::string> found;
  };
  // The query wind first finds nothing by name, then skill_6 by description: the second search
  // starts from the whole tab and not from the empty result. skill_7 stands on page 2, so the
  // search covers all pages of the tab.
  const Case cases[] = {
    { false, "BLADE", { "skill_2" } },   { false, "wind", {} },  // only Tempest's description has it
    { true, "wind", { "skill_6" } },     { true, "SKILL_7", { "skill_7" } },  // an exact id in capitals, in either mode
    { false, "skill_7", { "skill_7" } }, { false, "zzz", {} },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const std::vector<std::string> before = skills->shownList();
    if (skills->isDescription() != c.byDescription) press("btn_filter");
    EXPECT_EQ(skills->shownList(), before) << "switching the mode changes nothing before the search";
    EXPECT_EQ(find("btn_filter.filter_on")->visible(), c.byDescription);
    write("txt_search", c.query);
    press("btn_search");
    EXPECT_EQ(skills->shownList(), c.found);
    EXPECT_EQ(textOf("txt_page"), "1/1");
  }
  press("btn_element_1");
  write("txt_search", "skill_7");
  press("btn_search");
  EXPECT_TRUE(skills->shownList().empty()) << "another tab's skill is not found";
  press("btn_clearSearch");
  EXPECT_EQ(skills->shownList(), std::vector<std::string> { "skill_8" });
  EXPECT_EQ(textOf("txt_search"), "");
}

TEST_F(SkillBrowserTest, TheShownDamageAndCpCostOfTalentSkillsScaleWithTheLevel) {
  struct Case {
    Value figure;
    int type, level;
    int64_t shown;
  };
  // Type 9 multiplies by the level and drops the fraction: 0.5 times 33 is 16.5 and shows 16. Type
  // 1 does not, so 0.5 alone becomes 0, and 12.9 of type 2 becomes 12. Text that holds a number
  // counts as one, 7 times 3 being 21, and the text x gives 0.
  const Case cases[] = {
    { 0.5, 9, 33, 16 }, { 2, 9, 33, 66 }, { 0.5, 1, 33, 0 }, { 12.9, 2, 33, 12 }, { "7", 9, 3, 21 }, { "x", 9, 33, 0 },
  };
  for (const Case& c : cases)
    EXPECT_EQ(Encyclopedia_Skills::shownFigure(c.figure, c.type, c.level), c.shown)
        << platform::toString(c.figure) << " type " << c.type;

  openSkills();
  press("btn_element_7");
  press("skill_0");
  // skill_10 has damage 0.5 and cp_cost 2, and the level 33 comes from the character. The cooldown
  // of 3 is not scaled.
  EXPECT_EQ(textOf("skillInfoMC.txt_dmg"), "16");
  EXPECT_EQ(textOf("skillInfoMC.txt_cp"), "66");
  EXPECT_EQ(textOf("skillInfoMC.txt_cd"), "3");
  hover(find("skill_0"), true);
  const std::string tip = skills->cellTooltip(0);
  EXPECT_NE(tip.find("Damage: 16"), std::string::npos) << tip;
  EXPECT_NE(tip.find("CP Cost: 66"), std::string::npos) << tip;
  EXPECT_EQ(tip.find("[skill_10]"), std::string::npos) << "no id for a player";
}

TEST_F(SkillBrowserTest, AStaffViewerSeesTheIdInTheTooltip) {
  Character::account_type = 99;
  // tooltipFor is static, so no panel is opened; the flag passed as true asks for the id. skill_3
  // is type 1, hence its figures 10 and 5 stay as they are.
  const std::string tip = Encyclopedia_Skills::tooltipFor(SkillLibrary::getSkillInfo("skill_3")->toValue(), true);
  EXPECT_EQ(tip,
            "Gale Palm <font color=\"#aaaaaa\">[skill_3]</font>\n(Skill)\n\nLevel 5\n"
            "<font color=\"#ff0000\">Damage: 10</font>\n<font color=\"#0000ff\">CP Cost: 5</font>\n"
            "<font color=\"#ffcc00\">Cooldown: 3</font>\n\nA push of air.");
}

TEST_F(SkillBrowserTest, TheDetailIconFollowsItsCellsMovieAndThePreviewOpensAbovePageAndSelection) {
  // No wait follows, so the click on the third cell, which holds skill_3, comes while its movie is
  // still loading.
  openSkills();
  // Selected while its movie loads: the cell's status and the preview button.
  press("skill_2");
  EXPECT_EQ(skills->encyTagId(), "skill_3");
  EXPECT_TRUE(find("skillInfoMC")->visible());
  EXPECT_EQ(holderChild("skillInfoMC.iconMC.iconHolder"), "text:Loading...");
  EXPECT_TRUE(find("skillInfoMC.btn_preview")->visible());
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(find("skill_2"))->currentFrame(), 3);
  ASSERT_TRUE(settled());
  // The detail gets a bitmap of the icon while the cell keeps the live one, so selecting a skill
  // takes nothing out of the grid. detailSharpness must stay inside the class's own limits.
  EXPECT_EQ(holderChild("skillInfoMC.iconMC.iconHolder"), "bitmap") << "a snapshot once the icon arrived";
  EXPECT_GE(skills->detailSharpness(), Encyclopedia_Skills::MIN_SHARPNESS);
  EXPECT_LE(skills->detailSharpness(), Encyclopedia_Skills::MAX_SHARPNESS);
  EXPECT_EQ(holderChild("skill_2.iconMC.iconHolder"), "icon") << "the cell keeps its live icon";

  // A skill without a movie: no artwork and no preview.
  press("skill_6");
  EXPECT_EQ(holderChild("skillInfoMC.iconMC.iconHolder"), "text:No artwork");
  EXPECT_FALSE(find("skillInfoMC.btn_preview")->visible());

  // The fourth cell holds skill_4, the id that must still be selected once the preview is up.
  press("skill_3");
  EXPECT_EQ(browserCalls(), 0u) << "selecting sends nothing";
  press("skillInfoMC.btn_preview");
  auto host = shell->loader();
  // The last child of a container is drawn on top, so the popup must be the shell loader's last
  // one.
  auto popup = std::dynamic_pointer_cast<PreviewSkill>(host->getChildAt(host->numChildren() - 1));
  ASSERT_TRUE(popup) << "the preview above the browser";
  EXPECT_EQ(skills->encyTagId(), "skill_4");
  EXPECT_EQ(textOf("txt_page"), "1/2");
  popup->destroy();
  EXPECT_FALSE(find("skillInfoMC.btn_learn")->visible()) << "nothing is learned here";

  // Any page change forgets the selection.
  press("btn_next");
  EXPECT_EQ(skills->encyTagId(), "");
  EXPECT_FALSE(find("skillInfoMC")->visible());
}

}  // namespace
}  // namespace dw::test
