/*
 * Shows the player's own Shadow War record: a summary card and, over it, a detail view with a
 * seasonal and an overall tab. The constructor hides the detail view and asks for the profile;
 * getDataResponse checks all figures, stores the overall record and the list of seasons, and only
 * then does initUI draw the card and wire its buttons. The detail view reads the same stored data,
 * with m_index as the season on show, changed by paging and by search. Drawing needs at least one
 * season, so a reply without any closes the screen before anything is stored.
 */
#include "shadowwar/ArenaStatistic.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Managers/AmfManager.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shadowwar/ArenaVillage.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::display::FocusEvent;

DW_REGISTER_FEATURE(ArenaStatistic::NAME, ArenaStatistic);

namespace {

// These lists hold bare names because several occur in more than one box; the prefix given to
// add() below tells them apart, as in seasonalStatsMC.txt_total_battle and
// overallStatsMC.txt_total_battle.
constexpr Screen::Part SEASON_CARD[] = {
  { "txt_season", Screen::Text },
  { "txt_season_date", Screen::Text },
  { "txt_total_battle", Screen::Text },
  { "txt_win_rate_attack", Screen::Text },
  { "bar_win_rate_attack", Screen::Holder },
  { "txt_win_rate_defend", Screen::Text },
  { "bar_win_rate_defend", Screen::Holder },
};
constexpr Screen::Part OVERALL_CARD[] = {
  { "txt_played_season", Screen::Text },   { "txt_total_battle", Screen::Text },
  { "txt_win_rate_attack", Screen::Text }, { "bar_win_rate_attack", Screen::Holder },
  { "txt_win_rate_defend", Screen::Text }, { "bar_win_rate_defend", Screen::Holder },
};
constexpr Screen::Part SEASON_DETAIL[] = {
  { "txt_search", Screen::Text },
  { "btn_search" },
  { "btn_prev" },
  { "btn_next" },
  { "txt_season", Screen::Text },
  { "txt_season_start_date", Screen::Text },
  { "txt_season_end_date", Screen::Text },
  { "txt_total_battle", Screen::Text },
  { "txt_total_attack", Screen::Text },
  { "txt_total_attack_win", Screen::Text },
  { "txt_win_rate_attack", Screen::Text },
  { "bar_win_rate_attack", Screen::Holder },
  { "txt_total_defend", Screen::Text },
  { "txt_total_defend_win", Screen::Text },
  { "txt_win_rate_defend", Screen::Text },
  { "bar_win_rate_defend", Screen::Holder },
  { "txt_avg_battle_time", Screen::Text },
};
constexpr Screen::Part OVERALL_DETAIL[] = {
  { "txt_total_attack", Screen::Text },
  { "txt_total_attack_win", Screen::Text },
  { "txt_overall_attack_win_rate", Screen::Text },
  { "bar_overall_attack_win_rate", Screen::Holder },
  { "txt_total_defend", Screen::Text },
  { "txt_total_defend_win", Screen::Text },
  { "txt_overall_defend_win_rate", Screen::Text },
  { "bar_overall_defend_win_rate", Screen::Holder },
  { "txt_total_battle", Screen::Text },
  { "txt_avg_battle_season", Screen::Text },
  { "txt_performance_grade", Screen::Text },
  { "txt_overall_win_rate", Screen::Text },
  { "bar_overall_win_rate", Screen::Holder },
  { "txt_best_season", Screen::Text },
  { "txt_best_season_win_rate", Screen::Text },
  { "bar_best_season_win_rate", Screen::Holder },
  { "txt_worst_season", Screen::Text },
  { "txt_worst_season_win_rate", Screen::Text },
  { "bar_worst_season_win_rate", Screen::Holder },
  { "txt_played_season", Screen::Text },
};
// The two tab buttons are entered as Clip, unlike the other buttons, because resetTab and
// changeTab move them between frames.
const PartsTable PARTS =
    PartsTable {
      { "btn_close" },
      { "btn_view_more" },
      { "char_mc", Screen::Holder },
      { "squadIcon", Screen::Clip },
      { "leagueIcon", Screen::Clip },
      { "infoMC.holder", Screen::Holder },
      { "infoMC.txt_name", Screen::Text },
      { "infoMC.txt_level", Screen::Text },
    }
        .add(SEASON_CARD, "seasonalStatsMC")
        .add(OVERALL_CARD, "overallStatsMC")
        .add({
            { "detailMC", Screen::Holder },
            { "detailMC.btn_close" },
            { "detailMC.btn_seasonal_stats", Screen::Clip },
            { "detailMC.btn_overall_stats", Screen::Clip },
            { "detailMC.seasonalStatsMC", Screen::Holder },
        })
        .add(SEASON_DETAIL, "detailMC.seasonalStatsMC")
        .add({ { "detailMC.overallStatsMC", Screen::Holder } })
        .add(OVERALL_DETAIL, "detailMC.overallStatsMC");
DW_REGISTER_PARTS_UNDER(ArenaStatistic::NAME, "panelMC", PARTS);

// Both paths end in a dot, so a field name can be appended directly.
const std::string SEASONAL = "detailMC.seasonalStatsMC.";
const std::string OVERALL = "detailMC.overallStatsMC.";

// A percentage may be sent above 100 or below 0 (its bar is bounded); anything beyond this is no percentage.
constexpr Range PERCENT { "percentage", -1000000, 1000000, false };
constexpr size_t MOST_SEASONS = 1000;
// The keys getDataResponse checks before anything is drawn. A new number shown on the card or in
// the detail view belongs in one of these four lists if it is to be checked too.
constexpr const char* OVERALL_COUNTS[] = { "seasons_played",    "total_battles", "total_attacks",
                                           "total_attack_wins", "total_defends", "total_defend_wins" };
constexpr const char* OVERALL_RATES[] = { "overall_attack_win_rate", "overall_defend_win_rate", "overall_win_rate",
                                          "best_season_win_rate", "worst_season_win_rate" };
constexpr const char* SEASON_COUNTS[] = { "total_battles", "attacks", "attack_win", "defends", "defend_win" };
constexpr const char* SEASON_RATES[] = { "win_rate_attack", "win_rate_defend" };

// Gives a field's text as the server sent it. Anything but a string or a number, such as a missing
// key, null or a list, becomes an empty text, so an optional field like avg_battle_time simply
// shows blank.
std::string asSent(const Value& record, std::string_view key) {
  const Value& v = platform::at(record, key);
  return v.is_string() || v.is_number() ? platform::toString(v) : std::string();
}

}  // namespace

