/*
 * Reads the session key afresh on every call, so a changed key takes effect with the next
 * service() call.
 */
#include "Managers/AmfManager.h"

#include "Storage/Character.h"

namespace dw {

void AmfManager::service(std::string callName, platform::Value args, amfConnect::ReplyCallback callback, bool flag,
                         amfConnect::FaultCallback fault) {
  amfConnect::create(Character::sessionkey)
      ->service(std::move(callName), std::move(args), std::move(callback), flag, std::move(fault));
}

}  // namespace dw
