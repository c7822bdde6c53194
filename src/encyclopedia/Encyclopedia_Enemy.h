#pragma once
// The encyclopedia's enemy browser ("Panels.Encyclopedia_Enemy", art of the same name): every enemy of the
// catalogue that is not marked unavailable, in the browser frame (EncyclopediaBrowser.h), and a practice battle
// against a line-up of up to three of them in the mode "TEST", which asks the server nothing and gives nothing.
//
// Parts beyond the frame's (inside `panelMC` unless said):
//   enemy_name                 text    the selected enemy's name
//   enemy_mc                   holder  its still picture
//   enemy_0 .. enemy_2         clip    line-up slots: `iconHolder`; `lockMc`, `emblemMC`, `amtTxt`, `lvlTxt`,
//                                      `lvlLabel` stay hidden
//   btn_plus, btn_reset        object  add the selected enemy to the line-up, empty the line-up
//   btn_battle, btn_option     object  start the practice battle, open the option pane
//   bg                         clip    the stored background's thumbnail (scale 0.2)
//   preview.enemyMc            holder  the preview's clip
//   optionMC (beside panelMC)  clip    the option pane: `txt_allow_difficulty`, `txt_allow_control`, `descTxt`,
//                                      `txt_page`, `btn_prev_page`, `btn_next_page`, `btn_prev_control`,
//                                      `btn_next_control`, `btn_prev_difficulty`, `btn_next_difficulty`, `btn_save`,
//                                      `btn_close`, background cells `stage0` .. `stage5` (`bgHolder`; frame 1
//                                      normal, 2 chosen)
//
// The practice options live in Character.encyclopedia_battle for the whole run: Save writes them, every later
// practice battle reads them (the enemies' scaling is EnemyInfo::getCopy's).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encyclopedia/EncyclopediaBrowser.h"

namespace dw {

class Encyclopedia_Enemy : public EncyclopediaBrowser {
 public:
  static constexpr std::string_view NAME = "Panels.Encyclopedia_Enemy";
  static constexpr int LINE_UP = 3;
  static constexpr int BACKGROUND_CELLS = 6;
  static constexpr double THUMBNAIL_SCALE = 0.2, CELL_SCALE_X = 0.36, CELL_SCALE_Y = 0.25;
  static constexpr std::string_view LINE_UP_FULL = "Can't add more than 3 enemy";
  static constexpr std::string_view NO_SKILL = "Please equip at least 1 skill";
  static constexpr std::string_view SAVED = "Option Saved!";
  static constexpr std::string_view DEFAULT_BACKGROUND = "mission_155";

  struct Difficulty {
    std::string_view name;
    double factor;
  };
  static constexpr std::array<Difficulty, 3> DIFFICULTIES = { { { "EASY", 0.7 }, { "NORMAL", 1 }, { "HARD", 1.2 } } };

  Encyclopedia_Enemy(main& shell, const platform::Value& argument);

  const std::vector<std::string>& lineUp() const { return battleEnemyId; }
  const std::vector<std::string>& backgrounds() const { return backgroundData; }
  int backgroundPage() const { return m_backgrounds.page(); }
  int backgroundPages() const { return m_backgrounds.pages(); }
  const std::string& chosenBackground() const { return selectedMission; }

 protected:
  platform::Value rowOf(const std::string& id) const override;
  void onDetailReset() override;
  void closeOwn() override;

 private:
  // The line-up.
  void addEnemy();
  void resetEnemy();
  void resetEnemyPrepHolder();
  void updateBattlePrep();
  // The option pane.
  void openOption();
  void closeOption();
  void loadBackground();
  void drawBackground(int cell, std::optional<size_t> background);
  void selectMission(int cell);
  void changePageBackground(bool forward);
  void updatePageTextBackground();
  void setControllable(bool on);
  void setDifficulty(bool up);
  void saveBattleOption();
  void updateBackgroundHolder();
  // The battle.
  void startBattle();

  std::vector<std::string> battleEnemyId;
  std::vector<std::string> backgroundData;
  Pager m_backgrounds { BACKGROUND_CELLS };
  std::string selectedMission { DEFAULT_BACKGROUND };
  std::array<std::string, BACKGROUND_CELLS> m_cellMissions;
  int selectedDiff { 1 };
  double multiplier { 1 };
  bool m_optionWired { false };
};

}  // namespace dw
