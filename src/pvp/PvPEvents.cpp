/*
 * Turns the untyped records the PvP server sends into typed values, checking figures against a
 * range and lists against a size limit on the way. The main readers share one path: a record of
 * the wrong kind is refused at once, otherwise Reply::read hands a Figures to a lambda that fills
 * the result field by field. A refusal is noted in that Figures and does not leave the lambda, so
 * the lines after it still run and have to cope with bad input. Sub-records are read through
 * Figures::in, and small helpers settle how text, ids, stats and effects are understood. Nothing
 * here keeps state between calls; the results go to the lobby, the room and the battle.
 */
#include "pvp/PvPEvents.h"
#include "com/utils/DisplayNames.h"

#include <algorithm>
#include <cstdio>

#include "Storage/OwnedList.h"

namespace dw::pvp {

namespace {

// The ranges built with false as their last value are the ones read through real(); the others in
// this code go through get() or of().
constexpr Range STAT { "stat", 0, 1e9, false };
// Reaches below zero because a battle can cost trophies: a change of -25 stands.
constexpr Range TROPHY_CHANGE { "trophy change", -1e6, 1e6 };
constexpr size_t TEAM_MOST = 8;
constexpr size_t LIST_MOST = 64;

// Text of a field that may also come as a number; null and records read as "".
std::string textOf(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return platform::toString(v);
  return "";
}

// Ids that may be missing: null, empty text and the literal text "null" all come out as "", so
// callers need only test for empty.
std::string optionalId(const Value& v) {
  std::string s = textOf(v);
  return s == "null" ? "" : s;
}

// The refusal of a record that is not one at all, worded as the reader words its own.
std::string notARecord(std::string_view what) {
  // A Figures over a null value serves only to word the refusal, so that it reads like those
  // raised inside a reader.
  Figures f { Value() };
  f.refuse("it is no " + std::string(what));
  return f.refusal();
}

}  // namespace

// Accepts both shapes a list arrives in, an array or one joined text, and drops empty entries from
// either. The array [12, null, "", "a"] gives "12" and "a", because textOf turns null and nested
// records into "". Unlike optionalId, the text "null" is kept.
std::vector<std::string> entries(const Value& listOrText) {
  std::vector<std::string> out;
  if (listOrText.is_array()) {
    for (const Value& e : listOrText)
      if (std::string s = textOf(e); !s.empty()) out.push_back(std::move(s));
    return out;
  }
  for (std::string& part : OwnedList::split(textOf(listOrText)))
    if (!part.empty()) out.push_back(std::move(part));
  return out;
}

// The fallback is used only when the key is absent; a stat sent as 0 comes back as 0. If a key
// stood twice, the first would win.
double Fighter::statOf(std::string_view key, double fallback) const {
  for (const auto& [k, v] : stat)
    if (k == key) return v;
  return fallback;
}

// The id and level are asked without a fallback, while rank, xp, elements, points and scrolls read
// as 0 when they are not given.
Typed<Fighter> readFighter(const Value& record) {
  if (!record.is_object()) return Typed<Fighter>::refused(notARecord("fighter record"));
  return Reply(record).read([&](Figures& f) {
    Fighter out;
    out.id = f.get("id", range::id);
    out.name = platform::getString(record, "name");
    out.level = f.get("level", range::level);
    out.rank = f.get("rank", ranges::rank, 0);
    out.xp = f.get("xp", range::xp, 0);
    const Value& elements = platform::at(record, "elements");
    const Value& talents = platform::at(record, "talents");
    // Elements and talents come either as arrays or as numbered fields that count from 1, so slot
    // 0 is "element_1" and "talent_1". The two are told apart separately, so one record may mix
    // the shapes.
    for (size_t i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i + 1);
      if (elements.is_array())
        out.elements[i] = platform::at(elements, i).is_null() ? 0 : f.of(elements[i], "element", ranges::element);
      else
        out.elements[i] = f.get("element_" + n, ranges::element, 0);
      out.talents[i] = optionalId(talents.is_array() ? platform::at(talents, i) : platform::at(record, "talent_" + n));
    }
    out.specialClass = optionalId(platform::at(record, "special_class"));
    out.senjutsu = optionalId(platform::at(record, "senjutsu"));
    const Value& stat = platform::at(record, "stat");
    // Whatever keys the server sends are kept, each with its figure checked; a stat field that is
    // not a record is passed over here, whereas statsOf refuses it.
    if (stat.is_object()) {
      Figures s = f.in(stat);
      for (const auto& [key, value] : stat.items()) out.stat.emplace_back(key, s.real(key, STAT, 0));
    }
    const Value& set = platform::at(record, "set");
    out.set.weapon = textOf(platform::at(set, "weapon"));
    out.set.back_item = textOf(platform::at(set, "back_item"));
    out.set.clothing = textOf(platform::at(set, "clothing"));
    out.set.hairstyle = textOf(platform::at(set, "hairstyle"));
    out.set.face = textOf(platform::at(set, "face"));
    out.set.hair_color = textOf(platform::at(set, "hair_color"));
    out.set.skin_color = textOf(platform::at(set, "skin_color"));
    // The animations, like char_pet, pet and clan further down, are carried over as raw values.
    // Only the animations are known to be a record; whoever uses the others has to check their
    // shape.
    if (platform::at(set, "animations").is_object()) out.set.animations = set["animations"];
    out.set.skills = entries(platform::at(set, "skills"));
    out.set.senjutsus = entries(platform::at(set, "senjutsus"));
    out.set.talents = entries(platform::at(set, "talents"));
    if (platform::has(set, "char_pet")) out.set.char_pet = set["char_pet"];
    // Counted after empty entries were dropped: 64 skills pass, 65 refuse the whole fighter.
    if (out.set.skills.size() > LIST_MOST) f.refuse("its skill list is longer than " + std::to_string(LIST_MOST));
    const Value& point = platform::at(record, "point");
    if (point.is_object()) {
      Figures p = f.in(point);
      // This order fixes what each index of out.point means, 0 for wind up to 5 for free, so
      // changing it changes the meaning for every user of the array.
      const char* keys[] = { "wind", "fire", "lightning", "water", "earth", "free" };
      for (size_t i = 0; i < 6; ++i) out.point[i] = p.get(keys[i], ranges::points, 0);
    }
    if (platform::has(record, "pet")) out.pet = record["pet"];
    out.scrolls = f.get("scrolls", ranges::scrolls, 0);
    if (platform::has(record, "clan")) out.clan = record["clan"];
    return out;
  });
}

