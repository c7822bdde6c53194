// The encyclopedia tagger over the pet browser, against the local server (devserver/handlers/EncyTag.js, the marks of
// devserver/fixtures/ency_tags.json: pet_2 marked, pet_4 locked), after a real login as the staff account warden.
#include <gtest/gtest.h>

#include "Storage/GameData.h"
#include "Storage/PetInfo.h"
#include "Storage/SkillLibrary.h"
#include "account/CharacterSelect.h"
#include "account/LoginManager.h"
#include "encyclopedia/Encyclopedia_Pets.h"
#include "encyclopedia/Encyclopedia_Skills.h"
#include "net/AssetLoaders.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/EncyTaggerHook.h"
#include "staff/EncyTagger.h"
#include "staff/StaffTools.h"
#include "support/LoginFixture.h"

namespace dw::test {
namespace {

using platform::Value;
using staff::EncyTagger;

// Signs in as staff, fills the static pet and game data, and turns on what the overlay needs: the
// debug tools, the tagger's own switch and the two hooks. Each test then opens a browser and
// drives the overlay through clicks and key events, with the local server answering.
class EncyTaggerTest : public LoginRoadTest {
 protected:
  void SetUp() override {
    LoginRoadTest::SetUp();
    stage->addChild(shell);
    toCharacterSelect<LoginManager, CharacterSelect>("warden", "lanternkeep");
    // The overlay does not open for an account of another type, so a wrong login is caught here
    // and not in a later check.
    ASSERT_EQ(Character::account_type, 99);
    Value pets = Value::array();
    for (int n = 1; n <= 4; ++n)
      pets.push_back({ { "id", "pet_" + std::to_string(n) },
                       { "name", "Spirit " + std::to_string(n) },
                       { "level", n },
                       { "attacks", Value::array({ { { "name", "Bite" }, { "cooldown", 1 } } }) } });
    PetInfo::reset();
    PetInfo::constructData(pets);
    GameData::reset();
    // The ids stand in the same order as the pets above, so the browser's cell 0 shows pet_1 and
    // cell 3 shows pet_4.
    GameData::constructData(Value::array(
        { { { "id", "encyclopedia" }, { "data", { { "pets", { "pet_1", "pet_2", "pet_3", "pet_4" } } } } } }));
    Character::DEBUG_TOOLS = true;
    EncyTagger::ENABLED = true;
    EncyTaggerHook::attach = EncyTagger::attach;
    EncyTaggerHook::detach = EncyTagger::detach;
  }
  void TearDown() override {
    // Closes a browser the test left open, while the hooks are still installed. One that was
    // already destroyed is not destroyed twice.
    if (browser && !browser->destroyed()) browser->destroy();
    browser.reset();
    // Also covers the skill browser, which is not held in the fixture, when a failed check ends
    // its test before the browser is closed.
    EncyTagger::detach();
    EncyTagger::ENABLED = false;
    EncyTaggerHook::attach = nullptr;
    EncyTaggerHook::detach = nullptr;
    GameData::reset();
    PetInfo::reset();
    LoginRoadTest::TearDown();
  }
  void openPets() {
    // The cast gives null if the panel is of another class, and the check below reports that
    // before the wait uses it.
    browser = std::dynamic_pointer_cast<Encyclopedia_Pets>(shell->loadPanel("Panels.Encyclopedia_Pets", true));
    ASSERT_TRUE(browser);
    ASSERT_TRUE(runtime.runUntil([&] { return !browser->isLoading(); }, 10000));
  }
  // Each poll first moves the runtime on by 25 ms and then asks, so replies and frames can arrive
  // while waiting. The condition is not tested before the first step.
  bool settle(const std::function<bool()>& ready) {
    return runtime.runUntil(
        [&] {
          runtime.advance(25);
          return ready();
        },
        10000);
  }
  // Without a target the key goes to the stage, as with nothing focused. With one it is sent from
  // that object, so the tagger can tell a key typed into a text field.
  void pressT(const platform::display::DisplayObjectPtr& target = nullptr) {
    platform::display::KeyboardEvent key(std::string(platform::display::KeyboardEvent::KEY_DOWN), EncyTagger::HOTKEY);
    if (target)
      target->dispatchEvent(key);
    else
      stage->dispatchEvent(key);
  }
  // Cells count from 0, so cell 1 is pet_2.
  void selectCell(int cell) { click(browser->art()->getChildByPath("panelMC.item_" + std::to_string(cell))); }

