// Dressing a figure from item movies: parts into their holders, reset and coloured; missing parts, failed and
// malformed movies; the colour strings; the item folders and the ids that never become paths.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "Managers/AssetsLoader.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "platform/display/MovieClip.h"
#include "platform/loader/AssetLoader.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"
#include "support/ListReads.h"
#include "support/TempFolder.h"

namespace dw::test {
namespace {

using Json = nlohmann::json;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::Sprite;

// A movie whose main timeline holds named parts; a part is a clip of named hooks and plain squares.
class MovieText {
 public:
  // Adds a 10 by 10 filled shape and returns its index in the symbol list, the number by which
  // child() refers to it.
  int square(uint32_t colour) {
    return push({ { "type", "shape" },
                  { "draw", Json::array({ Json::array({ "beginFill", colour, 1 }),
                                          Json::array({ "drawRect", 0, 0, 10, 10 }), Json::array({ "endFill" }) }) } });
  }
  // Adds a clip with a single frame. Its children name symbols by index, so those have to be added
  // first.
  int clip(Json children) {
    return push({ { "type", "clip" }, { "frames", Json::array({ { { "children", children } } }) } });
  }
  // An empty name is left out of the entry altogether. The extra fields are merged last, so they
  // would win over a symbol or name given here.
  static Json child(int symbol, const std::string& name = "", Json extra = Json::object()) {
    Json c = { { "symbol", symbol } };
    if (!name.empty()) c["name"] = name;
    c.update(extra);
    return c;
  }
  // Wraps the children in a root clip and adds it to the same symbol list before the list is
  // written out. Each call adds another root, so it is meant to be the last call on a MovieText.
  std::string document(Json rootChildren) {
    int root = clip(std::move(rootChildren));
    return Json { { "format", "dwmovie" }, { "version", 1 }, { "root", root }, { "symbols", m_symbols } }.dump();
  }

 private:
  int push(Json symbol) {
    m_symbols.push_back(std::move(symbol));
    // The index is the position just filled: the first symbol gets 0, the second 1.
    return static_cast<int>(m_symbols.size()) - 1;
  }
  Json m_symbols = Json::array();
};

// Adds an empty named sprite to the parent and hands it back. The colour tests use it to make
// hooks as well, since a hook is found by name.
std::shared_ptr<Sprite> holder(DisplayObjectContainer& parent, const std::string& name) {
  auto h = std::make_shared<Sprite>();
  h->setName(name);
  parent.addChild(h);
  return h;
}

// A figure with every holder; the skirt and weapon hold something from before.
std::shared_ptr<Sprite> figure(std::string hair, double skin) {
  // Builds the tree that the item movies are placed into. Face and hair sit inside the head, so
  // their paths start with "head.", while the other holders are direct children of the figure.
  auto f = std::make_shared<Sprite>();
  for (const std::string& name : AssetsLoader::clothingParts) holder(*f, name);
  for (auto name : { "weapon", "back", "back_hair" }) holder(*f, name);
  auto head = holder(*f, "head");
  holder(*head, "face");
  holder(*head, "hair");
  // These leftovers tell two cases apart: a holder that is emptied when its movie loads without
  // that part, and one that is left alone when its movie fails.
  f->getChild<Sprite>("skirt")->addChild(std::make_shared<Sprite>());
  f->getChild<Sprite>("weapon")->addChild(std::make_shared<Sprite>());
  AssetsLoader::setFigureColours(*f, std::move(hair), skin);
  return f;
}

// Follows a dotted path such as "head.face". Gives null for a null root, a path that leads nowhere
// or a target that cannot hold children, so the caller can assert on it.
DisplayObjectContainer* at(DisplayObjectContainer* root, const std::string& path) {
  return root ? dynamic_cast<DisplayObjectContainer*>(root->getChildByPath(path).get()) : nullptr;
}

// The zero multiplier is checked as well as the colour, because a black tint has the colour 0 just
// as an untouched transform does. A missing hook counts as not tinted.
bool tintedWith(DisplayObject* hook, uint32_t colour) {
  return hook && hook->colorTransform().redMultiplier == 0 && hook->colorTransform().color() == colour;
}
// A missing hook is false here too, so neither check can pass on a part that was never placed.
bool untinted(DisplayObject* hook) { return hook && hook->colorTransform().isIdentity(); }

// Loads movies written to a temporary folder through the real asset loader, on a virtual clock.
// The figure colours of the player live in Character's statics, which are reset before and after
// each test.
class AssetsLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Character::reset();
    runtime.makeCurrent();
  }
  void TearDown() override { Character::reset(); }

