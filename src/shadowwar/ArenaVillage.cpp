/*
 * Drives the Shadow War home screen: the season countdown, the assignment card, the opponent
 * popup, the squad panels and the menu to side screens. The constructor wires the buttons, hides
 * the panels and asks for the status; the reply fills m_status, which the card, the popup and the
 * squad panel then read. Requests go through send(), which hands an accepted reply to a member
 * function and a refused one to refuse() unless the caller brings its own handler. Opponents and
 * leaderboard rows are kept in vectors and shown by pages counted from 1. Starting a battle writes
 * the match into Character, hands over to BattleManager and destroys the screen.
 */
#include "shadowwar/ArenaVillage.h"

#include <algorithm>
#include <cmath>

#include "Combat/Battle.h"
#include "Combat/BattleManager.h"
#include "Combat/BattleVars.h"
#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "Storage/GameData.h"
#include "Storage/GearBuffs.h"
#include "clan/ClanWarLeaderboard.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/HtmlText.h"
#include "com/utils/Log.h"
#include "com/utils/NumberUtil.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/store/LocalStore.h"
#include "profile/UI_Friend_Profile.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(ArenaVillage::NAME, ArenaVillage);

namespace {

// These paths are relative to one iconMc slot. teardown() empties the same two holders by their
// full paths, so a renamed holder has to change in both places.
constexpr Screen::Part SKILL_SLOT[] = {
  { "rewardIcon.iconHolder", Screen::Holder },
  { "skillIcon.iconHolder", Screen::Holder },
};
constexpr Screen::Part BOARD_ROW[] = {
  { "txt_name", Screen::Text },
  { "txt_rank", Screen::Text },
  { "txt_score", Screen::Text },
  { "leagueIcon", Screen::Clip },
};
// Paths here are relative to the popup; PARTS adds the table again under the prefix "battleMC",
// which gives names such as "battleMC.btn_fight" that the code looks up.
const PartsTable BATTLE =
    PartsTable {
      { "btn_close" },
      { "btn_prev" },
      { "btn_next" },
      { "txt_page", Screen::Text },
      { "char_mc", Screen::Holder },
      { "txt_player_name", Screen::Text },
      { "txt_player_squad", Screen::Text },
      { "txt_char_trophies", Screen::Text },
      { "char_leagueIcon", Screen::Clip },
      { "char_squadMc", Screen::Clip },
      { "enemy_leagueIcon", Screen::Clip },
      { "enemy_squadMc", Screen::Clip },
      { "txt_enemy_squad", Screen::Text },
      { "txt_stamina", Screen::Text },
      { "bar_stamina" },
    }
        .rows("iconMc", ArenaVillage::SKILL_SLOTS, SKILL_SLOT)
        .add({
            { "txt_battlefield_situation", Screen::Text },
            { "btn_change_enemy" },
            { "btn_restore" },
            { "btn_fight" },
        });
const PartsTable SQUAD_PANEL =
    PartsTable {
      { "btn_close" },
      { "btn_prev" },
      { "btn_next" },
      { "txt_page", Screen::Text },
      { "txt_squad_name", Screen::Text },
      { "squadMc", Screen::Clip },
      { "txt_battlefield_desc", Screen::Text },
      { "rankMc.numberTxt", Screen::Text },
    }
        .rows("rankInfoMc_", ArenaVillage::LEADERBOARD_ROWS, BOARD_ROW);
const PartsTable PARTS =
    PartsTable {
      { "btn_close" },
      { "btn_AssaultSquad" },
      { "btn_AmbushSquad" },
      { "btn_MedicGuardSquad" },
      { "btn_KageGuardSquad" },
      { "btn_HqGuardSquad" },
      { "btn_battle" },
      { "dropdownBtn" },
      { "dropdownMc", Screen::Holder },
      { "dropdownMc.close_btn" },
      { "dropdownMc.btn_league" },
      { "dropdownMc.btn_rewards" },
      { "dropdownMc.btn_leaderboard" },
      { "dropdownMc.btn_hint" },
      { "dropdownMc.btn_card" },
      { "dropdownMc.btn_leaderboardRealtime" },
      { "dropdownMc.btn_WorldChat" },
      { "arenaSeasonEnd.seasonTxt", Screen::Text },
      { "arenaSeasonEnd.daysTxt", Screen::Text },
      { "arenaSeasonEnd.hoursTxt", Screen::Text },
      { "arenaSeasonEnd.minutesTxt", Screen::Text },
      { "cardMC", Screen::Clip },
      { "battleMC", Screen::Holder },
    }
        .add(BATTLE, "battleMC")
        .add({ { "leaderboardMC", Screen::Holder } })
        .add(SQUAD_PANEL, "leaderboardMC");
DW_REGISTER_PARTS_UNDER(ArenaVillage::NAME, "panelMC", PARTS);

// The number is the squad's index: it is sent to the server, compared with the standings and
// turned into the squad's key. The title is only the heading of the squad panel.
constexpr ArenaVillage::SquadButton SQUAD_BUTTONS[] = {
  { "btn_AssaultSquad", 0, "Assault Squad" },  { "btn_AmbushSquad", 1, "Ambush Squad" },
  { "btn_MedicGuardSquad", 2, "Medic Guard" }, { "btn_KageGuardSquad", 3, "Kage Guard Squad" },
  { "btn_HqGuardSquad", 4, "HQ Guard" },
};

// The 14 body-part holders of the preview figure.
constexpr std::string_view BODY_PARTS[] = { "upper_body",      "lower_body",      "left_upper_arm", "left_lower_arm",
                                            "left_hand",       "left_upper_leg",  "left_lower_leg", "left_shoe",
                                            "right_upper_arm", "right_lower_arm", "right_hand",     "right_upper_leg",
                                            "right_lower_leg", "right_shoe" };

// Squad indexes from a reply are held to this range before they are cast to int and used to look
// up squad names.
constexpr Range SQUAD { "squad", 0, ArenaVillage::SQUADS - 1 };
// League 0 to 7 corresponds to icon frames 1 to 8, see showLeague().
constexpr Range LEAGUE { "league", 0, 7 };
// More opponents, squads or players than a reply's list can sensibly hold.
constexpr size_t MOST_ENTRIES = 500;

// Gives text for a string or a number and an empty string for anything else, so a missing, null or
// nested value leaves a field blank instead of printing its raw form.
std::string textOf(const Value& record, std::string_view key) {
  const Value& v = platform::at(record, key);
  return v.is_string() || v.is_number() ? platform::toString(v) : std::string();
}
// A league icon shows league r on frame r + 1; a squad icon goes to the frame labelled with the squad's key.
void showLeague(const std::shared_ptr<DisplayObject>& icon, int rank) {
  if (auto clip = std::dynamic_pointer_cast<MovieClip>(icon)) clip->gotoAndStop(rank + 1);
}
void showSquad(const std::shared_ptr<DisplayObject>& icon, int squad) {
  GF::gotoLabelSafe(icon.get(), Character::getSquadName(squad), 1);
}
// The name and description are escaped because the result is set as HTML text, where a stray "<"
// would be read as markup. The lead and colour go in as they are, so callers must pass fixed,
// well-formed text.
std::string effectText(std::string_view lead, std::string_view colour, const Value& effect) {
  return std::string(lead) + "<font color=\"" + std::string(colour) + "\"> " +
         HtmlText::escape(platform::getString(effect, "name")) + "</font><br>" +
         HtmlText::escape(platform::getString(effect, "description"));
}
// The season record's remaining time, when it has one that is a figure.
std::optional<double> seasonTime() {
  // Returns nothing for a season without a time, with a null time or with one that is not a finite
  // number. Callers can thus tell "unknown" from "zero", which means ended.
  const Value& season = platform::at(Character::shadow_war_season, "season");
  if (!platform::has(season, "time")) return std::nullopt;
  const Value& time = platform::at(season, "time");
  if (time.is_null()) return std::nullopt;
  const double t = platform::toNumber(time);
  if (!std::isfinite(t)) return std::nullopt;
  return t;
}

}  // namespace

