/*
 * Asks the co-op service for the season ranking and for its rewards, and draws each answer on a
 * popup of its own. The ranking waits for setMenu before it sends its request; the reply is read
 * whole into a local board, which then feeds the texts, the countdown, the leader's figure and the
 * pager, and the pager's callback draws the rows. The rewards popup asks from its constructor and
 * keeps the ids by slot, so that a preview click can find its id again. In both, refusals reach
 * the same handler as replies, so the handlers check the shape of what they get.
 */
#include "coop/PVE_Ranking.h"

#include <algorithm>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_SCREEN(PVE_Ranking::NAME, PVE_Ranking);
DW_REGISTER_SCREEN(PVE_Rewards::NAME, PVE_Rewards);

namespace {

constexpr std::string_view SERVICE = "PveService.executeService";
constexpr double SCALE = 2;
constexpr Range SECONDS { "time left", -1, 1e12 };
constexpr Range RANK { "character rank", 0, 100 };

std::string row(int i) { return "rData_" + std::to_string(i); }

constexpr Screen::Part RANK_ROW[] = {
  { "leagueMc", Screen::Clip, Screen::OPTIONAL },
  { "rank", Screen::Text },
  { "rankMC", Screen::Clip, Screen::OPTIONAL },
  { "character_name", Screen::Text },
  { "points", Screen::Text },
};
// The parts marked OPTIONAL may be absent from the art, so the drawing code tests leagueMc and
// rankMC before use. Inner parts of a row are reached by dotted names such as "rData_0.points", so
// the prefix here and the one in row() must agree.
const PartsTable RANKING_PARTS =
    PartsTable {
      { "rank_txt", Screen::Text },
      { "points_txt", Screen::Text },
      { "daysTxt", Screen::Text },
      { "hoursTxt", Screen::Text },
      { "minutesTxt", Screen::Text },
      { "page_txt", Screen::Text },
      { "sData", Screen::Holder },
      { "sData.character_name", Screen::Text },
      { "sData.leagueMc", Screen::Clip, Screen::OPTIONAL },
      { "char_mc", Screen::Holder },
      { "btn_prev" },
      { "btn_next" },
      { "btn_rewards" },
      { "btn_close" },
    }
        .rows("rData_", PVE_Ranking::ROWS, RANK_ROW);
DW_REGISTER_PARTS(PVE_Ranking::NAME, RANKING_PARTS);

constexpr Screen::Part REWARD_PARTS[] = {
  { "iconMc0", Screen::Holder },      { "iconMc1", Screen::Holder },      { "iconMc2", Screen::Holder },
  { "btn_preview0", Screen::Object }, { "btn_preview1", Screen::Object }, { "btn_preview2", Screen::Object },
  { "btn_close", Screen::Object },
};
DW_REGISTER_PARTS(PVE_Rewards::NAME, REWARD_PARTS);

// The third "_"-separated part of a clothing id ("set_01_1" gives "1"), "0" when it has none.
std::string genderOf(std::string_view clothing) {
  size_t first = clothing.find('_');
  size_t second = first == std::string_view::npos ? first : clothing.find('_', first + 1);
  // One underscore is not enough: "set_01" ends here with "0". A fourth part is cut off below, so
  // "set_01_1_b" still gives "1".
  if (second == std::string_view::npos) return "0";
  std::string_view rest = clothing.substr(second + 1);
  return std::string(rest.substr(0, rest.find('_')));
}

}  // namespace

// --- the ranking ----------------------------------------------------------------------------------------------------

PVE_Ranking::PVE_Ranking(main& shell, const Value&) : Screen(shell, NAME, RANKING_PARTS) {
  setScaleX(SCALE);
  setScaleY(SCALE);
  m_pager.attach(*this, { .label = part<TextField>("page_txt"),
                          .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .drawSlot = [this](int i, std::optional<size_t> index) { drawRow(i, index); } });
  wire("btn_rewards", [this] { openRewards(); });
  wire("btn_close", [this] { onClose(); });
  // Rows start hidden and stay so until a board arrives; drawRow turns on those that have an
  // entry.
  for (int i = 0; i < ROWS; ++i) part(row(i))->setVisible(false);
}

// The lobby is held weakly, so an open popup does not keep it alive, and onClose has to lock the
// pointer before using it.
void PVE_Ranking::setMenu(const std::shared_ptr<PVE_Menu>& lobby, const Value&) {
  m_lobby = lobby;
  getRanking();
}

void PVE_Ranking::getRanking() {
  // The board is drawn from whatever comes back: a reply without a ranking shows the unranked texts.
  auto ranking = [this](const Reply& reply) { onRanking(reply.raw()); };
  call(std::string(SERVICE), Value::array({ "getRanking" }), ranking,
       Call { .session = Session::InCommand, .refused = ranking });
}