Typed<Room> readRoom(const Value& record) {
  if (!record.is_object()) return Typed<Room>::refused(notARecord("room record"));
  return Reply(record).read([&](Figures& f) {
    Room out;
    out.host = platform::at(record, "host") == true;
    out.room_id = textOf(platform::at(record, "room_id"));
    // The room id is the one field a room cannot do without; a missing password, mode or stage is
    // no reason to refuse.
    if (out.room_id.empty()) f.refuse("it names no room");
    if (const Value& p = platform::at(record, "password"); p.is_string()) out.password = p.get<std::string>();
    if (const Value& m = platform::at(record, "mode"); m.is_string()) out.mode = m.get<std::string>();
    // The two allow flags go through toBoolean, which converts other kinds of value, while host
    // and custom are compared with true directly.
    out.allow_scrolls = platform::toBoolean(platform::at(record, "allow_scrolls"));
    out.allow_spectators = platform::toBoolean(platform::at(record, "allow_spectators"));
    out.custom = platform::at(record, "custom") == true;
    out.stage = optionalId(platform::at(record, "stage"));
    if (!platform::at(record, "enemy_id").is_null()) out.enemy_id = f.get("enemy_id", range::id);
    // The tournament part is set only when a record is given. One holding just best_of 3 and game
    // 2 reads as 0 seconds, best of 3, game 2.
    if (const Value& t = platform::at(record, "tournament"); t.is_object()) {
      Figures tf = f.in(t);
      out.tournament =
          Room::Tournament { tf.get("seconds", ranges::seconds, 0), tf.get("best_of", Range { "best of", 1, 99 }, 1),
                             tf.get("game", Range { "game", 1, 99 }, 1) };
    }
    return out;
  });
}