// --- the rules -----------------------------------------------------------------------------------------------------

ArenaVillage::Countdown ArenaVillage::countdown(int64_t t) {
  // Splits seconds into whole days, hours and minutes and drops the remaining seconds. For t =
  // 93784: d = 1 leaves 7384, h = 2 leaves 184, m = 3, and 4 seconds are lost.
  const int64_t d = t / 86400;
  const int64_t h = (t - 86400 * d) / 3600;
  const int64_t m = (t - 86400 * d - 3600 * h) / 60;
  return { d, h, m };
}

// Turns whatever was stored into a page that exists. With 5 enemies, 7.9 is cut to 7 and bounded
// to 5, and -3 becomes 1; a null or non-finite value, or an empty list, also gives 1.
int ArenaVillage::boundedPage(const Value& stored, int enemies) {
  if (stored.is_null() || enemies < 1) return 1;
  const double n = platform::toNumber(stored);
  if (!std::isfinite(n)) return 1;
  const int64_t page = static_cast<int64_t>(std::trunc(n));
  return static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(page, enemies)));
}

// A squad's place is its position in the list plus one, and 0 means it is not listed. With squads
// {3, 0, 4}, squad 0 is in place 2 and squad 1 gives 0.
int ArenaVillage::standing(const std::vector<int>& squads, int squad) {
  const auto it = std::find(squads.begin(), squads.end(), squad);
  return it == squads.end() ? 0 : static_cast<int>(it - squads.begin()) + 1;
}

// The returned pointer is into the constant table, so it stays valid; a name that is not a squad
// button gives nullptr, which the caller must check.
const ArenaVillage::SquadButton* ArenaVillage::squadButton(std::string_view name) {
  for (const SquadButton& b : SQUAD_BUTTONS)
    if (b.button == name) return &b;
  return nullptr;
}

std::string ArenaVillage::squadEffectText(int squad) {
  const auto row = ArenaBuffs::getArenaBuff(Character::getSquadName(squad));
  // The table has to be held in a local, since debuff and buff are references into it. Both
  // effects must be objects: with only one of them the text is empty and the panel shows no
  // description.
  const Value table = row ? row->toValue() : Value();
  const Value& debuff = platform::at(table, "debuff");
  const Value& buff = platform::at(table, "buff");
  if (!debuff.is_object() || !buff.is_object()) return "";
  return effectText("Debuff ", "#ffff00", debuff) + "<br><br>" + effectText("Buff ", "#ffff00", buff);
}

// A season with no usable time counts as running, so a missing figure does not block the battle
// button. A time of exactly 0 counts as ended.
bool ArenaVillage::isShadowWarSeasonEnded() {
  const Value& season = platform::at(Character::shadow_war_season, "season");
  if (!season.is_object()) return false;
  const auto t = seasonTime();
  return t && *t <= 0;
}

