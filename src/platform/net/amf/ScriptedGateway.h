#pragma once
// A gateway for tests: connections made by connect() send their calls here instead of over the network. Every call
// is recorded (command, parameters, headers); the test answers it with a reply, a fault or a failed status, or
// leaves it unanswered. Answers given by script (answer()) arrive on the next Runtime step, never inside call().
// As with a real connection, a cancelled call, or one whose connection was closed or destroyed, hears nothing.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/amf/Remoting.h"

namespace platform {
class Runtime;
}

namespace platform::amf {

class ScriptedGateway {
 public:
  struct Call {
    uint64_t serial = 0;  // 1, 2, ... in the order the gateway received them
    std::string command;
    std::vector<AmfValue> parameters;
    std::vector<EnvelopeHeader> headers;
    bool answered = false;  // answered, cancelled or dropped with its connection

    // The call's parameters as the game's values, and a header's value ("" when absent).
    Value parametersValue() const;
    std::string header(std::string_view name) const;
  };
  struct Answer {
    enum class Kind { Result, Fault, Status } kind = Kind::Result;
    Value body;  // the reply or the fault object
    NetStatus status;  // for Kind::Status
  };
  using Script = std::function<std::optional<Answer>(const Call&)>;

  explicit ScriptedGateway(Runtime& runtime);
  ~ScriptedGateway();

  std::unique_ptr<RemotingClient> connect();

  // Answers every later call of this command (or of every command when command is "") on the next step; the last
  // script given for a command wins, and a script returning nothing leaves the call for the test.
  void answer(std::string command, Script script);
  void answerWith(std::string command, Value reply);

  const std::deque<std::shared_ptr<Call>>& calls() const { return m_calls; }
  size_t callCount() const { return m_calls.size(); }
  // The newest call, or nullptr.
  std::shared_ptr<Call> last() const { return m_calls.empty() ? nullptr : m_calls.back(); }
  // Calls not answered yet, oldest first.
  std::vector<std::shared_ptr<Call>> unanswered() const;

  // Answers one call now (false when it was already answered, cancelled or dropped).
  bool reply(const Call& call, Value body);
  bool fault(const Call& call, Value fault);
  bool fail(const Call& call, std::string code = STATUS_CALL_FAILED, std::string description = "scripted failure");

 private:
  class Connection;
  struct Pending {
    std::weak_ptr<Call> call;
    CallHandlers handlers;
  };
  bool deliver(const Call& call, const Answer& answer);
  void received(const std::shared_ptr<Call>& call, CallHandlers handlers);
  void drop(const Call& call);

  Runtime& m_runtime;
  std::deque<std::shared_ptr<Call>> m_calls;
  std::map<uint64_t, Pending> m_pending;  // by serial
  std::vector<std::pair<std::string, Script>> m_scripts;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace platform::amf
