// The World Cup menu's predictions: the champion and runner-up picks on the menu, the voting periods' prices, the
// country list, the match predictions by stage and the prediction prizes.
#include <algorithm>

#include "Storage/Character.h"
#include "Storage/GameData.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "events/WorldCupMenu.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/display/Timeline.h"
#include "shell/EscapeKeyManager.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

namespace {

// More countries, matches or prices than any tournament has: a reply naming more is no tournament.
constexpr size_t MOST_ENTRIES = 1000;
// Stages run from 0 to 5, the same numbers that index STAGE_LABELS and the stage buttons.
constexpr Range MATCH_STAGE { "stage", 0, WorldCupMenu::STAGES - 1 };
// The position is the row number in the art: "second" is row 1, whose places are named
// "rewardMC_1_0", "rewardMC_1_1" and so on.
constexpr std::string_view PRIZE_ROWS[] = { "first", "second", "participant" };

// The match is exact, capitals and spaces included, so a country's name must be spelled as its
// frame label is.
bool hasLabel(const MovieClip& clip, std::string_view label) {
  const auto& labels = clip.currentLabels();
  return std::any_of(labels.begin(), labels.end(), [&](const auto& l) { return l.name == label; });
}

// A flag clip at the frame of the country, else at its fallback (frame 1, or the frame "null").
void showFlag(const DisplayObjectPtr& flags, std::string_view country, bool nullFrame) {
  auto clip = std::dynamic_pointer_cast<MovieClip>(flags);
  if (!clip) return;
  if (!country.empty() && hasLabel(*clip, country))
    clip->gotoAndStop(country);
  else if (nullFrame && hasLabel(*clip, "null"))
    clip->gotoAndStop("null");
  else
    clip->gotoAndStop(1);
}

// A score as it is shown: a text as it stands, a figure in its range, a missing one "0".
std::string scoreText(Figures& f, const Value& match, std::string_view key) {
  const Value& v = platform::at(match, key);
  // A text is taken before any range applies, so a score written as "2 (4)" is shown unchanged.
  if (v.is_string() && !v.get<std::string>().empty()) return v.get<std::string>();
  return std::to_string(f.get(key, range::count, 0));
}

// Rounds up: 32 countries at 16 a page make 2 pages and 33 make 3. An empty list still counts as
// one page, so the page text reads "1/1" and page 1 is always valid.
int pagesOf(size_t entries, size_t perPage) { return std::max(1, static_cast<int>((entries + perPage - 1) / perPage)); }

}  // namespace

// --- the picks on the menu -------------------------------------------------------------------------------------------

void WorldCupMenu::initPredictions() {
  const Reply reply(m_response);
  // The m_bet fields hold picks already placed, as the server reports them; the m_selected fields
  // hold picks made on this screen and not yet placed. An empty text means that side is still
  // free.
  m_betChampion = reply.text("bet_champion");
  m_betRunnerUp = reply.text("bet_runnerup");
  wire("menuMC.btn_period", [this] { openVotingPeriod(); });
  wire("menuMC.btn_country", [this] { openCountryList(Pick::View); });
  wire("menuMC.btn_predict", [this] { openMatchBetting(); });
  wire("menuMC.btn_betReward", [this] { openBetRewardList(); });
  // A side not yet placed has an empty name, which showFlag turns into frame 1.
  showFlag(part("menuMC.championMC.flags"), m_betChampion, false);
  showFlag(part("menuMC.runnerUpMC.flags"), m_betRunnerUp, false);
  // Only a free side opens the country list, so a placed pick cannot be chosen again from the
  // menu.
  if (m_betChampion.empty()) wire("menuMC.championMC", [this] { openCountryList(Pick::Champion); });
  if (m_betRunnerUp.empty()) wire("menuMC.runnerUpMC", [this] { openCountryList(Pick::RunnerUp); });
  const bool open = m_betChampion.empty() || m_betRunnerUp.empty();
  part("menuMC.btn_bet")->setVisible(open);
  if (open) wire("menuMC.btn_bet", [this] { betChampionConfirmation(); });
}