uint32_t ArenaStatistic::getGradeColor(std::string_view grade) {
  std::string upper(grade);
  // The cast to unsigned char matters: toupper has undefined behaviour for negative values, which
  // a plain char may hold.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  static constexpr std::pair<std::string_view, uint32_t> GRADES[] = {
    { "S+", 0xFFD700 }, { "S", 0xFFE767 }, { "A+", 0xE21EFF }, { "A", 0xDC97FF },
    { "B+", 0x1E90FF }, { "B", 0x97E8FF }, { "C+", 0x32CD32 }, { "C", 0x6CCF70 },
  };
  // Whole names are compared, so the order of "S+" and "S" is of no matter. "a+" gives 0xE21EFF,
  // while "S-", an empty grade or any other text falls through to white.
  for (const auto& [name, colour] : GRADES)
    if (upper == name) return colour;
  return 0xFFFFFF;
}

// The fraction of the bar to fill, held between 0 and 1: 45 gives 0.45, 130 gives 1 and -5 gives
// 0.
double ArenaStatistic::barScale(double percent) { return std::clamp(percent / 100.0, 0.0, 1.0); }

// Turns a season number into its place in m_seasonal, the same index m_index uses. The first match
// wins; -1 means the player has no such season.
int ArenaStatistic::getSeasonIndex(int64_t season) const {
  for (size_t i = 0; i < m_seasonal.size(); ++i)
    if (static_cast<int64_t>(platform::toNumber(platform::at(m_seasonal[i], "season"))) == season)
      return static_cast<int>(i);
  return -1;
}

