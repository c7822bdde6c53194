#include "missions/Ambush.h"

#include <cmath>

#include "Combat/Battle.h"
#include "Combat/CharacterModel.h"
#include "com/utils/GF.h"
#include "com/utils/NumberUtil.h"
#include "missions/ExamManager.h"
#include "platform/display/Event.h"
#include "shell/main.h"

namespace dw {

using platform::display::DisplayObjectContainer;
using platform::display::Event;
using platform::display::MovieClip;

DW_REGISTER_EXAM_STAGE(Ambush::NAME, Ambush);

std::shared_ptr<Ambush> Ambush::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  std::shared_ptr<Ambush> run(new Ambush(shell, root, shell.createPlayerMc()));
  run->start();
  return run;
}

Ambush::Ambush(main& shell, const std::shared_ptr<MovieClip>& root, std::shared_ptr<CharacterModel> figure)
    : m_main(std::static_pointer_cast<main>(shell.shared_from_this())), characterMC(std::move(figure)) {
  setName(NAME);
  panelMC = root ? root->getChild<MovieClip>("panelMC") : nullptr;
  if (!panelMC) panelMC = std::make_shared<MovieClip>();
  if (characterMC && characterMC->bodySlot()) {
    characterMC->bodySlot()->setScaleX(-0.7);
    characterMC->bodySlot()->setScaleY(0.7);
  }
  for (double& roll : randomNumberArr) roll = NumberUtil::getRandom();
}

Ambush::~Ambush() { m_events->removeAllEventListeners(); }

std::shared_ptr<MovieClip> Ambush::part(const char* name) const { return panelMC->getChild<MovieClip>(name); }

double Ambush::markerX() const {
  auto bar = part("runBar");
  auto marker = bar ? bar->getChildByName("closeup") : nullptr;
  return marker ? marker->x() : 0;
}

void Ambush::start() {
  std::weak_ptr<Ambush> self = std::static_pointer_cast<Ambush>(shared_from_this());
  auto shell = m_main.lock();
  if (auto notice = part("ambushMc")) {
    notice->addFrameScript(0, [notice] { notice->stop(); });
    notice->addFrameScript(NOTICE_END_FRAME - 1, [self] {
      if (auto run = self.lock()) run->onAmbushFinish();
    });
    notice->gotoAndStop("idle");
  }
  if (auto bar = part("runBar")) {
    if (auto old = bar->getChildByName("closeup")) old->removeFromParent();
    std::shared_ptr<DisplayObjectContainer> head = shell ? shell->getPlayerHead() : nullptr;
    if (!head) head = std::make_shared<platform::display::Sprite>();
    head->setName("closeup");
    head->setX(0);
    bar->addChild(head);
  }
  if (auto holder = part("charMc")) {
    GF::removeAllChild(holder.get());
    if (characterMC && characterMC->bodySlot()) holder->addChild(characterMC->bodySlot());
  }
  enemyHitChance = ENEMY_DEFAULT_HIT_CHANCE;
  randomNumberFlag = 0;
  if (shell) {
    engagedNum = shell->ambushBattleData.current_engagement;
    minEngageNum = shell->ambushBattleData.min_engagement;
    maxEngageNum = shell->ambushBattleData.max_engagement;
  }
  resume();
}

void Ambush::resume() {
  panelMC->setVisible(true);
  for (const char* name : { "runBar", "bg", "charMc" })
    if (auto p = part(name)) p->setVisible(true);
  if (characterMC) characterMC->playRun();
  if (auto bg = part("bg")) bg->play();
  m_running = true;
  std::weak_ptr<Ambush> self = std::static_pointer_cast<Ambush>(shared_from_this());
  m_events->addListener(panelMC, Event::ENTER_FRAME, [self](Event&) {
    if (auto run = self.lock()) run->step();
  });
}

void Ambush::pause() {
  m_running = false;
  m_events->removeAllEventListeners();
  if (auto bg = part("bg")) bg->stop();
  if (characterMC) characterMC->gotoStandby();
}

void Ambush::step() {
  if (!m_running) return;
  if (randomNumberFlag >= ROLLS) randomNumberFlag = 0;
  double roll = randomNumberArr[randomNumberFlag++];
  const double x = markerX();
  // The minimum number of ambushes is spread over the bar: past each share of it, one is forced.
  if (x / DISTANCE > static_cast<double>(engagedNum) / static_cast<double>(minEngageNum) && x > FORCED_AFTER_X)
    roll = 0;
  if (roll < enemyHitChance && engagedNum < maxEngageNum) {
    pause();
    ++engagedNum;
    if (auto shell = m_main.lock()) shell->ambushBattleData.current_engagement = engagedNum;
    enemyHitChance = ENEMY_DEFAULT_HIT_CHANCE;
    if (auto notice = part("ambushMc")) notice->gotoAndPlay("play");
    return;
  }
  enemyHitChance += ENEMY_HIT_CHANCE_INC;
  if (x >= DISTANCE) {
    pause();
    onGoal();
    return;
  }
  auto bar = part("runBar");
  if (auto marker = bar ? bar->getChildByName("closeup") : nullptr) marker->setX(x + 40 * TIME / DISTANCE);
}

void Ambush::onAmbushFinish() {
  if (auto notice = part("ambushMc")) notice->gotoAndStop("idle");
  if (auto shell = m_main.lock()) shell->startAmbushBattle();
  for (const char* name : { "runBar", "bg", "charMc" })
    if (auto p = part(name)) p->setVisible(false);
  panelMC->setVisible(false);
}

void Ambush::onGoal() {
  panelMC->stop();
  auto shell = m_main.lock();
  if (!shell) return;
  shell->is_ambush_battle = false;
  // The last engagement's battle screen, already ended once, ends the run as won and sends its finish.
  if (auto battle = std::dynamic_pointer_cast<Battle>(shell->combat)) battle->endBattle(true);
}

}  // namespace dw
