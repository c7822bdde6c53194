#pragma once
// The signed-in character's own profile: identity, badges, the dressed figure, the headline stats and the element
// points. The player moves points between the free pool and the five elements and sees the stats follow at once;
// the new distribution goes to the server in one "CharacterService.setPoints" call when the profile closes, and only
// when it differs from the one the profile opened with. Leaving through "View as friend" sends a changed
// distribution first too, so the friend view (which reads the character from the server) shows it. Every opening
// builds a new profile from the player record; nothing of a reply is copied into the record.
//
// Art: "Panels.UI_Profile" (fixtures/art/Profile.cpp). Parts:
//   add_<element>, sub_<element>      buttons   one point in, one point out (wind, fire, lightning, water, earth)
//   max<Element>                      buttons   pour every free point into that element
//   <element>Desc                     clips     carry the element tooltips
//   txt_<element>, txt_free           texts     the points, the free count
//   btn_reset, btn_close, btn_rename, btn_help, btn_viewAsFriend, btn_Animation_Shop   buttons
//   btn_extraStats                    button    optional: the stat sheet overlay
//   txt_hp .. txt_accuracy            texts     the headline stats
//   txt_name, txt_id, txt_lvl, txt_xp texts     identity (name and id copy to the clipboard on a click)
//   xpBar                             clip      its horizontal scale is the XP fill
//   emblemMC, rankMC, element_1..3, talent_1..3   clips   badges shown by frame
//   classMC, classMC.changeClassBtn   clips     the special class badge and its "Change" button (text `txt`)
//   char_mc                           clip      the figure
//   clanLogoHolder                    clip      the clan banner
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "Managers/StatManager.h"
#include "components/StatSheet.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;
class ExtraStatsPanel;

class UI_Profile : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.UI_Profile";
  static constexpr std::string_view FRIEND_PROFILE = "Panels.UI_Friend_Profile";
  // Off, and nothing in the client turns it on: the profile then hides the clan banner holder.
  static inline bool ENABLE_CLAN_LOGO_ON_PROFILE = false;

  // The five elements in the order of the point signature and of the server call.
  enum Element { WIND, FIRE, LIGHTNING, WATER, EARTH, ELEMENTS };
  static constexpr std::array<std::string_view, ELEMENTS> ELEMENT_NAMES = { "wind", "fire", "lightning", "water",
                                                                            "earth" };

  explicit UI_Profile(main& shell, const platform::Value& argument = nullptr);
  ~UI_Profile() override;

  // The five element values of the player record joined by "/" (wind, fire, lightning, water, earth).
  static std::string pointSignature();
  const std::string& points_on_open() const { return m_pointsOnOpen; }

  // The point controls, each followed by the points block.
  void addPoint(Element e);
  void subPoint(Element e);
  void maxPoint(Element e);
  void resetPoints();
  // Recomputes the free count into the record and shows the points, the buttons and the headline stats.
  void getAttributePoints();

  void savePoints();
  void openFriendProfile();
  // Closes an open overlay and opens a new one on a fresh stat sheet.
  void openStats();
  const std::shared_ptr<ExtraStatsPanel>& statsPanel() const { return m_stats; }

  // The stat sheet of the signed-in character, as the overlay shows it (UI_ProfileStats.cpp).
  static std::vector<StatSection> buildStatSections();
  static std::vector<StatGearEntry> buildStatGear();
  static std::vector<StatPassiveEntry> buildStatPassives();
  // Item ids ("wpn_", "back_", "accessory_") get the item icon, any other id the skill movie's icon.
  static void loadStatIcon(const std::string& id,
                           const std::shared_ptr<platform::display::DisplayObjectContainer>& holder);

 private:
  void getBasicData();
  void showBadges();
  void showTalent(int slot, const std::optional<std::string>& talent, int fallbackFrame);
  void showClassBadge();
  void addPointListeners();
  void addClanLogo();
  void copyText(std::string_view which);
  // Sends a changed distribution, then runs next (also after a failed call, which shows the error screen first).
  void sendPoints(std::function<void()> next);
  void close();
  void teardown() override;

  static int32_t& points(Element e);

  std::string m_pointsOnOpen;
  std::shared_ptr<OutfitManager> m_outfit;
  StatManager m_statManager { this };
  std::shared_ptr<ExtraStatsPanel> m_stats;
  bool m_leaving { false };
};

}  // namespace dw
