/*
 * Plays a run along a progress bar that random ambushes interrupt. Each frame step() either
 * triggers an ambush, ends the run at the goal or moves the marker on. An ambush pauses the run
 * and plays a notice, whose end frame starts the battle and hides the stage; resume() shows it and
 * carries on. The engagement count is shared with the shell through ambushBattleData, so it is
 * read in start() and written back at each ambush.
 */
#include "missions/Ambush.h"

#include <cmath>

#include "Combat/Battle.h"
#include "Combat/CharacterModel.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/NumberUtil.h"
#include "missions/ExamManager.h"
#include "platform/display/Event.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Ambush::NAME, Ambush);

namespace {

// The run on the movie's root: its bar, background, figure holder and ambush notice are panelMC's children.
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Clip, Screen::REQUIRED },          { "panelMC.runBar", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.bg", Screen::Clip, Screen::OPTIONAL },       { "panelMC.charMc", Screen::Clip, Screen::OPTIONAL },
  { "panelMC.ambushMc", Screen::Clip, Screen::OPTIONAL },
};

}  // namespace

std::shared_ptr<Ambush> Ambush::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  std::shared_ptr<Ambush> run(new Ambush(shell, root, shell.createPlayerMc()));
  run->start();
  return run;
}

Ambush::Ambush(main& shell, const std::shared_ptr<MovieClip>& root, std::shared_ptr<CharacterModel> figure)
    : ExamStage(shell, NAME, root, PARTS), characterMC(std::move(figure)) {
  panelMC = part<MovieClip>("panelMC");
  if (characterMC && characterMC->bodySlot()) {
    // The negative horizontal scale mirrors the figure; both axes are drawn at 70 percent.
    characterMC->bodySlot()->setScaleX(-0.7);
    characterMC->bodySlot()->setScaleY(0.7);
  }
  // The rolls are drawn once here, and step() goes through them in a cycle.
  for (double& roll : randomNumberArr) roll = NumberUtil::getRandom();
}

std::shared_ptr<MovieClip> Ambush::clipOf(const char* name) const {
  return part<MovieClip>("panelMC." + std::string(name));
}

// The marker's position is the only record of progress, so pausing and resuming keep the distance
// run.
double Ambush::markerX() const {
  auto bar = clipOf("runBar");
  auto marker = bar ? bar->getChildByName("closeup") : nullptr;
  return marker ? marker->x() : 0;
}

void Ambush::start() {
  if (auto notice = clipOf("ambushMc")) {
    // A weak pointer, since a script that owned its own clip would keep the clip alive for good.
    std::weak_ptr<MovieClip> weakNotice = notice;
    notice->addFrameScript(0, [weakNotice] {
      if (auto clip = weakNotice.lock()) clip->stop();
    });
    // Frame scripts count from 0, hence the - 1.
    notice->addFrameScript(NOTICE_END_FRAME - 1, guard([this] { onAmbushFinish(); }));
    notice->gotoAndStop("idle");
  }
  if (auto bar = clipOf("runBar")) {
    if (auto old = bar->getChildByName("closeup")) old->removeFromParent();
    std::shared_ptr<DisplayObjectContainer> head = shell().getPlayerHead();
    // An empty sprite stands in when there is no head, because step() needs a marker to move.
    if (!head) head = std::make_shared<platform::display::Sprite>();
    head->setName("closeup");
    head->setX(0);
    bar->addChild(head);
  }
  if (auto holder = clipOf("charMc")) {
    GF::removeAllChild(holder.get());
    if (characterMC && characterMC->bodySlot()) holder->addChild(characterMC->bodySlot());
  }
  enemyHitChance = ENEMY_DEFAULT_HIT_CHANCE;
  randomNumberFlag = 0;
  engagedNum = shell().ambushBattleData.current_engagement;
  minEngageNum = shell().ambushBattleData.min_engagement;
  maxEngageNum = shell().ambushBattleData.max_engagement;
  resume();
}

void Ambush::resume() {
  panelMC->setVisible(true);
  for (const char* name : { "runBar", "bg", "charMc" })
    if (auto p = clipOf(name)) p->setVisible(true);
  if (characterMC) characterMC->playRun();
  if (auto bg = clipOf("bg")) bg->play();
  m_running = true;
  // Wired anew on each resume, as pause() removes the listener.
  wire(
      panelMC, [this] { step(); }, Event::ENTER_FRAME);
}

void Ambush::pause() {
  m_running = false;
  events().removeListener(panelMC.get(), Event::ENTER_FRAME);
  if (auto bg = clipOf("bg")) bg->stop();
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
  // Tested before the goal, so an ambush on the last stretch delays the finish. The maximum also
  // holds back forced ones.
  if (roll < enemyHitChance && engagedNum < maxEngageNum) {
    pause();
    ++engagedNum;
    shell().ambushBattleData.current_engagement = engagedNum;
    enemyHitChance = ENEMY_DEFAULT_HIT_CHANCE;
    if (auto notice = clipOf("ambushMc")) notice->gotoAndPlay("play");
    return;
  }
  // Each quiet frame raises the chance, and an ambush resets it.
  enemyHitChance += ENEMY_HIT_CHANCE_INC;
  if (x >= DISTANCE) {
    pause();
    onGoal();
    return;
  }
  auto bar = clipOf("runBar");
  if (auto marker = bar ? bar->getChildByName("closeup") : nullptr) marker->setX(x + 40 * TIME / DISTANCE);
}

void Ambush::onAmbushFinish() {
  if (auto notice = clipOf("ambushMc")) notice->gotoAndStop("idle");
  shell().startAmbushBattle();
  for (const char* name : { "runBar", "bg", "charMc" })
    if (auto p = clipOf(name)) p->setVisible(false);
  panelMC->setVisible(false);
}

void Ambush::onGoal() {
  panelMC->stop();
  // Cleared first, so the flag is already false when endBattle() runs.
  shell().is_ambush_battle = false;
  // The last engagement's battle screen, already ended once, ends the run as won and sends its finish.
  if (auto battle = std::dynamic_pointer_cast<Battle>(shell().combat)) battle->endBattle(true);
}

}  // namespace dw
