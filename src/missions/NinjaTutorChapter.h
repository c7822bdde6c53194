#pragma once
// The chapters of the ninja tutor exam that run as compiled controllers: each a short story on one to five walk
// maps of its movie (mission/mission_259 and on). Dialogue boxes with the portraits of the chapter's characters
// (clips at the movie's root, by key) open in fixed chains; enemy figures stand on the maps and start a battle
// through the shell when the figure walks into them (the figure is taken off the map at once); an exit leads to the
// next map once the enemies it waits for have fallen. After the last won battle the closing chain runs and the
// chapter is reported finished ("NinjaTutorExam.finishStage" with its chapter number); a lost battle runs the fail
// chain and goes back to the village with nothing reported. Nothing of a chapter outlives its controller.
//
// Every chapter is one script (ChapterScript) played by the one controller below; the chapter classes
// (Mission_259 ...) only name their script. The battles of a chapter are the shell's: startNinjaTutorBattle opens
// battle n of the chapter, and the chapter's continue step ("continueNinjaTutorExamS1C2" ...) brings the map back
// after a won one.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Storage/Character.h"
#include "missions/ExamWalkMap.h"
#include "platform/value/Value.h"

namespace dw {

// One dialogue box: a story line by its index and the portrait key of its speaker (null: no portrait).
struct ChapterBox {
  int line;
  const char* portrait;
};
using ChapterChain = std::vector<ChapterBox>;

// An enemy figure on a map: its holder and its number in the chapter's figure list (from 1), which is also the
// number of the battle it starts.
struct ChapterEnemy {
  const char* holder;
  int enemy;
};

struct ChapterMap {
  std::vector<ChapterEnemy> enemies;
  // The exit to the next map (a path in the map picture), null for none; it opens once the kill flags of enemies 1
  // to exitNeeds are all set.
  const char* exit { nullptr };
  int exitNeeds { 0 };
  // The chain that opens on entering the map (never on the first map, whose opening chain the start runs).
  ChapterChain entry;
};

struct ChapterScript {
  // How the chapter's battles follow each other: every battle a figure with its own kill flag; two battles on one
  // map, the second started by the chain after the first (battle1_cleared); one battle.
  enum class Progress { KillFlags, TwoBattles, OneBattle };

  const char* name;  // the controller, Mission_259 ...
  const char* chapter;  // S1C2 ...: the continue step is "continueNinjaTutorExam" + chapter
  int finishNumber;  // the chapter's number in the finish call
  std::vector<const char*> portraits;
  std::vector<const char*> figures;  // the enemy of each figure, by number from 1
  std::vector<ChapterMap> maps;
  Progress progress;
  bool goMarker;  // the maps' marker clip goMc (where a picture has it) stops at frame 1 on entry
  ChapterChain opening, afterFirstBattle, closing, fail;
  // The battles, as the shell starts them.
  bool ShellBattleFlags::*flag;
  const char* missionPrefix;  // mission_id is the prefix followed by the battle's number
  const char* codePrefix;  // so is battle_code
  const char* background;  // a movie of mission/
  bool numberedBackground;  // its part is "BattleBG" followed by the battle's number, else "BattleBG"
  // The enemies of battle n (entry n, from 1); a chapter with one entry fights it whatever the number.
  std::vector<std::vector<const char*>> battleEnemies;

  int battles() const;
};

class NinjaTutorChapter : public WalkMapStage {
 public:
  static constexpr ExamWalkMap::Walk WALK { 15, 15 };
  static constexpr int MAX_FLAGS = 5;

  // Made by the chapters' make (the start runs initMap once the controller is owned).
  NinjaTutorChapter(main& shell, const std::shared_ptr<platform::display::MovieClip>& root, const ChapterScript& script,
                    std::vector<std::string> lines);

  const ChapterScript& script() const { return *m_script; }
  std::shared_ptr<platform::display::MovieClip> panelMC;
  std::shared_ptr<CharacterModel> player_mc;
  std::vector<std::string> textArr;  // the chapter's story lines
  bool battle1_cleared { false };

