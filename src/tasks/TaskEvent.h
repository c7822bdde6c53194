#pragma once
// The report of a start-up task: "complete" or "error", with a free message ("" by default).
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/Event.h"

namespace dw {

class TaskEvent : public platform::display::Event {
 public:
  static constexpr std::string_view COMPLETE = "complete";
  static constexpr std::string_view ERROR = "error";

  explicit TaskEvent(std::string_view type, std::string message = "", bool bubbles = false, bool cancelable = false)
      : Event(std::string(type), bubbles, cancelable), message(std::move(message)) {}

  std::unique_ptr<TaskEvent> clone() const {
    return std::make_unique<TaskEvent>(type(), message, bubbles(), cancelable());
  }

  std::string message;
};

}  // namespace dw
