#pragma once
// What the tournament panel knows of a player-run tournament: the state record the PvP server pushes as
// "Tournament.state" (read once, every figure with its range), and the rules the panel draws by that do not need a
// stage: the players' matches, the texts, the create form's clock and steppers, the slot grid of the players view
// and the geometry of the bracket view. The panel itself is TournamentPanel.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"

namespace dw::pvp::tournament {

struct Player {
  int64_t id { 0 };
  std::string name;
  std::optional<int64_t> seed;
  bool online { false };
  // The look of the head; no hairstyle draws no head.
  std::string hairstyle, face, hair_color, skin_color;
};

struct Game {
  int64_t n { 0 };
  int64_t winner { 0 };
  std::string reason;  // "walkover", "roll", "left" or ""
  int64_t battleId { 0 };
};

struct Match {
  int64_t id { 0 };
  std::string kind;  // "main" or "third"
  int64_t round { 0 }, slot { 0 };
  std::string label;
  int64_t a { 0 }, b { 0 };  // 0: not decided yet
  std::string status;  // "live", "done", "bye", "ready", anything else: waiting
  int64_t winner { 0 };
  int64_t aWins { 0 }, bWins { 0 }, bestOf { 1 };
  std::vector<Game> games;
  bool readyCheck { false }, readyA { false }, readyB { false };
  int64_t readyLeft { 0 };
  bool expired { false };
  int64_t spectators { 0 };

  bool has(int64_t player) const { return player != 0 && (a == player || b == player); }
  bool main() const { return kind == "main"; }
};

struct Rules {
  int64_t matchBo { 1 }, longerBo { 0 };
  std::string longerFrom { "sf" };
  int64_t thirdBo { 0 };
};

struct State {
  // Both forms.
  bool none { false };
  bool disabled { false };
  // The no-tournament form.
  bool canCreate { false };
  std::string serverNow;
  std::optional<std::string> cancelled, note, removed;
  // The tournament form.
  std::string status;
  bool isCreator { false }, isPlayer { false };
  std::string name, code;
  std::optional<std::string> startsAt;
  int64_t startsIn { 0 };
  Rules rules;
  int64_t max { 8 }, rounds { 3 };
  std::vector<Player> players;
  std::vector<Match> matches;
  std::optional<int64_t> champion;
  std::vector<std::pair<std::string, std::string>> prizes;

  const Player* player(int64_t id) const;
  // "" for an id that is not among the players.
  std::string nameOf(int64_t id) const;
  const Match* match(int64_t id) const;
  // The "main" matches of the round by slot.
  std::vector<const Match*> mainRound(int64_t round) const;
  // The first match of round `rounds`, the match of kind "third"; null when the record has none.
  const Match* final() const;
  const Match* third() const;
  // `champion`, else the final's winner, else 0.
  int64_t championId() const;
};

inline constexpr size_t PLAYERS_MOST = 64;
inline constexpr size_t MATCHES_MOST = 64;
inline constexpr size_t GAMES_MOST = 15;
inline constexpr size_t PRIZES_MOST = 16;

// The record of either form; one whose figures do not stand is refused whole.
Typed<State> readState(const platform::Value& record);

// --- the player's matches --------------------------------------------------------------------------------------------
// The first match with a ready check running that the player plays in.
const Match* myDueMatch(const State& s, int64_t me);
// While running: the first "ready" match of the player's with a game played or both sides ready.
const Match* myRejoinMatch(const State& s, int64_t me);

// --- texts -----------------------------------------------------------------------------------------------------------
// The width of a line in the panel's font (Arial bold) at the size, on the current text measure.
double textWidth(std::string_view text, double size);
// The text whole when it fits the width; else cut: three characters less and ".." at the first cut, one more at
// each further cut, until it fits or has at most 2 characters.
std::string fit(std::string_view text, double size, double width);
std::string rulesText(const Rules& rules);
// "m:ss" of whole seconds (0 and below: "0:00").
std::string clock(int64_t seconds);
// "Starting now..." at 0; else "Starts in " and [days "d "] hh:mm:ss.
std::string startsInText(int64_t seconds);
// Seconds left of a figure drawn at receipt: the figure less the whole seconds since, never below 0.
int64_t secondsLeft(int64_t atReceipt, int64_t receivedAtMs, int64_t nowMs);
// The toast strip's width: max(360, 14 x characters + 60).
double toastWidth(std::string_view text);
// The round's name in a bracket of `max` players: "Final", "Semi-Finals", "Quarter-Finals", "Round of N".
std::string roundName(int64_t max, int64_t round);
// The count plaque: "Finished", "Running" or "N / max Players".
std::string countText(const State& s);

// --- the player's inputs ---------------------------------------------------------------------------------------------
inline constexpr size_t CODE_MOST = 6;
inline constexpr size_t NAME_MOST = 32;
inline constexpr size_t INVITE_MOST = 30;
// The join field's text upper-cased without any white space.
std::string joinCode(std::string_view typed);
// At least 3 characters other than white space.
bool nameAccepted(std::string_view typed);
// The invite payload of the field's text: {character_id: digits} for digits, {query: text} otherwise, null for
// nothing but blanks.
platform::Value invitePayload(std::string_view typed);

// --- the create form's clock and steppers -----------------------------------------------------------------------------
inline constexpr int64_t DAY_MS = 86'400'000;
inline constexpr int64_t STEP_MS = 30 * 60'000;
// The device's clock (ms since 1970, UTC), standing in when the server's clock cannot be read.
int64_t deviceNowMs();
// "YYYY-MM-DD HH:MM" read as UTC, in ms; none for anything else.
std::optional<int64_t> parseServerNow(std::string_view text);
// "Sun 03 Jan 2027", "13:00", "2027-01-03 13:00" of a time in ms (UTC).
std::string dateLabel(int64_t ms);
std::string timeLabel(int64_t ms);
std::string startsAtText(int64_t ms);

struct Form {
  std::string name;
  int64_t today { 0 };  // midnight UTC of the server's day
  int64_t start { 0 };
  int64_t size { 8 }, bo { 3 }, longBo { 0 };
  std::string from { "sf" };
  int64_t third { 3 };

  // The form made at "now" (ms): 13:00 UTC of the next day.
  static Form made(int64_t nowMs);
  // A day back or forward; a date before `today` is refused (false).
  bool stepDate(int direction);
  // 30 minutes back or forward, wrapping within the date.
  void stepTime(int direction);
  platform::Value payload() const;
};

// --- the players view's slot grid --------------------------------------------------------------------------------------
struct SlotPlace {
  double x { 0 }, y { 0 };
  double width { 236 }, height { 56 };
  int perColumn { 2 };
  bool tall { true };
};
SlotPlace slotPlace(int64_t index, int64_t max);

// --- the bracket view's geometry ----------------------------------------------------------------------------------------
struct BracketGeometry {
  int64_t cols { 0 };
  double pitchX { 0 };
  int64_t W { 0 };
  double inset { 0 };
  int64_t first { 0 };
  double pitch { 0 };
  int64_t H { 0 };
  int64_t font { 0 };
  double finalY { 0 };
};
BracketGeometry bracketGeometry(int64_t max, int64_t rounds);

// A side in a bracket slot.
enum class SideState { None, Live, Win, Lose };
SideState stateOf(const Match& m, int64_t player);
// "LIVE", the side's wins of a "done" match, or "".
std::string scoreOf(const Match& m, bool sideA);

}  // namespace dw::pvp::tournament
