/*
 * One reply fills m_rows, and the rest is drawn from that list without asking the server again.
 * Slots 0 to 2 are the podium, drawn once by upperRank; slots 3 to 9 are the lower rows, which the
 * pager has lowerRank redraw for each page. Both go through drawRow, which notes in m_rowEntry
 * which board row a slot now shows, so a click needs just the slot to find its player. The
 * player's own line is filled from the reply's top-level fields and the local character, not from
 * m_rows.
 */
#include "pvp/PvpLeaderboard.h"

#include <algorithm>
#include <cmath>

#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "components/PodiumHead.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "profile/UI_Friend_Profile.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(PvpLeaderboard::NAME, PvpLeaderboard);

namespace {

// The parts that podium rows, lower rows and the player's own line share, and so the ones drawRow
// may touch on any slot. leagueMC may be missing from the movie, which is why applyLeague tests
// for it.
constexpr Screen::Part ROW[] = {
  { "nameTxt", Screen::Text },
  { "trophiesTxt", Screen::Text },
  { "charRankMc", Screen::Clip },
  { "leagueMC", Screen::Clip, Screen::OPTIONAL },
};
const PartsTable PODIUM_ROW = PartsTable {}.add(ROW).add({ { "headHolder", Screen::Holder } });
const PartsTable LOWER_ROW = PartsTable {}.add(ROW).add({ { "rankTxt", Screen::Text }, { "bgMC", Screen::Clip } });
// The podium takes rankInfoMc0 to rankInfoMc2 with a head holder; the lower rows go on from
// PODIUM, rankInfoMc3 to rankInfoMc9, with a place number and a background. userInfoMc has the
// same parts as a lower row.
const PartsTable PARTS =
    PartsTable {
      { "titleTxt", Screen::Text },
      { "pageTxt", Screen::Text },
      { "btnClose" },
      { "btnPrev" },
      { "btnNext" },
      { "btnReward", Screen::Object, Screen::OPTIONAL },
      { "rewardMC", Screen::Object, Screen::OPTIONAL },
      { "userInfoMc", Screen::Holder },
    }
        .add(LOWER_ROW, "userInfoMc")
        .rows("rankInfoMc", PvpLeaderboard::PODIUM, PODIUM_ROW)
        .rows("rankInfoMc", PvpLeaderboard::PER_PAGE, LOWER_ROW, Screen::Holder, PvpLeaderboard::PODIUM);
DW_REGISTER_PARTS_UNDER(PvpLeaderboard::NAME, "panelMC", PARTS);

constexpr Range TROPHIES { "trophies", 0, 1e9 };
// More rows than any board lists.
constexpr size_t MOST_ROWS = 100000;

// Null becomes the empty text, so a missing field leaves its label blank.
std::string shown(const Value& v) { return v.is_null() ? "" : platform::toString(v); }

}  // namespace

PvpLeaderboard::PvpLeaderboard(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  for (const char* hidden : { "rewardMC", "btnReward" }) show(part(hidden), false);
  wire("btnClose", [this] { destroy(); });
  wire("btnPrev", [this] { changePage("btnPrev"); });
  wire("btnNext", [this] { changePage("btnNext"); });
  // The pager is attached before the board is asked for, because onReply fills the lower rows
  // solely through m_pager.show and this callback.
  m_pager.attach(*this, { .label = part<TextField>("pageTxt"), .drawn = [this] { lowerRank(); } });
  getLeaderboardData();
}

PvpLeaderboard::~PvpLeaderboard() = default;

// row(4, "nameTxt") gives "rankInfoMc4.nameTxt"; without a name the path is that of the row
// itself.
std::string PvpLeaderboard::row(int slot, std::string_view name) const {
  std::string path = "rankInfoMc" + std::to_string(slot);
  if (!name.empty()) path += "." + std::string(name);
  return path;
}