void WorldCupMenu::betChampionConfirmation() {
  // Tests the picks made on this screen, not the placed ones: both must be chosen before the
  // question is asked.
  if (m_selectedChampion.empty() || m_selectedRunnerUp.empty()) return shell().showMessage(std::string(BOTH_SIDES));
  // The two names are copied into the callback, so what is sent is what was chosen when the
  // question appeared.
  shell().showConfirmation(CHAMPION_QUESTION,
                           guard([this, champion = m_selectedChampion, runnerUp = m_selectedRunnerUp] {
                             betChampionAmf(champion, runnerUp);
                           }));
}

void WorldCupMenu::betChampionAmf(const std::string& champion, const std::string& runnerUp) {
  call(
      std::string(SERVICE) + ".betChampion", Value::array({ champion, runnerUp }),
      [this, champion, runnerUp](const Reply& reply) {
        // The new balance is read first. If it is refused, the picks, the listeners and the token
        // count all stay as they were.
        const auto tokens = reply.read([](Figures& f) { return f.get("account_tokens", range::tokens); });
        if (!tokens) return shell().showMessage(tokens.refusal());
        onChampionBetPlaced(champion, runnerUp, *tokens);
      },
      bossevent::toldShort(shell()));
}

void WorldCupMenu::onChampionBetPlaced(const std::string& champion, const std::string& runnerUp, int64_t tokens) {
  shell().showMessage(std::string(PLACED));
  Character::account_tokens = static_cast<int32_t>(tokens);
  bossevent::refreshHud(shell());
  m_betChampion = champion;
  m_betRunnerUp = runnerUp;
  // Written back into the data reply too, because initPredictions takes the placed picks from
  // there and would otherwise find the sides free if it ran again.
  m_response["bet_champion"] = champion;
  m_response["bet_runnerup"] = runnerUp;
  // Both sides and the bet button lose their click together, as the prediction is placed once for
  // the pair.
  for (const char* control : { "menuMC.championMC", "menuMC.runnerUpMC", "menuMC.btn_bet" })
    events().removeListener(part(control).get(), EventHandler::CLICK);
  part("menuMC.btn_bet")->setVisible(false);
}

// --- the voting periods ----------------------------------------------------------------------------------------------

void WorldCupMenu::openVotingPeriod() {
  call(
      std::string(SERVICE) + ".getVotingPeriod", Value::array(),
      [this](const Reply& reply) {
        // The list is read as a whole: onBetPrices gets either all the prices or, after a refusal,
        // is not called.
        const auto prices = reply.read([](Figures& f) {
          std::vector<int64_t> out;
          for (const Value& v : f.list("bet_prices", MOST_ENTRIES)) out.push_back(f.of(v, "price", range::amount));
          return out;
        });
        if (!prices) return shell().showMessage(prices.refusal());
        onBetPrices(*prices);
      },
      bossevent::toldShort(shell()));
}

void WorldCupMenu::onBetPrices(const std::vector<int64_t>& prices) {
  part("votingPeriodMC")->setVisible(true);
  wire("votingPeriodMC.btn_close", [this] { closeVotingPeriod(); });
  // The price fields are found by child name, "token_0" upwards, because they are not in the parts
  // table. A name the art lacks yields null and is passed over.
  auto holder = part<DisplayObjectContainer>("votingPeriodMC");
  // Prices beyond the art's last field are not shown.
  for (size_t n = 0; n < prices.size(); ++n)
    if (auto field = std::dynamic_pointer_cast<TextField>(holder->getChildByName("token_" + std::to_string(n))))
      field->setText(std::to_string(prices[n]) + " Tokens");
}

void WorldCupMenu::closeVotingPeriod() { part("votingPeriodMC")->setVisible(false); }

// --- the country list ------------------------------------------------------------------------------------------------

