/*
 * Sends remote calls one at a time and passes each reply through decode() to its callback.
 * service() appends to m_queue, and process() takes the front call; its result or fault handler
 * runs process() again, which drains the queue. queuedService() first collects calls by name for
 * GATHER_MS and then feeds them to service(). onStatus() handles connection trouble, sending the
 * last call again after a random delay when the server is overloaded. connect() has to come before
 * calls can go out, and the runtime given to it must stay alive until reset() or another
 * connect().
 */
#include "amf/ZendAMFClient.h"

#include <random>

#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Encoding.h"
#include "platform/net/amf/AmfValue.h"

namespace dw {

ZendAMFClient& ZendAMFClient::getInstance() {
  static ZendAMFClient instance;
  return instance;
}

// Cut to 16 characters because decrypt() accepts only a key of exactly that length, the AES-128
// key size.
ZendAMFClient::ZendAMFClient() : m_key(Deployment::queuedReplyKey().substr(0, 16)) {}

std::string ZendAMFClient::remotingGateway() { return Deployment::webAddress("/amf"); }

void ZendAMFClient::connect(platform::Runtime& runtime, platform::HttpClient& http, std::string gateway) {
  auto connection = std::make_unique<platform::amf::RemotingConnection>(http, gateway);
  connect(runtime, std::move(connection), std::move(gateway));
}

void ZendAMFClient::connect(platform::Runtime& runtime, std::unique_ptr<platform::amf::RemotingClient> connection,
                            std::string gateway) {
  // The old connection is closed before it is replaced; calls still in m_queue stay there.
  if (m_connection) m_connection->close();
  m_runtime = &runtime;
  m_connection = std::move(connection);
  m_gateway = std::move(gateway);
}

void ZendAMFClient::reset() {
  if (m_connection) m_connection->close();
  m_connection.reset();
  // The timers are cleared while m_runtime is still set. Their callbacks capture this and would
  // otherwise run against the emptied state.
  if (m_runtime) {
    m_runtime->clearTimer(m_gatherTimer);
    m_runtime->clearTimer(m_retryTimer);
  }
  m_gatherTimer = m_retryTimer = 0;
  m_gatherPending = false;
  m_runtime = nullptr;
  m_gateway.clear();
  m_queue.clear();
  m_gathered.clear();
  m_last.reset();
  m_busy = false;
  m_retryNum = 0;
  m_key = Deployment::queuedReplyKey().substr(0, 16);
}

void ZendAMFClient::report(ErrorKind kind, std::string text) {
  if (m_onError) m_onError(ErrorEvent { kind, std::move(text) });
}

void ZendAMFClient::service(std::string name, Value args, Callback callback) {
  m_queue.push_back(Call { std::move(name), std::move(args), std::move(callback) });
  // While a call is out, its handlers start the next one, so a new call only has to be queued.
  if (!m_busy) process();
}

void ZendAMFClient::queuedService(std::string name, Value args, Callback callback) {
  try {
    gather(std::move(name), std::move(args), std::move(callback));
  } catch (const std::exception& e) { report(ErrorKind::Error, std::string("queuedServie Error:") + e.what()); }
}

void ZendAMFClient::gather(std::string name, Value args, Callback callback) {
  // A later call of the same name takes the place of the one gathered before it.
  const std::string key = name;
  // key is a separate copy because name is moved into the Call within the same expression. The
  // replaced call's callback is dropped with it and never runs.
  m_gathered.insert_or_assign(key, Call { std::move(name), std::move(args), std::move(callback) });
  if (m_gateway.empty() || !m_runtime) {
    report(ErrorKind::IoError, "Connection not available");
    return;
  }
  // The first call opens the window and later ones don't extend it. Calls A, B and A again inside
  // one window leave as the second A, then B, in name order.
  if (m_gatherPending) return;
  m_gatherPending = true;
  m_gatherTimer = m_runtime->setTimeout(GATHER_MS, [this] {
    m_gatherTimer = 0;
    m_gatherPending = false;
    try {
      // The batch is taken out before it is sent, so a call gathered while these go out lands in a
      // new batch with its own timer.
      std::map<std::string, Call> calls = std::move(m_gathered);
      m_gathered.clear();
      for (auto& [name, call] : calls) service(std::move(call.name), std::move(call.args), std::move(call.callback));
    } catch (const std::exception& e) { report(ErrorKind::Error, std::string("runQueue Error:") + e.what()); }
  });
}

void ZendAMFClient::process() {
  // Leaves before anything is taken from the queue, so the waiting calls are kept.
  if (m_gateway.empty() || !m_connection) {
    report(ErrorKind::IoError, "Connection not available");
    return;
  }
  if (m_queue.empty()) {
    m_busy = false;
    m_retryNum = 0;
    return;
  }
  m_busy = true;
  Call call = std::move(m_queue.front());
  m_queue.pop_front();
  // A copy is kept for onStatus(), which needs the name, arguments and callback to send the call
  // again.
  m_last = call;
  platform::amf::CallHandlers handlers;
  Callback callback = call.callback;
  handlers.onResult = [this, callback](const Value& reply) {
    const Value decoded = decode(reply);
    // The callback runs while m_busy is still true, so a service() call made inside it only joins
    // the queue and is reached by the process() below.
    if (callback) callback(decoded);
    process();
  };
  // A fault goes to the error handler alone; the call's own callback doesn't run, and the queue
  // moves on.
  handlers.onFault = [this](const Value& fault) {
    report(ErrorKind::Error, platform::getString(fault, "description"));
    process();
  };
  handlers.onStatus = [this](const platform::amf::NetStatus& status) { onStatus(status); };
  m_connection->call(call.name, { platform::amf::fromValue(call.args) }, std::move(handlers));
}

void ZendAMFClient::onStatus(const platform::amf::NetStatus& status) {
  const bool overloaded =
      status.description.find("503") != std::string::npos || status.description.find("502") != std::string::npos;
  if (overloaded && m_retryNum < maxRetryNum && m_last) {
    // Cleared so that the service() call in the timer starts sending by itself. The retried call
    // joins the back of the queue, behind calls already waiting.
    m_busy = false;
    ++m_retryNum;
    static std::mt19937 random { std::random_device {}() };
    const int64_t delay = std::uniform_int_distribution<int64_t>(RETRY_MIN_MS, RETRY_MAX_MS)(random);
    m_retryTimer = m_runtime->setTimeout(delay, [this] {
      m_retryTimer = 0;
      if (!m_last) return;
      try {
        service(m_last->name, m_last->args, m_last->callback);
      } catch (const std::exception& e) {
        report(ErrorKind::Error, std::string("processRetryService Error:") + e.what());
      }
    });
    return;
  }
  // Reached for other statuses and once the retries are used up: the error is reported and the
  // next queued call is sent.
  report(ErrorKind::Error, "NetStatus Error:" + status.code);
  process();
}

bool ZendAMFClient::isEncryptedHex(const std::string&) { return false; }

std::optional<std::string> ZendAMFClient::decrypt(const std::string& hex, const std::string& key) {
  auto cipher = platform::crypto::fromHex(hex);
  // Text that isn't valid hex or a key of the wrong length gives no result instead of reaching the
  // cipher.
  if (!cipher || key.size() != 16) return std::nullopt;
  auto plain = platform::crypto::aes128EcbDecrypt(platform::ByteView(key), *cipher, platform::crypto::Padding::None);
  if (!plain) return std::nullopt;
  std::string text;
  for (uint8_t byte : *plain) {
    // Padding isn't removed by the cipher call, so the first zero byte is taken as the end of the
    // text.
    if (byte == 0) break;
    if (byte < 0x80) {
      text += char(byte);
    } else {  // one character per byte, written as UTF-8
      // The byte 0xE9 becomes 0xC3 0xA9, the two-byte UTF-8 form of that code point.
      text += char(0xC0 | (byte >> 6));
      text += char(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

Value ZendAMFClient::decodeText(const std::string& text) const {
  if (!isEncryptedHex(text)) return text;
  auto plain = decrypt(text, m_key);
  if (!plain) return "[DECRYPTION_FAILED]";
  std::string error;
  Value parsed = platform::parseJson(*plain, &error);
  return error.empty() ? parsed : Value(*plain);
}

Value ZendAMFClient::decode(const Value& value) const {
  if (value.is_string()) return decodeText(value.get<std::string>());
  if (value.is_array()) {
    Value out = Value::array();
    for (const Value& item : value) out.push_back(decode(item));
    return out;
  }
  if (value.is_object()) {
    // An empty record reaches the callback as an empty list, so callers should expect a list
    // there.
    if (value.empty()) return Value::array();
    Value out = Value::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      const Value key = decodeText(it.key());
      out[key.is_string() ? key.get<std::string>() : key.dump()] = decode(it.value());
    }
    return out;
  }
  return value;
}

}  // namespace dw
