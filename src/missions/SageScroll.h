#pragma once
// The sage scroll, the minigame of a mission without enemies on the mission board: the board asks the server for the
// minigame ("BattleSystem.startSageScrollMiniGame"), keeps its code as the battle code and loads the movie that the
// mission's background names, whose exported class of the same name, capitalised, this controller runs
// (main::loadMissionMiniGame). The player presses the scroll's five seals in the order of their numbers, wherever the
// scroll puts them; a seal out of its order spends a try and darkens the seals again, and with no try left the
// scroll closes without a report. The fifth seal sends the code ("BattleSystem.finishSageScrollMiniGame"), and the
// server's answer is a won mission's: the record takes its experience and level, and the result popup shows the
// rewards; its claim leads into the village. A refusal or a reply the client cannot use is told and the scroll closes
// into the village; a fault is told and the fifth seal may be pressed again.
//
// Art: the movie mission/mission_290 (fixtures/art/SageScroll.cpp), its class Mission_290: `scrollMc` with
// `seal_1`..`seal_5` (frame 1 dark, frame 2 lit), `hintTxt`, `triesTxt`, `btn_exit` (back to the village, no report).
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "missions/ExamStage.h"

namespace dw {

class SageScroll : public ExamStage {
 public:
  static constexpr const char* NAME = "Mission_290";
  static constexpr int SEALS = 5, TRIES = 3;
  static constexpr int DARK = 1, LIT = 2;
  static constexpr std::string_view HINT = "Press the seals of the scroll in the order of their numbers.";
  static constexpr std::string_view CLOSED = "The sage scroll has closed. Come back and read it again.";

  static std::shared_ptr<SageScroll> make(main& shell, const std::shared_ptr<platform::display::MovieClip>& root);

  void pressSeal(int number);
  // The seal a press of the right order reaches next (1 to 5; 6 once all are lit), and the tries left.
  int nextSeal() const { return m_next; }
  int triesLeft() const { return m_tries; }
  bool sent() const { return m_sent; }

 private:
  SageScroll(main& shell, std::shared_ptr<platform::display::MovieClip> root);
  void placeSeals();
  void darken();
  void showTries();
  void finish();
  void onFinished(const Reply& reply);
  void closeScroll(std::string_view message);

  std::string m_code;
  int m_next { 1 };
  int m_tries { TRIES };
  bool m_sent { false };
};

}  // namespace dw