  void write(const std::string& path, const std::string& text) {
    // An output stream does not create folders, so the path's parents are made first.
    std::filesystem::create_directories((folder.path() / path).parent_path());
    std::ofstream(folder.path() / path) << text;
  }
  // A set movie: a rotated, moved upper body with a skin hook, a left hand, no skirt.
  void writeSet(const std::string& id) {
    MovieText m;
    // The skin symbol is used by both the body and the hand, so one drawing appears under two
    // hooks.
    int skin = m.square(0x808080), cloth = m.square(0x203040);
    int body = m.clip({ MovieText::child(skin, "skin_color"), MovieText::child(cloth) });
    int hand = m.clip({ MovieText::child(skin, "skin_color") });
    write("items/" + id + ".dwm",
          m.document(
              { MovieText::child(body, "upper_body", { { "x", 30 }, { "y", -4 }, { "rotation", 120 }, { "scale", 2 } }),
                MovieText::child(hand, "left_hand") }));
  }
  void writeHeadMovies() {
    // One hook of the front hair lies two clips down, at layer.inner, and the other sits directly
    // in the part. Painting has to search the whole part to reach both. The back hair has a
    // first-colour hook alone.
    MovieText hair;
    int mass = hair.square(0x5a3a22);
    int nested = hair.clip({ MovieText::child(hair.clip({ MovieText::child(mass, "hair_color_1") }), "inner") });
    int front = hair.clip({ MovieText::child(nested, "layer"), MovieText::child(mass, "hair_color_2") });
    int back = hair.clip({ MovieText::child(mass, "hair_color_1") });
    write("items/hair_a.dwm", hair.document({ MovieText::child(front, "hair"), MovieText::child(back, "back_hair") }));
    MovieText face;
    int skin = face.square(0x808080);
    write("items/face_a.dwm",
          face.document({ MovieText::child(face.clip({ MovieText::child(skin, "skin_color") }), "face") }));
    MovieText back_item;
    write("items/back_a.dwm", back_item.document({ MovieText::child(back_item.clip(Json::array()), "back_item") }));
  }
  // Loads what was queued, dropping movies that fail so that the others complete, then dresses the figures.
  void load(const std::shared_ptr<platform::LoaderQueue>& queue) {
    // The listeners are attached before the queue starts, so neither event can be missed. Dressing
    // happens inside the Complete event, and the wait below ends once that has run.
    bool complete = false;
    queue->addListener(platform::LoaderEventKind::Complete, [&](const platform::LoaderEvent&) {
      complete = true;
      AssetsLoader::displayCharacter(*queue);
    });
    queue->addListener(platform::LoaderEventKind::Error,
                       [queue](const platform::LoaderEvent&) { queue->removeFailedItems(); });
    queue->start();
    ASSERT_TRUE(runtime.runUntil([&] { return complete; }, 10000));
  }

  // The order of these members matters: the runtime needs the clock, the HTTP client the runtime,
  // and the asset loader both the client and the folder. They are destroyed in the reverse order.
  std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
  platform::Runtime runtime { clock };
  platform::HttpClient http { runtime };
  TempFolder folder { "dw_assets" };
  platform::AssetLoader assets { http, folder.path().string() };
};

