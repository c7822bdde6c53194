#pragma once
// The battle pass "Panels.BattlePassNew", opened from the HUD's btn_BattlePass: a season of pass levels, each with a
// reward on the free track and one on the elite track. The server keeps the pass XP and decides every grant: each
// successful reply of "BattlePass.*" carries the whole pass state (`data`), and the screen redraws from it, back on
// page 1. The player claims a reached level's reward once a track, one at a time or all together ("Claim All"), buys
// the elite pass in one of three tiers and buys extra levels for 50 tokens each.
//
// Every figure of a pass state is read with its range; a state whose figures do not stand changes nothing and the
// player is told. A price is compared with the token balance before a purchase is sent; the balance itself only ever
// comes from the server (`tokens`, `tokens_remaining`).
//
// Art (fixtures/art/BattlePass.cpp, 1920 by 1080): the class's own clip with the parts of PARTS; where the art may
// name a text one of two ways ("bt_level" or "txt_level") the first that exists is written.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/Pager.h"
#include "platform/display/DisplayObject.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class BattlePassNew : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.BattlePassNew";
  static constexpr int PER_PAGE = 5;
  static constexpr int64_t LEVEL_PRICE = 50;
  static constexpr int64_t DEFAULT_XP_MAX = 10000;
  static constexpr int64_t DEFAULT_PRICES[3] = { 5000, 6500, 10000 };
  static constexpr std::string_view TIERS[3] = { "normal", "advanced", "max" };
  static constexpr int64_t TICK_MS = 60000;
  static constexpr double DIMMED = 0.45;
  // Reward lists longer than this are refused.
  static constexpr size_t MOST_LEVELS = 1000;

  BattlePassNew(main& shell, const platform::Value& argument);

  // Whether the reward of level index + 1 on a track can be claimed in the pass state (null: no state).
  static bool canClaim(const platform::Value& state, int64_t index, bool elite);
  // The pages of a free track of that many levels, five a page, at least one.
  static int pagesOf(size_t levels);
  // The level stepper: the highest count that may be bought (max_lv - level, at least 1), and the count after a step
  // of -10, -1, +1 or +10 from count, held between 1 and the cap.
  static int64_t levelCap(int64_t maxLevel, int64_t level);
  static int64_t stepLevels(int64_t count, int step, int64_t cap);
  // The days, hours and minutes of a number of seconds, as plain numbers.
  static std::array<int64_t, 3> daysHoursMinutes(int64_t seconds);

  // What the screen shows.
  const platform::Value& state() const { return m_data; }
  bool canClaim(int64_t index, bool elite) const { return canClaim(m_data, index, elite); }
  bool hasAnyClaimable() const;
  int page() const { return m_pager.page(); }
  int pages() const { return m_pager.pages(); }
  int64_t levelsToBuy() const { return m_levelCount; }
  int64_t secondsLeft() const { return m_totalSeconds; }
  const std::shared_ptr<platform::display::Sprite>& claimAllButton() const { return m_claimAll; }

 private:
  bool drawState(const platform::Value& data);
  void displayRewards();
  void changePage(int delta);
  void drawLevel(int slot, std::optional<size_t> level);
  void claimReward(int track, int slot);
  void claimAllRewards();
  void askBuyPass(int tier);
  void doBuyPass(int tier);
  void onChangeLevelToBuy(int step);
  void onBuyLevel();
  void handleTimer();
  void ensureClaimAllButton();
  void updateClaimAllButton();
  void writeBalances();
  const platform::Value* successState(const Reply& reply);
  Call failedAs(std::string_view failed);
  void drawIcon(const platform::display::DisplayObjectPtr& slot, const std::string& id);
  int64_t getXpMax() const;
  int64_t getElitePrice(int tier) const;
  // The first of the names whose part the art has ("" for none).
  std::string_view firstOf(std::initializer_list<std::string_view> names) const;
  void textOfFirst(std::initializer_list<std::string_view> names, std::string_view s) const;
  void teardown() override;

  platform::Value m_data;  // the last pass state drawn, null before the first
  std::vector<std::string> m_free, m_elite;
  // The free track's levels, five a page.
  Pager m_pager { PER_PAGE };
  int64_t m_levelCount { 1 };
  int64_t m_totalSeconds { 0 };
  uint64_t m_tick { 0 };
  double m_barFullScale { -1 };
  std::shared_ptr<platform::display::Sprite> m_claimAll;
  bool m_claimAllOn { false };
};

}  // namespace dw
