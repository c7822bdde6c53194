#pragma once
// What the Path to Kage screens do alike (KageMenu, KageSkillPackage, KageBattle): the event's calls under the loading cover,
// each also taking a fault that lifts the cover and says so; the one question popup at a time on the movie root; the
// icons drawn once per holder; and the common part of their teardown (the question closed, the cover lifted, the
// movie's clips stopped and its icon loads dropped, the village and the HUD shown again, the movie off its host).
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
  KageScreen(main& shell, std::string_view name, const std::shared_ptr<platform::display::DisplayObject>& movie,
             std::span<const Part> parts = {});

  void send(std::string_view method, platform::Value args, std::function<void(const platform::Value&)> onReply,
            std::function<void()> onFault = {});
  void overlay(bool show);
  void confirm(const std::string& question, std::function<void()> action);
  void closeConfirmation();
  // Draws the id's icon into the holder once; a holder already showing it is left as it is.
  static void icon(const platform::display::DisplayObjectPtr& holder, const std::string& id);
  void release();

  std::shared_ptr<platform::display::DisplayObjectContainer> m_root;
  std::optional<kage::State> m_state;
  std::shared_ptr<Confirmation> m_confirmation;
  bool m_overlay { false };
};

}  // namespace dw
