#pragma once
// The PvP league's two read-only screens, external screens opened from the PvP lobby:
//
// - "PvpLeague" (swfpanels/PvpLeague): "PvpLeague.getLeagues", six leagues with their names and trophy ranges. A
//   range reads "min - max", or "min+" for the open-ended top league; a `min`
//   of 0 reads "0", so the bottom league's range is "0 - 499".
// - "PvpMilestoneRewards" (swfpanels/PvpMilestoneRewards): "PvpLeague.getMilestones", the season's five milestones,
//   each with its requirement and its reward's icon. Nothing is claimed here: the server mails the rewards after the
//   season. A failed reply closes this screen; the league table stays open after one.
//
// Both close on their button and on Escape. Every figure goes through the reply reader with its range; a reply that
// does not stand changes nothing and says so. A reply with fewer rows than the art leaves the rest as drawn.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/Screen.h"
#include "shell/ScreenView.h"

namespace dw {

class PvpLeague : public Screen {
 public:
  static constexpr std::string_view NAME = "PvpLeague";
  static constexpr int LEAGUES = 6;

  PvpLeague(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~PvpLeague() override;

  // A league's range from its `min` and `max`: each read as text, where absent, null and "" are empty and a
  // `max` of 0 is empty too (the open top); "min+" without a max.
  static std::string rangeText(const platform::Value& min, const platform::Value& max);
  void closePanel() { destroy(); }

 private:
  void onLeagueResponse(const Reply& reply);
};

class PvpMilestoneRewards : public Screen {
 public:
  static constexpr std::string_view NAME = "PvpMilestoneRewards";
  static constexpr int MILESTONES = 5;
  static constexpr std::string_view NOTICE = "Only TOP 10 PVP LEADERBOARD Can obtain this reward";
  static constexpr std::string_view DESCRIPTION = "Rewards will be sent to the mailbox after season ended";
  static constexpr std::string_view OWNED = "Owned";

  struct Milestone {
    int64_t requirement { 0 };
    std::string id;
    int64_t quantity { 1 };
  };

  PvpMilestoneRewards(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~PvpMilestoneRewards() override;

  // Whether a reward id has a preview: an item or a skill one can see on the figure or play.
  static bool checkIsItemOrSkill(std::string_view id);
  const std::vector<Milestone>& milestones() const { return m_rewards; }
  void closePanel() { destroy(); }

 private:
  void getDataResponse(const Reply& reply);
  void renderRewards();
  void teardown() override;

  std::vector<Milestone> m_rewards;
  // The rewards' preview buttons, wired anew with each drawing.
  Wirings m_wirings { *this };
};

}  // namespace dw
