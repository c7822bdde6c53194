#pragma once
// The clan wall of fame "Panels.WallOfFame", from the clan village's fame button: the winners of past clan-war
// seasons from the clan service's season histories, CARDS a page in the order given, each with the clan's crest, its
// season label (`place_label`, else "Season " + `season`), name, master, reputation and end date as the service
// writes them. The title reads the page's first season number. A card whose entry lists `members` opens that
// season's member list (the season mode of ClanWarLeaderboard), one at a time.
//
// Crests: one load per clan (entries of one clan share it) on a temporary loader; a crest pass visits the page's cards
// CREST_STEP_MS apart and crests whatever has loaded, once when a page is shown and again when every logo is in, so
// logos may arrive in any order. The crest is the logo movie's crest class (clan::logoCrestClass) fitted into the band
// between the season label and the name, else the loaded movie itself unscaled. A reply without `histories` changes
// nothing; an empty list hides every card.
//
// Art: "Panels.WallOfFame" (fixtures/art/ClanBattle.cpp).
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "net/ClanData.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "shell/Screen.h"

namespace dw {

class ClanWarLeaderboard;

class WallOfFame : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.WallOfFame";
  static constexpr int CARDS = 4;
  static constexpr int64_t CREST_STEP_MS = 100;
  static constexpr double CREST_MOST_SCALE = 1.6, CREST_FILL = 0.9, BAND_LEAST = 20, TITLE_LEAST_SIZE = 24;

  WallOfFame(main& shell, const platform::Value& argument = nullptr);

  // The crest's scale in a band of this height: min(1.6, 0.9 x band / crest) for a band above 20 px and a crest
  // with a height, else 1.
  static double crestScale(double band, double crestHeight);
  // The title for an entry: "Wall of Fame - Season " + season_no, none without one.
  static std::optional<std::string> title(const platform::Value& entry);

  const platform::Value& entries() const { return m_entries; }
  int page() const { return m_page; }
  int pages() const;
  const std::shared_ptr<ClanWarLeaderboard>& memberList() const { return m_list; }
  const std::shared_ptr<platform::display::TextField>& titleField() const { return m_title; }
  // Whether the card shows its entry's crest.
  bool crested(int card) const;

 protected:
  void teardown() override;

 private:
  std::string card(int i) const { return "clanWinnerMC" + std::to_string(i); }
  void onHistories(const service::Result& result);
  void showPage();
  void updateButtons();
  void setTitle(const std::string& text);
  void crestPass(int card);
  void placeCrest(int card, const std::string& clanId);
  void openMembers(int card);
  void closeMembers();

  platform::Value m_entries = platform::Value::array();
  int m_page { 1 };
  std::shared_ptr<platform::LoaderQueue> m_loader;
  std::map<std::string, std::string> m_logos;  // clan id -> the logo movie's bytes
  std::set<std::string> m_failed;
  std::shared_ptr<platform::display::TextField> m_title;
  double m_titleSize { 0 };
  std::shared_ptr<ClanWarLeaderboard> m_list;
  uint64_t m_passTimer { 0 };
};

}  // namespace dw
