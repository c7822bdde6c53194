// The encyclopedia's pet browser on a pet list and catalogue of the test's own, with the placeholder pet movies
// (pets/pet_1 to pet_4, each with `icon`, `PetStaticFullBody`, the body under its id and `Skill_0` to `Skill_5`).
#include "EncyclopediaFixture.h"

#include "Storage/PetInfo.h"
#include "encyclopedia/Encyclopedia_Pets.h"
#include "shell/PreviewManager.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Fills the pet catalogue and the encyclopedia setting from the same five ids, then leaves the
// opening to the test, because one test closes the browser and opens it a second time.
class PetBrowserTest : public EncyclopediaTest {
 protected:
  // Attack number a, counted from 0, gets level a + 1, cooldown a and one of two animations in
  // turn. Three attacks give attack_01, attack_02, attack_01, and the third is Bite 3 with level 3
  // and cooldown 2, the figures the skill tooltip is checked for.
  static Value pet(const std::string& id, const std::string& name, int attacks, bool emblem = false) {
    Value list = Value::array();
    for (int a = 0; a < attacks; ++a)
      list.push_back({ { "name", "Bite " + std::to_string(a + 1) },
                       { "level", a + 1 },
                       { "cooldown", a },
                       { "description", "Bites." },
                       { "animation", "attack_0" + std::to_string(a % 2 + 1) } });
    return { { "id", id },         { "name", name },   { "level", 10 }, { "description", "The " + name + "." },
             { "emblem", emblem }, { "attacks", list } };
  }
  void SetUp() override {
    EncyclopediaTest::SetUp();
    PetInfo::reset();
    // pet_77 has no movie; pet_3's record has seven attacks, one more than its movie's skill icons.
    PetInfo::constructData(
        Value::array({ pet("pet_1", "Ember Fox", 2, true), pet("pet_77", "Lost Hare", 1), pet("pet_3", "Storm Crow", 7),
                       pet("pet_2", "Tide Otter", 8 - 2), pet("pet_4", "Stone Boar", 1) }));
    // Kept in a member so that a test can compare the shared setting with it after the browser has
    // dropped pets from its own list.
    list = Value::array({ "pet_77", "pet_1", "pet_3", "pet_2", "pet_4" });
    encyclopediaSetting({ { "pets", list } });
  }
  std::shared_ptr<Encyclopedia_Pets> openPets() {
    auto screen = open<Encyclopedia_Pets>(std::string(Encyclopedia_Pets::NAME));
    EXPECT_TRUE(screen);
    EXPECT_TRUE(screen->missingParts().empty()) << FIRST_OF(screen->missingParts());
    return screen;
  }
  Value list;
};

TEST_F(PetBrowserTest, PetsThatCannotBeShownLeaveTheBrowsersListAndTheNextPetTakesTheirCell) {
  auto screen = openPets();
  ASSERT_TRUE(idle());
  // pet_77 and pet_3 fall out and the rest move up, so pet_2 sits in cell 1 and pet_4 in cell 2.
  // With cell 0 filled by pet_1, that pet is selected on opening.
  EXPECT_EQ(cellIds(), (std::vector<std::string> { "pet_1", "pet_2", "pet_4", "", "", "", "", "", "" }));
  EXPECT_EQ(screen->shownList(), (std::vector<std::string> { "pet_1", "pet_2", "pet_4" }));
  EXPECT_EQ(text("panelMC.txt_page"), "1/1");
  EXPECT_TRUE(at("panelMC.item_0.emblemMC")->visible()) << "a premium pet's badge";
  EXPECT_FALSE(at("panelMC.item_1.emblemMC")->visible());
  auto setting = GameData::get("encyclopedia");
  EXPECT_EQ(platform::at(*setting, "pets"), list) << "the shared game data keeps every pet";
  EXPECT_EQ(screen->selectedId(), "pet_1");
  EXPECT_EQ(screen->encyTagId(), "pet_1");
  EXPECT_EQ(text("panelMC.pet_name"), "Ember Fox");
  EXPECT_EQ(std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(at("panelMC.pet_mc"))->numChildren(),
            1);

  // A pet skipped without a search stays out of this browser; the next opening tries it again from the setting.
  type("panelMC.txt_search", "o");
  // All five names contain an o, so the query by itself rules none of them out, and the two
  // skipped pets are missing for the earlier failure.
  click("panelMC.btn_search");
  ASSERT_TRUE(idle());
  EXPECT_EQ(screen->shownList(), (std::vector<std::string> { "pet_1", "pet_2", "pet_4" }));
  // The reopened browser ends with the same three pets, because pet_77 and pet_3 fail again.
  screen->destroy();
  screen = openPets();
  ASSERT_TRUE(idle());
  EXPECT_EQ(screen->shownList(), (std::vector<std::string> { "pet_1", "pet_2", "pet_4" }));
}

