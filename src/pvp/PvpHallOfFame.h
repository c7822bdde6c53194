#pragma once
// The PvP hall of fame, the external screen "PvpHallOfFame" (swfpanels/PvpHallOfFame; parts under panelMC), opened
// from the PvP lobby: "PvpLeague.getHallOfFame" brings every season once, newest first; each season's three best are
// drawn in the outfits they wore, with their coloured names, levels, trophies and league badges (the league's name
// as the badge's tooltip). The player steps to an older or newer season or finds one by its number.
//
// Each draw destroys the outfit composers of the draw before, so a piece of an earlier season that arrives late
// never lands on the figures, and the composers alive stay three at most. Every figure goes through the reply reader
// with its range; a reply that does not stand closes the screen and says so, as a failed one does.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class PvpHallOfFame : public Screen {
 public:
  static constexpr std::string_view NAME = "PvpHallOfFame";
  static constexpr int PLACES = 3;
  static constexpr std::string_view NO_SEASONS = "No seasonal stats found";
  static constexpr std::string_view NOT_FOUND = "Season not found";

  struct Player {
    platform::Value id;
    std::string name;
    int64_t level { 1 }, trophy { 0 }, league { 0 };
    std::string league_name;
    std::string weapon, back, set, hair, face, color_hair, color_skin;
  };
  struct Season {
    int64_t season { 0 };
    std::vector<Player> top3;
  };

  PvpHallOfFame(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~PvpHallOfFame() override;

  // "btn_prev" (one season older) or "btn_next" (one newer).
  void changeSeason(std::string_view button);
  void onSearch();
  int getSeasonIndex(int64_t season) const;
  int currentSeasonIndex() const { return m_index; }
  const std::vector<Season>& seasons() const { return m_seasons; }
  // The outfit composers alive now (those of the draw on show).
  size_t outfits() const { return m_outfits.size(); }
  // Composers made since the screen opened.
  size_t outfitsMade() const { return m_made; }
  void closePanel() { destroy(); }

 private:
  void getDataResponse(const Reply& reply);
  void initUI();
  void renderCharacters();
  void updateSeasonText();
  void updateSeasonPageButton();
  void releaseOutfits();
  void teardown() override;

  std::vector<Season> m_seasons;
  std::vector<std::shared_ptr<OutfitManager>> m_outfits;
  size_t m_made { 0 };
  int m_index { 0 };
};

}  // namespace dw
