#include "missions/Mission_133.h"

#include "Combat/CharacterModel.h"
#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "missions/ExamBattle.h"
#include "missions/ExamFinish.h"
#include "missions/ExamManager.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;

DW_REGISTER_EXAM_STAGE(Mission_133::NAME, Mission_133);

namespace {

constexpr size_t BRIEFING_FIRST = 0, BRIEFING_LAST = 3, CLOSING_FIRST = 4, CLOSING_LAST = 6, FAIL_LINE = 7;

}  // namespace

std::shared_ptr<Mission_133> Mission_133::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  std::shared_ptr<Mission_133> stage(new Mission_133(shell, root));
  stage->begin();
  return stage;
}

Mission_133::Mission_133(main& shell, const std::shared_ptr<MovieClip>& root)
    : m_main(std::static_pointer_cast<main>(shell.shared_from_this())) {
  setName(NAME);
  panelMC = root ? root->getChild<MovieClip>("panelMC") : nullptr;
  if (!panelMC) panelMC = std::make_shared<MovieClip>();
  player_mc = shell.createPlayerMc();
}

Mission_133::~Mission_133() = default;

void Mission_133::begin() {
  auto shell = m_main.lock();
  if (!shell) return;
  for (int n = 1; n <= FLOORS; ++n) {
    auto picture = panelMC->getChild<MovieClip>("Map_" + std::to_string(n));
    m_pictures[static_cast<size_t>(n - 1)] = picture ? picture : std::make_shared<MovieClip>();
  }
  hideMaps();
  auto self = std::static_pointer_cast<Mission_133>(shared_from_this());
  for (int n = 1; n <= FLOORS; ++n)
    m_floors[static_cast<size_t>(n - 1)] = ExamWalkMap::create(*shell, m_pictures[static_cast<size_t>(n - 1)], self, WALK);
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
  const bool* flag = const_cast<Mission_133*>(this)->killFlag(floor);
  return flag && *flag;
}

void Mission_133::wireFloor(int n) {
  ExamWalkMap& floorMap = *m_floors[static_cast<size_t>(n - 1)];
  std::weak_ptr<Mission_133> self = std::static_pointer_cast<Mission_133>(shared_from_this());
  if (n >= 2)
    floorMap.onEnter = [self, n](ExamWalkMap& entered) {
      auto stage = self.lock();
      if (!stage || stage->enemyKilled(n)) return;
      auto holder = entered.holder("enemy_mc");
      switch (n) {
        case 2: stage->getMap2Enemies(holder); break;
        case 3: stage->getMap3Enemies(holder); break;
        case 4: stage->getMap4Enemies(holder); break;
        default: stage->getMap5Enemies(holder); break;
      }
    };
  // The stairs before anything else; a shut stair is walked over.
  if (n < FLOORS)
    floorMap.addTrigger([self, n](ExamWalkMap& on) {
      auto stage = self.lock();
      if (!stage || !on.touches("enterMc")) return;
      if (n > 1 && !stage->enemyKilled(n)) return;
      on.moveTo(stage->classMap(n + 1));
    });
  if (n == 1) {
    floorMap.addTrigger([](ExamWalkMap& on) {
      if (on.touches("exitMc")) on.stopWalk();
    });
    return;
  }
  // The enemy, once the floor below has fallen. A beaten enemy's holder is emptied after its battle; the top
  // floor's double stays drawn through the closing words, which cover the floor.
  floorMap.addTrigger([self, n](ExamWalkMap& on) {
    auto stage = self.lock();
    if (!stage || (n > 2 && !stage->enemyKilled(n - 1))) return;
    if (on.touches("enemy_mc")) stage->touchEnemy(on, n);
  });
}

void Mission_133::touchEnemy(ExamWalkMap& on, int floor) {
  auto shell = m_main.lock();
  if (!shell) return;
  on.stopWalk();
  if (floor == FLOORS) shell->startJouninStage2(FLOORS - 1, "char_" + platform::toString(Character::char_id));
  else shell->startJouninStage2(floor - 1);
}

void Mission_133::getMap2Enemies(const std::shared_ptr<DisplayObjectContainer>& holder) {
  if (auto shell = m_main.lock()) shell->getEnemy(FLOOR_ENEMIES[0], holder);
}

