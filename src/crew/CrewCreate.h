#pragma once
// Crew creation, the external screen "CrewCreate" (swfpanels/CrewCreate; parts under panelMC) that the router's crew
// route opens for a player in no crew. The player founds a crew for Character::crew_create_cost tokens (the name is
// checked only after the confirmation) and goes on into the crew village, or opens the list of crews taking
// requests (8 a page, numbered by their place in the reply), finds one by id in the loaded list and then on the
// server, and sends it a join request. The list keeps its page and the chosen crew when it is closed and opened
// again. The season reward pages, the crew shop and the token top-up open from here too; the HUD stays.
//
// Art: fixtures/art/Crew.cpp (crewCreate).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/CrewData.h"
#include "shell/Screen.h"

namespace dw {

class CrewRewardPages;

class CrewCreate : public Screen {
 public:
  static constexpr std::string_view NAME = "CrewCreate";
  static constexpr int ROWS = 8;
  static constexpr std::string_view BAD_ID = "Please enter a valid crew ID";
  static constexpr std::string_view NOT_FOUND = "Crew not found. Please check the ID and try again.";
  static constexpr std::string_view SEARCH_FAILED = "Search failed. Please try again later.";
  static constexpr std::string_view SELECT_FIRST = "Please select a crew first!";
  static constexpr std::string_view EMPTY_NAME = "Crew name should not be empty!";

  CrewCreate(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~CrewCreate() override;

  // A typed search as a crew id: the leading digits of the trimmed text; none, 0 or less is no id.
  static std::optional<int64_t> searchId(std::string_view typed);

  // The list on show, its page and page count, the chosen crew (-1 for none).
  const platform::Value& shownCrews() const { return m_shown; }
  const platform::Value& allCrews() const { return m_all; }
  int currentPage() const { return m_page; }
  int totalPage() const { return m_pages; }
  int64_t selectedCrewId() const { return m_selected; }
  CrewRewardPages& rewardPages() { return *m_rewardPages; }

 protected:
  void teardown() override;

 private:
  void openList();
  void showList(platform::Value crews);
  void drawPage();
  void select(int row);
  void sendRequest();
  void search();
  void clearSearch();
  void closeList();
  void askCreate();
  void create(const std::string& name);
  void onCreated(const service::Result& result);

  platform::Value m_all = platform::Value::array(), m_shown = platform::Value::array();
  int m_page { 1 }, m_pages { 0 };
  int64_t m_selected { -1 };
  std::unique_ptr<CrewRewardPages> m_rewardPages;
};

}  // namespace dw
