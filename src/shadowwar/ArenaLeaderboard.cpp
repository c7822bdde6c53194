/*
 * Shows the arena's global ranking: the squads by place, and the players page by page. The
 * constructor wires the buttons and sends one request; onReply checks the answer, stores both
 * lists and draws from them. After that, paging and squad clicks work on the stored lists without
 * asking the server again. A second, much smaller screen does no more than open and close.
 */
#include "shadowwar/ArenaLeaderboard.h"

#include <algorithm>
#include <cctype>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "profile/UI_Friend_Profile.h"
#include "shadowwar/ArenaVillage.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(ArenaLeaderboard::NAME, ArenaLeaderboard);
DW_REGISTER_FEATURE(ArenaLeague::NAME, ArenaLeague);

namespace {

constexpr Screen::Part PLAYER_ROW[] = {
  { "txt_name", Screen::Text },   { "txt_rank", Screen::Text }, { "txt_score", Screen::Text },
  { "leagueIcon", Screen::Clip }, { "squadMc", Screen::Clip },
};
const PartsTable PARTS =
    PartsTable {
      { "btn_close" }, { "btn_prev" }, { "btn_next" }, { "txt_page", Screen::Text }, { "txt_squad_desc", Screen::Text },
    }
        .rows("rankMc_", ArenaLeaderboard::SQUAD_SLOTS, { { "numberTxt", Screen::Text } })
        .numbered("squadScore_", ArenaLeaderboard::SQUAD_SLOTS, Screen::Text)
        .numbered("squadMc_", ArenaLeaderboard::SQUAD_SLOTS, Screen::Clip)
        .rows("rankInfoMc_", ArenaLeaderboard::ROWS, PLAYER_ROW);
constexpr Screen::Part LEAGUE_PARTS[] = { { "btn_close" } };
DW_REGISTER_PARTS_UNDER(ArenaLeaderboard::NAME, "panelMC", PARTS);
DW_REGISTER_PARTS_UNDER(ArenaLeague::NAME, "panelMC", LEAGUE_PARTS);

// Squads and leagues are counted from 0, which is why drawRow adds 1 to a league to get its frame.
constexpr Range SQUAD { "squad", 0, 4 };
constexpr Range LEAGUE { "league", 0, 7 };
constexpr size_t MOST_PLAYERS = 1000;

// Builds the path of a numbered part: "rankMc_", 2 and "numberTxt" give "rankMc_2.numberTxt".
std::string slotPart(std::string_view prefix, int i, std::string_view child = "") {
  return std::string(prefix) + std::to_string(i) + (child.empty() ? "" : "." + std::string(child));
}
// Works byte by byte. The unsigned char matters: std::toupper is undefined for a negative char.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

}  // namespace

ArenaLeaderboard::ArenaLeaderboard(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  wire("btn_close", [this] { closePanel(); });
  wire("btn_prev", [this] { changePage(-1); });
  wire("btn_next", [this] { changePage(1); });
  // The pager calls drawRow with a slot of the page and the player's index in the whole list, or
  // with no index for a slot past the end.
  m_pager.attach(*this, { .label = part<TextField>("txt_page"),
                          .drawSlot = [this](int i, std::optional<size_t> index) { drawRow(i, index); } });
  for (int i = 0; i < SQUAD_SLOTS; ++i) wire(slotPart("squadMc_", i), [this, i] { chooseSquad(i); });
  for (int i = 0; i < ROWS; ++i) wire(slotPart("rankInfoMc_", i), [this, i] { openProfile(i); });
  // A refused board says why in the server's words and closes; a failure shows the error screen over it.
  call(
      std::string(ArenaVillage::SERVICE), Value::array({ "globalLeaderboard" }),
      [this](const Reply& reply) { onReply(reply); },
      Call { .session = Session::InCommand, .refused = [this](const Reply& reply) {
              if (!reply.status() || *reply.status() <= 1) return this->shell().getError(reply.error());
              this->shell().showMessage(reply.message());
              closePanel();
            } });
}

void ArenaLeaderboard::onReply(const Reply& reply) {
  struct Board {
    std::vector<Squad> squads;
    std::vector<Player> players;
  };
  // Everything is read into a local board first, so an answer that is refused halfway leaves the
  // members as they were.
  const auto board = reply.read([](Figures& f) {
    Board b;
    for (const Value& entry : f.list("squads", SQUAD_SLOTS)) {
      Figures s = f.in(entry);
      b.squads.push_back({ static_cast<int>(s.get("squad", SQUAD)), s.get("trophy", range::count, 0) });
    }
    for (const Value& entry : f.list("players", MOST_PLAYERS)) {
      Figures p = f.in(entry);
      Player player;
      player.id = p.get("id", range::id);
      player.trophy = p.get("trophy", range::count, 0);
      player.rank = static_cast<int>(p.get("rank", LEAGUE));
      player.squad = static_cast<int>(p.get("squad", SQUAD));
      // A name may come as text or as a number. Anything else becomes an empty name and does not
      // cost the player the row.
      const Value& name = platform::at(entry, "name");
      player.name = name.is_string() || name.is_number() ? platform::toString(name) : std::string();
      b.players.push_back(std::move(player));
    }
    return b;
  });
  if (!board) return shell().getNotice(board.refusal());
  m_squads = board->squads;
  m_players = board->players;
  drawSquads();
  // The effect text starts with the squad in first place.
  m_slot = 0;
  drawEffect();
  // Comes after m_players is filled, because the rows are drawn from that list by index.
  m_pager.show(m_players.size());
}