void Mission_133::getMap3Enemies(const std::shared_ptr<DisplayObjectContainer>& holder) {
  if (auto shell = m_main.lock()) shell->getEnemy(FLOOR_ENEMIES[1], holder);
}

void Mission_133::getMap4Enemies(const std::shared_ptr<DisplayObjectContainer>& holder) {
  if (auto shell = m_main.lock()) shell->getEnemy(FLOOR_ENEMIES[2], holder);
}

void Mission_133::getMap5Enemies(const std::shared_ptr<DisplayObjectContainer>& holder) {
  auto shell = m_main.lock();
  if (!shell || !holder) return;
  GF::removeAllChild(holder.get());
  double_mc = shell->createPlayerMc();
  if (double_mc && double_mc->bodySlot()) holder->addChild(double_mc->bodySlot());
  holder->setScaleX(-1);
}

void Mission_133::showDialogue() {
  auto shell = m_main.lock();
  if (!shell) return;
  shell->showDialogue({ langFile.textArr.begin() + BRIEFING_FIRST, langFile.textArr.begin() + BRIEFING_LAST + 1 }, {},
                      PORTRAIT);
}

void Mission_133::showFinalDialog() {
  auto shell = m_main.lock();
  if (!shell) return;
  std::weak_ptr<Mission_133> self = std::static_pointer_cast<Mission_133>(shared_from_this());
  shell->showDialogue({ langFile.textArr.begin() + CLOSING_FIRST, langFile.textArr.begin() + CLOSING_LAST + 1 },
                      [self] {
                        if (auto stage = self.lock(); stage && !stage->m_ended) stage->finishStage2();
                      },
                      PORTRAIT);
}

void Mission_133::finishStage2() {
  auto shell = m_main.lock();
  if (!shell) return;
  std::weak_ptr<Mission_133> self = std::static_pointer_cast<Mission_133>(shared_from_this());
  reportExamStage(*shell, "JouninExam.finishStage",
                  Value::array({ Character::sessionkey, Character::char_id, SERVER_STAGE, map2_enemy_killed,
                                 map3_enemy_killed, map4_enemy_killed, map5_enemy_killed }),
                  [self] {
                    auto stage = self.lock();
                    return stage && !stage->m_ended;
                  },
                  [self] {
                    if (auto stage = self.lock()) stage->destroy();
                  });
}

void Mission_133::onFinishStageRes(const Value& reply) {
  auto shell = m_main.lock();
  if (!shell || m_ended) return;
  std::weak_ptr<Mission_133> self = std::static_pointer_cast<Mission_133>(shared_from_this());
  onExamStageReported(*shell, reply, [self] {
    if (auto stage = self.lock()) stage->destroy();
  });
}

void Mission_133::showFailDialog() {
  auto shell = m_main.lock();
  if (!shell || m_ended) return;
  std::weak_ptr<Mission_133> self = std::static_pointer_cast<Mission_133>(shared_from_this());
  shell->showDialogue({ langFile.textArr[FAIL_LINE] },
                      [self] {
                        if (auto stage = self.lock()) stage->destroy();
                      },
                      PORTRAIT);
}

void Mission_133::destroy() {
  if (m_ended) return;
  m_ended = true;
  if (auto shell = m_main.lock()) {
    // A lost battle's screen is still open under the failure line: it goes with the stage.
    closeExamBattle(*shell);
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  for (auto* figure : { &player_mc, &double_mc })
    if (*figure && (*figure)->bodySlot()) {
      GF::removeAllChild((*figure)->bodySlot().get());
      (*figure)->bodySlot()->removeFromParent();
    }
  for (const auto& picture : m_pictures) GF::removeAllChild(picture.get());
  GF::removeAllChild(panelMC.get());
  m_floors = {};
  m_map = nullptr;
  player_mc = nullptr;
  double_mc = nullptr;
}

std::shared_ptr<platform::display::DisplayObject> Mission_133::mapClip() const {
  return m_map ? m_map->map_mc() : nullptr;
}

void Mission_133::setEnemyKilled(int battle) {
  if (bool* flag = killFlag(battle + 1)) *flag = true;
}

void Mission_133::hideMaps() {
  for (const auto& picture : m_pictures)
    if (picture) picture->setVisible(false);
}

}  // namespace dw
