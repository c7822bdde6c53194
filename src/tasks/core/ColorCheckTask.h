#pragma once
// Start-up task: the table of custom name colours from the game's web host ("/api/id-custom-color") into
// Character::rgb_data. A failed fetch or a reply that is not JSON leaves the table as it was; the task always
// completes.
#include <memory>

#include "tasks/ITask.h"

namespace dw {

class ColorCheckTask : public ITask, public std::enable_shared_from_this<ColorCheckTask> {
 public:
  static constexpr const char* PATH = "/api/id-custom-color";
  static std::shared_ptr<ColorCheckTask> create() { return std::shared_ptr<ColorCheckTask>(new ColorCheckTask()); }
  void start(std::shared_ptr<ProgressSink> splash) override;
  void complete() override;

 private:
  ColorCheckTask() = default;
  bool m_done { false };
};

}  // namespace dw