TEST_F(AssetsLoaderTest, PartsGoIntoTheirHoldersResetAndColoured) {
  writeSet("set_a");
  writeSet("set_b");
  writeHeadMovies();
  write("items/set_bad.dwm", "{ not a movie");
  // 16711680 is 0xFF0000 and 255 is 0x0000FF, so the first hair hook should turn red and the
  // second blue.
  auto dressed = figure("16711680|255", 0);  // a skin colour of 0 is black, not "none"
  auto plain = figure("null|255", -1);
  auto queue = assets.createUniqueQueue(5, "preview");
  // The name is kept so that the end of the test can look the queue up once dressing is over.
  std::string name = queue->name();
  // Nothing was written for wpn_missing, yet its request is accepted: a missing file shows up
  // during loading, not when the item is added.
  for (auto [id, parts] : { std::pair { "set_a", AssetsLoader::clothingParts },
                            { "hair_a", AssetsLoader::hairstyleParts },
                            { "face_a", AssetsLoader::faceParts },
                            { "back_a", AssetsLoader::backItemParts },
                            { "wpn_missing", AssetsLoader::weaponParts } })
    ASSERT_TRUE(AssetsLoader::addItemToLoader(queue, id, dressed, parts));
  for (auto [id, parts] :
       { std::pair { "set_b", AssetsLoader::clothingParts }, { "hair_a", AssetsLoader::hairstyleParts } })
    ASSERT_TRUE(AssetsLoader::addItemToLoader(queue, id == std::string("hair_a") ? "hair_01" : id, plain, parts))
        << "one request per id and loader: the second figure's hair comes from a copy";
  // The copy is made after its request was queued, which works because it is in place before the
  // queue starts.
  std::filesystem::copy_file(folder.path() / "items/hair_a.dwm", folder.path() / "items/hair_01.dwm",
                             std::filesystem::copy_options::overwrite_existing);
  // The broken movie is aimed at the weapon holder, which already has a child, so a failed load
  // that cleared the holder would be noticed.
  ASSERT_TRUE(AssetsLoader::addItemToLoader(queue, "set_bad", plain, AssetsLoader::weaponParts));
  load(queue);

  struct Case {
    std::string holder;
    size_t children;
  } cases[] = {
    { "upper_body", 1 }, { "left_hand", 1 }, { "right_hand", 0 }, { "skirt", 0 },  // the set has no skirt
    { "head.face", 1 },  { "head.hair", 1 }, { "back_hair", 1 },  { "back", 1 },
    { "weapon", 1 },  // its movie failed: what was there stays
  };
  for (const Case& c : cases) {
    auto* h = at(dressed.get(), c.holder);
    ASSERT_TRUE(h) << c.holder;
    EXPECT_EQ(static_cast<size_t>(h->numChildren()), c.children) << c.holder;
  }
  // The movie placed this part at x 30, y -4, turned by 120 and scaled by 2. The expected values
  // show that its own placement is dropped and the holder alone decides where it stands.
  auto body = at(dressed.get(), "upper_body")->getChildAt(0);
  EXPECT_EQ(body->name(), "upper_body");
  EXPECT_EQ(body->x(), 0);
  EXPECT_EQ(body->y(), 0);
  EXPECT_EQ(body->rotation(), 0);
  EXPECT_EQ(body->scaleX(), 1);
  // Part names repeat in these paths: in "upper_body.upper_body" the first is the figure's holder
  // and the second the clip placed in it.
  auto part = [&](const std::string& path) { return dressed->getChildByPath(path).get(); };
  EXPECT_TRUE(tintedWith(part("upper_body.upper_body.skin_color"), 0x000000));
  EXPECT_TRUE(tintedWith(part("head.face.face.skin_color"), 0x000000));
  EXPECT_TRUE(tintedWith(part("head.hair.hair.layer.inner.hair_color_1"), 0xFF0000)) << "found two levels down";
  EXPECT_TRUE(tintedWith(part("head.hair.hair.hair_color_2"), 0x0000FF));
  EXPECT_TRUE(tintedWith(part("back_hair.back_hair.hair_color_1"), 0xFF0000));

  // The other figure: no skin tint (-1), "null" leaves the first hair colour as drawn; the bad movie placed nothing.
  EXPECT_TRUE(untinted(plain->getChildByPath("upper_body.upper_body.skin_color").get()));
  EXPECT_TRUE(untinted(plain->getChildByPath("head.hair.hair.layer.inner.hair_color_1").get()));
  EXPECT_TRUE(tintedWith(plain->getChildByPath("head.hair.hair.hair_color_2").get(), 0x0000FF));
  // The one child is the leftover from figure(), since set_bad could not be read.
  EXPECT_EQ(at(plain.get(), "weapon")->numChildren(), 1);

  // The loader is cleared and its name free again.
  EXPECT_EQ(queue->itemsTotal(), 0u);
  EXPECT_FALSE(assets.queue(name));
  EXPECT_EQ(AssetsLoader::pendingRequests(*queue), 0u);
}

