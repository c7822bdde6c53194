// The PvP room's skill picker on the content host's skill movies: the room's list filtered by value, five a page,
// with its search; equip, remove, swap and Reset with the Reset count; closing, which sends the slot order or
// refuses an empty list; and the room's own list, which the picker never edits.
#include <gtest/gtest.h>

#include "Storage/SkillLibrary.h"
#include "platform/display/TextField.h"
#include "pvp/SkillSelection.h"
#include "support/CloseNotices.h"
#include "support/ListReads.h"
#include "support/SkillScreensFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using platform::display::MovieClip;
using platform::display::TextField;

// Eleven buff / offense skills (one with its figures as texts), two debuff / offense, one debuff / defense and one
// of a type no tab shows.
Value roomList() {
  Value list = Value::array();
  // The order of these ten ids is the order the page cases expect: the first five fill page one
  // and the next five fill page two.
  for (const char* id : { "skill_1", "skill_2", "skill_40", "skill_43", "skill_46", "skill_47", "skill_48", "skill_49",
                          "skill_50", "skill_51" })
    list.push_back({ { "id", id }, { "type", 1 }, { "cat", 1 } });
  // Added after the ten, this is the eleventh record to match buff and offense, so it stands alone
  // on page three and shows that the texts "1" pass the filter.
  list.push_back({ { "id", "skill_41" }, { "type", "1" }, { "cat", "1" } });
  list.push_back({ { "id", "skill_52" }, { "type", 2 }, { "cat", 1 } });
  list.push_back({ { "id", "skill_54" }, { "type", 2 }, { "cat", 1 } });
  list.push_back({ { "id", "skill_7" }, { "type", 2 }, { "cat", 2 } });
  list.push_back({ { "id", "skill_9" }, { "type", 3 }, { "cat", 1 } });
  return list;
}

class PvPSkillSelectionTest : public SkillScreensTest {
 protected:
  // Builds a picker whose send callback appends to sent, then gives it the equipped ids and the
  // room's list. The checks are EXPECT because gtest's ASSERT returns without a value, which a
  // method with a result cannot do.
  std::shared_ptr<SkillSelection> open(const Value& equipped) {
    picker =
        std::make_shared<SkillSelection>(*shell, [this](const std::vector<std::string>& ids) { sent.push_back(ids); });
    EXPECT_TRUE(picker->missingParts().empty()) << FIRST_OF(picker->missingParts());
    shell->loader()->addChild(picker);
    picker->setContext(nullptr);
    picker->setEquippedSkills(equipped);
    picker->setSkillList(roomList());
    EXPECT_TRUE(until([&] { return !picker->isLoading(); }));
    return picker;
  }
  // Clicks the child at a dotted path of the picker's art and waits until loading has ended, so
  // that a check made right after a tab, page or equip press reads the settled screen.
  void press(const std::string& path) {
    click(picker->art()->getChildByPath(path));
    EXPECT_TRUE(until([&] { return !picker->isLoading(); }));
  }
  // Hidden cells are skipped, so a page with one skill gives a list of one and an empty tab gives
  // an empty list.
  std::vector<std::string> shownCells() const {
    std::vector<std::string> out;
    for (int c = 0; c < SkillSelection::CELLS; ++c)
      if (picker->cell(c)->visible()) out.push_back(picker->cellSkill(c));
    return out;
  }
  // A missing field yields a text that names its path, so the comparison fails with a readable
  // message instead of reading through a null pointer.
  std::string text(const std::string& path) const {
    auto field = std::dynamic_pointer_cast<TextField>(picker->art()->getChildByPath(path));
    return field ? field->text() : "<no " + path + ">";
  }

  std::shared_ptr<SkillSelection> picker;
  // One entry for each call of the send callback; an empty outer list means that nothing was sent,
  // which is different from sending an empty list.
  std::vector<std::vector<std::string>> sent;
};