ArenaStatistic::ArenaStatistic(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .root = "panelMC", .external = true }) {
  part("detailMC")->setVisible(false);
  // The buttons stay unwired until initUI, which runs after a good reply; the other outcomes close
  // the screen themselves.
  getData();
}

ArenaStatistic::~ArenaStatistic() = default;

void ArenaStatistic::getData() {
  // Whatever is not a success is a toast and closes the card: it never leads to the error screen.
  call(
      std::string(ArenaVillage::SERVICE), Value::array({ "getProfile" }),
      [this](const Reply& reply) { getDataResponse(reply); },
      Call { .session = Session::InCommand, .refused = [this](const Reply& reply) {
              const std::string text = reply.message();
              shell().showMessage(text.empty() ? "Unknown Error" : text);
              closePanel();
            } });
}

void ArenaStatistic::getDataResponse(const Reply& reply) {
  const Value& raw = reply.raw();
  // Every count and rate of the card is read with its range: a reply with one that does not stand is not shown.
  const auto checked = reply.read([&raw](Figures& f) {
    // The figures read in this block are checked and then dropped. What is kept are the entries
    // themselves, so the fields are later shown in the form they were sent.
    const Value& overall = platform::at(raw, "overall");
    Figures o = f.in(overall);
    for (const char* key : OVERALL_COUNTS) o.get(key, range::count, 0);
    for (const char* key : OVERALL_RATES) o.real(key, PERCENT, 0);
    std::vector<Value> seasons;
    for (const Value& entry : f.list("seasonal", MOST_SEASONS)) {
      Figures s = f.in(entry);
      // The season number is the one figure here read without a 0 beside its range; getSeasonIndex
      // finds entries by it.
      s.get("season", range::count);
      Figures stats = f.in(platform::at(entry, "stats"));
      for (const char* key : SEASON_COUNTS) stats.get(key, range::count, 0);
      for (const char* key : SEASON_RATES) stats.real(key, PERCENT, 0);
      seasons.push_back(entry);
    }
    return seasons;
  });
  if (!checked) {
    shell().showMessage(checked.refusal());
    return closePanel();
  }
  // Past this point m_seasonal has at least one entry. initUI takes front() and
  // renderSeasonalStats indexes the list without a check of their own, so this test must stay
  // ahead of them.
  if (checked->empty()) {
    shell().getNotice(NO_SEASONS);
    return closePanel();
  }
  m_overall = reply["overall"];
  m_seasonal = *checked;
  initUI();
}

// Searches the direct children of the box, not deeper ones, and matches the phrase with its exact
// case. The field is found by its text because it has no entry in the parts table.
void ArenaStatistic::hideRecordedFromNote(const std::shared_ptr<DisplayObjectContainer>& box) {
  for (const auto& child : box->children())
    if (auto field = std::dynamic_pointer_cast<TextField>(child))
      if (field->text().find("only recorded from") != std::string::npos) field->setVisible(false);
}

// Writes a rate as text and as a bar. The text keeps the value as sent and the bar is bounded by
// barScale, so 130 reads "130%" beside a full bar; null reads "0%".
void ArenaStatistic::percent(std::string_view fieldPath, std::string_view barPath, const Value& value) {
  part<TextField>(fieldPath)->setText(platform::toString(value.is_null() ? Value(0) : value) + "%");
  auto barClip = part<DisplayObjectContainer>(barPath);
  // The child "bar" is scaled, not the clip around it, so whatever else the clip holds keeps its
  // size. A clip without that child shows the text alone.
  if (auto inner = barClip->getChildByName("bar")) inner->setScaleX(barScale(platform::toNumber(value)));
}

