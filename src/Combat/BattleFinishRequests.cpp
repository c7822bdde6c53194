// The finish requests of every mode and event, the payload and the digests they carry, and the reading of a finish
// reply's rewards (see BattleFinish.h).
#include <array>
#include <functional>

#include "Combat/BattleFinish.h"
#include "Combat/BattleVars.h"
#include "Managers/REVAD.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "platform/crypto/Encoding.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

namespace {

// Whole figures become integers and the rest stay doubles, so 250.0 is held as the integer 250
// while 12.5 is kept as it is. This decides how the damage is written among the arguments; the
// digest text is the same either way, because text() reads any number back as a double.
Value number(double figure) {
  if (figure == static_cast<double>(static_cast<int64_t>(figure))) return static_cast<int64_t>(figure);
  return figure;
}

// Numbers go through Character::textOf as doubles, so an integer 7 and a double 7.0 give the same
// text. Other kinds take the general conversion.
std::string text(const Value& v) {
  if (v.is_number()) return Character::textOf(v.get<double>());
  return platform::toString(v);
}

// The joined text is kept next to the arguments that carry its digest, so a caller can still read
// what was hashed; the delivery row below relies on this.
FinishRequest make(std::string call, Value args, std::string joined) {
  FinishRequest out { std::move(call), std::move(args), std::move(joined) };
  return out;
}

// char id, boss id, battle code, damage, digest, payload, session key; digest of char id, boss id, battle code,
// damage, payload.
FinishRequest standard(std::string call, const std::string& payload, double damage) {
  // One converted value serves both the digest text and the argument list, so the two cannot
  // differ in the damage they state.
  const Value damageValue = number(damage);
  const std::string joined = BattleFinish::textJoin(
      { Character::char_id, Character::christmas_boss_id, Character::battle_code, damageValue, payload });
  return make(std::move(call),
              Value::array({ Character::char_id, Character::christmas_boss_id, Character::battle_code, damageValue,
                             BattleFinish::digest(joined), payload, Character::sessionkey }),
              joined);
}

// char id, the event's own number, battle code, digest, session key, payload; digest of the number, char id and
// battle code as held.
FinishRequest byNumber(std::string call, int32_t own, const std::string& payload) {
  // The order matters beyond the text itself, since heldJoin adds leading numbers together. With
  // own 3, a numeric char id 100 and battle code "ab" the input is "103ab"; a char id held as the
  // text "100" would give "3100ab".
  const std::string joined = BattleFinish::heldJoin({ own, Character::char_id, Character::battle_code });
  return make(std::move(call),
              Value::array({ Character::char_id, own, Character::battle_code, BattleFinish::digest(joined),
                             Character::sessionkey, payload }),
              joined);
}

// char id, boss number, battle code, digest, damage, session key, payload; digest of boss number, char id, battle
// code, damage.
FinishRequest byBossNumber(std::string call, const std::string& payload, double damage) {
  const Value damageValue = number(damage);
  // The boss number leads here, while the arguments below begin with the char id. The two orders
  // are separate and must not be aligned with each other.
  const std::string joined = BattleFinish::textJoin(
      { Character::christmas_boss_num, Character::char_id, Character::battle_code, damageValue });
  return make(std::move(call),
              Value::array({ Character::char_id, Character::christmas_boss_num, Character::battle_code,
                             BattleFinish::digest(joined), damageValue, Character::sessionkey, payload }),
              joined);
}

// One event's way of finishing: the flag that marks it as running, the remote call, and a builder
// where the standard argument layout does not fit.
struct EventRow {
  bool* flag;  // null: the service-name row
  // When true, eventRequest() lowers the flag as it builds the request. When false the flag stays
  // up after the request, and some of those are lowered later by resetGameModes().
  bool clearsFlag;
  std::string_view call;
  // None: the standard arguments and digest.
  std::function<FinishRequest(std::string call, const std::string& payload, double damage)> build;
};

// The table is searched from the top and the first row that holds wins, so row order is priority
// when several flags are up. The rows keep pointers to the flags, not their values, so building
// the table once still gives live answers.
const std::vector<EventRow>& eventRows() {
  using C = std::string;
  using P = const std::string&;
  static const std::vector<EventRow> rows = {
    { &Character::is_kojima_tower, false, "KojimaTower.finishBattle",
      [](C c, P p, double) {
        // Building this request has a side effect: it also raises the tower's return flag, so the
        // builder should run just for a real finish.
        Character::is_kojima_tower_return = true;
        return byNumber(c, Character::kojima_floor, p);
      } },
    { &Character::is_hunting_house, false, "HuntingHouse.finishHunting",
      [](C c, P p, double) { return byNumber(c, Character::hunting_zone, p); } },
    { &Character::is_eudemon_garden, false, "EudemonGarden.finishHunting",
      [](C c, P p, double) { return byNumber(c, Character::eudemon_boss_num, p); } },
    { &Character::is_circus_event, true, "ShadowCircusEvent2026.finishBattle", {} },
    { &Character::is_fortune_event, true, "FortuneFestivalEvent.finishBattle", {} },
    { &Character::is_hanami_event, true, "HanamiEvent2026.finishBattle", {} },
    { &Character::is_salus_event, false, "SalusEvent2023.finishBattle", byBossNumber },
    { &Character::is_monster_hunter_event, false, "MonsterHunterEvent2023.finishBattle", {} },
    { &Character::is_thanksgiving_special_event, false, "ThanksGivingEvent2023.finishExtremeBattle", byBossNumber },
    { &Character::is_valentine_special_event, false, "ValentineEvent2024.finishSpecialBattle",
      [](C c, P p, double d) {
        // The damage is sent as text here, not as a number, and so is the char id in the
        // arguments. The same damage text goes into the digest input, which starts with the boss
        // id.
        const std::string damage = Character::textOf(d);
        const std::string joined = BattleFinish::textJoin(
            { Character::christmas_boss_id, Character::char_id, Character::battle_code, damage });
        return make(std::move(c),
                    Value::array({ text(Character::char_id), Character::christmas_boss_id, Character::battle_code,
                                   BattleFinish::digest(joined), damage, Character::sessionkey, p }),
                    joined);
      } },
    { &Character::is_delivery_event, false, "DeliveryEvent2024.finishBattle",
      [](C c, P p, double d) {
        // The standard request is built for its call name and digest input; its argument list is
        // dropped, because this event needs a check value between the payload and the session key.
        FinishRequest standardRow = standard(std::move(c), p, d);
        return make(standardRow.call,
                    Value::array({ Character::char_id, Character::christmas_boss_id, Character::battle_code, number(d),
                                   BattleFinish::digest(standardRow.digestInput), p,
                                   BattleFinish::deliveryCheckValue(p), Character::sessionkey }),
                    standardRow.digestInput);
      } },
    { &Character::is_summer_special_event, false, "SummerEvent2024.finishSpecialBattle", {} },
    { &Character::is_poseidon_event, false, "PoseidonEvent2024.finishBattle", {} },
    { &Character::is_cny_event, false, "ChineseNewYear2025.finishBattle",
      [](C c, P p, double d) {
        const Value damage = number(d);
        // CAPTURED_AT closes the digest input and is also the last argument. Both read the same
        // variable, so it must not change between the two.
        const std::string joined =
            BattleFinish::textJoin({ Character::char_id, Character::christmas_boss_id, Character::battle_code, damage,
                                     p, BattleVars::CAPTURED_AT });
        return make(
            std::move(c),
            Value::array({ Character::char_id, Character::christmas_boss_id, Character::battle_code,
                           BattleFinish::digest(joined), damage, Character::sessionkey, p, BattleVars::CAPTURED_AT }),
            joined);
      } },
    { &Character::is_valentine_event, false, "ValentineEvent2025.finishBattle", {} },
    { &Character::is_anniversary_event, true, "AnniversaryEvent2026.finishBattle", {} },
    { &Character::is_anniversary_spenemy_event, true, "AnniversaryEvent2026.finishSpecialMission", {} },
    { &Character::is_ramadhan_event, false, "RamadhanEvent2025.finishBattle", {} },
    { &Character::is_easter_event, false, "EasterEvent2026.finishBattle", {} },
    { &Character::is_world_master_games_event, false, "WorldMasterGames2025.finishBattle", {} },
    { &Character::is_summer_event_2025, false, "SummerEvent2025.finishBattle", {} },
    { &Character::is_summer_event, false, "SummerEvent2026.finishBattle", {} },
    { &Character::is_independence_event, false, "IndependenceEvent2025.finishBattle", {} },
    { &Character::is_yinyang_event, false, "YinYangEvent.finishBattle", {} },
    { &Character::is_halloween_event, false, "HalloweenEvent2025.finishBattle", {} },
    { &Character::is_confronting_death_event, false, "ConfrontingDeathEvent2025.finishBattle", {} },
    { &Character::is_thanksgiving_event, false, "ThanksGivingEvent2025.finishBattle", {} },
    { &Character::is_christmas_event, false, "ChristmasEvent2025.finishBattle", {} },
    { &Character::is_kyunoki_event, false, "PhantomKyunokiEvent2026.finishBattle", {} },
    { &Character::is_batarizord_event, false, "SpookyBatarizordEvent2026.finishBattle", {} },
    { nullptr, false, "", {} },
    { &Character::is_worldcup_event, true, "WorldCupEvent2026.finishBattle", {} },
  };
  return rows;
}

// This must follow the table: counting from 0, the row with the null flag stands at 30. Adding or
// removing a row above it means changing this figure, or eventRequest() would treat a flag row as
// the service row and reach the null flag through the ordinary path.
constexpr size_t SERVICE_ROW = 30;  // index of the row of Character::ext_event_service

// The service row has no flag and holds whenever a service name is set. By its place it yields to
// the flag rows above it and goes before the World Cup row below it.
bool rowHolds(size_t index) {
  const EventRow& row = eventRows()[index];
  return row.flag ? *row.flag : !Character::ext_event_service.empty();
}

}  // namespace

