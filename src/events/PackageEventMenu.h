#pragma once
// What the Hanami and Easter menus share on the boss-event host (events/bossmenu/BossEventMenu.h, which opens them,
// draws the ten battle hearts on `battleMC` and refills them for 50 tokens, and opens screens over them), on its
// service and its game-data record: the refill asked by the member's own question, the signed start of its event
// row, the milestone track `milestoneMC` (reward_0 .. reward_7), the reward list `rewardListMC`, the story `storyMC` (StoryPage),
// the event's outfit package `packageMC` (events/bossmenu/PackageOffer: its contents, two figures wearing it of
// gender digits 0 and 1, the account's price, the purchase after which the server's token balance stands), and the item and skill previews
// inside the screen (`previewItemMC`, `previewMC`). Each menu keeps its own parts table, its opening, its boss panel
// and its own ways (Hanami's training and lock, Easter's Escape and eggs).
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "events/bossmenu/BossEventMenu.h"
#include "events/bossmenu/EnergyPage.h"
#include "events/bossmenu/PackageOffer.h"
#include "events/bossmenu/Previews.h"
#include "events/bossmenu/RewardList.h"
#include "events/bossmenu/StoryPage.h"
#include "shell/PartsTable.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;
class SkillPreviewPane;

class PackageEventMenu : public bossevent::BossEventMenu {
 public:
  static constexpr int HEARTS = 10, MILESTONES = 8, PACKAGE_ICONS = 6;

  using Boss = bossevent::BossRow;
  using Milestone = bossevent::Milestone;
  using Package = bossevent::PackageOffer::Package;
  // The calls and texts of a menu.
  struct Names {
    std::string_view service, record, theme;
    std::string_view milestones, claim;  // the track's calls
    std::string_view package, buy;  // the package's calls
    std::string_view battlesLabel;  // before the battle count of the track
  };

  // The pages this base draws and the buttons it serves (named below panelMC), the battle page's first `drops` prize
  // slots among them; a menu adds its own.
  static PartsTable pages(int drops);

  // The outfit a package figure of the gender digit wears: weapon, back item, set and hair, "%s" replaced by the
  // digit; empty ids when the package holds fewer than four.
  static std::array<std::string, 4> figureOutfit(const Package& package, int digit) {
    return bossevent::PackageOffer::figureOutfit(package, digit);
  }

  const std::vector<Boss>& bosses() const { return m_bosses; }
  int selectedBoss() const { return m_selected; }
  const Package& package() const { return m_packageOffer->package(); }
  bool bought() const { return m_packageOffer->bought(); }
  // The outfit managers dressing the package's two figures, and those of the item preview.
  const std::vector<std::shared_ptr<OutfitManager>>& packageFigures() const { return m_packageOffer->figures(); }
  size_t itemPreviews() const { return m_previews->outfits(); }
  const SkillPreviewPane* skillPreview() const { return m_previews->skill(); }

 protected:
  // A member's row: its pages (hidden beside the hub), its data call and its Escape; the hub's buttons there from the
  // start, the hearts and the tokens on battleMC.
  template <class Menu>
  static Row packageRow(std::span<const std::string_view> pages, std::string_view dataCall, Row::Escape escape) {
    static constexpr std::string_view TOKENS[] = { "battleMC.tokenTxt" };
    return memberRow<Menu>({ .pages = pages,
                             .hubWaits = false,
                             .hearts = "battleMC",
                             .heartCount = HEARTS,
                             .tokens = TOKENS,
                             .dataCall = dataCall,
                             .escape = escape });
  }

 protected:
  // An external screen of the movie, its parts named below panelMC; the village and the HUD are hidden while it
  // lives.
  PackageEventMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, const Row& row,
                   std::span<const Part> parts, const Names& names, double skillScale);
  ~PackageEventMenu() override;

  // The opening reply is usable with the record's bosses (at least `bosses`) and milestones.
  bool holdsRecord(size_t bosses) const;
  // The opening reply's word on the package.
  void readPackage(const Reply& reply);
  // A confirmation over the screen.
  virtual void confirm(const std::string& text, std::function<void()> onConfirm);
  // The hub's buttons to this base's pages, and the battle page's heart (the refill); `battle` opens the member's
  // battle page.
  void wireHub(std::function<void()> battle);
  // The battle page over the hidden hub, its first boss selected: the token balance, the start of the selected
  // boss, the way to the top-up and its close (`close`). The member draws the boss and wires its boss buttons.
  void openBattlePage(std::function<void()> close);
  void openPanel(std::string_view name);
  void closePanel(std::string_view name);
  void drawSlot(const std::string& slotPath, const std::string& id, const std::string& amount, bool ownership);
  // The boss's gold and experience on battleMC and its first `icons` drops in iconMc_0 .. (emptied first; a slot
  // beyond its drops stays hidden, and none shows an amount or "Owned").
  void drawBossDrops(const Boss& boss, int icons);
  // The refill, asked by the member's question.
  void confirmRefill();
  // The battle of the boss, on the event's start row.
  void startBattle(int index);
  // The milestone track, the reward list and the story.
  void openMilestones();
  void closeMilestones();
  void openRewardList();
  void closeRewardList();
  void openStory();
  void closeStory();
  // The package.
  void openPackage();
  void closePackage();
  // Previews.
  void preview(const std::string& id);
  void closeSkillPreview();
  void closeItemPreview();
  // What closing releases beyond the kit's chores: the previews, the figures, the record's rows.
  void releaseAll();

  const Names m_names;
  std::vector<Boss> m_bosses;
  std::vector<Milestone> m_milestones;
  int m_selected { 0 };

 private:
  void readRecord();
  void onMilestones(const Reply& reply);
  void claim(int index);
  std::unique_ptr<bossevent::RewardList> m_rewardList;
  std::unique_ptr<bossevent::Previews> m_previews;
  std::unique_ptr<bossevent::PackageOffer> m_packageOffer;
  std::unique_ptr<bossevent::StoryPage> m_storyPage;
};

}  // namespace dw