void ArenaStatistic::initUI() {
  part("detailMC")->setVisible(false);
  hideRecordedFromNote(part<DisplayObjectContainer>("detailMC.seasonalStatsMC"));
  wire("btn_close", [this] { closePanel(); });
  wire("btn_view_more", [this] { openViewMore(); });

  // Held in a member so that teardown can release it. The figure and head are dressed from
  // Character, the local player's state, and not from the reply.
  m_outfit = OutfitManager::create(false);
  m_outfit->fillHead(part<DisplayObjectContainer>("infoMC.holder"), Character::displayHair(), Character::character_face,
                     Character::displayHairColor(), Character::character_color_skin);
  m_outfit->fillOutfit(part<DisplayObjectContainer>("char_mc"), Character::displayWeapon(),
                       Character::displayBackItem(), Character::displaySet(), Character::displayHair(),
                       Character::character_face, Character::displayHairColor(), Character::character_color_skin);
  const Value& squad = Character::squad_data;
  GF::gotoLabelSafe(part("squadIcon").get(), Character::getSquadName(platform::getInt(squad, "squad", -1)), 1);
  // Frames count from 1 and ranks from 0, so rank 3 stops at frame 4.
  part<MovieClip>("leagueIcon")->gotoAndStop(platform::getInt(squad, "rank") + 1);
  auto name = part<TextField>("infoMC.txt_name");
  name->setHtmlText(Character::colorifyText(Character::char_id, Character::character_name, name));
  part<TextField>("infoMC.txt_level")->setText("Lv. " + Character::character_lvl);

  // Nothing here sorts the seasons: the first entry of the reply is taken as the newest and the
  // last as the oldest. The paging buttons rest on the same order.
  const Value& newest = m_seasonal.front();
  const Value& stats = platform::at(newest, "stats");
  part<TextField>("seasonalStatsMC.txt_season")->setText("Season " + asSent(newest, "season"));
  part<TextField>("seasonalStatsMC.txt_season_date")
      ->setText(asSent(newest, "started_at") + " - " + asSent(newest, "ended_at"));
  part<TextField>("seasonalStatsMC.txt_total_battle")->setText(asSent(stats, "total_battles"));
  percent("seasonalStatsMC.txt_win_rate_attack", "seasonalStatsMC.bar_win_rate_attack",
          platform::at(stats, "win_rate_attack"));
  percent("seasonalStatsMC.txt_win_rate_defend", "seasonalStatsMC.bar_win_rate_defend",
          platform::at(stats, "win_rate_defend"));
  part<TextField>("overallStatsMC.txt_played_season")->setText(asSent(m_overall, "seasons_played"));
  part<TextField>("overallStatsMC.txt_total_battle")->setText(asSent(m_overall, "total_battles"));
  // The card's field names are shorter than the keys they show: win_rate_attack here is the
  // record's overall_attack_win_rate.
  percent("overallStatsMC.txt_win_rate_attack", "overallStatsMC.bar_win_rate_attack",
          platform::at(m_overall, "overall_attack_win_rate"));
  percent("overallStatsMC.txt_win_rate_defend", "overallStatsMC.bar_win_rate_defend",
          platform::at(m_overall, "overall_defend_win_rate"));
}

// --- the detail view -----------------------------------------------------------------------------------------------

void ArenaStatistic::resetTab() {
  // Puts both tabs to rest (frame 1) and hides both panes, so changeTab has just one of each to
  // turn on and need not know which was open.
  for (const char* tab : { "detailMC.btn_seasonal_stats", "detailMC.btn_overall_stats" })
    part<MovieClip>(tab)->gotoAndStop(1);
  part("detailMC.seasonalStatsMC")->setVisible(false);
  part("detailMC.overallStatsMC")->setVisible(false);
}