// Builds the chat line as name [id]: message. Name "Fox", id 7 and message "hi" give "Fox [7]:
// hi"; a missing name or id shows as "?", and something that is no record gives an empty line.
std::string formatLobbyMessage(const Value& record) {
  if (!record.is_object()) return "";
  const Value& character = platform::at(record, "character");
  std::string name = textOf(platform::at(character, "name"));
  if (name.empty()) name = "?";
  const Value& id = platform::at(character, "id");
  std::string idText = id.is_number() || id.is_string() ? textOf(id) : "?";
  if (idText.empty()) idText = "?";
  return name + " [" + idText + "]: " + textOf(platform::at(record, "message"));
}

Typed<BattleStart> readBattleStart(const Value& record) {
  if (!record.is_object()) return Typed<BattleStart>::refused(notARecord("battle start record"));
  return Reply(record).read([&](Figures& f) {
    BattleStart out;
    out.battleId = textOf(platform::at(record, "battleId"));
    if (out.battleId.empty()) f.refuse("it names no battle");
    // Both ids are known under two names, and the first wins whenever its key is present. Neither
    // has a fallback, since PvPBattleManager::initiateBattle compares hostId with the player's own
    // id to decide who hosts, and takes it over as the character id when spectating.
    out.hostId = platform::has(record, "hostId") ? f.get("hostId", range::id) : f.get("host_char_id", range::id);
    out.enemyId = platform::has(record, "enemyId") ? f.get("enemyId", range::id) : f.get("enemy_char_id", range::id);
    // Assigned only when the record names one, so the background BattleStart starts with stays
    // otherwise.
    if (std::string bg = optionalId(platform::at(record, "background")); !bg.empty()) out.background = bg;
    // Both teams are read alike, with at most 8 members each; the key doubles as the label of the
    // figure.
    for (auto [key, team] : { std::pair { "playerTeam", &out.playerTeam }, std::pair { "enemyTeam", &out.enemyTeam } })
      for (const Value& id : f.list(key, TEAM_MOST)) team->push_back(f.of(id, key, range::id));
    out.spectator = platform::at(record, "spectator") == true;
    return out;
  });
}

Typed<BattleEnd> readBattleEnd(const Value& record) {
  // An end without a record is valid and gives the defaults: no winner read, no rewards.
  if (record.is_null()) return BattleEnd {};
  if (!record.is_object()) return Typed<BattleEnd>::refused(notARecord("battle end record"));
  return Reply(record).read([&](Figures& f) {
    BattleEnd out;
    // The key may be present and null, which counts as no winner given rather than as a bad id.
    if (platform::has(record, "id") && !platform::at(record, "id").is_null()) out.winner = f.get("id", range::id);
    const Value& rewards = platform::at(record, "rewards");
    // Kept apart from the amounts, because missing rewards also read as 0 gold, xp and points
    // through the fallbacks below.
    out.hasRewards = rewards.is_object();
    Figures r = f.in(rewards);
    out.gold = r.get("gold", range::amount, 0);
    out.xp = r.get("xp", range::amount, 0);
    out.points = r.get("points", range::amount, 0);
    out.etc = entries(platform::at(rewards, "etc"));
    // Read from the record itself, not from its rewards, so the trophy change arrives even when
    // there are none.
    out.trophy = f.get("trophy", TROPHY_CHANGE, 0);
    out.rematch = platform::at(record, "rematch") == true;
    return out;
  });
}

// --- the turns of a battle -----------------------------------------------------------------------------------------

