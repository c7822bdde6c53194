/*
 * Checks the figures in clan replies against ranges, then hands on the records themselves or, for
 * an attack, a small struct of results. The full reply and the lone member record share
 * checkMember, so both hold a member to the same ranges. The later readers, level and number, work
 * on the records and convert a figure each time it is asked for. The role tests compare ids in the
 * clan record with the signed-in character.
 */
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
    // The optional figures are read only when the record has them, so a caller can tell a figure
    // that was not sent from one that is 0.
    if (platform::has(record, "prestige")) r.prestige = f.get("prestige", GAIN);
    if (platform::has(record, "stamina")) r.stamina = f.get("stamina", range::stamina);
    if (platform::has(record, "clan_win_total_rep"))
      r.totalReputation = std::trunc(f.get("clan_win_total_rep", range::reputation));
    return r;
  });
}

// The numbers returned are dropped: the calls are made for their checks, which count in the
// reading that f belongs to.
void checkMember(Figures& f) {
  f.get("stamina", range::stamina, 0);
  f.get("max_stamina", range::stamina, 0);
  f.get("prestige", dw::range::amount, 0);
  f.get("prestige_boost", range::seconds, 0);
}

bool notAMember(const Result& result, const service::Error& error) {
  if (error || !result || !result->is_object() || service::has(result, "errorMessage")) return false;
  const Value& code = service::field(result, "statusCode");
  // The type test comes first, so get<double> is not asked of a text or a null.
  return code.is_number() && code.get<double>() == 404;
}

Typed<Records> readClanData(const Result& result) {
  const Typed<service::RecordPair> pair = service::readPair(
      result, "clan",
      [](Figures& c) {
        c.get("reputation", range::reputation, 0);
        c.get("members", dw::range::count, 0);
        c.get("max_members", dw::range::count, 0);
        c.get("golds", dw::range::balance, 0);
        c.get("tokens", dw::range::balance, 0);
        c.get("refill_token_cost", dw::range::amount, 0);
        c.get("slot_cost", dw::range::amount, 0);
        for (std::string_view building : BUILDING_FIELDS) c.get(building, range::buildingLevel, 0);
      },
      "char", checkMember);
  // The refusal is passed on unchanged, so an empty reason stays empty for the caller that tells
  // the two cases apart by it.
  if (!pair) return Typed<Records>::refused(pair.refusal());
  return Records { pair->first, pair->second };
}

Typed<Value> readMember(const Value& record) { return service::readRecord(record, checkMember); }

// The index must be 0 to 3, the positions in BUILDING_FIELDS; 2, for example, reads temple.
int level(const Value& clan, int building) {
  return static_cast<int>(number(clan, BUILDING_FIELDS[static_cast<size_t>(building)]));
}

// Cuts the fraction toward zero, so 12.9 gives 12 and -12.9 gives -12. A value that converts to
// NaN or infinity gives 0.
double number(const Value& record, std::string_view key) {
  const double n = platform::toNumber(platform::at(record, key));
  return std::isfinite(n) ? std::trunc(n) : 0;
}

bool isMaster(const Value& clan) { return service::sameId(platform::at(clan, "master_id"), Character::char_id); }
const Value& ownId(const Value& clan) {
  const Value& clanId = platform::at(clan, "clan_id");
  // A clan_id that is there but null also falls back to id. The result is a reference that can
  // point into the clan record, so it must not outlive it.
  return clanId.is_null() ? platform::at(clan, "id") : clanId;
}

bool isElder(const Value& clan) { return service::sameId(platform::at(clan, "elder_id"), Character::char_id); }

std::string logoCrestClass(const platform::movie::Movie& movie) { return movie.hasClass("icon") ? "icon" : ""; }

platform::display::DisplayObjectPtr logoCrest(const std::shared_ptr<platform::movie::Movie>& movie) {
  if (!movie) return nullptr;
  const std::string name = logoCrestClass(*movie);
  if (name.empty()) return nullptr;
  // Each crest gets its own child space, since logo movies share the one class name and would
  // otherwise meet in the application space.
  auto space = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  space->addMovie(movie);
  return space->make(name);
}

}  // namespace dw::clan
