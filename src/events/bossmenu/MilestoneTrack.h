#pragma once
// The milestone track of a boss-event menu: the battle milestones of the event's record (bossevent::Milestone), one
// tier a row of the track's page (reward_0 ..: the battles it needs, its prize, its claim and, where the art has
// one, its lock; a row past the tiers shows nothing). Opening it draws the tiers and fetches the battles fought with the claimed flags; a tier is
// claimable once the battles reach it and it is not claimed yet, and shows its claim only then (its lock
// otherwise, while unclaimed). A claim is sent once however often it is pressed while it waits, without the cover;
// the rewards of an accepted claim go to the player record and the reward popup, and the track is fetched again.
// A refusal or a reply whose figures do not stand is told and changes nothing.
// On a boss-event menu the page opens in the hub's place; on any other screen it opens over what is shown.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "platform/value/Value.h"
#include "shell/PartsTable.h"
#include "shell/ScreenView.h"

namespace dw::bossevent {

class BossEventMenu;

class MilestoneTrack : public Screen::View {
 public:
  struct Row {
    std::string service;
    std::string theme { "default" };  // the reward popup's
    std::string page { "milestoneMC" };
    std::string lock {};  // the tier's lock ("" for a track without locks)
    int tiers { 8 };
    std::string fetch { "getBonusRewards" }, claim { "claimBonusRewards" };
    // The battles fought, as the page writes them.
    std::function<std::string(int64_t battles)> battles = [](int64_t n) { return "Battles: " + std::to_string(n); };
    // The page's close, and the holder below the page of its texts, close and tiers ("" the page itself).
    std::string close { "btn_close" }, content {};
    // What follows a tier's requirement.
    std::string unit { " Battles" };
    // Art that places a tier's parts by its number ("%" in each path the tier: "btn_claim_%") instead of in its row
    // reward_i.
    struct Numbered {
      std::string claim, requirement, prize;
    };
    std::optional<Numbered> numbered {};
    // On a screen that is no boss-event menu: the part hidden while the page is open ("" none).
    std::string hub {};
    // Whether a claim waits under the cover.
    bool claimCovered { false };
    // Whether a flag the state lacks counts as unclaimed (else a state with fewer flags than tiers is no state).
    bool absentUnclaimed { false };
    // Sent before the tier with the fetch and the claim (a menu whose tracks share the page names the track so).
    platform::Value args = platform::Value::array();
    // Where set, an accepted claim's rewards given, this instead of fetching the track again.
    std::function<void()> claimed {};
  };
  // A tier's prize drawn by the menu (its preview rule): the slot's path, the id and the amount shown.
  using DrawSlot = std::function<void(const std::string& slot, const std::string& id, const std::string& amount)>;

  MilestoneTrack(BossEventMenu& host, Row row, DrawSlot draw);
  MilestoneTrack(Screen& host, Row row, DrawSlot draw);

  // The page's parts below its holder: its close, the battles text and the tiers.
  static PartsTable parts(int tiers, std::string_view lock = "");
  // The same for a row's art (below the page and its content holder).
  static PartsTable parts(const Row& row);

  void setTiers(std::vector<Milestone> tiers) { m_tiers = std::move(tiers); }
  const std::vector<Milestone>& tiers() const { return m_tiers; }
  // The track the fetch and the claim name (Row::args), for the next opening.
  void setArgs(platform::Value args) { m_row.args = std::move(args); }
  // The page opened over the hub (its close wired), its tiers drawn and the state fetched.
  void open();
  // The page closed to the hub and its prize slots emptied.
  void close();

 private:
  void draw();
  void onState(const Reply& reply);
  void claim(int tier);
  enum class Of { Claim, Requirement, Prize };
  std::string holder() const;
  std::string at(std::string_view part) const;
  std::string tier(int index, Of what) const;
  void showPage(bool shown);
  void requirement(int tier, std::string_view text);

  Screen& m_menu;
  BossEventMenu* m_hub { nullptr };
  Row m_row;
  DrawSlot m_draw;
  std::vector<Milestone> m_tiers;
};

}  // namespace dw::bossevent
