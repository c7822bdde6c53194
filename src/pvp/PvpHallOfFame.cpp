#include "pvp/PvpHallOfFame.h"

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "amf/Reply.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "pvp/LeagueScreens.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_FEATURE(PvpHallOfFame::NAME, PvpHallOfFame);

namespace {

#define DW_PLACE(N)                                                                \
  { "panelMC.char_mc" #N, Screen::Holder, Screen::REQUIRED },                      \
      { "panelMC.infoMC" #N ".txt_name", Screen::Text, Screen::REQUIRED },         \
      { "panelMC.infoMC" #N ".txt_level", Screen::Text, Screen::REQUIRED },        \
      { "panelMC.leagueInfo" #N ".txt_trophy", Screen::Text, Screen::REQUIRED }, { \
    "panelMC.leagueInfo" #N ".leagueMC", Screen::Clip, Screen::REQUIRED            \
  }
// clang-format off
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_prev", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_next", Screen::Object, Screen::REQUIRED },
  { "panelMC.txt_search", Screen::Text, Screen::REQUIRED },
  { "panelMC.btn_search", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_clearSearch", Screen::Object, Screen::REQUIRED },
  { "panelMC.txt_season", Screen::Text, Screen::REQUIRED },
  DW_PLACE(0), DW_PLACE(1), DW_PLACE(2),
};
// clang-format on
#undef DW_PLACE
DW_REGISTER_PARTS(PvpHallOfFame::NAME, PARTS);

constexpr Range SEASON { "season", 0, 1e6 };
constexpr Range TROPHIES { "trophies", 0, 1e9 };
constexpr Range LEAGUE { "league", 0, 5 };
constexpr size_t MOST_SEASONS = 10000;

std::string place(const char* part, int i, std::string_view child = "") {
  std::string path = std::string("panelMC.") + part + std::to_string(i);
  if (!child.empty()) path += "." + std::string(child);
  return path;
}

}  // namespace

PvpHallOfFame::PvpHallOfFame(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, league::artOf(movie), PARTS) {
  auto panel = part<DisplayObjectContainer>("panelMC");
  m_escape = std::make_unique<EscapeKeyManager>(panel);
  m_escape->addListener(panel, guard([this] { closePanel(); }));
  part<TextField>("panelMC.txt_search")->setRestrict("0-9");
  if (!shell.amf_manager) return;
  shell.loading(true);
  m_overlay = true;
  shell.amf_manager->service("PvpLeague.getHallOfFame", Value::array({ Character::char_id, Character::sessionkey }),
                             guard([this](const Value& reply) { getDataResponse(reply); }));
}

PvpHallOfFame::~PvpHallOfFame() = default;

void PvpHallOfFame::getDataResponse(const Value& raw) {
  shell().loading(false);
  m_overlay = false;
  const Reply reply(raw);
  if (!reply.ok()) {
    shell().showMessage(reply.has("result") ? reply.message() : std::string(UNKNOWN_ERROR));
    return destroy();
  }
  auto got = reply.read([&](Figures& f) {
    std::vector<Season> out;
    for (const Value& s : f.list("seasons", MOST_SEASONS)) {
      Figures sf = f.in(s);
      Season season;
      season.season = sf.get("season", SEASON);
      const Value& top = platform::at(s, "top3");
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
  if (m_seasons.empty()) {
    shell().getNotice(NO_SEASONS);
    return destroy();
  }
  initUI();
}

void PvpHallOfFame::initUI() {
  wire("panelMC.btn_close", [this] { closePanel(); });
  wire("panelMC.btn_prev", [this] { changeSeason("btn_prev"); });
  wire("panelMC.btn_next", [this] { changeSeason("btn_next"); });
  wire("panelMC.btn_search", [this] { onSearch(); });
  m_index = 0;
  updateSeasonText();
  part("panelMC.btn_clearSearch")->setVisible(false);
  renderCharacters();
  updateSeasonPageButton();
}

void PvpHallOfFame::releaseOutfits() {
  for (auto& outfit : m_outfits) outfit->destroy();
  m_outfits.clear();
}

void PvpHallOfFame::renderCharacters() {
  // The pieces of the draw before stop here: its composers go, and what they still load lands nowhere.
  releaseOutfits();
  const Season& season = m_seasons[static_cast<size_t>(m_index)];
  for (int i = 0; i < PLACES; ++i) {
    auto figure = part<DisplayObjectContainer>(place("char_mc", i));
    const bool filled = static_cast<size_t>(i) < season.top3.size();
    figure->setVisible(filled);
    part(place("infoMC", i, "txt_name"))->parent()->setVisible(filled);
    part(place("leagueInfo", i, "txt_trophy"))->parent()->setVisible(filled);
    if (!filled) continue;
    const Player& p = season.top3[static_cast<size_t>(i)];
    // The figure keeps its body slots when the composer goes; only what it put in them leaves.
    auto outfit = OutfitManager::create(false);
    ++m_made;
    m_outfits.push_back(outfit);
    outfit->fillOutfit(figure, p.weapon, p.back, p.set, p.hair, p.face, p.color_hair, p.color_skin);
    auto name = part<TextField>(place("infoMC", i, "txt_name"));
    name->setHtmlText(Character::colorifyText(p.id, p.name, name));
    part<TextField>(place("infoMC", i, "txt_level"))->setText(std::to_string(p.level));
    part<TextField>(place("leagueInfo", i, "txt_trophy"))->setText(std::to_string(p.trophy));
    auto badge = part<MovieClip>(place("leagueInfo", i, "leagueMC"));
    badge->gotoAndStop(static_cast<int>(p.league) + 1);
    Tolvenhart::showDynamicTooltip(badge, p.league_name);
  }
}

void PvpHallOfFame::updateSeasonText() {
  part<TextField>("panelMC.txt_season")
      ->setText("Season " + std::to_string(m_seasons[static_cast<size_t>(m_index)].season));
}

void PvpHallOfFame::updateSeasonPageButton() {
  const int last = static_cast<int>(m_seasons.size()) - 1;
  part("panelMC.btn_prev")->setVisible(m_index < last);
  part("panelMC.btn_next")->setVisible(m_index > 0);
}

void PvpHallOfFame::changeSeason(std::string_view button) {
  if (m_seasons.empty()) return;
  if (button == "btn_prev" && m_index < static_cast<int>(m_seasons.size()) - 1)
    ++m_index;
  else if (button == "btn_next" && m_index > 0)
    --m_index;
  updateSeasonPageButton();
  renderCharacters();
  updateSeasonText();
}

int PvpHallOfFame::getSeasonIndex(int64_t season) const {
  for (size_t i = 0; i < m_seasons.size(); ++i)
    if (m_seasons[i].season == season) return static_cast<int>(i);
  return -1;
}

void PvpHallOfFame::onSearch() {
  const std::string typed = part<TextField>("panelMC.txt_search")->text();
  const int64_t wanted = typed.empty() ? 0 : platform::parseInt(typed);
  const int index = getSeasonIndex(wanted);
  if (index < 0) return shell().showMessage(NOT_FOUND);
  m_index = index;
  updateSeasonPageButton();
  updateSeasonText();
  renderCharacters();
}

void PvpHallOfFame::teardown() {
  auto keepAlive = shared_from_this();
  if (m_overlay) shell().loading(false);
  if (m_escape) m_escape->destroy();
  m_escape.reset();
  releaseOutfits();
  for (int i = 0; i < PLACES; ++i) GF::removeAllChild(part(place("char_mc", i)).get());
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  m_seasons.clear();
  league::closeExternal(*this, shell());
}

}  // namespace dw
