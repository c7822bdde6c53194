/*
 * Connects the staff tools to the shell and handles the staff keys F9 to F11. The install step
 * fills the shell's hooks with small functions that look the shell up again on each call and pass
 * it to a tool. It also adds a key listener to the stage, which hands key codes to onStaffHudKey.
 * That function checks the staff gate and the HUD before it opens a tool.
 */
#include "staff/StaffTools.h"

#include <exception>
#include <memory>
#include <string>

#include "Storage/Character.h"
#include "events/SlotMachineEvent.h"
#include "platform/display/Event.h"
#include "platform/files/FileDialog.h"
#include "shell/EncyTaggerHook.h"
#include "shell/main.h"
#include "staff/BattlePerf.h"
#include "staff/CombatInspector.h"
#include "staff/EncyTagger.h"
#include "staff/FpsOverlay.h"
#include "staff/MovieInspector.h"
#include "staff/PositionLab.h"
#include "staff/QarvMissionTest.h"
#include "staff/StaffWidgets.h"
#include "staff/TalentLab.h"
#include "staff/TalentLogoLabTool.h"
#include "staff/TripleBossTest.h"
#include "staff/TutorialDialogueTest.h"
#include "tools/FpsDebug.h"

namespace dw {

namespace {

constexpr uint32_t KEY_F9 = 120, KEY_F10 = 121, KEY_F11 = 122;

}  // namespace

// Needs a shell that is owned by a shared pointer and already has a stage; without a stage nothing
// at all is installed.
void installStaffTools(main& shell) {
  auto stage = shell.stage();
  if (!stage) return;
  platform::FileDialog::setCurrent(std::make_shared<platform::PathDialog>(stage));
  // The hooks are static and can outlive the shell, so they hold it weakly: once it is gone,
  // lock() yields null and they do nothing.
  std::weak_ptr<main> weak = std::static_pointer_cast<main>(shell.shared_from_this());
  // The shell's own staff keys reach these tools by its hooks.
  main::staffTools.showQarvTests = [weak] {
    if (auto m = weak.lock()) staff::QarvMissionTest::of(*m)->showDebugQarvMissions();
  };
  // The screens that draw talent logos hand them to the logo-fitting lab through its register.
  staff::TalentLogoLabTool::install();
  // The encyclopedia browsers attach the tagger through its hook.
  EncyTaggerHook::attach = staff::EncyTagger::attach;
  EncyTaggerHook::detach = staff::EncyTagger::detach;
  // The two tools with a switch of their own: Shift+F1 and Shift+F2 flip it, and a notice says where the tool shows.
  main::staffTools.switchEncyTagger = [weak] {
    auto m = weak.lock();
    if (!m) return;
    staff::EncyTagger::ENABLED = !staff::EncyTagger::ENABLED;
    // Switching off detaches at once. Switching on only sets the flag and attaches nothing here.
    if (!staff::EncyTagger::ENABLED) staff::EncyTagger::detach();
    m->getNotice(staff::EncyTagger::ENABLED ? std::string(TAGGER_ON) : std::string(TAGGER_OFF));
  };
  main::staffTools.switchIconLab = [weak] {
    auto m = weak.lock();
    if (!m) return;
    SlotMachineEvent::ICON_LAB = !SlotMachineEvent::ICON_LAB;
    m->getNotice(SlotMachineEvent::ICON_LAB ? std::string(ICON_LAB_ON) : std::string(ICON_LAB_OFF));
  };
  main::staffTools.togglePositionLab = [weak] {
    if (auto m = weak.lock()) staff::toggleSkillPositionLab(*m);
  };
  main::staffTools.cycleBattlePerf = [weak] {
    if (auto m = weak.lock()) staff::BattlePerf::cycle(*m);
  };
  main::staffTools.toggleCombatInspector = [weak] {
    if (auto m = weak.lock()) staff::CombatInspector::toggle(*m);
  };
  main::staffTools.toggleTalentLab = [weak] {
    if (auto m = weak.lock()) staff::TalentLab::toggle(*m);
  };
  main::staffTools.toggleFpsDebug = [weak] {
    if (auto m = weak.lock()) staff::FpsOverlay::toggle(*m);
  };
  // Calls show rather than toggle, so a repeated request doesn't hide the overlay.
  FpsDebug::showOverlay = [weak] {
    if (auto m = weak.lock()) staff::FpsOverlay::show(*m);
  };
  stage->addEventListener(platform::display::KeyboardEvent::KEY_DOWN, [weak](platform::display::Event& e) {
    auto m = weak.lock();
    // The event arrives as the base type, so the key code is read only after the cast succeeds.
    // The result of onStaffHudKey isn't used here.
    if (auto* key = dynamic_cast<platform::display::KeyboardEvent*>(&e); m && key) onStaffHudKey(*m, key->keyCode);
  });
}

// True means the key belonged to a tool, even if that tool threw and only a notice appeared. False
// means the gate was shut, the HUD was not on display, or the key was another one.
bool onStaffHudKey(main& shell, uint32_t keyCode) {
  if (!Character::DEBUG_TOOLS || Character::account_type != staff::STAFF_ACCOUNT) return false;
  if (!shell.HUD || !shell.HUD->parent()) return false;
  if (keyCode == KEY_F11) {
    // A failure becomes a notice that names the key, so it doesn't escape into the event dispatch
    // that called the listener.
    try {
      staff::TripleBossTest::of(shell)->openTripleBossTest();
    } catch (const std::exception& e) { shell.getNotice(std::string("F11 triple-boss test error: ") + e.what()); }
    return true;
  }
  if (keyCode == KEY_F9) {
    try {
      staff::openTutorialDebug(shell);
    } catch (const std::exception& e) { shell.getNotice(std::string("F9 tutorial dialogue test error: ") + e.what()); }
    return true;
  }
  // F11 and F9 have returned by now, so what passes this line is F10.
  if (keyCode != KEY_F10) return false;
  try {
    MovieInspector::of(shell)->browseForPanel();
  } catch (const std::exception& e) { shell.getNotice(std::string("F10 movie inspector error: ") + e.what()); }
  return true;
}

}  // namespace dw
