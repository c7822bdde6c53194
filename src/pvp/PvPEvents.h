#pragma once
// The PvP channel's events and the records they carry, read in one place. Every figure of a record goes through the
// reply reader (amf/Reply.h) with its range: a record whose figures do not all stand is refused whole, and the
// screen that got it changes nothing and says so. Texts and flags are read leniently, as the reader reads them.
//
// Field names are the server's, each exactly as it sends them: "battle_id" in battle emits, "battleId" in battle
// starts, "roomId" and "charId" in room emits, "room_id" in room records.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "platform/value/Value.h"

namespace dw::pvp {

// --- event names ---------------------------------------------------------------------------------------------------
namespace event {
// System and client.
inline constexpr const char* MAP_IDS = "System.mapIDs";
inline constexpr const char* ACTIVE_PLAYERS = "System.activePlayers";
inline constexpr const char* LIST_LIVE_MATCHES = "System.listLiveMatches";
inline constexpr const char* CONFIG = "Client.config";
inline constexpr const char* CHARACTER_INFO = "Client.characterInfo";
// Notifications (bare texts).
inline constexpr const char* POP_UP = "Notification.popUp";
inline constexpr const char* FLASH = "Notification.flash";
inline constexpr const char* DISCONNECT_REASON = "Notification.disconnect";
inline constexpr const char* QUEUE = "Notification.queue";
// Rooms.
inline constexpr const char* ROOM_CREATE = "Room.create";
inline constexpr const char* ROOM_CREATED = "Room.created";
inline constexpr const char* ROOM_JOIN = "Room.join";
inline constexpr const char* ROOM_JOINED = "Room.joinedAsEnemy";
inline constexpr const char* ROOM_INVITED = "Room.invited";
inline constexpr const char* ROOM_INVITE = "Room.invite";
inline constexpr const char* ROOM_LOBBY_LIST = "Room.lobby.list";
inline constexpr const char* ROOM_PRESENCE = "Room.presence";
inline constexpr const char* ROOM_NEW_PLAYER = "Room.newPlayerJoined";
inline constexpr const char* ROOM_READY = "Room.ready";
inline constexpr const char* ROOM_ALL_READY = "Room.allReady";
inline constexpr const char* ROOM_KICK = "Room.kick";
inline constexpr const char* ROOM_KICKED = "Room.kicked";
inline constexpr const char* ROOM_EXIT = "Room.exit";
inline constexpr const char* ROOM_COUNTDOWN = "Room.countdown.start";
inline constexpr const char* ROOM_SKILLS_LIST = "Room.skills.list";
inline constexpr const char* ROOM_SKILLS_SET = "Room.skills.set";
inline constexpr const char* ROOM_GEAR_SET = "Room.gear.set";
inline constexpr const char* ROOM_OPPONENT_GEAR = "Room.opponent.gear";
// Matchmaking, battle start and spectating.
inline constexpr const char* START_MATCHMAKING = "Battle.startMatchMaking";
inline constexpr const char* STOP_MATCHMAKING = "Battle.stopMatchMaking";
inline constexpr const char* BATTLE_START = "Battle.start";
inline constexpr const char* BATTLE_STARTED = "Battle.started";
inline constexpr const char* SPECTATOR_JOIN = "Battle.spectator.join";
inline constexpr const char* SPECTATOR_JOIN_ERROR = "Battle.spectator.join.error";
inline constexpr const char* SPECTATOR_READY = "Battle.spectator.ready";
inline constexpr const char* SPECTATOR_COUNT = "Battle.spectator.count";
inline constexpr const char* SPECTATOR_LEAVE = "Battle.spectator.leave";
// The battle.
inline constexpr const char* GET_PLAYER_INFO = "Battle.getPlayerInfo";
inline constexpr const char* READY_TO_FIGHT = "Battle.readyToFight";
inline constexpr const char* START_ATTACK_BAR = "Battle.startAttackBar";
inline constexpr const char* AMBUSH = "Battle.ambush";
inline constexpr const char* ACTION_AMBUSH = "Battle.action.ambush";
inline constexpr const char* ACTION_WEAPON = "Battle.action.weapon";
inline constexpr const char* ACTION_SKILL = "Battle.action.skill";
inline constexpr const char* ACTION_CHARGE = "Battle.action.charge";
inline constexpr const char* ACTION_DODGE = "Battle.action.dodge";
inline constexpr const char* ACTION_RUN = "Battle.action.run";
inline constexpr const char* ACTION_SCROLL = "Battle.action.scroll";
inline constexpr const char* ACTION_PET = "Battle.action.pet";
inline constexpr const char* ACTION_SKIP = "Battle.action.skip";
inline constexpr const char* ACTION_TIMEOUT = "Battle.action.timeout";
inline constexpr const char* ACTION_FINISHED = "Battle.action.finished";
inline constexpr const char* UPDATE_INFO = "Battle.updateInfo";
inline constexpr const char* BATTLE_ENDED = "Battle.ended";
// Conversations.
inline constexpr const char* LOBBY_SEND = "Conversation.lobby.sendMessage";
inline constexpr const char* LOBBY_HISTORY = "Conversation.lobby.messageHistory";
inline constexpr const char* LOBBY_MESSAGE = "Conversation.lobby.newMessage";
inline constexpr const char* BATTLE_SEND = "Conversation.battle.sendMessage";
inline constexpr const char* BATTLE_MESSAGE = "Conversation.battle.newMessage";
inline constexpr const char* ROOM_SEND = "Conversation.room.sendMessage";
inline constexpr const char* ROOM_MESSAGE = "Conversation.room.newMessage";
// Tournaments.
inline constexpr const char* TOURNAMENT_STATE = "Tournament.state";
inline constexpr const char* TOURNAMENT_OPPONENT_READY = "Tournament.opponentReady";
}  // namespace event

// --- ranges of the PvP figures -------------------------------------------------------------------------------------
namespace ranges {
inline constexpr Range rank { "rank", 0, 100 };
inline constexpr Range element { "element", 0, 10 };
// A fighter's battle stat (HP, CP, SP, agility): far above any the game reaches.
inline constexpr Range stat { "stat", 0, 1e9 };
inline constexpr Range points { "attribute points", 0, 1e6 };
inline constexpr Range scrolls { "scrolls", 0, 1000 };
inline constexpr Range league { "league", 0, 5 };
inline constexpr Range matches { "match count", 0, 1e9 };
inline constexpr Range players { "player count", 0, 1e9 };
inline constexpr Range seconds { "seconds", 0, 86400 };
}  // namespace ranges

// The level is the game's; a PvP fighter of level 0 is a record the server never sends.
// --- fighter record ------------------------------------------------------------------------------------------------
struct Fighter {
  int64_t id { 0 };
  std::string name;
  int64_t level { 1 }, rank { 0 }, xp { 0 };
  std::array<int64_t, 3> elements { 0, 0, 0 };
  // "" for none ("null" from the server reads as none).
  std::array<std::string, 3> talents;
  std::string specialClass, senjutsu;
  // Battle stats by key (hp, maxHp, cp, maxCp, sp, maxSp, agility), only the keys the record had.
  std::vector<std::pair<std::string, double>> stat;
  struct Set {
    std::string weapon, back_item, clothing, hairstyle, face, hair_color, skin_color;
    platform::Value animations = platform::Value::object();
    std::vector<std::string> skills, senjutsus, talents;
    platform::Value char_pet;  // null without a pet
  } set;
  std::array<int64_t, 6> point { 0, 0, 0, 0, 0, 0 };  // wind, fire, lightning, water, earth, free
  platform::Value pet;  // null without a pet
  int64_t scrolls { 0 };
  platform::Value clan;

