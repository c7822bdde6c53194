#include "Managers/PvPBattleHandler.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Runtime.h"

namespace dw {
namespace {

class Panel : public PvPBattleHandler::Result {
 public:
  void closeResult() override { m_closed = true; }
  void closeForRematch() override { m_closed = true; }
  bool closed() const override { return m_closed; }

 private:
  bool m_closed { false };
};

// The end record's panel comes once its delay is over while the handler lives; a handler that has gone before
// (the battle left meanwhile) leaves its timers nothing to show.
TEST(PvPBattleHandlerEnd, ThePanelComesAfterItsDelayOnlyWhileTheHandlerLives) {
  platform::Runtime runtime { std::make_shared<platform::VirtualClock>() };
  struct Case {
    const char* what;
    bool animation;  // an animation plays when the end record comes (and is never marked done)
    bool handlerGoes;
    int built;
  };
  for (const Case& c : { Case { "no animation", false, false, 1 }, Case { "no animation, gone", false, true, 0 },
                         Case { "animation", true, false, 1 }, Case { "animation, gone", true, true, 0 } }) {
    int built = 0;
    auto handler = std::make_unique<PvPBattleHandler>(nullptr, "b1");
    if (c.animation) handler->startAnimation("skill_1");
    handler->onBattleEnded(runtime, [&] {
      ++built;
      return std::make_shared<Panel>();
    });
    runtime.advance(PvPBattleHandler::END_DELAY_MS - 1);
    EXPECT_EQ(built, 0) << c.what;
    if (c.handlerGoes) handler.reset();
    runtime.advance(PvPBattleHandler::END_LIMIT_MS);
    EXPECT_EQ(built, c.built) << c.what;
  }
}

}  // namespace
}  // namespace dw
