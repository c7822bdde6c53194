/*
 * Keeps the player's record in one static object and works out what other code asks of the
 * player's state: the look to draw, names for indexes, the price column, the server's time and
 * attribute checks. spendRecruits and resetBattleInfo change that state by dropping what belongs
 * to a battle; the second also clears the shell's own flags when it is given them. The display and
 * name lookups only read. Nothing here takes a lock, so callers on different threads would have to
 * arrange that themselves.
 */
#include "Storage/Character.h"

#include <algorithm>
#include <array>

#include "Storage/OwnedList.h"
#include "com/net/Deployment.h"

namespace dw {

// The record is created on the first call, so even a static initialiser in another file can use
// it. The reference stays good for the rest of the run.
CharacterFields& Character::fields() {
  static CharacterFields record;
  return record;
}

// Assigns a default record over the existing one instead of making another, so references obtained
// from fields() stay valid and see the defaults.
void Character::reset() { fields() = CharacterFields {}; }

namespace detail {
// Does nothing when no HUD is registered or the registered one is gone. The basic data is redrawn
// on each call, the frame only on request.
void redrawRegisteredHud(bool frame) {
  // lock() yields an owning pointer, which keeps the HUD alive until both calls are done.
  auto hud = Character::hud.lock();
  if (!hud) return;
  hud->setBasicData();
  if (frame) hud->loadFrame();
}

// Reduces the configured web host to its bare name by removing, in turn, the scheme, then the port
// and path: name:8080/path becomes name.
std::string webHostName() {
  std::string_view host = Deployment::webHost();
  // The scheme is optional. The 3 is the length of the "://" that is removed along with it.
  if (size_t scheme = host.find("://"); scheme != std::string_view::npos) host.remove_prefix(scheme + 3);
  // A bracketed IPv6 host has colons of its own, so it must be handled before the cut at the first
  // colon; the brackets are kept. Without a closing bracket, find() gives npos, adding 1 wraps to
  // 0, and the result is empty.
  if (host.starts_with('[')) return std::string(host.substr(0, host.find(']') + 1));
  // With neither port nor path, find_first_of gives npos and substr keeps the whole name.
  return std::string(host.substr(0, host.find_first_of(":/")));
}
}  // namespace detail

// --- figures held as decimal text -------------------------------------------------------------------------------------

int32_t Character::intOf(std::string_view decimalText) { return platform::toInt(platform::parseNumber(decimalText)); }

// The way back from intOf: a changed figure has to become text again before it is stored in a
// field held as decimal text.
std::string Character::textOf(double figure) { return platform::numberToString(figure); }

// --- prices, display and names ----------------------------------------------------------------------------------------

int32_t Character::priceIndex() { return account_type == 0 ? 0 : 1; }

namespace {
// The cosmetic item wins only while cosmetics are switched on and its slot is filled; otherwise
// the equipped one shows. The result refers to one of the two arguments, so pass stored strings,
// never temporaries.
const std::string& cosmeticOr(const std::string& cosmetic, const std::string& equipped) {
  return Character::cosmetic_active && !cosmetic.empty() ? cosmetic : equipped;
}

// The position is the squad's index, used by getSquadName and searched by getSquadId.
// SQUAD_FULL_NAMES has to keep the same order: index 2 is "medic" here and "Medic Squad" there.
constexpr std::array<std::string_view, 5> SQUAD_NAMES = { "assault", "ambush", "medic", "kage", "hq" };
constexpr std::array<std::string_view, 5> SQUAD_FULL_NAMES = { "Assault Squad", "Ambush Squad", "Medic Squad",
                                                               "Kage Squad", "HQ Squad" };
// Index 0 is "Genin" and 7 is "Legend"; -1 or 8 gives "No League".
constexpr std::array<std::string_view, 8> LEAGUE_NAMES = { "Genin",  "Chunin", "Jounin", "ANBU",
                                                           "Sannin", "Kage",   "Sage",   "Legend" };

// The bound comes from the array's own size, so adding a name needs no change here. Any index
// outside it, negative ones included, gives `none` without touching the array.
template <size_t N>
std::string nameAt(const std::array<std::string_view, N>& names, int32_t index, std::string_view none) {
  return std::string(index >= 0 && index < static_cast<int32_t>(N) ? names[index] : none);
}
}  // namespace

// These five lookups decide afresh on each call and return a reference to the stored text. Copy
// the result if it must survive a change of outfit or a reset.
const std::string& Character::displayWeapon() { return cosmeticOr(cosmetic_weapon, character_weapon); }
const std::string& Character::displayBackItem() { return cosmeticOr(cosmetic_back_item, character_back_item); }
const std::string& Character::displaySet() { return cosmeticOr(cosmetic_set, character_set); }
const std::string& Character::displayHair() { return cosmeticOr(cosmetic_hair, character_hair); }
// Decided apart from the hair itself: a cosmetic hair with no cosmetic colour is shown in the
// equipped hair colour.
const std::string& Character::displayHairColor() { return cosmeticOr(cosmetic_hair_color, character_color_hair); }

std::string Character::getSquadName(int32_t index) { return nameAt(SQUAD_NAMES, index, "No Squad"); }

// Matches the short names exactly, so "medic" gives 2 but "Medic" and "Medic Squad" give -1.
// Passing that -1 to getSquadName yields "No Squad".
int32_t Character::getSquadId(std::string_view name) {
  auto it = std::find(SQUAD_NAMES.begin(), SQUAD_NAMES.end(), name);
  return it == SQUAD_NAMES.end() ? -1 : static_cast<int32_t>(it - SQUAD_NAMES.begin());
}

std::string Character::getSquadFullName(int32_t index) { return nameAt(SQUAD_FULL_NAMES, index, "No Squad"); }

std::string Character::getLeagueFullName(int32_t index) { return nameAt(LEAGUE_NAMES, index, "No League"); }

// --- battle set-up ----------------------------------------------------------------------------------------------------

void Character::spendRecruits() {
  // Stays empty unless keep_recruits is set, so by default all recruits are spent. With the flag,
  // a list of "char_12" and "npc_3" shrinks to "char_12"; the order of those kept does not change.
  std::vector<std::string> kept;
  if (keep_recruits) {
    // Player allies stay; NPC allies are always spent.
    for (const auto& id : character_recruit_ids) {
      if (id.starts_with("char_")) kept.push_back(id);
    }
  }
  character_recruit_ids = std::move(kept);
}

// Returns the battle settings to their idle values so that one battle's mode does not carry over
// into the next. Without a shell only the first half runs.
void Character::resetBattleInfo(ShellBattleFlags* shell) {
  // The flags are listed by hand through pointers. A new battle or event flag must be added here,
  // or it stays set after its battle.
  for (bool* flag : { &auto_cfg_server, &is_clan_war, &is_squad_war, &is_hunting_house, &is_crew_war,
                      &is_eudemon_garden, &is_friend_berantem, &teammate_controllable, &is_jounin_stage_5_1,
                      &is_jounin_stage_5_2, &is_jounin_stage_5_2_set, &is_jounin_stage_4,
                      // event flags
                      &is_christmas_event, &is_valentine_event, &is_valentine_special_event, &is_hanami_event,
                      &is_fortune_event, &is_ramadhan_event, &is_easter_event, &is_circus_event, &is_summer_event,
                      &is_summer_event_2025, &is_summer_special_event, &is_independence_event, &is_halloween_event,
                      &is_thanksgiving_event, &is_thanksgiving_special_event, &is_cny_event, &is_anniversary_event,
                      &is_anniversary_spenemy_event, &is_salus_event, &is_monster_hunter_event, &is_delivery_event,
                      &is_poseidon_event, &is_confronting_death_event, &is_world_master_games_event, &is_yinyang_event,
                      &is_kyunoki_event, &is_batarizord_event, &is_worldcup_event }) {
    *flag = false;
  }
  clan_id = 0;
  hunting_zone = 0;
  // These two become unset, which differs from the empty text given to the strings below.
  clan_name.reset();
  ext_event_panel.reset();
  for (std::string* text :
       { &stage_mode, &hunting_house_boss_id, &ext_event_service, &christmas_boss_id, &battle_code })
    text->clear();
  // The boss numbers go back to -1, whereas clan_id and hunting_zone go back to 0; a test for the
  // idle value has to use the matching one.
  hunting_house_boss_num = -1;
  christmas_boss_num = -1;
  // Only the temporary recruits go here; character_recruit_ids is left to spendRecruits.
  temp_recruit_ids.clear();

  // Everything below needs a shell, including the reset of stage_grade_s_mission at the end, which
  // a call with null leaves as it was.
  if (!shell) return;
  ShellBattleFlags& s = *shell;
  for (bool* flag : { &s.is_jounin_exam_stage2,
                      &s.is_jounin_exam_stage3,
                      &s.is_jounin_exam_stage4,
                      &s.is_jounin_exam_stage5,
                      &s.is_special_jounin_exam_s1c2,
                      &s.is_special_jounin_exam_s2c2,
                      &s.is_special_jounin_exam_s3c2,
                      &s.is_special_jounin_exam_s4c2,
                      &s.is_special_jounin_exam_s5c2,
                      &s.is_special_jounin_exam_s6c1,
                      &s.is_special_jounin_exam_s6c2,
                      &s.is_special_jounin_exam_s6c3,
                      &s.is_ninja_tutor_exam_s1c2,
                      &s.is_ninja_tutor_exam_s2c2,
                      &s.is_ninja_tutor_exam_s3c2,
                      &s.is_ninja_tutor_exam_s4c2,
                      &s.is_ninja_tutor_exam_s5c2,
                      &s.is_ninja_tutor_exam_s6c1,
                      &s.is_ninja_tutor_exam_s6c2,
                      &s.is_exam_stage2,
                      &s.is_exam_stage3,
                      &s.is_exam_stage4,
                      &s.is_exam_stage5,
                      &s.is_grade_s_stage_4,
                      &s.is_grade_s_stage_5,
                      &s.is_special_jounin_exam_s1c1,
                      &s.is_special_jounin_exam_s2c1,
                      &s.is_special_jounin_exam_s3c1,
                      &s.is_special_jounin_exam_s4c1,
                      &s.is_special_jounin_exam_s5c1,
                      &s.is_ninja_tutor_exam_s1c1,
                      &s.is_ninja_tutor_exam_s2c1,
                      &s.is_ninja_tutor_exam_s3c1,
                      &s.is_ninja_tutor_exam_s4c1,
                      &s.is_ninja_tutor_exam_s5c1 }) {
    *flag = false;
  }
  s.exam_enemy = nullptr;
  s.stage3_battle = 0;
  s.remainingStatus.clear();
  // A grade-S run ends with the battle set-up: no later battle is routed as one of its battles.
  stage_grade_s_mission = 0;
}

// --- server clock -----------------------------------------------------------------------------------------------------

double Character::serverClockMs(int64_t runtimeMs) {
  // Adds the seconds passed since server_time was noted, then the offset, and converts to
  // milliseconds. With server_time 1000, server_time_at 5000, an offset of 3600 and runtimeMs 7500
  // it is 1000 + 2.5 + 3600 = 4602.5 seconds, so 4602500. runtimeMs must come from the same clock
  // as server_time_at.
  return (server_time + static_cast<double>(runtimeMs - server_time_at) / 1000.0 + server_utc_offset) * 1000.0;
}

// --- attributes and skills --------------------------------------------------------------------------------------------

int32_t Character::getSkillAttributes(std::string_view elementCode) {
  // The codes are compared as text, so "01" or an empty code matches none of them and ends at 0.
  if (elementCode == "1") return atrrib_wind;
  if (elementCode == "2") return atrrib_fire;
  if (elementCode == "3") return atrrib_lightning;
  if (elementCode == "4") return atrrib_earth;
  if (elementCode == "5") return atrrib_water;
  return 0;
}

// Each value is held against the level by itself; the sum is not looked at. At level 20, a value
// of 20 passes and 21 makes the result true. atrrib_free falls under the same limit.
bool Character::isAttributesExcedingLevel() {
  int32_t level = intOf(character_lvl);
  return std::ranges::any_of(
      std::array { atrrib_wind, atrrib_fire, atrrib_lightning, atrrib_water, atrrib_earth, atrrib_free },
      [level](int32_t points) { return points > level; });
}

// Leaving the argument out means the equipped skills. An empty list that is passed in is split as
// it is and not replaced by them.
std::vector<std::string> Character::getEquippedSkillsAsArray(std::optional<std::string_view> list) {
  return OwnedList::split(list ? *list : std::string_view(character_equipped_skills));
}

}  // namespace dw