void WorldCupMenu::openCountryList(Pick mode) {
  // Remembered before the call, since the reply only brings the countries; selectCountry reads it
  // later to know which side a click is for.
  m_pick = mode;
  call(
      std::string(SERVICE) + ".getCountryList", Value::array(),
      [this](const Reply& reply) {
        const auto countries = reply.read([](Figures& f) {
          std::vector<Country> out;
          for (const Value& c : f.list("countries", MOST_ENTRIES)) {
            Country country { bossevent::recordText(c, "country"), platform::toBoolean(platform::at(c, "eliminated")) };
            // One nameless entry refuses the whole list. This also keeps an empty name out of the
            // picks, where empty means nothing chosen.
            if (country.country.empty()) f.refuse("a country without its name");
            out.push_back(std::move(country));
          }
          return out;
        });
        if (!countries) return shell().showMessage(countries.refusal());
        m_countries = *countries;
        // A new list starts at page 1 with its own page count, whatever page the former list was
        // left on.
        m_page = 1;
        m_pages = pagesOf(m_countries.size(), COUNTRIES_PER_PAGE);
        renderCountryList();
      },
      bossevent::toldShort(shell()));
}

// Draws the current page from m_countries, both on opening and after each page turn, so all
// sixteen slots have to be set or hidden every time.
void WorldCupMenu::renderCountryList() {
  part("countryListMC")->setVisible(true);
  wire("countryListMC.btn_close", [this] { closeCountryList(); });
  wire("countryListMC.btn_next", [this] { changePage(1); });
  wire("countryListMC.btn_prev", [this] { changePage(-1); });
  part<TextField>("countryListMC.pageTxt")->setText(std::to_string(m_page) + "/" + std::to_string(m_pages));
  for (int i = 0; i < COUNTRIES_PER_PAGE; ++i) {
    const std::string slot = "countryListMC.country_" + std::to_string(i);
    // Slot 3 on page 2 is entry 19: one full page of 16, plus 3.
    const size_t entry = static_cast<size_t>((m_page - 1) * COUNTRIES_PER_PAGE + i);
    const bool shown = entry < m_countries.size();
    // With 20 countries, page 2 shows slots 0 to 3 and hides the other twelve, which may still
    // hold the page before.
    part(slot)->setVisible(shown);
    if (!shown) continue;
    const Country& c = m_countries[entry];
    showFlag(part(slot + ".flags"), c.country, false);
    part<TextField>(slot + ".txt_eliminated")->setText(c.eliminated ? "Eliminated" : "");
    // The click carries the slot, not the country; selectCountry works out the entry from the page
    // shown at that moment.
    wire(slot, [this, i] { selectCountry(i); });
    Tolvenhart::showDynamicTooltip(part(slot + ".clickmask"), c.country);
  }
}

// A page turned is drawn again; the page text is refreshed at every click.
void WorldCupMenu::changePage(int delta) {
  const int next = m_page + delta;
  // Pages do not wrap: "next" on the last page and "previous" on the first change nothing.
  if (next >= 1 && next <= m_pages) {
    m_page = next;
    renderCountryList();
  }
  part<TextField>("countryListMC.pageTxt")->setText(std::to_string(m_page) + "/" + std::to_string(m_pages));
}

void WorldCupMenu::selectCountry(int slot) {
  // Opened from btn_country the list is for reading only, so a click has no effect.
  if (m_pick == Pick::View) return;
  const size_t entry = static_cast<size_t>((m_page - 1) * COUNTRIES_PER_PAGE + slot);
  // Closing the page empties the list, so a slot may have no entry behind it.
  if (entry >= m_countries.size()) return;
  const Country& c = m_countries[entry];
  if (c.eliminated) return shell().showMessage(std::string(ELIMINATED_PICK));
  const bool champion = m_pick == Pick::Champion;
  const std::string& other = champion ? m_selectedRunnerUp : m_selectedChampion;
  // If the other side has no pick yet its name is empty and cannot equal a country's, so the first
  // choice always passes this test.
  if (c.country == other) return shell().showMessage(std::string(SAME_PICK));
  (champion ? m_selectedChampion : m_selectedRunnerUp) = c.country;
  showFlag(part(champion ? "menuMC.championMC.flags" : "menuMC.runnerUpMC.flags"), c.country, false);
  // Comes last because `c` refers into m_countries, which closing clears; the name and the flag
  // have to be taken before.
  closeCountryList();
}

// Leaves m_pick and the picks alone. The countries are dropped because each opening fetches them
// anew.
void WorldCupMenu::closeCountryList() {
  part("countryListMC")->setVisible(false);
  m_countries.clear();
  m_page = 1;
  m_pages = 1;
}

