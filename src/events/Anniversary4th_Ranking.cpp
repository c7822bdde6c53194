/*
 * Two screens over a service name: a paged ranking with a countdown, and the list of prizes it
 * opens with the same service. In the ranking, setUp attaches the pager before asking for the
 * data; the reply replaces the members, dresses the top player, starts the countdown and hands the
 * row count to the pager, whose drawn callback fills the visible rows from m_rows. The countdown
 * keeps one timer, and teardown releases the outfit composer before the base screen goes. The
 * prize screen makes one request and loads the icons from its reply.
 */
#include "events/Anniversary4th_Ranking.h"

#include <algorithm>
#include <utility>

#include "Managers/OutfitManager.h"
#include "Managers/SWFLoader.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/AnniversaryParts.h"
#include "events/PanelParts.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(Anniversary4th_Ranking::NAME, Anniversary4th_Ranking);
DW_REGISTER_SCREEN(Anniversary4th_Rewards::NAME, Anniversary4th_Rewards);

namespace {

constexpr Screen::Part ROW[] = {
  { "rank", Screen::Text }, { "rankMC", Screen::Clip }, { "character_name", Screen::Text }, { "points", Screen::Text }
};
const PartsTable RANKING_PARTS = PartsTable {
  { "rank_txt", Screen::Text },
  { "points_txt", Screen::Text },
  { "sData.character_name", Screen::Text },
  { "sData.leagueMc", Screen::Clip },
  { "char_mc", Screen::Holder },
  { "daysTxt", Screen::Text },
  { "hoursTxt", Screen::Text },
  { "minutesTxt", Screen::Text },
  { "page_txt", Screen::Text },
  { "btn_prev" },
  { "btn_next" },
  { "btn_rewards" },
  { "btn_close" }
}.rows("rData_", 9, ROW, Screen::Object);
const PartsTable REWARDS_PARTS = PartsTable { { "btn_close" } }.rows("iconMc", 17, eventparts::NONE, Screen::Holder);
DW_REGISTER_PARTS(Anniversary4th_Ranking::NAME, RANKING_PARTS);
DW_REGISTER_PARTS(Anniversary4th_Rewards::NAME, REWARDS_PARTS);

constexpr size_t MOST_ROWS = 10000;
constexpr Range PLACE { "place", 0, 100000000 };
constexpr Range RANK_CODE { "rank", 0, 1000 };
// Negative seconds are in range, so a time already over can be read; updateTimeleft then writes
// nothing and starts no timer.
constexpr Range SECONDS { "time left", -range::EXACT, range::EXACT };

std::string serviceOf(const Value& argument) {
  return argument.is_string() && !argument.get<std::string>().empty() ? argument.get<std::string>()
                                                                      : std::string(anniv4th::SERVICE);
}

std::string row(int i, std::string_view child) { return "rData_" + std::to_string(i) + "." + std::string(child); }

// The part of a "_"-separated id at the index, "" when it has none.
std::string fieldOf(const std::string& id, size_t index) {
  // Each round moves past one underscore: "set_05_1" at index 2 goes from 0 to 4 to 7 and yields
  // "1". In the last field find gives npos, and the huge count left by the subtraction is cut by
  // substr to the end of the text.
  size_t from = 0;
  for (size_t k = 0; k < index; ++k) {
    const size_t at = id.find('_', from);
    if (at == std::string::npos) return "";
    from = at + 1;
  }
  return id.substr(from, id.find('_', from) - from);
}

}  // namespace

// --- the ranking ----------------------------------------------------------------------------------------------------

Anniversary4th_Ranking::Anniversary4th_Ranking(main& host, const Value& service)
    : Anniversary4thScreen(host, NAME, RANKING_PARTS, serviceOf(service)) {}

int Anniversary4th_Ranking::getLeagueIdFromRank(int64_t place) {
  // The bounds are inclusive: place 25 gives 1, 26 gives 2, 100 gives 3 and 101 gives 4.
  if (place <= 25) return 1;
  if (place <= 50) return 2;
  if (place <= 100) return 3;
  return 4;
}

Anniversary4th_Ranking::Countdown Anniversary4th_Ranking::countdown(int64_t t) {
  // Each unit is taken from what the larger ones leave, and spare seconds are dropped: 93784 is 1
  // day, then 7384 left is 2 hours, then 184 left is 3 minutes, giving "1d", "2h", "3m".
  const int64_t d = t / 86400, h = (t - d * 86400) / 3600, m = (t - d * 86400 - h * 3600) / 60;
  return { std::to_string(d) + "d", std::to_string(h) + "h", std::to_string(m) + "m" };
}

void Anniversary4th_Ranking::setUp() {
  wire("btn_prev", [this] { changePage(-1); });
  wire("btn_next", [this] { changePage(1); });
  m_pager.attach(*this, { .drawn = [this] { displayRanking(); } });
  wire("btn_rewards", [this] { onRewards(); });
  wire("btn_close", [this] { destroy(); });
  getRanking();
}

void Anniversary4th_Ranking::getRanking() {
  command(
      "getRanking", Value::array(), [this](const Reply& reply) { getRankingResponse(reply.raw()); }, Replies::Every);
}