void ArenaStatistic::openViewMore() {
  part("detailMC")->setVisible(true);
  wire("detailMC.btn_close", [this] { closeViewMore(); });
  wire("detailMC.btn_seasonal_stats", [this] { changeTab("btn_seasonal_stats"); });
  wire("detailMC.btn_overall_stats", [this] { changeTab("btn_overall_stats"); });
  // Opens on the seasonal tab. m_index is 0 at this point, from its start or from closeViewMore,
  // so the newest season comes up.
  changeTab("btn_seasonal_stats");
}

void ArenaStatistic::changeTab(std::string_view button) {
  resetTab();
  // Drops the leading "btn_", so "btn_seasonal_stats" becomes "seasonal_stats". A name shorter
  // than four characters would make substr throw.
  m_tab = std::string(button.substr(4));
  // Frame 3 is the selected look. This has to follow resetTab, which sets both tabs back to frame
  // 1.
  part<MovieClip>("detailMC." + std::string(button))->gotoAndStop(3);
  if (m_tab == "seasonal_stats") {
    part("detailMC.seasonalStatsMC")->setVisible(true);
    renderSeasonalStats();
  } else {
    part("detailMC.overallStatsMC")->setVisible(true);
    renderOverallStats();
  }
}

// Redraws the whole seasonal pane for m_index, which must be a valid index. It runs on a tab
// change, a page step and a successful search, and each time puts the search field back to its
// placeholder, so a typed number does not outlive the redraw.
void ArenaStatistic::renderSeasonalStats() {
  auto search = part<TextField>(SEASONAL + "txt_search");
  search->setRestrict("0-9");
  search->setText(PLACEHOLDER);
  search->setTextColor(PLACEHOLDER_COLOUR);
  wire(
      search, [this] { onFocusIn(); }, FocusEvent::FOCUS_IN);
  wire(
      search, [this] { onFocusOut(); }, FocusEvent::FOCUS_OUT);
  wire(SEASONAL + "btn_search", [this] { onSearch(); });
  // Previous means older, and older seasons have higher indexes, hence +1 here and -1 for next.
  // With seasons 12, 11, 10 and m_index 0, previous moves to index 1, season 11.
  wire(SEASONAL + "btn_prev", [this] { changeSeason(1); });
  wire(SEASONAL + "btn_next", [this] { changeSeason(-1); });
  const Value& entry = m_seasonal[static_cast<size_t>(m_index)];
  const Value& stats = platform::at(entry, "stats");
  auto set = [&](const char* field, const Value& record, const char* key) {
    text(SEASONAL + field, asSent(record, key));
  };
  set("txt_total_attack", stats, "attacks");
  set("txt_total_attack_win", stats, "attack_win");
  percent(SEASONAL + "txt_win_rate_attack", SEASONAL + "bar_win_rate_attack", platform::at(stats, "win_rate_attack"));
  set("txt_total_defend", stats, "defends");
  set("txt_total_defend_win", stats, "defend_win");
  percent(SEASONAL + "txt_win_rate_defend", SEASONAL + "bar_win_rate_defend", platform::at(stats, "win_rate_defend"));
  set("txt_avg_battle_time", stats, "avg_battle_time");
  set("txt_total_battle", stats, "total_battles");
  set("txt_season_start_date", entry, "started_at");
  set("txt_season_end_date", entry, "ended_at");
  part<TextField>(SEASONAL + "txt_season")->setText("Season " + asSent(entry, "season"));
  // Comes last and depends on m_index alone, so after a search the arrows fit the season that was
  // found.
  updateSeasonPageButton();
}

void ArenaStatistic::updateSeasonPageButton() {
  // The index of the last entry. With three seasons it is 2: index 0 shows just prev, index 1
  // shows both buttons and index 2 just next.
  const int oldest = static_cast<int>(m_seasonal.size()) - 1;
  auto prev = part(SEASONAL + "btn_prev");
  auto next = part(SEASONAL + "btn_next");
  if (oldest == 0) {
    prev->setVisible(false);
    next->setVisible(false);
    return;
  }
  prev->setVisible(m_index < oldest);
  next->setVisible(m_index > 0);
}

