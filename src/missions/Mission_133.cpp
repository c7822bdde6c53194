/*
 * Runs a climb through five floors, where a beaten enemy opens the next stair. Each floor gets an
 * enter handler, which places its enemy, and touch triggers, which move the figure up or start a
 * battle through the shell. The outcome comes back from outside through setEnemyKilled,
 * showFinalDialog or showFailDialog. The four kill flags are the shared state: they decide which
 * stairs open, which enemies appear and what is reported at the end. Both endings pass through
 * leave.
 */
#include "missions/Mission_133.h"

#include "Combat/CharacterModel.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "missions/ExamBattle.h"
#include "missions/ExamFinish.h"
#include "missions/ExamManager.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_133::NAME, Mission_133);

namespace {

// Page indexes into langFile.textArr. The LAST values are inclusive, so the ranges built from them
// add 1: the briefing is pages 0 to 3, four in all, and the closing words are pages 4 to 6.
constexpr size_t BRIEFING_FIRST = 0, BRIEFING_LAST = 3, CLOSING_FIRST = 4, CLOSING_LAST = 6, FAIL_LINE = 7;

}  // namespace

// Built in two steps because begin calls shared_from_this, which works only once a shared_ptr owns
// the stage; the constructor is too early for that.
std::shared_ptr<Mission_133> Mission_133::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  std::shared_ptr<Mission_133> stage(new Mission_133(shell, root));
  stage->begin();
  return stage;
}

Mission_133::Mission_133(main& shell, const std::shared_ptr<MovieClip>& root)
    : WalkMapStage(shell, NAME, root, MAP_PARTS) {
  panelMC = part<MovieClip>("panelMC");
  player_mc = shell.createPlayerMc();
  for (int n = 1; n <= FLOORS; ++n) {
    // Floor n sits at index n - 1. A floor missing from the art gets an empty clip, so the code
    // that uses the pictures later has an object to work on.
    auto picture = part<MovieClip>("panelMC.Map_" + std::to_string(n));
    m_pictures[static_cast<size_t>(n - 1)] = picture ? picture : std::make_shared<MovieClip>();
  }
  hideMaps();
}

// The floors are created and wired before the ground floor is started, so its triggers are in
// place from the first step.
void Mission_133::begin() {
  auto self = std::static_pointer_cast<Mission_133>(shared_from_this());
  for (int n = 1; n <= FLOORS; ++n)
    m_floors[static_cast<size_t>(n - 1)] =
        ExamWalkMap::create(shell(), m_pictures[static_cast<size_t>(n - 1)], self, WALK);
  for (int n = 1; n <= FLOORS; ++n) wireFloor(n);
  showDialogue();
  m_floors[0]->initMap();
}

std::shared_ptr<ExamWalkMap> Mission_133::classMap(int n) const {
  if (n < 1 || n > FLOORS) return nullptr;
  return m_floors[static_cast<size_t>(n - 1)];
}

int Mission_133::floor() const {
  for (int n = 1; n <= FLOORS; ++n)
    if (m_floors[static_cast<size_t>(n - 1)].get() == m_map && m_map) return n;
  return 0;
}

// The one place that ties a floor number to its flag. The ground floor and numbers outside 2 to 5
// give null, which callers must check.
bool* Mission_133::killFlag(int floor) {
  switch (floor) {
    case 2: return &map2_enemy_killed;
    case 3: return &map3_enemy_killed;
    case 4: return &map4_enemy_killed;
    case 5: return &map5_enemy_killed;
    default: return nullptr;
  }
}

bool Mission_133::enemyKilled(int floor) const {
  // The cast only lets this const method share the switch in killFlag; the flag is read, not
  // changed.
  const bool* flag = const_cast<Mission_133*>(this)->killFlag(floor);
  return flag && *flag;
}

void Mission_133::wireFloor(int n) {
  ExamWalkMap& floorMap = *m_floors[static_cast<size_t>(n - 1)];
  if (n >= 2)
    floorMap.onEnter = guard([this, n](ExamWalkMap& entered) {
      // A floor entered again after its win gets no new enemy.
      if (enemyKilled(n)) return;
      auto holder = entered.holder("enemy_mc");
      switch (n) {
        case 2: getMap2Enemies(holder); break;
        case 3: getMap3Enemies(holder); break;
        case 4: getMap4Enemies(holder); break;
        default: getMap5Enemies(holder); break;
      }
    });
  // The stairs before anything else; a shut stair is walked over.
  if (n < FLOORS)
    floorMap.addTrigger(guard([this, n](ExamWalkMap& on) {
      if (!on.touches("enterMc")) return;
      // The ground floor has no enemy, so its stair is open from the start; on floor 3 the stair
      // waits for map3_enemy_killed.
      if (n > 1 && !enemyKilled(n)) return;
      on.moveTo(classMap(n + 1));
    }));
  if (n == 1) {
    floorMap.addTrigger([](ExamWalkMap& on) {
      if (on.touches("exitMc")) on.stopWalk();
    });
    return;
  }
  // The enemy, once the floor below has fallen. A beaten enemy's holder is emptied after its battle; the top
  // floor's double stays drawn through the closing words, which cover the floor.
  floorMap.addTrigger(guard([this, n](ExamWalkMap& on) {
    // Floor 2 is exempt because the ground floor below it has no flag: enemyKilled(1) is false for
    // good and would block the battle.
    if (n > 2 && !enemyKilled(n - 1)) return;
    if (on.touches("enemy_mc")) touchEnemy(on, n);
  }));
}

