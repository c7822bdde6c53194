/*
 * Sets up five one-battle exam chapters as data and registers a factory for each with the stage
 * loader. A shared helper fills in the script fields the five have in common, so each definition
 * gives only its names, finish number, speakers, enemy, flag and background. When a chapter is
 * made, its script is joined with the story lines of its language struct and the map is
 * initialised before the controller is returned. The mission numbers do not follow the stage
 * order: stage 1 is 250, stage 4 is 247 and stage 5 is 251.
 */
#include "missions/NinjaTutorFirstChapters.h"

#include "com/utils/DisplayNames.h"
#include "missions/ExamManager.h"
#include "missions/NinjaTutorStoryTexts.h"

namespace dw {

using Progress = ChapterScript::Progress;

namespace {

// The chapter's art is the controller's own (the kit puts it inside), and the loader shows the controller.
template <typename Chapter, typename Language>
std::shared_ptr<Chapter> makeChapter(main& shell, const std::shared_ptr<MovieClip>& art) {
  // The language object is a temporary that ends with this statement, so the controller has to own
  // its lines rather than refer to them.
  auto chapter = std::make_shared<Chapter>(shell, art, Chapter::SCRIPT, Language {}.textArr);
  // Runs after construction, when a shared pointer already owns the chapter; shared_from_this
  // cannot be used inside a constructor.
  chapter->initMap();
  return chapter;
}

// The script of a chapter 1: one map with one enemy, fought in one battle on the chapter's own movie.
ChapterScript firstChapter(const char* name, const char* chapter, int finishNumber, std::vector<const char*> portraits,
                           const char* enemy, ChapterChain opening, ChapterChain closing, ChapterChain fail,
                           bool ShellBattleFlags::*flag, const char* missionPrefix, const char* codePrefix,
                           const char* background) {
  // Designated initialisers must keep the order in which ChapterScript declares its fields. The
  // one enemy name fills both the figures and the battle list, so the figure on the map and the
  // opponent fought cannot drift apart.
  return {
    .name = name,
    .chapter = chapter,
    .finishNumber = finishNumber,
    .portraits = std::move(portraits),
    .figures = { enemy },
    .maps = { { .enemies = { { "enemy_mc", 1 } } } },
    .progress = Progress::OneBattle,
    .goMarker = false,
    .opening = std::move(opening),
    .afterFirstBattle = {},
    .closing = std::move(closing),
    .fail = std::move(fail),
    .flag = flag,
    .missionPrefix = missionPrefix,
    .codePrefix = codePrefix,
    .background = background,
    .numberedBackground = false,
    .battleEnemies = { { enemy } },
  };
}

}  // namespace

const ChapterScript Mission_250::SCRIPT =
    firstChapter("Mission_250", "S1C1", 24, { "npcKage" }, "ene_340", { { 0, "npcKage" }, { 1, nullptr } },
                 { { 2, "npcKage" } }, { { 3, "npcKage" } }, &ShellBattleFlags::is_ninja_tutor_exam_s1c1,
                 "ninja_tutor_s1c1_", "tutor_s1c1_", "mission_250");

// Finish numbers rise by two per stage from 24, so stage 2 reports 24 + 2 = 26.
const ChapterScript Mission_249::SCRIPT =
    firstChapter("Mission_249", "S2C1", 26, { "npcBrownHair" }, "ene_341", { { 0, "npcBrownHair" }, { 1, nullptr } },
                 { { 2, "npcBrownHair" } }, { { 3, "npcBrownHair" } }, &ShellBattleFlags::is_ninja_tutor_exam_s2c1,
                 "ninja_tutor_s2c1_", "tutor_s2c1_", "mission_249");

const ChapterScript Mission_248::SCRIPT =
    firstChapter("Mission_248", "S3C1", 28, { "npcBlueHair" }, "ene_342",
                 { { 0, "npcBlueHair" }, { 1, "npcBlueHair" } }, { { 2, "npcBlueHair" } }, { { 3, "npcBlueHair" } },
                 &ShellBattleFlags::is_ninja_tutor_exam_s3c1, "ninja_tutor_s3c1_", "tutor_s3c1_", "mission_248");

const ChapterScript Mission_247::SCRIPT =
    firstChapter("Mission_247", "S4C1", 30, { "npcBrownHair" }, "ene_343", { { 0, "npcBrownHair" }, { 1, nullptr } },
                 { { 2, "npcBrownHair" } }, { { 3, "npcBrownHair" } }, &ShellBattleFlags::is_ninja_tutor_exam_s4c1,
                 "ninja_tutor_s4c1_", "tutor_s4c1_", "mission_247");

const ChapterScript Mission_251::SCRIPT =
    firstChapter("Mission_251", "S5C1", 32, { "npcBlueHair", "npcBrownHair" }, "ene_344",
                 { { 0, "npcBlueHair" }, { 1, "npcBrownHair" } }, { { 2, "npcBlueHair" } }, { { 3, "npcBrownHair" } },
                 &ShellBattleFlags::is_ninja_tutor_exam_s5c1, "ninja_tutor_s5c1_", "tutor_s5c1_", "mission_251");

std::shared_ptr<Mission_250> Mission_250::make(main& shell, const std::shared_ptr<MovieClip>& art) {
  return makeChapter<Mission_250, Mission_250_Language>(shell, art);
}
std::shared_ptr<Mission_249> Mission_249::make(main& shell, const std::shared_ptr<MovieClip>& art) {
  return makeChapter<Mission_249, Mission_249_Language>(shell, art);
}
std::shared_ptr<Mission_248> Mission_248::make(main& shell, const std::shared_ptr<MovieClip>& art) {
  return makeChapter<Mission_248, Mission_248_Language>(shell, art);
}
std::shared_ptr<Mission_247> Mission_247::make(main& shell, const std::shared_ptr<MovieClip>& art) {
  return makeChapter<Mission_247, Mission_247_Language>(shell, art);
}
std::shared_ptr<Mission_251> Mission_251::make(main& shell, const std::shared_ptr<MovieClip>& art) {
  return makeChapter<Mission_251, Mission_251_Language>(shell, art);
}

// Each key repeats the class name that the chapter's movie exports; the loader looks the
// controller up by it.
DW_REGISTER_EXAM_STAGE("Mission_250", Mission_250);
DW_REGISTER_EXAM_STAGE("Mission_249", Mission_249);
DW_REGISTER_EXAM_STAGE("Mission_248", Mission_248);
DW_REGISTER_EXAM_STAGE("Mission_247", Mission_247);
DW_REGISTER_EXAM_STAGE("Mission_251", Mission_251);

}  // namespace dw