void ArenaStatistic::changeSeason(int step) {
  const int target = m_index + step;
  // A step past either end leaves m_index as it was, which keeps it valid for the redraw below.
  if (target >= 0 && target < static_cast<int>(m_seasonal.size())) m_index = target;
  updateSeasonPageButton();
  renderSeasonalStats();
}

void ArenaStatistic::onFocusIn() {
  auto search = part<TextField>(SEASONAL + "txt_search");
  // Just the placeholder is cleared; a number the player has already typed stays when the field
  // gains focus again.
  if (search->text() == PLACEHOLDER) {
    search->setText("");
    search->setTextColor(0x000000);
  }
}

void ArenaStatistic::onFocusOut() {
  auto search = part<TextField>(SEASONAL + "txt_search");
  // The counterpart of onFocusIn: an empty field gets the placeholder and its colour back, while
  // typed text is left alone.
  if (search->text().empty()) {
    search->setText(PLACEHOLDER);
    search->setTextColor(PLACEHOLDER_COLOUR);
  }
}

void ArenaStatistic::onSearch() {
  const std::string typed = part<TextField>(SEASONAL + "txt_search")->text();
  // An untouched field still holds the placeholder, which is searched as season 0 and so normally
  // ends in the NOT_FOUND message.
  const int64_t season = typed == PLACEHOLDER ? 0 : platform::parseInt(typed);
  const int found = getSeasonIndex(season);
  // A miss leaves m_index and the pane alone, so the season on show stays. With seasons 12, 11,
  // 10, typing 11 finds index 1 and typing 9 gives the message.
  if (found < 0) return shell().showMessage(NOT_FOUND);
  m_index = found;
  renderSeasonalStats();
}

// Fills the overall tab from m_overall, which does not change while the screen is open, so the
// result is the same however often the tab is chosen. set writes a plain field; rate writes a
// percentage with its bar.
void ArenaStatistic::renderOverallStats() {
  auto set = [&](const char* field, const char* key) { text(OVERALL + field, asSent(m_overall, key)); };
  auto rate = [&](const char* field, const char* bar, const char* key) {
    percent(OVERALL + field, OVERALL + bar, platform::at(m_overall, key));
  };
  set("txt_total_attack", "total_attacks");
  set("txt_total_attack_win", "total_attack_wins");
  rate("txt_overall_attack_win_rate", "bar_overall_attack_win_rate", "overall_attack_win_rate");
  set("txt_total_defend", "total_defends");
  set("txt_total_defend_win", "total_defend_wins");
  rate("txt_overall_defend_win_rate", "bar_overall_defend_win_rate", "overall_defend_win_rate");
  set("txt_total_battle", "total_battles");
  set("txt_avg_battle_season", "avg_battles_per_season");
  rate("txt_overall_win_rate", "bar_overall_win_rate", "overall_win_rate");
  set("txt_best_season", "best_season");
  rate("txt_best_season_win_rate", "bar_best_season_win_rate", "best_season_win_rate");
  set("txt_worst_season", "worst_season");
  rate("txt_worst_season_win_rate", "bar_worst_season_win_rate", "worst_season_win_rate");
  set("txt_played_season", "seasons_played");
  auto grade = part<TextField>(OVERALL + "txt_performance_grade");
  const std::string text = asSent(m_overall, "performance_grade");
  grade->setText(text);
  // The grade is shown as sent but coloured without regard to case: "b" stays "b" and gets the
  // colour of "B".
  grade->setTextColor(getGradeColor(text));
}

void ArenaStatistic::closeViewMore() {
  part("detailMC")->setVisible(false);
  // Back to the newest season for the next opening. The summary card is unaffected by paging,
  // since initUI draws it from the first entry and not from m_index.
  m_index = 0;
}

void ArenaStatistic::teardown() {
  GF::destroyAndRelease(m_outfit);
  // With the list empty m_index points at nothing, so renderSeasonalStats must not run after this.
  m_seasonal.clear();
  m_overall = nullptr;
}

}  // namespace dw