// Battles are numbered one below their floor: floor 2 starts battle 1 and floor 5 battle 4. The
// top floor also passes an opponent made from the player's own id, so id 42 gives "char_42".
void Mission_133::touchEnemy(ExamWalkMap& on, int floor) {
  on.stopWalk();
  if (floor == FLOORS)
    shell().startJouninStage2(FLOORS - 1, "char_" + platform::toString(Character::char_id));
  else
    shell().startJouninStage2(floor - 1);
}

void Mission_133::getMap2Enemies(const std::shared_ptr<DisplayObjectContainer>& holder) {
  shell().getEnemy(FLOOR_ENEMIES[0], holder);
}

void Mission_133::getMap3Enemies(const std::shared_ptr<DisplayObjectContainer>& holder) {
  shell().getEnemy(FLOOR_ENEMIES[1], holder);
}

void Mission_133::getMap4Enemies(const std::shared_ptr<DisplayObjectContainer>& holder) {
  shell().getEnemy(FLOOR_ENEMIES[2], holder);
}

void Mission_133::getMap5Enemies(const std::shared_ptr<DisplayObjectContainer>& holder) {
  if (!holder) return;
  // Emptied first, so that entering the floor again before the win does not stack a second double
  // on the first.
  GF::removeAllChild(holder.get());
  double_mc = shell().createPlayerMc();
  if (double_mc && double_mc->bodySlot()) holder->addChild(double_mc->bodySlot());
  // The mirroring is set on the holder as a fixed value, so a repeated entry does not turn the
  // figure back.
  holder->setScaleX(-1);
}

void Mission_133::showDialogue() {
  shell().showDialogue({ langFile.textArr.begin() + BRIEFING_FIRST, langFile.textArr.begin() + BRIEFING_LAST + 1 }, {},
                       PORTRAIT);
}

void Mission_133::showFinalDialog() {
  if (ended()) return;
  shell().showDialogue({ langFile.textArr.begin() + CLOSING_FIRST, langFile.textArr.begin() + CLOSING_LAST + 1 },
                       guard([this] { finishStage2(); }), PORTRAIT);
}

// The flags go in floor order, 2 to 5, after the session key, the character id and the stage
// number; the order is part of the message.
void Mission_133::finishStage2() {
  report("JouninExam.finishStage",
         Value::array({ Character::sessionkey, Character::char_id, SERVER_STAGE, map2_enemy_killed, map3_enemy_killed,
                        map4_enemy_killed, map5_enemy_killed }),
         guard([this] { leave(); }));
}

void Mission_133::onFinishStageRes(const Value& reply) {
  if (ended()) return;
  onExamStageReported(shell(), reply, guard([this] { leave(); }));
}

void Mission_133::showFailDialog() {
  if (ended()) return;
  shell().showDialogue({ langFile.textArr[FAIL_LINE] }, guard([this] { leave(); }), PORTRAIT);
}

void Mission_133::leave() {
  closeExamBattle(shell());
  backToVillage();
}

void Mission_133::teardown() {
  // Both figures are emptied and taken off their parents before the floors that may hold them are
  // cleared.
  for (auto* figure : { &player_mc, &double_mc })
    if (*figure && (*figure)->bodySlot()) {
      GF::removeAllChild((*figure)->bodySlot().get());
      (*figure)->bodySlot()->removeFromParent();
    }
  for (const auto& picture : m_pictures) GF::removeAllChild(picture.get());
  GF::removeAllChild(panelMC.get());
  m_floors = {};
  // m_map is a bare pointer to a floor that m_floors owned, so it is cleared along with them;
  // mapClip then gives null and floor gives 0.
  m_map = nullptr;
  player_mc = nullptr;
  double_mc = nullptr;
}

std::shared_ptr<platform::display::DisplayObject> Mission_133::mapClip() const {
  return m_map ? m_map->map_mc() : nullptr;
}

void Mission_133::setEnemyKilled(int battle) {
  // Undoes the numbering of touchEnemy: battle 1 sets the flag of floor 2. Battle 0 or 5 maps to a
  // floor without a flag and changes nothing.
  if (bool* flag = killFlag(battle + 1)) *flag = true;
}

void Mission_133::hideMaps() {
  for (const auto& picture : m_pictures)
    if (picture) picture->setVisible(false);
}

}  // namespace dw
