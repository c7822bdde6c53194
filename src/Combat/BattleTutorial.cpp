// The guided tutorial battle of a new character: four actions in a fixed order (a jutsu, the weapon, a jutsu,
// charge), each shown by a hint bubble beside the one button it enables on the lead's action bar, end the battle as
// won 1500 ms after the charge, whatever the enemy's health. The battle's end then closes the tutorial without a
// server request (BattleFinish.cpp).
#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using platform::display::DisplayObjectContainer;
using platform::display::Shape;
using platform::display::Sprite;
using platform::display::TextField;

namespace {

struct Anchor {
  std::string_view button;
  double x, y;
  bool up;
};
// The bar's jutsu slots count from skill_0: the guided jutsu is the first slot's, the one a new character's only
// skill stands in, and the three after it stay off.
constexpr std::string_view JUTSU = "skill_0";
constexpr std::string_view OTHER_JUTSU[] = { "skill_1", "skill_2", "skill_3" };

constexpr Anchor ANCHORS[] = {
  { JUTSU, 444, 863, true },
  { "btnAttack", 841, 606, false },
  { "btnCharge", 845, 903, true },
};

constexpr uint32_t FILL = 0x7A0000;
constexpr double TEXT_WIDTH = 200, MARGIN = 12, ARROW_BASE = 18, ARROW_HEIGHT = 12;

void setButton(DisplayObjectContainer* bar, std::string_view name, bool enabled) {
  if (!bar) return;
  auto button = bar->getChildByName(name);
  if (!button) return;
  button->setMouseEnabled(enabled);
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(button.get())) container->setMouseChildren(enabled);
  button->setAlpha(enabled ? 1 : 0.35);
  if (button->hasProperty("enabled")) button->setProperty("enabled", enabled);
}

// The new character's own unit against the training dummy, on the first mission's background.
void startTutorialBattle(main& m) {
  if (m.combat) {
    if (auto* old = dynamic_cast<Destroyable*>(m.combat.get())) old->destroy();
    m.combat = nullptr;
  }
  m.combat = m.loadPanel("Combat.Battle", true);
  auto battle = std::dynamic_pointer_cast<Battle>(m.combat);
  BattleManager::init(battle, &m, BattleVars::MISSION_MATCH, "mission_01");
  BattleManager::addPlayerToTeam("player", "char_" + platform::toString(Character::char_id));
  BattleManager::addPlayerToTeam("enemy", "ene_9001");
  BattleVars::IS_TUTORIAL = true;
  BattleManager::startBattle();
}

[[maybe_unused]] const bool TUTORIAL_REGISTERED = [] {
  main::tutorialBattleStarter() = startTutorialBattle;
  main::tutorialFinished() = [] { BattleVars::IS_TUTORIAL = false; };
  return true;
}();

}  // namespace

void Battle::advanceTutorialStep(std::string_view action) {
  if (!BattleVars::IS_TUTORIAL || destroyed()) return;
  if (action == "skill" && _tutorialStep == 1)
    _tutorialStep = 2;
  else if (action == "weapon" && _tutorialStep == 2)
    _tutorialStep = 3;
  else if (action == "skill" && _tutorialStep == 3)
    _tutorialStep = 4;
  else if (action == "charge" && _tutorialStep == 4) {
    _tutorialStep = 5;
    removeTutorialTooltip();
    scheduleTimeout(TUTORIAL_END_DELAY_MS, [this] {
      if (BattleVars::IS_TUTORIAL) endBattle(true);
    });
  }
}

void Battle::_setupTutorialStep() {
  removeTutorialTooltip();
  auto bar = part<DisplayObjectContainer>("actionBar");
  DisplayObjectContainer* b = bar.get();
  setButton(b, "btnRun", false);
  setButton(b, "btnDodge", false);
  if (auto autoButton = part("btn_AutoBattle")) autoButton->setAlpha(0.35);
  switch (_tutorialStep) {
    case 1:
    case 3:
      setButton(b, "btnAttack", false);
      setButton(b, "btnCharge", false);
      setButton(b, JUTSU, true);
      _showTutorialTooltip("Click to use Jutsu", JUTSU);
      break;
    case 2:
      setButton(b, JUTSU, false);
      for (std::string_view name : OTHER_JUTSU) setButton(b, name, false);
      setButton(b, "btnCharge", false);
      setButton(b, "btnAttack", true);
      _showTutorialTooltip("Click to use weapon attack", "btnAttack");
      break;
    case 4:
      setButton(b, JUTSU, false);
      for (std::string_view name : OTHER_JUTSU) setButton(b, name, false);
      setButton(b, "btnAttack", false);
      setButton(b, "btnCharge", true);
      _showTutorialTooltip("Click 'Charge' to regenerate Chakra", "btnCharge");
      break;
    default: break;
  }
}

void Battle::_showTutorialTooltip(std::string_view text, std::string_view button) {
  const Anchor* anchor = nullptr;
  for (const Anchor& a : ANCHORS)
    if (a.button == button) anchor = &a;
  if (!anchor) return;

  auto field = std::make_shared<TextField>();
  field->setWidth(TEXT_WIDTH);
  field->setMultiline(true);
  field->setWordWrap(true);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  platform::display::TextFormat format;
  format.font = "Arial";
  format.size = 16;
  format.bold = true;
  format.color = 0xFFFFFF;
  field->setDefaultTextFormat(format);
  field->setText(text);
  field->setName("txt");  // the hint's words, by which an input script waits for its step
  field->setHeight(field->textHeight() + 14);

  const double width = TEXT_WIDTH + 2 * MARGIN;
  const double height = static_cast<int>(field->textHeight()) + 2 * MARGIN;
  auto box = std::make_shared<Shape>();
  auto& g = box->graphics();
  g.beginFill(FILL, 0.94);
  g.lineStyle(1.5, 0xFF5555, 0.9);
  g.drawRoundRect(0, 0, width, height, 8);
  g.endFill();
  const double mid = width / 2;
  g.lineStyle();
  g.beginFill(FILL, 0.94);
  const double edge = anchor->up ? 0 : height;
  const double tip = anchor->up ? -ARROW_HEIGHT : height + ARROW_HEIGHT;
  g.moveTo(mid - ARROW_BASE / 2, edge);
  g.lineTo(mid + ARROW_BASE / 2, edge);
  g.lineTo(mid, tip);
  g.lineTo(mid - ARROW_BASE / 2, edge);
  g.endFill();

  auto bubble = std::make_shared<Sprite>();
  bubble->setName(TUTORIAL_TOOLTIP_NAME);
  bubble->addChild(box);
  field->setPosition(MARGIN, 10);
  bubble->addChild(field);
  bubble->setPosition(anchor->x, anchor->y);
  bubble->setMouseEnabled(false);
  bubble->setMouseChildren(false);
  addChild(bubble);
  _tutorialTooltip = bubble;
}

void Battle::removeTutorialTooltip() {
  if (_tutorialTooltip) _tutorialTooltip->removeFromParent();
  _tutorialTooltip = nullptr;
}

}  // namespace dw
