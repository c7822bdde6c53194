/*
 * Sends the build number to the server and carries the start on, stops it or tries again,
 * depending on the answer. Success copies the reply's values into Character and completes; a
 * refusal leaves its message on the splash. Faults lead back to send(), through a timer or through
 * the reconnect notice's button. The callbacks hold the task weakly and do nothing once it is gone
 * or done.
 */
#include "tasks/core/VersionCheckTask.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/ReconnectNotice.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/log/Log.h"
#include "tasks/ProgressSink.h"

namespace dw {

// The constructor is private, so make_shared cannot reach it. The task must be owned by a
// shared_ptr, because send() and complete() ask for pointers to themselves.
std::shared_ptr<VersionCheckTask> VersionCheckTask::create(Shell shell, AmfManager* amf) {
  return std::shared_ptr<VersionCheckTask>(new VersionCheckTask(std::move(shell), amf));
}

VersionCheckTask::VersionCheckTask(Shell shell, AmfManager* amf) : m_amf(amf), m_shell(std::move(shell)) {
  // m_amf is used for the calls either way; m_ownAmf only decides who owns the object. A call
  // layer passed in is borrowed and has to outlive the task.
  if (!m_amf) {
    m_ownAmf = std::make_unique<AmfManager>();
    m_amf = m_ownAmf.get();
  }
}

VersionCheckTask::~VersionCheckTask() {
  // Only a retry still waiting has an id here, since send() resets it to 0.
  if (m_retry)
    if (auto* rt = platform::Runtime::current()) rt->clearTimer(m_retry);
}

void VersionCheckTask::status(const std::string& text) {
  if (m_splash) m_splash->status(text);
}

void VersionCheckTask::start(std::shared_ptr<ProgressSink> splash) {
  m_splash = std::move(splash);
  status("Checking version...");
  send();
}

void VersionCheckTask::send() {
  // When the retry timer led here it has already fired, so its id is spent and the destructor must
  // not clear it.
  m_retry = 0;
  std::weak_ptr<VersionCheckTask> weak = weak_from_this();
  m_amf->service(
      "SystemLogin.checkVersion", Value::array({ Character::build_num }),
      [weak](const Value& reply) {
        if (auto self = weak.lock()) self->onReply(reply);
      },
      true,
      [weak](const Value& fault) {
        if (auto self = weak.lock()) self->onFault(fault);
      });
}

void VersionCheckTask::stopOnSplash(const std::string& text) {
  status(text);
  if (m_splash) m_splash->increase(1);
}

void VersionCheckTask::onReply(const Value& raw) {
  if (m_done) return;
  const Reply reply(raw);
  if (reply.ok()) {
    this->status("Already latest version");
    // All of these are stored before complete(), because the report may start the next task at
    // once; the storage wipe, for one, reads storage_delete.
    Character::login_cipher_iv = reply.number("_");
    Character::login_cipher_key = reply.text("__");
    Character::cdn = reply.text("cdn");
    Character::storage_delete = reply.flag("_rm");
    // A reply without the field leaves the earlier version text and the label as they were.
    if (reply.has("client_version")) {
      Character::client_version = reply.text("client_version");
      if (m_shell.updateVersionLabel) m_shell.updateVersionLabel(Character::client_version);
    }
    complete();
    return;
  }
  if (reply.is(2)) {
    stopOnSplash("Please update your game.");
    if (m_shell.getUpdate) m_shell.getUpdate();
  } else if (reply.is(3)) {
    stopOnSplash("Game is under maintenance.");
    if (m_shell.getNotice) m_shell.getNotice("The game is under active maintenance, please check back later!");
  } else {
    std::string text = "Failed to start the game.";
    if (auto code = reply.status()) text += " Error Code: " + platform::numberToString(*code);
    stopOnSplash(text);
  }
  // The start stops here: the task does not report.
}

void VersionCheckTask::onFault(const Value& fault) {
  if (m_done) return;
  ++m_errorCount;
  // The count is raised first: faults 1 to 9 each schedule another try, and the tenth takes this
  // branch.
  if (m_errorCount >= MAX_FAULTS) {
    std::string description = platform::getString(fault, "description");
    status("Unable to connect to the server. " + (description.empty() ? std::string("500") : description));
    // The tries ran out as a failing call's do: the same reconnect notice, whose button starts the check over.
    std::weak_ptr<VersionCheckTask> weak = weak_from_this();
    // No timer runs while the notice is up. Its button sets the count back to 0, which gives a
    // full ten tries again.
    waitBehindReconnectNotice([weak] {
      auto self = weak.lock();
      if (!self || self->m_done) return;
      self->m_errorCount = 0;
      self->status("Checking version...");
      self->send();
    });
    return;
  }
  status("Disconnected from the server. Re-trying to connect (" + std::to_string(m_errorCount) + ")");
  // Send the check again after a pause, so that a passing outage does not leave the start stuck on the splash.
  if (auto* rt = platform::Runtime::current()) {
    std::weak_ptr<VersionCheckTask> weak = weak_from_this();
    m_retry = rt->setTimeout(RETRY_DELAY_MS, [weak] {
      if (auto self = weak.lock()) self->send();
    });
  }
}

void VersionCheckTask::complete() {
  if (m_done) return;
  m_done = true;
  // The report may release the last outside owner, so this pointer keeps the task alive until the
  // function returns.
  auto keep = shared_from_this();
  m_splash.reset();
  report(TaskEvent::COMPLETE);
}

}  // namespace dw