// --- the match predictions -------------------------------------------------------------------------------------------

void WorldCupMenu::openMatchBetting() {
  call(
      std::string(SERVICE) + ".getMatches", Value::array(),
      [this](const Reply& reply) {
        auto matches = reply.read([](Figures& f) {
          std::vector<Match> out;
          for (const Value& m : f.list("matches", MOST_ENTRIES)) {
            // Reads the figures of this one match, so that each key is looked up in its own entry
            // and not in the whole reply.
            Figures mf = f.in(m);
            Match match;
            match.id = mf.get("id", range::id);
            // MATCH_STAGE keeps the figure between 0 and 5, so narrowing it to int loses nothing.
            match.stage = static_cast<int>(mf.get("stage", MATCH_STAGE));
            match.home = bossevent::recordText(m, "home_team");
            match.away = bossevent::recordText(m, "away_team");
            match.date = bossevent::recordText(m, "match_date");
            match.time = bossevent::recordText(m, "match_time");
            match.homeScore = scoreText(mf, m, "home_score");
            match.awayScore = scoreText(mf, m, "away_score");
            match.betToken = mf.get("bet_token", range::amount);
            match.isBet = platform::toBoolean(platform::at(m, "is_bet"));
            match.predicted = bossevent::recordText(m, "predicted_team");
            out.push_back(std::move(match));
          }
          return out;
        });
        if (!matches) return shell().showMessage(matches.refusal());
        onMatchData(std::move(*matches));
      },
      bossevent::toldShort(shell()));
}

// Takes over a new set of matches. The order matters: the matches first, then the stage's indexes
// into them, then the page count from those indexes, and the drawing last.
void WorldCupMenu::onMatchData(std::vector<Match> matches) {
  part("bettingMC")->setVisible(true);
  wire("bettingMC.btn_close", [this] { closeMatchBetting(); });
  wire("bettingMC.btn_next", [this] { changePageBet(1); });
  wire("bettingMC.btn_prev", [this] { changePageBet(-1); });
  m_matches = std::move(matches);
  // A choice made on an earlier set is dropped, since the new one may not contain that match.
  m_chosenTeam.clear();
  m_chosenMatch = -1;
  // Uses m_stage as it stands, so reopening the page returns to the stage last looked at.
  sortStageData();
  m_betPage = 1;
  m_betPages = pagesOf(m_stageMatches.size(), MATCHES_PER_PAGE);
  // The captured `k` is the stage number itself, the same value that a match carries in its
  // `stage`.
  for (int k = 0; k < STAGES; ++k)
    wireButton(
        part("bettingMC.stage_" + std::to_string(k)), [this, k] { changeStage(k); },
        STAGE_LABELS[static_cast<size_t>(k)]);
  renderMatchBet();
}

// Filters rather than sorts: the reply's order is kept. Matches of stages 0, 2 and 0 give the
// indexes 0 and 2 for stage 0. Indexes are stored instead of copies, so a bet noted in m_matches
// shows at the next drawing.
void WorldCupMenu::sortStageData() {
  m_stageMatches.clear();
  for (size_t i = 0; i < m_matches.size(); ++i)
    if (m_matches[i].stage == m_stage) m_stageMatches.push_back(i);
}

void WorldCupMenu::changeStage(int stage) {
  m_stage = stage;
  sortStageData();
  // The page must go back to 1 because the new stage may have fewer pages than the one left.
  m_betPage = 1;
  m_betPages = pagesOf(m_stageMatches.size(), MATCHES_PER_PAGE);
  renderMatchBet();
}

// Goes from a slot to an entry of the stage and from there to the match: slot 1 on page 2 is entry
// 5. The result is null past the stage's last match. It points into m_matches, so it must not be
// kept beyond a change of that list.
const WorldCupMenu::Match* WorldCupMenu::matchAt(int slot) const {
  const size_t entry = static_cast<size_t>((m_betPage - 1) * MATCHES_PER_PAGE + slot);
  return entry < m_stageMatches.size() ? &m_matches[m_stageMatches[entry]] : nullptr;
}

