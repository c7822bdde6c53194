#include "missions/NinjaTutorChapter.h"

#include "Combat/CharacterModel.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "missions/ExamBattle.h"
#include "shell/Log.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;

namespace {

constexpr const char* FINISH_CALL = "NinjaTutorExam.finishStage";
constexpr const char* CONTINUE_STEP = "continueNinjaTutorExam";

// The battle number at the end of the record's mission id, 0 when the id is not one of the chapter's.
int battleOfMission(const ChapterScript& chapter) {
  const std::string& id = Character::mission_id;
  const std::string prefix = chapter.missionPrefix;
  if (id.size() <= prefix.size() || id.compare(0, prefix.size(), prefix) != 0) return 0;
  int n = 0;
  for (size_t i = prefix.size(); i < id.size(); ++i) {
    if (id[i] < '0' || id[i] > '9' || n > 1000) return 0;
    n = n * 10 + (id[i] - '0');
  }
  return n;
}

}  // namespace

int ChapterScript::battles() const {
  switch (progress) {
    case Progress::KillFlags: return static_cast<int>(figures.size());
    case Progress::TwoBattles: return 2;
    case Progress::OneBattle: return 1;
  }
  return 1;
}

NinjaTutorChapter::NinjaTutorChapter(main& shell, const std::shared_ptr<MovieClip>& root, const ChapterScript& script,
                                     std::vector<std::string> lines)
    : textArr(std::move(lines)), m_main(std::static_pointer_cast<main>(shell.shared_from_this())), m_script(&script) {
  setName(script.name);
  panelMC = root ? root->getChild<MovieClip>("panelMC") : nullptr;
  if (!panelMC) panelMC = std::make_shared<MovieClip>();
  for (const char* key : script.portraits)
    m_npcs.emplace_back(key, root ? root->getChildByName(key) : nullptr);
  player_mc = shell.createPlayerMc();
  for (size_t n = 1; n <= script.maps.size(); ++n) {
    auto picture = panelMC->getChild<MovieClip>("Map_" + std::to_string(n));
    m_pictures.push_back(picture ? picture : std::make_shared<MovieClip>());
  }
  hideMaps();
}

NinjaTutorChapter::~NinjaTutorChapter() = default;

void NinjaTutorChapter::initMap() {
  auto shell = m_main.lock();
  if (!shell) return;
  auto self = std::static_pointer_cast<NinjaTutorChapter>(shared_from_this());
  for (const auto& picture : m_pictures) m_maps.push_back(ExamWalkMap::create(*shell, picture, self, WALK));
  for (int n = 1; n <= static_cast<int>(m_maps.size()); ++n) wireMap(n);
  showChain(std::make_shared<ChapterChain>(script().opening), 0, {});
  if (!m_maps.empty()) m_maps.front()->initMap();
}

std::shared_ptr<ExamWalkMap> NinjaTutorChapter::classMap(int n) const {
  if (n < 1 || n > static_cast<int>(m_maps.size())) return nullptr;
  return m_maps[static_cast<size_t>(n - 1)];
}

int NinjaTutorChapter::mapNumber() const {
  for (size_t i = 0; i < m_maps.size(); ++i)
    if (m_map && m_maps[i].get() == m_map) return static_cast<int>(i + 1);
  return 0;
}

bool NinjaTutorChapter::enemyKilled(int n) const { return n >= 1 && n <= MAX_FLAGS && m_killed[static_cast<size_t>(n - 1)]; }

bool NinjaTutorChapter::exitOpen(const ChapterMap& map) const {
  for (int n = 1; n <= map.exitNeeds; ++n)
    if (!enemyKilled(n)) return false;
  return true;
}

