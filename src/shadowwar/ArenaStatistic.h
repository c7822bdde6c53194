#pragma once
// The Shadow War statistics card: the external screen "ArenaStatistic" (swfpanels/ArenaStatistic, art
// fixtures/art/ShadowWar.cpp; parts under panelMC), opened from the Shadow War home's menu, which stays open beneath.
// It asks "getProfile" and shows the player's figure, name, level, squad and league (from the status the home
// stored), a summary of the newest season and of all seasons, and a detail view with a seasonal tab (paged from the
// newest to the oldest season, or found by its number) and an overall tab whose grade has its colour.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class ArenaStatistic : public Screen {
 public:
  static constexpr std::string_view NAME = "ArenaStatistic";
  static constexpr std::string_view PLACEHOLDER = "Season number";
  static constexpr uint32_t PLACEHOLDER_COLOUR = 0x999999;
  static constexpr std::string_view NO_SEASONS = "No seasonal stats found";
  static constexpr std::string_view NOT_FOUND = "Season not found";

  ArenaStatistic(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~ArenaStatistic() override;

  // The colour of a performance grade, compared in upper case; white for any other.
  static uint32_t getGradeColor(std::string_view grade);
  // A bar's horizontal scale for a percentage: value / 100 bounded to 0..1.
  static double barScale(double percent);
  // The position of a season number in the list, -1 when it is not there.
  int getSeasonIndex(int64_t season) const;

  int currentSeasonIndex() const { return m_index; }
  const std::string& currentTab() const { return m_tab; }
  size_t seasons() const { return m_seasonal.size(); }

  void openViewMore();
  void changeTab(std::string_view button);
  void changeSeason(int step);
  void onSearch();
  void closeViewMore();
  void closePanel() { destroy(); }

 private:
  void getData();
  void getDataResponse(const Reply& reply);
  void initUI();
  void hideRecordedFromNote(const std::shared_ptr<platform::display::DisplayObjectContainer>& box);
  void renderSeasonalStats();
  void renderOverallStats();
  void updateSeasonPageButton();
  void onFocusIn();
  void onFocusOut();
  void resetTab();
  void percent(std::string_view field, std::string_view bar, const platform::Value& value);
  void teardown() override;

  platform::Value m_overall;
  std::vector<platform::Value> m_seasonal;
  std::shared_ptr<OutfitManager> m_outfit;
  std::string m_tab { "seasonal_stats" };
  int m_index { 0 };
};

}  // namespace dw
