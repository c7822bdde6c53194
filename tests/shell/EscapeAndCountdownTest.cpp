#include <gtest/gtest.h>

#include "shell/CooldownManager.h"
#include "shell/EscapeKeyManager.h"
#include "support/FeedbackFixture.h"

namespace dw {
namespace {

using namespace feedback_test;

struct EscapeWorld : World {
  std::vector<std::string> closed;
  void press(uint32_t key = EscapeKeyManager::ESCAPE) { stage->handleKeyDown(key); }
  EscapeKeyManager::Callback closes(std::string name, std::shared_ptr<platform::display::DisplayObject> part) {
    return [this, name, part] {
      closed.push_back(name);
      part->removeFromParent();
    };
  }
  ~EscapeWorld() { EXPECT_EQ(EscapeKeyManager::managerCount(), 0u) << "a test left a manager behind"; }
};

TEST(EscapeKeyManager, EachPressClosesTheNewestVisiblePartOfTheNewestScreen) {
  EscapeWorld world;
  auto shop = clip("shop");
  auto preview = clip("preview");
  auto hiddenParent = clip("hiddenParent");
  auto story = clip("story");
  hiddenParent->addChild(story);
  hiddenParent->setVisible(false);
  shop->addChild(preview);
  shop->addChild(hiddenParent);
  world.stage->addChild(shop);
  auto manager = std::make_unique<EscapeKeyManager>(shop);
  manager->addListener(shop, world.closes("shop", shop));
  manager->addListener(preview, world.closes("preview", preview));
  manager->addListener(story, world.closes("story", story));  // its parent is hidden: skipped

  // A confirmation opened over the screen closes first; a second registration of it leaves one entry.
  auto confirmation = clip("confirmation");
  shop->addChild(confirmation);
  manager->addListener(confirmation, world.closes("confirmation", confirmation));
  manager->addListener(confirmation, world.closes("confirmation", confirmation));
  EXPECT_EQ(manager->listenerCount(), 4u);

  // A second screen opened later, on top.
  auto popup = clip("popup");
  auto hiddenPart = clip("hiddenPart");
  hiddenPart->setVisible(false);
  popup->addChild(hiddenPart);
  world.stage->addChild(popup);
  auto newer = std::make_unique<EscapeKeyManager>(popup);
  newer->addListener(popup, world.closes("popup", popup));
  newer->addListener(hiddenPart, world.closes("hiddenPart", hiddenPart));

  world.press(65);  // any other key does nothing here
  EXPECT_TRUE(world.closed.empty());
  world.press();  // the popup leaves the stage, so its manager goes by itself
  EXPECT_EQ(EscapeKeyManager::managerCount(), 1u);
  world.press();
  world.press();
  world.press();
  EXPECT_EQ(world.closed, (std::vector<std::string> { "popup", "confirmation", "preview", "shop" }));
  EXPECT_EQ(EscapeKeyManager::managerCount(), 0u);  // the shop left the stage too
  EXPECT_FALSE(EscapeKeyManager::hasKeySource());
  world.press();  // nothing is left to close
  EXPECT_EQ(world.closed.size(), 4u);
}

TEST(EscapeKeyManager, ArtOffTheStageIsSkippedUntilItArrivesAndOtherKeyHandlersKeepWorking) {
  EscapeWorld world;
  std::vector<uint32_t> shellKeys;
  world.stage->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, [&](platform::display::Event& e) {
    shellKeys.push_back(static_cast<platform::display::KeyboardEvent&>(e).keyCode);
  });
  auto screen = clip("screen");
  auto manager = std::make_unique<EscapeKeyManager>(screen);
  manager->addListener(screen, world.closes("screen", screen));
  EXPECT_FALSE(EscapeKeyManager::hasKeySource());
  world.press();
  EXPECT_TRUE(world.closed.empty());

  world.stage->addChild(screen);
  EXPECT_TRUE(EscapeKeyManager::hasKeySource());
  EXPECT_EQ(world.stage->focus(), screen);
  world.press(120);
  world.press();
  EXPECT_EQ(world.closed, (std::vector<std::string> { "screen" }));
  EXPECT_EQ(shellKeys, (std::vector<uint32_t> { 27, 120, 27 }));

