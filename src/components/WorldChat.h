#pragma once
// The world and clan chat panel, "Panels.WorldChat": the chat base (RealtimeChat) on its own art, joined to the
// channel of its chat type ("global": "global-chat", "clan": "clan-chat", any other type the host's root
// namespace) and sliding in from the left. The connection opens when the slide-in ends, SLIDE_SECONDS after the
// panel is built, whether or not it is on the display (the clan village's kept panel connects in the
// background); a panel destroyed before that never connects.
//
// Made with (main, chat type): the argument is the chat type as text, "global" when none is given.
//
// Art: "Panels.WorldChat" (fixtures/art/Chat.cpp); the parts are RealtimeChat's.
#include <string>
#include <string_view>

#include "components/RealtimeChat.h"
#include "platform/tween/Tweener.h"

namespace dw {

class WorldChat : public RealtimeChat {
 public:
  static constexpr std::string_view NAME = "Panels.WorldChat";
  static constexpr double SLIDE_SECONDS = 0.5;

  WorldChat(main& shell, const platform::Value& chatType = nullptr);

  const std::string& chatType() const { return m_chatType; }
  // The chat host's address followed by "/" and the channel.
  std::string getSocketAddress() const override;
  void show() override;
  void closeChatPanel() override;

 protected:
  void teardown() override;

 private:
  void slideTo(double x, std::function<void()> done);

  std::string m_chatType;
  platform::TweenId m_slide { 0 };
  uint64_t m_slideTimer { 0 };
};

}  // namespace dw
