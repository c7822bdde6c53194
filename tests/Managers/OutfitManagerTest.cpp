// The appearance composer over real loads of the placeholder item movies (build/content/items/, logos/): figures
// dressed and re-dressed, each fill bound to its own figure, head fills in turn, colours, clearing, the hand-weapon
// mount and gauntlet layer, and the clan logo on the arm.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "Managers/OutfitManager.h"
#include "Managers/SetMain.h"
#include "Storage/AnimationLibrary.h"
#include "Storage/Character.h"
#include "com/net/Network.h"
#include "com/utils/GF.h"
#include "net/AssetLoaders.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/loader/AssetLoader.h"
#include "platform/movie/Movie.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "support/GameHarness.h"
#include "support/ListReads.h"
#include "support/Snapshot.h"

namespace dw::test {
namespace {

using namespace platform::display;
using Manager = std::shared_ptr<OutfitManager>;
using Figure = std::shared_ptr<DisplayObjectContainer>;

const std::string CONTENT = std::string(DW_BINARY_DIR) + "/content/";

std::shared_ptr<platform::movie::Movie> library() {
  static auto movie = platform::movie::Movie::loadFile(CONTENT + "library.dwm").movie;
  return movie;
}

DisplayObjectContainer* slot(const Figure& figure, std::string_view path) {
  return dynamic_cast<DisplayObjectContainer*>(figure->getChildByPath(path).get());
}

int kids(const Figure& figure, std::string_view path) {
  auto* s = slot(figure, path);
  return s ? s->numChildren() : -1;
}

bool tinted(const DisplayObject* hook, uint32_t colour) {
  const ColorTransform& t = hook->colorTransform();
  return t.redMultiplier == 0 && t.greenMultiplier == 0 && t.blueMultiplier == 0 &&
         static_cast<uint32_t>(t.redOffset) == (colour >> 16 & 0xFF) &&
         static_cast<uint32_t>(t.greenOffset) == (colour >> 8 & 0xFF) &&
         static_cast<uint32_t>(t.blueOffset) == (colour & 0xFF);
}

bool untouched(const DisplayObject* hook) { return hook->colorTransform().redMultiplier == 1; }

class OutfitManagerTest : public ::testing::Test, public GameHarness {
 protected:
  void SetUp() override {
    start();
    Character::play_items_animation = false;
    Character::character_gender = 0;
    Character::character_color_hair = "0|0";
    Character::character_color_skin = "0|0";
    OutfitManager::ENABLE_CLAN_LOGO_ON_BODY = false;
    OutfitManager::clearStaticMc();
    serveAssets(CONTENT);
    ASSERT_TRUE(library()) << "build the dw_content target";
    stage->setStageSize(400, 300);
    stage->setColor(0x2b3a4a);
  }
  void TearDown() override {
    OutfitManager::clearStaticMc();
    stop();
  }

