#pragma once
// The paid package showcases, the external screens "ElementalArsPackage" and "TaixiouMountainPackage"
// (swfpanels/<name>, parts under panelMC), opened by the HUD's btn_MekkorvathPackage and btn_TaixiouMountainPackage.
// Each shows the entry of the event catalogue (Character::event_data's `packages`) whose `code` is its own: up to four
// packages as tiles and, for the chosen one, its rewards in a reward scroll pane, its outfit on the figure in the
// chosen set and gender, the icons of its outfit pieces, skills, pet and animation, and on demand a skill preview,
// the pet's moves or the figure playing the package's animation (the Taixiou Mountain screen also previews the
// weapon's basic attack and stand-by). There is no purchase in the game: the buy button ("Merchant") opens the top-up
// page in the browser. The screen makes no call to the game server. Art: fixtures/art/Packages.cpp.
//
// A list with more than one entry holds one entry per set; a single entry serves every set. The chosen set stays
// when another package is chosen; a kind whose list is too short for it selects nothing, and that part of the figure
// is emptied (the figure is undressed before each dressing, so nothing of an earlier package stays on it).
//
// What a caller may rely on:
// - Without an entry of the screen's code (or with one whose lists do not stand) the screen does not open: it
//   leaves the view at once and the HUD stays.
// - At most one skill or pet preview is open at a time; a preview movie that fails, or a close while one loads,
//   takes the loading overlay down.
// - Closing cancels only this screen's icon loads and takes only its own tooltips off.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace platform {
class LoaderQueue;
struct LoaderEvent;
}  // namespace platform

namespace dw {

class OutfitManager;
class PreviewManager;
class RewardScrollPane;
class SkillPreviewPane;

class PackageShowcase : public Screen {
 public:
  struct Member {
    std::string_view name, code;
    bool taixiou;  // the weapon's basic attack, weapons and back items among the set lists, stand-by and attack
  };
  static constexpr Member ELEMENTAL_ARS { "ElementalArsPackage", "elementalars", false };
  static constexpr Member TAIXIOU_MOUNTAIN { "TaixiouMountainPackage", "taixioumountain", true };
  static constexpr int TILES = 4, SETS = 3, SKILLS = 3, PET_ATTACKS = 6;
  static constexpr std::string_view MERCHANT = "Merchant";
  static constexpr std::string_view BASIC_ATTACK_TIP = "Exclusive Weapon Basic Attack & Standby";
  static constexpr std::string_view PREVIEW_FAILED = "Preview unavailable";

  struct Outfit {
    std::vector<std::string> hair, set, back, weapon, accessory, pet, skill, animation;
  };
  struct Package {
    std::string name, price;
    std::vector<std::string> rewards;
    Outfit outfit;
  };
  struct Entry {
    std::string name, date;
    std::vector<Package> content;  // at most TILES
  };
  // The entry of the code in the event catalogue: nothing when there is none, a refusal when its lists do not stand.
  static Typed<std::optional<Entry>> readEntry(const platform::Value& eventData, std::string_view code);
  // The package with "%s" of its hair, set and reward ids replaced by the gender digit.
  static Package inGender(const Package& package, int gender);
  struct Selection {
    std::optional<std::string> hair, set, back, weapon, accessory, pet, animation;
    std::vector<std::string> skills;
  };
  static Selection pick(const Package& package, int currentSet);
  // Which of the set buttons 0 to 2 show for the package.
  static std::array<bool, SETS> setButtons(const Package& package, bool taixiou);
  // The hover text of a tile: the package's name and the names of its rewards.
  static std::string hoverText(const Package& package);

  PackageShowcase(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, const Member& member);
  ~PackageShowcase() override;

  const Member& member() const { return m_member; }
  const std::vector<Package>& packages() const { return m_packages; }
  int selectedPackage() const { return m_selected; }
  int currentSet() const { return m_currentSet; }
  int gender() const { return m_gender; }
  const Selection& selection() const { return m_selection; }
  const RewardScrollPane* rewardPane() const { return m_pane.get(); }
  const SkillPreviewPane* skillPreview() const { return m_skillPreview.get(); }
  const std::shared_ptr<PreviewManager>& petPlayer() const { return m_petPlayer; }
  const std::shared_ptr<platform::display::MovieClip>& petClip() const { return m_petClip; }
  bool petWaiting() const { return m_petWaiting; }
  // The labels the figure preview plays: its stand-by and attack labels (the basic attack), or the animation's.
  const std::string& idleLabel() const { return m_idleLabel; }

 private:
  PackageShowcase(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie, const Member& member,
                  const Typed<std::optional<Entry>>& read);
  void choosePackage(int n);
  void chooseSet(int k);
  void flipGender();
  void parse();
  void fillRewards();
  void dress();
  void resetSlots();
  void previewSkill(int k);
  void previewPet();
  void petArrived(const platform::LoaderEvent& e, bool failed);
  void playPet(const std::string& label, int attack);
  // previewAnimType: the button that opened the figure preview, "mcAnimation" (the package's animation) or
  // "mcBasicAtk" (the weapon's basic attack and stand-by).
  void previewFigure(std::string_view previewAnimType);
  void playIdle(const std::string& label);
  void closePreview();
  void resetPreview();
  void teardown() override;

  Member m_member;
  std::optional<Entry> m_entry;
  std::vector<Package> m_packages;
  int m_selected { 0 }, m_currentSet { 0 }, m_gender { 0 };
  Selection m_selection;
  std::vector<std::shared_ptr<OutfitManager>> m_outfits;
  std::shared_ptr<OutfitManager> m_figureOutfit, m_idleOutfit;
  std::unique_ptr<RewardScrollPane> m_pane;
  std::unique_ptr<SkillPreviewPane> m_skillPreview;
  std::shared_ptr<platform::LoaderQueue> m_loader;
  std::string m_petKey, m_petId;
  platform::Value m_petRow;
  std::shared_ptr<PreviewManager> m_petPlayer;
  std::shared_ptr<platform::display::MovieClip> m_petClip;
  bool m_petWaiting { false };
  std::string m_idleLabel, m_idleAttack, m_idleStandby;
};

}  // namespace dw