// --- the result payload -------------------------------------------------------------------------------------------

Value BattleFinish::payloadRecord() {
  // The nested braces become JSON objects because every inner pair starts with a string. An entry
  // without a string key would turn its whole group into an array.
  return {
    { "status",
      { { "wind", Character::atrrib_wind },
        { "fire", Character::atrrib_fire },
        { "lightning", Character::atrrib_lightning },
        { "water", Character::atrrib_water },
        { "earth", Character::atrrib_earth } } },
    { "items",
      { { "weapon", Character::character_weapon },
        { "set", Character::character_set },
        { "back_item", Character::character_back_item },
        { "accessory", Character::character_accessory } } },
  };
}

// The record is read from the character's current state on each call, so a finish should take this
// text once and pass that same string on; a second call after a change of equipment would no
// longer match the digest.
std::string BattleFinish::payload() { return platform::crypto::base64Encode(payloadRecord().dump()); }

// --- digests ------------------------------------------------------------------------------------------------------

std::string BattleFinish::textJoin(const std::vector<Value>& inputs) {
  // Nothing separates the parts, so 12 followed by 3 reads "123", and the order of the inputs is
  // part of the result.
  std::string out;
  for (const Value& v : inputs) out += text(v);
  return out;
}

// Joins as a chain of additions from left to right would: numbers at the front are summed, and
// from the first non-number on everything is appended as text. The inputs 5, 100, "ab", 7 give
// "105ab7", where textJoin gives "5100ab7".
std::string BattleFinish::heldJoin(const std::vector<Value>& inputs) {
  std::string out;
  double sum = 0;
  bool summing = true, any = false;
  for (const Value& v : inputs) {
    if (summing && v.is_number()) {
      sum += v.get<double>();
      any = true;
      continue;
    }
    if (summing) {
      summing = false;
      // Without a leading number no sum is written, so "ab" and 7 give "ab7" and not "0ab7". A
      // real sum of 0 is still written.
      if (any) out = Character::textOf(sum);
    }
    out += text(v);
  }
  // Reached with a sum still open when no input was text: 5 and 7 give "12". An empty list leaves
  // the result empty.
  if (summing && any) out = Character::textOf(sum);
  return out;
}