TEST_F(PvPSkillSelectionTest, TheRoomListShowsByTypeAndCategoryFiveAPageAndSearchesWithinTheTab) {
  open(Value::array({ "skill_40" }));
  EXPECT_FALSE(picker->part("timerMc")->visible()) << "no countdown outside matchmaking";
  // Frame 3 marks a chosen tab and frame 1 one that is not chosen: the picker starts on buff and
  // offense.
  EXPECT_EQ(picker->part<MovieClip>("btn_buff")->currentFrame(), 3);
  EXPECT_EQ(picker->part<MovieClip>("btn_offense")->currentFrame(), 3);
  EXPECT_EQ(picker->part<MovieClip>("btn_debuff")->currentFrame(), 1);
  struct Case {
    const char* type;
    const char* category;
    size_t listed;
    std::vector<std::pair<std::string, std::vector<std::string>>> pages;  // page text, cells
  } cases[] = {
    // The texts "1" match as the number 1; a type 3 record is in no tab.
    { "btn_buff",
      "btn_offense",
      11,
      { { "1/3", { "skill_1", "skill_2", "skill_40", "skill_43", "skill_46" } },
        { "2/3", { "skill_47", "skill_48", "skill_49", "skill_50", "skill_51" } },
        { "3/3", { "skill_41" } } } },
    { "btn_buff", "btn_defense", 0, { { "1/1", {} } } },
    { "btn_debuff", "btn_offense", 2, { { "1/1", { "skill_52", "skill_54" } } } },
    { "btn_debuff", "btn_defense", 1, { { "1/1", { "skill_7" } } } },
  };
  // The cases share one picker, so each presses both tabs and relies on the press to go back to
  // page one after the case before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.category);
    press(c.type);
    press(c.category);
    // selectedCategory is the filtered list across its pages, 11 for the first case, while
    // shownCells gives at most the five of the current page.
    EXPECT_EQ(picker->selectedCategory().size(), c.listed);
    for (size_t p = 0; p < c.pages.size(); ++p) {
      if (p > 0) press("btn_next");
      EXPECT_EQ(text("txt_page"), c.pages[p].first);
      EXPECT_EQ(shownCells(), c.pages[p].second);
    }
    press("btn_next");
    EXPECT_EQ(text("txt_page"), LAST_OF(c.pages).first) << "no page after the last";
  }

  // The search ignores case, stays within the tab pair and starts from its whole list each time; a tab shows its
  // whole list again and keeps the text.
  press("btn_buff");
  // The last case left the picker on debuff and defense, so both tabs are pressed again before
  // searching.
  press("btn_offense");
  std::string name = SkillLibrary::getSkillInfo("skill_41")->skill_name.toString();
  ASSERT_FALSE(name.empty());
  // Upper case makes the typed text differ from the stored name. The cast to unsigned char is
  // needed because toupper is undefined for a negative char.
  for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  struct Search {
    std::string typed;
    std::vector<std::string> found;
    std::string page;
  } searches[] = { { name, { "skill_41" }, "1/1" }, { "no such jutsu", {}, "1/1" }, { name, { "skill_41" }, "1/1" } };
  // The third search repeats the first after one that found nothing. It would stay empty if a
  // search filtered the previous result instead of the tab's list.
  for (const Search& s : searches) {
    picker->part<TextField>("txt_search")->setText(s.typed);
    press("btn_search");
    EXPECT_EQ(picker->selectedCategory(), s.found) << s.typed;
    EXPECT_EQ(text("txt_page"), s.page) << s.typed;
  }
  // Offense is still chosen, so the new list is skill_52 and skill_54.
  press("btn_debuff");
  EXPECT_EQ(picker->selectedCategory().size(), 2u) << "the new tab's whole list";
  EXPECT_EQ(text("txt_search"), name);
  press("btn_clearSearch");
  EXPECT_EQ(text("txt_search"), "");
}

