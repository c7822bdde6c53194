#pragma once
// The event screens against the local server on the test's clock (the account shops' road into the village): the
// external screen the shell holds, its parts from its movie's panelMC, what the event services received
// (DevServer.eventCalls) by call name, and game time let pass a frame at a time while the network answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EventPopupClicks.h"
#include "platform/display/TextField.h"
#include "shell/Screen.h"
#include "support/AccountShopsFixture.h"

namespace dw::test {

class EventServerTest : public AccountShopsTest {
 protected:
  explicit EventServerTest(const std::string& storageTag) : AccountShopsTest(storageTag) {}

  std::shared_ptr<Screen> shown() const {
    return std::dynamic_pointer_cast<Screen>(std::static_pointer_cast<Destroyable>(shell->extClassLoaded));
  }
  std::shared_ptr<platform::display::DisplayObject> at(const std::string& path) const {
    return shown() ? shown()->art()->getChildByPath("panelMC." + path) : nullptr;
  }
  std::string textAt(const std::string& path) const {
    auto t = std::dynamic_pointer_cast<platform::display::TextField>(at(path));
    return t ? t->text() : "<none>";
  }
  platform::Value callsNamed(const std::string& name) {
    platform::Value out = platform::Value::array();
    const platform::Value all = send("DevServer.eventCalls");
    for (const platform::Value& c : platform::at(all, "result"))
      if (platform::toString(platform::at(c, "call")) == name) out.push_back(c);
    return out;
  }
  void press(const std::string& path) {
    auto target = at(path);
    ASSERT_TRUE(target) << path;
    click(target);
  }
  // Closes the reward popup on top by its confirm button, as the player does before going on.
  void closeReward() {
    EXPECT_TRUE(closeRewardIn(*shell->loader()));
    runtime.advance(25);
  }
  // Lets game time pass a frame at a time while the network answers, until done holds. What it says when it first
  // holds is the answer: asked again, it may ask a moment later, when the screen has moved on (a claim's refresh
  // puts the cover up again).
  bool settle(const std::function<bool()>& done, int frames = 400) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      runtime.advance(25);
      if (runtime.runUntil(done, 25)) return true;
    }
    return done();
  }
};

}  // namespace dw::test
