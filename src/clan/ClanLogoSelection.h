#pragma once
// The clan logo picker, a child of the clan hall opened from its management box (one at a time). The master pages
// through the numbered logos (logo_01 to logo_12, or to logo_202 when logos are worn on bodies) and sets the clan's
// logo; everybody else sees the current logo without paging or selecting. While a page is on show its crest sits in
// `iconMc0`, fitted into the holder's box, and both character previews (the player's own outfit, and the same
// outfit as the other gender) wear the page's logo on the arm. Crest movies arrive in their own time: a crest is
// placed only while the picker is open and still on the page that asked for it. When logos are worn on bodies the
// picker also holds the show-on-outfit switch, which every member may use for their own character.
//
// Art: "Panels.ClanLogoSelection" (fixtures/art/ClanHall.cpp); the crests are the movies of logos/.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clan/ClanPopup.h"
#include "platform/display/DisplayObject.h"

namespace platform {
class LoaderQueue;
}

namespace dw {

class ClanHall;
class OutfitManager;

class ClanLogoSelection : public ClanPopup {
 public:
  static constexpr std::string_view NAME = "Panels.ClanLogoSelection";
  static constexpr std::string_view CAPTION = "Select Clan Logo";
  static constexpr std::string_view UPDATED = "Clan logo updated!";
  static constexpr std::string_view UPDATE_FAILED = "Failed to update logo.";
  static constexpr std::string_view SWITCH_FAILED = "Could not update the setting.";
  static constexpr std::string_view SWITCH_LABEL = "Show on my outfit";
  static constexpr int LOGOS = 12, BODY_LOGOS = 202;
  static constexpr double PREVIEW_SCALE = 0.72, CREST_FILL = 0.78;

  ClanLogoSelection(main& shell, ClanHall& hall);

  // "logo_" and the number, two digits below 10.
  static std::string logoId(int number);
  // The logo ids on offer: 1 to 12, or 1 to 202 with logos on bodies.
  static std::vector<std::string> logoIds(bool bodyLogos);
  // The 1-based page of the banner in the list, 1 when it is not there.
  static int startPage(const std::vector<std::string>& ids, const std::optional<std::string>& banner);
  // The crest's scale and position in the box: fitted into 0.78 of it and centred, or, without a usable box or
  // crest, its own size centred on the holder's origin.
  struct Placement {
    double scale { 1 }, x { 0 }, y { 0 };
  };
  static Placement placeCrest(const platform::display::Rectangle& box, const platform::display::Rectangle& crest);

  int page() const { return m_page; }
  int pages() const { return static_cast<int>(m_ids.size()); }
  const std::string& pageLogo() const { return m_ids[static_cast<size_t>(m_page - 1)]; }
  bool master() const { return m_master; }
  // The crest on show (null while its movie is on its way or failed).
  const platform::display::DisplayObjectPtr& crest() const { return m_crest; }
  // The logo id the crest on show is of ("" when none is).
  const std::string& crestLogo() const { return m_crestLogo; }
  // Crest movies asked for that have not arrived yet, the dropped ones' included.
  size_t crestsOnTheWay() const;
  // The switch line, null without logos on bodies.
  const std::shared_ptr<platform::display::Sprite>& showSwitch() const { return m_switch; }
  const std::shared_ptr<OutfitManager>& preview(int n) const { return n == 0 ? m_preview : m_previewOther; }
  void close();

 protected:
  void teardown() override;

 private:
  void open();
  void showPage();
  void loadCrest();
  void onCrest(const std::string& key, bool failed);
  void page(int step);
  // How a change of the logo or its switch goes (single, its failure told as failed).
  Serve failing(std::string_view failed);
  void select();
  void buildSwitch();
  void drawSwitch();
  void toggleShow();

  std::weak_ptr<ClanHall> m_hall;
  std::vector<std::string> m_ids;
  int m_page { 1 };
  bool m_master { false }, m_bodyLogos { false };
  platform::display::Rectangle m_box;
  platform::display::DisplayObjectPtr m_crest;
  std::string m_crestLogo, m_crestKey;
  int m_crestLoads { 0 };
  std::shared_ptr<platform::LoaderQueue> m_queue;
  std::shared_ptr<OutfitManager> m_preview, m_previewOther;
  std::shared_ptr<platform::display::Sprite> m_switch;
};

}  // namespace dw
