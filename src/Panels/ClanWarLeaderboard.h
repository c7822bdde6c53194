#pragma once
// The leaderboard board of fifteen rows (art "Panels.ClanWarLeaderboard", fixtures/art/ShadowWar.cpp; parts under
// panelMC: btn_close, rankInfoMc_0..14 each with txt_rank, txt_name, txt_reputation, txt_gap, txt_rp1s, txt_rp1m,
// txt_rp15m, the headings lbl_rank .. lbl_rp15m and a title containing "Leaderboard"), with the helpers its views
// share. Built with the option `view` "shadow_war" (and the art lent by the opener: `squadIcon`, `leagueIcon`,
// `arrow`) it shows the Shadow War player ranking (Panels/ShadowWarBoardView); the opener adds it to the screen host
// and closes it with closePanel().
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/TextField.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class ShadowWarBoardView;

class ClanWarLeaderboard : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.ClanWarLeaderboard";
  static constexpr int ROWS = 15;

  // The lent art of the Shadow War view.
  struct Options {
    std::string view;
    std::shared_ptr<platform::display::MovieClip> squadIcon, leagueIcon;
    std::shared_ptr<platform::display::DisplayObject> arrow;
  };

  ClanWarLeaderboard(main& shell, const Options& options);
  ~ClanWarLeaderboard() override;

  std::shared_ptr<platform::display::DisplayObjectContainer> panel() const;
  std::shared_ptr<platform::display::DisplayObjectContainer> row(int i) const;
  const std::shared_ptr<ShadowWarBoardView>& view() const { return m_view; }
  main& host() const { return shell(); }
  EventHandler& registry() { return events(); }
  template <class F>
  auto guarded(F f) const {
    return guard(std::move(f));
  }

  // The helpers of the views.
  void setLabel(std::string_view child, std::string_view text);
  // A one-line text that keeps the field's horizontal centre.
  static void setFieldText(platform::display::TextField& field, std::string_view text);
  void hideNamed(const std::vector<std::string_view>& names);
  void replaceTitle(std::string_view text);
  // A clickable holder with a snapshot of the art as displayed, mirrored when asked, centred on its origin.
  std::shared_ptr<platform::display::Sprite> arrowCopy(const std::shared_ptr<platform::display::DisplayObject>& art,
                                                       bool mirrored);

  void closePanel() { destroy(); }

 private:
  void teardown() override;

  std::shared_ptr<ShadowWarBoardView> m_view;
};

}  // namespace dw
