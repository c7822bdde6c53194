/*
 * Runs a story chapter from a static script: dialogue, maps walked by the player, battles and the
 * final report. Touching an enemy on a map starts a battle and registers a step in the shell's
 * battleChains; that step brings the map back, records the result and picks the next dialogue. The
 * closing dialogue leads to finishStage, whose reply leads to leave, while the fail dialogue leads
 * there directly. Battles, maps and figures are numbered from 1 and their containers indexed from
 * 0, so the methods check the range and subtract one.
 */
#include "missions/NinjaTutorChapter.h"

#include "Combat/CharacterModel.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "missions/ExamBattle.h"
#include "missions/ExamFinish.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr const char* FINISH_CALL = "NinjaTutorExam.finishStage";
constexpr const char* CONTINUE_STEP = "continueNinjaTutorExam";

// The battle number at the end of the record's mission id, 0 when the id is not one of the chapter's.
int battleOfMission(const ChapterScript& chapter) {
  const std::string& id = Character::mission_id;
  const std::string prefix = chapter.missionPrefix;
  // An id that is only the prefix has no number and gives 0, like a foreign id.
  if (id.size() <= prefix.size() || id.compare(0, prefix.size(), prefix) != 0) return 0;
  int n = 0;
  for (size_t i = prefix.size(); i < id.size(); ++i) {
    // The limit is tested before each multiplication, so n never passes 10009 and a long run of
    // digits cannot overflow.
    if (id[i] < '0' || id[i] > '9' || n > 1000) return 0;
    n = n * 10 + (id[i] - '0');
  }
  return n;
}

}  // namespace

// With kill flags there is one battle for each figure, so the count is also the number of the last
// battle, which continueNinjaTutorExam compares against.
int ChapterScript::battles() const {
  switch (progress) {
    case Progress::KillFlags: return static_cast<int>(figures.size());
    case Progress::TwoBattles: return 2;
    case Progress::OneBattle: return 1;
  }
  return 1;
}

// The chapter's maps (Map_1 and on) and portraits are named by its script; every chapter's movie has its panel.
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Clip, Screen::REQUIRED },
};

// Keeps a pointer to the script, so the script must outlive the stage. Portraits missing from the
// movie are stored as null, and their boxes are then shown without one.
NinjaTutorChapter::NinjaTutorChapter(main& shell, const std::shared_ptr<MovieClip>& root, const ChapterScript& script,
                                     std::vector<std::string> lines)
    : WalkMapStage(shell, script.name, root, PARTS), textArr(std::move(lines)), m_script(&script) {
  panelMC = part<MovieClip>("panelMC");
  for (const char* key : script.portraits) m_npcs.emplace_back(key, root ? root->getChildByName(key) : nullptr);
  player_mc = shell.createPlayerMc();
  for (size_t n = 1; n <= script.maps.size(); ++n) {
    auto picture = panelMC->getChild<MovieClip>("Map_" + std::to_string(n));
    // An empty clip stands in for a map the movie lacks, so picture n still belongs to map n of
    // the script.
    m_pictures.push_back(picture ? picture : std::make_shared<MovieClip>());
  }
  hideMaps();
}

void NinjaTutorChapter::initMap() {
  auto self = std::static_pointer_cast<NinjaTutorChapter>(shared_from_this());
  // All maps are created before any is wired. wireMap adds an exit only if a later map exists, so
  // wiring inside this loop would find map n last in the list and give it no exit.
  for (const auto& picture : m_pictures) m_maps.push_back(ExamWalkMap::create(shell(), picture, self, WALK));
  for (int n = 1; n <= static_cast<int>(m_maps.size()); ++n) wireMap(n);
  showChain(std::make_shared<ChapterChain>(script().opening), 0, {});
  if (!m_maps.empty()) m_maps.front()->initMap();
}

std::shared_ptr<ExamWalkMap> NinjaTutorChapter::classMap(int n) const {
  if (n < 1 || n > static_cast<int>(m_maps.size())) return nullptr;
  return m_maps[static_cast<size_t>(n - 1)];
}

// Gives 0 while no map is current.
int NinjaTutorChapter::mapNumber() const {
  for (size_t i = 0; i < m_maps.size(); ++i)
    if (m_map && m_maps[i].get() == m_map) return static_cast<int>(i + 1);
  return 0;
}

bool NinjaTutorChapter::enemyKilled(int n) const {
  return n >= 1 && n <= MAX_FLAGS && m_killed[static_cast<size_t>(n - 1)];
}

// Needs the flags 1 to exitNeeds without a gap: with exitNeeds at 3, beating enemies 1 and 3 keeps
// the exit shut. With 0 the loop does not run and the exit is open.
bool NinjaTutorChapter::exitOpen(const ChapterMap& map) const {
  for (int n = 1; n <= map.exitNeeds; ++n)
    if (!enemyKilled(n)) return false;
  return true;
}

