/*
 * Plays a chapter from its Script: the opening steps, a walk until npcMc is touched, the touch
 * steps, the battle, and the closing steps with the report. runChain carries control from one part
 * to the next by a continuation. Between the battle and the closing steps control is outside this
 * class, until showFinalDialog is called.
 */
#include "missions/SpecialJouninOneBattle.h"

#include "missions/ExamFlowSpecialJounin.h"
#include "missions/ExamManager.h"
#include "shell/main.h"

namespace dw {

namespace {

using Step = SpecialJouninChapter::Step;

Step line(size_t index, const char* portrait) { return { { index, portrait }, {} }; }
// A step fills one half and leaves the other empty: line() the text, story() the clip. The numbers
// are frames: 2 to 253 ends on the last frame of storyMC.
Step story(const char* clip, int from, int to) { return { {}, { clip, from, to } }; }

}  // namespace

const OneBattleChapter::Script Mission_208::SCRIPT {
  { NAME, 18, { "Map_1" }, {}, { 3, "darkninja" } },
  { line(0, "yudai") },
  { line(1, "kuken") },
  startSpecialJouninS4C2Battle1,
  { line(2, "darkninja") },
};

const OneBattleChapter::Script Mission_209::SCRIPT {
  { NAME, 20, { "Map_1" }, {}, { 6, "panda" } },
  { line(0, "npc_class"), line(1, "yudai"), line(2, "perceive"), line(3, "yudai") },
  { line(4, "panda") },
  startSpecialJouninS5C2Battle1,
  { line(5, "yudai") },
};

const OneBattleChapter::Script Mission_210::SCRIPT {
  { NAME, 21, { "Map_1" }, {}, { 4, "yudai" } },
  { line(0, "yudai"), line(1, "darkninja") },
  { line(2, "bull") },
  startSpecialJouninS6C1Battle1,
  { line(3, "darkninja") },
};

const OneBattleChapter::Script Mission_211::SCRIPT {
  { NAME, 22, { "Map_1" }, { "storyMC" }, { 7, "yudai" } },
  { line(0, "yudai"), line(1, "vadarnomask"), line(2, "yudai"), line(3, "vadarnomask") },
  { story("storyMC", 2, 253) },
  startSpecialJouninS6C2Battle1,
  { line(5, "vadarnomask"), line(6, "yudai") },
};

// A clip that a step plays is also listed in the info. The closing chain mixes both kinds: texts
// 10 and 11, the 490 frames of storyMC2, text 12, then report 23.
const OneBattleChapter::Script Mission_212::SCRIPT {
  { NAME, 23, { "Map_1" }, { "storyMC1", "storyMC2" }, { 13, "yudai" } },
  { line(0, "vadarrage"), line(1, "yudai"), line(2, "yudai"), line(3, "npc_class"), line(4, "maeda"), line(5, "attack"),
    line(6, "health"), line(7, "perceive"), line(8, "yudai") },
  { story("storyMC1", 2, 121) },
  startSpecialJouninS6C3Battle1,
  { line(10, "yudai"), line(11, "vadarnomask"), story("storyMC2", 1, 490), line(12, "yudai") },
};

DW_REGISTER_EXAM_STAGE(Mission_208::NAME, Mission_208);
DW_REGISTER_EXAM_STAGE(Mission_209::NAME, Mission_209);
DW_REGISTER_EXAM_STAGE(Mission_210::NAME, Mission_210);
DW_REGISTER_EXAM_STAGE(Mission_211::NAME, Mission_211);
DW_REGISTER_EXAM_STAGE(Mission_212::NAME, Mission_212);

// The script is kept by reference and must outlive the chapter, as the static SCRIPT members do.
OneBattleChapter::OneBattleChapter(main& shell, const std::shared_ptr<platform::display::MovieClip>& root,
                                   const Script& script)
    : SpecialJouninChapter(shell, root, script.info), m_script(script) {}

void OneBattleChapter::wireMaps() {
  auto map = classMap("Map_1");
  // Without Map_1 no trigger is added, so no walk leads to the battle.
  if (!map) return;
  map->addTrigger(guard([this](ExamWalkMap& on) {
    if (on.touches("npcMc")) touchNpc(on);
  }));
}

void OneBattleChapter::openingDialogue() { runChain(m_script.opening, {}); }

void OneBattleChapter::touchNpc(ExamWalkMap& on) {
  if (auto npc = on.map_mc()->getChildByName("npcMc")) npc->setVisible(false);
  on.stopWalk();
  runChain(m_script.touch, [this] {
    // Runs once the touch steps are over; a script with a null battle ends here.
    if (m_script.battle) m_script.battle(shell());
  });
}

void OneBattleChapter::showFinalDialog() {
  runChain(m_script.closing, [this] { finishStage(); });
}

}  // namespace dw
