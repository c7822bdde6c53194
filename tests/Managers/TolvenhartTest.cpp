// The icon hub: which movie or built-in clip each kind of identifier draws and where, the newest request per holder
// winning, the bitmap cache on the way, pose placement, one screen's clean-up leaving the others alone, the hover
// tooltips, and the small label and text helpers.
#include "Managers/IconHubFixture.h"

#include "Storage/AnimationLibrary.h"
#include "Storage/Library.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/EventHandler.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "shell/ToolTip.h"
#include "support/ListReads.h"
#include "support/Snapshot.h"

namespace dw::test {
namespace {

using namespace platform::display;

// Reads the text of the field at a dot-separated child path such as "gold.txt". A path that leads
// nowhere, or to something other than a text field, gives a marker string, so the comparison fails
// with a readable message instead of dereferencing null.
std::string textOf(const std::shared_ptr<DisplayObjectContainer>& parent, std::string_view path) {
  auto field = std::dynamic_pointer_cast<TextField>(parent->getChildByPath(path));
  return field ? field->text() : "<no text field>";
}

// Builds the tooltip text from the two properties a draw leaves on the target, "tooltip" and
// "item_type", so a test can check the wording without a stage or a hover. If either property is
// absent the marker comes back.
std::string tooltipOf(DisplayObject& target) {
  const IconTooltip* tip = target.property<IconTooltip>("tooltip");
  const std::string* kind = target.property<std::string>("item_type");
  return tip && kind ? Tolvenhart::tooltipText(*tip, *kind) : "<no tooltip>";
}

TEST_F(IconHubTest, EachKindOfIdentifierIsLookedForInItsFolder) {
  // The gender fills the `%s` of an identifier: with 1, "set_1001_%s" becomes the file name
  // "set_1001_1". The expected paths below depend on this value.
  Character::character_gender = 1;
  struct Case {
    const char* id;
    const char* path;
  };
  // The prefix picks the folder, and different prefixes may share one: "skill_" and "sen_" both
  // lead to skills, while "set_", "wpn_", "face_" and "accessory_" lead to items. A count after a
  // colon is not part of the file name, so "material_69:5" asks for material_69.dwm.
  const Case cases[] = {
    { "set_1001_%s", "items/set_1001_1.dwm" },
    { "material_69:5", "materials/material_69.dwm" },
    { "skill_12", "skills/skill_12.dwm" },
    { "sen_3", "skills/sen_3.dwm" },
    { "pet_2", "pets/pet_2.dwm" },
    { "essential_4", "essentials/essential_4.dwm" },
    { "item_7", "consumables/item_7.dwm" },
    { "wpn_5", "items/wpn_5.dwm" },
    { "face_2_%s", "items/face_2_1.dwm" },
    { "accessory_3", "items/accessory_3.dwm" },
  };
  // Each pass uses a new slot, since a second request for the same holder would cancel the first.
  // Nothing is settled here, so the requests pile up: the newest path is the last in the queue,
  // and the pending count ends at the number of cases.
  for (const Case& c : cases) {
    auto slot = slotWithHolder();
    Tolvenhart::loadItemIcon(slot, c.id);
    ASSERT_FALSE(queued().empty()) << c.id;
    EXPECT_EQ(LAST_OF(queued()), c.path) << c.id;
  }
  EXPECT_EQ(Tolvenhart::pendingRequests(), std::size(cases));
}

// A refusal has to come before any side effect: neither a download is queued nor a tooltip stored
// on the slot.
TEST_F(IconHubTest, IdentifiersThatWouldNotNameAFileAreRefused) {
  // Covers climbing out of the folder, a slash inside the identifier, an empty identifier, a
  // second `%s` where one is allowed, and a space.
  for (const char* id : { "../secret", "wpn_1/../../x", "items/wpn_1", "", "set_1_%s_%s", "wpn 1" }) {
    auto slot = slotWithHolder();
    Tolvenhart::loadItemIcon(slot, id);
    EXPECT_TRUE(queued().empty()) << id;
    EXPECT_FALSE(slot->hasProperty("tooltip")) << id;
  }
  auto holder = slotWithHolder();
  // The direct entry point checks both of its name arguments: here the folder is at fault, and in
  // the next call the dot in the identifier.
  Tolvenhart::loadIconSWF("../items", "wpn_1", holder);
  Tolvenhart::loadIconSWF("items", "wpn_1.dwm", holder);
  EXPECT_TRUE(queued().empty());
}

TEST_F(IconHubTest, CurrenciesAndAnimationsAreBuiltInClips) {
  // The animation's tooltip is put together from this record: category "body" gives "(Body
  // Animation)" and the name gives the second line.
  AnimationLibrary::constructData(platform::Value::parse(R"([{"id":"ani_3","name":"Leaf Spin","category":"body"}])"));
  struct Case {
    const char* id;
    const char* clip;
    const char* amount;  // the clip's `txt`, "" for none
    const char* tooltip;
  };
  const Case cases[] = {
    { "gold_1000", "gold", "1000", "(Gold)\n1000 Gold" }, { "tokens_20", "tokens", "20", "(Token)\n20 Tokens" },
    { "xp_percent_20", "xp", "20%", "(XP)\n20% XP" },     { "ss_3", "ss", "3", "(SS)\n3 SS" },
    { "emblem", "emblem", "", "(Emblem)\nEmblem" },       { "ani_3", "ani_3", "", "(Body Animation)\nLeaf Spin" },
  };
  for (const Case& c : cases) {
    auto slot = slotWithHolder();
    Tolvenhart::loadItemIcon(slot, c.id);
    auto place = container(slot, "iconHolder");
    // Asserted rather than expected, because the next step takes child 0.
    ASSERT_EQ(place->numChildren(), 1) << c.id;
    auto made = std::dynamic_pointer_cast<DisplayObjectContainer>(place->getChildAt(0));
    ASSERT_TRUE(made) << c.id;
    EXPECT_EQ(made->name(), c.clip) << c.id;
    // The emblem and the animation have no amount, so their clips are not searched for a `txt`
    // field.
    if (*c.amount) { EXPECT_EQ(textOf(made, "txt"), c.amount) << c.id; }
    EXPECT_EQ(tooltipOf(*slot), c.tooltip) << c.id;
  }
  EXPECT_TRUE(queued().empty()) << "built-in clips load nothing";
  // The library is static and would carry this record into later tests.
  AnimationLibrary::reset();
}

// Drawing the same currency again must reuse the clip already in the holder. Comparing the child
// pointers proves it, since a new clip that looks the same would pass a check of name and text
// alone. The tooltip still has to follow the new amount.
TEST_F(IconHubTest, ASecondAmountOnlyChangesTheTextOfTheClipThere) {
  auto slot = slotWithHolder();
  Tolvenhart::loadItemIcon(slot, "gold_1000");
  auto first = container(slot, "iconHolder")->getChildAt(0);
  Tolvenhart::loadItemIcon(slot, "gold_2000");
  auto place = container(slot, "iconHolder");
  ASSERT_EQ(place->numChildren(), 1);
  EXPECT_EQ(place->getChildAt(0), first);
  EXPECT_EQ(textOf(place, "gold.txt"), "2000");
  EXPECT_EQ(tooltipOf(*slot), "(Gold)\n2000 Gold");
}

TEST_F(IconHubTest, SkillsAndItemsTakeTheirOwnPictureSlot) {
  // This slot is built by hand because it needs two frames, each with an iconHolder of its own,
  // where the other tests use a slot with a single holder.
  auto slot = clip("slot");
  for (const char* part : { "rewardIcon", "skillIcon" }) {
    auto frame = clip(part);
    frame->addChild(clip("iconHolder"));
    slot->addChild(frame);
  }
  // The three draws go to the same slot in turn, so each has to undo the visibility the one before
  // it set. A skill shows skillIcon and hides rewardIcon, a weapon does the reverse, and a
  // currency clip lands in the reward frame.
  Tolvenhart::loadItemIcon(slot, "skill_4");
  EXPECT_TRUE(slot->getChildByName("skillIcon")->visible());
  EXPECT_FALSE(slot->getChildByName("rewardIcon")->visible());
  Tolvenhart::loadItemIcon(slot, "wpn_2");
  EXPECT_FALSE(slot->getChildByName("skillIcon")->visible());
  EXPECT_TRUE(slot->getChildByName("rewardIcon")->visible());
  Tolvenhart::loadItemIcon(slot, "gold_5");
  EXPECT_EQ(container(slot, "rewardIcon.iconHolder")->getChildAt(0)->name(), "gold");
}

TEST_F(IconHubTest, AMaterialShowsItsOwnedCountInTheTooltip) {
  Library::constructData(
      platform::Value::parse(R"([{"id":"material_69","name":"Moon Ore","level":5,"description":"Glows at night."}])"));
  // The tooltip's "Owned: 12" comes from this list. The 5 in the requested "material_69:5" must
  // not appear as the owned count; the "Level 5" line comes from the library record.
  Character::character_materials = "material_1:3,material_69:12";
  auto slot = slotWithHolder();
  Tolvenhart::loadItemIcon(slot, "material_69:5");
  EXPECT_EQ(tooltipOf(*slot),
            "Moon Ore\n(Material)\n\nLevel 5\n<font color=\"#00cc00\">Owned: 12</font>\n\nGlows at night.");
  Library::reset();
}

// Two requests for one holder before either movie arrived: only the second icon is ever shown, whichever of the
// two movies is the smaller (and so the sooner in).
TEST_F(IconHubTest, OnlyTheNewestRequestOfAHolderReachesIt) {
  // The two movies differ in size, so the width of the icon finally shown tells which request won.
  writeMovie("items/wpn_1", iconMovieJson(0xff0000, 100, 100));
  writeMovie("items/wpn_2", iconMovieJson(0x0000ff, 10, 10));
  for (auto [older, newer] : { std::pair { "wpn_1", "wpn_2" }, std::pair { "wpn_2", "wpn_1" } }) {
    // Without this the second round would find both pictures cached from the first, and no
    // download would be left to race.
    SkillIconCache::reset();
    auto slot = slotWithHolder();
    auto place = container(slot, "iconHolder");
    int added = 0;
    // Counts arrivals for the whole round, so an older icon that was placed and then replaced
    // would also be noticed. The parent check leaves out clips added deeper inside the icon.
    place->addEventListener(Event::ADDED, [&](Event& e) {
      if (e.targetObject() && e.targetObject()->parent() == place.get()) ++added;
    });
    Tolvenhart::loadItemIcon(slot, older);
    Tolvenhart::loadItemIcon(slot, newer);
    EXPECT_EQ(queued().size(), 1u) << "the older download is cancelled at once";
    ASSERT_TRUE(settle());
    ASSERT_EQ(place->numChildren(), 1);
    // Follows the movies written above: 100 wide for wpn_1, 10 for wpn_2.
    const double side = std::string(newer) == "wpn_1" ? 100 : 10;
    EXPECT_EQ(place->getChildAt(0)->width(), side) << newer;
    EXPECT_EQ(added, 1) << "nothing else was ever placed";
    EXPECT_EQ(Tolvenhart::pendingRequests(), 0u);
  }
}

TEST_F(IconHubTest, AStaticIconSeenOnceComesFromTheCache) {
  writeMovie("items/wpn_3", iconMovieJson(0x00ff00, 40, 40));
  auto first = slotWithHolder();
  Tolvenhart::loadItemIcon(first, "wpn_3");
  ASSERT_TRUE(settle());
  // Item pictures are keyed by folder and identifier together; skill pictures use the identifier
  // alone.
  ASSERT_TRUE(SkillIconCache::has("items/wpn_3"));

  auto second = slotWithHolder();
  Tolvenhart::loadItemIcon(second, "wpn_3");
  EXPECT_TRUE(queued().empty()) << "nothing is loaded";
  auto place = container(second, "iconHolder");
  ASSERT_EQ(place->numChildren(), 1) << "placed at once";
  // A cached picture is a container with a bitmap as its first child, which sets it apart from an
  // icon made out of the movie itself.
  EXPECT_TRUE(std::dynamic_pointer_cast<Bitmap>(
      std::dynamic_pointer_cast<DisplayObjectContainer>(place->getChildAt(0))->getChildAt(0)));

  // With item animations on, every request loads its movie and nothing is cached.
  Character::play_items_animation = true;
  // A second identifier is needed, because wpn_3 is in the cache already and could not show that
  // nothing new is stored.
  writeMovie("items/wpn_4", iconMovieJson(0x00ffff, 40, 40));
  // This slot still shows the cached picture. The final check of one child shows that the loaded
  // movie replaces it and is not stacked on top.
  Tolvenhart::loadItemIcon(second, "wpn_3");
  EXPECT_EQ(queued().size(), 1u);
  Tolvenhart::loadItemIcon(slotWithHolder(), "wpn_4");
  ASSERT_TRUE(settle());
  EXPECT_FALSE(SkillIconCache::has("items/wpn_4"));
  EXPECT_EQ(container(second, "iconHolder")->numChildren(), 1);
}

TEST_F(IconHubTest, SkillIconsAreFrozenAndCachedUnderTheBareId) {
  Character::play_items_animation = true;
  writeMovie("skills/skill_9", iconMovieJson(0xffcc00, 30, 30));
  Character::play_items_animation = false;
  auto slot = slotWithHolder();
  Tolvenhart::loadIconSWF("skills", "skill_9", slot);
  ASSERT_TRUE(settle());
  auto icon = std::dynamic_pointer_cast<MovieClip>(container(slot, "iconHolder")->getChildAt(0));
  ASSERT_TRUE(icon);
  // The first display is still a movie clip, unlike a later one from the cache, so it has to be
  // stopped on its first frame explicitly.
  EXPECT_FALSE(icon->isPlaying());
  EXPECT_EQ(icon->currentFrame(), 1);
  EXPECT_TRUE(SkillIconCache::has("skill_9"));
}

// Covers three outcomes of a pose request: another pose's class stands in for the missing one, a
// movie without any class is fitted as a whole, and a pet's own class is found by name.
TEST_F(IconHubTest, PosesPlaceTheirClassOrAFittedFallback) {
  // Only the hunting-house pose; a single 480 x 240 clip at (10, 20); a pet whose class loops its standby label.
  writeMovie("npcs/hunter", R"({"format":"dwmovie","version":1,"root":0,"symbols":[
    {"type":"clip","frames":[{}]},
    {"type":"clip","class":"StatichuntingHouse","frames":[{"children":[{"symbol":2}]}]},
    {"type":"shape","draw":[["beginFill",255,1],["drawRect",0,0,50,80],["endFill"]]}]})");
  writeMovie("npcs/single", R"({"format":"dwmovie","version":1,"root":0,"symbols":[
    {"type":"clip","frames":[{"children":[{"symbol":1,"x":10,"y":20}]}]},
    {"type":"clip","frames":[{"children":[{"symbol":2}]},{}]},
    {"type":"shape","draw":[["beginFill",65280,1],["drawRect",0,0,480,240],["endFill"]]}]})");
  writeMovie("pets/pet_3", R"({"format":"dwmovie","version":1,"root":0,"symbols":[
    {"type":"clip","frames":[{}]},
    {"type":"clip","class":"pet_3","frames":[{"label":"standby"},{},{},{"label":"attack"},{}]}]})");

  auto hunter = clip("hunter"), single = clip("single"), pet = clip("pet");
  // The movie has no StaticFullBody class, only StatichuntingHouse, whose shape is 50 wide. That
  // width identifies the fallback below.
  Tolvenhart::loadIconSWF("npcs", "hunter", hunter, "StaticFullBody");
  Tolvenhart::loadIconSWF("npcs", "single", single, "StaticFullBody");
  Tolvenhart::loadIconSWF("pets", "pet_3", pet, "pet_3");
  ASSERT_TRUE(settle());

  ASSERT_EQ(hunter->numChildren(), 1);
  EXPECT_EQ(hunter->getChildAt(0)->width(), 50) << "the other pose's class";

  ASSERT_EQ(single->numChildren(), 1);
  auto wrapper = std::dynamic_pointer_cast<DisplayObjectContainer>(single->getChildAt(0));
  ASSERT_TRUE(wrapper && wrapper->numChildren() == 1);
  auto fitted = wrapper->getChildAt(0);
  // The smaller ratio decides: 120/480 is 0.25 and 120/240 is 0.5, so the clip ends up 120 by 60
  // with its proportions kept.
  EXPECT_DOUBLE_EQ(fitted->scaleX(), 0.25) << "shrunk to fit 120 by 120";
  // Measured in the wrapper's coordinates, so the scale and the clip's original offset of (10, 20)
  // are both taken into account. A centre at 0, 0 means that offset was compensated.
  Rectangle bounds = fitted->getBounds(wrapper.get());
  EXPECT_DOUBLE_EQ(bounds.x + bounds.width / 2, 0) << "centred on the holder's origin";
  EXPECT_DOUBLE_EQ(bounds.y + bounds.height / 2, 0);
  EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(fitted)->currentFrame(), 1);

  auto unit = std::dynamic_pointer_cast<MovieClip>(pet->getChildAt(0));
  ASSERT_TRUE(unit);
  // Frame scripts are indexed from zero. The standby label covers frames 1 to 3, because "attack"
  // starts at frame 4, so its last frame has index 2.
  EXPECT_TRUE(unit->hasFrameScript(2)) << "the standby label's last frame loops back";
  EXPECT_FALSE(SkillIconCache::has("pets/pet_3")) << "poses are not cached";
}

