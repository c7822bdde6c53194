#pragma once
// The attendance stamp card "Panels.DailyStamp", opened from the HUD's btn_DailyStamp: the month's days, stamped
// where the player logged in, and up to six milestones that open when enough days are stamped. A past day without a
// stamp shows faded under a hit area that buys it ("DailyReward.buyMissedDay") after a confirmation; the server keeps
// the stamps, the milestones and the balance.
//
// The art plays an opening animation: its frame PREPARE_FRAME asks for the card, OPENED_FRAME stops and wires the
// close. Closing plays the animation from "exit"; at CLOSED_FRAME the card goes to "idle" and is taken down.
//
// Art (fixtures/art/DailyStamp.cpp): the class's own clip with the labels "exit" and "idle" and its child `panel`,
// below which lie the parts of the table in DailyStamp.cpp and the stamps `s1` to `s31`, seven a row (a stamp the
// art lacks is skipped); a milestone's reward slot holds `rewardIcon` and `skillIcon`, each with an `iconHolder`.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class DailyStamp : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.DailyStamp";
  static constexpr int PREPARE_FRAME = 7, OPENED_FRAME = 13, CLOSED_FRAME = 28;
  static constexpr int DAYS = 31, MILESTONES = 6;
  static constexpr double MISSED_ALPHA = 0.35;
  static constexpr double DEFAULT_CELL = 60, LEAST_CELL = 20;
  // Staff accounts see each missed day's hit area outlined when a developer turns this on.
  static inline bool HIT_DEBUG = false;

  DailyStamp(main& shell, const platform::Value& argument);

  void claimAttendance(int milestone);
  void onMissedDayClick(int day);
  void closePanel();

  // What the card shows.
  int64_t loginCount() const { return m_loginCount; }
  const std::vector<int64_t>& attendances() const { return m_attendances; }
  // The hit areas of the missed days, by day.
  const std::map<int, std::shared_ptr<platform::display::Sprite>>& missedHits() const { return m_missedHits; }

 private:
  struct Milestone {
    std::string id, item;
    int64_t price { 0 };
  };
  void loadData();
  void onData(const Reply& reply);
  void loadRewards();
  void addMissedHit(int day);
  void openMilestones();
  void onBought(const Reply& reply);
  void onClaimed(const Reply& reply);
  Call told();
  platform::display::DisplayObjectPtr stamp(int day) const;
  void teardown() override;

  std::vector<Milestone> m_rewardsArray;
  std::vector<int64_t> m_claimed, m_costs, m_attendances;
  int64_t m_loginCount { 0 }, m_today { 0 }, m_missedPrice { 0 };
  int m_selected { -1 };
  int m_pendingDay { 0 };
  std::map<int, std::shared_ptr<platform::display::Sprite>> m_missedHits;
  bool m_closing { false };
  // Each missed day's buy area, wired until its stamp is bought.
  Wirings m_wirings { *this };
};

}  // namespace dw
