#pragma once
// Plays the kekkai forest as a player would: walks the figure over the shown map by clicks on the virtual clock,
// through the main map's exits and back, and solves the open kekkai by its pattern.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "missions/Mission_134.h"
#include "platform/runtime/Runtime.h"

namespace dw::test {

struct ForestWalker {
  platform::Runtime& runtime;
  std::shared_ptr<Mission_134> forest;

  int shownMap() const {
    for (int n : { 1, 3, 5, 7, 9 })
      if (auto map = forest->classMap(n); map && map.get() == forest->map()) return n;
    return 0;
  }
  // Walks to the centre of a part of the shown map (or to a point) and waits until the walk ends.
  void walkTo(const std::string& part, platform::display::Point at = {}) {
    ExamWalkMap* map = forest->map();
    ASSERT_TRUE(map);
    if (!part.empty()) {
      auto target = map->map_mc()->getChildByPath(part);
      ASSERT_TRUE(target) << part;
      const auto box = target->getBounds(map->map_mc().get());
      at = { box.x + box.width / 2, box.y + box.height / 2 };
    }
    map->onGotoPos(at);
    for (int i = 0; i < 2000 && map->walking(); ++i) runtime.advance(25);
    ASSERT_FALSE(map->walking()) << "walking to " << part;
  }
  // From the main map's middle through one of its exits.
  void takeExit(const char* link) {
    ASSERT_EQ(shownMap(), 1);
    walkTo("", { 960, 600 });
    walkTo(std::string("linkAreaMc.") + link);
  }
  void backToMainMap() {
    walkTo("linkAreaMc");
    ASSERT_EQ(shownMap(), 1);
  }
  void solve() {
    auto puzzle = forest->kekkaiGame;
    ASSERT_TRUE(puzzle && puzzle->takesInput());
    for (int rune : std::vector<int>(puzzle->generatedPattern)) puzzle->pickRune(rune);
    puzzle->check();
  }
};

}  // namespace dw::test
