// The guided tutorial battle of a new character: four actions in a fixed order (a jutsu, the weapon, a jutsu,
// charge), each shown by a hint bubble beside the one button it enables on the lead's action bar, end the battle as
// won 1500 ms after the charge, whatever the enemy's health. The battle's end then closes the tutorial without a
// server request (BattleFinish.cpp).
#include <algorithm>
#include <iterator>
#include <vector>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

using platform::display::Shape;

namespace {

// The bar's jutsu slots count from skill_0: the guided jutsu is the first slot's, the one a new character's only
// skill stands in, and the three after it stay off.
constexpr std::string_view JUTSU = "skill_0";
constexpr std::string_view OTHER_JUTSU[] = { "skill_1", "skill_2", "skill_3" };

// The buttons a hint bubble points at. The bubble stands at its button wherever the art puts it (placeBubble): fixed
// places on the screen would point beside the button of any bar laid out otherwise.
constexpr std::string_view HINTED[] = { JUTSU, "btnAttack", "btnCharge" };

constexpr uint32_t FILL = 0x7A0000;
constexpr double TEXT_WIDTH = 200, MARGIN = 12, ARROW_BASE = 18, ARROW_HEIGHT = 12, GAP = 4;

using platform::display::Rectangle;

enum class Side { Above, Right, Left };
struct Placement {
  Side side;
  Rectangle box;  // the bubble's box, on the battle screen
  platform::display::Point tip;  // the arrow's tip, a few pixels off the button
};

// What a hint bubble must leave readable on the bar beside its button: the bar's texts and its other buttons.
void barObstacles(const DisplayObject& object, const DisplayObject& target, const DisplayObject& space,
                  std::vector<Rectangle>& out) {
  if (&object == &target || !object.visible() || object.alpha() < 0.05) return;
  if (const auto* field = dynamic_cast<const TextField*>(&object)) {
    if (!field->text().empty()) out.push_back(object.getBounds(&space));
    return;
  }
  if (object.name().starts_with("btn")) {
    out.push_back(object.getBounds(&space));
    return;
  }
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child) barObstacles(*child, target, space, out);
}

bool crossesAny(const Rectangle& r, const std::vector<Rectangle>& obstacles) {
  return std::any_of(obstacles.begin(), obstacles.end(), [&](const Rectangle& o) {
    return r.x < o.right() && o.x < r.right() && r.y < o.bottom() && o.y < r.bottom();
  });
}

// The bubble over its button, its box clear of the bar's texts and other buttons (lifted, its arrow growing to
// reach the button, where the button stands under the bar's top edge); where another button stands between, beside
// the button on its right, else on its left; failing all, right over it.
Placement placeBubble(const DisplayObjectContainer& bar, const DisplayObject& target, const Rectangle& place,
                      double width, double height, const DisplayObject& space) {
  std::vector<Rectangle> obstacles;
  barObstacles(bar, target, space, obstacles);
  constexpr double MOST_LIFT = 80;
  const double mid = place.x + place.width / 2;
  const double left = std::clamp(mid - width / 2, 0.0, main::STAGE_WIDTH - width);
  const platform::display::Point above { mid, place.y - GAP };
  for (double lift = 0; lift <= MOST_LIFT; lift += 4) {
    const Rectangle box { left, above.y - ARROW_HEIGHT - lift - height, width, height };
    const Rectangle arrow { mid - ARROW_BASE / 2, box.bottom(), ARROW_BASE, above.y - box.bottom() };
    if (box.y < 0) break;
    if (crossesAny(arrow, obstacles)) break;
    if (!crossesAny(box, obstacles)) return { Side::Above, box, above };
  }
  // Beside it, the box level with the button's middle or moved a little up or down, its arrow at the middle.
  const double middle = place.y + place.height / 2, most = height / 2 - ARROW_BASE;
  for (const Side side : { Side::Right, Side::Left }) {
    const platform::display::Point tip { side == Side::Right ? place.right() + GAP : place.x - GAP, middle };
    const double x = side == Side::Right ? tip.x + ARROW_HEIGHT : tip.x - ARROW_HEIGHT - width;
    if (x < 0 || x + width > main::STAGE_WIDTH) continue;
    for (double dy = 0; dy <= most; dy += 4)
      for (const double shift : { -dy, dy }) {
        const Rectangle box { x, middle - height / 2 + shift, width, height };
        if (!crossesAny(box, obstacles)) return { side, box, tip };
      }
  }
  return { Side::Above, { left, above.y - ARROW_HEIGHT - height, width, height }, above };
}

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
  if (std::find(std::begin(HINTED), std::end(HINTED), button) == std::end(HINTED)) return;
  const auto bar = part<DisplayObjectContainer>("actionBar");
  const auto target = bar ? bar->getChildByName(button) : nullptr;
  if (!target) return;
  const platform::display::Rectangle place = target->getBounds(this);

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
  const Placement at = placeBubble(*bar, *target, place, width, height, *this);
  auto box = std::make_shared<Shape>();
  auto& g = box->graphics();
  g.beginFill(FILL, 0.94);
  g.lineStyle(1.5, 0xFF5555, 0.9);
  g.drawRoundRect(0, 0, width, height, 8);
  g.endFill();
  // The arrow, from the middle of the box's side to the tip, in the bubble's own space.
  const platform::display::Point tip { at.tip.x - at.box.x, at.tip.y - at.box.y };
  const bool sideways = at.side != Side::Above;
  const platform::display::Point base { at.side == Side::Left    ? width
                                        : at.side == Side::Right ? 0
                                                                 : width / 2,
                                        sideways ? tip.y : height };
  g.lineStyle();
  g.beginFill(FILL, 0.94);
  if (sideways) {
    g.moveTo(base.x, base.y - ARROW_BASE / 2);
    g.lineTo(base.x, base.y + ARROW_BASE / 2);
  } else {
    g.moveTo(base.x - ARROW_BASE / 2, base.y);
    g.lineTo(base.x + ARROW_BASE / 2, base.y);
  }
  g.lineTo(tip.x, tip.y);
  g.endFill();

  auto bubble = std::make_shared<Sprite>();
  bubble->setName(TUTORIAL_TOOLTIP_NAME);
  bubble->addChild(box);
  field->setPosition(MARGIN, 10);
  bubble->addChild(field);
  bubble->setPosition(at.box.x, at.box.y);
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