TEST_F(IconHubTest, AMovieWithoutThePartLeavesTheHolderAsItWas) {
  writeMovie("items/wpn_8", R"({"format":"dwmovie","version":1,"root":0,"symbols":[
    {"type":"clip","frames":[{"children":[{"symbol":1,"name":"weapon"},{"symbol":1,"name":"other"}]}]},
    {"type":"clip","frames":[{}]}]})");
  // The holder starts with a child, so the test can tell "left alone" from "emptied and not
  // refilled".
  auto holder = clip("holder");
  auto kept = clip("kept");
  holder->addChild(kept);
  // The movie loads, but its named parts are "weapon" and "other", so the requested "enemy_head"
  // is not found. The next call fails earlier, as no movie of that name was written.
  Tolvenhart::loadIconSWF("items", "wpn_8", holder, "enemy_head");
  Tolvenhart::loadIconSWF("items", "wpn_missing", clip("other"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(holder->getChildAt(0), kept);
  EXPECT_EQ(Tolvenhart::loader->itemsTotal(), 0u) << "the failed movie is dropped from the loader";
}

// A screen's clean-up cancels its own requests and takes its own tooltips off, not those of the screen under it.
TEST_F(IconHubTest, OneScreensCleanUpLeavesTheOthersAlone) {
  writeMovie("items/wpn_5", iconMovieJson(0xff00ff, 20, 20));
  writeMovie("items/wpn_6", iconMovieJson(0x00ffff, 20, 20));
  auto below = clip("below"), popup = clip("popup");
  auto belowSlot = slotWithHolder(), popupSlot = slotWithHolder();
  below->addChild(belowSlot);
  popup->addChild(popupSlot);
  Tolvenhart::loadItemIcon(belowSlot, "wpn_5");
  Tolvenhart::loadItemIcon(popupSlot, "wpn_6");
  // Each screen now has both kinds of tooltip: an icon's, listening for MOUSE_OVER on the slot,
  // and a dynamic one, listening for ROLL_OVER on the screen clip. The clean-up has to find the
  // first kind below the clip it is given and the second on the clip itself.
  Tolvenhart::showDynamicTooltip(below, "The village");
  Tolvenhart::showDynamicTooltip(popup, "A popup");

  // Closing a screen takes two calls: one cancels its downloads, the other removes its listeners
  // and tooltip data. Both find the popup's slot through the display tree, so the slots were added
  // to their screens first.
  Tolvenhart::clearLoader(*popup);
  Tolvenhart::clearEventListener(*popup);
  EXPECT_EQ(queued(), std::vector<std::string> { "items/wpn_5.dwm" });
  ASSERT_TRUE(settle());
  EXPECT_EQ(container(belowSlot, "iconHolder")->numChildren(), 1) << "the screen below gets its icon";
  EXPECT_EQ(container(popupSlot, "iconHolder")->numChildren(), 0) << "the closed popup's never lands";
  EXPECT_TRUE(Tolvenhart::eventHandler()->has(belowSlot.get(), MouseEvent::MOUSE_OVER));
  EXPECT_TRUE(Tolvenhart::eventHandler()->has(below.get(), MouseEvent::ROLL_OVER));
  EXPECT_FALSE(Tolvenhart::eventHandler()->has(popupSlot.get(), MouseEvent::MOUSE_OVER));
  EXPECT_FALSE(popupSlot->hasProperty("tooltip"));
  // The dynamic tooltip's metadata object stays on the clip with its text emptied, whereas the
  // icon's "tooltip" property is removed.
  EXPECT_EQ(platform::getString(*popup->property<platform::Value>("metaData"), "tooltip_text"), "");

  // The shell's resets take everything.
  Tolvenhart::loadItemIcon(popupSlot, "wpn_9");
  // Without a screen argument the calls are global: the loader itself is dropped, not just its
  // queue, and the screen below loses its listeners too.
  Tolvenhart::clearLoader();
  Tolvenhart::clearEventListener();
  EXPECT_FALSE(Tolvenhart::loader);
  EXPECT_EQ(Tolvenhart::pendingRequests(), 0u);
  EXPECT_FALSE(Tolvenhart::eventHandler()->has(belowSlot.get(), MouseEvent::MOUSE_OVER));
}

TEST_F(IconHubTest, HoveringAnIconShowsItsTextAndTheSetItBelongsTo) {
  Library::constructData(platform::Value::parse(R"([
    {"id":"wpn_7","name":"Storm Edge","level":20,"damage":44,"description":"Hums."}])"));
  auto slot = slotWithHolder();
  stage->addChild(slot);
  Tolvenhart::loadItemIcon(slot, "wpn_7");
  MouseEvent over { std::string(MouseEvent::MOUSE_OVER) };
  slot->dispatchEvent(over);
  // Since this call hides the tooltip, the first hover is checked by its label and width only.
  // Visibility is checked after the second hover, when the instance is already at hand.
  auto tip = ToolTip::getInstance();  // (hides it again)
  EXPECT_EQ(tip->label(), "Storm Edge\n(Weapon)\n\nLevel 20\n<font color=\"#ff0000\">Damage: 44</font>\n\nHums.");
  // The hover stores the finished text on the slot. A redraw must drop it, or the next hover would
  // show the weapon's text over a gold icon.
  EXPECT_EQ(*slot->property<std::string>("tooltipCache"), tip->label());
  EXPECT_EQ(tip->fixedWidthValue(), Tolvenhart::ITEM_TOOLTIP_WIDTH);

  // Drawing again replaces the data and forgets the cached text.
  Tolvenhart::loadItemIcon(slot, "gold_7");
  EXPECT_FALSE(slot->hasProperty("tooltipCache"));
  slot->dispatchEvent(over);
  EXPECT_EQ(tip->label(), "(Gold)\n7 Gold");
  EXPECT_TRUE(tip->visible());
  MouseEvent out { std::string(MouseEvent::MOUSE_OUT) };
  slot->dispatchEvent(out);
  EXPECT_FALSE(tip->visible());

  // The dynamic tooltip has its own event, ROLL_OVER, and its own width, so it can sit on a slot
  // that already has an icon tooltip.
  Tolvenhart::showDynamicTooltip(slot, "Locked until level 30");
  MouseEvent roll { std::string(MouseEvent::ROLL_OVER), false };
  slot->dispatchEvent(roll);
  EXPECT_EQ(tip->label(), "Locked until level 30");
  EXPECT_EQ(tip->fixedWidthValue(), Tolvenhart::TEXT_TOOLTIP_WIDTH);
  Tolvenhart::clearDynamicTooltip(slot);
  EXPECT_FALSE(Tolvenhart::eventHandler()->has(slot.get(), MouseEvent::ROLL_OVER));
  // The tooltip is one shared instance, so it is taken off the stage before the test ends.
  tip->removeFromParent();
  Library::reset();
}

// The hub outlives the asset loader it took its loader from (a test's, or one the program replaced): its next request
// goes to a loader of the asset loader in use, instead of one that loads nothing more.
TEST_F(IconHubTest, ALoaderOfAGoneAssetLoaderIsReplaced) {
  writeMovie("items/wpn_2", iconMovieJson(0x123456, 30, 30));
  Tolvenhart::loadItemIcon(slotWithHolder(), "wpn_2");
  auto first = Tolvenhart::loader;
  // The assignment destroys the asset loader that the first request's loader came from; the next
  // line then makes the new one current. The first request is deliberately left unsettled, so it
  // is still pending when its asset loader goes.
  assets = std::make_unique<platform::AssetLoader>(Network::http(), folder.path().string());
  AssetLoaders::use(assets.get());
  auto slot = slotWithHolder();
  Tolvenhart::loadItemIcon(slot, "wpn_2");
  EXPECT_NE(Tolvenhart::loader, first);
  EXPECT_EQ(Tolvenhart::pendingRequests(), 1u) << "the old loader's requests went with it";
  ASSERT_TRUE(settle());
  EXPECT_EQ(container(slot, "iconHolder")->numChildren(), 1);
}

// A popup closed while the pointer is on one of its icons takes the tooltip with it; the screen below's tooltip stays.
TEST_F(IconHubTest, ClosingAScreenHidesTheTooltipShownForItsClips) {
  auto below = clip("below"), popup = clip("popup");
  auto belowSlot = slotWithHolder(), popupSlot = slotWithHolder();
  below->addChild(belowSlot);
  popup->addChild(popupSlot);
  stage->addChild(below);
  stage->addChild(popup);
  // Currency icons are built-in clips, so the tooltips are ready without settling a download.
  Tolvenhart::loadItemIcon(belowSlot, "gold_1");
  Tolvenhart::loadItemIcon(popupSlot, "gold_2");
  auto tip = ToolTip::getInstance();
  MouseEvent over { std::string(MouseEvent::MOUSE_OVER) };

  belowSlot->dispatchEvent(over);
  Tolvenhart::clearEventListener(*popup);
  EXPECT_TRUE(tip->visible()) << "shown for the screen below, which stays";
  // The clean-up above removed the popup slot's listeners, so the icon has to be drawn again
  // before a hover can show anything.
  Tolvenhart::loadItemIcon(popupSlot, "gold_3");
  popupSlot->dispatchEvent(over);
  ASSERT_TRUE(tip->visible());
  Tolvenhart::clearEventListener(*popup);
  EXPECT_FALSE(tip->visible()) << "the closed popup's tooltip goes with it";
  tip->removeFromParent();
}

// Ranges count from 1 and include both ends. A label runs to the frame before the next label, or
// to the last frame of the clip, and a scene name is accepted as well as a label.
TEST(IconHubHelpers, LabelRanges) {
  auto movie = platform::movie::Movie::load(std::string_view(R"({"format":"dwmovie","version":1,"symbols":[
    {"type":"clip","class":"One","frames":[{"label":"standby"},{},{"label":"hit","repeat":3},{"label":"dead"},{}]},
    {"type":"clip","class":"Two","scenes":[{"name":"intro","frames":2},{"name":"fight","frames":3}],
     "frames":[{"label":"a"},{},{"label":"b"},{},{}]}]})"));
  ASSERT_TRUE(movie) << movie.error;
  auto one = movie.movie->make("One"), two = movie.movie->make("Two");
  using Range = Tolvenhart::FrameRange;
  struct Case {
    const DisplayObject* clip;
    // Optional, so that no label at all can be told from an empty one. Both give no range, as does
    // the literal text "undefined".
    std::optional<std::string_view> label;
    std::optional<Range> range;
  };
  // In clip One, "hit" repeats for three frames and so covers 3 to 5, which moves "dead" to 6 and
  // 7. In clip Two the scene lengths 2 and 3 give "intro" frames 1 to 2 and "fight" frames 3 to 5.
  const Case cases[] = {
    { one.get(), "standby", Range { 1, 2 } },  { one.get(), "hit", Range { 3, 5 } },
    { one.get(), "dead", Range { 6, 7 } },     { one.get(), "missing", std::nullopt },
    { one.get(), "", std::nullopt },           { one.get(), "undefined", std::nullopt },
    { one.get(), std::nullopt, std::nullopt }, { two.get(), "fight", Range { 3, 5 } },
    { two.get(), "intro", Range { 1, 2 } },
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tolvenhart::getLabelFrames(c.clip, c.label), c.range) << c.label.value_or("<none>");
}

