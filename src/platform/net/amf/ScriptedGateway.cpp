/*
 * Takes calls from its connections in memory and answers them from scripts or by hand. received()
 * numbers a call, keeps it in m_calls as the record and files its handlers in m_pending under that
 * serial. A script's answer is posted to the Runtime, while reply(), fault() and fail() go
 * straight on; both ways end in deliver(). Whoever removes the m_pending entry first, deliver() or
 * drop(), settles the call, so no call is answered twice.
 */
#include "platform/net/amf/ScriptedGateway.h"

#include <algorithm>

#include "platform/runtime/Runtime.h"

namespace platform::amf {

// Its ids are its own: two connections can both have a call 1, while serials run across the whole
// gateway. The gateway may be destroyed first, so m_gateway is used only after a look at m_alive.
class ScriptedGateway::Connection final : public RemotingClient {
 public:
  Connection(ScriptedGateway& gateway, std::weak_ptr<bool> alive) : m_gateway(gateway), m_alive(std::move(alive)) {}
  ~Connection() override { close(); }

  void addHeader(std::string name, bool mustUnderstand, AmfValue value) override {
    removeHeader(name);
    m_headers.push_back(EnvelopeHeader { std::move(name), mustUnderstand, std::move(value) });
  }
  void removeHeader(std::string_view name) override {
    std::erase_if(m_headers, [&](const EnvelopeHeader& h) { return h.name == name; });
  }

  CallId call(std::string command, std::vector<AmfValue> parameters, CallHandlers handlers) override {
    auto call = std::make_shared<Call>();
    call->command = std::move(command);
    call->parameters = std::move(parameters);
    call->headers = m_headers;
    CallId id = m_nextId++;
    m_calls[id] = call;
    // With the gateway gone nothing else holds the call, so the weak entry expires on return and
    // pending() does not count it.
    if (!m_alive.expired()) m_gateway.received(call, std::move(handlers));
    return id;
  }

  bool cancel(CallId id) override {
    auto it = m_calls.find(id);
    if (it == m_calls.end()) return false;
    std::shared_ptr<Call> call = it->second.lock();
    m_calls.erase(it);
    // Entries of answered calls stay in m_calls, so the flag decides whether there was still
    // something to cancel.
    if (!call || call->answered) return false;
    if (!m_alive.expired()) m_gateway.drop(*call);
    return true;
  }

  void close() override {
    // The ids are copied first because cancel() erases from the map being walked.
    std::vector<CallId> ids;
    for (const auto& [id, call] : m_calls) ids.push_back(id);
    for (CallId id : ids) cancel(id);
  }

  size_t pending() const override {
    return static_cast<size_t>(std::count_if(m_calls.begin(), m_calls.end(), [](const auto& entry) {
      auto call = entry.second.lock();
      return call && !call->answered;
    }));
  }

 private:
  ScriptedGateway& m_gateway;
  std::weak_ptr<bool> m_alive;
  std::vector<EnvelopeHeader> m_headers;
  std::map<CallId, std::weak_ptr<Call>> m_calls;
  CallId m_nextId = 1;
};

Value ScriptedGateway::Call::parametersValue() const {
  Value out = Value::array();
  for (const auto& p : parameters) out.push_back(toValue(p));
  return out;
}

std::string ScriptedGateway::Call::header(std::string_view name) const {
  for (const auto& h : headers) {
    if (h.name == name) return platform::toString(toValue(h.value));
  }
  return {};
}

ScriptedGateway::ScriptedGateway(Runtime& runtime) : m_runtime(runtime) {}

// m_alive is the last member and so the first destroyed: a connection owned by a handler or script
// that goes down with the gateway already finds it expired and leaves the gateway alone.
ScriptedGateway::~ScriptedGateway() = default;

std::unique_ptr<RemotingClient> ScriptedGateway::connect() { return std::make_unique<Connection>(*this, m_alive); }

void ScriptedGateway::answer(std::string command, Script script) {
  std::erase_if(m_scripts, [&](const auto& s) { return s.first == command; });
  m_scripts.emplace_back(std::move(command), std::move(script));
}

void ScriptedGateway::answerWith(std::string command, Value reply) {
  answer(std::move(command), [reply](const Call&) { return Answer { Answer::Kind::Result, reply, {} }; });
}

std::vector<std::shared_ptr<ScriptedGateway::Call>> ScriptedGateway::unanswered() const {
  std::vector<std::shared_ptr<Call>> out;
  for (const auto& c : m_calls) {
    if (!c->answered) out.push_back(c);
  }
  return out;
}

void ScriptedGateway::received(const std::shared_ptr<Call>& call, CallHandlers handlers) {
  // Calls are never removed from m_calls, so its size gives unique serials, from 1.
  call->serial = m_calls.size() + 1;
  m_calls.push_back(call);
  m_pending[call->serial] = Pending { call, std::move(handlers) };
  const Script* script = nullptr;
  for (const auto& [command, s] : m_scripts) {
    if (command == call->command) script = &s;
  }
  // The script for "" is only a fallback: one for the exact command wins, whichever was given
  // first.
  if (!script) {
    for (const auto& [command, s] : m_scripts) {
      if (command.empty()) script = &s;
    }
  }
  if (!script) return;
  std::optional<Answer> answer = (*script)(*call);
  if (!answer) return;
  std::weak_ptr<bool> alive = m_alive;
  std::weak_ptr<Call> weakCall = call;
  // The call may be cancelled or answered by hand before this runs; deliver() then finds no entry
  // and does nothing.
  m_runtime.post([this, alive, weakCall, answer = std::move(*answer)] {
    auto c = weakCall.lock();
    if (!alive.expired() && c) deliver(*c, answer);
  });
}

void ScriptedGateway::drop(const Call& call) {
  auto it = m_pending.find(call.serial);
  if (it == m_pending.end()) return;
  // Marks a cancelled call as answered, so that unanswered() and pending() leave it out; its
  // handlers are discarded without being run.
  if (auto c = it->second.call.lock()) c->answered = true;
  m_pending.erase(it);
}

bool ScriptedGateway::deliver(const Call& call, const Answer& answer) {
  auto it = m_pending.find(call.serial);
  if (it == m_pending.end()) return false;
  // The handlers are moved out and the entry erased before one runs, so a handler that answers the
  // same call again gets false, and one that makes new calls can add to m_pending.
  CallHandlers handlers = std::move(it->second.handlers);
  if (auto c = it->second.call.lock()) c->answered = true;
  m_pending.erase(it);
  switch (answer.kind) {
    case Answer::Kind::Result:
      if (handlers.onResult) handlers.onResult(answer.body);
      break;
    case Answer::Kind::Fault:
      if (handlers.onFault) handlers.onFault(answer.body);
      break;
    case Answer::Kind::Status:
      if (handlers.onStatus) handlers.onStatus(answer.status);
      break;
  }
  return true;
}

// Runs the handler before it returns, unlike a script's answer. True means the call was still
// pending, even if it had no handler for this kind of answer.
bool ScriptedGateway::reply(const Call& call, Value body) {
  return deliver(call, Answer { Answer::Kind::Result, std::move(body), {} });
}

bool ScriptedGateway::fault(const Call& call, Value fault) {
  return deliver(call, Answer { Answer::Kind::Fault, std::move(fault), {} });
}

bool ScriptedGateway::fail(const Call& call, std::string code, std::string description) {
  return deliver(call,
                 Answer { Answer::Kind::Status, {}, NetStatus { std::move(code), "error", std::move(description) } });
}

}  // namespace platform::amf
