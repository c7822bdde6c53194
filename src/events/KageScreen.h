#pragma once
// What the Path to Kage screens do alike (KageMenu, KageSkillPackage, KageBattle): the event's calls under the loading
// cover (the kit's call), each also taking a fault that says so; the one question popup at a time on the movie root;
// the icons drawn once per holder; the village and the HUD hidden while a screen lives; and the common part of their
// teardown (the question closed, the movie's clips stopped, the movie off its host).
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "events/KageEvent.h"
#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class Confirmation;

class KageScreen : public Screen {
 public:
  static constexpr std::string_view FAULT = "The server could not be reached. Nothing was changed.";

  const std::optional<kage::State>& state() const { return m_state; }

 protected:
  // The parts are named below `root` ("" names them from the movie root).
  KageScreen(main& shell, std::string_view name, const std::shared_ptr<platform::display::DisplayObject>& movie,
             std::span<const Part> parts = {}, std::string_view root = {});

  // The event's call, char_id and the session key first: the replies whose status is 1 reach onOk, a refusal is told
  // the short way (its result, else "Unknown Error") unless `refused` takes it, and a fault says FAULT and runs
  // onFault.
  void send(std::string_view method, platform::Value args, std::function<void(const Reply&)> onOk,
            std::function<void(const Reply&)> refused = {}, std::function<void()> onFault = {});
  // The event's state for a screen that shows the kage followed: getData, whose every reply and fault come here. A
  // state that stands with a kage followed is kept and `shown` runs; a refusal (its text, else FOLLOW_FIRST), a state
  // without a kage followed, an unreadable one or a fault is told and runs `leave`.
  void getFollowedState(std::function<void()> shown, std::function<void()> leave);
  // The question lies on the movie root, over the whole screen, and only its own buttons close it.
  void confirm(const std::string& question, std::function<void()> action);
  void closeConfirmation();
  // Draws the id's icon into the holder once; a holder already showing it is left as it is.
  static void icon(const platform::display::DisplayObjectPtr& holder, const std::string& id);
  void release();

  std::shared_ptr<platform::display::DisplayObjectContainer> m_root;
  std::optional<kage::State> m_state;
  std::shared_ptr<Confirmation> m_confirmation;
};

}  // namespace dw