TEST_F(AssetsLoaderTest, ColourStrings) {
  // Each half is read by itself, so a bad one does not spoil the other. "0" is a real colour,
  // black, and differs from no colour. Values are cut to 24 bits: 16777217 is 0x1000001 and
  // becomes 1, and -1 becomes 0xFFFFFF. One bad digit, as in "0x12g4", voids that half.
  struct Case {
    std::string text;
    std::optional<uint32_t> first, second;
  } cases[] = {
    { "16711680|255", 0xFF0000, 0x0000FF },
    { "null|255", std::nullopt, 255 },
    { "null|null", std::nullopt, std::nullopt },
    { "0x00ff00|7", 0x00FF00, 7 },
    { "123", 123, std::nullopt },
    { "abc|", std::nullopt, std::nullopt },
    { "0|0", 0, 0 },
    { " |0x12g4", std::nullopt, std::nullopt },
    { "-1|16777217", 0xFFFFFF, 1 },  // the low 24 bits
  };
  for (const Case& c : cases) {
    auto colours = OutfitManager::parseColours(c.text);
    EXPECT_EQ(colours.first, c.first) << c.text;
    EXPECT_EQ(colours.second, c.second) << c.text;
  }

  // The hair of a figure needs two colours; the manager falls back on the player's own.
  auto hair = std::make_shared<Sprite>();
  auto one = holder(*hair, "hair_color_1"), two = holder(*hair, "hair_color_2");
  // parseColours reads a lone number as a first colour, as "123" shows above, but painting hair
  // from a string without "|" does nothing at all.
  AssetsLoader::addHairColor(hair.get(), "16711680");
  EXPECT_TRUE(untinted(one.get()) && untinted(two.get())) << "no \"|\": nothing painted";
  // 65280 is 0x00FF00. The first hook should stay as drawn and the second turn green.
  Character::character_color_hair = "null|65280";
  Character::character_color_skin = "255|null";
  OutfitManager outfits;
  outfits.addHairColor(hair.get());
  EXPECT_TRUE(untinted(one.get()));
  EXPECT_TRUE(tintedWith(two.get(), 0x00FF00));
  auto arm = std::make_shared<Sprite>(), face = std::make_shared<Sprite>();
  auto armSkin = holder(*arm, "skin_color"), faceSkin = holder(*face, "skin_color");
  // In "255|null" the first half paints the arm and the second half the face, so the arm turns
  // blue and the face keeps its own colour.
  outfits.addSkinColor(arm.get());
  outfits.addFaceColor(face.get());
  EXPECT_TRUE(tintedWith(armSkin.get(), 0x0000FF));
  EXPECT_TRUE(untinted(faceSkin.get()));
}

TEST_F(AssetsLoaderTest, FoldersByKindAndIdsThatAreNotFileNames) {
  // The start of the id decides, not any word inside it: "pet_skill_1" goes to pets/ although it
  // contains "skill_", and "back_pet_2" stays in items/ although it contains "pet_". An id of no
  // known kind falls back to items/.
  struct Case {
    std::string id, folder;
  } cases[] = {
    { "skill_12", "skills/" },
    { "pet_skill_1", "pets/" },
    { "essential_3", "essentials/" },
    { "material_69", "materials/" },
    { "item_7", "consumables/" },
    { "back_pet_2", "items/" },
    { "wpn_05", "items/" },
    { "hair_03_1", "items/" },
    { "ene_9", "enemy/" },
    { "npc_4", "npcs/" },
    { "mission_2", "mission/" },
    { "whatever", "items/" },
  };
  for (const Case& c : cases) EXPECT_EQ(AssetsLoader::getItemPath(c.id), c.folder) << c.id;

  auto queue = assets.createUniqueQueue(5);
  auto f = figure("", -1);
  // Path steps, a format mark, a query, a space and an empty id are each turned down before
  // anything is queued.
  for (std::string id : { "../library", "hair_01_%s", "wpn_01.dwm?x", "", "set_01_0/../../x", "face 1" })
    EXPECT_FALSE(AssetsLoader::addItemToLoader(queue, id, f, AssetsLoader::faceParts)) << id;
  EXPECT_EQ(queue->itemsTotal(), 0u);
  ASSERT_TRUE(AssetsLoader::addItemToLoader(queue, "set_01_1", f, AssetsLoader::clothingParts));
  ASSERT_EQ(queue->itemsTotal(), 1u);
  // The id itself is the key, and the path is built from the folder, the id and ".dwm".
  EXPECT_EQ(ITEM_OF(queue->items(), 0)->key, "set_01_1");
  EXPECT_EQ(ITEM_OF(queue->items(), 0)->path, "items/set_01_1.dwm");
  // Releasing empties a queue that was never started, so a request can be dropped without loading
  // it.
  AssetsLoader::releaseLoader(queue);
  EXPECT_EQ(queue->itemsTotal(), 0u);
}

TEST_F(AssetsLoaderTest, EmptyingAHostLeavesItsChildrenAsTheyWere) {
  auto host = std::make_shared<Sprite>();
  std::vector<std::shared_ptr<MovieClip>> screens;
  for (int i = 0; i < 3; ++i) {
    screens.push_back(std::make_shared<MovieClip>());
    // The clips are set playing first, so that a removal which also stopped them would be seen.
    LAST_OF(screens)->play();
    host->addChild(LAST_OF(screens));
  }
  // Takes the children off the host but leaves the clips themselves running; the list above keeps
  // them alive once the host lets go.
  OutfitManager::removeChildsFromClips(host.get());
  EXPECT_EQ(host->numChildren(), 0);
  for (const auto& s : screens) {
    EXPECT_FALSE(s->parent());
    EXPECT_TRUE(s->isPlaying()) << "not stopped";
  }
}

}  // namespace
}  // namespace dw::test
