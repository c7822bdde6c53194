// Rows of icon slots over a real content server (loopback HTTP): the order of a row, the watchdog that cancels a
// slow load before it asks again (so no slot ever gets two icons), the bounded attempts, destroy; reward slots
// from reward ids; the folder rule; the shared yes/no popup; a pet movie in a class space of its own.
#include <gtest/gtest.h>

#include "Managers/ContentServer.h"
#include "Managers/IconHubFixture.h"
#include "Managers/NLHelper.h"
#include "Managers/NinjaLoader.h"
#include "Managers/SWFInventory.h"
#include "Managers/SWFLoader.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "support/FakeShell.h"
#include "support/ListReads.h"
#include "support/StageClick.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;

using SlotIconLoadersTest = ContentHubTest;

TEST_F(SlotIconLoadersTest, ARowFillsItsSlotsInOrderAndAStartIndexFillsOnlyItsSlot) {
  for (auto id : { "wpn_1", "wpn_2", "wpn_3" }) icon(std::string("items/") + id);
  // One slot more than there are ids, so that icon3 shows what happens to a slot without an id: it
  // is not visible.
  auto parent = row("icon", 4);
  auto loader = NinjaLoader::create(parent);
  loader->loadIcons({ "wpn_1", "wpn_2", "wpn_3" }, parent, "icon", "items");
  ASSERT_TRUE(until([&] { return !loader->loading(); }));
  auto filled = loader->filledSlots();
  ASSERT_EQ(filled.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(filled[i]->name(), "icon" + std::to_string(i));
    EXPECT_TRUE(filled[i]->visible());
    EXPECT_EQ(iconsIn(parent, "icon" + std::to_string(i)), 1u);
  }
  EXPECT_FALSE(parent->getChildByName("icon3")->visible());

  auto single = NinjaLoader::create();
  // With a start index of 3, wpn_2 goes into icon3 and wpn_3 is dropped. The one request counted
  // for wpn_3 below is the first loader's.
  single->loadIcons({ "wpn_2", "wpn_3" }, parent, "icon", "items", 3);
  ASSERT_TRUE(until([&] { return !single->loading(); }));
  EXPECT_EQ(iconsIn(parent, "icon3"), 1u);
  EXPECT_EQ(content.requests("items/wpn_3.dwm"), 1) << "only the first id is loaded";
  EXPECT_EQ(iconsIn(parent, "icon2"), 1u) << "the earlier slots are not touched";

  // destroy() also takes out the icons this loader has placed, not just its pending work. The loop
  // stops at icon2 because icon3 was filled by the other loader.
  loader->destroy();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(iconsIn(parent, "icon" + std::to_string(i)), 0u);
  EXPECT_TRUE(loader->filledSlots().empty());
}

// A row loaded again into the same slots (a track redrawn after a claim) leaves each slot its one new icon.
TEST_F(SlotIconLoadersTest, ARowLoadedAgainLeavesOneIconInEachSlot) {
  for (auto id : { "wpn_1", "wpn_2" }) icon(std::string("items/") + id);
  auto parent = row("icon", 2);
  auto first = NinjaLoader::create(parent);
  first->loadIcons({ "wpn_1", "wpn_2" }, parent, "icon", "items");
  ASSERT_TRUE(until([&] { return !first->loading(); }));
  auto again = NinjaLoader::create(parent);
  // The first loader is still alive and has not been destroyed, so its icons are in the holders
  // when the second row arrives. The new loader has to replace what it finds there; merely adding
  // would leave two icons in a slot.
  again->loadIcons({ "wpn_2", "wpn_1" }, parent, "icon", "items");
  ASSERT_TRUE(until([&] { return !again->loading(); }));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(iconsIn(parent, "icon" + std::to_string(i)), 1u) << "slot " << i;
}

