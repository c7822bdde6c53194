#pragma once
// The rank exam boards of five stages (the jounin board, JouninExam.h; the chunin board is built on the same base):
// the state of each stage as the server keeps it, the description of the picked stage, its start through the
// server and the shell's stage loader, and the promotion once every stage is passed. The board asks the server
// afresh at every opening and keeps nothing between openings.
//
// Parts of the art, under the movie root (fixtures/art/ExamBoards.cpp draws them):
//   panelMC.panel.btnClose                      the close button
//   panelMC.panel.btnClaim                      the promotion button, shown only when it can be claimed
//   panelMC.panel.stage1 .. stage5              one clip a stage: frame 1 normal, 2 pointed at, 3 picked, 4 locked,
//                                               with `tickMC`, the passed mark
//   panelMC.panel.rightPanel                    the description pane, hidden until a stage is picked
//   panelMC.panel.rightPanel.tabMc              the stage's picture: frame n for stage n
//   panelMC.panel.rightPanel.titleTxt, msgTxt   the stage's title and description
//   panelMC.panel.rightPanel.btnStart           starts the picked stage
//   panelMC.panel.rightPanel.completeMC         the pane's passed mark
//
// Every call raises the loading overlay while it is out and takes it down on its reply or its fault.
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ExamBoard : public Screen {
 public:
  static constexpr int STAGES = 5;
  static constexpr int FRAME_NORMAL = 1, FRAME_POINTED = 2, FRAME_PICKED = 3, FRAME_LOCKED = 4;
  // Record statuses (texts in the reply; numbers are read alike).
  static constexpr std::string_view PASSED = "2", OPEN = "1";

  struct StageText {
    const char* title;
    const char* message;
  };
  struct Exam {
    std::string_view service;  // the calls are service + ".getData", ".startStage" and promoteCall
    std::string_view promoteCall;  // "promoteToJounin"
    int serverStageOffset;  // board stage n is server stage n + offset
    std::array<StageText, STAGES> texts;
  };

  // The parts table every exam board's art is held to.
  static std::span<const Part> parts();

  // What the player does.
  void pointStage(int stage, bool over);
  void pickStage(int stage);
  void startStage();
  void claimPromotion();
  void close();

  // Read by tests.
  int target() const { return m_target; }
  const platform::Value& records() const { return response; }
  std::shared_ptr<platform::display::MovieClip> stageClip(int stage) const;
  // The record's status of the board stage (1 to 5) as text; "" when the reply has no such record.
  std::string statusOf(int stage) const;

 protected:
  ExamBoard(main& shell, std::string_view name, Art art, const Exam& exam);
  // Sends the data call; the constructor of the exam's board calls it once its own members are set.
  void requestData();
  // The shell's loader of the exam's stages, with "stage1" to "stage5".
  virtual void openStage(const std::string& stageName) = 0;
  // The shell's promotion with the reply's rewards.
  virtual void promote(const platform::Value& rewards) = 0;
  void teardown() override;

 private:
  void onData(const platform::Value& raw);
  void fill();
  void onStart(const platform::Value& raw, int stage);
  void onPromoted(const platform::Value& raw);
  void onFault();
  std::string call(std::string_view method) const;

  const Exam& m_exam;
  std::shared_ptr<platform::display::MovieClip> panelMC;
  platform::Value response;  // the stage records of the last data reply
  int m_target { 0 };
};

}  // namespace dw