void NinjaTutorChapter::wireMap(int n) {
  ExamWalkMap& walkMap = *m_maps[static_cast<size_t>(n - 1)];
  const ChapterMap& spec = script().maps[static_cast<size_t>(n - 1)];
  std::weak_ptr<NinjaTutorChapter> self = std::static_pointer_cast<NinjaTutorChapter>(shared_from_this());
  walkMap.onEnter = [self, n, &spec](ExamWalkMap& entered) {
    auto chapter = self.lock();
    if (!chapter) return;
    if (chapter->script().goMarker)
      if (auto marker = entered.map_mc()->getChild<MovieClip>("goMc")) marker->gotoAndStop(1);
    const bool flagged = chapter->script().progress == ChapterScript::Progress::KillFlags;
    for (const ChapterEnemy& enemy : spec.enemies)
      if (!flagged || !chapter->enemyKilled(enemy.enemy)) chapter->getMapEnemies(entered.holder(enemy.holder), enemy.enemy);
    if (n > 1) chapter->showChain(std::make_shared<ChapterChain>(spec.entry), 0, {});
  };
  for (const ChapterEnemy& enemy : spec.enemies)
    walkMap.addTrigger([self, enemy](ExamWalkMap& on) {
      auto chapter = self.lock();
      // A holder whose figure has not loaded has no bounds and is walked over.
      if (chapter && on.walking() && on.touches(enemy.holder)) chapter->touchEnemy(on, enemy);
    });
  if (spec.exit && static_cast<size_t>(n) < m_maps.size())
    walkMap.addTrigger([self, n, &spec](ExamWalkMap& on) {
      auto chapter = self.lock();
      // A step that started a battle does not also leave the map; a shut exit is walked over.
      if (!chapter || !on.walking() || !on.touches(spec.exit) || !chapter->exitOpen(spec)) return;
      on.moveTo(chapter->classMap(n + 1));
    });
}

void NinjaTutorChapter::touchEnemy(ExamWalkMap& on, const ChapterEnemy& enemy) {
  auto shell = m_main.lock();
  if (!shell) return;
  on.stopWalk();
  auto holder = on.holder(enemy.holder);
  startNinjaTutorBattle(*shell, script(), enemy.enemy);
  // The figure leaves the map at once; a lost battle ends the chapter, so it never comes back.
  if (holder) GF::removeAllChild(holder.get());
}

void NinjaTutorChapter::getMapEnemies(const std::shared_ptr<DisplayObjectContainer>& holder, int n) {
  auto shell = m_main.lock();
  if (!shell || !holder || n < 1 || n > static_cast<int>(script().figures.size())) return;
  shell->getEnemy(script().figures[static_cast<size_t>(n - 1)], holder);
}

std::shared_ptr<DisplayObject> NinjaTutorChapter::getAsset(const std::string& key) const {
  for (const auto& [name, clip] : m_npcs)
    if (name == key) return clip;
  return nullptr;
}

void NinjaTutorChapter::showChain(std::shared_ptr<ChapterChain> chain, size_t i, std::function<void()> then) {
  auto shell = m_main.lock();
  if (!shell || m_ended) return;
  if (i >= chain->size()) {
    if (then) then();
    return;
  }
  const ChapterBox& box = (*chain)[i];
  const auto line = static_cast<size_t>(box.line);
  std::string text = line < textArr.size() ? textArr[line] : std::string {};
  std::weak_ptr<NinjaTutorChapter> self = std::static_pointer_cast<NinjaTutorChapter>(shared_from_this());
  shell->showDialogueNew({ std::move(text) },
                         [self, chain, i, then] {
                           if (auto chapter = self.lock()) chapter->showChain(chain, i + 1, then);
                         },
                         box.portrait ? getAsset(box.portrait) : nullptr);
}

void NinjaTutorChapter::showFinalDialog() {
  std::weak_ptr<NinjaTutorChapter> self = std::static_pointer_cast<NinjaTutorChapter>(shared_from_this());
  showChain(std::make_shared<ChapterChain>(script().closing), 0, [self] {
    if (auto chapter = self.lock()) chapter->finishStage();
  });
}