// The row under a slow server: the first answer for wpn_2 comes long after the watchdog; the watchdog cancels it
// and asks again, and the slot ends with one icon even after the slow answer would have come.
TEST_F(SlotIconLoadersTest, ASlowLoadIsCancelledBeforeItIsAskedForAgainSoNoSlotGetsTwoIcons) {
  icon("items/wpn_1");
  icon("items/wpn_2", 0x993333, 0, 600);
  icon("items/wpn_3");
  auto parent = row("icon", 3);
  auto loader = NinjaLoader::create(parent);
  loader->loadIcons({ "wpn_1", "wpn_2", "wpn_3" }, parent, "icon", "items");
  // Both conditions matter before the clock is moved: the row must be at index 1, and the server
  // must have seen the request. Any earlier, the watchdog could strike wpn_1 or a request that has
  // not gone out, and the count of two below would not hold.
  ASSERT_TRUE(until([&] { return loader->curr_loading() == 1 && content.requests("items/wpn_2.dwm") == 1; }));
  // One millisecond past the limit, so the watchdog is due whether it compares with "greater" or
  // "greater or equal".
  runtime.advance(NinjaLoader::WATCHDOG_MS + 1);
  ASSERT_TRUE(until([&] { return !loader->loading(); }));
  // The cancelled request and its one repetition.
  EXPECT_EQ(content.requests("items/wpn_2.dwm"), 2);
  // Long enough for the slow first answer to have arrived, had it not been cancelled.
  until([] { return false; }, 900);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(iconsIn(parent, "icon" + std::to_string(i)), 1u) << "icon" << i;
  EXPECT_EQ(loader->filledSlots().size(), 3u);
}

TEST_F(SlotIconLoadersTest, AMovieThatNeverArrivesIsAskedForABoundedNumberOfTimesAndTheRowGoesOn) {
  // The answer is held back far longer than the test runs, so for this movie the watchdog is the
  // way out of each attempt.
  icon("items/wpn_1", 0x336699, 60000);
  icon("items/wpn_3");
  auto parent = row("icon", 3);
  // A clip that is in the slot beforehand shows when the holder is cleared: on the arrival of the
  // new icon, not at the request. Clearing it earlier would leave the slot blank after a failed
  // load.
  parent->getChild<MovieClip>("icon0")->getChild<MovieClip>("iconHolder")->addChild(clip("before"));
  auto loader = NinjaLoader::create(parent);
  // wpn_1 stalls, wpn_2 is missing on the server, wpn_3 arrives.
  loader->loadIcons({ "wpn_1", "wpn_2", "wpn_3" }, parent, "icon", "items");
  // Each round waits until the server has counted the attempt and then lets the watchdog end that
  // one. The last round ends the last permitted attempt, after which the row moves on to wpn_2
  // instead of asking again.
  for (int attempt = 1; attempt <= NinjaLoader::MAX_ATTEMPTS; ++attempt) {
    ASSERT_TRUE(until([&] { return content.requests("items/wpn_1.dwm") == attempt; })) << attempt;
    runtime.advance(NinjaLoader::WATCHDOG_MS + 1);
  }
  ASSERT_TRUE(until([&] { return !loader->loading(); }));
  EXPECT_EQ(content.requests("items/wpn_1.dwm"), NinjaLoader::MAX_ATTEMPTS);
  // A movie the server does not have uses up the same number of attempts as one that stalls, and
  // neither keeps wpn_3 from its slot.
  EXPECT_EQ(content.requests("items/wpn_2.dwm"), NinjaLoader::MAX_ATTEMPTS);
  EXPECT_EQ(iconsIn(parent, "icon0"), 1u) << "the slot keeps what it had";
  EXPECT_EQ(iconsIn(parent, "icon1"), 0u);
  EXPECT_EQ(iconsIn(parent, "icon2"), 1u);
}

TEST_F(SlotIconLoadersTest, DestroyStopsTheRowAndNoIconArrivesAfterIt) {
  icon("items/wpn_1", 0x336699, 300);
  auto parent = row("icon", 1);
  auto loader = NinjaLoader::create(parent);
  loader->loadIcons({ "wpn_1" }, parent, "icon", "items");
  ASSERT_TRUE(until([&] { return content.requests("items/wpn_1.dwm") == 1; }));
  // Called once the server has the request, so there is an answer under way that must be
  // discarded. The wait that follows is longer than the 300 given for the movie, which lets a late
  // icon show itself.
  loader->destroy();
  until([] { return false; }, 500);
  EXPECT_EQ(iconsIn(parent, "icon0"), 0u);
  EXPECT_FALSE(loader->loading());
}

