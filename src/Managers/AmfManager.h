#pragma once
// The call layer every screen uses (main.amf_manager): each service() is one amfConnect call, signed with the
// player's session key.
#include <string>

#include "amf/amfConnect.h"
#include "platform/value/Value.h"

namespace dw {

class AmfManager {
 public:
  explicit AmfManager(const platform::Value& ignored = {}) { (void)ignored; }

  // Call name "Service.method", the argument array (null for none), the reply callback, a flag without effect and
  // an optional fault callback.
  void service(std::string callName, platform::Value args, amfConnect::ReplyCallback callback = {}, bool flag = false,
               amfConnect::FaultCallback fault = {});
};

}  // namespace dw
