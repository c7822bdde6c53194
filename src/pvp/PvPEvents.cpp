#include "pvp/PvPEvents.h"

#include <cstdio>

namespace dw::pvp {

using platform::Value;

namespace {

constexpr Range STAT { "stat", 0, 1e9, false };
constexpr Range TROPHY_CHANGE { "trophy change", -1e6, 1e6 };
constexpr size_t TEAM_MOST = 8;
constexpr size_t LIST_MOST = 64;

// Text of a field that may also come as a number; null and records read as "".
std::string textOf(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return platform::toString(v);
  return "";
}

std::string optionalId(const Value& v) {
  std::string s = textOf(v);
  return s == "null" ? "" : s;
}

// The refusal of a record that is not one at all, worded as the reader words its own.
std::string notARecord(std::string_view what) {
  Figures f { Value() };
  f.refuse("it is no " + std::string(what));
  return f.refusal();
}

}  // namespace

std::vector<std::string> entries(const Value& listOrText) {
  std::vector<std::string> out;
  if (listOrText.is_array()) {
    for (const Value& e : listOrText)
      if (std::string s = textOf(e); !s.empty()) out.push_back(std::move(s));
    return out;
  }
  const std::string text = textOf(listOrText);
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    const size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!part.empty()) out.push_back(std::move(part));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

double Fighter::statOf(std::string_view key, double fallback) const {
  for (const auto& [k, v] : stat)
    if (k == key) return v;
  return fallback;
}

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
    if (platform::at(set, "animations").is_object()) out.set.animations = set["animations"];
    out.set.skills = entries(platform::at(set, "skills"));
    out.set.senjutsus = entries(platform::at(set, "senjutsus"));
    out.set.talents = entries(platform::at(set, "talents"));
    if (platform::has(set, "char_pet")) out.set.char_pet = set["char_pet"];
    if (out.set.skills.size() > LIST_MOST) f.refuse("its skill list is longer than " + std::to_string(LIST_MOST));
    const Value& point = platform::at(record, "point");
    if (point.is_object()) {
      Figures p = f.in(point);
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
    if (out.room_id.empty()) f.refuse("it names no room");
    if (const Value& p = platform::at(record, "password"); p.is_string()) out.password = p.get<std::string>();
    if (const Value& m = platform::at(record, "mode"); m.is_string()) out.mode = m.get<std::string>();
    out.allow_scrolls = platform::toBoolean(platform::at(record, "allow_scrolls"));
    out.allow_spectators = platform::toBoolean(platform::at(record, "allow_spectators"));
    out.custom = platform::at(record, "custom") == true;
    out.stage = optionalId(platform::at(record, "stage"));
    if (!platform::at(record, "enemy_id").is_null()) out.enemy_id = f.get("enemy_id", range::id);
    if (const Value& t = platform::at(record, "tournament"); t.is_object()) {
      Figures tf = f.in(t);
      out.tournament =
          Room::Tournament { tf.get("seconds", ranges::seconds, 0), tf.get("best_of", Range { "best of", 1, 99 }, 1),
                             tf.get("game", Range { "game", 1, 99 }, 1) };
    }
    return out;
  });
}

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
    out.hostId = platform::has(record, "hostId") ? f.get("hostId", range::id) : f.get("host_char_id", range::id);
    out.enemyId = platform::has(record, "enemyId") ? f.get("enemyId", range::id) : f.get("enemy_char_id", range::id);
    if (std::string bg = optionalId(platform::at(record, "background")); !bg.empty()) out.background = bg;
    for (auto [key, team] : { std::pair { "playerTeam", &out.playerTeam }, std::pair { "enemyTeam", &out.enemyTeam } })
      for (const Value& id : f.list(key, TEAM_MOST)) team->push_back(f.of(id, key, range::id));
    out.spectator = platform::at(record, "spectator") == true;
    return out;
  });
}

Typed<BattleEnd> readBattleEnd(const Value& record) {
  if (record.is_null()) return BattleEnd {};
  if (!record.is_object()) return Typed<BattleEnd>::refused(notARecord("battle end record"));
  return Reply(record).read([&](Figures& f) {
    BattleEnd out;
    if (platform::has(record, "id") && !platform::at(record, "id").is_null()) out.winner = f.get("id", range::id);
    const Value& rewards = platform::at(record, "rewards");
    out.hasRewards = rewards.is_object();
    Figures r = f.in(rewards);
    out.gold = r.get("gold", range::amount, 0);
    out.xp = r.get("xp", range::amount, 0);
    out.points = r.get("points", range::amount, 0);
    out.etc = entries(platform::at(rewards, "etc"));
    out.trophy = f.get("trophy", TROPHY_CHANGE, 0);
    out.rematch = platform::at(record, "rematch") == true;
    return out;
  });
}

std::optional<Invitation> readInvitation(const Value& record) {
  const std::string room = textOf(platform::at(record, "room_id"));
  if (room.empty()) return std::nullopt;
  const Value& host = platform::at(record, "host");
  return Invitation { room, host.is_object() ? host : Value() };
}

std::string Statistics::winRate() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f%%", double(won) / double(played > 1 ? played : 1) * 100.0);
  return buffer;
}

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