void NinjaTutorChapter::showFirstBattleDialog() {
  std::weak_ptr<NinjaTutorChapter> self = std::static_pointer_cast<NinjaTutorChapter>(shared_from_this());
  showChain(std::make_shared<ChapterChain>(script().afterFirstBattle), 0, [self] {
    if (auto chapter = self.lock()) chapter->startSecondBattle();
  });
}

void NinjaTutorChapter::startSecondBattle() {
  if (auto shell = m_main.lock(); shell && !m_ended) startNinjaTutorBattle(*shell, script(), 2);
}

void NinjaTutorChapter::showFailDialog() {
  std::weak_ptr<NinjaTutorChapter> self = std::static_pointer_cast<NinjaTutorChapter>(shared_from_this());
  showChain(std::make_shared<ChapterChain>(script().fail), 0, [self] {
    if (auto chapter = self.lock()) chapter->destroy();
  });
}

void NinjaTutorChapter::finishStage() {
  auto shell = m_main.lock();
  if (!shell || m_ended) return;
  shell->loading(true);
  std::weak_ptr<NinjaTutorChapter> self = std::static_pointer_cast<NinjaTutorChapter>(shared_from_this());
  shell->amf()->service(
      FINISH_CALL,
      Value::array({ Character::char_id, Character::sessionkey, script().finishNumber, Value::array() }),
      [self](const Value& reply) {
        if (auto chapter = self.lock()) chapter->onFinishStageRes(reply);
      },
      false,
      [self](const Value&) {
        // A fault instead of a reply: the chapter stays as it is behind the error display, as for a refusal.
        auto chapter = self.lock();
        auto shell = chapter ? chapter->m_main.lock() : nullptr;
        if (!shell || chapter->m_ended) return;
        shell->loading(false);
        shell->getError();
      });
}

void NinjaTutorChapter::onFinishStageRes(const Value& raw) {
  auto shell = m_main.lock();
  if (!shell || m_ended) return;
  shell->loading(false);
  const Reply reply(raw);
  const double status = reply.status().value_or(0);
  if (status == 1) {
    destroy();
  } else if (status > 1) {
    shell->showMessage(reply.message());
    destroy();
  } else {
    shell->getError(reply.error());
  }
}

void NinjaTutorChapter::destroy() {
  if (m_ended) return;
  m_ended = true;
  auto keep = shared_from_this();
  if (auto shell = m_main.lock()) {
    shell->resetExamBooleans();
    shell->loadPanel("Panels.Village");
    shell->loadPanel("Panels.HUD");
  }
  if (player_mc && player_mc->bodySlot()) {
    GF::removeAllChild(player_mc->bodySlot().get());
    player_mc->bodySlot()->removeFromParent();
  }
  for (const auto& picture : m_pictures) GF::removeAllChild(picture.get());
  GF::removeAllChild(panelMC.get());
  m_maps.clear();
  m_pictures.clear();
  m_npcs.clear();
  m_map = nullptr;
  player_mc = nullptr;
}

std::shared_ptr<DisplayObject> NinjaTutorChapter::mapClip() const { return m_map ? m_map->map_mc() : nullptr; }

void NinjaTutorChapter::setEnemyKilled(int battle) {
  if (battle >= 1 && battle <= MAX_FLAGS) m_killed[static_cast<size_t>(battle - 1)] = true;
}

void NinjaTutorChapter::hideMaps() {
  for (const auto& picture : m_pictures)
    if (picture) picture->setVisible(false);
}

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
  if (stage && !stage->ended() && &stage->script() == &chapter) {
    switch (chapter.progress) {
      case ChapterScript::Progress::KillFlags: {
        const int n = battleOfMission(chapter);
        stage->setEnemyKilled(n);
        if (n == chapter.battles()) stage->showFinalDialog();
        break;
      }
      case ChapterScript::Progress::TwoBattles:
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
  closeExamBattle(shell);
}

}  // namespace dw
