#pragma once
// The older mission list "Panels.Mission_Room": the story missions by grade (C, B, A and the daily missions), four
// to a page, the selected mission's detail, and its start as a battle in the mode "MISSION" once the server has
// given a battle code. Its first view also shows the player's card and dismisses the recruited squad. No menu
// opens it (the battle scroll opens the newer mission board); the screen host builds it when asked by name.
//
// One clip with two views (fixtures/art/MissionList.cpp):
//   frame 1, the grade view: btn_close, btn_removeRecruit, btn_cat_0..btn_cat_4 (frames 1 idle, 2 hover,
//     3 disabled; each with a `clickmask`), the player's card char_0 (lvlMC.txt_lvl, txt_name, rankMC,
//     element_1..3, emblemMC, talent_1..3, holder) and the teammate cards char_1, char_2.
//   frame 2, the list view: btn_return, txt_type, msn_0..msn_3 (frames 1 idle, 2 hover, 3 selected; clickmask,
//     txt_name, txt_lvl, txt_xp, txt_gold, txt_tp, txt_ss, lockMC with frame 1 the level lock and 2 the premium
//     mark), txt_page, btn_prev, btn_next, infoMC (txt_name, txt_desc, txt_tp, txt_ss, txt_xp, txt_gold),
//     btn_fight.
// The list view's parts exist only while the clip shows frame 2; they are found when that view is built.
#include <memory>
#include <string>
#include <vector>

#include "components/Pager.h"
#include "platform/display/ColorTransform.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class Mission_Room : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Mission_Room";
  static constexpr int ROWS = 4;
  static constexpr double DARKENED = -0.3;  // the brightness of a premium row on a free account
  static constexpr const char* NO_CHANCE = "You have 0 chance to enter this mission, comeback tomorrow!";
  static constexpr const char* IN_BATTLE = "You can't change your skill set during battle !";

  Mission_Room(main& shell, const platform::Value& argument = nullptr);

  // A mission's record: the catalogue row of "msn_" + n, or the default row for an id the catalogue lacks.
  static platform::Value missionRecord(int number);

  void selectCategory(int grade);
  void loadMissionCategory(int grade);
  void loadItems();
  void selectMission(int row);
  void getMissionInfo(int number);
  void changePage(bool next);
  void startFight();
  void removeRecruitedSquad();
  void returnToMain();
  void closePanel() { destroy(); }
  void openPremiumPop();

  const std::string& stage_type() const { return m_stageType; }
  int curr_page() const { return m_pager.page(); }
  int total_page() const { return m_pager.pages(); }
  int curr_target() const { return m_target; }

 private:
  struct Grade {
    const char* type;
    const char* title;
    int offset;
    int count;
  };
  static const Grade* gradeOf(int grade);
  bool gradeEnabled(int grade) const;

  void loadBasicData();
  void drawCard();
  void onStartMissionAmf(const platform::Value& reply);
  void removeRecruitedSquadRes(const platform::Value& reply);
  void detachView();
  // The wiring of the view shown.
  Wiring& view();
  platform::display::DisplayObjectPtr at(const std::string& path) const;
  std::shared_ptr<platform::display::MovieClip> clipAt(const std::string& path) const;
  void teardown() override;

  std::string m_stageType;
  std::vector<int> grade_c = std::vector<int>(20), grade_b = std::vector<int>(20), grade_a = std::vector<int>(20),
                   grade_daily = std::vector<int>(11);
  int m_offset { 0 };
  int m_totalItems { 0 };
  // A grade without missions has no pages: the label reads "1/0".
  Pager m_pager { Pager::Options { .slots = ROWS, .emptyHasPage = false } };
  int m_target { 0 };
  std::string m_selectedRow;
  bool m_squadGone { false };
  // The view shown, its page's rows and the squad's button.
  Wirings m_wirings { *this };
};

}  // namespace dw
