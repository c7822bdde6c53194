/*
 * Runs the chapters in which a walk over one or more maps leads through two or three battles.
 * wireMaps gives each map a step method, and some maps a hook for their entry; a step turns a
 * touch into a move to another map or into a battle. The kill flags are only read here, so what a
 * touch does can change between two visits to the same map. showFinalDialog plays the closing
 * steps and reports the stage.
 */
#include "missions/SpecialJouninMultiBattle.h"

#include "Storage/Character.h"
#include "com/utils/GF.h"
#include "missions/ExamFlowSpecialJounin.h"
#include "missions/ExamManager.h"
#include "shell/main.h"

namespace dw {

namespace {

using Step = SpecialJouninChapter::Step;

Step line(size_t index, const char* portrait) { return { { index, portrait }, {} }; }

// The parts the triggers test, made once: a step allocates nothing.
const std::string LINK_AREA = "linkAreaMc", LINK_1 = "linkAreaMc.link_1", LINK_2 = "linkAreaMc.link_2",
                  ENEMY = "enemy_mc", ENEMY_0 = "enemy_mc0", ENEMY_1 = "enemy_mc1", NPC = "npcMc";

}  // namespace

// --- shared --------------------------------------------------------------------------------------------------------

MultiBattleChapter::MultiBattleChapter(main& shell, const std::shared_ptr<platform::display::MovieClip>& root,
                                       const Script& script)
    : SpecialJouninChapter(shell, root, script.info), m_script(script) {}

// Nothing is chained behind the opening: the player's walk and the map triggers carry the chapter
// on.
void MultiBattleChapter::openingDialogue() { runChain(m_script.opening, {}); }

// The report is the chain's continuation, so it waits for the last closing step.
void MultiBattleChapter::showFinalDialog() {
  runChain(m_script.closing, [this] { finishStage(); });
}

void MultiBattleChapter::goTo(ExamWalkMap& from, const std::string& picture) { from.moveTo(classMap(picture)); }

// The holder itself stays on the map, so a figure can be loaded into it again; making it visible
// brings nothing back.
void MultiBattleChapter::empty(ExamWalkMap& on, const std::string& part) { GF::removeAllChild(on.holder(part).get()); }

// Keeps the clip and its children, so a later setVisible(true) restores it; a name the map lacks
// is passed over.
void MultiBattleChapter::hide(ExamWalkMap& on, const std::string& part) {
  if (auto clip = on.map_mc()->getChildByName(part)) clip->setVisible(false);
}

// --- stage 1 chapter 2 ---------------------------------------------------------------------------------------------

const MultiBattleChapter::Script Mission_205::SCRIPT {
  { NAME, 12, { "Map_0", "Map_1", "Map_2", "Map_3" }, {}, { 4, "npc_class" } },
  { line(0, "npc_class") },
  { line(3, "blackops") },
};

DW_REGISTER_EXAM_STAGE(Mission_205::NAME, Mission_205);

void Mission_205::getMap1Enemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder) {
  shell().getEnemy(MAP1_ENEMY, holder);
}

void Mission_205::getMap2Enemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder) {
  shell().getEnemy(MAP2_ENEMY, holder);
}

void Mission_205::wireMaps() {
  // Maps 1 and 2 load their enemy's figure while it stands.
  if (auto map = classMap("Map_1"))
    map->onEnter = guard([this](ExamWalkMap& on) {
      // The flag is read on entry, not when the maps are wired: coming back from Map_2 after the
      // win finds it true and loads nothing.
      if (!map1_enemy_killed) getMap1Enemies(on.holder("enemy_mc"));
    });
  if (auto map = classMap("Map_2"))
    map->onEnter = guard([this](ExamWalkMap& on) {
      if (!map2_enemy_killed) getMap2Enemies(on.holder("enemy_mc"));
    });
  // This lambda uses nothing of the chapter, only a static field, so it goes without a guard.
  if (auto map = classMap("Map_3")) map->onEnter = [](ExamWalkMap&) { Character::character_class = TRIAL_CLASS; };
  wireMap("Map_0", &Mission_205::map0Step);
  wireMap("Map_1", &Mission_205::map1Step);
  wireMap("Map_2", &Mission_205::map2Step);
  wireMap("Map_3", &Mission_205::map3Step);
}

void Mission_205::map0Step(ExamWalkMap& on) {
  if (!map1_enemy_killed && on.touches(LINK_AREA)) goTo(on, "Map_1");
}

// While the flag is false, a touch of the exit falls through to the enemy test. The return after
// goTo keeps a map that has just been left from also starting its battle.
void Mission_205::map1Step(ExamWalkMap& on) {
  if (map1_enemy_killed && on.touches(LINK_AREA)) {
    goTo(on, "Map_2");
    return;
  }
  if (on.touches(ENEMY)) {
    on.stopWalk();
    startSpecialJouninS1C2Battle1(shell());
  }
}