void NinjaTutorChapter::wireMap(int n) {
  ExamWalkMap& walkMap = *m_maps[static_cast<size_t>(n - 1)];
  const ChapterMap& spec = script().maps[static_cast<size_t>(n - 1)];
  walkMap.onEnter = guard([this, n, &spec](ExamWalkMap& entered) {
    if (script().goMarker)
      if (auto marker = entered.map_mc()->getChild<MovieClip>("goMc")) marker->gotoAndStop(1);
    const bool flagged = script().progress == ChapterScript::Progress::KillFlags;
    // In a chapter with kill flags, a beaten enemy is not loaded again when its map is entered
    // once more; other chapters load all of the map's enemies each time.
    for (const ChapterEnemy& enemy : spec.enemies)
      if (!flagged || !enemyKilled(enemy.enemy)) getMapEnemies(entered.holder(enemy.holder), enemy.enemy);
    // The first map has no entry dialogue of its own here, because initMap already shows the
    // opening.
    if (n > 1) showChain(std::make_shared<ChapterChain>(spec.entry), 0, {});
  });
  for (const ChapterEnemy& enemy : spec.enemies)
    walkMap.addTrigger(guard([this, enemy](ExamWalkMap& on) {
      // A holder whose figure has not loaded has no bounds and is walked over.
      if (on.walking() && on.touches(enemy.holder)) touchEnemy(on, enemy);
    }));
  if (spec.exit && static_cast<size_t>(n) < m_maps.size())
    walkMap.addTrigger(guard([this, n, &spec](ExamWalkMap& on) {
      // A step that started a battle does not also leave the map; a shut exit is walked over.
      if (!on.walking() || !on.touches(spec.exit) || !exitOpen(spec)) return;
      on.moveTo(classMap(n + 1));
    }));
}

void NinjaTutorChapter::touchEnemy(ExamWalkMap& on, const ChapterEnemy& enemy) {
  on.stopWalk();
  // The holder is fetched before the battle starts, so emptying it afterwards does not depend on
  // the state the start leaves the map in.
  auto holder = on.holder(enemy.holder);
  startNinjaTutorBattle(shell(), script(), enemy.enemy);
  // The figure leaves the map at once; a lost battle ends the chapter, so it never comes back.
  if (holder) GF::removeAllChild(holder.get());
}

void NinjaTutorChapter::getMapEnemies(const std::shared_ptr<DisplayObjectContainer>& holder, int n) {
  // Figures are numbered from 1; a number outside the script's list leaves the holder empty.
  if (!holder || n < 1 || n > static_cast<int>(script().figures.size())) return;
  shell().getEnemy(script().figures[static_cast<size_t>(n - 1)], holder);
}

std::shared_ptr<DisplayObject> NinjaTutorChapter::getAsset(const std::string& key) const {
  for (const auto& [name, clip] : m_npcs)
    if (name == key) return clip;
  return nullptr;
}

// Shows one box and passes itself as that box's callback with the next index. A chain of three
// runs through 0, 1 and 2 and calls then at 3, and an empty chain calls it at once. The shared
// pointer keeps the chain alive between clicks, and a click that arrives after the stage has ended
// does nothing.
void NinjaTutorChapter::showChain(std::shared_ptr<ChapterChain> chain, size_t i, std::function<void()> then) {
  if (ended()) return;
  if (i >= chain->size()) {
    if (then) then();
    return;
  }
  const ChapterBox& box = (*chain)[i];
  const auto line = static_cast<size_t>(box.line);
  // A line number past the end of the texts shows an empty box, so the chain can still be clicked
  // through.
  std::string text = line < textArr.size() ? textArr[line] : std::string {};
  shell().showDialogueNew({ std::move(text) }, guard([this, chain, i, then] { showChain(chain, i + 1, then); }),
                          box.portrait ? getAsset(box.portrait) : nullptr);
}

void NinjaTutorChapter::showFinalDialog() {
  showChain(std::make_shared<ChapterChain>(script().closing), 0, [this] { finishStage(); });
}

void NinjaTutorChapter::showFirstBattleDialog() {
  showChain(std::make_shared<ChapterChain>(script().afterFirstBattle), 0, [this] { startSecondBattle(); });
}

// The second battle follows straight from the dialogue, without a figure to touch on a map.
void NinjaTutorChapter::startSecondBattle() {
  if (!ended()) startNinjaTutorBattle(shell(), script(), 2);
}

void NinjaTutorChapter::showFailDialog() {
  // Leaves without calling finishStage, so a failed chapter sends no report from here.
  showChain(std::make_shared<ChapterChain>(script().fail), 0, [this] { leave(); });
}

