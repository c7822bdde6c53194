#pragma once
// The rank exam boards of five stages (the jounin board, JouninExam.h; the chunin board is built on the same base):
// the state of each stage as the server keeps it, the description of the picked stage, its start through the
// server and the shell's stage loader, and the promotion once every stage is passed. The board asks the server
// afresh at every opening and keeps nothing between openings.
//
// The parts are the table in ExamBoard.cpp, below the movie's panelMC (fixtures/art/ExamBoards.cpp draws them); a
// stage's clip shows frame 1 normal, 2 pointed at, 3 picked, 4 locked, with `tickMC` its passed mark, and the
// description pane's `tabMc` frame n for stage n.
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
#include "shell/ScreenView.h"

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
  Call examCall(std::function<void(const Reply&)> refused);
  void onData(const Reply& reply);
  void fill();
  void onStart(const Reply& reply, int stage);
  void onFault();
  // The exam service's call of that name.
  std::string serviceOf(std::string_view method) const;

  const Exam& m_exam;
  platform::Value response;  // the stage records of the last data reply
  int m_target { 0 };
  // The promotion's claim button, wired while it shows.
  Wirings m_wirings { *this };
};

}  // namespace dw