// Both exits need the flag. The way back, LINK_2, is tested before LINK_1, so it wins if the
// figure touches both.
void Mission_205::map2Step(ExamWalkMap& on) {
  if (map2_enemy_killed && on.touches(LINK_2)) {
    goTo(on, "Map_1");
    return;
  }
  if (map2_enemy_killed && on.touches(LINK_1)) {
    goTo(on, "Map_3");
    return;
  }
  if (on.touches(ENEMY)) {
    on.stopWalk();
    // The figure shows again when the battle is won; the enemy stays hidden.
    hide(on, "char_mc");
    hide(on, "enemy_mc");
    startSpecialJouninS1C2Battle2(shell());
  }
}

void Mission_205::map3Step(ExamWalkMap& on) {
  // Reversed against maps 1 and 2: there the flag opens the exits, here it shuts the only one.
  if (!map3_enemy_killed && on.touches(LINK_AREA)) {
    goTo(on, "Map_2");
    return;
  }
  if (!on.touches(NPC)) return;
  // The figure stays hidden to the end of the chapter.
  hide(on, "char_mc");
  hide(on, "npcMc");
  on.stopWalk();
  // The battle waits for both lines. Texts 1 and 2 fit between the opening text 0 and the closing
  // text 3 of SCRIPT.
  runChain({ line(1, "darkninja"), line(2, "genan") }, [this] { startSpecialJouninS1C2Battle3(shell()); });
}

// --- stage 2 chapter 2 ---------------------------------------------------------------------------------------------

const MultiBattleChapter::Script Mission_206::SCRIPT {
  { NAME, 14, { "Map_1" }, {}, { 3, "akazosu" } },
  { line(0, "akazosu") },
  { line(2, "maeda") },
};

DW_REGISTER_EXAM_STAGE(Mission_206::NAME, Mission_206);

void Mission_206::wireMaps() {
  // The character waits hidden until the second guard has fallen.
  if (auto map = classMap("Map_1")) map->onEnter = [](ExamWalkMap& on) { hide(on, "npcMc"); };
  wireMap("Map_1", &Mission_206::map1Step);
}

// enemy_mc0 leads to battle 1 and enemy_mc1 to battle 2 with no flag tested, which leaves their
// order free; a figure touching both at once fights enemy_mc0.
void Mission_206::map1Step(ExamWalkMap& on) {
  if (on.touches(ENEMY_0)) {
    on.stopWalk();
    startSpecialJouninS2C2Battle1(shell());
    // The guard is part of the map's art and no step here loads it again, so it goes as the battle
    // is started, not when it is won.
    empty(on, "enemy_mc0");
    return;
  }
  if (on.touches(ENEMY_1)) {
    empty(on, "enemy_mc1");
    on.stopWalk();
    startSpecialJouninS2C2Battle2(shell());
    return;
  }
  if (!on.touches(NPC)) return;
  empty(on, "npcMc");
  on.stopWalk();
  showLine({ 1, "akazosu" }, [this] { startSpecialJouninS2C2Battle3(shell()); });
}

// --- stage 3 chapter 2 ---------------------------------------------------------------------------------------------

const MultiBattleChapter::Script Mission_207::SCRIPT {
  { NAME, 16, { "Map_1", "Map_2" }, {}, { 0, "perceive" } },
  { line(1, "darkninja"), line(2, "butterfly"), line(3, "darkninja") },
  { line(4, "yudai") },
};

DW_REGISTER_EXAM_STAGE(Mission_207::NAME, Mission_207);

// No entry hooks: the enemies are drawn in the maps, so there is nothing to load and
// map1_enemy_killed serves only the exit of Map_1.
void Mission_207::wireMaps() {
  wireMap("Map_1", &Mission_207::map1Step);
  wireMap("Map_2", &Mission_207::map2Step);
}

void Mission_207::map1Step(ExamWalkMap& on) {
  if (map1_enemy_killed && on.touches(LINK_1)) {
    goTo(on, "Map_2");
    return;
  }
  if (on.touches(ENEMY)) {
    on.stopWalk();
    empty(on, "enemy_mc");
    startSpecialJouninS3C2Battle1(shell());
  }
}

// Only npcMc is tested, so walking into enemy_mc starts nothing.
void Mission_207::map2Step(ExamWalkMap& on) {
  if (!on.touches(NPC)) return;
  hide(on, "npcMc");
  // The figure leaves the map with its holder: the closing line shows the map without it.
  if (auto holder = on.char_mc()) on.map_mc()->removeChild(holder);
  on.stopWalk();
  // Cleared along with the character although it has no trigger of its own, so the closing line
  // plays over a map without either.
  empty(on, "enemy_mc");
  startSpecialJouninS3C2Battle2(shell());
}

}  // namespace dw