// --- opening -------------------------------------------------------------------------------------------------------

ArenaVillage::ArenaVillage(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  // Collects the background ids from which onBattleStarted() draws one at random. Entries that are
  // not strings are skipped, and without the record the list stays empty.
  if (const auto record = GameData::get("encyclopedia"))
    if (const Value& list = platform::at(*record, "background"); list.is_array())
      for (const Value& id : list)
        if (id.is_string()) m_missionIds.push_back(id.get<std::string>());
  initButton();
  initUI();
  // Asked last, so that the buttons are wired and the panels hidden before the reply can show the
  // card.
  getShadowWarData();
}

ArenaVillage::~ArenaVillage() = default;

void ArenaVillage::initButton() {
  wire("btn_close", [this] { closePanel(); });
  // The captured name refers to the constant button table, which outlives the wiring.
  for (const SquadButton& b : SQUAD_BUTTONS) wire(b.button, [this, name = b.button] { openSquadInfo(name); });
  wire("btn_battle", [this] { getBattleData(); });
  wire("dropdownBtn", [this] { handleDropdown(); });
  wire("dropdownMc.close_btn", [this] { handleDropdown(); });
  wire("dropdownMc.btn_league", [this] { openSide("ArenaLeague"); });
  wire("dropdownMc.btn_rewards", [this] { openSide("ArenaRewards"); });
  wire("dropdownMc.btn_leaderboard", [this] { openSide("ArenaLeaderboard"); });
  wire("dropdownMc.btn_hint", [this] { openSide("ArenaPreset"); });
  wire("dropdownMc.btn_card", [this] { openSide("ArenaStatistic"); });
  wire("dropdownMc.btn_leaderboardRealtime", [this] { openRealtimeLeaderboard(); });
  wire("dropdownMc.btn_WorldChat", [this] { openChat(); });
  wire("battleMC.btn_close", [this] { closeBattlePopup(); });
  wire("battleMC.btn_prev", [this] { changePageEnemy(-1); });
  wire("battleMC.btn_next", [this] { changePageEnemy(1); });
  wire("battleMC.btn_change_enemy", [this] { refreshEnemyConfirmation(); });
  wire("battleMC.btn_restore", [this] { refillEnergyConfirmation(); });
  wire("battleMC.btn_fight", [this] { startBattle(); });
  wire("leaderboardMC.btn_close", [this] { closeLeaderboardPanel(); });
  wire("leaderboardMC.btn_prev", [this] { changePageLeaderboard(-1); });
  wire("leaderboardMC.btn_next", [this] { changePageLeaderboard(1); });
  // Rows are wired once, by position. The player behind a row is read from its "playerId" property
  // at the click, so paging needs no new wiring.
  for (int i = 0; i < LEADERBOARD_ROWS; ++i)
    wire("leaderboardMC.rankInfoMc_" + std::to_string(i), [this, i] { openFriendProfile(i); });
}

void ArenaVillage::initUI() {
  auto card = part<MovieClip>("cardMC");
  card->gotoAndStop(1);
  card->setVisible(false);
  // Frame scripts count frames from 0 while gotoAndStop() counts from 1, hence the minus one. The
  // card is filled by this script because its parts exist only once the playhead reaches that
  // frame.
  card->addFrameScript(CARD_FRAME - 1, guard([this] { initCardSquad(); }));
  part("battleMC")->setVisible(false);
  part("leaderboardMC")->setVisible(false);
  part("dropdownMc")->setVisible(false);
  part<TextField>("arenaSeasonEnd.seasonTxt")
      ->setText(textOf(platform::at(Character::shadow_war_season, "season"), "num"));
  updateSeasonTime();
}

// Builds one flat argument list with the command first: "startBattle" with { id } becomes [
// "startBattle", id ]. The extra values must therefore come as an array, empty when the command
// takes none.
void ArenaVillage::send(std::string_view command, Value extra, void (ArenaVillage::*onOk)(const Reply&),
                        std::function<void(const Reply&)> refused) {
  Value args = Value::array({ std::string(command) });
  for (Value& v : extra) args.push_back(std::move(v));
  if (!refused) refused = [this](const Reply& reply) { refuse(reply); };
  call(
      std::string(SERVICE), std::move(args), [this, onOk](const Reply& reply) { (this->*onOk)(reply); },
      Call { .session = Session::InCommand, .refused = std::move(refused) });
}

// A status above 1 is a refusal whose message is shown as a notice; a lower or absent status is
// reported as an error. unknownWhenEmpty only matters for the first kind, where it replaces a
// blank notice with "Unknown Error".
void ArenaVillage::refuse(const Reply& reply, bool unknownWhenEmpty) {
  if (reply.status() && *reply.status() > 1) {
    const std::string text = reply.message();
    return shell().getNotice(text.empty() && unknownWhenEmpty ? "Unknown Error" : text);
  }
  shell().getError(reply.error());
}

void ArenaVillage::getShadowWarData() {
  send("getStatus", Value::array(), &ArenaVillage::onDataResponse, [this](const Reply& reply) {
    // Only a status above 1 closes the home after its notice. Any other failure is reported and
    // leaves the screen open, with m_status still unset.
    const bool refused = reply.status() && *reply.status() > 1;
    refuse(reply);
    if (refused) closePanel();
  });
}

