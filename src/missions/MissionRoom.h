#pragma once
// The mission board: the external screen "MissionRoom" (art swfpanels/MissionRoom, fixtures/art/MissionRoom.cpp).
// Eight mission lists behind two tabs of grade buttons with their level gates, three tiles a page, the detail view
// of one mission with its accept button, the squad of the player and up to two recruits, and the token balance.
// The village and the HUD are hidden while it is open. Accepting a mission starts it (MissionStart.cpp).
//
// Views of "missionPanel": the grade view (frame 1, label "show"), the list (label "list", a page is built at frame
// 13), the detail view (label "detail") and the grade-S view (label "mission").
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/Pager.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class MissionRoom : public Screen {
 public:
  static constexpr std::string_view NAME = "MissionRoom";
  static constexpr double MISSION_DIM_BRIGHTNESS = -0.5;
  // Missions a page of the list.
  static constexpr int TILES = 3;

  MissionRoom(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // A mission's record for the board: the custom record of its id when there is one, else the catalogue row, in
  // one shape (msn_id, msn_name, msn_level, msn_description, msn_grade, msn_premium, msn_bg, msn_enemy as an array,
  // msn_rewards with xp, gold, tp, ss and materials, and for custom missions msn_custom, msn_qarv and
  // msn_completed_today). Null for an id that neither knows.
  platform::Value getMissionDisplayData(const std::string& id) const;
  // The custom record made from one entry of the custom missions reply.
  static platform::Value customRecord(const platform::Value& entry);
  // The catalogue's row of the id in the board's record shape; null for an id the catalogue lacks.
  static platform::Value catalogueRecord(const std::string& id);

  // Entries left today: -1 when the opening reply has not come, has no `daily` or does not list the mission.
  int dailyRemaining(const std::string& id) const;
  bool isDailyExhausted(const std::string& id) const { return dailyRemaining(id) == 0; }

  void onGradeList();
  void onMissionList();
  void initButton();
  void initRecruitUI();
  static void setMissionDimmed(platform::display::DisplayObject& tile, bool dimmed);

  // Read by tests and the start.
  const std::vector<std::string>& list(const std::string& key) const;
  const std::string& currentTab() const { return m_currentTab; }
  int currentPage() const { return m_pager.page(); }
  int totalPage() const { return m_pager.pages(); }
  const platform::Value& selectedMission() const { return m_selectedMission; }
  const std::vector<std::string>& recruitArray() const { return m_recruitArray; }

 protected:
  void teardown() override;

 private:
  struct Grade {
    std::string key, button, tab, title;
  };
  static const std::vector<Grade>& grades();

  std::shared_ptr<platform::display::MovieClip> panel() const;
  std::shared_ptr<platform::display::MovieClip> clipAt(const std::string& path) const;
  std::shared_ptr<platform::display::TextField> textAt(const std::string& path) const;
  void showView(const std::string& view);
  bool gradeEnabled(const Grade& grade) const;

  void onMissionRoomData(const Reply& reply);
  void onCustomMissionsLoaded(const Reply& reply);
  // A button of the grade menus or a mission tile: the click, and the frame "mover" under the pointer, "enable"
  // after it.
  void wireTile(const std::shared_ptr<platform::display::MovieClip>& tile, std::function<void()> onClick);
  void wireSpecialTab();
  void changeTab(const std::string& tab);
  void changeCategory(const std::string& key);
  void onGradeSMission();
  void openGradeSPanel();
  void applyMissionTileState(platform::display::MovieClip* tile, const platform::Value& record);
  void showRewards(const std::string& holderPath, const platform::Value& record);
  void openDetail(const std::string& id);
  void drawTile(int tile, std::optional<size_t> mission);
  void changePage(const std::string& button);
  void backToSelectCategory();
  void drawCharacterSlot(int slot, const std::string& id);
  void drawNpcSlot(int slot, const std::string& id);
  void removeRecruitedSquad();
  void onRemoveRecruits(const Reply& reply);
  void resetRecruitUI();
  void close() { destroy(); }

  // The mission start (MissionStart.cpp).
  void startMission();
  void onStartMissionAmf(const platform::Value& reply);
  void onStartKekkaiAmf(const Reply& reply);
  void onStartMiniGameAmf(const Reply& reply);

  std::map<std::string, std::vector<std::string>> m_lists;
  std::map<std::string, platform::Value> m_customData;
  bool m_specialTabWired { false };
  platform::Value m_response;
  std::vector<std::string> m_recruitArray;
  int m_recruitCounter { 0 };
  std::string m_currentTab { "story" };
  std::string m_selectedCategory;
  std::string m_titleScroll;
  Pager m_pager { TILES };
  // The list is reached next from another category: from its first page.
  bool m_listFromFirstPage { false };
  platform::Value m_selectedMission;
  platform::TimerId m_recruitTimer { 0 };
  // The outfit builders of the character slots drawn, by slot.
  std::vector<std::shared_ptr<OutfitManager>> m_outfits;
};

}  // namespace dw
