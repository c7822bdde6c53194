#pragma once
// The fourth anniversary's screens against a scripted gateway: the village and the HUD in the host, a screen opened
// by its name as the hub or the event menu opens it, and its parts read and pressed by their paths in its art.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EventScreenFixture.h"
#include "events/Anniversary4th.h"
#include "net/AssetLoaders.h"
#include "shell/main.h"

namespace dw::test {

class Anniversary4thFixture : public EventScreenFixture {
 protected:
  void SetUp() override {
    EventScreenFixture::SetUp();
    // The icon loads go through this test's asset loader, which stops their reads with the test (the loader made on
    // first use would outlive this test's runtime while its reads are still under way).
    AssetLoaders::use(assets.get());
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }

  // The screen of that class opened by its name (the newest one still standing).
  template <class T>
  std::shared_ptr<T> openScreen(const Value& argument = nullptr) {
    shell->loadPanel(std::string(T::NAME), false, argument);
    std::shared_ptr<T> found;
    for (const auto& child : shell->loader()->children())
      if (auto s = std::dynamic_pointer_cast<T>(child); s && !s->destroyed()) found = s;
    EXPECT_TRUE(found) << T::NAME;
    current = found;
    return found;
  }
  std::shared_ptr<DisplayObject> on(const std::string& path) const { return current->art()->getChildByPath(path); }
  void pressOn(const std::string& path) {
    auto target = on(path);
    ASSERT_TRUE(target) << path;
    feedback_test::click(*target);
    step(60);
  }
  std::string textOn(const std::string& path) const {
    auto t = std::dynamic_pointer_cast<TextField>(on(path));
    return t ? t->text() : "<none>";
  }
  bool shownOn(const std::string& path) const { return on(path) && on(path)->visible(); }
  // The indexes i below n whose part prefix + i is shown.
  std::vector<int> shownOf(const std::string& prefix, int n) const {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
      if (shownOn(prefix + std::to_string(i))) out.push_back(i);
    return out;
  }
  bool answerCall(const Value& reply, const std::string& call = "AnniversaryService.executeService") {
    return answerPending(call, reply);
  }
  bool until(const std::function<bool()>& done, int64_t ms = 30000) { return runtime.runUntil(done, ms); }
  void closeConfirmation() {
    auto confirmation = std::dynamic_pointer_cast<Confirmation>(shell->confirmation);
    ASSERT_TRUE(confirmation && confirmation->btn_close());
    feedback_test::click(*confirmation->btn_close());
    step(60);
  }

  std::shared_ptr<Anniversary4thScreen> current;
};

}  // namespace dw::test