TEST_F(SlotIconLoadersTest, SkillRowsPlaceBySkillSlotPartsAndMissingSlotsAreSkipped) {
  icon("skills/skill_1");
  icon("skills/skill_2");
  auto parent = clip("row");
  // This slot offers both holders, so the test can tell which one is preferred; a slot with one
  // holder would pass with either order.
  auto first = clip("s0");
  first->addChild(clip("holder"));
  first->addChild(clip("iconHolder"));
  auto third = clip("s2");
  auto mc = clip("skillIconMc");
  mc->addChild(clip("iconHolder"));
  third->addChild(mc);
  // No s1 is added, so the second id has no place to go, while the third id must still land in s2:
  // the index follows the id's place in the list, not the number of slots found.
  parent->addChild(first);
  parent->addChild(third);
  auto loader = NinjaLoader::create();
  loader->loadIcons({ "skill_1", "skill_9", "skill_2" }, parent, "s", "skills");
  ASSERT_TRUE(until([&] { return !loader->loading(); }));
  EXPECT_EQ(container(parent, "s0.holder")->numChildren(), 1) << "a skill slot's holder comes first";
  EXPECT_EQ(container(parent, "s0.iconHolder")->numChildren(), 0);
  EXPECT_EQ(container(parent, "s2.skillIconMc.iconHolder")->numChildren(), 1) << "the row goes past a missing slot";
  ASSERT_EQ(loader->filledSlots().size(), 1u) << "a skill slot's holder is not counted among the filled";
  // The slot is looked for before the movie is asked for, so an id without a slot costs no
  // request.
  EXPECT_EQ(content.requests("skills/skill_9.dwm"), 0);
}

TEST_F(SlotIconLoadersTest, RewardSlotsTakeCurrencyClipsAmountsAndIcons) {
  icon("materials/material_07");
  icon("items/wpn_4");
  auto parent = row("iconMc", 4);
  auto amount = std::make_shared<platform::display::TextField>();
  amount->setName("amtTxt");
  parent->getChild<MovieClip>("iconMc2")->addChild(amount);
  // The four ids take four paths. gold_1500 becomes a currency clip that shows 1500, "empty" is
  // passed over, material_07_3 splits into the id material_07 and the amount 3, and wpn_4 stays
  // whole, because its number is part of the id.
  SWFLoader::loadItems({ "gold_1500", "empty", "material_07_3", "wpn_4" }, parent, "iconMc");
  // Only the two slots whose icons come from the server are waited for; the gold clip is not a
  // movie of the content server.
  ASSERT_TRUE(until([&] { return iconsIn(parent, "iconMc2") == 1 && iconsIn(parent, "iconMc3") == 1; }));
  auto gold = container(parent, "iconMc0.iconHolder")->getChildAt(0);
  ASSERT_TRUE(gold);
  auto txt = std::dynamic_pointer_cast<platform::display::TextField>(
      std::dynamic_pointer_cast<DisplayObjectContainer>(gold)->getChildByName("txt"));
  ASSERT_TRUE(txt);
  EXPECT_EQ(txt->text(), "1500");
  EXPECT_TRUE(parent->getChildByName("iconMc0")->visible());
  EXPECT_FALSE(parent->getChildByName("iconMc1")->visible()) << "empty leaves its slot untouched";
  EXPECT_FALSE(parent->getChildByName("iconMc1")->hasProperty("item_id"));
  EXPECT_EQ(amount->text(), "x3");
  // item_id holds the bare id without the amount, the same id that names the movie file.
  EXPECT_EQ(*parent->getChildByName("iconMc2")->property<std::string>("item_id"), "material_07");
  EXPECT_EQ(content.requests("materials/material_07.dwm"), 1);
}

