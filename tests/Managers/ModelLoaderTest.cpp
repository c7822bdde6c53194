// The model loader's own loaders over a content server: icons into slots (one loader per id, amounts, currencies,
// the emblem, "empty", owned counts, hover through the caller's registry), a figure dressed from the player's
// record or the preview, and whole movies for a callback.
#include <gtest/gtest.h>

#include "Managers/AssetsLoader.h"
#include "Managers/ContentServer.h"
#include "Managers/NLOptimizer.h"
#include "platform/display/TextField.h"

namespace dw::test {
namespace {

using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

// The field starts with "old" so that a test can tell three outcomes apart: a new amount was
// written, the text was emptied, or the field was left alone. The name "amtTxt" has to match what
// the loader looks up in the slot.
std::shared_ptr<TextField> amountField(const std::shared_ptr<MovieClip>& slot) {
  auto field = std::make_shared<TextField>();
  field->setName("amtTxt");
  field->setText("old");
  slot->addChild(field);
  return field;
}

std::string textOf(const platform::display::DisplayObjectPtr& clip) {
  auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(clip);
  auto txt = c ? c->getChild<TextField>("txt") : nullptr;
  return txt ? txt->text() : "<none>";
}

class ModelLoaderTest : public ContentHubTest {
 protected:
  // The handlers go first, because the hover test hands over a lambda that refers to its own local
  // counter, and that counter is gone once the test body returns.
  void TearDown() override {
    AssetsLoader::init({}, {});
    ContentHubTest::TearDown();
  }
};

TEST_F(ModelLoaderTest, SeveralIdsFillNumberedSlotsEachFromItsOwnLoader) {
  for (auto id : { "wpn_1", "wpn_2", "wpn_3" }) icon(std::string("items/") + id);
  auto parent = row("icon", 3);
  AssetsLoader::loadIcons({ "wpn_1", "wpn_2", "wpn_3" }, parent, "icon");
  ASSERT_TRUE(
      until([&] { return iconsIn(parent, "icon0") + iconsIn(parent, "icon1") + iconsIn(parent, "icon2") == 3; }));
  for (auto slot : { "icon0", "icon1", "icon2" }) EXPECT_TRUE(parent->getChildByName(slot)->visible()) << slot;
  // Slots count from 0, so the third id belongs to "icon2".
  EXPECT_EQ(*parent->getChildByName("icon2")->property<std::string>("item_id"), "wpn_3");

  // One id: label + "0", or the label itself when it is exact.
  auto exact = clip("row");
  exact->addChild(slotWithHolder("iconMc"));
  exact->addChild(slotWithHolder("iconMc0"));
  // The last argument asks for the exact label. Both "iconMc" and "iconMc0" stand in the row, so
  // an icon put under the numbered name would be noticed.
  AssetsLoader::loadIcons({ "wpn_1" }, exact, "iconMc", nullptr, false, true);
  ASSERT_TRUE(until([&] { return iconsIn(exact, "iconMc") == 1; }));
  EXPECT_EQ(iconsIn(exact, "iconMc0"), 0u);
}

TEST_F(ModelLoaderTest, AmountsCurrenciesAndEmptySlots) {
  icon("materials/material_69");
  icon("consumables/item_elite_pass_3");
  auto parent = row("icon", 5);
  auto cut = amountField(parent->getChild<MovieClip>("icon0"));
  auto kept = amountField(parent->getChild<MovieClip>("icon1"));
  // A trailing number is not always an amount: "material_69_5" splits into the id "material_69"
  // and the amount 5, while the 3 of "item_elite_pass_3" belongs to the id.
  AssetsLoader::loadIcons({ "material_69_5", "item_elite_pass_3", "gold_500", "token_20", "empty" }, parent, "icon");
  // The wait covers just the two ids given a movie on the server; the currency clips must be in
  // their holders by the time these two have arrived.
  ASSERT_TRUE(until([&] { return iconsIn(parent, "icon0") == 1 && iconsIn(parent, "icon1") == 1; }));
  // The path carries no "_5", so the amount was cut off before the address was built.
  EXPECT_EQ(content.requests("materials/material_69.dwm"), 1);
  EXPECT_EQ(cut->text(), "x5");
  EXPECT_EQ(*parent->getChildByName("icon0")->property<std::string>("item_id"), "material_69");
  EXPECT_EQ(*parent->getChildByName("icon1")->property<std::string>("item_id"), "item_elite_pass_3") << "not cut";
  EXPECT_EQ(kept->text(), "") << "an icon without an amount empties the amount text";
  auto gold = container(parent, "icon2.iconHolder")->getChildAt(0);
  auto tokens = container(parent, "icon3.iconHolder")->getChildAt(0);
  EXPECT_EQ(textOf(gold), "500");
  EXPECT_EQ(textOf(tokens), "20");
  ASSERT_TRUE(tokens);
  EXPECT_FALSE(parent->getChildByName("icon4")->visible());
  EXPECT_FALSE(parent->getChildByName("icon4")->hasProperty("item_id"));
}

TEST_F(ModelLoaderTest, OwnedCountsAndPetsAreNeverCurrencies) {
  icon("materials/material_2");
  icon("materials/material_3");
  icon("pets/pet_gold_1");
  Character::character_materials = "material_3:4";
  auto parent = row("icon", 3);
  auto none = amountField(parent->getChild<MovieClip>("icon0"));
  auto four = amountField(parent->getChild<MovieClip>("icon1"));
  // The last argument turns on owned counts. The record lists "material_3:4" and nothing for
  // material_2, which therefore reads "x0" instead of an empty text.
  AssetsLoader::loadIcons({ "material_2", "material_3", "pet_gold_1" }, parent, "icon", nullptr, true);
  ASSERT_TRUE(
      until([&] { return iconsIn(parent, "icon0") + iconsIn(parent, "icon1") + iconsIn(parent, "icon2") == 3; }));
  EXPECT_EQ(none->text(), "x0");
  EXPECT_EQ(four->text(), "x" + std::to_string(Character::getMaterialAmount("material_3")));
  EXPECT_EQ(content.requests("pets/pet_gold_1.dwm"), 1) << "a pet id loads its movie";
}

TEST_F(ModelLoaderTest, AnIconWithARegistryGetsTheHoverTooltipOnItsSlot) {
  icon("items/wpn_1");
  int over = 0;
  AssetsLoader::init([&](platform::display::Event&) { ++over; }, {});
  auto registry = std::make_shared<NLOptimizer>(&runtime);
  auto parent = row("icon", 1);
  AssetsLoader::loadIcons({ "wpn_1" }, parent, "icon", registry);
  ASSERT_TRUE(until([&] { return iconsIn(parent, "icon0") == 1; }));
  platform::display::MouseEvent roll { std::string(platform::display::MouseEvent::ROLL_OVER) };
  // The roll-over goes to the slot itself, not to the icon inside it, since the slot is where the
  // listener has to be.
  parent->getChildByName("icon0")->dispatchEvent(roll);
  EXPECT_EQ(over, 1);
}

TEST_F(ModelLoaderTest, TheFigureIsDressedFromTheRecordOrThePreview) {
  // A weapon movie for each of the two looks; the figure's weapon holder shows which one was placed.
  for (auto id : { "wpn_7", "wpn_8" })
    content.put(std::string("items/") + id + ".dwm", R"({"format":"dwmovie","version":1,"root":0,"symbols":[
      {"type":"clip","frames":[{"children":[{"symbol":1,"name":"weapon"}]}]},{"type":"clip","frames":[{"children":[]}]}]})");
  // The record and the preview name different weapons, so the request counts tell which of the two
  // a load used.
  Character::character_weapon = "wpn_7";
  Character::preview_wpn_id = "wpn_8";
  Character::character_color_hair = "1|2";
  Character::character_color_skin = "0";
  auto figure = clip("figure");
  figure->addChild(clip("weapon"));
  AssetsLoader::loadCharacter(figure);
  ASSERT_TRUE(until([&] { return container(figure, "weapon")->numChildren() == 1; }));
  EXPECT_EQ(content.requests("items/wpn_7.dwm"), 1);
  EXPECT_EQ(*figure->property<std::string>(AssetsLoader::HAIR_COLOR_FIELD), "1|2");
  // The hair colours stay the raw text "1|2", while the skin colour "0" is stored as a number.
  EXPECT_EQ(*figure->property<double>(AssetsLoader::SKIN_COLOR_FIELD), 0);
  AssetsLoader::loadCharacter(figure, "preview");
  // The first load already left a child in the weapon holder, so a child count could not show that
  // the preview arrived. The wait looks for the new request and an idle figure loader instead.
  ASSERT_TRUE(until([&] {
    return content.requests("items/wpn_8.dwm") == 1 && AssetsLoader::pendingRequests(*AssetsLoader::charLoader) == 0;
  }));
  EXPECT_EQ(content.requests("items/wpn_7.dwm"), 1) << "the preview has its own weapon";
}