TEST(IconHubHelpers, CurrencyAmountsAndOwnedMaterials) {
  struct Amount {
    const char* id;
    std::optional<std::string> amount;
  };
  // Starts with one empty part, so an identifier without an underscore still gives a single part:
  // "emblem" becomes { "emblem" }, and "xp_percent_20" becomes { "xp", "percent", "20" }.
  auto split = [](std::string_view id) {
    std::vector<std::string> parts(1);
    for (char c : id) {
      if (c == '_')
        parts.emplace_back();
      else
        LAST_OF(parts).push_back(c);
    }
    return parts;
  };
  // The first numeric part is the amount: "gold_50_2" gives 50, and "tokens_bonus_7" skips the
  // word. A "percent" part in either case adds the sign, and an identifier without a number gives
  // no amount rather than zero.
  const Amount amounts[] = {
    { "gold_1000", "1000" },   { "xp_percent_20", "20%" }, { "xp_PerCent_5", "5%" },
    { "tokens_bonus_7", "7" }, { "gold_50_2", "50" },      { "emblem", std::nullopt },
  };
  for (const Amount& a : amounts) EXPECT_EQ(Tolvenhart::currencyAmount(split(a.id)), a.amount) << a.id;

  Character::character_materials = "material_1:3,material_69:12";
  EXPECT_EQ(Tolvenhart::getMaterialAmount("material_69"), "12");
  // A material not in the list counts as the text "0", and so does an empty list.
  EXPECT_EQ(Tolvenhart::getMaterialAmount("material_2"), "0");
  Character::character_materials = "";
  EXPECT_EQ(Tolvenhart::getMaterialAmount("material_1"), "0");
  EXPECT_EQ(Tolvenhart::capitalizeFirstLetter("body"), "Body");
  EXPECT_EQ(Tolvenhart::capitalizeFirstLetter(""), "");
}