  double statOf(std::string_view key, double fallback = 0) const;
  bool hasPet() const { return !pet.is_null(); }
};
Typed<Fighter> readFighter(const platform::Value& record);

// --- room record ---------------------------------------------------------------------------------------------------
struct Room {
  bool host { false };
  std::string room_id;
  std::optional<std::string> password, mode;
  bool allow_scrolls { false }, allow_spectators { false }, custom { false };
  std::string stage;  // "" when absent
  std::optional<int64_t> enemy_id;
  struct Tournament {
    int64_t seconds { 0 }, best_of { 1 }, game { 1 };
  };
  std::optional<Tournament> tournament;
};
Typed<Room> readRoom(const platform::Value& record);

// --- chat message record -------------------------------------------------------------------------------------------
// The line every PvP chat prints: name, " [", id, "]: " and the message; "?" for a missing or empty name and a
// missing id, an empty message part for a missing one, "" for anything that is no chat message record.
std::string formatLobbyMessage(const platform::Value& record);

// --- battle start record -------------------------------------------------------------------------------------------
struct BattleStart {
  static constexpr std::string_view DEFAULT_BACKGROUND = "mission_1011";
  std::string battleId;
  int64_t hostId { 0 }, enemyId { 0 };
  std::string background { DEFAULT_BACKGROUND };
  std::vector<int64_t> playerTeam, enemyTeam;
  bool spectator { false };
};
// hostId or host_char_id, enemyId or enemy_char_id; a missing background is "mission_1011".
Typed<BattleStart> readBattleStart(const platform::Value& record);

// --- battle end record ---------------------------------------------------------------------------------------------
// A null record is an empty end: no winner, no rewards, no offer.
struct BattleEnd {
  std::optional<int64_t> winner;
  bool hasRewards { false };
  int64_t gold { 0 }, xp { 0 }, points { 0 };
  std::vector<std::string> etc;
  int64_t trophy { 0 };  // may be negative: trophies lost
  bool rematch { false };
};
Typed<BattleEnd> readBattleEnd(const platform::Value& record);

// --- the turns of a battle -----------------------------------------------------------------------------------------
// A unit of the battle: a fighter's character id, or that id followed by "_pet" for its pet. Read as its text.
using Stats = std::vector<std::pair<std::string, double>>;

// The agility bar of one turn ("Battle.startAttackBar"): a head per unit, each with its agility, where it starts
// (`f`), where it goes (`p`), where a spectator sees it (`s`), all drawn within 0 to BAR_LENGTH, and whose turn it is.
struct AttackBar {
  static constexpr double BAR_LENGTH = 600;
  struct Head {
    std::string unit;
    double agility { 0 }, to { 0 }, spectator { 0 }, from { 0 };
    bool turn { false };
  };
  std::vector<Head> heads;
  // The head whose turn it is, or null when the server leaves the bar to the client.
  const Head* turnOf() const;
};
Typed<AttackBar> readAttackBar(const platform::Value& record);

// A text flown over a unit: an amount (a heal when `icon` is "h") or a text, and its colour when given.
struct Overlay {
  std::string unit, icon, txt;
  std::optional<double> amount;
  std::optional<uint32_t> color;
};
// New stats and effects of another unit than the actor.
// NOLINTNEXTLINE(bugprone-exception-escape): the record's values move without allocating.
struct UnitStats {
  std::string unit;
  Stats stat;
  platform::Value activeBuffs;  // null when not given
};

// One act and its results ("Battle.action.weapon", ".skill", ".charge", ".dodge", ".scroll", ".pet", ".run"): the
// kind is the event's last word.
// NOLINTNEXTLINE(bugprone-exception-escape): the record's values move without allocating.
struct Act {
  std::string kind;
  std::string unit;
  std::string error;  // the act was refused: nothing else of it is read
  std::vector<std::string> targets;
  bool dodged { false };
  Stats stat;  // the actor's new stats
  platform::Value activeBuffs;  // the actor's effects, null when not given
  std::vector<UnitStats> stats;
  std::vector<Overlay> overlays;
  std::string skillId, skillName;
  int64_t cpCost { 0 }, spCost { 0 };
  bool copySkill { false }, isBuff { false };
  std::string petName, petAttack;
  std::optional<int64_t> scrolls;
};
// The kind of an act event ("weapon" of "Battle.action.weapon"), "" for any other event.
std::string actKind(std::string_view event);
Typed<Act> readAct(std::string_view kind, const platform::Value& record);

// "Battle.updateInfo": what changes of one unit, and of others, between acts or at a turn's start.
// NOLINTNEXTLINE(bugprone-exception-escape): the record's values move without allocating.
struct Update {
  std::string unit;
  bool turnStart { false };
  std::vector<std::pair<std::string, int64_t>> cooldowns;  // skill id -> turns left
  Stats stat;
  platform::Value activeBuffs, liveStats;  // null when not given
  std::string enemyUnit;  // the opponent whose effects or live stats come with it
  platform::Value enemyActiveBuffs, enemyLiveStats;
  std::optional<int64_t> scrolls;
  std::vector<UnitStats> stats;
  std::string changeBg;
  bool resetBg { false };
  std::vector<Overlay> overlays;
};
Typed<Update> readUpdate(const platform::Value& record);

// The unit a turn row names ("Battle.action.ambush", "Battle.action.skip": {id}), "" when it names none.
std::string unitOf(const platform::Value& record);

// --- invitation ----------------------------------------------------------------------------------------------------
struct Invitation {
  std::string room_id;
  platform::Value host;  // {name, level} or null; the notice reads it
};
// No room id: none.
std::optional<Invitation> readInvitation(const platform::Value& record);

// --- the lobby's statistics (the data of "PvPService.getCharacterStats") -------------------------------------------
struct Statistics {
  int64_t played { 0 }, won { 0 }, lost { 0 }, pvp_points { 0 }, disconnected { 0 }, trophy { 0 };
  std::optional<int64_t> league;
  std::string league_name, pvp_version, pvp_news, season;
  bool show_news { false };
  // Key ("pvp_shop", "pvp_league_shop", "milestones") -> the message shown in place of the screen.
  std::vector<std::pair<std::string, std::string>> locked;

  // won / max(played, 1) x 100 with one decimal and "%".
  std::string winRate() const;
  // The lock message of a key, "" when the button is open.
  std::string lockOf(std::string_view key) const;
};
Typed<Statistics> readStatistics(const platform::Value& data);

// A list of texts from a list, or from one text of entries joined by ",".
std::vector<std::string> entries(const platform::Value& listOrText);

}  // namespace dw::pvp
