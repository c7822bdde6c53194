#pragma once
// The fourth anniversary's ranking "Panels.Anniversary4th_Ranking" and its prize list "Panels.Anniversary4th_Rewards",
// both over a service name (the ranking's argument, "AnniversaryService" by default; the prize list's argument,
// which the ranking gives it) whose "executeService" they call. Both are screens of the hub's overlay list: they
// close by tearing themselves down, uncovering what lies beneath.
//
// The ranking ("getRanking", read without a status test; absent figures read as 0): the own place ("#" + place) and
// points, the top player in the spotlight (name, league badge frame 1, figure dressed in the row's outfit, the face
// of the set's gender digit), nine rows a page ("#" + place, the rank badge's frame, name, points), "page/pages", and
// the time left in whole days, hours and minutes, lowered by 15 every 15 seconds until it falls below 0.
// The prize list ("getRankingRewards", a bare list of reward ids) fills the 17 slots iconMc0 .. iconMc16.
//
// Art: fixtures/art/Anniversary4th.cpp.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "events/Anniversary4th.h"
#include "platform/runtime/Runtime.h"

namespace dw {

class OutfitManager;

class Anniversary4th_Ranking : public Anniversary4thScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_Ranking";
  static constexpr int ROWS_A_PAGE = 9;
  static constexpr int64_t TICK_SECONDS = 15;

  struct Row {
    std::string name, points;
    int64_t rank { 0 };
  };
  struct Countdown {
    std::string days, hours, minutes;
  };

  // The league badge's frame of a place: 1 up to 25, 2 to 50, 3 to 100, 4 beyond.
  static int getLeagueIdFromRank(int64_t place);
  // Whole days, hours and minutes of the seconds, each followed by its letter.
  static Countdown countdown(int64_t seconds);

  // Built with the service name (a text), "AnniversaryService" otherwise.
  Anniversary4th_Ranking(main& shell, const platform::Value& service);

  const std::vector<Row>& rankingData() const { return m_rows; }
  int64_t rank() const { return m_rank; }
  int64_t timeleft() const { return m_timeleft; }
  int currentPage() const { return m_pager.page(); }
  int totalPages() const { return m_pager.pages(); }
  // The face the top player's figure was drawn with ("" before).
  const std::string& dressedFace() const { return m_face; }

 private:
  void setUp() override;
  void getRanking();
  void getRankingResponse(const platform::Value& reply);
  void dressTopPlayer(const platform::Value& first);
  void displayRanking();
  void hideRanking();
  void drawRow(int row, std::optional<size_t> entry);
  void changePage(int step);
  void updateTimeleft();
  void onRewards();
  void teardown() override;

  std::vector<Row> m_rows;
  int64_t m_rank { 0 }, m_score { 0 }, m_timeleft { -1 };
  // No rows, no pages: the label reads "1/0".
  Pager m_pager { Pager::Options { .slots = ROWS_A_PAGE, .emptyHasPage = false } };
  uint64_t m_tick { 0 };
  std::shared_ptr<OutfitManager> m_outfit;
  std::string m_face;
};

class Anniversary4th_Rewards : public Anniversary4thScreen {
 public:
  static constexpr std::string_view NAME = "Panels.Anniversary4th_Rewards";
  static constexpr int SLOTS = 17;
  static constexpr std::string_view UNUSABLE = "The ranking's prizes could not be read.";

  Anniversary4th_Rewards(main& shell, const platform::Value& service);

  const std::vector<std::string>& rewards() const { return m_rewards; }

 private:
  void setUp() override;
  void getRankingRewardsResponse(const platform::Value& reply);

  std::vector<std::string> m_rewards;
};

}  // namespace dw