std::string BattleFinish::digest(std::string_view joined) { return REVAD::battleHash(joined); }

std::string BattleFinish::deliveryCheckValue(const std::string& payload) {
  return digest(Character::battle_code + payload);
}

// --- requests -----------------------------------------------------------------------------------------------------

FinishRequest BattleFinish::missionRequest(const std::string& payload, double damage) {
  const Value damageValue = number(damage);
  // The mission id comes before the char id in the digest input, the reverse of their order in the
  // arguments.
  const std::string joined =
      textJoin({ Character::mission_id, Character::char_id, Character::battle_code, damageValue });
  return make("BattleSystem.finishMission",
              Value::array({ Character::char_id, Character::mission_id, Character::battle_code, digest(joined),
                             damageValue, Character::sessionkey, payload, Character::stage_grade_s_mission }),
              joined);
}

// Takes no damage, and the session key is part of the digest input as well as an argument. A
// numeric char id stays apart from the battle code as long as that code is held as text.
FinishRequest BattleFinish::friendlyRequest(const std::string& payload) {
  const std::string joined = heldJoin({ Character::char_id, Character::battle_code, Character::sessionkey });
  return make(
      "FriendService.endBerantem",
      Value::array({ Character::char_id, Character::battle_code, digest(joined), Character::sessionkey, payload }),
      joined);
}