// 2.7 gives frame 3, 9 is held to 5 and gives frame 6, and -1 or a league sent as text gives frame
// 1.
int PvpLeaderboard::leagueFrame(const Value& league) {
  double index = league.is_number() ? std::trunc(league.get<double>()) : 0;
  // NaN would pass through clamp unchanged, and converting it to int is undefined, so it must be
  // caught first. Infinity also ends as 0 here, not as the top league.
  if (!std::isfinite(index)) index = 0;
  return static_cast<int>(std::clamp(index, 0.0, static_cast<double>(LEAGUE_FRAMES - 1))) + 1;
}

// Uses a throwaway pager with the screen's own PAGING, so the count follows the same rule as the
// pages on show. 17 rows leave 14 after the podium and make two pages; 18 rows make three.
int PvpLeaderboard::pagesOf(size_t rows) {
  Pager pager(PAGING);
  pager.show(rows);
  return pager.pages();
}

void PvpLeaderboard::applyLeague(const std::string& rowPath, const Value& league) {
  if (auto badge = part<MovieClip>(rowPath + ".leagueMC")) badge->gotoAndStop(leagueFrame(league));
}

// --- the board -----------------------------------------------------------------------------------------------------

void PvpLeaderboard::getLeaderboardData() {
  part<TextField>("titleTxt")->setText(TITLE);
  call("PvPService.getLeaderboard", nullptr, [this](const Reply& reply) { onReply(reply); });
}

// Nothing is drawn until the whole reply has been read. The player's own trophies are read inside
// the same reader, so a bad figure there refuses the board too; they leave through a captured
// variable because the reader returns the rows.
void PvpLeaderboard::onReply(const Reply& reply) {
  int64_t ownTrophy = 0;
  auto got = reply.read([&](Figures& f) {
    ownTrophy = f.get("trophy", TROPHIES, 0);
    std::vector<Row> rows;
    for (const Value& r : f.list("data", MOST_ROWS)) {
      Figures rf = f.in(r);
      Row out;
      out.id = platform::at(r, "id");
      out.charId = platform::at(r, "char_id");
      out.name = platform::getString(r, "name");
      out.trophy = rf.get("trophy", TROPHIES, 0);
      // This rank picks the frame of charRankMc. The place on the board is not sent per row here:
      // it is the row's position in the list.
      out.rank = rf.get("rank", Range { "rank", 0, 100 }, 1);
      // League and outfit stay raw values: leagueFrame copes with a league of any kind, and the
      // outfit is handed on to addPodiumHead as it came.
      out.league = platform::at(r, "league");
      out.sets = platform::at(r, "sets");
      rows.push_back(std::move(out));
    }
    return rows;
  });
  // On a refusal m_rows keeps what it had and the screen stays open.
  if (!got) return shell().showMessage(got.refusal());
  // The rows must be in place before upperRank and the pager, which both draw from m_rows.
  m_rows = *got;
  currentCharacterRank(reply.raw(), ownTrophy);
  upperRank();
  m_pager.show(m_rows.size());
}

// Fills the player's own line. The trophies arrive already checked by the reader, while "pos" and
// "league" are taken raw from the reply; name and rank come from the local character.
void PvpLeaderboard::currentCharacterRank(const Value& raw, int64_t trophy) {
  const std::string own = "userInfoMc";
  part<TextField>(own + ".trophiesTxt")->setText(std::to_string(trophy));
  auto name = part<TextField>(own + ".nameTxt");
  name->setHtmlText(Character::colorifyText(Character::char_id, Character::character_name, name));
  part<TextField>(own + ".rankTxt")->setText(shown(platform::at(raw, "pos")));
  part<MovieClip>(own + ".bgMC")->gotoAndStop(1);
  // Frames start at 1, so a rank of 0 is shown on the first frame.
  part<MovieClip>(own + ".charRankMc")->gotoAndStop(std::max(1, platform::toInt(Character::character_rank)));
  applyLeague(own, platform::at(raw, "league"));
}

