/*
 * Moves a figure through five linked walk maps, starts two battles and reports the stage from the
 * last map. make builds the stage, then initMap creates the map objects, wires a trigger and an
 * entry handler to each and enters the first. The current map's trigger reads the figure's
 * position and changes map, opens a dialogue or hands over to a battle. The kill flags and
 * total_scrolls are only read here; they decide which enemies are loaded, what the counter shows
 * and whether the gate leads to finish.
 */
#include "missions/Mission_56.h"

#include "Combat/CharacterModel.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "missions/ExamFinish.h"
#include "missions/ExamFlowChunin.h"
#include "missions/ExamManager.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_EXAM_STAGE(Mission_56::NAME, Mission_56);

namespace {

// Indices into langFile.textArr; the line at OPENING_LAST still belongs to the opening.
constexpr size_t OPENING_FIRST = 0, OPENING_LAST = 3, ROAD_LINE = 4, PASS_LINE = 5, REFUSAL_LINE = 6;
// The examiner at the gate speaks with the dialogue box's default portrait.
constexpr const char* EXAMINER = "shin";

}  // namespace

std::shared_ptr<Mission_56> Mission_56::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  std::shared_ptr<Mission_56> stage(new Mission_56(shell, root));
  // initMap calls shared_from_this, which needs an owning shared_ptr to exist already, so this
  // step cannot move into the constructor.
  stage->initMap();
  return stage;
}

Mission_56::Mission_56(main& shell, std::shared_ptr<MovieClip> root)
    : WalkMapStage(shell, NAME, std::move(root), MAP_PARTS) {
  panelMC = part<MovieClip>("panelMC");
  map_1 = part<MovieClip>("panelMC.Map_1");
  map_5 = part<MovieClip>("panelMC.Map_5");
  map_6 = part<MovieClip>("panelMC.Map_6");
  map_9 = part<MovieClip>("panelMC.Map_9");
  map_10 = part<MovieClip>("panelMC.Map_10");
  player_mc = shell.createPlayerMc();
  hideMaps();
}

void Mission_56::hideMaps() {
  for (const auto& picture : { map_1, map_5, map_6, map_9, map_10 })
    if (picture) picture->setVisible(false);
}

void Mission_56::initMap() {
  auto self = std::static_pointer_cast<Mission_56>(shared_from_this());
  classMap1 = ExamWalkMap::create(shell(), map_1, self, WALK);
  classMap5 = ExamWalkMap::create(shell(), map_5, self, WALK);
  classMap6 = ExamWalkMap::create(shell(), map_6, self, WALK);
  classMap9 = ExamWalkMap::create(shell(), map_9, self, WALK);
  classMap10 = ExamWalkMap::create(shell(), map_10, self, WALK);
  // Wired before classMap1->initMap below, so the first map has its trigger and entry handler by
  // the time it is entered.
  wireMaps();
  std::vector<std::string> opening(langFile.textArr.begin() + OPENING_FIRST,
                                   langFile.textArr.begin() + OPENING_LAST + 1);
  shell().showDialogue(std::move(opening), {}, PROCTOR);
  classMap1->initMap();
}

void Mission_56::wireMaps() {
  using Handler = void (Mission_56::*)(ExamWalkMap&);
  auto trigger = [this](const std::shared_ptr<ExamWalkMap>& walkMap, Handler handler) {
    walkMap->addTrigger(guard([this, handler](ExamWalkMap& on) { (this->*handler)(on); }));
  };
  trigger(classMap1, &Mission_56::onMap1);
  trigger(classMap6, &Mission_56::onMap6);
  trigger(classMap9, &Mission_56::onMap9);
  trigger(classMap5, &Mission_56::onMap5);
  trigger(classMap10, &Mission_56::onMap10);
  // On entering a map its counter is refreshed and its enemy, while not beaten, is loaded.
  classMap1->onEnter = classMap6->onEnter = classMap10->onEnter = guard([this](ExamWalkMap&) { updateScrolls(); });
  classMap9->onEnter = guard([this](ExamWalkMap& on) {
    updateScrolls();
    if (!map9_enemy_killed) getMap9Enemies(on.holder("enemy_mc"));
  });
  classMap5->onEnter = guard([this](ExamWalkMap& on) {
    updateScrolls();
    if (!map5_enemy_killed) getMap5Enemies(on.holder("enemy_mc"));
  });
}

void Mission_56::onMap1(ExamWalkMap& on) {
  auto walker = on.char_mc();
  if (!walker || walker->x() <= 1500) return;
  // The figure is halted while the line is on screen; the change to Map_6 waits in the dialogue's
  // callback.
  on.stopWalk();
  say(ROAD_LINE, PROCTOR, [this] { classMap1->moveTo(classMap6); });
}