// The first 110 positions go by place alone, later ones by trophies: position 20 gives 1, 21 gives
// 2, and 111 gives 3 with 65000 trophies but 4 with 64999.
int PVE_Ranking::leagueOf(int64_t position, int64_t trophies) {
  if (position >= 1 && position <= 20) return 1;
  if (position >= 21 && position <= 110) return 2;
  return trophies >= LEAGUE_3_TROPHIES ? 3 : 4;
}

// The unranked texts are written first, so both early returns leave them standing: a value that is
// no object ends silently, a failed read also shows its refusal.
void PVE_Ranking::onRanking(const Value& raw) {
  part<TextField>("rank_txt")->setText("#--");
  part<TextField>("points_txt")->setText("0");
  if (!raw.is_object()) return;
  struct Board {
    int64_t rank { 0 }, score { 0 }, timeLeft { -1 };
    std::vector<Entry> entries;
  };
  // The reader fills a local Board and touches no member, so a refused reply leaves the entries
  // and any running countdown as they were.
  const Typed<Board> read = Reply(raw).read([&raw](Figures& f) {
    Board b;
    b.rank = f.get("rank", range::count, 0);
    b.score = f.get("score", range::amount, 0);
    // The fallback of -1 means no known time: drawTime then writes dashes and no timer is started.
    b.timeLeft = f.get("timeleft", SECONDS, -1);
    for (const Value& entry : f.list("rankingData", MOST_ENTRIES)) {
      Figures e = f.in(entry);
      b.entries.push_back({ platform::getString(entry, "character_name"), e.get("character_rank", RANK, 0),
                            e.get("trophies", range::amount, 0), entry });
    }
    (void)raw;
    return b;
  });
  if (!read) {
    shell().showMessage(read.refusal());
    return;
  }
  part<TextField>("rank_txt")->setText(read->rank > 0 ? "#" + std::to_string(read->rank) : "#--");
  part<TextField>("points_txt")->setText(std::to_string(read->score));
  m_timeLeft = read->timeLeft;
  drawTime();
  // The old timer has to go before a new one starts, or two would both take their 15 s off the
  // same m_timeLeft.
  stopCountdown();
  if (m_timeLeft > 0)
    m_countdown = every(COUNTDOWN_MS, [this] {
      // From 30 s the ticks leave 15 and then 0, which is drawn as dashes; the next one falls
      // below 0 and stops the timer.
      m_timeLeft -= COUNTDOWN_STEP_S;
      if (m_timeLeft < 0) return stopCountdown();
      drawTime();
    });
  // The entries must be in place before the pager shows them, because drawRow indexes into
  // m_entries. An empty board leaves before front(), which needs at least one entry.
  m_entries = read->entries;
  if (m_entries.empty()) return m_pager.show(0);
  const Entry& leader = m_entries.front();
  part<TextField>("sData.character_name")->setText(leader.name);
  // Position 1 puts the leader in league 1 whatever the trophies.
  if (auto league = part<MovieClip>("sData.leagueMc")) league->gotoAndStop(leagueOf(1, leader.trophies));
  const Value& r = leader.record;
  // The face is not read from the record but built from the clothing id: "set_01_1" leads to
  // "face_01_1".
  const std::string clothing = platform::getString(r, "clothing");
  m_outfit = OutfitManager::create(false);
  m_outfit->fillOutfit(part<DisplayObjectContainer>("char_mc"), platform::getString(r, "weapon"),
                       platform::getString(r, "back_item"), clothing, platform::getString(r, "hairstyle"),
                       "face_01_" + genderOf(clothing), platform::getString(r, "hair_color"),
                       platform::getString(r, "skin_color"));
  m_pager.show(m_entries.size());
}

// Splits the seconds into whole days, hours and minutes, rounding down: 93784 gives "1d", "2h" and
// "3m", and the 4 s left over are dropped. Zero and negative times give dashes.
void PVE_Ranking::drawTime() {
  if (m_timeLeft <= 0) {
    for (const char* name : { "daysTxt", "hoursTxt", "minutesTxt" }) part<TextField>(name)->setText("--");
    return;
  }
  part<TextField>("daysTxt")->setText(std::to_string(m_timeLeft / 86400) + "d");
  part<TextField>("hoursTxt")->setText(std::to_string(m_timeLeft % 86400 / 3600) + "h");
  part<TextField>("minutesTxt")->setText(std::to_string(m_timeLeft % 3600 / 60) + "m");
}

