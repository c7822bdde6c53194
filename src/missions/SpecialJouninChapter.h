#pragma once
// The chapters of the special jounin exam that the client runs itself (every chapter: chapter 1 of stages 1 to 5 on
// the class its movie exports, SpecialJouninFirstChapters.h; chapter 2 of stages 1 to 5; the three chapters of stage
// 6): short story episodes on one or more walk maps of the chapter's movie, dialogue lines with
// the speakers' portraits, one to three battles started through the shell, and at the end the chapter's report to
// the server ("SpecialJouninExam.finishStage" with the chapter's exam stage number and an empty list). A lost battle
// ends the chapter with its fail line and no call. Either end goes back to the village.
//
// What every chapter shares lives here: the art taken from the movie (`panelMC` and its map pictures by name, the
// story clips beside it), the player's figure, the kill flags the shell sets after won battles, the one-line
// dialogue steps, the story clips played between two frames, the fail line, the report and its reply, and the end.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "missions/ExamWalkMap.h"
#include "platform/value/Value.h"

namespace dw {

class SpecialJouninChapter : public WalkMapStage {
 public:
  static constexpr ExamWalkMap::Walk WALK { 15, 15 };
  static constexpr const char* FINISH_CALL = "SpecialJouninExam.finishStage";

  // One line of the chapter's story text, said by the portrait's owner.
  struct Line {
    size_t index;
    const char* portrait;
  };
  // A story clip played from frame `from` until it reaches frame `to` (frames counted from 1).
  struct Story {
    const char* clip;
    int from;
    int to;
  };
  // A step of a chain: a line, or a story clip when `story.clip` is set.
  struct Step {
    Line line {};
    Story story {};
  };
  // The fixed facts of a chapter.
  struct Info {
    const char* name;
    int examStage;
    std::vector<std::string> maps;  // the map pictures of `panelMC`; the first is entered first
    std::vector<const char*> storyClips;  // parts of the movie beside `panelMC`
    Line fail;
  };

  std::shared_ptr<platform::display::MovieClip> panelMC;
  std::shared_ptr<CharacterModel> player_mc;
  bool map1_enemy_killed { false }, map2_enemy_killed { false }, map3_enemy_killed { false };

  const Info& info() const { return m_info; }
  // The chapter's story lines (its story text's `textArr`).
  virtual const std::vector<std::string>& lines() const = 0;
  // The walk map of that picture name, null for another; the one now shown.
  std::shared_ptr<ExamWalkMap> classMap(const std::string& picture) const;
  ExamWalkMap* map() const { return m_map; }
  std::shared_ptr<platform::display::MovieClip> storyClip(const std::string& name) const;

  // After the chapter's last battle is won: the closing chain, ending in the report.
  virtual void showFinalDialog() {}
  // The report of the finished chapter and its reply.
  void finishStage();
  void onFinishStageRes(const platform::Value& reply);
  // Back to the village with the HUD: a lost battle's screen, still open under the fail line, goes with the chapter.
  void leave();

  // ExamStage, WalkMapStage
  std::shared_ptr<platform::display::DisplayObject> mapClip() const override;
  void showFailDialog() override;
  std::shared_ptr<CharacterModel> playerFigure() const override { return player_mc; }
  void hideMaps() override;
  void setCurrentMap(ExamWalkMap* map) override { m_map = map; }

 protected:
  SpecialJouninChapter(main& shell, const std::shared_ptr<platform::display::MovieClip>& root, Info info);
  // Builds the maps, wires them (wireMaps), opens the opening chain (openingDialogue) and enters the first map.
  void begin();
  virtual void wireMaps() = 0;
  virtual void openingDialogue() = 0;

  // One line alone in the dialogue box; then runs when the box is closed, unless the chapter has ended.
  void showLine(const Line& line, std::function<void()> then = {});
  // Shows the clip, plays it from `from`; at `to` it stops, hides and then runs.
  void playStory(const Story& story, std::function<void()> then);
  // The steps one after another, then `done`.
  void runChain(std::vector<Step> steps, std::function<void()> done, size_t at = 0);
  // The figure, the maps, `panelMC` and the story clips emptied.
  void teardown() override;

 private:
  Info m_info;
  std::vector<std::shared_ptr<platform::display::MovieClip>> m_pictures;
  std::vector<std::shared_ptr<ExamWalkMap>> m_maps;
  std::vector<std::shared_ptr<platform::display::MovieClip>> m_stories;
  ExamWalkMap* m_map { nullptr };
};

}  // namespace dw