void ArenaVillage::onDataResponse(const Reply& reply) {
  // The figures are read into a separate Status, so a reply that fails a range check leaves
  // m_status as it was. The order of "squads" matters: it is the ranking, and its first entry is
  // the leading squad.
  auto status = reply.read([](Figures& f) {
    Status s;
    s.squad = static_cast<int>(f.get("squad", SQUAD));
    s.rank = static_cast<int>(f.get("rank", LEAGUE));
    s.trophy = f.get("trophy", range::count, 0);
    s.energy = f.get("energy", range::count);
    for (const Value& row : f.list("squads", MOST_ENTRIES))
      s.squads.push_back(static_cast<int>(f.of(platform::at(row, "squad"), "squad of a standing", SQUAD)));
    return s;
  });
  if (!status) {
    shell().getNotice(status.refusal());
    return;
  }
  Status s = *status;
  s.showProfile = reply.flag("show_profile");
  m_status = s;
  // The raw reply is shared through Character, a second copy beside m_status. Code that changes
  // one, as the energy refill does, has to change the other.
  Character::squad_data = reply.raw();
  if (s.showProfile) {
    auto card = part<MovieClip>("cardMC");
    card->setVisible(true);
    // Playing on from frame 2 brings the card to CARD_FRAME, whose script runs initCardSquad().
    // m_status is already set by then, which that function needs.
    card->gotoAndPlay(2);
  }
  // The HUD is hidden only after a readable status; closePanel() brings it back.
  shell().handleVillageHUDVisibility(false);
}

// --- the season card and countdown ---------------------------------------------------------------------------------

void ArenaVillage::initCardSquad() {
  auto card = part<MovieClip>("cardMC");
  // Holds the card on this frame, where it waits for the confirm button; otherwise the playhead
  // would run on past it.
  card->stop();
  if (!m_status) return;
  const Value& season = platform::at(Character::shadow_war_season, "season");
  // The card's parts come with its frames, so they are looked up as it is filled.
  text(card, "seasonTxt", "Shadow War Season " + textOf(season, "num"));
  text(card, "seasonDateTxt", textOf(season, "date"));
  showSquad(card->getChildByName("squadIcon"), m_status->squad);
  showLeague(card->getChildByName("leagueIcon"), m_status->rank);
  text(card, "trophyTxt", std::to_string(m_status->trophy));
  text(card, "nicknameTxt", "[" + Character::textOf(Character::char_id) + "] " + Character::character_name);
  if (auto t = card->getChild<TextField>("squadTxt"))
    t->setHtmlText("You are assigned to <font color=\"#ffff00\">" + Character::getSquadFullName(m_status->squad) +
                   "</font>");
  // The button comes with this frame, so it is wired here and not in initButton(). The wiring goes
  // into its own group, "card", which closeCard() can drop without touching the other buttons.
  if (auto confirm = card->getChildByName("confirmBtn")) m_wirings.fresh("card").wire(confirm, [this] { closeCard(); });
}

void ArenaVillage::closeCard() {
  auto card = part<MovieClip>("cardMC");
  // Dropped before the rewind, because going back to frame 1 leaves the frame that holds the
  // confirm button.
  m_wirings.drop("card");
  card->setVisible(false);
  card->gotoAndStop(1);
}

// Draws the remaining time, then schedules itself again. It stops for good when the time is
// unknown or has run out, so nothing else needs to cancel it while the screen is open.
void ArenaVillage::updateSeasonTime() {
  m_timeout = 0;
  const auto t = seasonTime();
  if (!t) return;
  // Taken only after seasonTime() has found a usable value, so the indexing changes an existing
  // record and does not create one.
  Value& season = Character::shadow_war_season["season"];
  auto days = part<TextField>("arenaSeasonEnd.daysTxt");
  auto hours = part<TextField>("arenaSeasonEnd.hoursTxt");
  auto minutes = part<TextField>("arenaSeasonEnd.minutesTxt");
  if (*t <= 0) {
    // A time below zero is written back as 0, so the shared record never keeps a negative rest
    // once this branch has run.
    season["time"] = 0;
    for (const auto& f : { days, hours, minutes }) f->setText("0");
    return;
  }
  const Countdown c = countdown(static_cast<int64_t>(std::floor(*t)));
  days->setText(std::to_string(c.days));
  hours->setText(std::to_string(c.hours));
  minutes->setText(std::to_string(c.minutes));
  m_timeout = after(TICK_MS, [this] { updateSeasonTime(); });
  // The count is kept in Character, not in this screen, so isShadowWarSeasonEnded() sees it too.
  // Each pass takes 10 off after drawing: from 65 the fields show 1 minute and 55 is stored, which
  // shows 0 minutes on the next pass.
  season["time"] = *t - 10;
}

// --- the enemy popup -----------------------------------------------------------------------------------------------

void ArenaVillage::getBattleData() {
  // Checked here before asking the server. Since a paid refresh also ends in this function, the
  // check applies to that path as well.
  if (isShadowWarSeasonEnded()) return shell().getNotice(SEASON_ENDED);
  send("getEnemies", Value::array(), &ArenaVillage::onBattleDataResponse);
}

