/*
 * The constructor asks for the seasons, getDataResponse parses the whole reply into m_seasons, and
 * initUI wires the buttons and draws the first season once that list stands and is not empty. From
 * then on m_index is the state that the drawing methods share: stepping and searching just move it
 * and redraw the buttons, the season text and the figures from it. The drawing methods index
 * m_seasons without a check, so they may run only while the list holds the season m_index points
 * at. Outfit composers belong to one draw and are released before the next one and on teardown.
 */
#include "pvp/PvpHallOfFame.h"

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/EscapeKeyManager.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(PvpHallOfFame::NAME, PvpHallOfFame);

namespace {

constexpr Screen::Part INFO[] = { { "txt_name", Screen::Text }, { "txt_level", Screen::Text } };
constexpr Screen::Part LEAGUE_INFO[] = { { "txt_trophy", Screen::Text }, { "leagueMC", Screen::Clip } };
const PartsTable PARTS =
    PartsTable {
      { "btn_close" },
      { "btn_prev" },
      { "btn_next" },
      { "txt_search", Screen::Text },
      { "btn_search" },
      { "btn_clearSearch" },
      { "txt_season", Screen::Text },
    }
        .rows("char_mc", PvpHallOfFame::PLACES)
        .rows("infoMC", PvpHallOfFame::PLACES, INFO)
        .rows("leagueInfo", PvpHallOfFame::PLACES, LEAGUE_INFO);
DW_REGISTER_PARTS_UNDER(PvpHallOfFame::NAME, "panelMC", PARTS);

constexpr Range SEASON { "season", 0, 1e6 };
constexpr Range TROPHIES { "trophies", 0, 1e9 };
// League values run from 0 to 5, which gives the badge frames 1 to 6 in renderCharacters.
constexpr Range LEAGUE { "league", 0, 5 };
constexpr size_t MOST_SEASONS = 10000;

// Builds a part path from a row name, its number and an optional child: place("infoMC", 1,
// "txt_name") gives "infoMC1.txt_name", and place("char_mc", 1) gives "char_mc1".
std::string place(const char* part, int i, std::string_view child = "") {
  std::string path = part + std::to_string(i);
  if (!child.empty()) path += "." + std::string(child);
  return path;
}

}  // namespace

PvpHallOfFame::PvpHallOfFame(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  // Registered before the call goes out, so Escape closes the screen while the reply is still
  // awaited; btn_close gets its handler later, in initUI.
  escapeKeys().addListener(childAt(""), guard([this] { closePanel(); }));
  // Typing is limited to digits, so onSearch has no signs or letters to handle.
  part<TextField>("txt_search")->setRestrict("0-9");
  // A refused reply says so in a short message and closes the screen.
  call(
      "PvpLeague.getHallOfFame", nullptr, [this](const Reply& reply) { getDataResponse(reply); },
      Call { .refused = [this](const Reply& reply) {
        // The server's own text is shown when the reply carries "result"; otherwise the general
        // error text stands in.
        this->shell().showMessage(reply.has("result") ? reply.message() : std::string(UNKNOWN_ERROR));
        destroy();
      } });
}

PvpHallOfFame::~PvpHallOfFame() = default;

// The seasons are collected in a local list and reach m_seasons only after the whole read stands,
// so a refused reply leaves nothing half filled.
void PvpHallOfFame::getDataResponse(const Reply& reply) {
  auto got = reply.read([&](Figures& f) {
    std::vector<Season> out;
    for (const Value& s : f.list("seasons", MOST_SEASONS)) {
      Figures sf = f.in(s);
      Season season;
      // Unlike level, trophy and league, the season number is read without a fallback value: it is
      // what the title shows and what the search compares.
      season.season = sf.get("season", SEASON);
      const Value& top = platform::at(s, "top3");
      // A season whose "top3" is not an array is still kept, with no players, and draws as three
      // hidden places. Entries after the third are ignored, since there is no figure for them.
      if (top.is_array())
        for (size_t i = 0; i < top.size() && i < PLACES; ++i) {
          const Value& p = top[i];
          Figures pf = f.in(p);
          const Value& sets = platform::at(p, "sets");
          Player player {
            platform::at(p, "id"),         platform::getString(p, "name"), pf.get("level", range::level, 1),
            pf.get("trophy", TROPHIES, 0), pf.get("league", LEAGUE, 0),    platform::getString(p, "league_name")
          };
          player.weapon = platform::getString(sets, "weapon");
          player.back = platform::getString(sets, "back");
          player.set = platform::getString(sets, "set");
          player.hair = platform::getString(sets, "hair");
          player.face = platform::getString(sets, "face");
          player.color_hair = platform::getString(sets, "color_hair");
          player.color_skin = platform::getString(sets, "color_skin");
          season.top3.push_back(std::move(player));
        }
      out.push_back(std::move(season));
    }
    return out;
  });
  if (!got) {
    shell().showMessage(got.refusal());
    return destroy();
  }
  m_seasons = *got;
  // An empty list must stop here: updateSeasonText and renderCharacters would index m_seasons[0],
  // which does not exist.
  if (m_seasons.empty()) {
    shell().getNotice(NO_SEASONS);
    return destroy();
  }
  initUI();
}

