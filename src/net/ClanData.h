#pragma once
// What the clan screens share of the clan service's replies: the reply as its callback got it, the figures of the
// clan record and of the member record read with their ranges, and the roles by value.
//
// A clan-data reply ({clan, char}) is used only when every figure the screens show stands: the reputation, member
// counts, the treasury, the building levels (0 to 3), the optional refill and member-slot prices, and the member's
// stamina, maximum, prestige and boost time. The records are then kept as received (the player record and the
// village hold them whole), so that fields a screen does not read travel on unchanged.
#include <optional>
#include <string>
#include <string_view>

#include "net/ServiceReply.h"
#include "platform/display/DisplayObject.h"

namespace platform::movie {
class Movie;
}

namespace dw::clan {

using Value = platform::Value;
using service::Result;

namespace range {
using namespace service::range;
inline constexpr Range reputation { "reputation", -dw::range::EXACT, dw::range::EXACT };
}  // namespace range

// The building levels' fields, in the buildings' order (ramen shop, hot spring, temple, training hall).
inline constexpr std::string_view BUILDING_FIELDS[4] = { "ramen", "hot_spring", "temple", "training_hall" };

struct Records {
  Value clan;
  Value member;
};
// A reply holding both records with every figure standing; a reply without them is refused with an empty reason
// (the caller's "other reply" path), one whose figures do not stand with the reason.
Typed<Records> readClanData(const Result& result);
// The service's own answer to a player in no clan: a reply that came, without an errorMessage, whose statusCode is
// the number 404. A statusCode sent as a text ("404"), a refusal with its message or a failed request is none, so
// that only that answer leads to founding a clan.
bool notAMember(const Result& result, const service::Error& error);
// The member record's figures alone (the stamina poll's `char`).
Typed<Value> readMember(const Value& record);
// Reads the figures of a member record into the reading.
void checkMember(Figures& f);

// The figures the screens show, read from records that were checked.
int level(const Value& clan, int building);
double number(const Value& record, std::string_view key);

// Whether the signed-in character is the clan's master or its elder.
bool isMaster(const Value& clan);
// The clan's own id in a clan record: `clan_id` where the record holds it, else `id` (null when neither).
const Value& ownId(const Value& clan);
bool isElder(const Value& clan);

// How a clan attack ended (a quick attack's, a settled start's or a finish's record): the reputation the player's
// clan gained and its new figures, the attacked clan's, and the prestige the player earned. A record whose figures do
// not stand is refused.
struct AttackResult {
  double gain { 0 }, reputation { 0 }, opponentReputation { 0 };
  std::string opponentName;
  std::optional<double> prestige, stamina, totalReputation;
};
Typed<AttackResult> readAttackResult(const Value& record);

// The crest class of a clan logo movie ("icon"), empty when the movie has none.
std::string logoCrestClass(const platform::movie::Movie& movie);
// A new crest of the logo movie's crest class, null without one.
platform::display::DisplayObjectPtr logoCrest(const std::shared_ptr<platform::movie::Movie>& movie);

}  // namespace dw::clan