void ArenaVillage::onBattleDataResponse(const Reply& reply) {
  // The list is built apart and replaces m_enemies only when the reply reads well and is not
  // empty; until then the previous opponents stay in place.
  auto enemies = reply.read([](Figures& f) {
    std::vector<Enemy> list;
    for (const Value& entry : f.list("enemies", MOST_ENTRIES)) {
      Figures e = f.in(entry);
      Enemy en;
      en.id = e.get("id", range::id);
      en.squad = static_cast<int>(e.get("squad", SQUAD));
      en.rank = static_cast<int>(e.get("rank", LEAGUE));
      const Value& set = platform::at(entry, "set");
      en.weapon = textOf(set, "weapon");
      en.backItem = textOf(set, "back_item");
      en.clothing = textOf(set, "clothing");
      en.hairstyle = textOf(set, "hairstyle");
      en.face = textOf(set, "face");
      en.hairColor = textOf(set, "hair_color");
      en.skinColor = textOf(set, "skin_color");
      // The skills stay unset when the reply has no array, which differs from an empty array here,
      // though drawSkills() shows no icons for either.
      if (const Value& skills = platform::at(set, "skills"); skills.is_array()) {
        en.skills.emplace();
        for (const Value& id : skills)
          if (id.is_string()) en.skills->push_back(id.get<std::string>());
      }
      list.push_back(std::move(en));
    }
    return list;
  });
  if (!enemies) return shell().getNotice(enemies.refusal());
  // An empty list has no opponent to draw: the player is told, and the popup stays closed.
  if (enemies->empty()) return shell().getNotice(NO_ENEMIES);
  m_enemies = *enemies;
  // Must follow the assignment above, because the saved slot is bounded by the size of m_enemies.
  // A slot saved as 5 opens on page 3 when only three opponents came.
  m_pageEnemy = savedEnemySlot();
  openBattlePopup();
}

int ArenaVillage::savedEnemySlot() const {
  auto store = platform::store::LocalStore::current();
  if (!store) return 1;
  // The key ends in the character's id, so characters that share one local store keep separate
  // slots.
  return boundedPage(store->get(STORE, std::string(SLOT_KEY) + Character::textOf(Character::char_id)),
                     static_cast<int>(m_enemies.size()));
}

void ArenaVillage::saveEnemySlot(int page) {
  auto store = platform::store::LocalStore::current();
  if (!store) return;
  store->set(STORE, std::string(SLOT_KEY) + Character::textOf(Character::char_id), page);
  // A page that cannot be written is only a page: the popup works without it.
  (void)store->flush(STORE);
}

void ArenaVillage::openBattlePopup() {
  part("battleMC")->setVisible(true);
  part("battleMC.btn_prev")->setVisible(false);
  // Set before the calls below: the page text prints it, and the popup uses it as the upper bound
  // of a clamp, which needs at least 1. The caller has already turned away an empty list.
  m_totalEnemy = static_cast<int>(m_enemies.size());
  updatePageTextEnemy();
  initBattlePopupUI();
}

void ArenaVillage::initBattlePopupUI() {
  if (m_enemies.empty() || !m_status) return;
  // Pages count from 1 and the vector from 0, so page 1 is element 0. The clamp keeps a page
  // outside the list from reading past it.
  const Enemy& e = m_enemies[static_cast<size_t>(std::clamp(m_pageEnemy, 1, m_totalEnemy) - 1)];
  auto figure = part<DisplayObjectContainer>("battleMC.char_mc");
  // The same figure serves every opponent, so its holders are emptied before the next outfit is
  // put on; otherwise the previous one's parts would remain underneath.
  for (std::string_view name : BODY_PARTS)
    if (auto holder = figure->getChildByName(name)) GF::removeAllChild(holder.get());
  // One outfit manager is kept per opponent id and used again when the player pages back.
  // teardown() destroys them all.
  auto& outfit = m_outfits[e.id];
  if (!outfit) outfit = OutfitManager::create(false);
  outfit->fillOutfit(figure, e.weapon, e.backItem, e.clothing, e.hairstyle, e.face, e.hairColor, e.skinColor);

  part<TextField>("battleMC.txt_player_name")->setText(Character::character_name);
  part<TextField>("battleMC.txt_player_squad")->setText(Character::getSquadFullName(m_status->squad));
  part<TextField>("battleMC.txt_char_trophies")
      ->setText(Character::getLeagueFullName(m_status->rank) + " (" + std::to_string(m_status->trophy) + ")");
  showLeague(part("battleMC.char_leagueIcon"), m_status->rank);
  showSquad(part("battleMC.char_squadMc"), m_status->squad);
  showLeague(part("battleMC.enemy_leagueIcon"), e.rank);
  showSquad(part("battleMC.enemy_squadMc"), e.squad);
  part<TextField>("battleMC.txt_enemy_squad")->setText(Character::getSquadFullName(e.squad));
  drawEnergy();
  drawSkills(e);
  drawBattlefield(e);
}

void ArenaVillage::drawEnergy() {
  const int64_t energy = m_status ? m_status->energy : 0;
  part<TextField>("battleMC.txt_stamina")->setText(std::to_string(energy) + "/" + std::to_string(MAX_ENERGY));
  // The cast to double keeps the fraction in the division, so half of MAX_ENERGY gives a scale of
  // 0.5. The clamp stops the bar from growing past its full width when the energy is above the
  // maximum; the text still shows the real figure.
  part("battleMC.bar_stamina")->setScaleX(std::clamp(static_cast<double>(energy) / MAX_ENERGY, 0.0, 1.0));
}

