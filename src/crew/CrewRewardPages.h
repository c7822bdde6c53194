#pragma once
// The crew season's two reward pages, drawn on a screen's `detailMC` (frames "idle", "damageRank" and
// "damageBonus", each page's parts under its `panelMC`): the ranking page with the token-pool share and the merit of
// each crew rank and the pool gathered so far ("/season/pool", asked again at every visit of the page), and the
// phase reward page with the reward icons of war phases 1 and 2. The crew village, the crew hall and crew creation
// each carry one, a view of the screen with a listener registry of its own; a pool reply that comes after the page
// was left changes nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/ScreenView.h"

namespace dw {

class CrewRewardPages : public Screen::View {
 public:
  // The ranks in their order on the page, each with its token and merit text parts.
  struct Rank {
    const char* key;
    const char* tokenPart;
    const char* meritPart;
  };
  static constexpr Rank RANKS[6] = {
    { "1", "lbl_first_prize_1", "lbl_first_prize_2" },
    { "2", "lbl_secon_1", "lbl_second_2" },
    { "3", "lbl_third_1", "lbl_third_2" },
    { "4", "lbl_forth_1", "lbl_forth_2" },
    { "5", "lbl_5th_1", "lbl_5th_2" },
    { "6-10", "lbl_6th_1", "lbl_6th_2" },
  };

  // detail: the screen's detailMC; tokenPool: game data "crew" token_pool; rewards: {phase_1, phase_2}.
  CrewRewardPages(Screen& host, std::shared_ptr<platform::display::MovieClip> detail, platform::Value tokenPool,
                  platform::Value rewards);

  // The texts of a rank row: its share of the pool and its merit.
  static std::string shareText(const platform::Value& row);
  static std::string meritText(const platform::Value& row);
  static std::string poolText(const platform::Value& gathered, const platform::Value& base);

  void showRewardDamageRank();
  void showRewardDamageBonus();
  void closeRewards();
  // "idle", "damageRank" or "damageBonus".
  std::string page() const;

 protected:
  void teardown() override { m_pageWiring.reset(); }

 private:
  std::shared_ptr<platform::display::DisplayObjectContainer> panel() const;
  // The page shown wires its buttons anew, what the page before wired revoked.
  void newPage();
  void wirePageButton(const char* name, std::function<void()> handler);
  void emptySlots();

  std::shared_ptr<platform::display::MovieClip> m_detail;
  platform::Value m_tokenPool, m_rewards;
  // Every visit of the ranking page has its number; a pool reply for an older visit is dropped.
  int m_visit { 0 };
  std::unique_ptr<Wiring> m_pageWiring;
};

}  // namespace dw
