#pragma once
// Another player's profile as others see it: identity, badges, clan banner, the dressed figure, element points and
// headline stats computed from that player's level, points and gear, and (unless the opener hides them) the
// equipped skills; a detail view of the worn gear and the pet; a friend request, or an unfriend after a
// confirmation. It reads everything from "CharacterService.getInfo" for the viewed id and hands nothing back.
//
// Opened by class name ("Panels.UI_Friend_Profile") into the screen host with the viewed id as its argument (a
// number or a text), or a record { "char_id": id, "is_sw": true } to hide the skills. Names that came from other
// players (the viewed name, the pet's, the clan's) enter HTML texts escaped; the clan banner loads only from an
// http or https address on the content host (or a path below it).
//
// Art: "Panels.UI_Friend_Profile" (fixtures/art/Profile.cpp). Parts:
//   btn_close, btn_detail, btn_unfriend, btn_AddFriend         buttons
//   profileTitle, txt_name, txt_id, txt_lvl, txt_xp           texts (name and id copy to the clipboard on a click)
//   xpBar                                                     its horizontal scale is the XP fill
//   txt_wind .. txt_earth, txt_hp .. txt_accuracy             texts
//   rankMC, emblemMC, element_1..3, talent_1..3, classMC, classMC.changeClassBtn   badge clips
//   char_mc, clanLogoHolder                                   holders
//   bgSkill, skill_1..skill_8 (each with iconHolder)          the skill panel
//   detailMC: nicknameTxt, item0..item5 (each with iconHolder), petTxt, petMc.charMc, char_mc, closeBtn
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/loader/AssetLoader.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class UI_Friend_Profile : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.UI_Friend_Profile";
  static constexpr int SKILL_SLOTS = 8;

  UI_Friend_Profile(main& shell, const platform::Value& argument);
  UI_Friend_Profile(main& shell, std::string charId, bool isSw = false);
  ~UI_Friend_Profile() override;

  void closePanel() { destroy(); }
  void openDetail();
  void closeDetail();
  void sendFriendRequest();
  void unfriendConfirmation();

  const std::string& viewedId() const { return m_charId; }
  bool isSw() const { return m_isSw; }
  bool filled() const { return m_filled; }
  // The tooltip text of a skill slot (1..8) or a detail cell (0..5) once filled; "" otherwise.
  std::string tooltipOf(const platform::display::DisplayObjectPtr& target) const;

  // Whether an address the server gave for a clan banner may be loaded: a path below the content host, or an http
  // or https address on the content host's own host.
  static bool onContentHost(std::string_view address, std::string_view contentBase);

 private:
  void loadProfile();
  void friendProfileCallback(const Reply& reply);
  // A refused profile or unfriend: above 1 the server's text in the notice, else the error screen.
  void refusedInNotice(const Reply& reply);
  void fill();
  void showBanner();
  void showStats();
  void showTalent(int slot, const platform::Value& talent, int fallbackFrame);
  void fillSkills();
  void dressFigure(const std::shared_ptr<platform::display::DisplayObjectContainer>& figure);
  void copyText(std::string_view which);
  void unfriendCharacter();
  void unfriendCallback(const Reply& reply);
  void tooltipOnHover(const platform::display::DisplayObjectPtr& target);
  void tooltipOnOut();
  void teardown() override;

  std::string m_charId;
  bool m_isSw { false };
  bool m_filled { false };
  platform::Value m_data, m_sets, m_points, m_inventory, m_pet, m_clan;
  int32_t m_accountType { 0 };
  bool m_friend { false };
  std::string m_armLogo;
  std::shared_ptr<OutfitManager> m_outfit;
  // The tooltip text of each filled slot and cell.
  std::vector<std::pair<platform::display::DisplayObjectPtr, std::string>> m_tips;
  platform::display::DisplayObjectPtr m_banner;
  std::weak_ptr<platform::LoaderQueue> m_bannerQueue;
  uint64_t m_bannerListener { 0 };
};

}  // namespace dw