void Mission_56::onMap6(ExamWalkMap& on) {
  auto walker = on.char_mc();
  if (!walker) return;
  // The sides are tested before the top: at x 100, y 200 the figure goes back to Map_1, not up to
  // Map_5.
  if (walker->x() < 200)
    on.moveTo(classMap1);
  else if (walker->x() > 1550)
    on.moveTo(classMap9);
  else if (walker->y() < 300)
    on.moveTo(classMap5);
}

void Mission_56::onMap9(ExamWalkMap& on) {
  auto walker = on.char_mc();
  if (!walker) return;
  if (walker->x() < 200) {
    on.moveTo(classMap6);
  } else if (on.touches("enemy_mc")) {
    on.stopWalk();
    ChuninExamFlow::startStage2Battle1(shell());
  }
}

void Mission_56::onMap5(ExamWalkMap& on) {
  auto walker = on.char_mc();
  if (!walker) return;
  const double x = walker->x(), y = walker->y();
  // The order settles overlaps: x 1600, y 400 leads to Map_10 although it also meets the battle's
  // limits, while x 1300, y 400 starts the battle. battle_started is set ahead of the start, so
  // later steps in that corner do not start it again.
  if (y > 800) {
    on.moveTo(classMap6);
  } else if (x > 1500) {
    on.moveTo(classMap10);
  } else if (x > 1200 && y < 450 && !battle_started) {
    battle_started = true;
    on.stopWalk();
    ChuninExamFlow::startStage2Battle2(shell());
  }
}

void Mission_56::onMap10(ExamWalkMap& on) {
  auto walker = on.char_mc();
  if (!walker) return;
  if (walker->x() > 600) {
    on.stopWalk();
    // Only the passing line carries a callback; after the refusal the player stays on this map and
    // nothing is reported.
    if (total_scrolls == SCROLLS)
      say(PASS_LINE, EXAMINER, [this] { finish(); });
    else
      say(REFUSAL_LINE, EXAMINER, {});
  } else if (walker->x() < 120) {
    on.moveTo(classMap5);
  }
}

void Mission_56::say(size_t line, const char* portrait, std::function<void()> then) {
  // An empty then has to reach the dialogue as a null callback. Wrapped by guard it would no
  // longer test as empty, and calling it would end in calling an empty function.
  shell().showDialogue({ langFile.textArr[line] }, then ? std::function<void()>(guard(std::move(then))) : nullptr,
                       portrait);
}

void Mission_56::updateScrolls() {
  // No map is current before the first one is entered or after teardown.
  if (!map) return;
  if (auto label = map->map_mc()->getChild<TextField>("scrollTxt"))
    label->setText("Scrolls " + std::to_string(total_scrolls) + " / " + std::to_string(SCROLLS));
}

void Mission_56::getMap9Enemies(const std::shared_ptr<DisplayObjectContainer>& holder) {
  shell().getEnemy(MAP_9_ENEMY, holder);
}

void Mission_56::getMap5Enemies(const std::shared_ptr<DisplayObjectContainer>& holder) {
  shell().getEnemy(MAP_5_ENEMY, holder);
}

std::shared_ptr<platform::display::DisplayObject> Mission_56::mapClip() const { return map ? map->map_mc() : nullptr; }

void Mission_56::finish() {
  // The gate can be triggered again while a report is under way; m_sent holds back a second one
  // until the first has failed.
  if (m_sent) return;
  m_sent = true;
  report("ChuninExam.finishStage",
         platform::Value::array({ Character::sessionkey, Character::char_id, SERVER_STAGE, map5_enemy_killed,
                                  map9_enemy_killed, total_scrolls }),
         guard([this] { leave(); }),
         // A refused or lost report leaves the gate open: the next walk through it reports again.
         guard([this] { m_sent = false; }));
}

void Mission_56::leave() {
  shell().removeAllChildsFromLoader();
  backToVillage();
}

// The walks are stopped while their pictures are still filled, and only then are the pictures
// emptied. map is a plain pointer to one of the five map objects and owns nothing, so it is
// cleared together with them; mapClip and updateScrolls test it for null.
void Mission_56::teardown() {
  for (const auto& walkMap : { classMap1, classMap5, classMap6, classMap9, classMap10 })
    if (walkMap) walkMap->stopWalk();
  if (player_mc && player_mc->bodySlot()) {
    GF::removeAllChild(player_mc->bodySlot().get());
    player_mc->bodySlot()->removeFromParent();
  }
  for (const auto& picture : { map_1, map_5, map_6, map_9, map_10 })
    if (picture) GF::removeAllChild(picture.get());
  GF::removeAllChild(panelMC.get());
  classMap1 = classMap5 = classMap6 = classMap9 = classMap10 = nullptr;
  map = nullptr;
  player_mc = nullptr;
}

}  // namespace dw