namespace {

constexpr size_t HEADS_MOST = 12;
// Where a head stands on the agility bar; what lies beyond the bar's ends is drawn at them.
constexpr Range BAR_POSITION { "bar position", -1e6, 1e6, false };
constexpr Range COST { "cost", 0, 1e9 };
// A text flown over a unit: a damage or heal amount, and its colour.
constexpr Range OVERLAY_AMOUNT { "amount", -1e9, 1e9, false };
constexpr Range COLOUR { "colour", 0, 0xFFFFFF };
constexpr Range COOLDOWN { "cooldown", 0, 999 };
constexpr size_t UNITS_MOST = 12;
constexpr size_t OVERLAYS_MOST = 64;
constexpr size_t EFFECTS_MOST = 64;

// Units are compared as text, so an id sent as the number 7 and one sent as "7" name the same
// unit.
std::string unitText(const Value& v) { return v.is_number() || v.is_string() ? textOf(v) : ""; }

// A stat record: every key a figure of a stat's range.
Stats statsOf(Figures& f, const Value& stat) {
  // Null means no stats were sent and gives an empty list; anything else that is not a record is
  // refused.
  Stats out;
  if (stat.is_null()) return out;
  if (!stat.is_object()) {
    f.refuse("its stats are no record");
    return out;
  }
  Figures s = f.in(stat);
  for (const auto& [key, value] : stat.items()) out.emplace_back(key, s.real(key, STAT, 0));
  return out;
}

// A list of effect entries as the effect tooltip reads them; null when not given.
Value effectsOf(Figures& f, const Value& list, std::string_view what) {
  // Only the kind and the length of the list are checked. The entries pass on unread, so their
  // user has to expect any content.
  if (list.is_null()) return Value();
  if (!list.is_array() || list.size() > EFFECTS_MOST) {
    f.refuse("its " + std::string(what) + " are no list of effects");
    return Value();
  }
  return list;
}

std::vector<UnitStats> unitStatsOf(Figures& f) {
  std::vector<UnitStats> out;
  for (const Value& e : f.list("stats", UNITS_MOST)) {
    UnitStats u;
    u.unit = unitText(platform::at(e, "id"));
    if (u.unit.empty()) f.refuse("an entry of its stats names no unit");
    u.stat = statsOf(f, platform::at(e, "stat"));
    u.activeBuffs = effectsOf(f, platform::at(e, "activeBuffs"), "effects");
    out.push_back(std::move(u));
  }
  return out;
}

std::vector<Overlay> overlaysOf(Figures& f) {
  std::vector<Overlay> out;
  for (const Value& e : f.list("overlays", OVERLAYS_MOST)) {
    Figures o = f.in(e);
    Overlay overlay;
    overlay.unit = unitText(platform::at(e, "id"));
    if (overlay.unit.empty()) f.refuse("an overlay names no unit");
    overlay.icon = textOf(platform::at(e, "icon"));
    overlay.txt = textOf(platform::at(e, "txt"));
    if (!platform::at(e, "amount").is_null()) overlay.amount = o.real("amount", OVERLAY_AMOUNT);
    // The cast loses nothing, as COLOUR admits only 0 to 0xFFFFFF. A null amount or colour skips
    // the read and leaves what Overlay starts with.
    if (!platform::at(e, "color").is_null()) overlay.color = static_cast<uint32_t>(o.get("color", COLOUR));
    out.push_back(std::move(overlay));
  }
  return out;
}

}  // namespace

// The pointer leads into heads and is good only until that vector changes or the bar goes away.
// Null means no head is marked as having the turn; of several marked heads the first counts.
const AttackBar::Head* AttackBar::turnOf() const {
  for (const Head& h : heads)
    if (h.turn) return &h;
  return nullptr;
}

Typed<AttackBar> readAttackBar(const Value& record) {
  if (!record.is_object()) return Typed<AttackBar>::refused(notARecord("attack bar record"));
  return Reply(record).read([&](Figures& f) {
    AttackBar out;
    const Value& x = platform::at(record, "x");
    // Heads may come as an array or as a keyed record, whose keys are ignored. Pointers avoid
    // copying the values and stay good because the record outlives the lambda.
    std::vector<const Value*> entries;
    if (x.is_array() || x.is_object())
      for (const Value& e : x) entries.push_back(&e);
    else
      f.refuse("it holds no heads");
    if (entries.size() > HEADS_MOST) f.refuse("it holds more than " + std::to_string(HEADS_MOST) + " heads");
    // Positions off the bar are legal and are drawn at its ends: -20 becomes 0, and anything past
    // BAR_LENGTH becomes BAR_LENGTH.
    auto clamp = [](double v) { return std::min(AttackBar::BAR_LENGTH, std::max(0.0, v)); };
    for (const Value* e : entries) {
      // Stops after the first refused head, and reads none at all when the count above was already
      // too high.
      if (!f.ok()) break;
      Figures h = f.in(*e);
      AttackBar::Head head;
      head.unit = unitText(platform::at(*e, "i"));
      if (head.unit.empty()) f.refuse("a head names no unit");
      head.agility = h.real("a", STAT, 0);
      head.to = clamp(h.real("p", BAR_POSITION));
      // Falls back to the position just read, so "p" has to be read before "s".
      head.spectator = clamp(h.real("s", BAR_POSITION, head.to));
      head.from = clamp(h.real("f", BAR_POSITION, 0));
      head.turn = platform::at(*e, "w") == true;
      out.heads.push_back(std::move(head));
    }
    return out;
  });
}