void WorldCupMenu::renderMatchBet() {
  part<TextField>("bettingMC.pageTxt")->setText(std::to_string(m_betPage) + "/" + std::to_string(m_betPages));
  for (int i = 0; i < MATCHES_PER_PAGE; ++i) {
    const std::string slot = "bettingMC.match_" + std::to_string(i);
    const Match* match = matchAt(i);
    // A slot with no match is hidden and its old texts are left, as nothing can be seen or clicked
    // there.
    part(slot)->setVisible(match != nullptr);
    if (!match) continue;
    // Here an unknown team falls back to the frame "null" where the clip has one, unlike the
    // country list, which falls back to frame 1.
    showFlag(part(slot + ".homeTeam.flags"), match->home, true);
    showFlag(part(slot + ".awayTeam.flags"), match->away, true);
    part<TextField>(slot + ".txt_date")->setText(match->date + " " + match->time);
    part<TextField>(slot + ".txt_score")->setText(match->homeScore + " - " + match->awayScore);
    // A match already bet on loses its button, and txt_bet tells the price paid instead.
    part(slot + ".btn_bet")->setVisible(!match->isBet);
    part<TextField>(slot + ".btn_bet.txt")->setText(std::to_string(match->betToken));
    part<TextField>(slot + ".txt_bet")
        ->setText(match->isBet ? "Predicted\nfor " + std::to_string(match->betToken) + " Tokens" : "");
    // The four slots are reused for every page and stage, so a highlight from the match drawn
    // before has to be taken off first.
    part(slot + ".homeTeam")->setFilters({});
    part(slot + ".awayTeam")->setFilters({});
    // A predicted team that is not the home side is taken to be the away side; an empty prediction
    // lights neither.
    if (!match->predicted.empty())
      part(slot + (match->predicted == match->home ? ".homeTeam" : ".awayTeam"))->setFilters({ glow() });
    wire(slot + ".homeTeam", [this, i] { selectTeamBetMatch(i, true); });
    wire(slot + ".awayTeam", [this, i] { selectTeamBetMatch(i, false); });
    wire(slot + ".btn_bet", [this, i] { confirmationMatchBet(i); });
    Tolvenhart::showDynamicTooltip(part(slot + ".homeTeam.clickmask"), match->home);
    Tolvenhart::showDynamicTooltip(part(slot + ".awayTeam.clickmask"), match->away);
    Tolvenhart::showDynamicTooltip(part(slot + ".btn_help"), MATCH_HELP);
  }
}

void WorldCupMenu::selectTeamBetMatch(int slot, bool home) {
  const Match* match = matchAt(slot);
  if (!match) return;
  // Clears both sides of all four slots before lighting one, so that the page highlights just the
  // latest choice.
  for (int i = 0; i < MATCHES_PER_PAGE; ++i)
    for (const char* side : { ".homeTeam", ".awayTeam" })
      part("bettingMC.match_" + std::to_string(i) + side)->setFilters({});
  part("bettingMC.match_" + std::to_string(slot) + (home ? ".homeTeam" : ".awayTeam"))->setFilters({ glow() });
  // Name and id are copied out of the match, so the choice does not depend on the pointer staying
  // valid.
  m_chosenTeam = home ? match->home : match->away;
  m_chosenMatch = match->id;
}

void WorldCupMenu::changePageBet(int delta) {
  const int next = m_betPage + delta;
  if (next >= 1 && next <= m_betPages) {
    // renderMatchBet finds its matches through m_betPage, so the page is changed before drawing.
    m_betPage = next;
    renderMatchBet();
  }
  part<TextField>("bettingMC.pageTxt")->setText(std::to_string(m_betPage) + "/" + std::to_string(m_betPages));
  // The choice is forgotten at every click, even one that does not turn the page (whose highlight then stays).
  m_chosenTeam.clear();
  m_chosenMatch = -1;
}

