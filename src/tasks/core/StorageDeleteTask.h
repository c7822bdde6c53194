#pragma once
// Start-up task: wipes application storage once per build when the server asks for it (Character::storage_delete),
// recording the build in the local store "tolven_hart" under "storage_deleted_version". Entries that cannot be
// deleted stay; the task always completes.
#include <memory>

#include "tasks/ITask.h"

namespace dw {

class StorageDeleteTask : public ITask {
 public:
  static constexpr const char* STORE = "tolven_hart";
  static constexpr const char* KEY = "storage_deleted_version";
  void start(std::shared_ptr<ProgressSink> splash) override;
  void complete() override;

 private:
  bool m_done { false };
};

}  // namespace dw
