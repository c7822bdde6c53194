#pragma once
// The giveaway center, the external screen "GiveawayCenter" (swfpanels/GiveawayCenter, parts under panelMC), opened
// by the event menu. The server ("GiveawayService") runs the giveaways: the list ("get") shows three tabs a page; the
// selected giveaway shows its prizes, title, description and participants, and while it runs its entry tasks, the
// time left to its draw and the join button ("participate"), once ended its winners ten a page (a row opens the
// winner's profile). The history ("history") lists past giveaways four a page. Art: fixtures/art/Exchanges.cpp.
//
// Tabs show frame 1 normal, 2 hovered, 3 selected; rewardMC's frame N holds the N prize slots of a giveaway.
//
// What a caller may rely on:
// - Each giveaway counts down to its own deadline (the list's receipt plus its seconds left), so a tab switched back
//   to shows the true time left; the count is redrawn every 10 s and stops at 0.
// - Winners' names are escaped (Character::colorifyText).
// - A refused list closes the screen; a refused history or join changes nothing.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class GiveawayCenter : public Screen {
 public:
  static constexpr std::string_view NAME = "GiveawayCenter";
  static constexpr std::string_view SERVICE = "GiveawayService";
  static constexpr int TABS = 3, TASKS = 4, WINNERS = 10, HISTORY_ROWS = 4, HISTORY_PRIZES = 5, MOST_PRIZES = 6;
  static constexpr int64_t TICK_MS = 10000;

  struct Task {
    std::string name;
    int64_t progress { 0 }, total { 0 };
  };
  struct Winner {
    int64_t id { 0 };
    std::string name;
  };
  struct Giveaway {
    int64_t id { 0 };
    std::string title, desc;
    std::vector<std::string> prizes;
    std::optional<int64_t> participants;
    std::optional<int64_t> secondsLeft;
    std::vector<Winner> winners;
    bool joined { false };
    std::vector<Task> tasks;
  };
  struct Past {
    std::string title, description, endedAt;
    std::vector<std::string> prizes;
  };
  static Typed<std::vector<Giveaway>> readList(const platform::Value& reply);
  static Typed<std::vector<Past>> readHistory(const platform::Value& reply);
  // Whole days, hours and minutes of a number of seconds.
  static std::array<int64_t, 3> split(int64_t seconds);

  GiveawayCenter(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~GiveawayCenter() override;

  int selected() const { return m_selected; }
  int tabPage() const { return m_tabPage; }
  int tabPages() const { return m_tabPages; }
  int historyPage() const { return m_historyPage; }
  // The seconds left of the selected giveaway now, none without a deadline.
  std::optional<int64_t> secondsLeft() const;

 private:
  void load();
  void onList(const Reply& reply);
  void build();
  void drawTabs();
  void tabFrame(int tab, int frame);
  void hoverTab(int tab, bool over);
  void pageTabs(int by);
  void select(size_t index);
  void drawPrizes(const std::vector<std::string>& prizes, const std::string& strip, int slots);
  void drawWinners();
  void pageWinners(int by);
  void openWinner(int row);
  void setPageButtons(std::string_view prev, std::string_view next, int page, int pages) const;
  void tick();
  void drawCountdown();
  void openHistory();
  void onHistory(const Reply& reply);
  void drawHistory();
  void pageHistory(int by);
  void join();
  void onJoined(size_t index);
  void teardown() override;

  std::vector<Giveaway> m_giveaways;
  std::vector<std::optional<int64_t>> m_deadlines;  // per giveaway, on the runtime's clock
  std::vector<Past> m_history;
  int m_selected { -1 };
  int m_tabPage { 1 }, m_tabPages { 1 }, m_winnerPage { 1 }, m_winnerPages { 1 }, m_historyPage { 1 },
      m_historyPages { 1 };
  uint64_t m_tick { 0 };
  bool m_wired { false };
};

}  // namespace dw