void WorldCupMenu::confirmationMatchBet(int slot) {
  const Match* match = matchAt(slot);
  if (!match) return;
  // The choice must belong to this very match: a team picked in slot 0 does not let the button of
  // slot 2 through. The match ids are compared, not the slots, as a slot shows another match after
  // a page turn.
  if (m_chosenMatch != match->id || m_chosenTeam.empty()) return shell().showMessage(std::string(PICK_FIRST));
  shell().showConfirmation(
      "Are you sure to place a prediction for " + m_chosenTeam + "? You cannot cancel after placing a prediction.",
      guard([this, id = match->id, team = m_chosenTeam] {
        // A question left over from predictions closed meanwhile sends nothing.
        if (part("bettingMC")->visible()) betMatchAmf(id, team);
      }));
}

// Carries the match id and team along to the reply, since by then the page may be closed, turned
// or filled with a new set.
void WorldCupMenu::betMatchAmf(int64_t matchId, const std::string& team) {
  call(
      std::string(SERVICE) + ".betMatch", Value::array({ matchId, team }),
      [this, matchId, team](const Reply& reply) {
        const auto tokens = reply.read([](Figures& f) { return f.get("account_tokens", range::tokens); });
        if (!tokens) return shell().showMessage(tokens.refusal());
        shell().showMessage(std::string(PLACED));
        // Searches by id, not by slot. If the predictions were closed meanwhile the list is empty
        // and nothing is marked, but the new balance below is still taken over.
        for (Match& m : m_matches)
          if (m.id == matchId) {
            m.isBet = true;
            m.predicted = team;
          }
        Character::account_tokens = static_cast<int32_t>(*tokens);
        bossevent::refreshHud(shell());
        // Redrawn only while open: this is what hides the bet button and shows the prediction. On
        // a closed page there are no matches left to draw.
        if (part("bettingMC")->visible()) renderMatchBet();
      },
      bossevent::toldShort(shell()));
}

void WorldCupMenu::closeMatchBetting() {
  part("bettingMC")->setVisible(false);
  m_chosenTeam.clear();
  m_chosenMatch = -1;
  // Emptied together with m_matches, because its entries are indexes into that list. m_stage is
  // not reset here.
  m_stageMatches.clear();
  m_matches.clear();
  m_betPage = 1;
  m_betPages = 1;
}

// --- the prediction prizes -------------------------------------------------------------------------------------------

void WorldCupMenu::openBetRewardList() {
  part("betPrizeListMC")->setVisible(true);
  wire("betPrizeListMC.btn_close", [this] { closeBetPrizeList(); });
  const auto record = GameData::get(MEMBER.record);
  // Without a record the rows read from an empty object, so the page still opens.
  const Value& prizes = record ? platform::at(*record, "bet_prize") : Value::object();
  auto holder = part<DisplayObjectContainer>("betPrizeListMC");
  for (size_t row = 0; row < std::size(PRIZE_ROWS); ++row) {
    const std::vector<std::string> ids = bossevent::recordTexts(platform::at(prizes, PRIZE_ROWS[row]));
    // A place the row has no prize for is not shown: its art's preview button would lead nowhere.
    auto place = [&](size_t k) {
      return std::dynamic_pointer_cast<DisplayObjectContainer>(
          holder->getChildByName("rewardMC_" + std::to_string(row) + "_" + std::to_string(k)));
    };
    // Starts at the first place past the row's prizes and stops at the first name the art does not
    // have. With two prizes it hides places 2, 3 and onwards, which relies on the art numbering
    // them without gaps.
    for (size_t k = ids.size(); auto unused = place(k); ++k) unused->setVisible(false);
    for (size_t k = 0; k < ids.size(); ++k) {
      // A place the art lacks is skipped; the ids stand as they are (the icon loader fills in the gender).
      auto cell = place(k);
      auto slot = cell ? cell->getChildByName("icon") : nullptr;
      if (!slot) continue;
      // Undoes the hiding of an earlier opening, in case the row then had fewer prizes.
      cell->setVisible(true);
      bossevent::drawPrize(shell(), events(), slot, { ids[k], "", true },
                           [this](const std::string& shown) { openPreview(shown); });
    }
  }
}

// Hiding is enough, as no prize data is kept: the next opening reads the record and sets every
// place again.
void WorldCupMenu::closeBetPrizeList() { part("betPrizeListMC")->setVisible(false); }

}  // namespace dw
