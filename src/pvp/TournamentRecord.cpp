/*
 * Turns the tournament record pushed by the server into a typed State and derives from it what the
 * panel's views show. readState walks the record from the top and hands each player and match to
 * its own reader; ids and counts go through Figures with a Range, while texts and flags fall back
 * to empty or false. The remaining functions work on a finished State or on plain values: lookups,
 * captions, the create form's dates and the layout of slots and bracket. Apart from the text
 * measurer and the device clock they depend on nothing but their arguments. Times are milliseconds
 * since 1970 in UTC, split into days by floorDiv.
 */
#include "pvp/TournamentRecord.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "com/utils/DisplayNames.h"
#include "platform/display/TextMeasurer.h"

namespace dw::pvp::tournament {

namespace display = platform::display;

namespace {

// The bounds alone would let a size of 9 or 40 through, so readState also tests for the four sizes
// a bracket can have.
constexpr Range SIZE { "bracket size", 8, 64 };
constexpr Range ROUNDS { "round count", 1, 6 };
constexpr Range ROUND { "round", 1, 6 };
constexpr Range SLOT { "slot", 0, 63 };
constexpr Range BEST_OF { "series length", 0, 15 };
constexpr Range WINS { "games won", 0, 15 };
constexpr Range GAME { "game number", 0, 99 };
constexpr Range SEED { "seed", 0, 1000 };
constexpr Range READY_LEFT { "ready time", 0, 86400 };
// Below zero once the start has passed; startsInText shows "Starting now..." for such a figure.
constexpr Range STARTS_IN { "start countdown", -1e9, 1e9 };
constexpr Range SPECTATORS { "spectator count", 0, 1e6 };

// A name or code sent as a number still shows as text. Null, booleans, lists and objects give an
// empty text instead of refusing the record.
std::string textOf(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return platform::toString(v);
  return "";
}

// Keeps "not there" apart from "empty": an empty string gives a set optional, and anything that is
// not a string, a number included, gives none.
std::optional<std::string> optionalText(const Value& record, const char* key) {
  const Value& v = platform::at(record, key);
  if (v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

// A side or winner: a character id, or 0 for null, 0 or absent.
int64_t sideOf(Figures& f, const Value& record, const char* key) {
  const Value& v = platform::at(record, key);
  // An empty string counts as nobody too and is answered here, before the id range is applied to
  // it.
  if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return 0;
  return f.get(key, range::id, 0);
}

// Whatever does not equal true reads as false, so a flag can never refuse a record.
bool exactlyTrue(const Value& record, const char* key) { return platform::at(record, key) == true; }

Player readPlayer(Figures& f, const Value& p) {
  Player out;
  Figures pf = f.in(p);
  // The refusal carries the failure, not the return value: the caller still receives a default
  // Player with id 0.
  if (!p.is_object()) {
    pf.refuse("a player of its list is no record");
    return out;
  }
  out.id = pf.get("id", range::id);
  out.name = textOf(platform::at(p, "name"));
  // Left unset when absent, because 0 is a seed within the range; playersBody then shows the
  // slot's number instead.
  if (!platform::at(p, "seed").is_null()) out.seed = pf.get("seed", SEED);
  out.online = exactlyTrue(p, "online");
  const Value& sets = platform::at(p, "sets");
  out.hairstyle = textOf(platform::at(sets, "hairstyle"));
  out.face = textOf(platform::at(sets, "face"));
  out.hair_color = textOf(platform::at(sets, "hair_color"));
  out.skin_color = textOf(platform::at(sets, "skin_color"));
  return out;
}

Match readMatch(Figures& f, const Value& m) {
  Match out;
  Figures mf = f.in(m);
  if (!m.is_object()) {
    mf.refuse("a match of its list is no record");
    return out;
  }
  out.id = mf.get("id", range::id);
  out.kind = textOf(platform::at(m, "kind"));
  // The kind decides whether mainRound or third() finds the match, so one of another kind would
  // appear nowhere.
  if (out.kind != "main" && out.kind != "third") mf.refuse("a match is of no kind it knows");
  // A main match has no fallback round, since mainRound groups by it. The third place match falls
  // back to 0, which lies outside the bracket's rounds.
  out.round = out.main() ? mf.get("round", ROUND) : mf.get("round", ROUND, 0);
  out.slot = mf.get("slot", SLOT, 0);
  out.label = textOf(platform::at(m, "label"));
  out.a = sideOf(mf, m, "a");
  out.b = sideOf(mf, m, "b");
  out.status = textOf(platform::at(m, "status"));
  out.winner = sideOf(mf, m, "winner");
  out.aWins = mf.get("aWins", WINS, 0);
  out.bWins = mf.get("bWins", WINS, 0);
  out.bestOf = mf.get("bestOf", BEST_OF, 1);
  // The cap of 15 games equals the longest series BEST_OF admits.
  for (const Value& g : mf.list("games", GAMES_MOST)) {
    Figures gf = mf.in(g);
    Game game;
    game.n = gf.get("n", GAME, 0);
    game.winner = sideOf(gf, g, "winner");
    game.reason = textOf(platform::at(g, "reason"));
    game.battleId = gf.get("battleId", range::id, 0);
    out.games.push_back(std::move(game));
  }
  out.readyCheck = exactlyTrue(m, "readyCheck");
  out.readyA = exactlyTrue(m, "readyA");
  out.readyB = exactlyTrue(m, "readyB");
  out.readyLeft = mf.get("readyLeft", READY_LEFT, 0);
  out.expired = exactlyTrue(m, "expired");
  out.spectators = mf.get("spectators", SPECTATORS, 0);
  return out;
}

// Days from 1970-01-01 to a Gregorian date. Years run from March, which puts the leap day last,
// and 400 years make an era of 146097 days. 1970-01-01 becomes year 1969, era 4, year 369 of it,
// day 306: 584388 + 135080 - 719468 = 0.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is moved down by 399 first to land in the
  // era that contains it.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // (153 * k + 2) / 5 gives the days before the k-th month after March: 31 for April (k = 1), 61
  // for May (k = 2).
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t y, m, d;
};
// The inverse of daysFromCivil, with the same March years and eras.
Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out of the day count first, so that dividing by 365 gives the right year
  // even on an era's last day.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March: 0 to 9 become months 3 to 12, while 10 and 11 become January and
  // February, which belong to the next calendar year. That is why the return adds one for m <= 2.
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  return { yoe + era * 400 + (m <= 2), m, d };
}

// Rounds down where / rounds toward zero, so one millisecond before 1970 falls on day -1 and not
// on day 0. b must not be 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Pads but never cuts: 5 gives "05" and 125 gives "125". The buffer holds any 64-bit number with
// its sign.
std::string two(int64_t n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
  return buf;
}

}  // namespace

// --- the record ----------------------------------------------------------------------------------------------------

const Player* State::player(int64_t id) const {
  // 0 stands for an undecided side, and a default Player has id 0 as well, so it is answered
  // before the search.
  if (id == 0) return nullptr;
  for (const Player& p : players)
    if (p.id == id) return &p;
  return nullptr;
}

std::string State::nameOf(int64_t id) const {
  const Player* p = player(id);
  return p ? p->name : "";
}

// The pointer aims into `matches`: it lasts no longer than this State and its unchanged list.
// Callbacks should keep the id instead.
const Match* State::match(int64_t id) const {
  for (const Match& m : matches)
    if (m.id == id) return &m;
  return nullptr;
}

std::vector<const Match*> State::mainRound(int64_t round) const {
  std::vector<const Match*> out;
  for (const Match& m : matches)
    if (m.main() && m.round == round) out.push_back(&m);
  // Stable, so matches with equal slots, such as those whose slot fell back to 0, stay in the
  // record's order.
  std::stable_sort(out.begin(), out.end(), [](const Match* x, const Match* y) { return x->slot < y->slot; });
  return out;
}

const Match* State::final() const {
  auto last = mainRound(rounds);
  return last.empty() ? nullptr : last.front();
}

const Match* State::third() const {
  for (const Match& m : matches)
    if (m.kind == "third") return &m;
  return nullptr;
}

int64_t State::championId() const {
  // A stored 0 is passed over like an unset champion, and the final's winner answers.
  if (champion && *champion) return *champion;
  const Match* f = final();
  return f ? f->winner : 0;
}

Typed<State> readState(const Value& record) {
  if (!record.is_object()) {
    Figures f { Value() };
    f.refuse("it is no tournament record");
    return Typed<State>::refused(f.refusal());
  }
  return Reply(record).read([&](Figures& f) {
    State s;
    s.disabled = exactlyTrue(record, "disabled");
    s.none = exactlyTrue(record, "none");
    // Returns before the bracket is read, because the size has no fallback and a record without a
    // tournament need not carry one.
    if (s.none) {
      s.canCreate = exactlyTrue(record, "canCreate");
      s.serverNow = textOf(platform::at(record, "serverNow"));
      s.cancelled = optionalText(record, "cancelled");
      s.note = optionalText(record, "note");
      s.removed = optionalText(record, "removed");
      return s;
    }
    s.status = textOf(platform::at(record, "status"));
    const Value& you = platform::at(record, "you");
    s.isCreator = exactlyTrue(you, "isCreator");
    s.isPlayer = exactlyTrue(you, "isPlayer");
    s.name = textOf(platform::at(record, "name"));
    s.code = textOf(platform::at(record, "code"));
    s.startsAt = optionalText(record, "startsAt");
    s.startsIn = f.get("startsIn", STARTS_IN, 0);
    const Value& rules = platform::at(record, "rules");
    Figures rf = f.in(rules);
    // 0 for longerBo or thirdBo means the option is off; plain matches fall back to a single game.
    s.rules.matchBo = rf.get("matchBo", BEST_OF, 1);
    s.rules.longerBo = rf.get("longerBo", BEST_OF, 0);
    s.rules.longerFrom = textOf(platform::at(rules, "longerFrom"));
    s.rules.thirdBo = rf.get("thirdBo", BEST_OF, 0);
    s.max = f.get("max", SIZE);
    if (s.max != 8 && s.max != 16 && s.max != 32 && s.max != 64)
      f.refuse("its bracket size " + std::to_string(s.max) + " is not 8, 16, 32 or 64");
    // The final is round `rounds`: a bracket of max players has log2(max) rounds.
    int64_t expected = 0;
    // Counts the halvings down to 1: 8, 4, 2, 1 makes 3 rounds, and 64 makes 6. The result is also
    // the fallback for `rounds`.
    for (int64_t n = s.max; n > 1; n /= 2) ++expected;
    s.rounds = f.get("rounds", ROUNDS, expected);
    // Compared only while nothing has been refused, so that a bad size is not reported again as a
    // mismatch of rounds.
    if (f.ok() && s.rounds != expected)
      f.refuse("its " + std::to_string(s.rounds) + " rounds do not make a bracket of " + std::to_string(s.max));
    for (const Value& p : f.list("players", PLAYERS_MOST)) s.players.push_back(readPlayer(f, p));
    // playersBody draws exactly `max` slots, so a player beyond them would never be seen.
    if (s.players.size() > static_cast<size_t>(s.max)) f.refuse("it lists more players than its bracket holds");
    for (const Value& m : f.list("matches", MATCHES_MOST)) s.matches.push_back(readMatch(f, m));
    if (!platform::at(record, "champion").is_null()) {
      const int64_t c = sideOf(f, record, "champion");
      if (c) s.champion = c;
    }
    for (const Value& p : f.list("prizes", PRIZES_MOST))
      s.prizes.emplace_back(textOf(platform::at(p, "place")), textOf(platform::at(p, "prize")));
    return s;
  });
}

// --- the player's matches ------------------------------------------------------------------------------------------

const Match* myDueMatch(const State& s, int64_t me) {
  for (const Match& m : s.matches)
    if (m.readyCheck && m.has(me)) return &m;
  return nullptr;
}

const Match* myRejoinMatch(const State& s, int64_t me) {
  if (s.status != "running") return nullptr;
  for (const Match& m : s.matches)
    if (m.status == "ready" && m.has(me) && (!m.games.empty() || (m.readyA && m.readyB))) return &m;
  return nullptr;
}

// --- texts ---------------------------------------------------------------------------------------------------------

double textWidth(std::string_view text, double size) {
  display::TextStyle style;
  style.font = "Arial";
  style.bold = true;
  style.size = size;
  const std::string s(text);
  return display::TextMeasurer::current().layout(s, { display::TextRun { 0, s.size(), style } }, 0, false).textWidth;
}

std::string fit(std::string_view text, double size, double width) {
  std::string s(text);
  if (textWidth(s, size) <= width) return s;
  // Counted in characters, not bytes, and byteOffset turns the count back into bytes, so a cut
  // never splits a multi-byte character.
  size_t chars = display::utf8::length(s);
  if (chars <= 2) return s;
  // The first cut drops three characters, each further one one more.
  size_t keep = chars >= 3 ? chars - 3 : 0;
  // Ten characters are first cut to seven and "..", then to six. keep falls by one each time and
  // ends the loop at 0, where ".." is returned even if it is too wide.
  while (true) {
    std::string cut = s.substr(0, display::utf8::byteOffset(s, keep)) + "..";
    if (textWidth(cut, size) <= width || display::utf8::length(cut) <= 2 || keep == 0) return cut;
    --keep;
  }
}

std::string rulesText(const Rules& r) {
  std::string out = "1v1  |  Bo" + std::to_string(r.matchBo);
  // A longer series equal to the normal one is left out. Bo3, Bo5 from "sf" and a third place Bo3
  // give "1v1  |  Bo3, Bo5 from Semis  |  3rd Bo3".
  if (r.longerBo != 0 && r.longerBo != r.matchBo) {
    const std::string round = r.longerFrom == "qf" ? "Quarter-Finals" : r.longerFrom == "final" ? "the Final" : "Semis";
    out += ", Bo" + std::to_string(r.longerBo) + " from " + round;
  }
  out += r.thirdBo != 0 ? "  |  3rd Bo" + std::to_string(r.thirdBo) : std::string("  |  no 3rd place");
  return out;
}

// Minutes are not folded into hours: 3725 seconds give "62:05".
std::string clock(int64_t seconds) {
  seconds = std::max<int64_t>(0, seconds);
  return std::to_string(seconds / 60) + ":" + two(seconds % 60);
}

std::string startsInText(int64_t left) {
  if (left <= 0) return "Starting now...";
  std::string out = "Starts in ";
  if (left >= 86400) out += std::to_string(left / 86400) + "d ";
  // Days are taken off first, which keeps the hours below 24: 90061 seconds give "Starts in 1d
  // 01:01:01".
  const int64_t day = left % 86400;
  return out + two(day / 3600) + ":" + two(day % 3600 / 60) + ":" + two(day % 60);
}

int64_t secondsLeft(int64_t atReceipt, int64_t receivedAtMs, int64_t nowMs) {
  // Both times must come from the same clock. 30 seconds received at 1000 and drawn at 3500 leave
  // 28; a clock that stepped back counts as no time passed.
  const int64_t elapsed = std::max<int64_t>(0, nowMs - receivedAtMs) / 1000;
  return std::max<int64_t>(0, atReceipt - elapsed);
}

double toastWidth(std::string_view text) {
  return std::max(360.0, 14.0 * static_cast<double>(display::utf8::length(std::string(text))) + 60.0);
}

std::string roundName(int64_t max, int64_t round) {
  int64_t n = max;
  // n is the number of players entering the round: for 32 players and round 3 it goes 32, 16, 8,
  // hence "Quarter-Finals".
  for (int64_t r = 1; r < round && n > 1; ++r) n /= 2;
  if (n == 2) return "Final";
  if (n == 4) return "Semi-Finals";
  if (n == 8) return "Quarter-Finals";
  return "Round of " + std::to_string(n);
}

std::string countText(const State& s) {
  if (s.status == "finished") return "Finished";
  if (s.status == "running") return "Running";
  return std::to_string(s.players.size()) + " / " + std::to_string(s.max) + " Players";
}

// --- inputs --------------------------------------------------------------------------------------------------------

std::string joinCode(std::string_view typed) {
  std::string out;
  for (char c : typed)
    if (!std::isspace(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool nameAccepted(std::string_view typed) {
  size_t n = 0;
  std::string s(typed);
  for (size_t i = 0; i < s.size();) {
    const uint32_t cp = display::utf8::next(s, i);
    // isspace takes only values of an unsigned char, so the ASCII test must come first. Characters
    // beyond ASCII therefore always count.
    if (cp > 0x7F || !std::isspace(static_cast<int>(cp))) ++n;
  }
  return n >= 3;
}

Value invitePayload(std::string_view typed) {
  size_t b = 0, e = typed.size();
  while (b < e && std::isspace(static_cast<unsigned char>(typed[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(typed[e - 1]))) --e;
  const std::string text(typed.substr(b, e - b));
  // Must precede the digit test, since all_of is true for an empty text.
  if (text.empty()) return Value();
  const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // The digits stay text, so leading zeros and numbers too long for an integer reach the server as
  // typed.
  return digits ? Value { { "character_id", text } } : Value { { "query", text } };
}

// --- clock and steppers --------------------------------------------------------------------------------------------

int64_t deviceNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::optional<int64_t> parseServerNow(std::string_view t) {
  // YYYY-MM-DD HH:MM
  if (t.size() != 16 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':') return std::nullopt;
  // With the length and separators already checked, these are the remaining twelve places; num
  // relies on them being digits.
  for (size_t i : { 0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15 })
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
  auto num = [&](size_t at, size_t n) {
    int64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = v * 10 + (t[at + i] - '0');
    return v;
  };
  const int64_t y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2);
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59) return std::nullopt;
  return (daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60) * 1000;
}

std::string dateLabel(int64_t ms) {
  static const char* WEEKDAYS[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
  static const char* MONTHS[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
  const int64_t days = floorDiv(ms, DAY_MS);
  const Civil c = civilFromDays(days);
  // Day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday; the added 7 keeps the index from going
  // negative before 1970.
  const int64_t weekday = ((days % 7) + 7 + 4) % 7;  // 1970-01-01 was a Thursday
  return std::string(WEEKDAYS[weekday]) + " " + two(c.d) + " " + MONTHS[c.m - 1] + " " + std::to_string(c.y);
}

std::string timeLabel(int64_t ms) {
  const int64_t minutes = floorDiv(ms - floorDiv(ms, DAY_MS) * DAY_MS, 60'000);
  return two(minutes / 60) + ":" + two(minutes % 60);
}

// The same form parseServerNow reads; seconds are dropped.
std::string startsAtText(int64_t ms) {
  const Civil c = civilFromDays(floorDiv(ms, DAY_MS));
  return std::to_string(c.y) + "-" + two(c.m) + "-" + two(c.d) + " " + timeLabel(ms);
}

Form Form::made(int64_t nowMs) {
  Form f;
  f.today = floorDiv(nowMs, DAY_MS) * DAY_MS;
  // The distance depends on the hour: made at 23:30 the start is 13.5 hours away, made at midnight
  // 37 hours.
  f.start = f.today + DAY_MS + 13 * 3'600'000;
  return f;
}

bool Form::stepDate(int direction) {
  const int64_t next = start + (direction < 0 ? -DAY_MS : DAY_MS);
  // Compares days, not times, so today stays allowed even for an hour already past. On refusal
  // start is unchanged.
  if (floorDiv(next, DAY_MS) * DAY_MS < today) return false;
  start = next;
  return true;
}

void Form::stepTime(int direction) {
  const int64_t day = floorDiv(start, DAY_MS) * DAY_MS;
  int64_t within = start - day + (direction < 0 ? -STEP_MS : STEP_MS);
  // Wraps in both directions on the same date: 23:30 forward gives 00:00, and 00:00 back gives
  // 23:30.
  within = ((within % DAY_MS) + DAY_MS) % DAY_MS;
  start = day + within;
}

Value Form::payload() const {
  return Value { { "name", name },     { "size", size },        { "starts_at", startsAtText(start) },
                 { "match_bo", bo },   { "longer_bo", longBo }, { "longer_from", from },
                 { "third_bo", third } };
}

// --- slot grid -----------------------------------------------------------------------------------------------------

SlotPlace slotPlace(int64_t i, int64_t max) {
  SlotPlace p;
  // A quarter of the bracket per column makes four columns. Up to 32 players the rows are tall; 64
  // gives 16 short rows. Slot 5 of 16 is column 1, row 1, at x 731 and y 445.
  p.perColumn = static_cast<int>(std::max<int64_t>(2, max / 4));
  p.tall = p.perColumn <= 8;
  p.height = p.tall ? 56 : 27;
  p.x = 489 + 242.0 * static_cast<double>(i / p.perColumn);
  p.y = 385 + static_cast<double>(i % p.perColumn) * (p.height + 4);
  return p;
}

// --- bracket geometry ----------------------------------------------------------------------------------------------

BracketGeometry bracketGeometry(int64_t max, int64_t rounds) {
  BracketGeometry g;
  // The final has no column of its own. 8 players in 3 rounds give 2 columns 220 apart, 200 wide,
  // inset 136; 64 in 6 rounds give 5 columns 142.4 apart, 122 wide, inset 0.
  g.cols = std::max<int64_t>(0, rounds - 1);
  g.pitchX = g.cols == 0 ? 0 : std::min(220.0, 712.0 / static_cast<double>(g.cols));
  g.W = static_cast<int64_t>(std::min(200.0, g.pitchX - 20));
  g.inset = (712.0 - static_cast<double>(g.cols) * g.pitchX) / 2;
  g.first = std::max<int64_t>(1, max / 2);
  g.pitch = (902.0 - 196.0) / static_cast<double>(g.first);
  g.H = static_cast<int64_t>(std::max(19.0, std::min(34.0, g.pitch - 4)));
  g.font = std::max<int64_t>(13, std::min<int64_t>(22, g.H - 4));
  // The centres close in pairwise, column by column, to the final's line.
  std::vector<double> centres;
  for (int64_t i = 0; i < g.first; ++i) centres.push_back(196 + g.pitch * (static_cast<double>(i) + 0.5));
  for (int64_t c = 0; c < g.cols && centres.size() > 1; ++c) {
    std::vector<double> next;
    // Four centres 284.25, 460.75, 637.25 and 813.75 become 372.5 and 725.5, then 549, which is
    // also the fallback below.
    for (size_t k = 0; k + 1 < centres.size(); k += 2) next.push_back((centres[k] + centres[k + 1]) / 2);
    centres = std::move(next);
  }
  g.finalY = centres.empty() ? 549 : centres.front();
  return g;
}

SideState stateOf(const Match& m, int64_t player) {
  if (player == 0) return SideState::None;
  if (m.status == "live") return SideState::Live;
  // A bye is decided like a played match, though scoreOf shows no figure for it.
  if (m.status == "done" || m.status == "bye") return m.winner == player ? SideState::Win : SideState::Lose;
  return SideState::None;
}

std::string scoreOf(const Match& m, bool sideA) {
  if ((sideA ? m.a : m.b) == 0) return "";
  if (m.status == "live") return "LIVE";
  if (m.status == "done") return std::to_string(sideA ? m.aWins : m.bWins);
  return "";
}

}  // namespace dw::pvp::tournament