  // The map object of map n (from 1), null outside; the one now shown; its number (0 when none).
  std::shared_ptr<ExamWalkMap> classMap(int n) const;
  ExamWalkMap* map() const { return m_map; }
  int mapNumber() const;
  // The kill flag of enemy n (from 1; chapters whose battles each have a figure).
  bool enemyKilled(int n) const;

  // The n-th figure of the list into the holder (the shell empties it and loads the enemy).
  void getMapEnemies(const std::shared_ptr<platform::display::DisplayObjectContainer>& holder, int n);
  // The portrait clip of a key, null when the movie has none.
  std::shared_ptr<platform::display::DisplayObject> getAsset(const std::string& key) const;

  // The chains the shell opens after won battles; the chain after the first of two battles ends by starting the
  // second (startSecondBattle).
  void showFinalDialog();
  void showFirstBattleDialog();
  void startSecondBattle();
  // The report of the finished chapter, and its reply.
  void finishStage();
  void onFinishStageRes(const platform::Value& reply);
  // Back to the village: the exam reset, the chapter destroyed.
  void leave();

  // ExamStage, WalkMapStage
  std::shared_ptr<platform::display::DisplayObject> mapClip() const override;
  void setEnemyKilled(int battle) override;
  void showFailDialog() override;
  std::shared_ptr<CharacterModel> playerFigure() const override { return player_mc; }
  void hideMaps() override;
  void setCurrentMap(ExamWalkMap* map) override { m_map = map; }

  // Builds the maps, opens the opening chain and enters the first map.
  void initMap();

 protected:
  // The figure, the maps and the panel emptied.
  void teardown() override;

 private:
  void wireMap(int n);
  void touchEnemy(ExamWalkMap& on, const ChapterEnemy& enemy);
  bool exitOpen(const ChapterMap& map) const;
  // Opens box i of the chain; its click opens the next, and after the last runs then.
  void showChain(std::shared_ptr<ChapterChain> chain, size_t i, std::function<void()> then);

  const ChapterScript* m_script;
  std::vector<std::shared_ptr<platform::display::MovieClip>> m_pictures;
  std::vector<std::shared_ptr<ExamWalkMap>> m_maps;
  std::vector<std::pair<std::string, std::shared_ptr<platform::display::DisplayObject>>> m_npcs;
  std::array<bool, MAX_FLAGS> m_killed {};
  ExamWalkMap* m_map { nullptr };
};

// Battle n of the chapter, as the shell opens it: the map hidden, the chapter's flag set, the mission id and battle
// code its prefixes with n, the chapter's background and enemies. False, with nothing opened, for a number out of
// the chapter's battles where the chapter counts them.
bool startNinjaTutorBattle(main& shell, const ChapterScript& chapter, int n);
// The step after a won battle of the chapter: the map shown again, the flag of the battle set, the chain that
// follows opened, the battle closed.
void continueNinjaTutorExam(main& shell, const ChapterScript& chapter);

// The chapter controllers, one class per chapter, each named after its movie's mission (Mission_259 runs
// mission/mission_259) and playing its own SCRIPT (NinjaTutorChapters.cpp).
#define DW_NINJA_TUTOR_CHAPTER(Class)                                                                           \
  class Class final : public NinjaTutorChapter {                                                                \
   public:                                                                                                      \
    static const ChapterScript SCRIPT;                                                                          \
    static std::shared_ptr<Class> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root); \
    using NinjaTutorChapter::NinjaTutorChapter;                                                                 \
  }

DW_NINJA_TUTOR_CHAPTER(Mission_259);  // stage 1 chapter 2
DW_NINJA_TUTOR_CHAPTER(Mission_260);  // stage 2 chapter 2
DW_NINJA_TUTOR_CHAPTER(Mission_261);  // stage 3 chapter 2
DW_NINJA_TUTOR_CHAPTER(Mission_262);  // stage 4 chapter 2
DW_NINJA_TUTOR_CHAPTER(Mission_263);  // stage 5 chapter 2
DW_NINJA_TUTOR_CHAPTER(Mission_264);  // stage 6 chapter 1
DW_NINJA_TUTOR_CHAPTER(Mission_265);  // stage 6 chapter 2

#undef DW_NINJA_TUTOR_CHAPTER

}  // namespace dw
