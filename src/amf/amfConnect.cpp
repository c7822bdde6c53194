#include "amf/amfConnect.h"

#include <algorithm>
#include <set>
#include <vector>

#include "amf/ReconnectNotice.h"
#include "com/amf/Reply.h"
#include "com/net/Deployment.h"
#include "com/net/Network.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "net/HttpCache.h"
#include "net/ShellServices.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/net/amf/AmfValue.h"

namespace dw {
namespace {

using platform::Log;
namespace amf = platform::amf;
namespace display = platform::display;

struct Shared {
  std::set<std::shared_ptr<amfConnect>> inFlight;
  std::vector<std::shared_ptr<amfConnect>> waiting;
  // What callers that retry on their own send again when the notice's button is pressed.
  std::vector<std::function<void()>> resends;
  std::shared_ptr<display::DisplayObjectContainer> notice;
  std::weak_ptr<display::DisplayObject> noticeButton;
  display::EventListenerId noticeListener { 0 };
  int64_t lastToast { -100000 };
  amfConnect::Connector connect;
};

Shared& shared() {
  static Shared s;
  return s;
}

platform::Runtime& runtime() { return *platform::Runtime::current(); }

void closeNotice() {
  Shared& sh = shared();
  if (auto button = sh.noticeButton.lock()) button->removeEventListener(sh.noticeListener);
  sh.noticeButton.reset();
  sh.noticeListener = 0;
  if (auto notice = std::move(sh.notice)) {
    notice->removeFromParent();
    GF::removeAllChild(notice.get());
  }
}

// What a slow or retried call says, at most once in TOAST_GAP.
void tell(const std::string& text) {
  ShellServices* services = shell();
  if (!services) return;
  Shared& sh = shared();
  const int64_t now = runtime().now();
  if (now - sh.lastToast <= amfConnect::TOAST_GAP) return;
  sh.lastToast = now;
  services->callStatus(text);
}

// Statuses after which the call is tried again; any other status ends it.
bool retriable(const std::string& code) {
  return code == amf::STATUS_CALL_FAILED || code == amf::STATUS_CONNECT_CLOSED || code == amf::STATUS_CONNECT_FAILED ||
         code == amf::STATUS_BAD_VERSION;
}

}  // namespace

void amfConnect::service(std::string callName, Value args, ReplyCallback callback, bool flag, FaultCallback fault) {
  (void)flag;  // every call retries the same way
  if (!m_name.empty() || m_ended) {
    Log::error("amfConnect: a call object is used for one call only (" + callName + ")");
    return;
  }
  m_reconnectAttempt = 0;
  m_name = std::move(callName);
  m_parameter = std::move(args);
  m_callback = std::move(callback);
  m_errorCallback = std::move(fault);
  m_rid = HttpCache::amf(m_name, m_sessionKey);
  shared().inFlight.insert(shared_from_this());
  connectAmf();
}

void amfConnect::connectAmf() {
  if (m_ended) return;
  dropConnection();
  if (shared().connect) {
    m_connection = shared().connect();
  } else {
    auto connection = std::make_unique<amf::RemotingConnection>(Network::http(), Deployment::webAddress("/amf"));
    // Our own time-out decides when an attempt has failed; the transfer's idle limit only catches what it misses.
    connection->setIdleTimeoutMs(2 * CALL_TIMEOUT);
    m_connection = std::move(connection);
  }
  m_connection->addHeader(HttpCache::AMF_HEADER, false, amf::AmfValue(m_rid));
  stopTimer(m_callTimer);
  std::weak_ptr<amfConnect> weak = weak_from_this();
  m_callTimer = runtime().setTimeout(CALL_TIMEOUT, [weak] {
    if (auto self = weak.lock()) {
      self->m_callTimer = 0;
      self->tryReconnect();
    }
  });
  stopTimer(m_slowTimer);
  // A first attempt that keeps the player waiting under the loading overlay says so on it; each retry says so anyway.
  // Calls made behind the player's back (polls) stay quiet.
  if (m_reconnectAttempt == 0)
    m_slowTimer = runtime().setTimeout(SLOW_CALL, [weak] {
      if (auto self = weak.lock()) {
        self->m_slowTimer = 0;
        ShellServices* services = shell();
        if (!self->m_ended && self->sending() && services && services->loadingShown())
          services->callStatus(std::string(WAITING));
      }
    });
  const uint64_t serial = ++m_attemptSerial;
  auto current = [weak, serial]() -> std::shared_ptr<amfConnect> {
    auto self = weak.lock();
    return self && !self->m_ended && self->m_attemptSerial == serial ? self : nullptr;
  };
  amf::CallHandlers handlers {
    [current](const Value& reply) {
      if (auto self = current()) self->successfulResult(reply);
    },
    [current](const Value& fault) {
      if (auto self = current()) self->erroneousResult(fault);
    },
    [current](const amf::NetStatus& status) {
      if (auto self = current()) self->connectionHandler(status);
    },
  };
  Log::debug("AMF send " + m_name + " rid " + m_rid + " retry " + std::to_string(m_reconnectAttempt));
  std::vector<amf::AmfValue> parameters;
  parameters.push_back(m_parameter.is_null() ? amf::AmfValue::null() : amf::fromValue(m_parameter));
  m_connection->call(m_name, std::move(parameters), std::move(handlers));
}

void amfConnect::connectionHandler(const amf::NetStatus& status) {
  if (m_ended) return;
  if (retriable(status.code)) {
    Log::debug("AMF " + m_name + ": " + status.code + " " + status.description);
    tryReconnect();
  } else {
    endWithStatus(status);
  }
}

void amfConnect::tryReconnect() {
  if (m_ended) return;
  stopTimer(m_callTimer);
  stopTimer(m_slowTimer);
  dropConnection();
  ++m_reconnectAttempt;
  if (m_reconnectAttempt > maxReconnectAttempt) {
    showReconnectNotice();
    return;
  }
  tell(RECONNECTING);
  const int64_t delay = RETRY_DELAYS[std::min(m_reconnectAttempt, maxReconnectAttempt) - 1];
  stopTimer(m_reconnectTimer);
  std::weak_ptr<amfConnect> weak = weak_from_this();
  m_reconnectTimer = runtime().setTimeout(delay, [weak] {
    if (auto self = weak.lock()) {
      self->m_reconnectTimer = 0;
      self->connectAmf();
    }
  });
}

namespace {

// Puts the one reconnect notice up, unless it is; false when the shell has none to show.
bool openNotice() {
  Shared& sh = shared();
  if (sh.notice) return true;
  ShellServices* services = shell();
  std::shared_ptr<display::DisplayObjectContainer> notice = services ? services->makeArt("ReconnectNotice") : nullptr;
  auto button = notice ? notice->getChildByName("btn_reconnect") : nullptr;
  if (!notice || !button) return false;
  if (auto text = notice->getChild<display::TextField>("txt_msg")) text->setText(amfConnect::NOTICE_TEXT);
  sh.noticeListener =
      button->addEventListener(display::MouseEvent::CLICK, [](display::Event&) { amfConnect::reconnectAll(); });
  sh.noticeButton = button;
  sh.notice = notice;
  // Above the loading overlay and the error screen: the player sees it and its button takes the click.
  services->showOnTop(notice);
  return true;
}

}  // namespace

void amfConnect::showReconnectNotice() {
  stopTimer(m_reconnectTimer);
  Shared& sh = shared();
  auto self = shared_from_this();
  if (std::find(sh.waiting.begin(), sh.waiting.end(), self) == sh.waiting.end()) sh.waiting.push_back(self);
  if (!openNotice()) {
    Log::warning("AMF " + m_name + ": the reconnect notice cannot be shown; giving up");
    giveUp();
  }
}

bool waitBehindReconnectNotice(std::function<void()> resend) {
  if (!openNotice()) return false;
  shared().resends.push_back(std::move(resend));
  return true;
}

void amfConnect::reconnectAll() {
  Shared& sh = shared();
  std::vector<std::shared_ptr<amfConnect>> calls;
  calls.swap(sh.waiting);
  std::vector<std::function<void()>> resends;
  resends.swap(sh.resends);
  closeNotice();
  for (const auto& call : calls) {
    if (call->m_ended) continue;
    call->m_reconnectAttempt = 0;
    call->connectAmf();
  }
  for (const auto& resend : resends) resend();
}

void amfConnect::giveUp() {
  endWith(std::move(m_errorCallback), Value { { "code", amf::STATUS_CALL_FAILED } }, "gave up", true);
}

void amfConnect::successfulResult(const Value& reply) { endWith(std::move(m_callback), reply, "result", false); }

void amfConnect::erroneousResult(const Value& fault) { endWith(std::move(m_errorCallback), fault, "fault", true); }

void amfConnect::endWithStatus(const amf::NetStatus& status) {
  // A status we do not know how to recover from still ends in the fault callback, so the caller can take its
  // loading overlay down and let the player try again.
  endWith(std::move(m_errorCallback), Value { { "code", status.code }, { "description", status.description } },
          "ended on status " + status.code, true);
}

void amfConnect::endWith(std::function<void(const Value&)> callback, const Value& value, const std::string& how,
                         bool failed) {
  // The callback was taken before the call ends and runs after, so it may start new calls freely.
  auto self = shared_from_this();
  const std::string name = m_name;
  cleanup();
  Log::debug("AMF " + name + " " + how + (callback ? "" : " (no callback)"));
  if (callback) {
    callback(value);
    return;
  }
  if (!failed) return;
  // No one asked to hear of the failure: the player still does, and the screen under the overlay is theirs again.
  Log::warning("AMF " + name + " " + how + " with no fault callback: " + faultText(value));
  if (ShellServices* services = shell()) {
    services->loading(false);
    services->showMessage(faultText(value));
  }
}

std::string amfConnect::faultText(const Value& fault) {
  for (const char* key : { "faultString", "description", "message" }) {
    const Value& text = platform::at(fault, key);
    if (!text.is_string() || text.get_ref<const std::string&>().empty()) continue;
    return Reply::shortened(text.get_ref<const std::string&>(), FAULT_TEXT_MOST);
  }
  return "Can't reach the server. Please try again.";
}

void amfConnect::cleanup() {
  auto self = shared_from_this();
  m_ended = true;
  Shared& sh = shared();
  sh.inFlight.erase(self);
  sh.waiting.erase(std::remove(sh.waiting.begin(), sh.waiting.end(), self), sh.waiting.end());
  stopTimer(m_callTimer);
  stopTimer(m_slowTimer);
  stopTimer(m_reconnectTimer);
  dropConnection();
  m_name.clear();
  m_parameter = nullptr;
  m_callback = nullptr;
  m_errorCallback = nullptr;
}

void amfConnect::dropConnection() {
  if (!m_connection) return;
  m_connection->close();
  // The connection may be the one whose handler is running now: let it finish before it goes.
  if (platform::Runtime* rt = platform::Runtime::current()) {
    rt->post([connection = std::shared_ptr<amf::RemotingClient>(std::move(m_connection))] {});
  }
  m_connection.reset();
}

void amfConnect::stopTimer(platform::TimerId& id) {
  if (id != 0) {
    if (platform::Runtime* rt = platform::Runtime::current()) rt->clearTimer(id);
  }
  id = 0;
}

size_t amfConnect::inFlightCount() { return shared().inFlight.size(); }
size_t amfConnect::waitingCount() { return shared().waiting.size(); }
bool amfConnect::noticeShown() { return shared().notice != nullptr; }
void amfConnect::useGateway(Connector connect) { shared().connect = std::move(connect); }

void amfConnect::resetAll() {
  Shared& sh = shared();
  std::vector<std::shared_ptr<amfConnect>> calls(sh.inFlight.begin(), sh.inFlight.end());
  for (const auto& call : calls) call->cleanup();
  sh.waiting.clear();
  sh.resends.clear();
  closeNotice();
  sh.lastToast = -100000;
}

}  // namespace dw