void PvpHallOfFame::initUI() {
  wire("btn_close", [this] { closePanel(); });
  wire("btn_prev", [this] { changeSeason("btn_prev"); });
  wire("btn_next", [this] { changeSeason("btn_next"); });
  wire("btn_search", [this] { onSearch(); });
  // The list comes newest first, so index 0 opens the screen on the latest season.
  m_index = 0;
  updateSeasonText();
  part("btn_clearSearch")->setVisible(false);
  renderCharacters();
  updateSeasonPageButton();
}

// Each composer is told to stop before it is dropped; clearing the vector alone would just give up
// this screen's references to them.
void PvpHallOfFame::releaseOutfits() {
  for (auto& outfit : m_outfits) outfit->destroy();
  m_outfits.clear();
}

// Redraws the three places for the season at m_index. A season with two players fills places 0 and
// 1 and hides char_mc2, infoMC2 and leagueInfo2.
void PvpHallOfFame::renderCharacters() {
  // The pieces of the draw before stop here: its composers go, and what they still load lands nowhere.
  releaseOutfits();
  const Season& season = m_seasons[static_cast<size_t>(m_index)];
  for (int i = 0; i < PLACES; ++i) {
    auto figure = part<DisplayObjectContainer>(place("char_mc", i));
    const bool filled = static_cast<size_t>(i) < season.top3.size();
    figure->setVisible(filled);
    // The visibility is set on the field's parent, so the whole info group of the place goes, not
    // just the name; the league group below works the same way.
    part(place("infoMC", i, "txt_name"))->parent()->setVisible(filled);
    part(place("leagueInfo", i, "txt_trophy"))->parent()->setVisible(filled);
    if (!filled) continue;
    const Player& p = season.top3[static_cast<size_t>(i)];
    // The figure keeps its body slots when the composer goes; only what it put in them leaves.
    auto outfit = OutfitManager::create(false);
    ++m_made;
    // Kept in m_outfits before it is filled, so the next releaseOutfits reaches it whatever state
    // its loading is in.
    m_outfits.push_back(outfit);
    outfit->fillOutfit(figure, p.weapon, p.back, p.set, p.hair, p.face, p.color_hair, p.color_skin);
    auto name = part<TextField>(place("infoMC", i, "txt_name"));
    name->setHtmlText(Character::colorifyText(p.id, p.name, name));
    part<TextField>(place("infoMC", i, "txt_level"))->setText(std::to_string(p.level));
    part<TextField>(place("leagueInfo", i, "txt_trophy"))->setText(std::to_string(p.trophy));
    auto badge = part<MovieClip>(place("leagueInfo", i, "leagueMC"));
    // Frames count from 1 and leagues from 0: league 0 shows frame 1, league 5 shows frame 6.
    badge->gotoAndStop(static_cast<int>(p.league) + 1);
    Tolvenhart::showDynamicTooltip(badge, p.league_name);
  }
}

void PvpHallOfFame::updateSeasonText() {
  part<TextField>("txt_season")->setText("Season " + std::to_string(m_seasons[static_cast<size_t>(m_index)].season));
}

// "Previous" means older, which is a higher index. With four seasons, last is 3: index 0 shows
// just btn_prev, index 3 just btn_next, and 1 and 2 show both. A single season hides both.
void PvpHallOfFame::updateSeasonPageButton() {
  const int last = static_cast<int>(m_seasons.size()) - 1;
  part("btn_prev")->setVisible(m_index < last);
  part("btn_next")->setVisible(m_index > 0);
}

void PvpHallOfFame::changeSeason(std::string_view button) {
  // This method is public and may be called before the reply has filled the list or after teardown
  // has emptied it, when there is nothing to draw.
  if (m_seasons.empty()) return;
  // The bounds are checked again here, not left to the hidden buttons; a step past either end, or
  // another button name, keeps m_index and redraws the same season.
  if (button == "btn_prev" && m_index < static_cast<int>(m_seasons.size()) - 1)
    ++m_index;
  else if (button == "btn_next" && m_index > 0)
    --m_index;
  updateSeasonPageButton();
  renderCharacters();
  updateSeasonText();
}

// Turns a season number into its place in the list, or -1 when it is not there. With seasons 12,
// 11 and 10 loaded, 11 gives index 1. If a number occurs twice, the first entry wins.
int PvpHallOfFame::getSeasonIndex(int64_t season) const {
  for (size_t i = 0; i < m_seasons.size(); ++i)
    if (m_seasons[i].season == season) return static_cast<int>(i);
  return -1;
}

void PvpHallOfFame::onSearch() {
  const std::string typed = part<TextField>("txt_search")->text();
  // An empty box is searched as season 0.
  const int64_t wanted = typed.empty() ? 0 : platform::parseInt(typed);
  const int index = getSeasonIndex(wanted);
  // A number that is not found leaves m_index and the season on show as they were.
  if (index < 0) return shell().showMessage(NOT_FOUND);
  m_index = index;
  updateSeasonPageButton();
  updateSeasonText();
  renderCharacters();
}

// The composers go first, then the figures are emptied as well, unlike between draws, where they
// keep their body slots. With m_seasons cleared, a later changeSeason returns at once and
// getSeasonIndex finds nothing.
void PvpHallOfFame::teardown() {
  releaseOutfits();
  for (int i = 0; i < PLACES; ++i) GF::removeAllChild(part(place("char_mc", i)).get());
  m_seasons.clear();
}

}  // namespace dw