void ArenaLeaderboard::drawSquads() {
  for (int i = 0; i < SQUAD_SLOTS; ++i) {
    auto icon = part(slotPart("squadMc_", i));
    auto badge = part<TextField>(slotPart("rankMc_", i, "numberTxt"));
    auto score = part<TextField>(slotPart("squadScore_", i));
    // A ranking of fewer than five squads leaves the slots past it empty.
    const bool filled = static_cast<size_t>(i) < m_squads.size();
    icon->setVisible(filled);
    badge->setText(filled ? std::to_string(i + 1) : "");
    score->setText(filled ? std::to_string(m_squads[static_cast<size_t>(i)].trophy) : "");
    if (!filled) continue;
    // The slot is the place in the ranking; the squad's own number comes from its entry. If squad
    // 3 leads, slot 0 shows badge "1" with the name and icon of squad 3.
    const int squad = m_squads[static_cast<size_t>(i)].squad;
    GF::gotoLabelSafe(icon.get(), Character::getSquadName(squad), 1);
    Tolvenhart::showDynamicTooltip(icon, upper(Character::getSquadFullName(squad)));
  }
}

void ArenaLeaderboard::chooseSquad(int slot) {
  // Slots past the end of the ranking have no squad, and before the reply arrives that is true of
  // every slot.
  if (slot < 0 || static_cast<size_t>(slot) >= m_squads.size()) return;
  m_slot = slot;
  drawEffect();
}

void ArenaLeaderboard::drawEffect() {
  auto desc = part<TextField>("txt_squad_desc");
  // The slot is tested again here because an empty ranking leaves m_slot at 0 with no squad behind
  // it.
  const std::string text = static_cast<size_t>(m_slot) < m_squads.size()
                               ? ArenaVillage::squadEffectText(m_squads[static_cast<size_t>(m_slot)].squad)
                               : std::string();
  // A squad without a row in the effect catalogue has no effect to describe.
  if (text.empty())
    desc->setText("");
  else
    desc->setHtmlText(text);
}

void ArenaLeaderboard::drawRow(int i, std::optional<size_t> index) {
  auto row = part(slotPart("rankInfoMc_", i));
  row->setVisible(index.has_value());
  // The id is kept on the row's art, so openProfile opens the player drawn there without knowing
  // the page. An empty row gets 0, which clears the id left by the page before.
  row->setProperty("playerId", index ? m_players[*index].id : int64_t { 0 });
  if (!index) return;
  const Player& p = m_players[*index];
  part<TextField>(slotPart("rankInfoMc_", i, "txt_name"))->setHtmlText(Character::colorifyText(p.id, p.name));
  // The place in the whole list, not on the page: index 10 shows "11" in whichever row it falls.
  part<TextField>(slotPart("rankInfoMc_", i, "txt_rank"))->setText(std::to_string(*index + 1));
  part<TextField>(slotPart("rankInfoMc_", i, "txt_score"))->setText(std::to_string(p.trophy));
  // Leagues 0 to 7 use frames 1 to 8.
  part<MovieClip>(slotPart("rankInfoMc_", i, "leagueIcon"))->gotoAndStop(p.rank + 1);
  GF::gotoLabelSafe(part(slotPart("rankInfoMc_", i, "squadMc")).get(), Character::getSquadName(p.squad), 1);
}

// Just the sign of the step counts: the pager is told forward or back and moves by its own
// measure.
void ArenaLeaderboard::changePage(int step) { m_pager.step(step > 0); }

void ArenaLeaderboard::openProfile(int row) {
  auto rowArt = part(slotPart("rankInfoMc_", row));
  const int64_t* id = rowArt->property<int64_t>("playerId");
  // No profile opens for a row that was never drawn, is empty or is hidden.
  if (!id || *id <= 0 || !rowArt->visible()) return;
  shell().loader()->addChild(std::make_shared<UI_Friend_Profile>(shell(), std::to_string(*id), true));
}

void ArenaLeaderboard::teardown() {
  m_squads.clear();
  m_players.clear();
}

// Needs no data from the server; its one button destroys the screen.
ArenaLeague::ArenaLeague(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = LEAGUE_PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  wire("btn_close", [this] { destroy(); });
}

}  // namespace dw
