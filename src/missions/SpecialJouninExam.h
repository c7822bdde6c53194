#pragma once
// The special jounin exam board: the external screen "SpecialJouninExam" (art swfpanels/SpecialJouninExam,
// fixtures/art/SpecialJouninExam.cpp), opened from the HUD's "btn_SpecialJouninExam", from which a jounin takes the
// thirteen chapters of the special jounin exam (stages 1 to 5 of two chapters, stage 6 of three). The board shows
// each chapter's status as the server keeps it (0 locked, 1 open, 2 finished; texts count like numbers), describes
// the chapter picked, asks the server to start it and hands it to the shell's stage loader. The server knows the
// chapters as exam stages 11 to 23 (the chapter's index + 11). Chapters report their own end; the board reads the
// new state the next time it opens. The village and the HUD are hidden while it is open.
//
// Timing of the art, which the board relies on:
//   panelMC                the board clip: stopped on frame 1 until the data has come, then played from frame 1;
//                          frame 41 sets the board up (the stage map `panel.stageMc` starts there), 48 holds it,
//                          "exit" plays the close, frame 81 destroys the board
//   panel.stageMc          the stage map: its frames 1, 2, 5, 10, 13 and 17 fill stage buttons 1 to 6, frame 27
//                          gives them their states; it holds on "show"
//   panel.stageMc.stage1..6  the stage buttons: "enable", "mover", "selected", "locked"; `bgMC` ("stage1".."stage6",
//                          "idle"), `comeTxt`, `descTxt`, `tickMC`
//   panel.rightPanel.tabMc the chapter panel: a frame a chapter ("stage1".."stage13"); tabs `tab1`, `tab2` for
//                          stages 1 to 5 and `tab3`..`tab5` for stage 6 ("select", "unselect"; `chapTxt`, `lockMC`,
//                          `tickMC`, `dateTxt`), `titleTxt`, `msgTxt`, `lvMC.txt`, `stageMC`, `stageTick`,
//                          `completeMC`, `lvAlert`, `stageAlert` and the Start button `btnClaim`
//   panel.finishAni, panel.rewardAni  the exam-passed scroll and the promotion reward, played over the board once
//                          the last chapter is finished
//
// A stage button clicked stays "selected" when another is clicked after it. Start asks for an equipped skill first,
// so a player without one keeps the attempt; the server decides everything else (a finished chapter may be started
// again). Every call that raises the loading overlay takes it down on its reply or its fault.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class SpecialJouninExam : public Screen {
 public:
  static constexpr std::string_view NAME = "SpecialJouninExam";
  static constexpr int CHAPTERS = 13, STAGES = 6;
  static constexpr int FIRST_EXAM_STAGE = 11;  // the server's number of chapter index 0
  static constexpr int LOCKED = 0, OPEN = 1, FINISHED = 2;
  static constexpr const char* LEVEL_TEXT = "60";

  struct Chapter {
    int stage;               // 1 to 6
    int chapter;             // 1 to 3, its place in the stage
    const char* stageName;   // what the shell's loadSpecialJouninStage opens
    const char* panelLabel;  // the chapter panel's frame
    const char* title;
    const char* synopsis;
  };
  static const std::array<Chapter, CHAPTERS>& chapters();
  struct Stage {
    int first;  // index of its chapter 1
    int count;  // its chapters
    const char* division;
    const char* text;
    const char* background;
  };
  static const std::array<Stage, STAGES>& stages();

  SpecialJouninExam(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // The stage buttons' reactions (stage 1 to 6).
  void mouseOver(int stage);
  void mouseOut(int stage);
  void mouseClick(int stage);
  // Chapter 1 of the stage of that button ("stage1".."stage6"); chapter 2, chapter 3 of the stage shown.
  void setRightPanel(std::string_view stageButton);
  void setRightPanel2();
  void setRightPanel3();
  // A click on a tab of the chapter panel (1 to 5).
  void tabClicked(int tab);
  void startStage();
  void onExit();

  // Read by tests.
  int currentStage() const { return curr_stage; }
  int currentChapter() const { return curr_chapter; }
  bool statesSet() const { return m_statesSet; }
  // The chapter's status as the board read it; locked when there is no such record.
  int status(int index) const;
  std::shared_ptr<platform::display::MovieClip> clipAt(const std::string& path) const;
  std::shared_ptr<platform::display::TextField> textAt(const std::string& path) const;
  platform::display::DisplayObjectPtr objectAt(const std::string& path) const;

 protected:
  void teardown() override;

 private:
  void onShow(const platform::Value& reply);
  void onFault();
  void setUp();
  void stageDesc(int stage);
  void stageFrame27();
  void showChapter(int index);
  void startExam(const platform::Value& reply);
  void setVisible(const std::string& path, bool visible) const;
  void setText(const std::string& path, std::string_view text) const;
  // The tab that shows the chapter (1 to 5), and whether it takes no clicks.
  static int tabOf(int index);
  bool tabLocked(int index) const;

  std::shared_ptr<platform::display::MovieClip> panelMC;
  platform::Value spjounin;  // the chapter records of the data reply; null until it came
  int curr_stage { 0 }, curr_chapter { 0 };
  bool m_statesSet { false };
};

}  // namespace dw