// The server's reward lists give a count after ":": the icon is the id before it, the count its amount.
TEST_F(SlotIconLoadersTest, RewardIdsWithAColonCountDrawTheirIconAndAmount) {
  icon("materials/material_2");
  icon("items/wpn_4");
  auto parent = row("iconMc", 3);
  std::vector<std::shared_ptr<platform::display::TextField>> amounts;
  for (int i = 0; i < 3; ++i) {
    amounts.push_back(std::make_shared<platform::display::TextField>());
    // The loader finds the amount field by this name inside the slot. The list keeps a pointer to
    // each field, so the texts can be read below without a search through the slots.
    LAST_OF(amounts)->setName("amtTxt");
    parent->getChild<MovieClip>("iconMc" + std::to_string(i))->addChild(LAST_OF(amounts));
  }
  // The part after the colon is split off first. In gold_100:2 that leaves two numbers with two
  // places: 100 goes into the currency clip's own txt and 2 into the slot's amtTxt as "x2". A
  // count of 1 is written out too, as "x1".
  SWFLoader::loadItems({ "material_2:3", "wpn_4:1", "gold_100:2" }, parent, "iconMc");
  ASSERT_TRUE(until([&] { return iconsIn(parent, "iconMc0") == 1 && iconsIn(parent, "iconMc1") == 1; }));
  EXPECT_EQ(content.requests("materials/material_2.dwm"), 1);
  EXPECT_EQ(content.requests("items/wpn_4.dwm"), 1);
  EXPECT_EQ(*parent->getChildByName("iconMc0")->property<std::string>("item_id"), "material_2");
  EXPECT_EQ(ITEM_OF(amounts, 0)->text(), "x3");
  EXPECT_EQ(ITEM_OF(amounts, 1)->text(), "x1");
  auto gold = std::dynamic_pointer_cast<DisplayObjectContainer>(container(parent, "iconMc2.iconHolder")->getChildAt(0));
  ASSERT_TRUE(gold);
  EXPECT_EQ(gold->getChild<platform::display::TextField>("txt")->text(), "100");
  EXPECT_EQ(ITEM_OF(amounts, 2)->text(), "x2");
}

TEST_F(SlotIconLoadersTest, EveryIdHasItsFolder) {
  struct Case {
    const char* id;
    const char* folder;
  };
  // The start of the id decides, not a word somewhere in it: back_pet_fox and wpn_pet_2 go to
  // items although they contain "pet", and pet_skill_3 goes to pets although it contains "skill".
  // Ids with no folder of their own, such as hair, accessory or gold, fall back to items, and an
  // unfilled %s does no harm.
  for (const Case& c : { Case { "pet_fox", "pets" },
                         { "back_pet_fox", "items" },
                         { "wpn_pet_2", "items" },
                         { "skill_120", "skills" },
                         { "pet_skill_3", "pets" },
                         { "item_33", "consumables" },
                         { "essential_2", "essentials" },
                         { "material_9", "materials" },
                         { "npc_5", "npcs" },
                         { "ene_12", "enemy" },
                         { "mission_277", "mission" },
                         { "hair_12_%s", "items" },
                         { "accessory_4", "items" },
                         { "gold_5", "items" } }) {
    EXPECT_EQ(SWFLoader::findPath(c.id), c.folder) << c.id;
    // Both classes answer the same question, so they are held to one table; if they drifted apart,
    // the same id would be looked for in two folders.
    EXPECT_EQ(SWFInventory::getItemPath(c.id), c.folder) << c.id;
  }
}

TEST_F(SlotIconLoadersTest, HidingRowsAndClearingTheirIcons) {
  auto parent = row("list", 3);
  for (int i = 0; i < 3; ++i) container(parent, "list" + std::to_string(i) + ".iconHolder")->addChild(clip());
  // The count may be larger than the row: list3 and list4 do not exist and are passed over.
  NLHelper::showIconMcs(parent.get(), "list", 5);
  EXPECT_TRUE(parent->getChildByName("list2")->visible());
  // The count of 2 covers list0 and list1, and the last argument empties their holders as well as
  // hiding them. list2 lies beyond the count and keeps both its visibility and its icon.
  NLHelper::hideIconMcs(parent.get(), "list", 2, true);
  EXPECT_FALSE(parent->getChildByName("list1")->visible());
  EXPECT_TRUE(parent->getChildByName("list2")->visible());
  EXPECT_EQ(iconsIn(parent, "list0"), 0u);
  EXPECT_EQ(iconsIn(parent, "list2"), 1u);
  SWFLoader::hideIconMcs(parent.get(), "list", 3);
  EXPECT_FALSE(parent->getChildByName("list2")->visible());
  EXPECT_EQ(iconsIn(parent, "list2"), 1u) << "without clear the icons stay";
}

