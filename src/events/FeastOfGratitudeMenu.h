#pragma once
// The thanksgiving event, the external screen "FeastOfGratitudeMenu" (swfpanels/FeastOfGratitudeMenu; parts under
// panelMC), on the service "ThanksGivingEvent2025" and the game data's "thanksgiving2025" record: a hub page with
// overlays. Four bosses on unnamed cards, each with its detail (ten battle hearts and their 50-token refill in
// `energyMC`, the figures and drops in `rewardMC`, the signed start of the event rows, an "EVENT" battle fought under
// is_thanksgiving_event); eight battle milestones fetched by a call of their own, reached from the hub and from the
// boss list; the event package, bought once at the account's price (free or emblem), whose skill is previewed on a
// figure wearing the package; the reward preview list with skill previews; the material market and the token top-up
// over the menu. The server keeps the energy, the battle count, the milestones and whether the package was bought;
// the menu shows what it says. The village and the HUD are hidden while it is open; a battle ends in the village.
// Opened from the event menu. Art: fixtures/art/BossEventMenus.cpp.
//
// A boss-event menu (events/bossmenu/): the opening, the refill, the boss cards and their signed start, the
// milestone track and the closing are the host's and its pages'. Closing releases the skill preview (a movie still on
// its way shows nothing), the icon loads of the art and the menu's own listeners, no one else's.
// Every icon is a prize slot (events/BossEvent.h); only skills get a preview button.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "events/bossmenu/BossEventMenu.h"
#include "events/bossmenu/BossPicker.h"
#include "events/bossmenu/MilestoneTrack.h"
#include "events/bossmenu/PackageOffer.h"
#include "shell/PreviewManager.h"

namespace dw {

class FeastOfGratitudeMenu : public bossevent::BossEventMenu {
 public:
  static constexpr std::string_view NAME = "FeastOfGratitudeMenu";
  static constexpr std::string_view SERVICE = "ThanksGivingEvent2025";
  static constexpr std::string_view RECORD = "thanksgiving2025";
  static constexpr std::string_view THEME = "thanksgiving";
  static constexpr int BOSSES = 4, HEARTS = 10, MILESTONES = 8, BOSS_ICONS = 5, PACKAGE_ICONS = 6;
  using Boss = bossevent::BossRow;
  using Milestone = bossevent::Milestone;

  using Package = bossevent::PackageOffer::Package;
  FeastOfGratitudeMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~FeastOfGratitudeMenu() override;

  const Package& package() const { return m_package->package(); }
  const std::vector<Boss>& bosses() const { return m_picker->bosses(); }
  const std::vector<Milestone>& milestones() const { return m_track->tiers(); }
  bool bought() const { return m_package->bought(); }
  // The outfit the last skill preview's figure was given: the package's from the package, else none (the
  // character's own).
  const std::optional<PreviewManager::Outfit>& previewOutfit() const { return m_outfit; }

 private:
  bool readable(const Reply& reply) const override;
  void opened(const Reply& reply) override;
  // Reward list and previews
  void openRewardList();
  void previewSkill(const std::string& id) override;

  std::unique_ptr<bossevent::PackageOffer> m_package;
  std::unique_ptr<bossevent::BossPicker> m_picker;
  std::unique_ptr<bossevent::MilestoneTrack> m_track;
  std::optional<PreviewManager::Outfit> m_outfit;
};

}  // namespace dw