// Draws what podium and lower rows have in common. The index must lie inside m_rows; upperRank
// checks that itself, and lowerRank passes on what the pager gives.
void PvpLeaderboard::drawRow(int slot, size_t index) {
  const Row& r = m_rows[index];
  part(row(slot))->setVisible(true);
  auto name = part<TextField>(row(slot, "nameTxt"));
  name->setHtmlText(Character::colorifyText(r.id, r.name, name));
  part<TextField>(row(slot, "trophiesTxt"))->setText(std::to_string(r.trophy));
  part<MovieClip>(row(slot, "charRankMc"))->gotoAndStop(static_cast<int>(std::max<int64_t>(1, r.rank)));
  applyLeague(row(slot), r.league);
  m_rowEntry[static_cast<size_t>(slot)] = static_cast<long>(index);
  // The handler holds the slot, not the row index. The index is looked up in m_rowEntry at the
  // click, so after a page change the slot opens the player it shows now.
  wire(row(slot), [this, slot] { openFriendProfile(slot); });
}

void PvpLeaderboard::upperRank() {
  emptyHeads();
  for (int k = 0; k < PODIUM; ++k) {
    // Cleared before the size check, so a podium place that stays empty points at no player.
    m_rowEntry[static_cast<size_t>(k)] = -1;
    if (static_cast<size_t>(k) >= m_rows.size()) {
      part(row(k))->setVisible(false);
      continue;
    }
    drawRow(k, static_cast<size_t>(k));
    auto outfit =
        addPodiumHead(shell(), m_rows[static_cast<size_t>(k)].sets, part<DisplayObjectContainer>(row(k, "headHolder")));
    // When no head is made, nothing is stored, so emptyHeads can call each entry without a null
    // test.
    if (outfit) m_heads.push_back(std::move(outfit));
  }
}

// Goes through the seven lower slots of the current page. On the second page the first slot is
// board row 10, shown as place 11; slots past the end of the board get no index and are hidden.
void PvpLeaderboard::lowerRank() {
  for (int pageSlot = 0; pageSlot < PER_PAGE; ++pageSlot) drawLower(pageSlot, m_pager.row(pageSlot));
}

void PvpLeaderboard::changePage(std::string_view button) {
  if (button == "btnNext" || button == "btnPrev") m_pager.step(button == "btnNext");
}

// A row below the podium: slot 0 of the page is the board's row PODIUM.
void PvpLeaderboard::drawLower(int pageSlot, std::optional<size_t> index) {
  // Page slots 0 to 6 become screen slots 3 to 9, which fit the ten entries of m_rowEntry.
  const int slot = PODIUM + pageSlot;
  m_rowEntry[static_cast<size_t>(slot)] = -1;
  if (!index) {
    part(row(slot))->setVisible(false);
    return;
  }
  drawRow(slot, *index);
  part<TextField>(row(slot, "rankTxt"))->setText(std::to_string(*index + 1));
  // The ids are compared as text, so it does not matter whether one side holds a number and the
  // other a string.
  const bool own = shown(m_rows[*index].charId) == shown(Character::char_id);
  GF::gotoLabelSafe(part<MovieClip>(row(slot, "bgMC")).get(), own ? "player" : "normal");
}

void PvpLeaderboard::openFriendProfile(int slot) {
  const long index = m_rowEntry[static_cast<size_t>(slot)];
  // -1 marks a slot that shows nobody. The size test covers the time after teardown, which empties
  // m_rows but leaves the old indexes in m_rowEntry.
  if (index < 0 || static_cast<size_t>(index) >= m_rows.size()) return;
  auto profile = std::make_shared<UI_Friend_Profile>(shell(), shown(m_rows[static_cast<size_t>(index)].charId), true);
  shell().loader()->addChild(profile);
}

// --- closing -------------------------------------------------------------------------------------------------------

void PvpLeaderboard::emptyHeads() {
  // The composers stop before their holders are emptied. The holders of all three podium places
  // are cleared, whether or not a head was made for them, so upperRank starts from empty ones.
  for (auto& outfit : m_heads) outfit->destroy();
  m_heads.clear();
  for (int r = 0; r < PODIUM; ++r) GF::removeAllChild(part(row(r, "headHolder")).get());
}

void PvpLeaderboard::teardown() {
  emptyHeads();
  m_rows.clear();
}

}  // namespace dw
