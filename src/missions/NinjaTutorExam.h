#pragma once
// The ninja tutor exam board: the external screen "NinjaTutorExam" (art swfpanels/NinjaTutorExam,
// fixtures/art/NinjaTutorExam.cpp) from which a Tensai Special Jounin takes the last rank exam, six stages of two
// chapters each. It shows the player's progress as the server keeps it, each chapter's title and story, asks the
// server to start a chapter and hands over to the shell's stage loader; once the last chapter is complete it plays
// the passed scroll and asks for the promotion to Senior Ninja Tutor. The village and the HUD are hidden while it
// is open.
//
// The board clip `panelMC` plays its opening by itself: its 5th frame sets the board up and starts filling the
// stage strip, its 34th holds it still. The six tiles take the pointer once the board holds still, the strip has
// reached its 27th frame and the progress record has come, whichever is last; a record that never comes leaves the
// tiles inert (the close button still works). Closing plays the board's run from "exit" and ends at its 44th frame.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "missions/ExamMovieBoard.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/ScreenView.h"

namespace dw {

class NinjaTutorExam : public ExamMovieBoard {
 public:
  static constexpr std::string_view NAME = "NinjaTutorExam";
  static constexpr int CHAPTERS = 12, STAGES = 6;
  static constexpr const char* PROMOTED_RANK = "9";
  static constexpr const char* LEVEL_BADGE = "80";

  struct Chapter {
    const char* sheetFrame;
    const char* title;
    const char* stageName;  // what the shell's loadNinjaTutorStage opens
    int finish;  // the number the chapter reports when it is passed
    const char* story;
  };
  static const std::array<Chapter, CHAPTERS>& chapters();
  struct Tile {
    int stripFrame;
    const char* caption;
  };
  static const std::array<Tile, STAGES>& tiles();

  NinjaTutorExam(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // What the player does.
  void clickTile(int stage);
  void pointTile(int stage, bool over);
  void showChapter1(int stage);
  void showChapter2();
  void startChapter();
  void confirmPromotion();
  void showRewardPreview(bool shown);
  void close();

  // Read by tests.
  int currentStage() const { return curr_stage; }
  int currentChapter() const { return curr_chapter; }
  bool tilesWired() const { return m_tilesWired; }
  int status(int index) const;

 protected:
  void teardown() override;

 private:
  void onOpening();
  void onInteractive();
  void onStripEnd();
  void fillTile(int stage);
  void wireTilesWhenReady();
  void wireTiles();
  void tileClicked(int stage);
  void sheetCommon(int index);
  void onData(const Reply& reply);
  void onStartFault();
  void playPassedScroll();
  void onPromoted(const Reply& reply);

  platform::Value ninjatutor;  // the twelve chapter records; null until the reply
  int curr_stage { 0 }, curr_chapter { 0 };
  bool m_interactive { false }, m_stripAtEnd { false }, m_tilesWired { false };
  // The second chapter's tab while it is open.
  Wirings m_wirings { *this };
};

}  // namespace dw
