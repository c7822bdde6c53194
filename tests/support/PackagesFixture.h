#pragma once
// The token package screens against the local server: an external screen opened by name and waited for, its parts
// and texts, the confirmation inside it, the local server's hostile rules, the HUD's token text, and the stage with
// only the screen's art compared with a stored picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/TextField.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweener.h"
#include "shell/Confirmation.h"
#include "shell/Tolvenhart.h"
#include "support/AccountShopsFixture.h"
#include "support/Snapshot.h"

namespace dw::test {

class PackageScreensTest : public AccountShopsTest {
 protected:
  explicit PackageScreensTest(const std::string& storageTag) : AccountShopsTest(storageTag) {}
  // The pet catalogue too, which the previews name the attacks from.
  void SetUp() override {
    AccountShopsTest::SetUp();
    if (HasFatalFailure()) return;
    loadCatalogue("pet");
  }

  // Clicks a HUD button as the player reaches it: one on the icon rail past its first slots is folded away (no size)
  // until the rail's arrow brings it in.
  void clickHudButton(const std::string& name) {
    auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
    ASSERT_TRUE(hud);
    auto target = hud->art()->getChildByPath(name);
    ASSERT_TRUE(target) << name;
    auto down = hud->art()->getChildByPath("rightIconDown");
    for (int step = 0; step < 20 && target->getBounds(stage.get()).width == 0 && down; ++step) {
      click(down);
      runtime.advance(900);
    }
    click(target);
  }

  // The external screen opened by name, once its movie has come and its first reply has been handled.
  template <class T>
  std::shared_ptr<T> openExternal(const std::string& name) {
    shell->loadExternalSwfPanel(name, name);
    EXPECT_TRUE(until([&] { return controller<T>() != nullptr; })) << name;
    EXPECT_TRUE(until([&] { return !overlayUp(); })) << name;
    return controller<T>();
  }
  static std::shared_ptr<platform::display::DisplayObject> at(const std::shared_ptr<Screen>& s,
                                                              const std::string& path) {
    return s->art()->getChildByPath(path);
  }
  static std::string text(const std::shared_ptr<Screen>& s, const std::string& path) {
    auto field = std::dynamic_pointer_cast<platform::display::TextField>(at(s, path));
    return field ? field->text() : "<none>";
  }
  static bool shown(const std::shared_ptr<Screen>& s, const std::string& path) {
    auto object = at(s, path);
    return object && object->visible();
  }
  // The screen's open confirmation, or null.
  static std::shared_ptr<Confirmation> confirmation(const std::shared_ptr<Screen>& s) { return s->confirmation(); }
  void hostile(platform::Value rule) {
    send("DevServer.hostile", platform::Value::array({ platform::Value::array({ std::move(rule) }) }));
  }
  std::string hudTokens() const {
    auto hud = std::dynamic_pointer_cast<Screen>(shell->HUD);
    return hud ? hud->part<platform::display::TextField>("txt_token")->text() : "<no HUD>";
  }
  void removeRewardPopups() {
    for (const auto& child : std::vector(shell->loader()->children()))
      if (std::dynamic_pointer_cast<GetReward>(child)) child->removeFromParent();
  }
  // The stage with only the screen's art in the host, compared with the stored picture of that name in the running
  // test's own snapshots/ folder.
  void snapshot(const std::shared_ptr<Screen>& s, const std::string& name) {
    // The icons come over real loads from the local server: the picture waits until the icon hub has placed
    // every one it was asked for (a loaded machine delivers them later than the screen's clock runs).
    runtime.runUntil([] { return !Tolvenhart::loader || Tolvenhart::pendingRequests() == 0; }, 5000);
    // The pointer rests where the last click left it; the picture is of the screen with the pointer moved off it,
    // so no hover text of the part last clicked stands over it.
    stage->handleMouseMove(0, 0);
    runtime.advance(300);
    for (const auto& child : std::vector(shell->loader()->children()))
      if (child != s->art()) child->removeFromParent();
    platform::Renderer renderer;
    const std::string folder = std::filesystem::path(::testing::UnitTest::GetInstance()->current_test_info()->file())
                                   .parent_path()
                                   .filename()
                                   .string();
    expectMatchesSnapshot(renderer.renderStage(*stage), "tests/" + folder + "/snapshots/" + name + ".png");
  }

  // The client's tweens, as the application has them: the HUD's icon rail moves on them.
  platform::Tweener m_tweener { runtime };
};

}  // namespace dw::test