  // A manager destroyed by hand: Escape no longer reaches it.
  auto other = clip("other");
  world.stage->addChild(other);
  auto second = std::make_unique<EscapeKeyManager>(other);
  second->addListener(other, world.closes("other", other));
  second->destroy();
  second->destroy();
  world.press();
  EXPECT_EQ(world.closed.size(), 1u);
}

struct CountdownCase {
  int32_t seconds;
  std::vector<std::string> modes;
  std::vector<std::string> expected;  // daysTxt, hoursTxt, minutesTxt, secondsTxt right after construction
};

TEST(CooldownManager, WritesTheTimeLeftInTheUnitsAskedFor) {
  World world;
  const CountdownCase cases[] = {
    { 3661, { "H", "M" }, { "d", "01H", "01M", "s" } },
    // 26 hours less a second: a day and more shows only the hours within the day, days shown or not.
    { 26 * 3600, { "H", "M" }, { "d", "01H", "59M", "s" } },
    { 2 * 3600 + 61, { "M", "S" }, { "d", "h", "01M", "00S" } },
    { 26 * 3600, { "D", "H", "M", "S" }, { "01D", "01H", "59M", "59S" } },
    { 100 * 86400 + 1, { "D" }, { "100D", "h", "m", "s" } },
    { 10 * 86400 + 10 * 3600 + 10 * 60 + 11, { "D", "H", "M", "S" }, { "10D", "10H", "10M", "10S" } },
    { 9 * 86400 + 9 * 3600 + 9 * 60 + 10, { "D", "H", "M", "S" }, { "09D", "09H", "09M", "09S" } },
    { 1, { "D", "H", "M", "S" }, { "00D", "00H", "00M", "00S" } },
    { 0, { "D", "H", "M", "S" }, { "d", "h", "m", "s" } },  // nothing to count: the fields keep their text
    { -5, { "S" }, { "d", "h", "m", "s" } },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    auto holder = clip("row");
    for (auto [name, initial] :
         { std::pair { "daysTxt", "d" }, { "hoursTxt", "h" }, { "minutesTxt", "m" }, { "secondsTxt", "s" } })
      holder->addChild(text(name, initial));
    CooldownManager countdown(holder, c.seconds, c.modes, &world.runtime);
    std::vector<std::string> shown;
    for (auto name : { "daysTxt", "hoursTxt", "minutesTxt", "secondsTxt" })
      shown.push_back(holder->getChild<platform::display::TextField>(name)->text());
    EXPECT_EQ(shown, c.expected);
  }
}

TEST(CooldownManager, StepsOnceASecondOnTheRuntimeUntilZeroOrStopped) {
  World world;
  auto holder = clip("row");
  holder->addChild(text("minutesTxt"));
  holder->addChild(text("secondsTxt"));
  auto seconds = [&] { return holder->getChild<platform::display::TextField>("secondsTxt")->text(); };
  CooldownManager countdown(holder, 62, { "M", "S" }, &world.runtime);
  EXPECT_EQ(seconds(), "01S");
  world.runtime.advance(999);
  EXPECT_EQ(seconds(), "01S");
  world.runtime.advance(1);
  EXPECT_EQ(seconds(), "00S");
  world.runtime.advance(1000);
  EXPECT_EQ(seconds(), "59S");
  EXPECT_EQ(holder->getChild<platform::display::TextField>("minutesTxt")->text(), "00M");
  world.runtime.advance(59000);
  EXPECT_EQ(seconds(), "00S");
  EXPECT_EQ(countdown.secondsLeft(), 0);
  world.runtime.advance(1000);  // the step after zero finds nothing to do and ends the chain
  EXPECT_EQ(seconds(), "00S");
  EXPECT_EQ(world.runtime.timerCount(), 0u);

  auto other = clip("row");
  other->addChild(text("secondsTxt"));
  auto stopped = std::make_unique<CooldownManager>(other, 10, std::vector<std::string> { "S" }, &world.runtime);
  world.runtime.advance(2000);
  stopped->stopCooldown();
  world.runtime.advance(5000);
  EXPECT_EQ(other->getChild<platform::display::TextField>("secondsTxt")->text(), "07S");
  EXPECT_EQ(stopped->secondsLeft(), 7);
  // A countdown dropped while counting takes its pending step with it.
  auto dropped = std::make_unique<CooldownManager>(other, 10, std::vector<std::string> { "S" }, &world.runtime);
  dropped.reset();
  world.runtime.advance(3000);
  EXPECT_EQ(other->getChild<platform::display::TextField>("secondsTxt")->text(), "09S");
  // A step asked for directly takes the pending one's place: still one step a second, and nothing left pending
  // once the countdown is dropped.
  auto stepped = std::make_unique<CooldownManager>(other, 10, std::vector<std::string> { "S" }, &world.runtime);
  world.runtime.advance(500);
  stepped->cooldown();
  EXPECT_EQ(stepped->secondsLeft(), 8);
  world.runtime.advance(1000);
  EXPECT_EQ(stepped->secondsLeft(), 7);
  stepped.reset();
  EXPECT_EQ(world.runtime.timerCount(), 0u);
}

}  // namespace
}  // namespace dw