void ArenaVillage::drawSkills(const Enemy& e) {
  // An opponent without a skill list shows no skill icons: the previous opponent's would name skills this one
  // may not have.
  const std::vector<std::string> none;
  const std::vector<std::string>& skills = e.skills ? *e.skills : none;
  // Slots beyond the list are hidden, and skills beyond SKILL_SLOTS are not drawn.
  for (int i = 0; i < SKILL_SLOTS; ++i) {
    auto slot = part<DisplayObjectContainer>("battleMC.iconMc" + std::to_string(i));
    const bool shown = static_cast<size_t>(i) < skills.size();
    slot->setVisible(shown);
    if (shown) Tolvenhart::loadItemIcon(slot, skills[static_cast<size_t>(i)]);
  }
}

// Only the leading squad's effects count here. With squads {2, 0, 4}, a player in squad 2 sees its
// debuff in red, a player facing an opponent from squad 2 sees its buff in green, and any other
// pairing keeps NO_EFFECT. It reads m_status without a check, so the caller must have made sure it
// is set.
void ArenaVillage::drawBattlefield(const Enemy& e) {
  auto field = part<TextField>("battleMC.txt_battlefield_situation");
  field->setText(NO_EFFECT);
  if (m_status->squads.empty()) return;
  const int first = m_status->squads.front();
  const auto row = ArenaBuffs::getArenaBuff(Character::getSquadName(first));
  const Value table = row ? row->toValue() : Value();
  // Tested first, so when both sides belong to the leading squad the debuff is the one shown.
  if (first == m_status->squad) {
    const Value& debuff = platform::at(table, "debuff");
    if (debuff.is_object()) field->setHtmlText(effectText("Applied Effect: ", "#ff0000", debuff));
  } else if (first == e.squad) {
    const Value& buff = platform::at(table, "buff");
    if (buff.is_object()) field->setHtmlText(effectText("Applied Effect: ", "#00ff00", buff));
  }
}

void ArenaVillage::updatePageTextEnemy() {
  part<TextField>("battleMC.txt_page")->setText(std::to_string(m_pageEnemy) + "/" + std::to_string(m_totalEnemy));
  // The arrows are hidden at the ends: page 1 of 3 shows only next, page 3 only previous, and a
  // single page neither.
  part("battleMC.btn_next")->setVisible(m_pageEnemy < m_totalEnemy);
  part("battleMC.btn_prev")->setVisible(m_pageEnemy > 1);
}

// A step outside 1 to m_totalEnemy changes nothing and skips the redraw, while a valid step is
// saved at once so that the next opening returns to it.
void ArenaVillage::changePageEnemy(int step) {
  const int next = m_pageEnemy + step;
  if (next >= 1 && next <= m_totalEnemy) {
    m_pageEnemy = next;
    initBattlePopupUI();
  }
  saveEnemySlot(m_pageEnemy);
  updatePageTextEnemy();
}

void ArenaVillage::closeBattlePopup() {
  part("battleMC")->setVisible(false);
  // This reset is not saved, so reopening the popup still starts from the stored slot.
  m_pageEnemy = 1;
}

// --- the paid refresh and refill -------------------------------------------------------------------------------

void ArenaVillage::refreshEnemyConfirmation() {
  confirm("Are you sure that you want to refresh the enemy for " + std::to_string(REFRESH_PRICE) + " tokens?",
          [this] { refreshEnemy(); });
}

void ArenaVillage::refreshEnemy() {
  // Passes its own handler so that a refusal without a message still tells the player something.
  send("refreshEnemies", Value::array(), &ArenaVillage::onEnemyRefreshed,
       [this](const Reply& reply) { refuse(reply, true); });
}

void ArenaVillage::onEnemyRefreshed(const Reply& reply) {
  shell().showMessage(reply.message());
  m_pageEnemy = 1;
  // The reply carries no balance: the price is fixed, and the server has taken it.
  Character::account_tokens = Character::account_tokens.get() - REFRESH_PRICE;
  // The new opponents come with a second request, whose reply fills the list and draws the popup
  // again.
  getBattleData();
}

void ArenaVillage::refillEnergyConfirmation() {
  confirm("Are you sure that you want to refill the energy for " + std::to_string(REFILL_PRICE) + " tokens?",
          [this] { refillEnergy(); });
}

void ArenaVillage::refillEnergy() {
  send("refillEnergy", Value::array(), &ArenaVillage::onEnergyRefilled,
       [this](const Reply& reply) { refuse(reply, true); });
}

void ArenaVillage::onEnergyRefilled(const Reply& reply) {
  const auto energy = reply.read([](Figures& f) { return f.get("energy", range::count); });
  if (!energy) return shell().getNotice(energy.refusal());
  shell().showMessage("Energy refilled");
  Character::account_tokens = Character::account_tokens.get() - REFILL_PRICE;
  // Both copies of the energy are updated, the screen's own and the shared one in Character, so
  // that they keep agreeing. The second is touched only when a record is there.
  if (m_status) m_status->energy = *energy;
  if (Character::squad_data.is_object()) Character::squad_data["energy"] = *energy;
  drawEnergy();
}

// --- the battle ------------------------------------------------------------------------------------------------

void ArenaVillage::startBattle() {
  if (m_enemies.empty()) return;
  // Saved before leaving, because the battle destroys this screen and the slot would be lost with
  // it.
  saveEnemySlot(m_pageEnemy);
  const Enemy& e = m_enemies[static_cast<size_t>(std::clamp(m_pageEnemy, 1, m_totalEnemy) - 1)];
  send("startBattle", Value::array({ e.id }), &ArenaVillage::onBattleStarted);
}