// Gives the act an event name stands for, or "" when it is none that readAct should get.
// "Battle.action.skill" gives "skill", while "Battle.action.finished", the client's own report
// from PvPBattleHandler, gives "".
std::string actKind(std::string_view event) {
  static constexpr std::string_view PREFIX = "Battle.action.";
  if (event.substr(0, PREFIX.size()) != PREFIX) return "";
  const std::string_view kind = event.substr(PREFIX.size());
  static constexpr std::string_view ACTS[] = { "weapon", "skill", "charge", "dodge", "run", "scroll", "pet" };
  for (std::string_view act : ACTS)
    if (kind == act) return std::string(kind);
  return "";
}

Typed<Act> readAct(std::string_view kind, const Value& record) {
  if (!record.is_object()) return Typed<Act>::refused(notARecord("action record"));
  return Reply(record).read([&](Figures& f) {
    Act out;
    out.kind = std::string(kind);
    out.unit = unitText(platform::at(record, "id"));
    if (out.unit.empty()) f.refuse("it names no acting unit");
    out.error = textOf(platform::at(record, "error"));
    // An act the server rejected carries only its kind, unit and error; the remaining fields are
    // not read, so a rejected skill without a skillId is not refused.
    if (!out.error.empty()) return out;
    const Value& targets = platform::at(record, "targets");
    // One target may come bare instead of in a list. The limit of 12 counts the list as sent,
    // blanks included, though blanks are not kept.
    if (targets.is_array()) {
      if (targets.size() > UNITS_MOST) f.refuse("it names too many targets");
      for (const Value& t : targets)
        if (std::string unit = unitText(t); !unit.empty()) out.targets.push_back(std::move(unit));
    } else if (std::string unit = unitText(targets); !unit.empty()) {
      out.targets.push_back(std::move(unit));
    }
    out.dodged = platform::at(record, "dodged") == true;
    out.stat = statsOf(f, platform::at(record, "stat"));
    out.activeBuffs = effectsOf(f, platform::at(record, "activeBuffs"), "effects");
    out.stats = unitStatsOf(f);
    out.overlays = overlaysOf(f);
    out.skillId = optionalId(platform::at(record, "skillId"));
    out.skillName = textOf(platform::at(record, "skillName"));
    // Only the skill act depends on its id; for the other kinds an empty skillId is normal.
    if (out.kind == "skill" && out.skillId.empty()) f.refuse("it names no skill");
    out.cpCost = f.get("cpCost", COST, 0);
    out.spCost = f.get("spCost", COST, 0);
    out.copySkill = platform::at(record, "copySkill") == true;
    out.isBuff = platform::at(record, "isBuff") == true;
    out.petName = textOf(platform::at(record, "name"));
    out.petAttack = textOf(platform::at(record, "attack"));
    if (!platform::at(record, "scrolls").is_null()) out.scrolls = f.get("scrolls", ranges::scrolls);
    return out;
  });
}

