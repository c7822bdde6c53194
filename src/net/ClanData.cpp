#include "net/ClanData.h"

#include <cmath>

#include "Storage/Character.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"

namespace dw::clan {

namespace {

constexpr Range GAIN { "reputation gained", -dw::range::EXACT, dw::range::EXACT };
// Shown rounded to a whole number, so read with its fraction.
constexpr Range OPPONENT_REPUTATION { "opponent reputation", -dw::range::EXACT, dw::range::EXACT, false };

}  // namespace

Typed<AttackResult> readAttackResult(const Value& record) {
  return Reply(record).read([&](Figures& f) {
    AttackResult r;
    r.gain = f.get("gain", GAIN, 0);
    r.reputation = f.get("reputation", range::reputation, 0);
    r.opponentReputation = f.real("opponent_reputation", OPPONENT_REPUTATION, 0);
    r.opponentName = platform::getString(record, "opponent_name");
    if (platform::has(record, "prestige")) r.prestige = f.get("prestige", GAIN);
    if (platform::has(record, "stamina")) r.stamina = f.get("stamina", range::stamina);
    if (platform::has(record, "clan_win_total_rep"))
      r.totalReputation = std::trunc(f.get("clan_win_total_rep", range::reputation));
    return r;
  });
}

bool has(const Result& result, std::string_view key) { return result && platform::has(*result, key); }

const Value& field(const Result& result, std::string_view key) {
  return result ? platform::at(*result, key) : platform::nullValue();
}

bool isText(const Result& result, std::string_view text) {
  return result && result->is_string() && result->get<std::string>() == text;
}

std::string refusal(const Result& result) {
  if (has(result, "errorMessage")) return platform::toString(field(result, "errorMessage"));
  if (has(result, "statusCode")) return "Error Code: " + platform::toString(field(result, "statusCode"));
  return "";
}

Typed<Value> readEntries(const Value& reply, std::string_view key, size_t most,
                         const std::function<void(Figures&)>& figures) {
  return Reply(reply).read([&](Figures& f) {
    Value out = Value::array();
    for (const Value& entry : f.list(key, most)) {
      if (!entry.is_object()) continue;
      Figures e = f.in(entry);
      figures(e);
      out.push_back(entry);
    }
    return out;
  });
}

void checkMember(Figures& f) {
  f.get("stamina", range::stamina, 0);
  f.get("max_stamina", range::stamina, 0);
  f.get("prestige", dw::range::amount, 0);
  f.get("prestige_boost", range::seconds, 0);
}

Typed<Records> readClanData(const Result& result) {
  if (!has(result, "clan") || !has(result, "char") || !field(result, "clan").is_object() ||
      !field(result, "char").is_object())
    return Typed<Records>::refused("");
  return Reply(*result).read([&](Figures& f) {
    const Value& clan = field(result, "clan");
    const Value& member = field(result, "char");
    Figures c = f.in(clan);
    c.get("reputation", range::reputation, 0);
    c.get("members", dw::range::count, 0);
    c.get("max_members", dw::range::count, 0);
    c.get("golds", dw::range::balance, 0);
    c.get("tokens", dw::range::balance, 0);
    c.get("refill_token_cost", dw::range::amount, 0);
    c.get("slot_cost", dw::range::amount, 0);
    for (std::string_view building : BUILDING_FIELDS) c.get(building, range::buildingLevel, 0);
    Figures m = f.in(member);
    checkMember(m);
    return Records { clan, member };
  });
}

Typed<Value> readMember(const Value& record) {
  if (!record.is_object()) return Typed<Value>::refused("");
  return Reply(record).read([&](Figures& f) {
    checkMember(f);
    return record;
  });
}

int level(const Value& clan, int building) {
  return static_cast<int>(number(clan, BUILDING_FIELDS[static_cast<size_t>(building)]));
}

double number(const Value& record, std::string_view key) {
  const double n = platform::toNumber(platform::at(record, key));
  return std::isfinite(n) ? std::trunc(n) : 0;
}

bool sameId(const Value& a, const Value& b) {
  auto none = [](const Value& v) { return v.is_null() || (v.is_string() && v.get<std::string>().empty()); };
  if (none(a) || none(b)) return false;
  const double x = platform::toNumber(a), y = platform::toNumber(b);
  if (std::isfinite(x) && std::isfinite(y)) return x == y;
  return platform::toString(a) == platform::toString(b);
}

bool isMaster(const Value& clan) { return sameId(platform::at(clan, "master_id"), Character::char_id); }
const Value& ownId(const Value& clan) {
  const Value& clanId = platform::at(clan, "clan_id");
  return clanId.is_null() ? platform::at(clan, "id") : clanId;
}

bool isElder(const Value& clan) { return sameId(platform::at(clan, "elder_id"), Character::char_id); }

std::string logoCrestClass(const platform::movie::Movie& movie) { return movie.hasClass("icon") ? "icon" : ""; }

platform::display::DisplayObjectPtr logoCrest(const std::shared_ptr<platform::movie::Movie>& movie) {
  if (!movie) return nullptr;
  const std::string name = logoCrestClass(*movie);
  if (name.empty()) return nullptr;
  auto space = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  space->addMovie(movie);
  return space->make(name);
}

}  // namespace dw::clan