  // The figure of the character creation art, on the stage.
  Figure figure(double x = 200, double y = 260) {
    auto art = std::dynamic_pointer_cast<DisplayObjectContainer>(library()->make("Panels.CharacterCreate"));
    auto f = art->getChild<DisplayObjectContainer>("char_mc");
    f->removeFromParent();
    f->setPosition(x, y);
    f->setScale(2.5);
    stage->addChild(f);
    return f;
  }
  // A head holder as screens draw them: the slots `back_hair`, `face` and `hair`.
  static Figure head() {
    auto h = std::make_shared<MovieClip>();
    for (const char* name : { "back_hair", "face", "hair" }) {
      auto s = std::make_shared<MovieClip>();
      s->setName(name);
      h->addChild(s);
    }
    return h;
  }
  // Runs until the manager has nothing waiting and its retries are done.
  // Movies are read on a worker thread, so real time passes too; the virtual clock brings the head retries.
  void settle(const Manager& m) {
    auto done = [&] { return m->pendingLoads() == 0 && m->char_head_loaded(); };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      runtime.advance(25);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done());
    stage->tick();
  }
};

TEST_F(OutfitManagerTest, DressesAFigureAndRedressesItWithoutLeftovers) {
  OutfitManager::ENABLE_CLAN_LOGO_ON_BODY = true;
  auto m = OutfitManager::create(false);
  m->genderOverride = 1;
  auto f = figure();
  m->fillOutfit(f, "wpn_06", "back_01", "set_01_%s", "hair_03_%s", "face_01_%s", "0x3355ff|0xffcc00",
                "0xc08060|0xe0b090", "logo_01");
  settle(m);
  for (std::string_view part : OutfitManager::BODY_PARTS)
    EXPECT_EQ(kids(f, part), part == "left_upper_arm" ? 2 : 1) << part;
  EXPECT_EQ(kids(f, "skirt"), 1);
  EXPECT_EQ(kids(f, "back"), 1);
  EXPECT_EQ(kids(f, "back_hair"), 1);
  EXPECT_EQ(kids(f, "head.hair"), 1);
  EXPECT_EQ(kids(f, "head.face"), 1);
  EXPECT_EQ(m->armLogo()->parent(), slot(f, "left_upper_arm"));
  // The colours went onto their hooks: hair 1 and 2, skin on the clothing and the face.
  auto* hair = slot(f, "head.hair")->getChildAt(0).get();
  EXPECT_TRUE(tinted(OutfitManager::findNamedDescendant(hair, "hair_color_1"), 0x3355ff));
  EXPECT_TRUE(tinted(OutfitManager::findNamedDescendant(hair, "hair_color_2"), 0xffcc00));
  EXPECT_TRUE(
      tinted(OutfitManager::findNamedDescendant(slot(f, "left_hand")->getChildAt(0).get(), "skin_color"), 0xc08060));
  EXPECT_TRUE(
      tinted(OutfitManager::findNamedDescendant(slot(f, "head.face")->getChildAt(0).get(), "skin_color"), 0xe0b090));
  // The gauntlet: a hand part over the left hand, the layer on top, the weapon drawing hidden.
  auto mount = f->getChild<DisplayObjectContainer>(OutfitManager::HAND_WEAPON);
  ASSERT_TRUE(mount);
  EXPECT_EQ(f->getChildIndex(mount.get()), f->getChildIndex(slot(f, "left_hand")) + 1);
  EXPECT_EQ(mount->numChildren(), 1);
  EXPECT_FALSE(slot(f, "weapon")->visible());
  platform::Renderer renderer;
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/Managers/snapshots/figure_dressed.png");

  m->genderOverride = 0;
  m->fillOutfit(f, "wpn_02", "back_01", "set_01_0", "hair_01_0", "face_01_0", "0x222222|0x777777", "");
  settle(m);
  for (std::string_view part : OutfitManager::BODY_PARTS)
    EXPECT_EQ(kids(f, part), part == "left_upper_arm" ? 2 : 1) << part;
  EXPECT_EQ(kids(f, "skirt"), 0) << "a set without a skirt takes the earlier skirt away";
  EXPECT_EQ(kids(f, "back_hair"), 0);
  EXPECT_EQ(kids(f, "weapon"), 1);
  EXPECT_TRUE(slot(f, "weapon")->visible());
  EXPECT_EQ(mount->numChildren(), 0);
  EXPECT_FALSE(mount->visible());
  for (const auto& child : f->children()) EXPECT_FALSE(child->hasProperty("_gauntlet")) << "an old gauntlet layer";
  // The skin colours of the earlier fill are kept when the new one gives "".
  EXPECT_TRUE(
      tinted(OutfitManager::findNamedDescendant(slot(f, "left_hand")->getChildAt(0).get(), "skin_color"), 0xc08060));
  expectMatchesSnapshot(renderer.renderStage(*stage), "tests/Managers/snapshots/figure_redressed.png");
}

TEST_F(OutfitManagerTest, EachFillDressesItsOwnFigureAndTheNewerRequestWins) {
  auto m = OutfitManager::create();
  auto a = figure(100), b = figure(300);
  m->fillOutfit(a, std::nullopt, std::nullopt, "set_01_1", std::nullopt, std::nullopt);
  m->fillOutfit(b, std::nullopt, std::nullopt, "set_01_0", std::nullopt, std::nullopt);
  settle(m);
  EXPECT_EQ(kids(a, "skirt"), 1) << "the women's set stays on the first figure";
  EXPECT_EQ(kids(b, "skirt"), 0);
  EXPECT_EQ(kids(b, "upper_body"), 1);

  // Two sets for one figure: the older arrives first and is dropped.
  m->fillOutfit(a, std::nullopt, std::nullopt, "set_01_1", std::nullopt, std::nullopt);
  m->fillOutfit(a, std::nullopt, std::nullopt, "set_01_0", std::nullopt, std::nullopt);
  settle(m);
  EXPECT_EQ(kids(a, "skirt"), 0);
  EXPECT_EQ(kids(a, "upper_body"), 1);
}

TEST_F(OutfitManagerTest, AFillWithoutIdsRequestsNothingAndLateMoviesAfterDestroyChangeNothing) {
  auto m = OutfitManager::create();
  auto f = figure();
  m->fillOutfit(f, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(m->pendingLoads(), 0u);
  EXPECT_EQ(m->char_mc(), f);
  EXPECT_FALSE(m->hair_colors) << "a null colour string brings back the player's own";

  m->fillOutfit(f, "wpn_01", std::nullopt, "set_01_0", "hair_01_0", "face_01_0");
  m->destroy();
  for (int i = 0; i < 50; ++i) {
    runtime.advance(25);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(f->numChildren(), 0) << "destroy empties the whole figure and nothing arrives after it";
}

TEST_F(OutfitManagerTest, ClearingKeepsTheSlotsUnlessTheWholeFigureGoes) {
  for (bool removeCharMc : { false, true }) {
    auto m = OutfitManager::create(removeCharMc);
    auto f = figure();
    m->fillOutfit(f, "wpn_01", "back_01", "set_01_1", "hair_02_1", "face_01_1");
    settle(m);
    m->destroy();
    if (removeCharMc) {
      EXPECT_EQ(f->numChildren(), 0);
    } else {
      for (std::string_view part : OutfitManager::BODY_PARTS) EXPECT_EQ(kids(f, part), 0) << part;
      for (std::string_view part : { "weapon", "skirt", "back", "back_hair", "head.hair", "head.face" })
        EXPECT_EQ(kids(f, part), 0) << part;
    }
  }
}

TEST_F(OutfitManagerTest, HeadFillsRunInTurnAndAFailedHairEndsItsFill) {
  auto m = OutfitManager::create();
  auto first = head(), second = head(), third = head();
  m->fillHead(first, "hair_99_%s", "face_01_%s", "0|0", "0|0x123456");  // no such hair movie
  m->fillHead(second, "hair_04_%s", "face_01_%s", "0xff0000|null", "0|0x123456");
  EXPECT_FALSE(m->char_head_loaded());
  settle(m);
  EXPECT_EQ(m->char_head_mc(), second);
  EXPECT_EQ(kids(first, "hair"), 0);
  EXPECT_EQ(kids(first, "face"), 1) << "the first head's face goes into the first head";
  EXPECT_EQ(kids(second, "hair"), 1);
  EXPECT_EQ(kids(second, "back_hair"), 1) << "the tied-up style has a back part";
  auto* hair = slot(second, "hair")->getChildAt(0).get();
  EXPECT_TRUE(tinted(OutfitManager::findNamedDescendant(hair, "hair_color_1"), 0xff0000));
  EXPECT_TRUE(untouched(OutfitManager::findNamedDescendant(hair, "hair_color_2")));
  EXPECT_TRUE(
      tinted(OutfitManager::findNamedDescendant(slot(second, "face")->getChildAt(0).get(), "skin_color"), 0x123456));

  m->destroy();
  EXPECT_EQ(second->numChildren(), 0) << "a filled head is left with no children";

  // The shell empties the queue "assets": a head fill waiting for its hair goes on with the next.
  auto emptied = OutfitManager::create();
  emptied->fillHead(head(), "hair_01_%s");
  AssetLoaders::loader().queue("assets")->removeAll();
  auto later = head();
  emptied->fillHead(later, "hair_01_%s");
  settle(emptied);
  EXPECT_EQ(kids(later, "hair"), 1);

  // A head fill without a hair id ends at once, so the next one need not wait.
  auto other = OutfitManager::create();
  other->fillHead(third, std::nullopt);
  EXPECT_TRUE(other->char_head_loaded());
  EXPECT_EQ(other->pendingLoads(), 1u) << "its face still loads";
}

TEST_F(OutfitManagerTest, ColourStringsOnTheHooks) {
  struct Case {
    const char* hair;
    const char* skin;
    std::optional<uint32_t> hair1, hair2, clothing, face;  // nullopt: left as drawn
  };
  const Case cases[] = {
    { "0x112233|null", "0x445566|0x778899", 0x112233, std::nullopt, 0x445566, 0x778899 },
    { "null|null", "null|null", std::nullopt, std::nullopt, std::nullopt, std::nullopt },
    // One skin colour only: the face has none it can read and is left as drawn (not painted black).
    { "255|65280", "123", 0x0000ff, 0x00ff00, 123, std::nullopt },
    { "0|0", "0|0", 0, 0, 0, 0 },  // a colour 0 is a colour: black
  };
  for (const Case& c : cases) {
    auto m = OutfitManager::create();
    auto f = figure();
    m->fillOutfit(f, std::nullopt, std::nullopt, "set_01_0", "hair_01_0", "face_01_0", c.hair, c.skin);
    settle(m);
    auto* hair = slot(f, "head.hair")->getChildAt(0).get();
    auto check = [&](const DisplayObject* hook, std::optional<uint32_t> colour) {
      ASSERT_TRUE(hook);
      if (colour)
        EXPECT_TRUE(tinted(hook, *colour)) << c.hair << " " << c.skin;
      else
        EXPECT_TRUE(untouched(hook)) << c.hair << " " << c.skin;
    };
    check(OutfitManager::findNamedDescendant(hair, "hair_color_1"), c.hair1);
    check(OutfitManager::findNamedDescendant(hair, "hair_color_2"), c.hair2);
    check(slot(f, "upper_body")->getChildAt(0)->as<DisplayObjectContainer>()->getChildByName("skin_color").get(),
          c.clothing);
    check(slot(f, "head.face")->getChildAt(0)->as<DisplayObjectContainer>()->getChildByName("skin_color").get(),
          c.face);
    m->destroy();
    f->removeFromParent();
  }
}

TEST_F(OutfitManagerTest, GenderDigitsOfIds) {
  struct Case {
    OutfitManager::Text id;
    int gender;
    OutfitManager::Text out;
  };
  const Case cases[] = {
    { "set_01_0", 1, "set_01_1" },   { "hair_03_%s", 1, "hair_03_1" },  { "wpn_01", 1, "wpn_01" },
    { "face_01_1", 0, "face_01_0" }, { std::nullopt, 1, std::nullopt },
  };
  for (const Case& c : cases) EXPECT_EQ(OutfitManager::forceGender(c.id, c.gender), c.out) << c.id.value_or("null");

  // "%s" takes the player's gender digit unless the manager overrides it; fillOutfitSelfAs overrides it.
  Character::character_gender = 1;
  Character::character_set = "set_01_0";
  Character::character_hair = "hair_02_%s";
  Character::character_face = "face_01_0";
  auto m = OutfitManager::create();
  EXPECT_EQ(m->currentGender(), 1);
  auto f = figure();
  m->fillOutfitSelfAs(f, 1);
  settle(m);
  EXPECT_EQ(m->currentGender(), 1);
  EXPECT_EQ(kids(f, "skirt"), 1) << "the set was loaded in the women's form";
  EXPECT_EQ(kids(f, "back_hair"), 1);
}

TEST_F(OutfitManagerTest, TheGauntletLayerFollowsTheWeaponSlotAndTheHandPartSitsAboveTheHand) {
  auto m = OutfitManager::create();
  auto f = figure();
  m->fillOutfit(f, "wpn_06", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  settle(m);
  auto layer = f->getChildAt(f->numChildren() - 1);
  ASSERT_TRUE(layer->hasProperty("_gauntlet"));
  auto* weapon = slot(f, "weapon");
  auto* hand = slot(f, "left_hand");
  // A pose of the animation: the hand and the weapon slot move and turn together.
  for (double angle : { 0.0, 30.0, -45.0 }) {
    weapon->setRotation(angle);
    weapon->setPosition(-12 + angle / 10, -33 + angle / 20);
    hand->setPosition(-12 + angle / 10, -35 + angle / 20);
    stage->tick();
    Matrix expected = Matrix {}.concat(weapon->matrix());
    EXPECT_NEAR(layer->matrix().tx, expected.tx, 1e-9) << angle;
    EXPECT_NEAR(layer->matrix().ty, expected.ty, 1e-9) << angle;
    EXPECT_NEAR(layer->rotation(), angle, 1e-6);
    auto mount = f->getChild<DisplayObjectContainer>(OutfitManager::HAND_WEAPON);
    EXPECT_NEAR(mount->matrix().tx, weapon->matrix().tx, 1e-9);
    EXPECT_NEAR(mount->rotation(), angle, 1e-6);
    EXPECT_FALSE(weapon->visible());
  }
  // Off the stage the layer lets go: both weapon slots show again.
  f->removeFromParent();
  EXPECT_TRUE(weapon->visible());
}

// Every jutsu cast dresses its caster's clip again: the same bytes of an item dress alike, and an item file that
// changed under its name is read afresh.
TEST_F(OutfitManagerTest, AnItemFileThatChangedDressesAsItsNewBytesSay) {
  const auto dir = std::filesystem::temp_directory_path() / ("dw-outfit-items-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "items");
  serveAssets(dir.string() + "/");
  auto m = OutfitManager::create();
  auto f = figure();
  // What the weapon slot shows, by the drawing's bounds.
  std::map<std::string, Rectangle> drawn;
  for (const char* file : { "wpn_02", "wpn_03", "wpn_03", "wpn_02" }) {
    SCOPED_TRACE(file);
    std::filesystem::copy_file(CONTENT + "items/" + file + ".dwm", dir / "items" / "wpn_01.dwm",
                               std::filesystem::copy_options::overwrite_existing);
    m->fillOutfit(f, "wpn_01", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    settle(m);
    ASSERT_EQ(kids(f, "weapon"), 1);
    const Rectangle r = slot(f, "weapon")->getChildAt(0)->boundsThrough(Matrix {}, true);
    auto [it, first] = drawn.emplace(file, r);
    EXPECT_EQ(it->second.x, r.x);
    EXPECT_EQ(it->second.width, r.width);
    EXPECT_EQ(it->second.height, r.height);
  }
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_NE(drawn["wpn_02"].width * 1000 + drawn["wpn_02"].height,
            drawn["wpn_03"].width * 1000 + drawn["wpn_03"].height)
      << "the two weapons of the fixture differ in size";
  std::filesystem::remove_all(dir);
}

// A jutsu cast dresses a new clip at every cast: an item read already dresses from the movie read then, with parts of
// its own, without loading again (so a file changed since does not show), and still after the call; an item not read
// yet loads, and one that cannot load leaves its slot as it was. A fill without reuse reads the file again.
TEST_F(OutfitManagerTest, ACastDressesFromTheItemsReadAlready) {
  const auto dir = std::filesystem::temp_directory_path() / ("dw-outfit-kept-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "items");
  auto put = [&](const char* file) {
    std::filesystem::copy_file(CONTENT + "items/" + file + ".dwm", dir / "items" / "wpn_01.dwm",
                               std::filesystem::copy_options::overwrite_existing);
  };
  put("wpn_02");
  serveAssets(dir.string() + "/");
  auto caster = [] {
    auto m = OutfitManager::create(false);
    m->reuseLoaded = true;
    return m;
  };
  auto weapon = [](const Figure& f) { return slot(f, "weapon")->getChildAt(0); };
  auto size = [&](const Figure& f) {
    const Rectangle r = weapon(f)->boundsThrough(Matrix {}, true);
    return std::pair { r.width, r.height };
  };
  auto loading = [] {
    auto q = AssetLoaders::loader().queue("assets");
    return q ? q->itemsTotal() : 0u;
  };

  auto first = caster();
  auto f1 = figure();
  first->fillOutfit(f1, "wpn_01", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(loading(), 1u) << "not read yet: it loads";
  settle(first);
  ASSERT_EQ(kids(f1, "weapon"), 1);
  const auto wpn02 = size(f1);

  put("wpn_03");
  std::vector<Figure> casts;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto m = caster();
    auto f = casts.emplace_back(figure());
    const DisplayObjectPtr drawn = slot(f, "weapon")->numChildren() ? weapon(f) : nullptr;
    m->fillOutfit(f, "wpn_01", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(loading(), 0u) << "nothing loads again";
    EXPECT_EQ(m->pendingLoads(), 1u);
    EXPECT_EQ(slot(f, "weapon")->numChildren() ? weapon(f) : nullptr, drawn) << "dressed after the call";
    settle(m);
    ASSERT_EQ(kids(f, "weapon"), 1);
    EXPECT_EQ(size(f), wpn02) << "the movie read first, not the file as it is now";
    EXPECT_NE(weapon(f), weapon(f1));
  }
  EXPECT_NE(weapon(ITEM_OF(casts, 0)), weapon(ITEM_OF(casts, 1)));

  auto plain = OutfitManager::create(false);
  auto f2 = figure();
  plain->fillOutfit(f2, "wpn_01", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  settle(plain);
  ASSERT_EQ(kids(f2, "weapon"), 1);
  const auto wpn03 = size(f2);
  EXPECT_NE(wpn03, wpn02) << "the two weapons of the fixture differ in size";
  auto after = caster();
  auto f3 = figure();
  after->fillOutfit(f3, "wpn_01", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  settle(after);
  EXPECT_EQ(size(f3), wpn03) << "the bytes read last";

  // Not there: loaded, failed, and the slot keeps what it had; a dresser gone before its step changes nothing.
  auto missing = caster();
  auto f4 = figure();
  const DisplayObjectPtr drawn = slot(f4, "weapon")->numChildren() ? weapon(f4) : nullptr;
  missing->fillOutfit(f4, "wpn_404", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(loading(), 1u);
  settle(missing);
  EXPECT_EQ(slot(f4, "weapon")->numChildren() ? weapon(f4) : nullptr, drawn);
  auto gone = caster();
  gone->fillOutfit(f4, "wpn_01", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  gone->destroy();
  EXPECT_EQ(gone->pendingLoads(), 0u);
  runtime.advance(100);
  EXPECT_EQ(slot(f4, "weapon")->numChildren() ? weapon(f4) : nullptr, drawn);
  std::filesystem::remove_all(dir);
}

// A jutsu cast's dresser leaves the class-wide record alone: once its clip is emptied, the parts it placed go back
// to their movies, and the next cast is dressed with those same objects.
TEST_F(OutfitManagerTest, ACastsPartsStayOutOfTheRecordAndServeTheNextCast) {
  const char* outfit[] = { "wpn_06", "back_01", "set_01_1", "hair_02_1", "face_01_1" };
  auto fill = [&](const Manager& m, const Figure& f) {
    m->fillOutfit(f, ITEM_OF(outfit, 0), ITEM_OF(outfit, 1), ITEM_OF(outfit, 2), ITEM_OF(outfit, 3),
                  ITEM_OF(outfit, 4));
    settle(m);
  };
  auto read = OutfitManager::create(false);  // the battle's figures read the items first
  const Figure shown = figure();
  fill(read, shown);
  OutfitManager::clearStaticMc();

  const char* paths[] = { "weapon", "back", "upper_body", "left_shoe", "skirt", "head.hair", "back_hair", "head.face" };
  auto placed = [&](const Figure& f) {
    std::vector<const void*> parts;
    for (const char* path : paths) parts.push_back(kids(f, path) == 1 ? slot(f, path)->getChildAt(0).get() : nullptr);
    return parts;
  };
  std::vector<const void*> first;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto cast = OutfitManager::create(false);
    cast->reuseLoaded = true;
    cast->recordParts = false;
    const Figure f = figure();
    fill(cast, f);
    const auto parts = placed(f);
    for (size_t p = 0; p < parts.size(); ++p) EXPECT_NE(parts[p], nullptr) << paths[p];
    for (const auto* list : { &OutfitManager::weapon_mc, &OutfitManager::back_mc, &OutfitManager::set_mc,
                              &OutfitManager::hair_mc, &OutfitManager::face_mc })
      EXPECT_TRUE(list->empty());
    for (const auto* last :
         { &OutfitManager::hairMC, &OutfitManager::backHairMC, &OutfitManager::setMC, &OutfitManager::faceMC })
      EXPECT_FALSE(*last);
    if (i == 0)
      first = parts;
    else
      EXPECT_EQ(parts, first) << "the first cast's parts, handed out again";
    cast->destroy();  // the cast ends: its clip is emptied
    f->removeFromParent();
  }
  EXPECT_EQ(kids(shown, "upper_body"), 1) << "a figure's own parts stay where they are shown";
}

// A manager taken up again forgets its earlier fill (what it asked for never arrives) and its settings, and dresses
// the next figure as a new manager would.
TEST_F(OutfitManagerTest, ARenewedManagerDressesTheNextFigureAsANewOne) {
  auto shown = [](const Figure& f) {
    auto* s = slot(f, "upper_body");
    return s->numChildren() ? s->getChildAt(0) : nullptr;
  };
  auto m = OutfitManager::create(false);
  auto first = figure();
  m->fillOutfit(first, "wpn_06", "back_01", "set_01_1", "hair_02_1", "face_01_1");
  settle(m);  // the items are read
  OutfitManager::clearStaticMc();
  m->reuseLoaded = true;
  m->recordParts = false;
  m->genderOverride = 0;
  auto second = figure();
  const DisplayObjectPtr drawn = shown(second);
  m->fillOutfit(second, "wpn_06", "back_01", "set_01_1", "hair_02_1", "face_01_1");
  m->renew(false);
  EXPECT_EQ(m->pendingLoads(), 0u);
  EXPECT_FALSE(m->destroyed());
  EXPECT_FALSE(m->reuseLoaded);
  EXPECT_EQ(m->genderOverride, -1);
  runtime.advance(100);
  EXPECT_EQ(shown(second), drawn) << "the fill before the renewal dresses nothing";

  auto third = figure();
  m->fillOutfit(third, "wpn_06", "back_01", "set_01_1", "hair_02_1", "face_01_1");
  settle(m);
  EXPECT_EQ(OutfitManager::set_mc.size(), 15u) << "it records its parts again";
  EXPECT_EQ(shown(third), ITEM_OF(OutfitManager::set_mc, 0));
  EXPECT_EQ(kids(third, "weapon"), 1);
  EXPECT_EQ(kids(third, "head.hair"), 1);
  EXPECT_EQ(shown(second), drawn);
}

// A battle figure: its standby animation row names the label the layer calibrates on; in any other pose the layer
// rides on the hand nearer to the weapon slot and turns with that forearm, wherever the weapon slot has gone.
TEST_F(OutfitManagerTest, TheGauntletLayerCalibratesInStandbyAndThenRidesOnTheHand) {
  AnimationLibrary::constructData(platform::Value::parse(R"([{"id":"ani_5","category":"standby","label":"standby"}])"));
  auto timeline = std::make_shared<Timeline>();
  timeline->frames.resize(2);
  timeline->states.resize(1);
  timeline->scenes.push_back({ "Scene 1", 0, 2, { { "standby", 1 }, { "run", 2 } } });
  auto f = std::make_shared<MovieClip>(timeline, nullptr);
  for (const char* name : { "left_lower_arm", "left_hand", "right_lower_arm", "right_hand", "weapon" }) {
    auto s = std::make_shared<MovieClip>();
    s->setName(name);
    f->addChild(s);
  }
  f->setProperty("characterAnimations", platform::Value::parse(R"({"standby":"ani_5"})"));
  f->gotoAndStop("standby");
  f->setPosition(200, 200);
  stage->addChild(f);
  auto* weapon = slot(f, "weapon");
  auto* hand = slot(f, "left_hand");
  auto* arm = slot(f, "left_lower_arm");
  weapon->setPosition(-10, -30);
  hand->setPosition(-12, -28);
  arm->setPosition(-12, -18);
  slot(f, "right_hand")->setPosition(20, -28);
  slot(f, "right_lower_arm")->setPosition(20, -18);

  auto m = OutfitManager::create();
  m->fillOutfit(f, "wpn_06", std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  settle(m);
  auto layer = f->getChildAt(f->numChildren() - 1);
  ASSERT_TRUE(layer->hasProperty("_gauntlet"));
  stage->tick();
  // Standby: exactly where the weapon slot carries it, at the base matrix the movie gave it.
  const Matrix standby = layer->matrix();
  const double baseRotation = layer->rotation() - weapon->rotation();

  // Another pose: the forearm turns a quarter back (it pointed up from the elbow, now it points left), the weapon slot
  // goes elsewhere; the layer keeps its offset from the hand and turns with the forearm.
  f->gotoAndStop("run");
  arm->setPosition(0, -20);
  hand->setPosition(-10, -20);
  weapon->setPosition(50, 50);
  stage->tick();
  EXPECT_NEAR(layer->x(), -10 + (standby.tx + 12), 1e-9);
  EXPECT_NEAR(layer->y(), -20 + (standby.ty + 28), 1e-9);
  EXPECT_NEAR(std::remainder(layer->rotation() - (baseRotation - 90), 360), 0, 1e-6);
  EXPECT_TRUE(layer->visible());
  EXPECT_FALSE(weapon->visible());

  // Back in standby with the right hand now nearer the weapon slot: it calibrates again, on that hand.
  f->gotoAndStop("standby");
  weapon->setPosition(19, -29);
  stage->tick();
  EXPECT_NEAR(layer->x(), 19 + (standby.tx - -10), 1e-9) << "sits on the weapon slot in standby";
  slot(f, "right_hand")->setPosition(30, -28);
  f->gotoAndStop("run");
  stage->tick();
  EXPECT_NEAR(layer->x(), 30 + (19 + standby.tx + 10 - 20), 1e-9) << "follows the right hand now";
  AnimationLibrary::reset();
}

// The three picture-built sets of the content: the sixteen part clips in their order at the main clip's origin,
// each picture at its layout's offset scaled by a third, the skirt empty, the icon cut to its 100 by 100 box.
TEST_F(OutfitManagerTest, PictureBuiltSetsLayTheirPartsOutByTheirLayout) {
  const std::pair<const char*, SetMain::Layout> sets[] = { { "set_02_0", SetMain::Layout::A },
                                                           { "set_03_1", SetMain::Layout::B },
                                                           { "set_04_0", SetMain::Layout::C } };
  for (const auto& [id, layout] : sets) {
    auto movie = platform::movie::Movie::loadFile(CONTENT + "items/" + id + ".dwm");
    ASSERT_TRUE(movie.movie) << id << ": " << movie.error;
    auto set = std::dynamic_pointer_cast<SetMain>(movie.movie->makeRoot());
    ASSERT_TRUE(set) << id << " is made as the picture-built set";
    EXPECT_EQ(set->layout(), layout) << id;
    ASSERT_EQ(set->numChildren(), 16);
    for (int i = 0; i < 16; ++i) {
      const std::string_view name = SetMain::PART_NAMES[static_cast<size_t>(i)];
      auto part = set->part(name);
      ASSERT_TRUE(part) << id << " " << name;
      EXPECT_EQ(set->getChildIndex(part.get()), i) << name;
      EXPECT_EQ(part->x(), 0);
      EXPECT_EQ(part->y(), 0);
      if (name == "skirt") {
        EXPECT_EQ(part->numChildren(), 0) << "a picture-built set has an empty skirt";
        continue;
      }
      // The icon's picture stands in a box that puts its square where a holder shows an icon.
      auto inner = name == "icon" ? part->getChild<DisplayObjectContainer>(SetMain::ICON_BOX_NAME) : part;
      ASSERT_TRUE(inner) << id << " " << name;
      auto picture = std::dynamic_pointer_cast<Bitmap>(inner->getChildAt(0));
      ASSERT_TRUE(picture) << id << " " << name;
      const auto at = SetMain::offset(layout, name);
      ASSERT_TRUE(at);
      EXPECT_DOUBLE_EQ(picture->x(), at->x) << id << " " << name;
      EXPECT_DOUBLE_EQ(picture->y(), at->y) << id << " " << name;
      EXPECT_DOUBLE_EQ(picture->scaleX(), SetMain::PICTURE_SCALE);
      EXPECT_DOUBLE_EQ(picture->scaleY(), SetMain::PICTURE_SCALE);
      EXPECT_TRUE(picture->smoothing());
    }
    // The icon's picture reaches past its box (x to 60, y to 10.56 in the icon clip); only the square from (-50,
    // -100) to (50, 0) of the clip shows, which is the square from (0, 0) to (100, 100) of the set, where a holder
    // shows an icon.
    auto icon = GF::getContentChild(set.get(), "icon");  // as the icon hub takes it
    ASSERT_EQ(icon, set->part("icon"));
    for (auto [x, y] : { std::pair { 2.0, 2.0 }, { 50.0, 50.0 }, { 98.0, 98.0 } })
      EXPECT_TRUE(icon->hitTestPoint(x, y, true)) << id << " shows its icon at " << x << ", " << y;
    for (auto [x, y] : { std::pair { -2.0, 50.0 }, { 50.0, -2.0 }, { 105.0, 50.0 }, { 50.0, 105.0 } })
      EXPECT_FALSE(icon->hitTestPoint(x, y, true)) << id << " shows nothing at " << x << ", " << y;
  }
  EXPECT_DOUBLE_EQ(SetMain::offset(SetMain::Layout::B, "right_upper_leg")->y, -46);
  EXPECT_DOUBLE_EQ(SetMain::offset(SetMain::Layout::C, "left_shoe")->y, -16.4167);
  EXPECT_FALSE(SetMain::offset(SetMain::Layout::A, "skirt"));
}

// Worn over a set with a skirt, a picture-built set leaves the figure without one; skin colours do not change it
// and still change the face.
TEST_F(OutfitManagerTest, APictureBuiltSetTakesTheSkirtAwayAndKeepsItsColours) {
  auto m = OutfitManager::create();
  auto f = figure();
  m->fillOutfit(f, std::nullopt, std::nullopt, "set_01_1", "hair_01_1", "face_01_1", std::nullopt, "0xc08060|0xe0b090");
  settle(m);
  ASSERT_EQ(kids(f, "skirt"), 1);
  ASSERT_GT(slot(f, "skirt")->getChildAt(0)->as<DisplayObjectContainer>()->numChildren(), 0);
  m->fillOutfit(f, std::nullopt, std::nullopt, "set_02_1", "hair_01_1", "face_01_1", std::nullopt, "0xc08060|0xe0b090");
  settle(m);
  for (std::string_view part : OutfitManager::BODY_PARTS) {
    ASSERT_EQ(kids(f, part), 1) << part;
    auto worn = slot(f, part)->getChildAt(0)->as<DisplayObjectContainer>();
    ASSERT_TRUE(worn && worn->numChildren() == 1) << part;
    EXPECT_TRUE(dynamic_cast<Bitmap*>(worn->getChildAt(0).get())) << part << " is the set's picture";
    EXPECT_TRUE(untouched(worn.get())) << part;
    EXPECT_TRUE(untouched(worn->getChildAt(0).get())) << part;
  }
  ASSERT_LE(kids(f, "skirt"), 1);
  if (kids(f, "skirt") == 1) {
    EXPECT_EQ(slot(f, "skirt")->getChildAt(0)->as<DisplayObjectContainer>()->numChildren(), 0);
  }
  EXPECT_TRUE(
      tinted(OutfitManager::findNamedDescendant(slot(f, "head.face")->getChildAt(0).get(), "skin_color"), 0xe0b090));
}

TEST_F(OutfitManagerTest, ClanLogoOnTheArm) {
  auto m = OutfitManager::create();
  auto f = figure();
  // Switch off, ordinary account: no logo from a fill.
  m->fillOutfit(f, std::nullopt, std::nullopt, "set_01_0", std::nullopt, std::nullopt, "", "", "logo_01");
  settle(m);
  EXPECT_FALSE(m->armLogo());
  // A logo overtaken by a newer loadLogo is dropped; the newer one is fitted into the box.
  m->loadLogo("logo_01");
  m->loadLogo("logo_02");
  settle(m);
  ASSERT_TRUE(m->armLogo());
  auto* arm = slot(f, "left_upper_arm");
  ASSERT_EQ(arm->numChildren(), 2);
  // On the sleeve: 60 by 30, fitted by its width into nine tenths of the sleeve, on the sleeve's middle.
  const Rectangle sleeve = arm->getChildAt(0)->getBounds(arm);
  ASSERT_GT(sleeve.width, 0);
  const double scale = OutfitManager::ARM_LOGO_SHARE * std::min(sleeve.width / 60, sleeve.height / 30);
  EXPECT_NEAR(m->armLogo()->scaleX(), scale, 1e-9);
  Rectangle placed = m->armLogo()->getBounds(arm);
  EXPECT_NEAR(placed.x + placed.width / 2, sleeve.x + sleeve.width / 2, 1e-6);
  EXPECT_NEAR(placed.y + placed.height / 2, sleeve.y + sleeve.height / 2, 1e-6);
  EXPECT_TRUE(placed.x >= sleeve.x && placed.right() <= sleeve.right() && placed.y >= sleeve.y &&
              placed.bottom() <= sleeve.bottom())
      << "the crest stands on the arm, not over the chest and the face";
  // A new set keeps the logo above the clothing, fitted alike.
  m->fillOutfit(f, std::nullopt, std::nullopt, "set_01_1", std::nullopt, std::nullopt);
  settle(m);
  EXPECT_EQ(arm->getChildAt(1), m->armLogo());
  EXPECT_NEAR(m->armLogo()->scaleX(), scale, 1e-9) << "fitting again changes nothing";
  // A bare arm takes the fixed box.
  auto logo = std::make_shared<platform::display::Shape>();
  logo->graphics().beginFill(0xffffff, 1);
  logo->graphics().drawRect(0, 0, 60, 30);
  logo->graphics().endFill();
  OutfitManager::fitArmLogo(*logo);
  EXPECT_NEAR(logo->scaleX(), 21.3 / 60, 1e-9);

  struct Case {
    bool on, show;
    int accountType;
    const char* charId;
    const char* out;
  };
  const Case cases[] = {
    { true, true, 0, "7", "logo_05" }, { true, true, 0, "8", "" },          { true, false, 0, "7", "" },
    { false, true, 0, "7", "" },       { false, true, 99, "7", "logo_05" },
  };
  Character::char_id = 7;
  Character::clan_banner = "logo_05";
  for (const Case& c : cases) {
    OutfitManager::ENABLE_CLAN_LOGO_ON_BODY = c.on;
    Character::clan_show_logo = c.show;
    Character::account_type = c.accountType;
    EXPECT_EQ(OutfitManager::ownLogo(c.charId), c.out) << c.on << c.show << c.accountType << c.charId;
  }
}

TEST_F(OutfitManagerTest, TheClassWideRecordListsThePartsInBodyOrder) {
  auto m = OutfitManager::create();
  auto f = figure();
  m->fillOutfit(f, "wpn_06", "back_01", "set_01_1", "hair_02_1", "face_01_1");
  settle(m);
  ASSERT_EQ(OutfitManager::set_mc.size(), 15u);
  for (size_t i = 0; i < OutfitManager::BODY_PARTS.size(); ++i)
    EXPECT_EQ(OutfitManager::set_mc[i]->parent(), slot(f, OutfitManager::BODY_PARTS[i])) << i;
  EXPECT_EQ(OutfitManager::set_mc[14]->parent(), slot(f, "skirt"));
  ASSERT_EQ(OutfitManager::weapon_mc.size(), 2u) << "the weapon, then the gauntlet layer";
  EXPECT_EQ(OutfitManager::weapon_mc[0]->parent(), slot(f, "weapon"));
  EXPECT_EQ(OutfitManager::hair_mc.size(), 2u);
  EXPECT_EQ(OutfitManager::back_mc.size(), 1u);
  EXPECT_EQ(OutfitManager::face_mc.size(), 1u);
  OutfitManager::clearStaticMc();
  EXPECT_TRUE(OutfitManager::set_mc.empty());
  EXPECT_EQ(kids(f, "upper_body"), 1) << "the clips stay where they are shown";
}

}  // namespace
}  // namespace dw::test
