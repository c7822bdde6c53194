// The icon bitmap cache: what is stored and what not, the order of eviction, and that a cached clip looks like the
// object it was taken from, where it was shown.
#include <gtest/gtest.h>

#include <string>

#include "Managers/SkillIconCache.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Filters.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using namespace platform::display;

// The fill starts at the sprite's own origin, so the bounds are exactly 0, 0, w, h. With alpha 0
// the sprite still has an extent but shows nothing, which is a different case from a sprite
// without content.
std::shared_ptr<Sprite> box(double w, double h, uint32_t colour = 0xd9622b, double alpha = 1) {
  auto sprite = std::make_shared<Sprite>();
  sprite->graphics().beginFill(colour, alpha);
  sprite->graphics().drawRect(0, 0, w, h);
  sprite->graphics().endFill();
  return sprite;
}

// The cache is reached through static calls, so its entries outlive a test. Emptying it on both
// sides keeps the sizes and the eviction order below independent of what ran before.
class SkillIconCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { SkillIconCache::reset(); }
  void TearDown() override { SkillIconCache::reset(); }
};

TEST_F(SkillIconCacheTest, StoresOnlyDrawableObjectsWithinTheSizeBound) {
  struct Case {
    const char* what;
    std::shared_ptr<Sprite> object;
    bool stored;
  };
  // The cache draws two pixels to a unit and holds each side to the bound by itself: 512.5 by 10
  // units is a small picture, yet its width of 1025 pixels is enough to refuse it.
  const Case cases[] = {
    { "512 units make 1024 pixels: stored", box(512, 512), true },
    { "512.5 units make 1025 pixels: not stored", box(512.5, 10), false },
    { "too high", box(10, 513), false },
    { "fully transparent", box(40, 40, 0xffffff, 0), false },
    { "no content", std::make_shared<Sprite>(), false },
    { "a small icon", box(50, 30), true },
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case needs a fresh key. A key that is already stored would make has() true whatever the
    // new object was.
    const std::string key = "items/case_" + std::to_string(n++);
    SkillIconCache::put(key, c.object.get());
    EXPECT_EQ(SkillIconCache::has(key), c.stored) << c.what;
    EXPECT_EQ(SkillIconCache::get(key) != nullptr, c.stored) << c.what;
  }
  SkillIconCache::put("", box(10, 10).get());
  SkillIconCache::put("items/none", nullptr);
  EXPECT_FALSE(SkillIconCache::has(""));
  EXPECT_FALSE(SkillIconCache::has("items/none"));
}

TEST_F(SkillIconCacheTest, EvictsTheOldestStoredWhateverWasFetched) {
  auto icon = box(8, 8);
  // An 8 by 8 icon takes 16 x 16 x 4 = 1024 bytes, so this many of them stay far below the byte
  // bound and the number of keys alone decides what is dropped.
  for (size_t i = 0; i < SkillIconCache::MAX; ++i) SkillIconCache::put("skill_" + std::to_string(i), icon.get());
  ASSERT_EQ(SkillIconCache::size(), SkillIconCache::MAX);
  // Fetching the first entry does not make it any younger.
  ASSERT_TRUE(SkillIconCache::get("skill_0"));
  ASSERT_TRUE(SkillIconCache::has("skill_0"));
  SkillIconCache::put("skill_new", icon.get());
  EXPECT_EQ(SkillIconCache::size(), SkillIconCache::MAX);
  EXPECT_FALSE(SkillIconCache::has("skill_0")) << "the 801st key drops the first stored";
  EXPECT_TRUE(SkillIconCache::has("skill_1"));
  EXPECT_TRUE(SkillIconCache::has("skill_new"));
  // keys() runs from the oldest entry to the newest, which is also the order in which entries
  // leave.
  EXPECT_EQ(FIRST_OF(SkillIconCache::keys()), "skill_1");
  EXPECT_EQ(LAST_OF(SkillIconCache::keys()), "skill_new");
}