void ArenaVillage::onBattleStarted(const Reply& reply) {
  const std::string code = reply.text("id");
  // The battle needs an id from the server, the player's status and an opponent. Without one of
  // them nothing in Character has been changed yet, so the home simply stays open.
  if (code.empty() || !m_status || m_enemies.empty()) return shell().getNotice("The battle could not be started.");
  const Enemy e = m_enemies[static_cast<size_t>(std::clamp(m_pageEnemy, 1, m_totalEnemy) - 1)];
  Character::is_squad_war = true;
  const std::vector<int>& squads = m_status->squads;
  // "ranks" holds the places of the player's and the opponent's squads, 0 for one that is not
  // listed. With squads {3, 0, 4}, a player in 0 against an opponent in 3 gives ranks { 2, 1 } and
  // rank_1 = 3; with no standings rank_1 is null.
  Character::shadow_war_battle_data =
      Value { { "ranks", Value::array({ standing(squads, m_status->squad), standing(squads, e.squad) }) },
              { "player", m_status->squad },
              { "enemy", e.squad },
              { "rank_1", squads.empty() ? Value() : Value(squads.front()) } };
  Character::battle_code = code;
  std::string background;
  // The guard is needed because an empty list would ask for a random number between 0 and -1. The
  // background then stays an empty string.
  if (!m_missionIds.empty()) {
    background =
        m_missionIds[static_cast<size_t>(NumberUtil::randomInt(0, static_cast<int32_t>(m_missionIds.size()) - 1))];
  }
  // Holds the screen until this function returns, since destroy() below releases m_keep, which may
  // be one of the last references to it.
  auto keep = shared_from_this();
  main& m = shell();
  m.combat = m.loadPanel("Combat.Battle", true);
  // The order matters: the manager is given the loaded battle panel first, then one fighter for
  // each side, and is started last.
  BattleManager::init(std::dynamic_pointer_cast<Battle>(m.combat), &m, BattleVars::SHADOWWAR_MATCH, background);
  BattleManager::addPlayerToTeam("player", "char_" + Character::textOf(Character::char_id));
  BattleManager::addPlayerToTeam("enemy", "char_" + std::to_string(e.id));
  BattleManager::startBattle();
  // The battle takes the stage: the village and the HUD stay hidden.
  destroy();
}

// --- the squad panel -------------------------------------------------------------------------------------------

void ArenaVillage::openSquadInfo(std::string_view button) {
  const SquadButton* b = squadButton(button);
  if (!b) return;
  part("leaderboardMC")->setVisible(true);
  m_currentSquad = b->squad;
  part<TextField>("leaderboardMC.txt_squad_name")->setText(b->title);
  showSquad(part("leaderboardMC.squadMc"), b->squad);
  auto desc = part<TextField>("leaderboardMC.txt_battlefield_desc");
  // A squad without a row in the catalogue has no effect to describe.
  if (const std::string text = squadEffectText(b->squad); !text.empty())
    desc->setHtmlText(text);
  else
    desc->setText("");
  // An unlisted squad has no standing: the number of the squad shown before would be another squad's.
  const int place = m_status ? standing(m_status->squads, b->squad) : 0;
  part<TextField>("leaderboardMC.rankMc.numberTxt")->setText(place > 0 ? std::to_string(place) : "-");
  // A refused squad list is told as a toast, and the home closes.
  send("squadLeaderboard", Value::array({ b->squad }), &ArenaVillage::leaderboardResponse, [this](const Reply& reply) {
    // A failure without a status above 1 is shown as an error and leaves the home open, unlike the
    // refusal below.
    if (!reply.status() || *reply.status() <= 1) return shell().getError(reply.error());
    shell().showMessage(reply.message());
    closePanel();
  });
}

void ArenaVillage::leaderboardResponse(const Reply& reply) {
  auto rows = reply.read([](Figures& f) {
    std::vector<LeaderboardRow> out;
    for (const Value& entry : f.list("players", MOST_ENTRIES)) {
      Figures r = f.in(entry);
      LeaderboardRow row;
      row.id = r.get("id", range::id);
      row.trophy = r.get("trophy", range::count);
      row.rank = static_cast<int>(r.get("rank", LEAGUE));
      row.name = textOf(entry, "name");
      out.push_back(std::move(row));
    }
    return out;
  });
  if (!rows) return shell().getNotice(rows.refusal());
  m_board = *rows;
  // A new list starts on page 1, because the page reached in another squad's list may not exist in
  // this one.
  m_pageBoard = 1;
  showLeaderboard();
}

void ArenaVillage::showLeaderboard() {
  for (int i = 0; i < LEADERBOARD_ROWS; ++i) {
    const std::string base = "leaderboardMC.rankInfoMc_" + std::to_string(i);
    auto rowArt = part(base);
    // With N rows to a page, row 0 of page 2 is index N. The same index plus one is shown as the
    // rank, so the numbering runs on across pages and relies on the order of the reply.
    const size_t index = static_cast<size_t>((m_pageBoard - 1) * LEADERBOARD_ROWS + i);
    const bool shown = index < m_board.size();
    rowArt->setVisible(shown);
    if (!shown) {
      // Zero marks a row without a player. The property is written as int64_t here and below
      // because openFriendProfile() reads it as that type.
      rowArt->setProperty("playerId", int64_t { 0 });
      continue;
    }
    const LeaderboardRow& row = m_board[index];
    auto name = part<TextField>(base + ".txt_name");
    name->setHtmlText(Character::colorifyText(row.id, row.name));
    part<TextField>(base + ".txt_rank")->setText(std::to_string(index + 1));
    part<TextField>(base + ".txt_score")->setText(std::to_string(row.trophy));
    showLeague(part(base + ".leagueIcon"), row.rank);
    rowArt->setProperty("playerId", row.id);
  }
  // Rounds up: with N rows to a page, N players need one page and N + 1 need two. An empty list
  // gives 0, so neither arrow can move.
  m_totalBoard = static_cast<int>((m_board.size() + LEADERBOARD_ROWS - 1) / LEADERBOARD_ROWS);
  updatePageText();
}