void Anniversary4th_Ranking::getRankingResponse(const Value& raw) {
  // No status test: a reply without rows or figures shows them empty and 0.
  const Reply reply(raw);
  struct Ranking {
    std::vector<Row> rows;
    int64_t rank, score, timeleft;
  };
  const auto ranking = reply.read([](Figures& f) {
    Ranking r { {}, f.get("rank", PLACE, 0), f.get("score", range::amount, 0), f.get("timeleft", SECONDS, 0) };
    for (const Value& entry : f.list("data", MOST_ROWS)) {
      Figures row = f.in(entry);
      r.rows.push_back({ anniversary::textAt(entry, "character_name"), anniversary::textAt(entry, "points"),
                         row.get("character_rank", RANK_CODE, 0) });
    }
    return r;
  });
  if (!ranking) {
    shell().showMessage(ranking.refusal());
    return;
  }
  m_rows = ranking->rows;
  m_rank = ranking->rank;
  m_score = ranking->score;
  m_timeleft = ranking->timeleft;
  part<TextField>("rank_txt")->setText("#" + std::to_string(m_rank));
  part<TextField>("points_txt")->setText(std::to_string(m_score));
  // The first row is taken as the top player, hence place 1 for the badge; without rows there is
  // no data[0] to dress, and the spotlight is left alone.
  if (!m_rows.empty()) {
    part<TextField>("sData.character_name")->setText(m_rows.front().name);
    part<MovieClip>("sData.leagueMc")->gotoAndStop(getLeagueIdFromRank(1));
    dressTopPlayer(reply["data"][0]);
  }
  updateTimeleft();
  // Comes after m_rows is replaced, since the rows are drawn by index into it.
  m_pager.show(m_rows.size());
}

void Anniversary4th_Ranking::dressTopPlayer(const Value& first) {
  const std::string set = anniversary::textAt(first, "clothing");
  if (!m_outfit) m_outfit = OutfitManager::create(false);
  // The set's third field picks the face: "set_05_1" gives "face_01_1", and a set without one
  // gives "face_01_".
  m_face = "face_01_" + fieldOf(set, 2);
  m_outfit->fillOutfit(part<DisplayObjectContainer>("char_mc"), anniversary::textAt(first, "weapon"),
                       anniversary::textAt(first, "back_item"), set, anniversary::textAt(first, "hairstyle"), m_face,
                       anniversary::textAt(first, "hair_color"), anniversary::textAt(first, "skin_color"));
}

void Anniversary4th_Ranking::hideRanking() {
  for (int i = 0; i < ROWS_A_PAGE; ++i) part("rData_" + std::to_string(i))->setVisible(false);
}

void Anniversary4th_Ranking::displayRanking() {
  hideRanking();
  for (int i = 0; i < ROWS_A_PAGE; ++i) drawRow(i, m_pager.row(i));
  part<TextField>("page_txt")->setText(m_pager.label());
}

void Anniversary4th_Ranking::changePage(int step) { m_pager.step(step > 0); }

void Anniversary4th_Ranking::drawRow(int i, std::optional<size_t> k) {
  part("rData_" + std::to_string(i))->setVisible(k.has_value());
  if (!k) return;
  // The printed place is the row's position in the whole list, so entry 9, counted from 0, reads
  // "#10"; the server's character_rank only picks the badge frame.
  part<TextField>(row(i, "rank"))->setText("#" + std::to_string(*k + 1));
  part<MovieClip>(row(i, "rankMC"))->gotoAndStop(static_cast<int>(m_rows[*k].rank));
  part<TextField>(row(i, "character_name"))->setText(m_rows[*k].name);
  part<TextField>(row(i, "points"))->setText(m_rows[*k].points);
}

void Anniversary4th_Ranking::updateTimeleft() {
  // Stopping the old timer first keeps a single one running, or the time would fall too fast. From
  // 20 the labels are written at 20 and at 5; at -10 this returns before them and the last text
  // stays.
  stopTimer(m_tick);
  if (m_timeleft < 0) return;
  const Countdown shown = countdown(m_timeleft);
  part<TextField>("daysTxt")->setText(shown.days);
  part<TextField>("hoursTxt")->setText(shown.hours);
  part<TextField>("minutesTxt")->setText(shown.minutes);
  m_timeleft -= TICK_SECONDS;
  m_tick = after(TICK_SECONDS * 1000, [this] {
    m_tick = 0;
    updateTimeleft();
  });
}

void Anniversary4th_Ranking::onRewards() {
  shell().loadPanel(std::string(Anniversary4th_Rewards::NAME), false, service());
}

void Anniversary4th_Ranking::teardown() {
  // The pointer is dropped after destroy, so a repeated teardown does not destroy the composer
  // twice.
  if (m_outfit) m_outfit->destroy();
  m_outfit.reset();
  Anniversary4thScreen::teardown();
}

// --- the ranking's prizes -------------------------------------------------------------------------------------------

Anniversary4th_Rewards::Anniversary4th_Rewards(main& host, const Value& service)
    : Anniversary4thScreen(host, NAME, REWARDS_PARTS, serviceOf(service)) {}

void Anniversary4th_Rewards::setUp() {
  wire("btn_close", [this] { destroy(); });
  command(
      "getRankingRewards", Value::array(), [this](const Reply& reply) { getRankingRewardsResponse(reply.raw()); },
      Replies::Every);
}

void Anniversary4th_Rewards::getRankingRewardsResponse(const Value& reply) {
  // The reply is the list itself.
  if (!reply.is_array()) {
    shell().showMessage(UNUSABLE);
    return;
  }
  m_rewards = anniversary::texts(reply);
  // m_rewards keeps the full list, while only the first 17 ids are loaded, one for each slot; a
  // shorter list is loaded as it is.
  std::vector<std::string> shown(m_rewards.begin(), m_rewards.begin() + std::min<size_t>(m_rewards.size(), SLOTS));
  SWFLoader::loadItems(shown, art(), "iconMc");
}

}  // namespace dw