TEST_F(SkillIconCacheTest, LargePicturesDropTheOldestOnceTheirPixelsPassTheBound) {
  // 500 units each way make 1000 by 1000 pixels, 4 MB: eight fit under the bound, the ninth drops the first.
  auto large = box(500, 500);
  const size_t each = 1000u * 1000u * 4u;
  // The division rounds down, so the test follows a changed MAX_BYTES as long as at least two
  // pictures fit; with fewer, large_1 would not be there to survive.
  const size_t fit = SkillIconCache::MAX_BYTES / each;
  for (size_t i = 0; i < fit; ++i) SkillIconCache::put("items/large_" + std::to_string(i), large.get());
  ASSERT_EQ(SkillIconCache::size(), fit);
  EXPECT_EQ(SkillIconCache::bytes(), fit * each);
  SkillIconCache::put("items/large_more", large.get());
  EXPECT_EQ(SkillIconCache::size(), fit);
  EXPECT_LE(SkillIconCache::bytes(), SkillIconCache::MAX_BYTES);
  EXPECT_FALSE(SkillIconCache::has("items/large_0"));
  EXPECT_TRUE(SkillIconCache::has("items/large_1"));
  EXPECT_TRUE(SkillIconCache::has("items/large_more"));
  // The byte count has to go back to zero together with the entries, or later pictures would be
  // dropped too early.
  SkillIconCache::reset();
  EXPECT_EQ(SkillIconCache::bytes(), 0u);
}

TEST_F(SkillIconCacheTest, AStoredKeyKeepsItsFirstPicture) {
  // The sprite dies at the end of this statement, so the picture has to be drawn during put(); the
  // pixels read below come from an object that no longer exists.
  SkillIconCache::put("items/wpn_1", box(20, 20, 0xff0000).get());
  SkillIconCache::put("items/wpn_1", box(60, 60, 0x0000ff).get());
  auto clip = SkillIconCache::get("items/wpn_1");
  ASSERT_TRUE(clip);
  auto bitmap = std::dynamic_pointer_cast<Bitmap>(clip->getChildAt(0));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->bitmapData()->width(), 40) << "twice the first object's 20 units";
  EXPECT_EQ(bitmap->bitmapData()->getPixel32(20, 20), 0xFFFF0000u);
}

TEST_F(SkillIconCacheTest, EveryGetIsANewClipOverTheSamePixels) {
  SkillIconCache::put("skill_7", box(30, 30).get());
  auto a = SkillIconCache::get("skill_7");
  auto b = SkillIconCache::get("skill_7");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // Position belongs to the single clip while the pixel data is one shared object, so painting
  // into one clip's bitmap would change the other as well.
  a->setX(200);
  EXPECT_EQ(b->x(), 0);
  EXPECT_EQ(std::dynamic_pointer_cast<Bitmap>(a->getChildAt(0))->bitmapData(),
            std::dynamic_pointer_cast<Bitmap>(b->getChildAt(0))->bitmapData());
  EXPECT_FALSE(a->mouseEnabled());
  EXPECT_FALSE(a->mouseChildren());
}

// The cached clip, put where the object was, draws what the object drew: its offset inside its own space (trimmed
// to what is visible), its transform in its parent and its filters.
TEST_F(SkillIconCacheTest, ACachedClipShowsThePictureWhereTheObjectWas) {
  auto make = [] {
    auto icon = std::make_shared<Sprite>();
    auto inner = box(40, 24, 0x4a90d9);
    inner->setPosition(12, 30);  // empty space at the top left is trimmed away
    icon->addChild(inner);
    // The mark lies within the first box (x 40 to 50 in 12 to 52, y 44 to 54 in 30 to 54), so the
    // visible part stays 40 by 24 units at 12, 30. The cached clip has to restore that offset.
    auto mark = box(10, 10, 0xf2c46d);
    mark->setPosition(40, 44);
    icon->addChild(mark);
    icon->setPosition(70, 20);
    icon->setScale(1.5);
    icon->setRotation(10);
    icon->setFilters({ GlowFilter { 0x9bcb3a, 1, 6, 6, 2 } });
    return icon;
  };
  auto render = [](const DisplayObjectPtr& object) {
    Stage stage(nullptr);
    stage.setStageSize(200, 160);
    stage.setColor(0xffffff);
    stage.addChild(object);
    platform::Renderer renderer;
    return renderer.renderStage(stage);
  };
  auto original = make();
  SkillIconCache::put("items/shown", original.get());
  auto cached = SkillIconCache::get("items/shown");
  ASSERT_TRUE(cached);
  // Expected is drawn from a second object that put() has not touched, so a change made to the
  // first one cannot slip into both pictures.
  BitmapData expected = render(make());
  BitmapData actual = render(cached);
  platform::ImageDifference d = platform::compareImages(expected, actual, 48);
  ASSERT_TRUE(d.sameSize);
  // 320 of the 32000 pixels may differ, since a scaled and rotated bitmap does not give quite the
  // same edges as shapes drawn directly.
  EXPECT_LE(d.pixelsOver, 200 * 160 / 100) << "the cached clip draws the icon at its place and size";
  // The glow travels as a filter on the clip; drawn into the pixels as well, it would show twice.
  EXPECT_EQ(cached->filters().size(), 1u);
}

}  // namespace
}  // namespace dw::test
