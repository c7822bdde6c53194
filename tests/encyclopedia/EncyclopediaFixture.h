#pragma once
// The encyclopedia's screens on the battle fixture (a real battle screen whose units play by script): the
// document object on the virtual clock, the art library, movies from the generated content folder and small
// catalogues of the test's own. An enemy id whose number is above 60 and below 63 has no movie in the content
// folder, so its cell's load fails.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Managers/AmfManager.h"
#include "Storage/EnemyInfo.h"
#include "Storage/GameData.h"
#include "Storage/NpcInfo.h"
#include "amf/amfConnect.h"
#include "encyclopedia/EncyclopediaBrowser.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/net/amf/ScriptedGateway.h"
#include "shell/Tolvenhart.h"
#include "support/BattleFixture.h"
#include "support/StageClick.h"
#include "support/Toasts.h"

namespace dw::test {

class EncyclopediaTest : public BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    Tolvenhart::initTooltipAndEventHandler(*shell);
    // Calls go to a scripted gateway that the tests read; the kept village and HUD are stand-ins.
    amfConnect::useGateway([this] { return gateway.connect(); });
    shell->amf_manager = std::make_shared<AmfManager>();
    for (const char* name : { "Panels.Village", "Panels.HUD" })
      shell->setScreenClass(name, [name](main&, const platform::Value&) {
        auto screen = std::make_shared<platform::display::Sprite>();
        screen->setName(name);
        return screen;
      });
    // Clips play their frames on the stage.
    stage->addChild(shell);
  }
  void TearDown() override {
    amfConnect::useGateway({});
    amfConnect::resetAll();
    if (browser && !browser->destroyed()) browser->destroy();
    browser.reset();
    Tolvenhart::reset();
    EnemyInfo::reset();
    NpcInfo::reset();
    GameData::reset();
    BattleTest::TearDown();
  }

  // An enemy row: `attacks` attack entries whose labels the placeholder bodies have (more than 4 repeat them).
  static platform::Value enemy(const std::string& id, const std::string& name, int level, int hp = 100,
                               int attacks = 2) {
    platform::Value list = platform::Value::array();
    for (int a = 0; a < attacks; ++a)
      list.push_back({ { "name", "Strike " + std::to_string(a + 1) },
                       { "dmg", 0 },
                       { "cooldown", 0 },
                       { "animation", "attack_0" + std::to_string(a % 4 + 1) },
                       { "anims", { { "hit", { 70 } } } } });
    return { { "id", id }, { "name", name }, { "level", level }, { "description", "The " + name + "." },
             { "hp", hp }, { "cp", hp },     { "agility", 5 },   { "attacks", list } };
  }
  static void enemies(const std::vector<platform::Value>& rows) {
    EnemyInfo::reset();
    platform::Value all = platform::Value::array();
    for (const auto& r : rows) all.push_back(r);
    EnemyInfo::constructData(all);
  }
  static void encyclopediaSetting(platform::Value data) {
    GameData::reset();
    GameData::constructData(platform::Value::array({ { { "id", "encyclopedia" }, { "data", std::move(data) } } }));
  }

  template <class T>
  std::shared_ptr<T> open(const std::string& name) {
    auto screen = std::dynamic_pointer_cast<T>(shell->loadPanel(name, true));
    browser = screen;
    return screen;
  }
  // Movies come from files in real time, the chain runs on the virtual clock.
  bool waitFor(const std::function<bool()>& ready, int64_t virtualMs = 4000) {
    for (int64_t t = 0; t < virtualMs; t += 10) {
      if (ready()) return true;
      runtime.runUntil(ready, 20);
      runtime.advance(10);
    }
    return ready();
  }
  bool idle() {
    return waitFor([&] { return !browser->isLoading(); });
  }

  void click(const platform::display::DisplayObjectPtr& target) { EXPECT_TRUE(clickOnStage(target)); }
  void hover(const platform::display::DisplayObjectPtr& target, bool in) {
    ASSERT_TRUE(target);
    platform::display::MouseEvent event(
        std::string(in ? platform::display::MouseEvent::MOUSE_OVER : platform::display::MouseEvent::MOUSE_OUT), true,
        false);
    target->dispatchEvent(event);
  }
  platform::display::DisplayObjectPtr at(const std::string& path) const { return browser->art()->getChildByPath(path); }
  void click(const std::string& path) { click(at(path)); }
  std::string text(const std::string& path) const {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(at(path));
    return field ? field->text() : "<none>";
  }
  void type(const std::string& path, const std::string& value) {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(at(path));
    ASSERT_TRUE(field) << path;
    field->setText(value);
  }
  // The cells shown, by number.
  std::vector<int> shownCells() const {
    std::vector<int> out;
    for (int i = 0; i < EncyclopediaBrowser::PAGE_SIZE; ++i)
      if (at("panelMC.item_" + std::to_string(i))->visible()) out.push_back(i);
    return out;
  }
  // The shown-list ids in the cells, "" for an empty cell.
  std::vector<std::string> cellIds() const {
    std::vector<std::string> out;
    for (int i = 0; i < EncyclopediaBrowser::PAGE_SIZE; ++i) {
      const int entry = browser->cellEntry(i);
      out.push_back(entry < 0 ? "" : browser->shownList()[static_cast<size_t>(entry)]);
    }
    return out;
  }

  std::shared_ptr<EncyclopediaBrowser> browser;
  platform::amf::ScriptedGateway gateway { runtime };
};

}  // namespace dw::test
