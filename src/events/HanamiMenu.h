#pragma once
// The Hanami event, the external screen "HanamiMenu" (swfpanels/HanamiMenu; parts under panelMC), on the service
// "HanamiEvent2026" and the game data's "hanami2026" record: a menu with its sub-panels. The battle panel (three
// boss buttons marked by their frames "idle", "selected" and "locked", the third locked while the server says
// `ene_2122` is "locked"; ten battle hearts and their 50-token refill; the boss's name, description, figures and
// five drops; the signed start of the event rows and an "EVENT" battle fought without recruits that ends in the
// village), the milestone track of eight tiers, the reward list, the training chain, the story, and the event's
// outfit package: its contents, two figures wearing it (gender digits 0 and 1), and the purchase at the account's
// price, after which the server's token balance stands. Items and skills are previewed inside the screen (a figure
// in the item, or the skill's animation). The top-up and the material market open over it; Escape closes nothing.
// The server keeps the energy, the lock, the battles and the purchases; the menu shows what it says. Opened from
// the event menu. Art: fixtures/art/BossEventMenus.cpp.
//
// The close is wired from the start, so a refused opening still leaves the way back to the village. The menu's
// listeners are its own; closing releases its previews, its package figures and the art's icon loads.
//
// Parts (panelMC.):
//   menuMC.{btn_close, btn_rewardList, btn_battle, btn_training, btn_milestone, btn_story, btn_package}
//   battleMC.{btn_close, btn_start, getMoreBtn, heartBtn, tokenTxt, heart_0 .. heart_9, boss_0 .. boss_2,
//     txt_name, txt_desc, goldMc.txt, xpMc.txt, iconMc_0 .. iconMc_4}
//   milestoneMC.{btn_close, txt_draws, reward_0 .. reward_7.{txt_requiredBattle, iconMc, btn_claim}}
//   rewardListMC.{btn_close, btn_mm, item_0 .. item_4.iconMC_0 .. iconMC_3}
//   trainingMC.{btn_close, txt_skill_0 .. txt_skill_2, skill_0 .. skill_2.{iconMC, price_0, price_1, btn_buy_0,
//     btn_buy_1, btn_emblem, btn_preview}}
//   packageMC.{btn_close, iconMC_0 .. iconMC_5, char_mc0, char_mc1, priceMC.{btn_buy_0, btn_buy_1, btn_emblem, tick,
//     price_0, price_1}}
//   storyMC.{btn_close, txt_story}, previewMC.{btn_close, btn_replay, skillMc}, previewItemMC.{btn_close, char_mc}
// Every icon is a prize slot (events/BossEvent.h) whose preview button shows for a skill, a hair, a set, a back
// item or a weapon.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/BossEvent.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;
class SkillPreviewPane;

class HanamiMenu : public Screen {
 public:
  static constexpr std::string_view NAME = "HanamiMenu";
  static constexpr std::string_view SERVICE = "HanamiEvent2026";
  static constexpr std::string_view RECORD = "hanami2026";
  static constexpr std::string_view THEME = "hanami";
  static constexpr std::string_view LOCKED_BOSS = "You need to kill all previous bosses to unlock this boss.";
  static constexpr int REFILL_PRICE = 50;
  static constexpr int BOSSES = 3, HEARTS = 10, MILESTONES = 8, BOSS_ICONS = 5, TRAINING_ROWS = 3, PACKAGE_ICONS = 6;
  static constexpr double SKILL_SCALE = 1.6;

  using Boss = bossevent::BossRow;
  struct Skill {
    std::string id, name;
    std::array<int64_t, 2> price { 0, 0 };
  };
  struct Package {
    std::string name;
    std::array<int64_t, 2> price { 0, 0 };  // a free account's, any other's
    std::vector<std::string> rewards;       // as the record holds them ("%s" kept): hair, set, back, weapon, ...
  };
  using Milestone = bossevent::Milestone;

  // The outfit a package figure of the gender digit wears: weapon, back item, set and hair, "%s" replaced by the
  // digit; empty ids when the package holds fewer than four.
  static std::array<std::string, 4> figureOutfit(const Package& package, int digit);

  HanamiMenu(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~HanamiMenu() override;

  const std::vector<Boss>& bosses() const { return m_bosses; }
  const Package& package() const { return m_package; }
  int selectedBoss() const { return m_selected; }
  bool thirdLocked() const { return m_locked; }
  bool bought() const { return m_bought; }
  std::optional<int64_t> energy() const { return m_energy; }
  // The outfit managers dressing the package's two figures, and those of the item preview.
  const std::vector<std::shared_ptr<OutfitManager>>& packageFigures() const { return m_figures; }
  size_t itemPreviews() const { return m_outfits.size(); }
  const SkillPreviewPane* skillPreview() const { return m_skillPreview.get(); }

 private:
  void readRecord();
  void onOpening(const platform::Value& reply);
  void hidePanels();
  void openPanel(std::string_view name);
  void closePanel(std::string_view name);
  // Energy
  void drawHearts();
  void refill();
  // Bosses
  void openBattle();
  void markBosses();
  void selectBoss(int index);
  void drawBoss();
  void startBattle();
  void onStart(const platform::Value& reply);
  // Milestones
  void openMilestones();
  void onMilestones(const platform::Value& reply);
  void claim(int index);
  void closeMilestones();
  // Reward list, training, story
  void openRewardList();
  void closeRewardList();
  void openTraining();
  void confirmBuySkill(int row);
  void onSkillBought(int row, int64_t price, const platform::Value& reply);
  void openStory();
  // The package
  void openPackage();
  void drawPackage();
  void drawPrices();
  void confirmBuyPackage();
  void onPackageBought(const platform::Value& reply);
  void closePackage();
  void releaseFigures();
  // Previews
  void preview(const std::string& id);
  void closeSkillPreview();
  void closeItemPreview();
  void drawSlot(const std::string& path, const std::string& id, const std::string& amount, bool ownership);
  void overlay(bool show);
  void refreshHud();
  void teardown() override;

  std::vector<Boss> m_bosses;
  std::vector<Skill> m_skills;
  std::vector<Milestone> m_milestones;
  Package m_package;
  std::string m_story;
  std::optional<int64_t> m_energy;
  int m_selected { 0 };
  bool m_locked { false };
  bool m_bought { false };
  bool m_overlay { false };
  bool m_buying { false };
  std::unique_ptr<SkillPreviewPane> m_skillPreview;
  bossevent::OutfitPreview m_outfits;
  std::vector<std::shared_ptr<OutfitManager>> m_figures;
};

}  // namespace dw