void ArenaVillage::updatePageText() {
  part<TextField>("leaderboardMC.txt_page")->setText(std::to_string(m_pageBoard) + "/" + std::to_string(m_totalBoard));
}

void ArenaVillage::changePageLeaderboard(int step) {
  const int next = m_pageBoard + step;
  if (next >= 1 && next <= m_totalBoard) {
    m_pageBoard = next;
    showLeaderboard();
  }
  updatePageText();
}

void ArenaVillage::openFriendProfile(int row) {
  auto rowArt = part("leaderboardMC.rankInfoMc_" + std::to_string(row));
  const int64_t* id = rowArt->property<int64_t>("playerId");
  // A row opens a profile only when it is visible and carries a positive id, which covers rows
  // that are unfilled or were cleared when the panel closed.
  if (!id || *id <= 0 || !rowArt->visible()) return;
  auto profile = std::make_shared<UI_Friend_Profile>(shell(), std::to_string(*id), true);
  shell().loader()->addChild(profile);
}

void ArenaVillage::closeLeaderboardPanel() {
  // The ids are cleared with the panel, so no row keeps a player from the squad shown last.
  for (int i = 0; i < LEADERBOARD_ROWS; ++i)
    part("leaderboardMC.rankInfoMc_" + std::to_string(i))->setProperty("playerId", int64_t { 0 });
  part("leaderboardMC")->setVisible(false);
  m_pageBoard = m_totalBoard = 1;
}

// --- the menu --------------------------------------------------------------------------------------------------

void ArenaVillage::handleDropdown() {
  auto menu = part("dropdownMc");
  menu->setVisible(!menu->visible());
}

void ArenaVillage::openSide(const std::string& name) {
  // The side screens lie over the home, which stays open beneath them.
  if (!FeatureRegistry::instance().has(featureClassName(name))) {
    return shell().showMessage("This screen is not available yet.");
  }
  // The host keeps only the latest external screen: from here on the home keeps itself until it closes.
  m_keep = std::static_pointer_cast<ArenaVillage>(shared_from_this());
  shell().loadExternalSwfPanel(name, name);
}

void ArenaVillage::openRealtimeLeaderboard() {
  // Closes the board opened before, so that at most one is held in m_swBoard and teardown() has
  // only that one to close.
  closeSwBoard();
  ClanWarLeaderboard::Options options;
  options.view = "shadow_war";
  // The home lends the art of its squad icons, its league icons and its page arrow.
  options.squadIcon = part<MovieClip>("leaderboardMC.squadMc");
  options.leagueIcon = part<MovieClip>("leaderboardMC.rankInfoMc_0.leagueIcon");
  options.arrow = part("battleMC.btn_next");
  m_swBoard = std::make_shared<ClanWarLeaderboard>(shell(), options);
  shell().loader()->addChild(m_swBoard);
}

void ArenaVillage::closeSwBoard() {
  if (m_swBoard) m_swBoard->closePanel();
  m_swBoard.reset();
}

void ArenaVillage::openChat() {
  if (!ScreenRegistry::instance().has("Panels.WorldChat")) return;
  // The old chat is destroyed before m_chat is overwritten, as this pointer is the handle by which
  // the screen closes it. The cast is needed because m_chat's own type does not offer destroy().
  if (m_chat)
    if (auto old = std::dynamic_pointer_cast<Destroyable>(m_chat)) old->destroy();
  m_chat = ScreenRegistry::instance().make("Panels.WorldChat", shell(), Value("global"));
  if (!m_chat) return;
  m_chat->setName("Panels.WorldChat");
  shell().loader()->addChild(m_chat);
}

// --- closing ---------------------------------------------------------------------------------------------------

void ArenaVillage::closePanel() {
  shell().handleVillageHUDVisibility(true);
  destroy();
}

void ArenaVillage::teardown() {
  m_timeout = 0;  // ended with the screen
  for (auto& [id, outfit] : m_outfits)
    if (outfit) outfit->destroy();
  m_outfits.clear();
  if (auto chat = std::dynamic_pointer_cast<Destroyable>(m_chat)) chat->destroy();
  m_chat.reset();
  closeSwBoard();
  for (int i = 0; i < SKILL_SLOTS; ++i)
    for (const char* holder : { ".rewardIcon.iconHolder", ".skillIcon.iconHolder" })
      GF::removeAllChild(part("battleMC.iconMc" + std::to_string(i) + holder).get());
  // The card's script captures this screen, so it is removed before the screen goes.
  if (auto card = part<MovieClip>("cardMC")) card->clearFrameScripts();
  GF::removeAllChild(part("battleMC.char_mc").get());
  OutfitManager::clearStaticMc();
  m_enemies.clear();
  m_board.clear();
  m_status.reset();
  // m_keep points to this very screen; while it is set the screen holds itself and could not be
  // freed. It is released last, after the steps that still use the members.
  m_keep.reset();
}

}  // namespace dw
