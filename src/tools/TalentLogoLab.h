#pragma once
// The staff logo-fitting tool's register of drawn talent logos: screens hand it every talent logo they draw, and
// it keeps those logos (weakly) for the fitting overlay. It takes nothing unless the staff tools are on
// (Character::DEBUG_TOOLS) and the account is a staff account (type 99).
#include <memory>
#include <string>
#include <vector>

#include "Storage/Character.h"
#include "platform/display/DisplayObject.h"

namespace dw {

class TalentLogoLab {
 public:
  struct Attached {
    std::weak_ptr<platform::display::DisplayObject> logo;
    std::string talentId;
    std::string table;
  };

  static void attach(const platform::display::DisplayObjectPtr& logo, const std::string& talentId,
                     const std::string& table = "PANEL") {
    if (!logo || !Character::DEBUG_TOOLS || Character::account_type != 99) return;
    auto& list = attached();
    std::erase_if(list, [](const Attached& a) { return a.logo.expired(); });
    list.push_back({ logo, talentId, table });
  }
  static std::vector<Attached>& attached() {
    static std::vector<Attached> list;
    return list;
  }
};

}  // namespace dw
