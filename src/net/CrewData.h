#pragma once
// What the crew screens share of the crew service's replies: the crew record and the member record read with their
// ranges before they are kept, and the roles by value.
//
// A crew-data reply ({crew, char}) is used only when every figure the screens show stands: the member counts, the
// treasury (crew gold and tokens), the four building levels (0 to 3), and the member's stamina, maximum and merit.
// The records are then kept as received, so that fields a screen does not read travel on unchanged.
#include <string_view>

#include "net/ServiceReply.h"

namespace dw::crew {

using Value = platform::Value;
using service::Result;

namespace range {
using namespace service::range;
inline constexpr Range phase { "war phase", 0, 100 };
}  // namespace range

// The building levels' fields, in the buildings' order (kushi dango, tea house, bath house, training centre).
inline constexpr std::string_view BUILDING_FIELDS[4] = { "kushi_dango", "tea_house", "bath_house", "training_centre" };

struct Records {
  Value crew;
  Value member;
};
// A reply holding both records with every figure standing; a reply without them is refused with an empty reason,
// one whose figures do not stand with the reason.
Typed<Records> readCrewData(const Result& result);
// The member record's figures alone (the stamina replies' `char`).
Typed<Value> readMember(const Value& record);

// Whether the signed-in character is the crew's master or its elder.
bool isLeader(const Value& crew);

}  // namespace dw::crew
