#pragma once
// The third start-up task: asks the server whether this build may play ("SystemLogin.checkVersion"). Its successful
// reply carries what the client needs before login (the login cipher's key material, the content host, the
// storage-wipe request, the client version); an update, maintenance or any other answer stops the start on the
// splash with a full bar and its message. A fault shows the attempt count and sends the check again after a pause,
// until the tenth fault, which says the server cannot be reached and puts up the call layer's reconnect notice:
// its button starts the check over.
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "tasks/ITask.h"

namespace dw {

class AmfManager;

class VersionCheckTask : public ITask, public std::enable_shared_from_this<VersionCheckTask> {
 public:
  static constexpr int MAX_FAULTS = 10;
  static constexpr int64_t RETRY_DELAY_MS = 5000;

  // What the check asks of the shell.
  struct Shell {
    std::function<void()> getUpdate;  // the update screen
    std::function<void(std::string_view)> getNotice;  // a notice the player closes
    std::function<void(std::string)> updateVersionLabel;  // the version at the corner of the stage
  };

  // amf: the shell's call layer; none sends through a call layer of the task's own (calls share no state).
  static std::shared_ptr<VersionCheckTask> create(Shell shell, AmfManager* amf = nullptr);
  ~VersionCheckTask() override;

  void start(std::shared_ptr<ProgressSink> splash) override;
  void complete() override;

  int errorCount() const { return m_errorCount; }

 private:
  VersionCheckTask(Shell shell, AmfManager* amf);
  void send();
  void onReply(const platform::Value& reply);
  void onFault(const platform::Value& fault);
  void status(const std::string& text);
  void stopOnSplash(const std::string& text);

  std::unique_ptr<AmfManager> m_ownAmf;
  AmfManager* m_amf;
  Shell m_shell;
  std::shared_ptr<ProgressSink> m_splash;
  int m_errorCount { 0 };
  platform::TimerId m_retry { 0 };
  bool m_done { false };
};

}  // namespace dw
