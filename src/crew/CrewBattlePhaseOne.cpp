// The crew war screen in phase 1: a castle's popup, its boss, the crew mates recruited for the boss battle (two at
// most), the battle's start and the hand-over to the battle engine in crew mode; the castle's ranking of crews by
// bosses killed; and the minigame's start from the board.
#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/NumberUtil.h"
#include "crew/CrewBattle.h"
#include "crew/CrewBattleParts.h"
#include "crew/CrewMiniGame.h"
#include "crew/CrewVillage.h"
#include "crew/CrewWarData.h"
#include "net/Crew.h"
#include "net/ServiceRequest.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Clock.h"
#include "shell/main.h"

namespace dw {

namespace {

// Control runs inward through nested popups: the castle popup opens the boss detail, which opens
// the recruit list, whose battle button sends the start request. Each level must be showing before
// the next one's panel can be found, so handlers look the panels up again instead of keeping them.
// Replies are range-checked before they are stored, and a refused one gives a notice and leaves
// the state alone. The recruit list and the ranking share one pair of page counters, so each
// resets them when its data arrives. The boss index picked for the start request is kept, because
// the reply builds the battle from the same boss.
constexpr const char* IDLE = "idle";
constexpr const char* SHOW = "show";
constexpr const char* SELECTED = "selected";
constexpr const char* MINIGAME_MOVIE = "swfpanels/CrewMiniGame.dwm";

using crew_parts::innerPanel;
using crew_parts::toLabel;

// Drops the fraction for display, so 12.7 prints as 12, and a value that is not finite prints as
// 0.
std::string whole(const Value& v) { return crew_parts::whole(platform::toNumber(v)); }

// An attackers list: each member's id, level and stamina standing.
Typed<Value> readAttackers(const Value& list) {
  // A null list counts as no attackers rather than as a refused reply.
  if (list.is_null()) return Typed<Value>(Value::array());
  // The reader takes lists by field name, so the bare list is put under a key first.
  Value wrapped { { "members", list } };
  return Reply(wrapped).read([&](Figures& f) {
    const Value& members = f.list("members", 1000);
    // The figures read here are not kept: the calls are made for their range checks, and the list
    // is returned as it came. An id has no fallback, while level and stamina fall back to 0.
    for (const Value& m : members) {
      Figures e = f.in(m);
      e.get("char_id", dw::range::id);
      e.get("level", crew::range::level, 0);
      e.get("stamina", crew::range::stamina, 0);
    }
    return members;
  });
}

// The crews the reply sent, and the service's own count of ranked crews. The two may differ, and
// the page count uses the second.
struct Ranking {
  Value crews;
  int64_t total;
};

Typed<Ranking> readRanking(const Value& reply) {
  return Reply(reply).read([&](Figures& f) {
    Ranking r { Value::array(), f.get("total", dw::range::count, 0) };
    const Value& crews = platform::at(reply, "crews");
    // The list is read only when present, so a reply without crews gives an empty ranking instead
    // of a refusal.
    if (!crews.is_null()) r.crews = f.list("crews", 1000);
    for (const Value& c : r.crews) {
      Figures e = f.in(c);
      e.get("total_members", dw::range::count, 0);
      e.get("max_members", dw::range::count, 0);
      e.get("boss_killed", dw::range::count, 0);
    }
    return r;
  });
}

}  // namespace

// Rounds up so that a part-filled last page counts: at 5 per page, 10 rows give 14 / 5 = 2 pages
// and 11 give 15 / 5 = 3. An empty list still has one page, so the page text reads 1/1, and the
// early return also keeps a zero page size out of the division.
int CrewBattle::pages(int64_t count, int perPage) {
  if (count <= 0 || perPage <= 0) return 1;
  return static_cast<int>(std::max<int64_t>(1, (count + perPage - 1) / perPage));
}

// --- the castle popup and the boss -----------------------------------------------------------------------------------

void CrewBattle::openPhaseOneBattle() {
  setPopup("popupattackside", true);
  auto view = panel("popupattackside");
  if (!view) return;
  // Puts the inner popups back to idle, so one left open at another castle does not show up here.
  for (const char* clip : { "popupReward", "rankList", "bossDetail" }) toLabel(view, clip, IDLE);
  std::string name = platform::getString(castle(m_selectedCastle), "name");
  if (name.empty()) name = "Castle";
  if (auto head = view->getChild<DisplayObjectContainer>("clanStatusMc")) text(head, "nameTxt", name);
  wireActions(view, { { "closeBtn", &CrewBattle::closeAttackSide },
                      { "fightBtn", &CrewBattle::openBossDetailPhaseOne },
                      { "rewardListBtn", &CrewBattle::openRewardCastle },
                      { "Btn_Rank", &CrewBattle::openRankingPhaseOne } });
}

void CrewBattle::openBossDetailPhaseOne() {
  auto outer = panel("popupattackside");
  toLabel(outer, "bossDetail", SHOW);
  auto view = innerPanel(outer, "bossDetail");
  if (!view) return;
  // The recruit list starts closed each time the boss detail opens; the button wired below brings
  // it up.
  toLabel(view, "popupWarList", IDLE);
  if (auto b = view->getChildByName("closeBtn"))
    wire(b, [this] { toLabel(panel("popupattackside"), "bossDetail", IDLE); });
  if (auto b = view->getChildByName("attackShowFdListBtn")) wire(b, [this] { openInviteCrewMemberPhaseOne(); });
  auto detail = view->getChild<DisplayObjectContainer>("detailMc");
  if (!detail) return;
  text(detail, "nameTxt", std::string(BOSS_NAME));
  text(detail, "decTxt", std::string(BOSS_DESCRIPTION));
  // The level range is always the first boss's: the player's level plus its two offsets.
  const Value& boss = m_bossData.empty() ? Value() : m_bossData[0];
  const Value& levels = platform::at(boss, "levels");
  const int64_t own = platform::toInt(Value(Character::character_lvl));
  // An offset that is missing counts as nothing. At player level 40, offsets of 2 and 5 show 42 to
  // 45, and an empty list shows 40 to 40.
  auto level = [&](size_t i) {
    return levels.is_array() && i < levels.size() ? own + static_cast<int64_t>(platform::toNumber(levels[i])) : own;
  };
  if (auto lv = detail->getChild<DisplayObjectContainer>("lvMc")) {
    if (auto low = lv->getChild<DisplayObjectContainer>("lvLow")) text(low, "txt", std::to_string(level(0)));
    if (auto high = lv->getChild<DisplayObjectContainer>("lvHigh")) text(high, "txt", std::to_string(level(1)));
  }
}

// --- recruiting ----------------------------------------------------------------------------------------------------

void CrewBattle::openInviteCrewMemberPhaseOne() {
  // The reply is drawn by onAttackers through drawRecruits, which finds the list for itself and
  // does nothing if it has been closed by then.
  serve(Crew::request(&Crew::getAttackers), [this](const service::Result& r) { onAttackers(r); },
        { .needs = "members", .faulted = [this](const service::Error& error) {
           if (error) shell().getNotice(ATTACKERS_FAILED);
         } });
  auto boss = innerPanel(panel("popupattackside"), "bossDetail");
  // The clip has to reach its showing frame before the next line can find its panel.
  toLabel(boss, "popupWarList", SHOW);
  auto list = innerPanel(boss, "popupWarList");
  if (!list) return;
  wireActions(list, { { "backPageBtn", &CrewBattle::closeInviteMemberRecruit },
                      { "battleBtn", &CrewBattle::startPhaseOneBattle } });
  wirePager(list, &CrewBattle::drawRecruits);
}

void CrewBattle::onAttackers(const service::Result& result) {
  const Typed<Value> members = readAttackers(service::field(result, "members"));
  // A refused list returns before anything is stored, so the members and pages already held stay
  // in step.
  if (!members) return shell().getNotice(members.refusal());
  m_recruitData = *members;
  // A new list starts from page one, since the old page number may lie past its end.
  m_currentPage = 1;
  m_totalPage = pages(static_cast<int64_t>(m_recruitData.size()), RECRUITS_PAGE);
  drawRecruits();
}

void CrewBattle::drawRecruits() {
  auto list = innerPanel(innerPanel(panel("popupattackside"), "bossDetail"), "popupWarList");
  if (!list) return;
  const size_t count = m_recruitData.size();
  // Rows are wired anew on each redraw, so their handlers live in a group of their own under a
  // fixed name.
  Wiring& wiring = m_wirings.fresh("recruits");
  for (int i = 0; i < RECRUITS_PAGE; ++i) {
    auto row = list->getChild<MovieClip>("member_" + std::to_string(i));
    if (!row) continue;
    // The same row clips serve every page, so the mark left by the last page's member is cleared
    // before this one's is decided.
    row->gotoAndStop(IDLE);
    // Turns page and row into a list index. If a page held 8 rows, row 3 of page 2 would be 1 * 8
    // + 3 = 11. Rows past the end are hidden and left unwired.
    const size_t k = static_cast<size_t>((m_currentPage - 1) * RECRUITS_PAGE + i);
    row->setVisible(k < count);
    if (k >= count) continue;
    const Value& member = m_recruitData[k];
    const int64_t id = platform::toInt(platform::at(member, "char_id"));
    text(row, "nameTxt", "[" + std::to_string(id) + "] " + platform::getString(member, "name"));
    text(row, "levelTxt", whole(platform::at(member, "level")));
    text(row, "staminaTxt", whole(platform::at(member, "stamina")));
    row->setProperty("char_id", static_cast<double>(id));
    // Choices are kept by character id, not by row, so a mark returns when the player pages away
    // and back.
    if (std::find(m_recruitedFriend.begin(), m_recruitedFriend.end(), id) != m_recruitedFriend.end())
      row->gotoAndStop(SELECTED);
    wiring.wire(row, [this, i] { selectRecruitMember(i); });
  }
  text(list, "pageTxt", std::to_string(m_currentPage) + "/" + std::to_string(m_totalPage));
}

// Toggles the member on a row of the current page. The index is worked out again from the page
// counter, as the handler knows only its row number.
void CrewBattle::selectRecruitMember(int rowNumber) {
  auto list = innerPanel(innerPanel(panel("popupattackside"), "bossDetail"), "popupWarList");
  auto row = list ? list->getChild<MovieClip>("member_" + std::to_string(rowNumber)) : nullptr;
  const size_t k = static_cast<size_t>((m_currentPage - 1) * RECRUITS_PAGE + rowNumber);
  if (!row || k >= m_recruitData.size()) return;
  const int64_t id = platform::toInt(platform::at(m_recruitData[k], "char_id"));
  auto chosen = std::find(m_recruitedFriend.begin(), m_recruitedFriend.end(), id);
  // Removal is tested before the limit, so a player with a full party can still drop someone. The
  // limit blocks only a new choice and returns before the counter text changes.
  if (chosen != m_recruitedFriend.end()) {
    m_recruitedFriend.erase(chosen);
    row->gotoAndStop(IDLE);
  } else if (m_recruitedFriend.size() >= MAX_RECRUITS) {
    return shell().getNotice(TOO_MANY_RECRUITS);
  } else {
    row->gotoAndStop(SELECTED);
    m_recruitedFriend.push_back(id);
  }
  text(list, "txt_memberRecruited", std::to_string(m_recruitedFriend.size()) + "/" + std::to_string(MAX_RECRUITS));
}

void CrewBattle::closeInviteMemberRecruit() {
  // Leaving the list gives up the choice, so reopening it starts with nobody recruited.
  m_recruitedFriend.clear();
  auto boss = innerPanel(panel("popupattackside"), "bossDetail");
  auto list = innerPanel(boss, "popupWarList");
  if (list) {
    // The rows are reset while the list's panel is still there; the last step idles the clip that
    // holds it.
    for (int i = 0; i < RECRUITS_PAGE; ++i) toLabel(list, "member_" + std::to_string(i), IDLE);
    text(list, "pageTxt", std::to_string(m_currentPage) + "/" + std::to_string(m_totalPage));
  }
  toLabel(boss, "popupWarList", IDLE);
}

// --- the boss battle -----------------------------------------------------------------------------------------------

void CrewBattle::startPhaseOneBattle() {
  // Must come before the draw: with no bosses the upper bound would be -1 and there would be
  // nothing to index.
  if (m_bossData.empty()) return shell().getNotice("No boss stands at this castle.");
  // Kept in a member rather than a local because the reply handler needs the same boss.
  m_selectedEnemyIndex = NumberUtil::randomInt(0, static_cast<int32_t>(m_bossData.size()) - 1, m_random);
  const Value& ids = platform::at(m_bossData[static_cast<size_t>(m_selectedEnemyIndex)], "id");
  // A boss's id may be a single value or a list. The request names just the first, while
  // startBattleResponse puts every one on the enemy team.
  const Value enemy = ids.is_array() && !ids.empty() ? ids[0] : ids;
  Value friends = Value::array();
  for (int64_t id : m_recruitedFriend) friends.push_back(id);
  // Castles are counted from 0 here and from 1 in the request, so the first castle is sent as 1.
  const Value body =
      Crew::phase1StartBody(service::randomText(22), m_selectedCastle + 1, platform::epochMs(), friends, enemy);
  // A reply without the battle's code starts nothing.
  serve(Crew::request(&Crew::startBattle, body), [this](const service::Result& r) { startBattleResponse(r); },
        { .cover = false, .single = true });
}

// Turns the reply into a running battle. The checks come first, so a reply without its code or
// with a bad crew mate returns before any battle state is touched. Then the order matters: mission
// and battle screen, player, recruits, enemies, start, and last the closing of the village and
// this screen.
void CrewBattle::startBattleResponse(const service::Result& result) {
  if (!service::has(result, "c") || m_selectedEnemyIndex < 0) return;
  // The accepted crew mates: the reply's list alone, whatever was chosen.
  std::vector<int64_t> accepted;
  const Value& f = service::field(result, "f");
  // A reply without a list of mates is no error; the player then goes in alone.
  if (f.is_array()) {
    Value wrapped { { "f", f } };
    const Typed<std::vector<int64_t>> ids = Reply(wrapped).read([&](Figures& figures) {
      std::vector<int64_t> out;
      // Each id is range-checked, and the list may hold no more than the number of recruits
      // allowed.
      for (const Value& id : figures.list("f", MAX_RECRUITS)) out.push_back(figures.of(id, "crew mate", dw::range::id));
      return out;
    });
    if (!ids) return shell().getNotice(ids.refusal());
    accepted = *ids;
  }
  const Value& boss = m_bossData[static_cast<size_t>(m_selectedEnemyIndex)];
  // Holds this object alive to the end of the method, since closing the village and the screen
  // could release the last other reference.
  auto keep = shared_from_this();
  main& m = shell();
  Character::mission_id = platform::getString(boss, "background");
  Character::is_crew_war = true;
  m.combat = m.loadPanel("Combat.Battle", true);
  BattleManager::init(std::dynamic_pointer_cast<Battle>(m.combat), &m, BattleVars::CREW_MATCH, Character::mission_id);
  BattleManager::addPlayerToTeam("player", "char_" + Character::textOf(Character::char_id));
  Crew& crew = Crew::instance();
  crew.setBattleData(*result);
  // Set before the village and this screen are destroyed, so that the crew client outlasts them.
  crew.delayDestroy(true);
  // Replaces the player's choice with what the service accepted, so both lists of recruits agree.
  m_recruitedFriend = accepted;
  // Cleared first so that mates from an earlier battle do not join this one. Ids take the same
  // prefix as the player's, so 57 becomes char_57.
  Character::temp_recruit_ids.clear();
  for (int64_t id : accepted) Character::temp_recruit_ids.push_back("char_" + std::to_string(id));
  const Value& enemies = platform::at(boss, "id");
  // A list adds one enemy per id, a single value adds one, and null adds none.
  if (enemies.is_array()) {
    for (const Value& id : enemies) BattleManager::addPlayerToTeam("enemy", platform::toString(id));
  } else if (!enemies.is_null()) {
    BattleManager::addPlayerToTeam("enemy", platform::toString(enemies));
  }
  // Called once both teams are filled.
  BattleManager::startBattle();
  // The battle takes the stage: the village and this screen close, the crew client stays for the finish.
  if (auto village = m_village.lock(); village && !village->destroyed()) village->destroy();
  destroy();
}

// --- the castle's ranking ------------------------------------------------------------------------------------------

void CrewBattle::openRankingPhaseOne() {
  auto outer = panel("popupattackside");
  toLabel(outer, "rankList", SHOW);
  // The service counts castles from 1, as in the battle request.
  const int castleNumber = m_selectedCastle + 1;
  serve(Crew::request(&Crew::getCrewRanks, castleNumber), [this](const service::Result& r) { onRanks(r); },
        { .prefix = "Server Error: ", .needs = "crews" });
  auto view = innerPanel(outer, "rankList");
  if (!view) return;
  if (auto b = view->getChildByName("closeBtn"))
    wire(b, [this] {
      toLabel(panel("popupattackside"), "rankList", IDLE);
      // The counters are shared with the recruit list, so closing the ranking puts them back to a
      // single page.
      m_currentPage = 1;
      m_totalPage = 1;
    });
  wirePager(view, &CrewBattle::drawRanks);
}

void CrewBattle::onRanks(const service::Result& result) {
  const Typed<Ranking> ranking = readRanking(*result);
  if (!ranking) return shell().getNotice(ranking.refusal());
  m_rankingData = ranking->crews;
  m_currentPage = 1;
  // The pages follow the service's count of ranked crews, not the length of the list it sent.
  m_totalPage = pages(ranking->total, RANKS_PAGE);
  drawRanks();
}

// Draws the current page from the crews already held, with no new request. It runs both when a
// reply arrives and when the pager turns.
void CrewBattle::drawRanks() {
  auto view = innerPanel(panel("popupattackside"), "rankList");
  if (!view) return;
  for (int i = 0; i < RANKS_PAGE; ++i) {
    auto row = view->getChild<MovieClip>("clan_" + std::to_string(i));
    if (!row) continue;
    row->gotoAndStop(1);
    const size_t k = static_cast<size_t>((m_currentPage - 1) * RANKS_PAGE + i);
    // Rows with no crew behind them are hidden. This also covers a page that the service's count
    // allows for but the list sent does not reach.
    row->setVisible(k < m_rankingData.size());
    if (k >= m_rankingData.size()) continue;
    const Value& c = m_rankingData[k];
    text(row, "idTxt", platform::toString(platform::at(c, "id")));
    text(row, "nameTxt", platform::getString(c, "name"));
    text(row, "totalMemberTxt", whole(platform::at(c, "total_members")) + "/" + whole(platform::at(c, "max_members")));
    text(row, "reputationTxt", whole(platform::at(c, "boss_killed")));
  }
  text(view, "pageTxt", std::to_string(m_currentPage) + "/" + std::to_string(m_totalPage));
}

// --- the minigame --------------------------------------------------------------------------------------------------

void CrewBattle::startMiniGame() {
  // The movie loads first, and the game opens from the callback, so the caller carries on at once
  // and may close its popup.
  shell().loadPanelAssetSwf(MINIGAME_MOVIE,
                            guard([this](const DisplayObjectPtr& root) { onCrewMiniGameLoaded(root); }));
}

void CrewBattle::onCrewMiniGameLoaded(const DisplayObjectPtr& root) {
  // An empty root means the movie did not load; the player gets a message and no minigame opens.
  if (!root) return shell().showMessage(main::SCREEN_LOAD_FAILED);
  // The minigame's end redraws the board while it is open.
  CrewMiniGame::open(shell(), root, guard([this] {
                       initStatusDisplay();
                       getMiniGameData();
                     }));
}

}  // namespace dw