TEST_F(ModelLoaderTest, AWholeMovieComesWithItsPartsAtTheOriginAndAFailedOneCallsNothing) {
  // The part stands at (40, 12) and has two frames, so the checks below can see its position being
  // reset to (0, 0).
  content.put("npcs/npc_2.dwm", R"({"format":"dwmovie","version":1,"root":0,"symbols":[
    {"type":"clip","frames":[{"children":[{"symbol":1,"name":"body","x":40,"y":12}]}]},
    {"type":"clip","frames":[{"children":[]},{"children":[]}]}]})");
  std::optional<AssetsLoader::Model> got;
  bool missingCalled = false;
  AssetsLoader::loadNpc("npc_2", [&](const AssetsLoader::Model& m) { got = m; });
  AssetsLoader::loadEnemy("ene_404", [&](const AssetsLoader::Model&) { missingCalled = true; });
  // The missing movie has no callback to wait for, so its request reaching the server marks its
  // progress.
  ASSERT_TRUE(until([&] { return got.has_value() && content.requests("enemy/ene_404.dwm") >= 1; }));
  // This condition is never true: the call just lets the program run on for its full limit, giving
  // a wrong callback for the failed load time to show up.
  until([] { return false; }, 100);
  EXPECT_FALSE(missingCalled);
  auto body = got->content->getChild<MovieClip>("body");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->x(), 0);
  EXPECT_EQ(body->y(), 0);
  EXPECT_EQ(body->currentFrame(), 1);
}

}  // namespace
}  // namespace dw::test
