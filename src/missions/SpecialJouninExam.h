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
//   panel.finishAni        the exam-passed scroll: frame 223 the character (`iconHolder`, `nameTxt`, `nameField`,
//                          `rankTxt`, `classTxt`), 227 the badge `badgeMC` ("genius"), 230 holds it for the class
//                          choice `classSelectionMC` (its frame 17 holds it; its inner `panelMC` wires the class
//                          buttons on its frame 16 and holds on 37), 245 holds it on its `btnGo`; `iconMC` shows
//                          "class1".."class5"
//   panel.finishAni.classSelectionMC.panelMC  the five class buttons (frames 1 and 2; `classTitle`, `highlightMC`),
//                          `btnComfirm` and the tooltip holders `tooltipHolder1`..`5`
//   panel.rewardAni        the promotion reward: played from "idle", holds on frame 8 (`panelMC.iconMC1` the class,
//                          `panelMC.iconMC3` the outfit by gender, `panelMC.btnGo`), "exit" plays to frame 40
//
// The promotion: once the last chapter is finished the scroll plays over the board every time it opens; the player
// chooses one of five special classes (each previewed by a tooltip of its class skill, the skill's icon loaded on
// the board's own queue), confirms it, sees the reward and closes it, and only then is the promotion sent, once per
// opening. A success that grants rewards teaches "skill_345", adds the outfit "set_588_" and the gender digit, and
// makes the character rank "7" of the chosen class; a success without rewards changes nothing. The reply changes the
// player record also after the board has closed, but shows nothing then.
//
// A stage button clicked stays "selected" when another is clicked after it. Start asks for an equipped skill first,
// so a player without one keeps the attempt; the server decides everything else (a finished chapter may be started
// again). Every call that raises the loading overlay takes it down on its reply or its fault.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "missions/ExamMovieBoard.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/value/Value.h"

namespace dw {

class Confirmation;

class SpecialJouninExam : public ExamMovieBoard {
 public:
  static constexpr std::string_view NAME = "SpecialJouninExam";
  static constexpr int CHAPTERS = 13, STAGES = 6;
  static constexpr int FIRST_EXAM_STAGE = 11;  // the server's number of chapter index 0
  static constexpr int LOCKED = 0, OPEN = 1, FINISHED = 2;
  static constexpr const char* LEVEL_TEXT = "60";

  struct Chapter {
    int stage;  // 1 to 6
    int chapter;  // 1 to 3, its place in the stage
    const char* stageName;  // what the shell's loadSpecialJouninStage opens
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

  // The special classes in the choice's order; the class number is the place + 1.
  struct SpecialClass {
    std::string_view button, skill, name;
  };
  static constexpr int CLASS_COUNT = 5;
  static constexpr std::array<SpecialClass, CLASS_COUNT> CLASSES = { {
      { "select_info", "skill_4002", "Intelligence Class" },
      { "select_surprise", "skill_4004", "Surprise Attack Class" },
      { "select_perceive", "skill_4001", "Sensor Class" },
      { "select_attack", "skill_4003", "Heavy Attack Class" },
      { "select_heal", "skill_4000", "Medical Class" },
  } };
  static constexpr std::string_view TOOLTIP_CLASS = "skillToolTip";
  static constexpr const char* PROMOTION_SKILL = "skill_345";
  static constexpr const char* PROMOTION_SET = "set_588_";
  static constexpr const char* PROMOTED_RANK = "7";
  // The preview's figure of a class skill at a level; -1 for the classes without one.
  static int previewValue(std::string_view classSkill, int level);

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
  // The exam-passed scroll, and what the player does on it (class number 1 to 5).
  void showExamPassed();
  void changeClass(int classNumber);
  void mouseOverClassBtn(int classNumber);
  void mouseOutClassBtn(int classNumber);
  void showConfirmationClass();
  // The class choice's question while it is open.
  const std::shared_ptr<Confirmation>& confirmationPopup() const { return confirmation(); }
  void continueExamScroll();
  void closeExamScroll();
  void closeReward();

  // Read by tests.
  int currentStage() const { return curr_stage; }
  int currentChapter() const { return curr_chapter; }
  bool statesSet() const { return m_statesSet; }
  // The chapter's status as the board read it; locked when there is no such record.
  int status(int index) const;
  int selectedClass() const { return selected_class; }
  bool rewardSent() const { return reward_sent; }
  const std::shared_ptr<platform::display::MovieClip>& classTooltip() const { return tooltip; }

 protected:
  void teardown() override;

 private:
  void onShow(const Reply& reply);
  void onShowRefused(const Reply& reply);
  void onFault();
  void setUp();
  void stageDesc(int stage);
  void stageFrame27();
  void showChapter(int index);
  // The tab that shows the chapter (1 to 5), and whether it takes no clicks.
  static int tabOf(int index);
  bool tabLocked(int index) const;
  void showCharInfo();
  void showBadge();
  void showClassSelection();
  void onShowClassSelection();
  void onSelectClass();
  void stopSelectClassPanel();
  static std::string classButtonPath(int classNumber);
  void loadSkill(const std::string& skillId);
  void onSkillLoaded(const platform::LoaderEvent& event, bool failed);
  void confirmExamScroll();
  void onShowReward();
  void onCloseReward();
  void sendAmfReward();
  // The record's part of the promotion's reply, whether or not the board is still open; false for a refusal.
  static bool amfRewardRes(const platform::Value& reply, const std::string& promoted, const std::string& gender);
  void onRewardRefused(const platform::Value& reply);

  platform::Value spjounin;  // the chapter records of the data reply; null until it came
  int curr_stage { 0 }, curr_chapter { 0 };
  std::shared_ptr<platform::display::MovieClip> tooltip;
  std::shared_ptr<platform::LoaderQueue> loader;
  std::string swfName;
  int selected_class { 0 };
  std::optional<std::string> promoted_class;
  bool reward_sent { false };
  bool m_statesSet { false };
  bool m_confirmEnabled { false };
  int m_loadSerial { 0 };
};

}  // namespace dw