FinishRequest BattleFinish::shadowWarRequest(const std::string& payload, double damage, bool won) {
  const Value damageValue = number(damage);
  const std::string joined = heldJoin({ Character::char_id, Character::battle_code, damageValue, payload });
  // The remote call is a general one: its first argument names the action and the second is a
  // nested array with that action's own arguments.
  return make(
      "ShadowWar.executeService",
      Value::array({ "finishBattle", Value::array({ Character::char_id, Character::sessionkey, Character::battle_code,
                                                    damageValue, payload, digest(joined), won }) }),
      joined);
}

FinishRequest BattleFinish::dragonHuntRequest(const std::string& payload, double damage) {
  const Value damageValue = number(damage);
  const std::string joined = textJoin({ Character::char_id, Character::christmas_boss_id, Character::battle_code,
                                        damageValue, payload, BattleVars::DH_MODE, BattleVars::CAPTURED_AT });
  return make(
      "DragonHuntEvent.finishBattle",
      Value::array({ Character::char_id, Character::christmas_boss_id, Character::battle_code, digest(joined),
                     damageValue, Character::sessionkey, payload, BattleVars::DH_MODE, BattleVars::CAPTURED_AT }),
      joined);
}

// Gives the row's position counted from 1, so that 0 can mean no event is running. Callers
// subtract 1 before indexing the table.
int BattleFinish::eventRow() {
  const auto& rows = eventRows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rowHolds(i)) return static_cast<int>(i) + 1;
  return 0;
}

bool BattleFinish::isKnownEventService(std::string_view service) {
  // This service has no row of its own in the table, so it is accepted by name here.
  if (service == "KageEvent") return true;
  for (const EventRow& row : eventRows())
    if (!row.call.empty() && row.call.substr(0, row.call.find('.')) == service) return true;
  return false;
}

// Call it once per battle end: for rows with clearsFlag the flag is down afterwards, and a second
// call would find another row or none.
std::optional<FinishRequest> BattleFinish::eventRequest(const std::string& payload, double damage) {
  const int number = eventRow();
  if (number == 0) return std::nullopt;
  const size_t index = static_cast<size_t>(number) - 1;
  const EventRow& row = eventRows()[index];
  if (index == SERVICE_ROW) {
    const std::string& service = Character::ext_event_service;
    // A refusal returns the same empty result as having no event, so the log line is what tells
    // the two apart.
    if (!isKnownEventService(service)) {
      platform::Log::warning("battle end: refused the finish of the unknown event service \"" + service + "\"");
      return std::nullopt;
    }
    return standard(service + ".finishBattle", payload, damage);
  }
  // The service row has already returned above, so the flag pointer is not null here.
  if (row.clearsFlag) *row.flag = false;
  if (row.build) return row.build(std::string(row.call), payload, damage);
  return standard(std::string(row.call), payload, damage);
}

// --- the reply ----------------------------------------------------------------------------------------------------

BattleFinish::Rewards BattleFinish::normalizeBattleRewardResult(const Value& reply) {
  // Three reply shapes are read: [xp, gold, [items]], the flat [xp, gold, item, item], and a bare
  // list of items. A result that is no array leaves the rewards at their defaults.
  Rewards out;
  const Value& result = platform::at(reply, "result");
  if (!result.is_array()) return out;
  // An underscore marks an item id, which is how a flat reply is told from a bare list: [100, 50,
  // "item_1"] gives xp 100 and gold 50, while ["item_1", "item_2"] is items throughout.
  auto plain = [](const Value& v) { return text(v).find('_') == std::string::npos; };
  if (result.size() >= 3 && result[2].is_array()) {
    out.xp = result[0];
    out.gold = result[1];
    out.items = result[2];
  } else if (result.size() >= 2 && plain(result[0]) && plain(result[1])) {
    out.xp = result[0];
    out.gold = result[1];
    for (size_t i = 2; i < result.size(); ++i) out.items.push_back(result[i]);
  } else {
    // A one-element result also lands here, even when that element is a plain number.
    out.items = result;
  }
  return out;
}