TEST_F(PetBrowserTest, AcceptanceNeedsEveryPartAndTwoDifferentPictures) {
  // Builds a movie root whose children carry just the given names, since acceptance goes by child
  // names.
  auto root = [](std::vector<std::string> parts) {
    auto clip = std::make_shared<platform::display::MovieClip>();
    for (const std::string& name : parts) {
      auto child = std::make_shared<platform::display::MovieClip>();
      child->setName(name);
      clip->addChild(child);
    }
    return clip;
  };
  // With two attacks in the record, Skill_0 and Skill_1 are the icons required; the case with
  // Skill_0 alone must fail.
  const Value twoAttacks = pet("pet_7", "Seven", 2);
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    bool accepted;
  } cases[] = {
    { "every part", { "icon", "PetStaticFullBody", "pet_7", "Skill_0", "Skill_1" }, true },
    { "no icon", { "PetStaticFullBody", "pet_7", "Skill_0", "Skill_1" }, false },
    { "no still body", { "icon", "pet_7", "Skill_0", "Skill_1" }, false },
    { "no animated body", { "icon", "PetStaticFullBody", "Skill_0", "Skill_1" }, false },
    { "a skill icon short", { "icon", "PetStaticFullBody", "pet_7", "Skill_0" }, false },
    { "one clip for every name", { "only" }, false },
  };
  for (const Case& c : cases) {
    EncyclopediaBrowser::CellMovie movie;
    movie.root = root(c.parts);
    EXPECT_EQ(Encyclopedia_Pets::accepts(movie, "pet_7", twoAttacks), c.accepted) << c.what;
  }
  EncyclopediaBrowser::CellMovie movie;
  // The fixed parts are there, and no skill icon is missing as there is no attack to need one. The
  // refusal comes from the absent attacks list alone.
  movie.root = root({ "icon", "PetStaticFullBody", "pet_7" });
  EXPECT_FALSE(Encyclopedia_Pets::accepts(movie, "pet_7", Value { { "id", "pet_7" } })) << "a record without attacks";
}

TEST_F(PetBrowserTest, SkillSlotsShowUpToSixIconsWithTheirTooltipsAndThePreviewNamesEachReplay) {
  auto screen = openPets();
  ASSERT_TRUE(idle());
  // A staff account from the start: the pointer that clicks a cell has hovered it, which builds its tooltip.
  Character::account_type = 99;
  // Cell 1 is pet_2 with six attacks, one for each skill slot.
  click(at("panelMC.item_1"));
  ASSERT_EQ(screen->selectedId(), "pet_2");
  // Frame 3 is a slot with a skill, frame 1 an empty one.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(at("panelMC.skill_" + std::to_string(i)))
                  ->currentFrame(),
              3)
        << i;
  hover(at("panelMC.skill_2"), true);
  EXPECT_EQ(screen->skillTooltip(2),
            "Bite 3\n(Skill)\n\nLevel: 3\nCooldown: <font color=\"#ffcc00\">2</font>\n\nBites.");
  hover(at("panelMC.item_1"), true);
  EXPECT_EQ(screen->cellTooltip(1),
            "Tide Otter <font color=\"#aaaaaa\">[pet_2]</font>\n(Pet)\n\nLevel: 10\n\nThe Tide Otter.");

  // pet_4 has one attack, so slots that pet_2 had filled must go back to frame 1.
  click(at("panelMC.item_2"));
  EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(at("panelMC.skill_0"))->currentFrame(), 3);
  EXPECT_EQ(std::dynamic_pointer_cast<platform::display::MovieClip>(at("panelMC.skill_1"))->currentFrame(), 1);
  EXPECT_EQ(screen->skillTooltip(0), "") << "built at the first hover";
  EXPECT_FALSE(at("panelMC.btn_buy")->visible());
  EXPECT_FALSE(at("panelMC.priceMC")->visible());

  // pet_4 is still selected. The preview's buttons follow the labels of the body and not the
  // record: the record lists one attack, yet the first two labels both get a button.
  click("panelMC.btn_preview");
  ASSERT_TRUE(waitFor([&] { return screen->previewPlayer() != nullptr; }));
  // The placeholder body plays a unit's two attack labels: a button for each of those, none for the rest.
  for (int n = 0; n < 6; ++n)
    EXPECT_EQ(at("preview." + std::string(EncyclopediaBrowser::ATTACK_LABELS[n]))->visible(), n < 2) << n;
  EXPECT_TRUE(takeToasts(*shell).empty());
}

}  // namespace
}  // namespace dw::test
