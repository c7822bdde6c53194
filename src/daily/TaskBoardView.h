#pragma once
// The weekly and monthly task board, drawn wholly in code inside the daily task screen, which builds it when the day's
// record turns it on. Three tabs: "Daily" hands the view back to the host's own task, "Weekly" and "Monthly" show the
// server's board of that period ("TaskBoard.getBoard"): each task's progress, target and reward, a claim once the
// target is reached ("TaskBoard.claim"), the emblem bonus for clearing them all (slot 0), one weekly swap for emblem
// members ("TaskBoard.swap"), and a "Go" that takes the player to where the task is played.
//
// What a caller may rely on:
// - Every call waits REPLY_TIMEOUT_MS for its reply. A fetch is tried FETCH_TRIES times, each tab's tries kept apart by
//   its own sequence number; claims, their verifications and swaps share one. A claim is sent once per click and never
//   again: when its reply does not come, a fresh fetch tells whether the row was claimed. One claim or swap at a time.
// - Countdowns run on the server's clock: the last board's `server_time` less the local clock is kept as an offset. A
//   countdown that reaches zero fetches the tab's board once; a board whose time still lies in the past waits.
// - The host's callbacks: show-daily(on) shows or hides the host's own task parts, the claim screen (rewards, back)
//   shows granted rewards in the host's reward view and calls back once, npc(text) sets the host's NPC line, and
//   close-host closes the host (after a "Go" opened another screen).
// - It is a sub-view of its host (Screen::View): after destroy(), or once the host has gone, no reply, timer or tick
//   does anything, and the board's loading cover is down.
//
// Also the board's texts: reward lists written out ("100 Tokens, 10 Moyai Coin"), amounts grouped by thousands, times
// left ("1d 1h 01m"), and the reward lines of the daily info text read back into entries.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/utils/EventHandler.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/ScreenView.h"

namespace dw {

class TaskBoardView : public platform::display::Sprite, public Screen::View {
 public:
  static constexpr std::array<std::string_view, 3> TABS = { "Daily", "Weekly", "Monthly" };
  static constexpr int64_t REPLY_TIMEOUT_MS = 10000;
  static constexpr int FETCH_TRIES = 3;
  static constexpr double CLOSE_X = 826, CLOSE_Y = 38;
  static constexpr uint32_t GOLD = 0xFFD040;
  static constexpr std::string_view FONT = "Verdana";
  static constexpr std::string_view MOYAI_COIN = "material_874";
  // Lists longer than these are refused.
  static constexpr size_t MOST_TASKS = 50, MOST_REWARDS = 100;

  static constexpr std::string_view LOAD_FAILED = "Could not load the board. Please try again.";
  static constexpr std::string_view CLAIM_LOST =
      "No reply from the server. Reopen the Task Board to check your reward.";
  static constexpr std::string_view NOT_THROUGH = "The claim did not go through. Please try again.";

  using BitmapPtr = std::shared_ptr<platform::display::BitmapData>;
  struct Callbacks {
    std::function<void(bool)> showDaily;
    std::function<void(const platform::Value& rewards, std::function<void()> back)> claimScreen;
    std::function<void(const std::string&)> npc;
    std::function<void()> closeHost;
  };

  // Starts the ticker, draws the tabs and fetches the weekly and the monthly board silently, the weekly first.
  TaskBoardView(Screen& host, BitmapPtr button, BitmapPtr book, bool dailyClaimable, Callbacks callbacks);
  ~TaskBoardView() override;

  void select(std::string_view tab);
  // A layer to lay over the host's reward view: the rewards' label and icons and a "Claim" button that calls done.
  platform::display::DisplayObjectPtr claimLayer(const platform::Value& rewards, std::function<void()> done);
  void dailyClaimed();
  void syncDaily();
  void showInfo(std::string_view infoText);
  // An icon of the size with "x" and the amount beside it, in the font size.
  std::shared_ptr<platform::display::Sprite> chip(std::string_view entry, double size, double fontSize = 14);
  // The entries' icons side by side, each followed by its amount; below font size 12 an amount of 10000 or more is
  // written in thousands ("50k").
  std::shared_ptr<platform::display::Sprite> chipRow(const std::vector<std::string>& entries, double iconSize,
                                                     double fontSize);

  // What the player can do on a period tab.
  void claim(int slot);
  void swap(int slot);
  void go(std::string_view taskKey);

  // State, for the host and tests.
  const std::string& currentTab() const { return m_tab; }
  const platform::Value& board(std::string_view tab) const;
  bool claimable(std::string_view tab) const;
  bool busy() const { return m_busy; }
  bool infoOpen() const { return m_infoOpen; }
  double serverNow() const;
  // The countdowns shown, by their texts.
  std::vector<std::string> countdownTexts() const;
  const std::shared_ptr<platform::display::Sprite>& bodyLayer() const { return m_body; }
  const std::shared_ptr<platform::display::Sprite>& tabLayer() const { return m_tabs; }
  const std::shared_ptr<platform::display::Sprite>& overlayLayer() const { return m_overlay; }