// --- the reset after every battle end -----------------------------------------------------------------------------

void BattleFinish::resetGameModes(main* shell) {
  // Without a shell object just its exam flags are skipped, with an error logged; the shared state
  // below is reset in either case.
  if (shell) {
    for (bool* flag : { &shell->is_ninja_tutor_exam_s1c2,
                        &shell->is_ninja_tutor_exam_s2c2,
                        &shell->is_ninja_tutor_exam_s3c2,
                        &shell->is_ninja_tutor_exam_s4c2,
                        &shell->is_ninja_tutor_exam_s5c2,
                        &shell->is_ninja_tutor_exam_s6c1,
                        &shell->is_ninja_tutor_exam_s6c2,
                        &shell->is_ninja_tutor_exam_s1c1,
                        &shell->is_ninja_tutor_exam_s2c1,
                        &shell->is_ninja_tutor_exam_s3c1,
                        &shell->is_ninja_tutor_exam_s4c1,
                        &shell->is_ninja_tutor_exam_s5c1,
                        &shell->is_special_jounin_exam_s1c1,
                        &shell->is_special_jounin_exam_s2c1,
                        &shell->is_special_jounin_exam_s3c1,
                        &shell->is_special_jounin_exam_s4c1,
                        &shell->is_special_jounin_exam_s5c1,
                        &shell->is_special_jounin_exam_s1c2,
                        &shell->is_special_jounin_exam_s2c2,
                        &shell->is_special_jounin_exam_s3c2,
                        &shell->is_special_jounin_exam_s4c2,
                        &shell->is_special_jounin_exam_s5c2,
                        &shell->is_special_jounin_exam_s6c1,
                        &shell->is_special_jounin_exam_s6c2,
                        &shell->is_special_jounin_exam_s6c3,
                        &shell->is_jounin_exam_stage2,
                        &shell->is_jounin_exam_stage3,
                        &shell->is_jounin_exam_stage4,
                        &shell->is_jounin_exam_stage5,
                        &shell->is_exam_stage2,
                        &shell->is_exam_stage3,
                        &shell->is_exam_stage4,
                        &shell->is_exam_stage5 })
      *flag = false;
  } else {
    platform::Log::error("resetGameModes: No main object found");
  }
  Character::temp_recruit_ids.clear();
  BattleVars::BACKGROUND_CHANGED = false;
  BattleVars::BACKGROUND_CHANGED_CASTER.clear();
  // Several of these flags choose the row in eventRow(), so the finish request has to be built
  // before this reset runs.
  for (bool* flag : { &Character::is_jounin_stage_4, &Character::is_jounin_stage_5_1, &Character::is_jounin_stage_5_2,
                      &Character::is_anniversary_event, &Character::is_cny_event, &Character::is_hunting_house,
                      &Character::is_friend_berantem, &Character::is_easter_event, &Character::is_valentine_event,
                      &Character::is_thanksgiving_event, &Character::is_salus_event,
                      &Character::is_monster_hunter_event, &Character::is_halloween_event, &Character::is_clan_war })
    *flag = false;
  // Parked recruits return to the active list and the parking place is emptied, so a later reset
  // does not put an old list back. With nothing parked the current recruits stay as they are.
  if (!Character::parked_recruit_ids.empty()) {
    Character::character_recruit_ids = Character::parked_recruit_ids;
    Character::parked_recruit_ids.clear();
  }
  Character::is_eudemon_garden = false;
  Character::is_kojima_tower = false;
  Character::is_hard_mode = false;
  // The check comes first because writing a key into a null value would create an object, and into
  // other kinds would throw.
  if (Character::encyclopedia_battle.is_object()) Character::encyclopedia_battle["battle"] = false;
}

}  // namespace dw