void NinjaTutorChapter::finishStage() {
  if (ended()) return;
  // A fault instead of a reply leaves the chapter as it is behind the error display, as a refusal does.
  reportReply(FINISH_CALL,
              Value::array({ Character::char_id, Character::sessionkey, script().finishNumber, Value::array() }),
              guard([this](const Value& reply) { onFinishStageRes(reply); }));
}

void NinjaTutorChapter::onFinishStageRes(const Value& reply) {
  if (!ended()) onChapterReported(shell(), reply, [this] { leave(); });
}

void NinjaTutorChapter::leave() {
  // Going back to the village may release the shell's hold on this stage, so a local reference
  // keeps it alive to the end. Locking the weak pointer gives null where shared_from_this would
  // throw if no owner is left.
  auto keep = weak_from_this().lock();
  shell().resetExamBooleans();
  backToVillage();
}

void NinjaTutorChapter::teardown() {
  if (player_mc && player_mc->bodySlot()) {
    GF::removeAllChild(player_mc->bodySlot().get());
    player_mc->bodySlot()->removeFromParent();
  }
  for (const auto& picture : m_pictures) GF::removeAllChild(picture.get());
  GF::removeAllChild(panelMC.get());
  m_maps.clear();
  m_pictures.clear();
  m_npcs.clear();
  // This is a plain pointer to one of the maps just released, so it must not be left set.
  m_map = nullptr;
  player_mc = nullptr;
}

std::shared_ptr<DisplayObject> NinjaTutorChapter::mapClip() const { return m_map ? m_map->map_mc() : nullptr; }

void NinjaTutorChapter::setEnemyKilled(int battle) {
  // Battle 0, the result for an id that is not the chapter's, falls outside the range and sets
  // nothing.
  if (battle >= 1 && battle <= MAX_FLAGS) m_killed[static_cast<size_t>(battle - 1)] = true;
}

void NinjaTutorChapter::hideMaps() {
  for (const auto& picture : m_pictures)
    if (picture) picture->setVisible(false);
}

// With several enemy lists n picks the list, so n = 2 takes the second. With a single list every n
// from 1 up uses it, and n only changes the mission id, the battle code and, if numbered, the
// background. Returns false and starts nothing when there is no such battle.
bool startNinjaTutorBattle(main& shell, const ChapterScript& chapter, int n) {
  const bool counted = chapter.battleEnemies.size() > 1;
  if (n < 1 || (counted && n > static_cast<int>(chapter.battleEnemies.size())) || chapter.battleEnemies.empty()) {
    Log::warning("startNinjaTutorBattle", std::string(chapter.name) + " has no battle " + std::to_string(n));
    return false;
  }
  ExamBattle battle;
  battle.mission_id = chapter.missionPrefix + std::to_string(n);
  battle.battle_code = chapter.codePrefix + std::to_string(n);
  battle.background = chapter.background;
  battle.part = chapter.numberedBackground ? "BattleBG" + std::to_string(n) : "BattleBG";
  const auto& enemies = chapter.battleEnemies[counted ? static_cast<size_t>(n - 1) : 0];
  battle.enemies.assign(enemies.begin(), enemies.end());
  main* m = &shell;
  const ChapterScript* script = &chapter;
  // The step lives in the shell's table, which the shell owns; the script is static.
  shell.battleChains[std::string(CONTINUE_STEP) + chapter.chapter] = [m, script](int) {
    continueNinjaTutorExam(*m, *script);
  };
  startExamBattle(shell, shell.*(chapter.flag), battle);
  return true;
}

void continueNinjaTutorExam(main& shell, const ChapterScript& chapter) {
  showExamMap(shell, true);
  auto stage = std::dynamic_pointer_cast<NinjaTutorChapter>(shell.exam_stage);
  // The step can run when the shell holds another stage or none. Comparing the script's address
  // makes sure the progress goes to the chapter that started the battle.
  if (stage && !stage->ended() && &stage->script() == &chapter) {
    switch (chapter.progress) {
      case ChapterScript::Progress::KillFlags: {
        // The battle just fought is known only from the mission id that startNinjaTutorBattle
        // built, prefix and number. With four figures, battle 4 opens the closing dialogue, and
        // earlier ones only set their flag.
        const int n = battleOfMission(chapter);
        stage->setEnemyKilled(n);
        if (n == chapter.battles()) stage->showFinalDialog();
        break;
      }
      case ChapterScript::Progress::TwoBattles:
        // The first return sets the flag and shows the dialogue that leads to battle 2; the second
        // finds it set and closes the chapter.
        if (!stage->battle1_cleared) {
          stage->battle1_cleared = true;
          stage->showFirstBattleDialog();
        } else {
          stage->showFinalDialog();
        }
        break;
      case ChapterScript::Progress::OneBattle: stage->showFinalDialog(); break;
    }
  }
  // Runs even when no matching stage was found, so the battle is closed in each case, after the
  // map is showing again.
  closeExamBattle(shell);
}

}  // namespace dw
