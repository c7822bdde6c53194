// The scripts of the ninja tutor chapters run by NinjaTutorChapter, one per chapter, and their controllers.
#include "com/utils/DisplayNames.h"
#include "missions/ExamManager.h"
#include "missions/NinjaTutorChapter.h"
#include "missions/NinjaTutorStoryTexts.h"

namespace dw {

using Progress = ChapterScript::Progress;

namespace {

// Shared body of the seven make functions. Chapter supplies the script and Language the story
// lines; the template asks nothing of Language but a default constructor and a textArr that fits
// the controller's lines parameter, so the pairing is entirely up to the caller.
template <typename Chapter, typename Language>
std::shared_ptr<Chapter> makeChapter(main& shell, const std::shared_ptr<MovieClip>& root) {
  // The Language object is a temporary that ends with this statement. That is fine for the lines,
  // since the constructor takes them as a vector by value, but the script is held through a
  // pointer (m_script) and so has to be the static SCRIPT, never a local one.
  auto chapter = std::make_shared<Chapter>(shell, root, Chapter::SCRIPT, Language {}.textArr);
  // When make returns, the maps are built, the opening chain is open and the first map is entered.
  // Code that constructs a chapter directly through the inherited constructor has to make this
  // call itself.
  chapter->initMap();
  return chapter;
}

// The three enemies of a battle of the later chapters: its lead and two of the trial's guards.
std::vector<const char*> withGuards(const char* lead) { return { lead, "ene_345", "ene_345" }; }

}  // namespace

// Figure, battle and enemy list share one number. Touching enemy_mc1 means number 2: figure
// ene_349, battle 2, mission id "ninja_tutor_s1c2_2", code "tutor_s1c2_2" and the second
// battleEnemies entry. The first map's exit waits for flags 1 to 3, so beating 1 and 3 alone
// leaves it shut. Figure 4 waits on the second map and brings ene_347 and ene_346, which have no
// figure of their own. The fields must stay in the order ChapterScript declares them, as
// designated initializers require.
const ChapterScript Mission_259::SCRIPT {
  .name = "Mission_259",
  .chapter = "S1C2",
  .finishNumber = 25,
  .portraits = { "npcGirl", "npcPain1", "npcMonsterRed" },
  .figures = { "ene_348", "ene_349", "ene_350", "ene_356" },
  .maps = {
    { .enemies = { { "enemy_mc0", 1 }, { "enemy_mc1", 2 }, { "enemy_mc2", 3 } }, .exit = "linkAreaMc", .exitNeeds = 3 },
    { .enemies = { { "enemy_mc", 4 } }, .entry = { { 3, nullptr }, { 4, "npcPain1" } } },
  },
  .progress = Progress::KillFlags,
  .goMarker = true,
  .opening = { { 0, "npcGirl" }, { 1, "npcMonsterRed" }, { 2, nullptr } },
  .afterFirstBattle = {},
  .closing = { { 5, "npcPain1" } },
  .fail = { { 6, "npcMonsterRed" }, { 7, "npcPain1" } },
  .flag = &ShellBattleFlags::is_ninja_tutor_exam_s1c2,
  .missionPrefix = "ninja_tutor_s1c2_",
  .codePrefix = "tutor_s1c2_",
  .background = "mission_259",
  .numberedBackground = false,
  .battleEnemies = { { "ene_348" }, { "ene_349" }, { "ene_350" }, { "ene_356", "ene_347", "ene_346" } },
};

// One figure, two battles: walking into enemy_mc starts battle 1 against ene_357 and two guards,
// and the end of afterFirstBattle starts battle 2 against ene_358 and two guards. No figure starts
// the second battle, which is why ene_358 is missing from figures. The box numbers are indexes
// into the story lines, counted from 0, and run on from chain to chain: 0 to 7 before the battles
// (without 1), 8 to 12 between them, 13 on a win, 14 and 15 on a loss.
const ChapterScript Mission_260::SCRIPT {
  .name = "Mission_260",
  .chapter = "S2C2",
  .finishNumber = 27,
  .portraits = { "npcGirl", "npcPain2", "npcMonsterBlue", "npcWhitePuppet" },
  .figures = { "ene_357" },
  .maps = { { .enemies = { { "enemy_mc", 1 } } } },
  .progress = Progress::TwoBattles,
  .goMarker = false,
  // Line 1 is the scene's pause between the first two speakers; no box shows it.
  .opening = { { 0, nullptr },
               { 2, "npcGirl" },
               { 3, "npcPain2" },
               { 4, "npcPain2" },
               { 5, "npcWhitePuppet" },
               { 6, nullptr },
               { 7, nullptr } },
  .afterFirstBattle = { { 8, nullptr }, { 9, nullptr }, { 10, "npcPain2" }, { 11, nullptr }, { 12, "npcMonsterBlue" } },
  .closing = { { 13, "npcPain2" } },
  .fail = { { 14, "npcMonsterBlue" }, { 15, "npcPain2" } },
  .flag = &ShellBattleFlags::is_ninja_tutor_exam_s2c2,
  .missionPrefix = "ninja_tutor_s2c2_",
  .codePrefix = "tutor_s2c2_",
  .background = "mission_260",
  .numberedBackground = false,
  .battleEnemies = { withGuards("ene_357"), withGuards("ene_358") },
};

const ChapterScript Mission_261::SCRIPT {
  .name = "Mission_261",
  .chapter = "S3C2",
  .finishNumber = 29,
  .portraits = { "npcBrownHair", "npcBlueHair", "npcPain3" },
  .figures = { "ene_359" },
  .maps = { { .enemies = { { "enemy_mc", 1 } } } },
  .progress = Progress::OneBattle,
  .goMarker = false,
  .opening = { { 0, "npcBlueHair" },
               { 1, "npcBrownHair" },
               { 2, "npcPain3" },
               { 3, nullptr },
               { 4, "npcBrownHair" },
               { 5, "npcPain3" },
               { 6, nullptr } },
  .afterFirstBattle = {},
  .closing = { { 7, nullptr }, { 8, "npcPain3" } },
  .fail = { { 9, nullptr } },
  .flag = &ShellBattleFlags::is_ninja_tutor_exam_s3c2,
  .missionPrefix = "ninja_tutor_s3c2_",
  .codePrefix = "tutor_s3c2_",
  .background = "mission_261",
  .numberedBackground = false,
  .battleEnemies = { withGuards("ene_359") },
};

const ChapterScript Mission_262::SCRIPT {
  .name = "Mission_262",
  .chapter = "S4C2",
  .finishNumber = 31,
  .portraits = { "npcBrownHair", "npcPain4" },
  .figures = { "ene_360" },
  .maps = { { .enemies = { { "enemy_mc", 1 } } } },
  .progress = Progress::OneBattle,
  .goMarker = false,
  .opening = { { 0, "npcPain4" },
               { 1, "npcBrownHair" },
               { 2, nullptr },
               { 3, "npcPain4" },
               { 4, "npcBrownHair" },
               { 5, nullptr },
               { 6, "npcPain4" } },
  .afterFirstBattle = {},
  .closing = { { 7, nullptr }, { 8, nullptr }, { 9, "npcBrownHair" } },
  .fail = { { 10, nullptr } },
  .flag = &ShellBattleFlags::is_ninja_tutor_exam_s4c2,
  .missionPrefix = "ninja_tutor_s4c2_",
  .codePrefix = "tutor_s4c2_",
  .background = "mission_262",
  .numberedBackground = false,
  .battleEnemies = { withGuards("ene_360") },
};

// Finish numbers run through the stages two at a time from 24, so stage 5 chapter 2 is 24 + 2 * 4
// + 1 = 33. The exam board's chapter table carries the same number in its "stage5c2" row, and the
// two have to agree.
const ChapterScript Mission_263::SCRIPT {
  .name = "Mission_263",
  .chapter = "S5C2",
  .finishNumber = 33,
  .portraits = { "npcBrownHair", "npcBlueHair", "npcPain5" },
  .figures = { "ene_361" },
  .maps = { { .enemies = { { "enemy_mc", 1 } } } },
  .progress = Progress::OneBattle,
  .goMarker = false,
  .opening = { { 0, "npcBrownHair" }, { 1, "npcBlueHair" }, { 2, "npcPain5" }, { 3, nullptr } },
  .afterFirstBattle = {},
  .closing = { { 4, nullptr }, { 5, nullptr }, { 6, nullptr }, { 7, nullptr }, { 8, "npcPain5" }, { 9, nullptr } },
  .fail = { { 10, "npcPain5" } },
  .flag = &ShellBattleFlags::is_ninja_tutor_exam_s5c2,
  .missionPrefix = "ninja_tutor_s5c2_",
  .codePrefix = "tutor_s5c2_",
  .background = "mission_263",
  .numberedBackground = false,
  .battleEnemies = { withGuards("ene_361") },
};

// The order of figures is the order of play, not of the enemy names, and battleEnemies follows it:
// map 3 shows ene_353 and battle 3 is fought against three of them on part "BattleBG3". Moving an
// enemy means changing both lists. Number 5 is the highest the kill flags can hold (MAX_FLAGS), so
// a sixth figure needs that raised first. The last map has no exit because winning battle 5 leads
// to the closing chain.
const ChapterScript Mission_264::SCRIPT {
  .name = "Mission_264",
  .chapter = "S6C1",
  .finishNumber = 34,
  .portraits = { "npcKage", "npcPain6" },
  .figures = { "ene_352", "ene_354", "ene_353", "ene_351", "ene_355" },
  // Five maps walked in order, one enemy each; each map's gate waits for every enemy so far.
  .maps = {
    { .enemies = { { "enemy_mc", 1 } }, .exit = "linkAreaMc.link_1", .exitNeeds = 1 },
    { .enemies = { { "enemy_mc", 2 } }, .exit = "linkAreaMc.link_1", .exitNeeds = 2,
      .entry = { { 13, "npcPain6" }, { 14, nullptr } } },
    { .enemies = { { "enemy_mc", 3 } }, .exit = "linkAreaMc.link_1", .exitNeeds = 3,
      .entry = { { 15, nullptr }, { 16, "npcPain6" } } },
    { .enemies = { { "enemy_mc", 4 } }, .exit = "linkAreaMc.link_1", .exitNeeds = 4,
      .entry = { { 17, "npcPain6" }, { 18, nullptr } } },
    { .enemies = { { "enemy_mc", 5 } }, .entry = { { 19, "npcPain6" }, { 20, nullptr } } },
  },
  .progress = Progress::KillFlags,
  .goMarker = false,
  .opening = { { 0, nullptr }, { 1, "npcKage" }, { 2, "npcPain6" }, { 3, nullptr }, { 4, "npcPain6" }, { 5, nullptr },
               { 6, "npcPain6" }, { 7, nullptr }, { 8, nullptr }, { 9, "npcPain6" }, { 10, nullptr },
               { 11, "npcPain6" }, { 12, nullptr } },
  .afterFirstBattle = {},
  .closing = { { 21, nullptr } },
  .fail = { { 22, nullptr } },
  .flag = &ShellBattleFlags::is_ninja_tutor_exam_s6c1,
  .missionPrefix = "ninja_tutor_s6c1_",
  .codePrefix = "tutor_s6c1_",
  .background = "mission_264",
  .numberedBackground = true,
  .battleEnemies = { { "ene_352", "ene_352", "ene_352" }, { "ene_354", "ene_354", "ene_354" },
                     { "ene_353", "ene_353", "ene_353" }, { "ene_351", "ene_351", "ene_351" },
                     { "ene_355", "ene_355", "ene_355" } },
};

const ChapterScript Mission_265::SCRIPT {
  .name = "Mission_265",
  .chapter = "S6C2",
  .finishNumber = 35,
  .portraits = { "npcPain6", "npcPain7" },
  .figures = { "ene_362" },
  .maps = { { .enemies = { { "enemy_mc", 1 } } } },
  .progress = Progress::TwoBattles,
  .goMarker = false,
  .opening = { { 0, "npcPain6" }, { 1, nullptr }, { 2, "npcPain6" }, { 3, nullptr } },
  .afterFirstBattle = { { 4, "npcPain6" },
                        { 5, nullptr },
                        { 6, "npcPain6" },
                        { 7, nullptr },
                        { 8, "npcPain6" },
                        { 9, "npcPain7" },
                        { 10, nullptr },
                        { 11, "npcPain7" },
                        { 12, nullptr },
                        { 13, "npcPain7" },
                        { 14, nullptr },
                        { 15, "npcPain7" },
                        { 16, nullptr },
                        { 17, "npcPain7" },
                        { 18, nullptr },
                        { 19, "npcPain7" },
                        { 20, nullptr },
                        { 21, "npcPain7" },
                        { 22, nullptr } },
  .closing = { { 23, nullptr }, { 24, nullptr } },
  .fail = { { 25, "npcPain7" } },
  .flag = &ShellBattleFlags::is_ninja_tutor_exam_s6c2,
  .missionPrefix = "ninja_tutor_s6c2_",
  .codePrefix = "tutor_s6c2_",
  .background = "mission_265",
  .numberedBackground = false,
  .battleEnemies = { withGuards("ene_362"), { "ene_363", "ene_362" } },
};

// Each make names its own class and its own texts. A Language of another chapter would compile
// just as well and show the wrong lines, since the scripts refer to lines by index alone.
std::shared_ptr<Mission_259> Mission_259::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  return makeChapter<Mission_259, Mission_259_Language>(shell, root);
}
std::shared_ptr<Mission_260> Mission_260::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  return makeChapter<Mission_260, Mission_260_Language>(shell, root);
}
std::shared_ptr<Mission_261> Mission_261::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  return makeChapter<Mission_261, Mission_261_Language>(shell, root);
}
std::shared_ptr<Mission_262> Mission_262::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  return makeChapter<Mission_262, Mission_262_Language>(shell, root);
}
std::shared_ptr<Mission_263> Mission_263::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  return makeChapter<Mission_263, Mission_263_Language>(shell, root);
}
std::shared_ptr<Mission_264> Mission_264::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  return makeChapter<Mission_264, Mission_264_Language>(shell, root);
}
std::shared_ptr<Mission_265> Mission_265::make(main& shell, const std::shared_ptr<MovieClip>& root) {
  return makeChapter<Mission_265, Mission_265_Language>(shell, root);
}

// The string repeats the class name and the script's name field, so a rename has to change all
// three. A further chapter needs its line here as well as its class declaration in the header, a
// SCRIPT, a make and a flag in ShellBattleFlags.
DW_REGISTER_EXAM_STAGE("Mission_259", Mission_259);
DW_REGISTER_EXAM_STAGE("Mission_260", Mission_260);
DW_REGISTER_EXAM_STAGE("Mission_261", Mission_261);
DW_REGISTER_EXAM_STAGE("Mission_262", Mission_262);
DW_REGISTER_EXAM_STAGE("Mission_263", Mission_263);
DW_REGISTER_EXAM_STAGE("Mission_264", Mission_264);
DW_REGISTER_EXAM_STAGE("Mission_265", Mission_265);

}  // namespace dw