TEST_F(SlotIconLoadersTest, APetMovieKeepsItsClassesToItself) {
  // A movie with an empty root clip and one more symbol that carries a class name, the least that
  // is needed to see where the class ends up.
  content.put("pets/pet_fox.dwm", R"({"format":"dwmovie","version":1,"root":0,"symbols":[
    {"type":"clip","frames":[{"children":[]}]},{"type":"clip","class":"PetStaticFullBody","frames":[{"children":[]}]}]})");
  std::optional<SWFInventory::Loaded> got;
  SWFInventory::load("pet_fox", [&](const SWFInventory::Loaded& loaded) { got = loaded; });
  bool failedCalled = false;
  // A failed load makes no callback at all, so a caller cannot count on being told. The extra wait
  // further down gives a mistaken callback time to arrive before the flag is checked.
  SWFInventory::load("pet_missing", [&](const SWFInventory::Loaded&) { failedCalled = true; });
  ASSERT_TRUE(until([&] { return got.has_value() && content.requests("pets/pet_missing.dwm") >= 1; }));
  until([] { return false; }, 100);
  EXPECT_FALSE(failedCalled);
  ASSERT_TRUE(got->classSpace);
  EXPECT_TRUE(got->classSpace->hasDefinition("PetStaticFullBody"));
  // The pet's class does not reach the application's space, so another movie that uses the same
  // class name cannot pick it up from there.
  EXPECT_FALSE(platform::movie::ClassSpace::applicationSpace()->hasDefinition("PetStaticFullBody"));
  EXPECT_FALSE(got->classSpace->hasDefinition("gold")) << "the client's own classes are out of a pet's reach";
}

class ConfirmationPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library has to be loaded first, since the popup art below is made from a class that it
    // defines. The assertion ends the test here instead of letting it go on with a null popup.
    ASSERT_TRUE(loadArtLibrary()) << "build the dw_content target";
    shell.setArt("Confirmation", [] {
      return std::dynamic_pointer_cast<DisplayObjectContainer>(
          platform::movie::ClassSpace::applicationSpace()->make("Confirmation"));
    });
    shell.install();
  }
  FakeShell shell;
};

TEST_F(ConfirmationPopupTest, EitherButtonTakesThePopupAwayBeforeItsCallback) {
  auto owner = clip("screen");
  shell.loader()->addChild(owner);
  for (const char* button : { "btn_confirm", "btn_close" }) {
    std::string seen;
    // The callbacks hold this variable by reference and it is assigned when showConfirmation()
    // returns. That works because they run at the click; a callback made during the call would
    // find a null popup.
    std::shared_ptr<DisplayObjectContainer> popup;
    popup = NLHelper::showConfirmation(
        owner, "Sell it?", [&] { seen = popup->parent() ? "confirm while shown" : "confirm"; }, false,
        [&] { seen = popup->parent() ? "close while shown" : "close"; });
    ASSERT_TRUE(popup);
    // The owner is on the shell's tree, so the popup goes to the screen host and not into the
    // owner itself.
    EXPECT_EQ(popup->parent(), shell.loader().get()) << "into the screen host";
    EXPECT_EQ(std::dynamic_pointer_cast<platform::display::TextField>(popup->getChildByPath("txtMc.txt"))->text(),
              "Sell it?");
    EXPECT_TRUE(dw::test::clickOnStage(popup->getChildByName(button)));
    // The text without "while shown" proves that the popup had no parent when the callback ran. A
    // callback may therefore open another popup or change the screen without the old one in its
    // way.
    EXPECT_EQ(seen, std::string(button) == "btn_confirm" ? "confirm" : "close");
  }
  EXPECT_FALSE(NLHelper::showConfirmation(nullptr, "nobody")) << "no owner, no popup";
  auto alone = clip("alone");
  auto popup = NLHelper::showConfirmation(alone, "here");
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->parent(), alone.get()) << "an owner off every tree hosts it itself";
}

}  // namespace
}  // namespace dw::test