// An absent index means the slot has no entry, and the row is hidden. Otherwise the index counts
// through the whole board, not the page, so index 9 is labelled "#10".
void PVE_Ranking::drawRow(int i, std::optional<size_t> index) {
  part(row(i))->setVisible(index.has_value());
  if (!index) return;
  const Entry& e = m_entries[*index];
  const int64_t position = static_cast<int64_t>(*index) + 1;
  part<TextField>(row(i) + ".rank")->setText("#" + std::to_string(position));
  // This is the character's rank, not the board position. Frames count from 1, so a rank of 0, the
  // fallback in onRanking, is lifted to 1.
  if (auto rank = part<MovieClip>(row(i) + ".rankMC"))
    rank->gotoAndStop(static_cast<int>(std::max<int64_t>(1, e.rank)));
  part<TextField>(row(i) + ".character_name")->setText(e.name);
  part<TextField>(row(i) + ".points")->setText(std::to_string(e.trophies));
  if (auto league = part<MovieClip>(row(i) + ".leagueMc")) league->gotoAndStop(leagueOf(position, e.trophies));
}

void PVE_Ranking::openRewards() { shell().loadPanel(std::string(REWARDS), true); }

void PVE_Ranking::stopCountdown() { stopTimer(m_countdown); }

void PVE_Ranking::onClose() {
  // forgetPopup may drop the lobby's reference to this popup, so a local one keeps the object
  // alive until destroy() has returned.
  auto keep = shared_from_this();
  if (auto lobby = m_lobby.lock()) lobby->forgetPopup(this);
  m_lobby.reset();
  destroy();
}

void PVE_Ranking::teardown() {
  m_countdown = 0;  // ended with the screen
  // The outfit exists only once a board with entries has been drawn.
  if (m_outfit) m_outfit->destroy();
  if (art()) GF::removeAllChild(art().get());
}

// --- the rewards ----------------------------------------------------------------------------------------------------

PVE_Rewards::PVE_Rewards(main& shell, const Value&) : Screen(shell, NAME, REWARD_PARTS) {
  setScaleX(SCALE);
  setScaleY(SCALE);
  for (int i = 0; i < SLOTS; ++i) wire("btn_preview" + std::to_string(i), [this, i] { preview(i); });
  wire("btn_close", [this] { destroy(); });
  getRewards();
}

void PVE_Rewards::getRewards() {
  // The rewards come as a bare list or under `rewards`, without a status of their own.
  auto rewards = [this](const Reply& reply) { onRewards(reply.raw()); };
  call(std::string(SERVICE), Value::array({ "getRewards" }), rewards,
       Call { .session = Session::InCommand, .refused = rewards });
}

void PVE_Rewards::onRewards(const Value& raw) {
  // Everything is hidden first, so a slot without a usable id, or a reply without a list, shows
  // neither icon nor button.
  for (int i = 0; i < SLOTS; ++i) {
    part("iconMc" + std::to_string(i))->setVisible(false);
    part("btn_preview" + std::to_string(i))->setVisible(false);
  }
  const Value& list = raw.is_array() ? raw : platform::at(raw, "rewards");
  if (!list.is_array()) return shell().showMessage(NO_DATA);
  m_rewards.clear();
  // An element that is no string becomes an empty id instead of being skipped, which keeps list
  // index and slot equal: for "a", 5, "b" the slots 0 and 2 are shown and 1 stays hidden. Ids
  // beyond SLOTS are kept but not drawn.
  for (const Value& id : list) m_rewards.push_back(id.is_string() ? id.get<std::string>() : std::string());
  for (int i = 0; i < SLOTS && i < static_cast<int>(m_rewards.size()); ++i) {
    if (m_rewards[static_cast<size_t>(i)].empty()) continue;
    auto holder = part<DisplayObjectContainer>("iconMc" + std::to_string(i));
    holder->setVisible(true);
    Tolvenhart::loadItemIcon(holder, m_rewards[static_cast<size_t>(i)]);
    part("btn_preview" + std::to_string(i))->setVisible(true);
  }
}

void PVE_Rewards::preview(int slot) {
  // The list may be shorter than SLOTS, or still empty before the reply.
  if (slot >= static_cast<int>(m_rewards.size())) return;
  const std::string& id = m_rewards[static_cast<size_t>(slot)];
  // "pet_" counts anywhere in the id, not just at its start.
  if (id.find("pet_") != std::string::npos)
    shell().loadPanel(std::string(PET_PREVIEW), false, id);
  else
    shell().showMessage(NO_PREVIEW);
}

void PVE_Rewards::teardown() {
  if (art()) GF::removeAllChild(art().get());
}

}  // namespace dw
