/*
 * Builds and runs a staff panel whose buttons start exam stages or community missions through the
 * shell. The overlay pointer is the open state: set means open, null means closed, and the show
 * method toggles on it. Button actions hold the tool weakly, and those that start a mission close
 * the panel before calling the shell. Ending the open mission goes through the same closing step,
 * then clears the shell's mission slot.
 */
#include "staff/QarvMissionTest.h"

#include <exception>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "missions/qarv/QarvMission.h"
#include "shell/main.h"
#include "staff/StaffWidgets.h"

namespace dw::staff {

namespace {

// Five buttons fit one row: they start at 20 and advance by 234, so the fifth runs from 956 to
// 1176, inside the panel's width of 1240.
constexpr double BUTTON_W = 220, BUTTON_H = 48, BUTTON_GAP = 14;

}  // namespace

std::shared_ptr<QarvMissionTest> QarvMissionTest::of(main& shell) {
  return toolOf<QarvMissionTest>(shell, "staff.qarvMissionTest");
}

// Takes a panel that is still open off the display along with the tool. After a normal close the
// pointer is null and nothing happens.
QarvMissionTest::~QarvMissionTest() {
  if (debugQarvOverlay) debugQarvOverlay->removeFromParent();
}

// The staff gate stands before the toggle, so it applies to closing by this route too. The panel's
// own buttons call closeDebugQarvMissions, which has no gate.
void QarvMissionTest::showDebugQarvMissions() {
  if (!Character::DEBUG_TOOLS || Character::account_type != STAFF_ACCOUNT) return;
  if (debugQarvOverlay) {
    closeDebugQarvMissions();
    return;
  }
  buildDebugQarvMissionsUI();
}

void QarvMissionTest::closeDebugQarvMissions() {
  if (debugQarvOverlay) debugQarvOverlay->removeFromParent();
  debugQarvOverlay = nullptr;
}

// Returns the action and runs nothing yet. It captures the tool weakly because the tool owns the
// panel and the panel's buttons hold the action; a shared pointer would close that ring and keep
// them all alive.
std::function<void()> QarvMissionTest::pickDebugQarvMission(std::string stage, std::string label, bool ninjaTutor) {
  std::weak_ptr<QarvMissionTest> weak = weak_from_this();
  return [weak, stage = std::move(stage), label = std::move(label), ninjaTutor] {
    auto self = weak.lock();
    if (!self) return;
    self->closeDebugQarvMissions();
    main& shell = *self->m_main;
    shell.getNotice("Loading QARV " + label + " ...");
    // Both rows use the same stage names, so this flag alone picks the exam: "stage1c1" means
    // mission_200 in one row and mission_250 in the other.
    if (ninjaTutor)
      shell.loadNinjaTutorStage(stage);
    else
      shell.loadSpecialJouninStage(stage);
  };
}

std::function<void()> QarvMissionTest::pickDebugQarv2016(std::string id, std::string label) {
  std::weak_ptr<QarvMissionTest> weak = weak_from_this();
  return [weak, id = std::move(id), label = std::move(label)] {
    auto self = weak.lock();
    if (!self) return;
    self->closeDebugQarvMissions();
    main& shell = *self->m_main;
    shell.getNotice("Loading 2016 " + label + " ...");
    shell.startQarv2016Mission(id);
  };
}

void QarvMissionTest::loadDebugQarvTyped() {
  // The text is copied before the panel closes. With no input field built yet, it counts as empty
  // and ends in the notice.
  const std::string id = debugQarvIdInput ? debugQarvIdInput->text() : std::string();
  if (id.empty()) {
    m_main->getNotice("Enter a mission id first.");
    return;
  }
  closeDebugQarvMissions();
  m_main->startQarv2016Mission(id);
}

// The panel closes first, even when no mission turns out to be open.
void QarvMissionTest::destroyOpenQarvMission() {
  closeDebugQarvMissions();
  main& shell = *m_main;
  auto open = shell.qarvMission;
  if (!open) {
    shell.getNotice("No native mission is open.");
    return;
  }
  try {
    open->destroy();
  } catch (const std::exception& e) { shell.getNotice(std::string("Destroy failed: ") + e.what()); }
  // Reached after a failed destroy as well, so the shell lets go of the mission either way.
  shell.qarvMission = nullptr;
}

// Lays the panel out from top to bottom with one running y, which starts at 20. The two headings
// move it to 104, and each exam row adds 36 for its title and 68 for its buttons, so the 2016
// section starts at 312.
void QarvMissionTest::buildDebugQarvMissionsUI() {
  auto panel = makeTestPanel(WIDTH, HEIGHT);
  panel->setName("debugQarvOverlay");
  panel->setX((main::STAGE_WIDTH - WIDTH) / 2);
  panel->setY((main::STAGE_HEIGHT - HEIGHT) / 2);
  double y = 20;
  // Captures y by reference: each call places its line and then moves y down by the given height,
  // so the order of calls is the order on screen.
  auto caption = [&](const std::string& text, double size, uint32_t colour, bool bold, double height) {
    auto label = makeTestLabel(text, size, colour, bold, WIDTH - 40);
    label->setX(20);
    label->setY(y);
    panel->addChild(label);
    y += height;
  };
  caption("QARV NATIVE MISSION TEST   (F1)", 24, 0xFFD36B, true, 44);
  caption("These buttons run the community mission's own code from inside the mission movie.", 16, 0xCCCCCC, false, 40);
  // Takes the buttons as a generic reference so that the arrays keep their size and the range loop
  // can walk them.
  auto row = [&](const char* title, const auto& buttons, bool ninjaTutor) {
    caption(title, 18, 0xFFFFFF, true, 36);
    double x = 20;
    for (const StageButton& button : buttons) {
      panel->addChild(makeTestButton(button.caption, x, y, BUTTON_W, BUTTON_H,
                                     pickDebugQarvMission(button.stage, button.label, ninjaTutor)));
      x += BUTTON_W + BUTTON_GAP;
    }
    y += BUTTON_H + 20;
  };
  row("Special Jounin - chapter 1", SPECIAL_JOUNIN_ROW, false);
  row("Ninja Tutor - chapter 1", NINJA_TUTOR_ROW, true);
  std::weak_ptr<QarvMissionTest> weak = weak_from_this();
  // Turns a member function without arguments into a button action, with the same weak hold on the
  // tool as the pick methods.
  auto act = [weak](void (QarvMissionTest::*op)()) {
    return [weak, op] {
      if (auto self = weak.lock()) ((*self).*op)();
    };
  };
  caption("2016 ORIGINALS - native interpreter (walk + dialogue + battle)", 18, 0xFFFFFF, true, 36);
  double x = 20;
  for (const MissionButton& button : ORIGINALS_ROW) {
    panel->addChild(makeTestButton(button.caption, x, y, 160, BUTTON_H, pickDebugQarv2016(button.id, button.label)));
    x += 160 + BUTTON_GAP;
  }
  // The field follows the last button: after four of them x is 716, so it spans 736 to 856 and
  // LOAD ANY ID starts at 876. It is 8 lower than the buttons, and the offset of 4 centres it on
  // their row.
  debugQarvIdInput = makeTestInput("6", 120, BUTTON_H - 8);
  debugQarvIdInput->setRestrict("0-9");
  debugQarvIdInput->setX(x + 20);
  debugQarvIdInput->setY(y + 4);
  panel->addChild(debugQarvIdInput);
  panel->addChild(
      makeTestButton("LOAD ANY ID", x + 160, y, 200, BUTTON_H, act(&QarvMissionTest::loadDebugQarvTyped), 0x2E7D32));
  y += BUTTON_H + 16;
  caption("174 walkable 2016 missions installed - 52 multi-map (Map_N) + 122 single-map.", 16, 0xCCCCCC, false, 28);
  caption("46 = Choose the Right Target (kill the 2 dummies to drop the boss aura). 6, 133, 56 = maps.", 16, 0xCCCCCC,
          false, 40);
  panel->addChild(
      makeTestButton("CLOSE", 20, y, 160, BUTTON_H, act(&QarvMissionTest::closeDebugQarvMissions), 0x7A2A2A));
  panel->addChild(makeTestButton("DESTROY OPEN MISSION", 200, y, 300, BUTTON_H,
                                 act(&QarvMissionTest::destroyOpenQarvMission), 0x7A2A2A));
  y += BUTTON_H + 20;
  caption("Adapted stages write real exam progress.", 16, 0xCCCCCC, false, 28);
  caption("A 2016 mission needs its movie qarv_<id> in the client's folder mission/.", 16, 0xCCCCCC, false, 28);
  // Stored only once the panel is built, so an exception earlier leaves the tool closed and the
  // next call builds afresh.
  debugQarvOverlay = panel;
  // Above the screen host, so that the screen it shows stays beneath.
  if (auto host = m_main->loader()) {
    if (auto* parent = host->parent())
      parent->addChild(panel);
    else
      host->addChild(panel);
  }
}

}  // namespace dw::staff
