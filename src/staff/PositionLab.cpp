#include "staff/PositionLab.h"

#include <exception>

#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "shell/main.h"
#include "staff/StaffWidgets.h"

namespace dw::staff {

namespace {

constexpr double WIDTH = 520, HEIGHT = 120;
constexpr const char* PROPERTY = "staff.skillPositionLab";

}  // namespace

PositionLab::PositionLab(main& shell)
    : Screen(&shell, NAME, makeTestPanel(WIDTH, HEIGHT)), m_pillsBefore(BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY) {
  BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY = true;
  setX(main::STAGE_WIDTH - WIDTH - 20);
  setY(20);
  auto title = makeTestLabel("SKILL POSITION LAB   (F8)", 20, 0xFFD36B, true, WIDTH - 40);
  title->setX(20);
  title->setY(16);
  art()->addChild(title);
  auto close = makeTestButton("CLOSE", 20, 62, 160, 40, {}, 0x7A2A2A);
  // Its own close button closes it as the key does: the lab is forgotten by the shell on the way.
  wire(close, [m = &shell] { toggleSkillPositionLab(*m); });
  art()->addChild(close);
}

PositionLab::~PositionLab() { destroy(); }

std::shared_ptr<platform::display::Sprite> PositionLab::overlay() {
  if (destroyed()) return nullptr;
  return std::static_pointer_cast<platform::display::Sprite>(shared_from_this());
}

void PositionLab::teardown() { BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY = m_pillsBefore; }

std::shared_ptr<PositionLab> skillPositionLab(main& shell) {
  auto* held = shell.property<std::shared_ptr<PositionLab>>(PROPERTY);
  return held ? *held : nullptr;
}

void toggleSkillPositionLab(main& shell) {
  if (Character::account_type != STAFF_ACCOUNT && !Character::is_staff) return;
  if (auto open = skillPositionLab(shell)) {
    try {
      open->destroy();
    } catch (const std::exception&) {
      // A lab that fails to close is forgotten all the same.
    }
    shell.setProperty(PROPERTY, std::shared_ptr<PositionLab>());
    shell.getNotice("[PosLab] closed");
    return;
  }
  if (!BattleManager::getBattle()) {
    shell.getNotice("[PosLab] Enter a battle first (Encyclopedia \u2192 Enemy \u2192 Battle)");
    return;
  }
  auto lab = std::make_shared<PositionLab>(shell);
  if (auto host = shell.loader()) host->addChild(lab);
  shell.setProperty(PROPERTY, lab);
  shell.getNotice("[PosLab] open \u2014 type a skill id, REPLAY, then tune the X offset");
}

}  // namespace dw::staff
