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

PositionLab::PositionLab(main& shell) : m_pillsBefore(BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY) {
  BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY = true;
  m_overlay = makeTestPanel(WIDTH, HEIGHT);
  m_overlay->setName("skillPositionLab");
  m_overlay->setX(main::STAGE_WIDTH - WIDTH - 20);
  m_overlay->setY(20);
  auto title = makeTestLabel("SKILL POSITION LAB   (F8)", 20, 0xFFD36B, true, WIDTH - 40);
  title->setX(20);
  title->setY(16);
  m_overlay->addChild(title);
  std::weak_ptr<platform::display::DisplayObject> weak = shell.weak_from_this();
  m_overlay->addChild(makeTestButton(
      "CLOSE", 20, 62, 160, 40,
      [weak] {
        if (auto m = std::static_pointer_cast<main>(weak.lock())) toggleSkillPositionLab(*m);
      },
      0x7A2A2A));
  if (auto host = shell.loader()) host->addChild(m_overlay);
}

PositionLab::~PositionLab() { destroy(); }

void PositionLab::destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  BattleVars::DEBUG_BUFF_DEBUFF_DISPLAY = m_pillsBefore;
  if (m_overlay) m_overlay->removeFromParent();
  m_overlay = nullptr;
}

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
  shell.setProperty(PROPERTY, std::make_shared<PositionLab>(shell));
  shell.getNotice("[PosLab] open \u2014 type a skill id, REPLAY, then tune the X offset");
}

}  // namespace dw::staff