  std::shared_ptr<Encyclopedia_Pets> browser;
};

TEST_F(EncyTaggerTest, TheOverlayListsTheMarksFollowsTheSelectionAndFlipsByButtonAndByT) {
  openPets();
  auto tagger = EncyTagger::active();
  ASSERT_TRUE(tagger);
  EXPECT_TRUE(browser->art()->getChildByName("encyTagger")) << "over the browser's art";
  // The marks come from the server, so the line has to be waited for. The locked pet_4 is not
  // among them, hence 1.
  ASSERT_TRUE(settle([&] { return tagger->countLine() == "tagged in pets: 1"; })) << tagger->countLine();
  EXPECT_EQ(tagger->idLine(), "pets:  pet_1");
  EXPECT_EQ(tagger->buttonLabel(), "TAG  (T)");

  // The server marked pet_2 before: selecting it shows the mark with no call.
  selectCell(1);
  ASSERT_TRUE(settle([&] { return tagger->idLine() == "pets:  pet_2   [TAGGED]"; }));
  EXPECT_EQ(tagger->buttonLabel(), "UNTAG (T)");

  click(tagger->button());
  // The click itself sets busy, before any reply. The later checks rely on this: a key that is
  // refused leaves busy false at once.
  EXPECT_TRUE(tagger->busy());
  EXPECT_EQ(tagger->countLine(), "saving...");
  // If this click also went out, pet_2 would be flipped twice and end up tagged again, with a
  // count of 1.
  click(tagger->button());  // refused while saving
  ASSERT_TRUE(settle([&] { return !tagger->busy(); }));
  EXPECT_EQ(tagger->idLine(), "pets:  pet_2");
  EXPECT_EQ(tagger->buttonLabel(), "TAG  (T)");
  EXPECT_EQ(tagger->countLine(), "tagged in pets: 0") << "one flip went out";

  // Again only the first press counts. The second finds the tagger busy, so pet_2 goes from
  // unmarked to marked and stays so.
  pressT();
  pressT();
  ASSERT_TRUE(settle([&] { return !tagger->busy(); }));
  EXPECT_EQ(tagger->idLine(), "pets:  pet_2   [TAGGED]");
  EXPECT_EQ(tagger->countLine(), "tagged in pets: 1");

  // A T typed into the search field is text.
  pressT(browser->art()->getChildByPath("panelMC.txt_search"));
  EXPECT_FALSE(tagger->busy());

  // The server refuses to flip a locked entry: nothing changes.
  selectCell(3);
  // Locked is not the same as tagged: pet_4 shows no mark when it is selected.
  ASSERT_TRUE(settle([&] { return tagger->idLine() == "pets:  pet_4"; }));
  pressT();
  ASSERT_TRUE(settle([&] { return !tagger->busy(); }));
  EXPECT_EQ(tagger->idLine(), "pets:  pet_4");
  EXPECT_EQ(tagger->countLine(), "tagged in pets: 1");

  // Closing the browser ends the overlay: T flips nothing.
  browser->destroy();
  EXPECT_FALSE(EncyTagger::active());
  pressT();
  // Asks the server directly, past the overlay. pet_2 went off by the button and on again by T,
  // and pet_4 was refused, so pet_2 alone is left.
  const Value marks = send("EncyTag.getAll", Value::array({ Character::char_id, Character::sessionkey, "pets" }));
  EXPECT_EQ(marks["ids"], Value::array({ "pet_2" }));
}

TEST_F(EncyTaggerTest, TheSkillBrowsersSelectionIsMarkedUnderItsOwnCategory) {
  // TearDown does not reset this library, so the test does it itself, here and at its end.
  SkillLibrary::reset();
  SkillLibrary::constructData(
      Value::array({ { { "id", "skill_1" }, { "type", 1 }, { "level", 1 }, { "name", "Breeze" } },
                     { { "id", "skill_2" }, { "type", 1 }, { "level", 2 }, { "name", "Gust" } } }));
  auto skills = std::dynamic_pointer_cast<Encyclopedia_Skills>(shell->loadPanel("Panels.Encyclopedia_Skills", true));
  ASSERT_TRUE(skills);
  auto tagger = EncyTagger::active();
  ASSERT_TRUE(tagger);
  ASSERT_TRUE(settle([&] { return tagger->countLine() == "tagged in skills: 0"; })) << tagger->countLine();
  click(skills->art()->getChildByPath("skill_0"));
  // The id is read from the browser after the click, so the test does not assume which skill the
  // first cell shows.
  const std::string id = skills->encyTagId();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(settle([&] { return tagger->idLine() == "skills:  " + id; })) << tagger->idLine();
  pressT();
  ASSERT_TRUE(settle([&] { return !tagger->busy(); }));
  EXPECT_EQ(tagger->idLine(), "skills:  " + id + "   [TAGGED]");
  EXPECT_EQ(tagger->countLine(), "tagged in skills: 1");
  skills->destroy();
  EXPECT_FALSE(EncyTagger::active());
  const Value marks = send("EncyTag.getAll", Value::array({ Character::char_id, Character::sessionkey, "skills" }));
  // pet_2 is marked under pets at this point, yet the list holds only the skill: the categories
  // are kept apart.
  EXPECT_EQ(marks["ids"], Value::array({ id }));
  SkillLibrary::reset();
}

// Each row takes away one condition and leaves the others in place, so each is shown to be enough
// on its own to keep the overlay from opening.
TEST_F(EncyTaggerTest, WithoutAnyOfItsSwitchesOrInAPlayerBuildNoOverlayOpens) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
    { "the tagger's switch off", [] { EncyTagger::ENABLED = false; } },
    { "the debug tools off", [] { Character::DEBUG_TOOLS = false; } },
    { "a premium account", [] { Character::account_type = 1; } },
    { "a player build, whose program installs no staff tools",
      [] {
        EncyTaggerHook::attach = nullptr;
        EncyTaggerHook::detach = nullptr;
      } },
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must come before the browser opens, as that is when the overlay would attach.
    c.arrange();
    openPets();
    EXPECT_FALSE(EncyTagger::active());
    EXPECT_FALSE(browser->art()->getChildByName("encyTagger"));
    browser->destroy();
    // Puts each condition back whichever row ran, so the next round again lacks only its own.
    EncyTagger::ENABLED = true;
    Character::DEBUG_TOOLS = true;
    Character::account_type = 99;
    EncyTaggerHook::attach = EncyTagger::attach;
    EncyTaggerHook::detach = EncyTagger::detach;
  }
}

}  // namespace
}  // namespace dw::test