TEST_F(PvPSkillSelectionTest, EquipRemoveSwapAndResetKeepTheCountAndCloseSendsTheSlotOrder) {
  // Kept in a variable so that it can be compared again after the picker's own list has been
  // changed.
  const Value roomEquipped = Value::array({ "skill_1", "skill_2" });
  open(roomEquipped);
  EXPECT_EQ(picker->equippedSkill(), (std::vector<std::string> { "skill_1", "skill_2" }));
  EXPECT_EQ(text("btn_clear.total"), "2");
  EXPECT_EQ(text("btn_clear.txt"), "Reset");

  // Each step: what it does and the list and count after it.
  struct Step {
    std::string what;
    std::function<void()> act;
    std::vector<std::string> after;
  } steps[] = {
    { "equip the third cell", [&] { press("item_2.btn_equip_skill"); }, { "skill_1", "skill_2", "skill_40" } },
    { "equip the fourth and fifth",
      [&] {
        press("item_3.btn_equip_skill");
        press("item_4.btn_equip_skill");
      },
      { "skill_1", "skill_2", "skill_40", "skill_43", "skill_46" } },
    { "remove the third slot: the fourth and fifth move up",
      [&] { press("skill_2.btn_close_slot"); },
      { "skill_1", "skill_2", "skill_43", "skill_46" } },
    { "the first slot, then the fourth: swapped",
      [&] {
        press("skill_0");
        press("skill_3");
      },
      { "skill_46", "skill_2", "skill_43", "skill_1" } },
    { "the first slot twice: nothing selected, nothing moved",
      [&] {
        // After the second press nothing is selected, so the press on the second slot merely
        // selects it. Were the first slot still selected, skill_46 and skill_2 would change
        // places.
        press("skill_0");
        press("skill_0");
        press("skill_1");
      },
      { "skill_46", "skill_2", "skill_43", "skill_1" } },
    { "a remove past the end",
      [&] { press("skill_6.btn_close_slot"); },
      { "skill_46", "skill_2", "skill_43", "skill_1" } },
  };
  // The steps build on one another: each starts from the list the step before it left.
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(picker->equippedSkill(), s.after) << s.what;
    EXPECT_EQ(text("btn_clear.total"), std::to_string(s.after.size())) << s.what;
  }
  EXPECT_TRUE(picker->cell(2)->getChildByName("btn_equip_skill")->visible()) << "a removed skill can be equipped again";

  // Up to eight; a ninth press does nothing and its cell keeps its button.
  press("btn_next");
  // Page two offers skill_47 to skill_51. Four skills are equipped, so the first four presses
  // reach eight and the fifth, on skill_51, is the one that is refused.
  for (int c = 0; c < 5; ++c) press("item_" + std::to_string(c) + ".btn_equip_skill");
  EXPECT_EQ(picker->equippedSkill().size(), 8u);
  EXPECT_TRUE(picker->cell(4)->getChildByName("btn_equip_skill")->visible());
  EXPECT_EQ(roomEquipped, (Value::array({ "skill_1", "skill_2" }))) << "the room's list is not the picker's";

  press("btn_clear");
  EXPECT_TRUE(picker->equippedSkill().empty());
  EXPECT_EQ(text("btn_clear.total"), "0");
  press("btn_close");
  EXPECT_FALSE(picker->destroyed());
  EXPECT_EQ(notices(), (std::vector<std::string> { std::string(SkillSelection::EMPTY_SET) }));
  EXPECT_TRUE(sent.empty());
  // The notice has to go before the next presses, because it lies over the cells they aim at.
  EXPECT_TRUE(closeNotices(*stage)) << "the notice covers the picker";

  // Reset did not change the page: the first two cells are still those of page two, which is why
  // skill_47 and skill_48 are sent.
  press("item_0.btn_equip_skill");
  press("item_1.btn_equip_skill");
  press("btn_close");
  EXPECT_TRUE(picker->destroyed());
  EXPECT_EQ(sent, (std::vector<std::vector<std::string>> { { "skill_47", "skill_48" } }));
}

TEST_F(PvPSkillSelectionTest, WithoutARoomListThePickerStartsFromTheCharactersOwnSet) {
  struct Case {
    Value room;
    std::string own;
    std::vector<std::string> start;
  } cases[] = {
    { Value::array({ "skill_7" }), "skill_1,skill_2", { "skill_7" } },
    { Value::array(), "skill_1,skill_2", { "skill_1", "skill_2" } },
    { Value::array(), "", {} },
  };
  // The first case also has a character set, which shows that a room list with entries takes
  // precedence over it.
  for (const Case& c : cases) {
    Character::character_skill_set = c.own;
    open(c.room);
    EXPECT_EQ(picker->equippedSkill(), c.start) << c.own;
    // Removes this picker before the next case opens another on the same loader; sent is checked
    // once after the loop, for the three of them.
    picker->destroy();
    EXPECT_FALSE(picker->parent()) << "gone from the screen";
  }
  EXPECT_TRUE(sent.empty()) << "a destroy sends nothing";
}

}  // namespace
}  // namespace dw::test