  // --- texts --------------------------------------------------------------------------------------------------------
  // The number rounded down, its digits grouped by three with ",".
  static std::string fmt(double number);
  // Each entry of the list, joined by ", ": "id:count" reads count and id (the Moyai Coin by its name), "kind_amount"
  // reads the amount and the currency's name (or the kind).
  static std::string label(const platform::Value& rewards);
  static std::string label(const std::vector<std::string>& rewards);
  // Whole minutes of the seconds, as days (only when there are any), hours and two-digit minutes.
  static std::string span(double seconds);
  // "id:count" splits at ":", anything else at its first "_"; a part that is no number reads 0.
  static std::pair<std::string, double> splitSpec(std::string_view entry);
  // Amounts added up per kind, the currencies and the Moyai Coin first in their order, others after them in the
  // order they come; each "kind:sum".
  static std::vector<std::string> sumSpecs(const std::vector<std::string>& entries);
  // "100 Tokens, 50,000 Gold" read back into "tokens:100", "gold:50000"; a part that does not fit gives nothing.
  static std::optional<std::vector<std::string>> parseRewardText(std::string_view text);
  // The currency name of a kind ("tokens" -> "Tokens"), or empty for another kind.
  static std::string_view currencyName(std::string_view kind);
  // The screen a task's "Go" opens, by its key's kind, level and rank: "MissionRoom", "ClanWar", "HuntingHouse",
  // "EudemonGarden", or the notice it shows instead (empty route); no route and no notice when the kind has none.
  struct Route {
    std::string screen;
    std::string notice;
  };
  static Route route(std::string_view taskKey, int level, int rank);

 private:
  struct Countdown {
    std::shared_ptr<platform::display::TextField> text;
    double target { 0 };
    std::string prefix;
    double x { 0 };
    bool right { false };
  };

  void teardown() override;
  // A call of the board's own sequences: the reply of any status goes to `reply`; a fault takes the board's cover
  // down and is told with the call layer's text, as the call layer does for a call that takes no fault itself.
  void send(std::string service, platform::Value args, std::function<void(const Reply&)> reply);
  void fetch(const std::string& tab, bool showErrors, int attempt = 0);
  bool store(const std::string& tab, const platform::Value& record);
  void render();
  void drawTabs();
  void drawRow(const platform::Value& row, double y, double h, bool locked);
  void drawBonus(const platform::Value& board, double y, bool locked);
  void drawLock(const platform::Value& board, double top, double bottom);
  void showClaimed(const platform::Value& rewards, const std::string& tab);
  void verifyClaim(const std::string& tab, int slot, bool existed, bool wasClaimed, platform::Value rewards);
  void endAction();
  void onTick();
  void closeInfo();
  void addCountdown(const std::string& prefix, double target, double x, double y, double size, uint32_t color,
                    bool right);
  double localSeconds() const;
  std::string periodOf(const std::string& tab) const;

  // Drawn controls.
  enum class Look { Plain, Go, Claimed };
  std::shared_ptr<platform::display::Sprite> button(const std::string& text, double w, double h, Look look,
                                                    std::function<void()> onClick, EventHandler& registry);
  std::shared_ptr<platform::display::Sprite> icon(const std::string& id, double size);
  void hover(const std::shared_ptr<platform::display::Sprite>& control, EventHandler& registry);

  BitmapPtr m_button, m_book;
  bool m_dailyClaimable;
  Callbacks m_callbacks;
  std::string m_tab { "Daily" };
  std::map<std::string, platform::Value> m_boards;
  double m_offset { 0 };
  int64_t m_epochAtStart { 0 }, m_clockAtStart { 0 };
  std::vector<Countdown> m_countdowns;
  // The expired times a fetch was made for: a board whose time is still past is not fetched again.
  std::set<std::pair<std::string, double>> m_fetchedFor;
  std::map<std::string, int> m_fetchSeq;
  std::map<std::string, uint64_t> m_fetchTimer;
  int m_actionSeq { 0 };
  uint64_t m_actionTimer { 0 };
  bool m_busy { false };
  bool m_infoOpen { false };
  std::shared_ptr<platform::display::Sprite> m_body, m_tabs, m_overlay;
  // The board's own registry (the view's) holds the listeners of what it lends out (claim layers) and of its icons;
  // each drawing's listeners are held apart and emptied before the next drawing.
  EventHandler m_drawn;  // the listeners of the body one drawing made
  EventHandler m_tabbed;  // the tabs' listeners, emptied when they are drawn again
  EventHandler m_informs;  // the info overlay's listeners
};

}  // namespace dw