TEST(IconHubHelpers, RandomStringsUseTheWholeAlphabetAndNothingElse) {
  EXPECT_EQ(Tolvenhart::generateRandomString(0), "");
  // Long enough that a missing character points to the generator and not to chance: with 57
  // characters drawn evenly, each is expected about 350 times.
  const std::string text = Tolvenhart::generateRandomString(20000);
  ASSERT_EQ(text.size(), 20000u);
  for (char c : Tolvenhart::RANDOM_ALPHABET) EXPECT_NE(text.find(c), std::string::npos) << c;
  // The loop above shows that each character of the alphabet occurs; this shows that nothing
  // outside it does.
  EXPECT_EQ(text.find_first_not_of(Tolvenhart::RANDOM_ALPHABET), std::string::npos);
  EXPECT_EQ(Tolvenhart::RANDOM_ALPHABET.size(), 57u);
  for (char c : { 'n', 's', 'x', 'N', 'X' }) EXPECT_EQ(text.find(c), std::string::npos) << c;
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

// Icons of every kind of identifier from the placeholder art, drawn into the art's icon slots, as a picture.
TEST_F(IconHubTest, EveryKindDrawsFromThePlaceholderArtIntoItsSlot) {
  useContent(std::string(DW_BINARY_DIR) + "/content");
  const char* ids[] = { "wpn_1",  "skill_3",   "pet_2",     "material_1:5",  "essential_1", "item_2", "set_1_%s",
                        "back_1", "gold_1000", "tokens_20", "xp_percent_20", "emblem",      "ani_3",  "accessory_2" };
  // Seven columns of 124 by two rows of 150 hold the fourteen identifiers exactly. Adding one
  // needs a third row here and a new snapshot.
  stage->setStageSize(7 * 124, 2 * 150);
  stage->setColor(0x2b1d14);
  std::vector<std::shared_ptr<DisplayObjectContainer>> slots;
  for (size_t i = 0; i < std::size(ids); ++i) {
    auto slot = std::dynamic_pointer_cast<DisplayObjectContainer>(
        platform::movie::ClassSpace::applicationSpace()->make("IconSlot"));
    ASSERT_TRUE(slot) << "the library's IconSlot";
    // The remainder gives the column and the quotient the row, with a margin of 12: index 8 lands
    // in column 1, row 1, at (136, 162).
    slot->setPosition(12 + static_cast<double>(i % 7) * 124, 12 + static_cast<double>(i / 7) * 150);
    stage->addChild(slot);
    Tolvenhart::loadItemIcon(slot, ids[i]);
    slots.push_back(slot);
  }
  ASSERT_TRUE(settle());
  // Slots were stored in the order of `ids`, so one index serves both. Only "skill_" identifiers
  // use the skill frame; the others are looked for in the reward frame.
  for (size_t i = 0; i < slots.size(); ++i) {
    const bool skill = std::string_view(ids[i]).starts_with("skill_");
    auto place = container(slots[i], skill ? "skillIcon.iconHolder" : "rewardIcon.iconHolder");
    EXPECT_EQ(place->numChildren(), 1) << ids[i] << " has its picture";
  }
  platform::Renderer renderer;
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/Managers/snapshots/icon_slots.png");
}

}  // namespace
}  // namespace dw::test
