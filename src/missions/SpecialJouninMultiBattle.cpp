#include "missions/SpecialJouninMultiBattle.h"

#include "com/utils/GF.h"
#include "missions/ExamFlowSpecialJounin.h"
#include "missions/ExamManager.h"
#include "shell/main.h"

namespace dw {

namespace {

using Step = SpecialJouninChapter::Step;

Step line(size_t index, const char* portrait) { return { { index, portrait }, {} }; }

}  // namespace

// --- shared --------------------------------------------------------------------------------------------------------

MultiBattleChapter::MultiBattleChapter(main& shell, const std::shared_ptr<platform::display::MovieClip>& root,
                                       const Script& script)
    : SpecialJouninChapter(shell, root, script.info), m_script(script) {}

void MultiBattleChapter::openingDialogue() { runChain(m_script.opening, {}); }

void MultiBattleChapter::showFinalDialog() {
  auto self = weakSelf<MultiBattleChapter>();
  runChain(m_script.closing, [self] {
    if (auto chapter = self.lock()) chapter->finishStage();
  });
}

void MultiBattleChapter::goTo(ExamWalkMap& from, const std::string& picture) { from.moveTo(classMap(picture)); }

void MultiBattleChapter::empty(ExamWalkMap& on, const std::string& part) {
  GF::removeAllChild(on.holder(part).get());
}

void MultiBattleChapter::hide(ExamWalkMap& on, const std::string& part) {
  if (auto clip = on.map_mc()->getChildByName(part)) clip->setVisible(false);
}

// --- stage 3 chapter 2 ---------------------------------------------------------------------------------------------

const MultiBattleChapter::Script Mission_207::SCRIPT {
  { NAME, 16, { "Map_1", "Map_2" }, {}, { 0, "perceive" } },
  { line(1, "darkninja"), line(2, "butterfly"), line(3, "darkninja") },
  { line(4, "yudai") },
};

DW_REGISTER_EXAM_STAGE(Mission_207::NAME, Mission_207);

std::shared_ptr<Mission_207> Mission_207::make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root) {
  std::shared_ptr<Mission_207> chapter(new Mission_207(shell, root));
  chapter->begin();
  return chapter;
}

Mission_207::Mission_207(main& shell, const std::shared_ptr<platform::display::MovieClip>& root)
    : MultiBattleChapter(shell, root, SCRIPT) {}

void Mission_207::wireMaps() {
  wireMap("Map_1", &Mission_207::map1Step);
  wireMap("Map_2", &Mission_207::map2Step);
}

void Mission_207::map1Step(ExamWalkMap& on) {
  if (map1_enemy_killed && on.touches("linkAreaMc.link_1")) {
    goTo(on, "Map_2");
    return;
  }
  if (on.touches("enemy_mc")) {
    on.stopWalk();
    empty(on, "enemy_mc");
    if (auto m = shell()) startSpecialJouninS3C2Battle1(*m);
  }
}

void Mission_207::map2Step(ExamWalkMap& on) {
  if (!on.touches("npcMc")) return;
  hide(on, "npcMc");
  // The figure leaves the map with its holder: the closing line shows the map without it.
  if (auto holder = on.char_mc()) on.map_mc()->removeChild(holder);
  on.stopWalk();
  empty(on, "enemy_mc");
  if (auto m = shell()) startSpecialJouninS3C2Battle2(*m);
}

}  // namespace dw