// Unlike an act, an update may leave out its unit; unit is then "" and the caller has to allow for
// that.
Typed<Update> readUpdate(const Value& record) {
  if (!record.is_object()) return Typed<Update>::refused(notARecord("update record"));
  return Reply(record).read([&](Figures& f) {
    Update out;
    out.unit = unitText(platform::at(record, "id"));
    out.turnStart = platform::at(record, "turnStart") == true;
    if (const Value& cds = platform::at(record, "skillCooldowns"); cds.is_object()) {
      if (cds.size() > LIST_MOST) f.refuse("it holds too many cooldowns");
      for (const auto& [skill, entry] : cds.items()) {
        Figures c = f.in(entry);
        // A cooldown comes as a record or as a bare figure: {"cd": 2} and 2 both give 2 for that
        // skill, and a record without "cd" gives 0.
        out.cooldowns.emplace_back(skill,
                                   entry.is_object() ? c.get("cd", COOLDOWN, 0) : f.of(entry, "cooldown", COOLDOWN));
      }
    }
    out.stat = statsOf(f, platform::at(record, "stat"));
    out.activeBuffs = effectsOf(f, platform::at(record, "activeBuffs"), "effects");
    if (const Value& live = platform::at(record, "liveStats"); live.is_object()) out.liveStats = live;
    if (const Value& enemy = platform::at(record, "enemyActiveBuffs"); enemy.is_object()) {
      out.enemyUnit = unitText(platform::at(enemy, "id"));
      out.enemyActiveBuffs = effectsOf(f, platform::at(enemy, "activeBuffs"), "opponent's effects");
    }
    if (const Value& live = platform::at(record, "enemyLiveStats"); live.is_object()) {
      // The opponent may be named by its effects or by its live stats. The effects are read first
      // and win; the live stats fill in only when no name was found.
      if (out.enemyUnit.empty()) out.enemyUnit = unitText(platform::at(live, "id"));
      out.enemyLiveStats = live;
    }
    if (!platform::at(record, "scrolls").is_null()) out.scrolls = f.get("scrolls", ranges::scrolls);
    out.stats = unitStatsOf(f);
    out.changeBg = optionalId(platform::at(record, "changeBg"));
    // The presence of the key is the signal; its value is not looked at.
    out.resetBg = platform::has(record, "resetBg");
    out.overlays = overlaysOf(f);
    return out;
  });
}

std::string unitOf(const Value& record) { return unitText(platform::at(record, "id")); }

// Answers with nothing instead of a worded refusal when no room is named. A host that is not a
// record becomes null, so the invitation still stands without details of who sent it.
std::optional<Invitation> readInvitation(const Value& record) {
  const std::string room = textOf(platform::at(record, "room_id"));
  if (room.empty()) return std::nullopt;
  const Value& host = platform::at(record, "host");
  return Invitation { room, host.is_object() ? host : Value() };
}

// The divisor is at least 1, so a player without matches gets "0.0%" instead of a division by
// zero. With 7 won of 9 played the text is "77.8%".
std::string Statistics::winRate() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f%%", double(won) / double(played > 1 ? played : 1) * 100.0);
  return buffer;
}

// An empty answer means the key is not locked, which holds because readStatistics leaves out locks
// without a text.
std::string Statistics::lockOf(std::string_view key) const {
  for (const auto& [k, v] : locked)
    if (k == key) return v;
  return "";
}

Typed<Statistics> readStatistics(const Value& data) {
  if (!data.is_object()) return Typed<Statistics>::refused(notARecord("statistics record"));
  return Reply(data).read([&](Figures& f) {
    Statistics out;
    out.played = f.get("played", ranges::matches, 0);
    out.won = f.get("won", ranges::matches, 0);
    out.lost = f.get("lost", ranges::matches, 0);
    out.pvp_points = f.get("pvp_points", range::balance, 0);
    out.disconnected = f.get("disconnected", ranges::matches, 0);
    out.trophy = f.get("trophy", range::count, 0);
    // A null league skips the read instead of counting as league 0, unlike the figures above,
    // which fall back to 0.
    if (!platform::at(data, "league").is_null()) out.league = f.get("league", ranges::league);
    out.league_name = textOf(platform::at(data, "league_name"));
    out.pvp_version = textOf(platform::at(data, "pvp_version"));
    out.pvp_news = textOf(platform::at(data, "pvp_news"));
    out.season = textOf(platform::at(data, "season"));
    out.show_news = platform::at(data, "show_news") == true;
    if (const Value& locked = platform::at(data, "locked"); locked.is_object())
      for (const auto& [key, value] : locked.items())
        if (std::string text = textOf(value); !text.empty()) out.locked.emplace_back(key, std::move(text));
    return out;
  });
}

}  // namespace dw::pvp
