#include "components/WorldChat.h"

#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(WorldChat::NAME, WorldChat);
DW_REGISTER_PARTS(WorldChat::NAME, RealtimeChat::parts());

WorldChat::WorldChat(main& shell, const Value& chatType)
    : RealtimeChat(shell, NAME), m_chatType(chatType.is_string() ? chatType.get<std::string>() : "global") {
  setX(x() - width());
  slideTo(0, [this] { init(); });
}

std::string WorldChat::getSocketAddress() const {
  const std::string host = Deployment::chatHost();
  if (m_chatType == "global") return host + "/global-chat";
  if (m_chatType == "clan") return host + "/clan-chat";
  return host + "/";
}

void WorldChat::show() {
  if (destroyed()) return;
  RealtimeChat::show();
  slideTo(0, {});
}

void WorldChat::closeChatPanel() {
  if (destroyed()) return;
  slideTo(-width(), [this] { RealtimeChat::closeChatPanel(); });
}

// Moves the panel in SLIDE_SECONDS on the shared tweener (at the end of that time on the runtime's clock when
// there is none); done runs when it arrives, unless the panel is gone by then.
void WorldChat::slideTo(double target, std::function<void()> done) {
  if (m_slide)
    if (auto* tweener = platform::Tweener::shared()) tweener->kill(m_slide);
  stopTimer(m_slideTimer);
  m_slide = 0;
  auto arrived = guard([this, target, done = std::move(done)] {
    m_slide = 0;
    m_slideTimer = 0;
    setX(target);
    if (done) done();
  });
  if (auto* tweener = platform::Tweener::shared()) {
    // The panel may still be under construction (no shared owner yet): the property reaches it through a guard.
    platform::TweenProperty slide;
    slide.name = "x";
    slide.from = x();
    slide.get = [] { return 0.0; };
    slide.set = guard([this](double v) { setX(v); });
    slide.to = target;
    platform::TweenOptions options;
    options.target = this;
    options.onComplete = arrived;
    m_slide = tweener->to(SLIDE_SECONDS, { slide }, options);
    return;
  }
  m_slideTimer = after(static_cast<int64_t>(SLIDE_SECONDS * 1000), arrived);
}

void WorldChat::teardown() {
  if (m_slide)
    if (auto* tweener = platform::Tweener::shared()) tweener->kill(m_slide);
  m_slide = 0;
  m_slideTimer = 0;
  RealtimeChat::teardown();
}

}  // namespace dw
