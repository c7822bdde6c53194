// The shell's loaders of exam stages and stage movies: the stage tables of the chunin, jounin, special jounin and
// ninja tutor exams, the grade-S stages 4 and 5 with their battles, the ambush run, mission minigames, exam enemy figures
// and the battles' background movies. They are operations of the document object, defined beside the stage
// controllers and the battle they start, so that the shell need not reach up into either.
#include <array>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/AssetsLoader.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "com/utils/NumberUtil.h"
#include "missions/ExamManager.h"
#include "missions/ExamStage.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using platform::movie::ClassSpace;
using platform::movie::Movie;

namespace {

constexpr std::string_view MOVIE_EXTENSION = ".dwm";
constexpr const char* MOVIE_CONTROLLER_NAME = "JOUNIN_STAGE";

struct StageRow {
  std::string_view name;
  std::string_view movie;  // in mission/; "" for a stage without a movie
  int stage, chapter;  // the compiled controller's key; chapter 0 for a movie controller
};

// The chunin stages 3 to 5 are chains of dialogue and battles with no movie of their own.
constexpr std::array<StageRow, 5> CHUNIN_STAGES = { {
    { "stage1", "mission_55", 1, 0 },
    { "stage2", "mission_56", 2, 0 },
    { "stage3", "", 3, 0 },
    { "stage4", "", 4, 0 },
    { "stage5", "", 5, 0 },
} };

constexpr std::array<StageRow, 5> JOUNIN_STAGES = { {
    { "stage1", "mission_132", 1, 0 },
    { "stage2", "mission_133", 2, 0 },
    { "stage3", "mission_134", 3, 0 },
    { "stage4", "", 4, 0 },
    { "stage5", "mission_136", 5, 0 },
} };

constexpr std::array<StageRow, 13> SPECIAL_JOUNIN_STAGES = { {
    { "stage1c1", "mission_200", 1, 1 },
    { "stage1c2", "mission_205", 1, 2 },
    { "stage2c1", "mission_202", 2, 1 },
    { "stage2c2", "mission_206", 2, 2 },
    { "stage3c1", "mission_203", 3, 1 },
    { "stage3c2", "mission_207", 3, 2 },
    { "stage4c1", "mission_204", 4, 1 },
    { "stage4c2", "mission_208", 4, 2 },
    { "stage5c1", "mission_201", 5, 1 },
    { "stage5c2", "mission_209", 5, 2 },
    { "stage6c1", "mission_210", 6, 1 },
    { "stage6c2", "mission_211", 6, 2 },
    { "stage6c3", "mission_212", 6, 3 },
} };

constexpr std::array<StageRow, 12> NINJA_TUTOR_STAGES = { {
    { "stage1c1", "mission_250", 1, 1 },
    { "stage1c2", "mission_259", 1, 2 },
    { "stage2c1", "mission_249", 2, 1 },
    { "stage2c2", "mission_260", 2, 2 },
    { "stage3c1", "mission_248", 3, 1 },
    { "stage3c2", "mission_261", 3, 2 },
    { "stage4c1", "mission_247", 4, 1 },
    { "stage4c2", "mission_262", 4, 2 },
    { "stage5c1", "mission_251", 5, 1 },
    { "stage5c2", "mission_263", 5, 2 },
    { "stage6c1", "mission_264", 6, 1 },
    { "stage6c2", "mission_265", 6, 2 },
} };

template <size_t N>
const StageRow* rowOf(const std::array<StageRow, N>& table, std::string_view name) {
  for (const StageRow& row : table)
    if (row.name == name) return &row;
  return nullptr;
}

// A stage with a compiled controller: chapter 2, or stage 6. The others take their controller's name from the class
// that their movie exports, which is named as the movie is.
bool hasCompiledController(std::string_view name) {
  const size_t c = name.find('c');
  if (c == std::string_view::npos) return true;
  return name.substr(c + 1) == "2" || name.substr(0, c) == "stage6";
}

std::string movieClassName(std::string_view movie) {
  std::string name(movie);
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

const std::array<std::array<std::string_view, 3>, 7> GRADE_S_4_ENEMIES = { {
    { "ene_453", "ene_452", "ene_453" },
    { "ene_451", "ene_453", "ene_451" },
    { "ene_454", "", "" },
    { "ene_452", "ene_451", "ene_452" },
    { "ene_454", "", "" },
    { "ene_453", "ene_453", "ene_451" },
    { "ene_454", "", "" },
} };
const std::array<std::array<std::string_view, 3>, 4> GRADE_S_5_ENEMIES = { {
    { "ene_456", "ene_456", "ene_458" },
    { "ene_458", "ene_456", "ene_458" },
    { "ene_457", "ene_456", "ene_457" },
    { "ene_459", "ene_458", "ene_456" },
} };

void startBattleAgainst(main& shell, std::string_view mode, const std::string& background, const std::string& part,
                        const std::vector<std::string>& enemies) {
  auto battle = BattleManager::openScreen(shell);
  BattleManager::init(battle, &shell, mode, background, part);
  BattleManager::addPlayerToTeam("player", "char_" + platform::toString(Character::char_id));
  for (const std::string& id : enemies) BattleManager::addPlayerToTeam("enemy", id);
  BattleManager::startBattle();
}

ExamStage* stageOf(main& shell) { return dynamic_cast<ExamStage*>(shell.exam_stage.get()); }

// The new stage in main.exam_stage; the one it replaces is destroyed first, so that nothing of it (a timer, a reply,
// a dialogue's click) runs on under the new one.
void replaceStage(main& shell, std::shared_ptr<MovieClip> stage) {
  if (auto* old = dynamic_cast<Destroyable*>(shell.exam_stage.get())) old->destroy();
  shell.exam_stage = std::move(stage);
}

}  // namespace

// --- loading a stage movie -----------------------------------------------------------------------------------------

namespace {

using Loaded = std::function<void(main&, const std::shared_ptr<Movie>&)>;

// The stage movie on the "panels" queue, emptied first when asked. Only the latest stage load of the shell counts:
// a stage asked for while another loads replaces it.
void loadStageMovie(main& shell, const std::string& path, bool emptyQueue, Loaded loaded) {
  auto queue = shell.getLoader("panels");
  if (!queue) {
    shell.loading(false);
    shell.showMessage(main::STAGE_LOAD_FAILED);
    return;
  }
  if (emptyQueue) queue->removeAll();
  static uint64_t serial = 0;
  const std::string key = "stage#" + std::to_string(++serial);
  struct Tokens {
    platform::LoaderQueue::ListenerToken complete { 0 }, error { 0 };
  };
  auto tokens = std::make_shared<Tokens>();
  std::weak_ptr<main> self = std::static_pointer_cast<main>(shell.shared_from_this());
  std::weak_ptr<platform::LoaderQueue> weakQueue = queue;
  auto finish = [weakQueue, tokens, key] {
    if (auto q = weakQueue.lock()) {
      q->removeListener(tokens->complete);
      q->removeListener(tokens->error);
      q->remove(key);
    }
  };
  auto fail = [self, path](const std::string& why) {
    Log::warning("loadStage", path + ": " + why);
    if (auto m = self.lock()) {
      m->loading(false);
      m->showMessage(main::STAGE_LOAD_FAILED);
    }
  };
  tokens->complete = queue->addListener(
      platform::LoaderEventKind::ItemComplete,
      [self, weakQueue, key, finish, fail, loaded = std::move(loaded)](const platform::LoaderEvent& e) {
        if (!e.item || e.item->key != key) return;
        auto q = weakQueue.lock();
        const std::string bytes = q ? q->takeContent(key) : std::string();
        finish();
        auto shellNow = self.lock();
        if (!shellNow) return;
        auto movie = Movie::load(bytes);
        if (!movie) {
          fail("unreadable movie: " + movie.error);
          return;
        }
        loaded(*shellNow, movie.movie);
      });
  tokens->error =
      queue->addListener(platform::LoaderEventKind::Error, [key, finish, fail](const platform::LoaderEvent& e) {
        if (!e.item || e.item->key != key) return;
        finish();
        fail(e.item->error.empty() ? "did not load" : e.item->error);
      });
  platform::LoadOptions options;
  options.key = key;
  queue->add(path + std::string(MOVIE_EXTENSION), options);
  queue->start();
}

// A compiled controller on the loaded movie: the previous stage reset, the controller made, the movie shown.
void onStageSWFLoaded(main& shell, const std::shared_ptr<Movie>& movie) {
  auto root = movie->makeRoot();
  shell.exam_panel_mc = root;
  shell.loading(false);
  if (shell.exam_stage) {
    shell.resetExamBooleans();
    replaceStage(shell, nullptr);
  }
  const ExamStageClass controller = ExamManager::getStageClass(shell.exam_msn_class);
  if (!controller.compiled()) {
    shell.showMessage(main::STAGE_NOT_AVAILABLE);
    return;
  }
  replaceStage(shell, controller.make(shell, root));
  shell.loadSwfPanel();
}

// A controller named by the movie's exported class: the class's clip is its art. The previous stage is not reset.
void onStageSWFLoaded1(main& shell, const std::shared_ptr<Movie>& movie) {
  shell.loading(false);
  auto space = ClassSpace::childOf(ClassSpace::applicationSpace());
  space->addMovie(movie);
  auto art = std::dynamic_pointer_cast<MovieClip>(space->make(shell.exam_msn_class));
  const ExamStageClass controller = ExamManager::getStageClass(shell.exam_msn_class);
  if (!art || !controller.compiled()) {
    Log::warning("loadStage", shell.exam_msn_class + (art ? " has no controller" : " is not in its movie"));
    shell.showMessage(art ? main::STAGE_NOT_AVAILABLE : main::STAGE_LOAD_FAILED);
    return;
  }
  replaceStage(shell, controller.make(shell, art));
  shell.exam_stage->setName(MOVIE_CONTROLLER_NAME);
  shell.loadSwfPanel1();
}

}  // namespace

bool main::canStartExamStage() {
  if (!Character::character_skill_set.empty()) return true;
  showMessage(NO_SKILL_EQUIPPED);
  return false;
}

namespace {

// A stage of five: its movie through onStageSWFLoaded, or, for a stage without one, the controller made with the
// shell alone and the screen host emptied.
bool loadStageOfFive(main& shell, const std::array<StageRow, 5>& table, std::string_view stage,
                     ExamStageClass (*compiled)(int), const char* caller) {
  if (!shell.canStartExamStage()) return false;
  const StageRow* row = rowOf(table, stage);
  const ExamStageClass controller = row ? compiled(row->stage) : ExamStageClass {};
  if (!controller.compiled()) {
    Log::warning(caller, std::string(stage) + " has no controller");
    shell.showMessage(main::STAGE_NOT_AVAILABLE);
    return false;
  }
  shell.exam_msn_class = controller.name;
  if (row->movie.empty()) {
    replaceStage(shell, controller.make(shell, nullptr));
    shell.removeAllChildsFromLoader();
    return true;
  }
  shell.exam_msn = "mission/" + std::string(row->movie);
  loadStageMovie(shell, shell.exam_msn, false, onStageSWFLoaded);
  return true;
}

}  // namespace

bool main::loadStage(std::string_view stage) {
  return loadStageOfFive(*this, CHUNIN_STAGES, stage, ExamManager::getChuninExamClass, "loadStage");
}

bool main::loadJouninStage(std::string_view stage) {
  return loadStageOfFive(*this, JOUNIN_STAGES, stage, ExamManager::getJouninExamClass, "loadJouninStage");
}

namespace {

template <size_t N>
bool loadChapterStage(main& shell, const std::array<StageRow, N>& table, std::string_view stage,
                      ExamStageClass (*compiled)(int, int), bool examSkillPool) {
  if (!shell.canStartExamStage()) return false;
  const StageRow* row = rowOf(table, stage);
  ExamStageClass controller;
  const bool fromTable = row && hasCompiledController(stage);
  if (row)
    controller =
        fromTable ? compiled(row->stage, row->chapter) : ExamManager::getStageClass(movieClassName(row->movie));
  if (!controller.compiled()) {
    Log::warning("loadStage", std::string(stage) + " has no controller");
    shell.showMessage(main::STAGE_NOT_AVAILABLE);
    return false;
  }
  shell.exam_msn = "mission/" + std::string(row->movie);
  shell.exam_msn_class = controller.name;
  if (examSkillPool && stage == "stage3c1") shell.use_exam_skill_pool = true;
  loadStageMovie(shell, shell.exam_msn, true, fromTable ? onStageSWFLoaded : onStageSWFLoaded1);
  return true;
}

}  // namespace

bool main::loadSpecialJouninStage(std::string_view stage) {
  return loadChapterStage(*this, SPECIAL_JOUNIN_STAGES, stage, ExamManager::getSpecialJouninExamClass, true);
}

bool main::loadNinjaTutorStage(std::string_view stage) {
  return loadChapterStage(*this, NINJA_TUTOR_STAGES, stage, ExamManager::getNinjaTutorExamClass, false);
}

void main::loadSwfPanel1(DisplayObjectPtr clip) {
  removeAllChildsFromLoader();
  if (!clip) clip = exam_stage;
  if (clip) loader()->addChild(clip);
}

void main::resetExamBooleans() {
  BattleManager::closeScreen(*this);
  use_exam_skill_pool = false;
  auto& flags = static_cast<ShellBattleFlags&>(*this);
  // The grade-S flags (the ambush's among them) and the carried status outlive the reset: the grade-S stages and the
  // ambush run end them themselves.
  std::vector<platform::Value> carried = std::move(flags.remainingStatus);
  const bool gradeS4 = flags.is_grade_s_stage_4, gradeS5 = flags.is_grade_s_stage_5;
  flags = ShellBattleFlags {};
  flags.remainingStatus = std::move(carried);
  flags.is_grade_s_stage_4 = gradeS4;
  flags.is_grade_s_stage_5 = gradeS5;
  for (bool* flag : { &Character::is_jounin_stage_4, &Character::is_jounin_stage_5_1, &Character::is_jounin_stage_5_2,
                      &Character::is_jounin_stage_5_2_set })
    *flag = false;
  if (auto* stageClip = dynamic_cast<DisplayObjectContainer*>(exam_stage.get())) GF::removeAllChild(stageClip);
  exam_enemy = nullptr;
  exam_enemy_mc = nullptr;
}

// --- grade-S stages 4 and 5 ------------------------------------------------------------------------------------

namespace {

bool loadGradeS(main& shell, int stage) {
  const ExamStageClass controller = ExamManager::getGradeSClass(stage);
  if (!controller.compiled()) {
    shell.showMessage(main::STAGE_NOT_AVAILABLE);
    return false;
  }
  // The battle engine hands the stage back by these names after each won battle; the steps live in the shell.
  main* m = &shell;
  shell.battleChains["continueStage4GradeS"] = [m](int) { m->continueStage4GradeS(); };
  shell.battleChains["continueStage5GradeS"] = [m](int) { m->continueStage5GradeS(); };
  shell.exam_msn_class = controller.name;
  loadStageMovie(shell, "mission/mission_" + std::to_string(stage == 4 ? 277 : 278), true,
                 [](main& m, const std::shared_ptr<Movie>& movie) {
                   auto root = movie->makeRoot();
                   m.exam_panel_mc = root;
                   replaceStage(m, ExamManager::getStageClass(m.exam_msn_class).make(m, root));
                   m.loadSwfPanel();
                 });
  return true;
}

void startGradeSBattle(main& shell, int stage, int n) {
  const int battles = stage == 4 ? 7 : 4;
  if (n < 1 || n > battles) {
    Log::warning("startGradeSBattle", "stage " + std::to_string(stage) + " has no battle " + std::to_string(n));
    return;
  }
  BattleManager::closeScreen(shell);
  if (auto* controller = stageOf(shell))
    if (auto map = controller->mapClip()) map->setVisible(false);
  shell.grade_s_battle_counter = n;
  (stage == 4 ? shell.is_grade_s_stage_4 : shell.is_grade_s_stage_5) = true;
  std::vector<std::string> enemies;
  const auto& row = stage == 4 ? GRADE_S_4_ENEMIES[n - 1] : GRADE_S_5_ENEMIES[n - 1];
  for (std::string_view id : row)
    if (!id.empty()) enemies.emplace_back(id);
  const std::string part = stage == 4 ? "BattleBG" + std::to_string(n) : (n == 4 ? "BattleBG1" : "BattleBG");
  startBattleAgainst(shell, BattleVars::MISSION_MATCH, "mission_" + std::to_string(stage == 4 ? 277 : 278), part,
                     enemies);
}

// Back on the walk map after a won battle. The battle screen is destroyed here: a screen only taken off the host
// would keep its timers, sounds and listeners running under the map.
void continueGradeS(main& shell) {
  const int n = shell.grade_s_battle_counter;
  if (auto* controller = stageOf(shell)) {
    if (auto map = controller->mapClip()) map->setVisible(true);
    controller->setEnemyKilled(n);
  }
  BattleManager::closeScreen(shell);
}

}  // namespace

bool main::loadStage4GradeS() { return loadGradeS(*this, 4); }
bool main::loadStage5GradeS() { return loadGradeS(*this, 5); }
void main::startStage4GradeSBattle(int n) { startGradeSBattle(*this, 4, n); }
void main::startStage5GradeSBattle(int n) { startGradeSBattle(*this, 5, n); }
void main::continueStage4GradeS() { continueGradeS(*this); }
void main::continueStage5GradeS() { continueGradeS(*this); }

// --- the ambush run ----------------------------------------------------------------------------------------------

bool main::loadAmbushBattle() {
  const ExamStageClass controller = ExamManager::getStageClass("Ambush");
  if (!controller.compiled()) {
    showMessage(STAGE_NOT_AVAILABLE);
    return false;
  }
  battleChains["continueAmbushBattle"] = [this](int) { continueAmbushBattle(); };
  loadStageMovie(*this, "swfpanels/Ambush", false, [](main& m, const std::shared_ptr<Movie>& movie) {
    auto root = movie->makeRoot();
    replaceStage(m, ExamManager::getStageClass("Ambush").make(m, root));
    // The map screen emptied the host before it asked for the run.
    m.loader()->addChild(root);
  });
  return true;
}

void main::startAmbushBattle() {
  BattleManager::closeScreen(*this);
  const AmbushBattleData& data = ambushBattleData;
  std::vector<std::string> enemies;
  if (data.current_engagement != data.max_engagement) {
    const int draws = Character::is_delivery_event ? NumberUtil::randomInt(1, 3) : 3;
    for (int i = 0; i < draws && !data.random_enemy.empty(); ++i)
      enemies.push_back(data.random_enemy[static_cast<size_t>(
          NumberUtil::randomInt(0, static_cast<int32_t>(data.random_enemy.size()) - 1))]);
  } else {
    enemies = data.final_enemy;
  }
  is_ambush_battle = true;
  if (Character::is_delivery_event) {
    static constexpr std::array<const char*, 3> BACKGROUNDS = { "mission_1032", "mission_1033", "mission_1034" };
    startBattleAgainst(*this, BattleVars::EVENT_MATCH, BACKGROUNDS[static_cast<size_t>(NumberUtil::randomInt(0, 2))],
                       "BattleBG", enemies);
  } else {
    startBattleAgainst(*this, BattleVars::MISSION_MATCH, "mission_04", "BattleBG", enemies);
  }
}

void main::continueAmbushBattle() {
  if (auto* controller = stageOf(*this)) controller->resume();
  // The battle screen stays in `combat`: the run's next engagement destroys it.
  if (combat) combat->removeFromParent();
}

// --- minigames, enemy figures, backgrounds -------------------------------------------------------------------------

bool main::loadMissionMiniGame(std::string movieName, std::string className, std::string folder) {
  const ExamStageClass controller = ExamManager::getStageClass(className);
  if (!controller.compiled() || !AssetsLoader::isMovieId(movieName) || !AssetsLoader::isMovieId(folder)) {
    showMessage(STAGE_NOT_AVAILABLE);
    return false;
  }
  exam_msn_class = className;
  loadStageMovie(*this, folder + "/" + movieName, false, [](main& m, const std::shared_ptr<Movie>& movie) {
    auto space = ClassSpace::childOf(ClassSpace::applicationSpace());
    space->addMovie(movie);
    auto art = std::dynamic_pointer_cast<MovieClip>(space->make(m.exam_msn_class));
    if (!art) art = movie->makeRoot();
    auto game = ExamManager::getStageClass(m.exam_msn_class).make(m, art);
    m.removeAllChildsFromLoader();
    if (game) m.loader()->addChild(game);
  });
  return true;
}

void main::getEnemy(std::string_view enemyId, const std::shared_ptr<DisplayObjectContainer>& holder) {
  if (!holder) return;
  GF::removeAllChild(holder.get());
  Tolvenhart::loadIconSWF("enemy", enemyId, holder, IconType(enemyId));
  exam_enemy = std::string(enemyId);
  exam_enemy_mc = holder;
}

void main::loadSwf(std::string_view folder, std::string_view name, MovieCallback onComplete) {
  loadMovieOnQueue("combat", std::string(folder) + "/" + std::string(name), std::move(onComplete));
}

}  // namespace dw
