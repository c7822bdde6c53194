#include "staff/StaffTools.h"

#include <exception>
#include <memory>
#include <string>

#include "Storage/Character.h"
#include "platform/display/Event.h"
#include "platform/files/FileDialog.h"
#include "shell/main.h"
#include "staff/MovieInspector.h"
#include "staff/TripleBossTest.h"

namespace dw {

namespace {

constexpr uint32_t KEY_F10 = 121, KEY_F11 = 122;
constexpr int STAFF_ACCOUNT = 99;

}  // namespace

void installStaffTools(main& shell) {
  auto stage = shell.stage();
  if (!stage) return;
  platform::FileDialog::setCurrent(std::make_shared<platform::PathDialog>(stage));
  std::weak_ptr<main> weak = std::static_pointer_cast<main>(shell.shared_from_this());
  stage->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, [weak](platform::display::Event& e) {
    auto m = weak.lock();
    if (auto* key = dynamic_cast<platform::display::KeyboardEvent*>(&e); m && key) onStaffHudKey(*m, key->keyCode);
  });
}

bool onStaffHudKey(main& shell, uint32_t keyCode) {
  if (!Character::DEBUG_TOOLS || Character::account_type != STAFF_ACCOUNT) return false;
  if (!shell.HUD || !shell.HUD->parent()) return false;
  if (keyCode == KEY_F11) {
    try {
      staff::TripleBossTest::of(shell)->openTripleBossTest();
    } catch (const std::exception& e) {
      shell.getNotice(std::string("F11 triple-boss test error: ") + e.what());
    }
    return true;
  }
  if (keyCode != KEY_F10) return false;
  try {
    MovieInspector::of(shell)->browseForPanel();
  } catch (const std::exception& e) {
    shell.getNotice(std::string("F10 movie inspector error: ") + e.what());
  }
  return true;
}

}  // namespace dw
