// The player record filling itself from the server's replies: the login's account fields and the character data
// that play fetches.
#include <algorithm>

#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/OwnedList.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "platform/runtime/Runtime.h"

namespace dw {

using platform::getString;

namespace {

// A text of a list; null (or a record) is "", as for a field (platform::getString).
std::string text(const Value& v) {
  return v.is_string() || v.is_number() || v.is_boolean() ? platform::toString(v) : "";
}

// Turns a field into an optional where several spellings mean none: null, "", 0 or "0", and with
// nullWord the word "null" too. So 0 gives nullopt, "skill_4001" gives that text, and "null" is
// kept as a text when nullWord is false.
std::optional<std::string> optionalText(const Value& v, bool nullWord) {
  if (v.is_null()) return std::nullopt;
  std::string text = platform::toString(v);
  if (text.empty() || text == "0" || (nullWord && text == "null")) return std::nullopt;
  return text;
}

// Equal to 0 as the server's loose comparison has it: 0, "0", "" (and false).
bool looseZero(const Value& v) {
  // The type is tested before the value is read, since get would otherwise be asked for a type the
  // value does not hold.
  if (v.is_boolean()) return !v.get<bool>();
  if (v.is_number()) return v.get<double>() == 0;
  if (v.is_string()) {
    const auto& s = v.get<std::string>();
    return s.empty() || platform::toNumber(v) == 0;
  }
  // Null, lists and records are not zero, so a null field never counts as 0 here.
  return false;
}

// Stricter than a truth test: true, 1 and "1" pass, while 2, "true" and null do not.
bool looseTrue(const Value& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() == 1;
  if (v.is_string()) return v.get<std::string>() == "1";
  return false;
}

// Pairs each entry with the level of its id and sorts the highest first. The callback gets the
// part before the colon, or the whole entry when it has no colon, while the full entry is what is
// returned.
template <class LevelOf>
std::vector<std::pair<double, std::string>> byLevel(std::string_view list, LevelOf level) {
  std::vector<std::pair<double, std::string>> entries;
  for (auto& entry : OwnedList::split(list)) entries.emplace_back(level(entry.substr(0, entry.find(':'))), entry);
  // The stable sort keeps entries of equal level in the order of the list. With a and c at level
  // 10 and b at level 20, "a:1,b:2,c:1" comes out as b:2, a:1, c:1.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  return entries;
}

}  // namespace

// Sorts an owned list by item level, highest first. An id the library does not know counts as
// level 0, so it stays in the list and sinks towards the end instead of being dropped.
std::string Character::arrangeItemsByLevel(std::string_view list) {
  if (list.empty()) return "";
  std::vector<std::string> out;
  for (auto& [level, entry] : byLevel(list, [](const std::string& id) {
         auto info = Library::getItemInfo(id);
         return info ? info->item_level.number() : 0.0;
       })) {
    // An id containing "hair" loses its count and other ids keep theirs: "hair_5:1" becomes
    // "hair_5", but "wpn_3:2" stays whole. The test looks at the id, not at which list is being
    // arranged.
    std::string id = entry.substr(0, entry.find(':'));
    out.push_back(id.find("hair") != std::string::npos ? id : entry);
  }
  return OwnedList::join(out);
}

// The skill counterpart of arrangeItemsByLevel. Here the part after the colon is cut from every
// entry, so "skill_1:3" comes out as "skill_1"; a list whose suffix matters must not pass through
// it.
std::string Character::arrangeByLevel(std::string_view list) {
  if (list.empty()) return "";
  std::vector<std::string> out;
  for (auto& [level, entry] : byLevel(list, [](const std::string& id) {
         auto info = SkillLibrary::getSkillInfo(id);
         return info ? info->skill_level.number() : 0.0;
       }))
    out.push_back(entry.substr(0, entry.find(':')));
  return OwnedList::join(out);
}

// Expects a pair: element 0 is the list of recruit records, element 1 the digest text. Anything
// but a filled array gives no ids with ok left true, because having no recruits is a normal reply.
// The verdict goes out through ok and the ids are returned either way, so the caller decides
// whether to keep them.
std::vector<std::string> Character::createArrayForRecruiters(const Value& pair, const Digest& digest, bool& ok) {
  ok = true;
  std::vector<std::string> ids;
  if (!pair.is_array() || pair.empty()) return ids;
  const Value& list = pair[0];
  if (list.is_array())
    for (const auto& entry : list) ids.push_back(text(platform::at(entry, "recruited_char_id")));
  std::string sum = pair.size() > 1 ? text(pair[1]) : "";
  // The empty test must come first, as front() needs an element. The digest is taken of the first
  // id alone. A list with ids fails when no digest function is set.
  ok = ids.empty() || (digest && digest(ids.front()) == sum);
  return ids;
}

// Overwrites the shared record in place from one reply. A false result means that the recruit list
// failed its digest; the other fields have been filled by then and are not rolled back.
bool Character::fillFromCharacterData(const Value& reply, const Digest& digest) {
  using platform::at;
  const Value& sets = at(reply, "character_sets");
  Character::character_weapon = getString(sets, "weapon");
  Character::character_back_item = getString(sets, "back_item");
  Character::character_accessory = getString(sets, "accessory");
  Character::character_set = getString(sets, "clothing");
  Character::character_hair = getString(sets, "hairstyle");
  // All three skill texts start equal after a fill, whatever they held before.
  Character::character_skill_set = Character::character_skill_set_original = Character::character_equipped_skills =
      getString(sets, "skills");
  Character::character_color_hair = getString(sets, "hair_color");
  Character::character_color_skin = getString(sets, "skin_color");
  Character::character_face = getString(sets, "face");
  // Default animation for each action. These keys are also the full set that the reply can change.
  Value anims = { { "dodge", "ani_1" },  { "standby", "ani_5" }, { "win", "ani_7" },  { "dead", "ani_3" },
                  { "charge", "ani_9" }, { "hit", "ani_10" },    { "run", "ani_11" }, { "attack", "" } };
  // Walks the defaults rather than the reply: {"run": "ani_20"} changes run and leaves dodge at
  // "ani_1", and a key that is not in the table is ignored.
  if (const Value& given = at(sets, "anims"); given.is_object())
    for (auto& [key, value] : anims.items())
      if (given.contains(key)) value = given[key];
  Character::equipped_animations = anims;
  const Value& pet = at(reply, "pet_data");
  if (platform::has(pet, "pet_swf")) {
    Character::character_pet = getString(pet, "pet_swf");
    Character::character_pet_id = platform::toInt(at(pet, "pet_id"));
  } else {
    // Cleared explicitly because the record outlives one fill; otherwise the pet of an earlier
    // fill would remain.
    Character::character_pet = "";
    Character::character_pet_id = 0;
  }
  Character::character_equipped_senjutsu_skills = getString(sets, "senjutsu_skills");

  const Value& inv = at(reply, "character_inventory");
  Character::character_weapons = arrangeItemsByLevel(getString(inv, "char_weapons"));
  Character::character_back_items = arrangeItemsByLevel(getString(inv, "char_back_items"));
  Character::character_accessories = arrangeItemsByLevel(getString(inv, "char_accessories"));
  Character::character_sets = arrangeItemsByLevel(getString(inv, "char_sets"));
  Character::character_hairs = arrangeItemsByLevel(getString(inv, "char_hairs"));
  Character::character_skills = arrangeByLevel(getString(inv, "char_skills"));
  // From here the lists keep the reply's own order and suffixes. arrangeByLevel would strip what
  // follows the colon.
  Character::character_skills_upgraded = getString(inv, "char_skills_upgraded");
  Character::character_talent_skills = getString(inv, "char_talent_skills");
  Character::character_senjutsu_skills = getString(inv, "char_senjutsu_skills");
  Character::character_materials = getString(inv, "char_materials");
  Character::character_essentials = getString(inv, "char_essentials");
  Character::character_consumables = getString(inv, "char_items");
  Character::character_item_favorites = getString(inv, "char_item_favorites");
  // The seven ids added are the defaults of the animation table above, so they count as owned
  // without the server listing them. A changed default needs the same change here.
  Character::character_animations = getString(inv, "char_animations") + ",ani_1,ani_3,ani_5,ani_7,ani_9,ani_10,ani_11";

  const Value& slots = at(reply, "character_slots");
  Character::slot_weapons = platform::toInt(at(slots, "weapons"));
  Character::slot_back_items = platform::toInt(at(slots, "back_items"));
  Character::slot_accessories = platform::toInt(at(slots, "accessories"));
  Character::slot_hairs = platform::toInt(at(slots, "hairstyles"));
  Character::slot_sets = platform::toInt(at(slots, "clothing"));
  const Value& points = at(reply, "character_points");
  Character::atrrib_wind = platform::toInt(at(points, "atrrib_wind"));
  Character::atrrib_fire = platform::toInt(at(points, "atrrib_fire"));
  Character::atrrib_lightning = platform::toInt(at(points, "atrrib_lightning"));
  Character::atrrib_water = platform::toInt(at(points, "atrrib_water"));
  Character::atrrib_earth = platform::toInt(at(points, "atrrib_earth"));
  Character::atrrib_free = platform::toInt(at(points, "atrrib_free"));

  const Value& events = at(reply, "events");
  Character::welcome_status = platform::toInt(at(events, "welcome_bonus"));
  Character::welcome_package_status = platform::toInt(at(events, "welcome_package"));
  // Null is not a loose zero, so a reply with a null tutorial_complete does not mark the character
  // as new.
  Character::is_new_char = looseZero(at(events, "tutorial_complete"));

  bool digestOk = true;
  // The verdict is held until the end, so a failed digest does not stop the rest of the reply from
  // being read.
  Character::character_recruit_ids = createArrayForRecruiters(at(reply, "recruiters"), digest, digestOk);
  Character::keep_recruits = looseTrue(at(reply, "keep_recruits"));
  double serverTime = platform::toNumber(at(reply, "server_time"));
  // Negative figures become 0, and so does NaN, because it fails the comparison.
  Character::server_time = serverTime > 0 ? serverTime : 0;
  Character::server_utc_offset = platform::toInt(at(reply, "server_utc_offset"));
  // Forms a pair with server_time: the mark tells how long ago that figure arrived. With
  // server_time 1000 and a mark of 5000, a clock reading of 8000 means server second 1003.
  if (auto* rt = platform::Runtime::current()) Character::server_time_at = rt->now();
  Character::character_recruit_npc_amount.clear();
  if (const Value& recruits = at(reply, "recruit_data"); recruits.is_array())
    for (const auto& entry : recruits)
      Character::character_recruit_npc_amount.push_back(
          Value { { "recruiter_id", at(entry, "recruiter_id") }, { "amount", at(entry, "amount") } });
  Character::has_notification = platform::toBoolean(at(reply, "has_unread_mails"));
  // A null keeps the balance already held. The write goes through HudField and asks the HUD to
  // redraw at once, while the fields filled below still have their earlier values.
  if (const Value& tokens = at(reply, "tokens"); !tokens.is_null()) Character::account_tokens = platform::toInt(tokens);

  const Value& data = at(reply, "character_data");
  // Level and rank keep their current text when the reply has null, unlike the talents below,
  // where null clears the field. Writing the level also asks for a redraw of the status frame.
  if (const Value& v = at(data, "character_level"); !v.is_null()) Character::character_lvl = platform::toString(v);
  if (const Value& v = at(data, "character_rank"); !v.is_null()) Character::character_rank = platform::toString(v);
  Character::character_talent_1 = optionalText(at(data, "character_talent_1"), true);
  Character::character_talent_2 = optionalText(at(data, "character_talent_2"), true);
  Character::character_talent_3 = optionalText(at(data, "character_talent_3"), true);
  // False here means that the word "null" is not read as no class, as it is for talents and
  // senjutsu.
  Character::character_class = optionalText(at(data, "character_class"), false);
  Character::character_senjutsu = optionalText(at(data, "character_senjutsu"), true);
  Character::character_ss = platform::toInt(at(data, "character_ss"));
  Character::features.clear();
  if (const Value& f = at(reply, "features"); f.is_array())
    for (const auto& word : f) Character::features.push_back(text(word));
  Character::character_pvp_point = platform::toInt(at(data, "character_pvp_points"));
  Character::character_merit = platform::toInt(at(data, "character_merit"));

  const Value& clan = at(reply, "clan");
  // An id of 0 or below means no clan, the same as having no id at all.
  if (platform::has(clan, "id") && platform::toInt(at(clan, "id")) > 0) {
    Character::clan_id = platform::toInt(at(clan, "id"));
    // Reset first, so that a null name does not leave the previous clan's name behind.
    Character::clan_name.reset();
    if (const Value& n = at(clan, "name"); !n.is_null()) Character::clan_name = platform::toString(n);
    Character::clan_banner =
        at(clan, "banner").is_null() ? std::nullopt : std::optional<std::string>(getString(clan, "banner"));
    const Value& logo = at(clan, "show_logo");
    // Hidden only by a literal false; null, 0 or a text leaves the logo shown.
    Character::clan_show_logo = !(logo.is_boolean() && !logo.get<bool>());
  } else {
    // Puts the clan fields back to their start values, so that a character without a clan does not
    // show the one from an earlier fill.
    Character::clan_id = 0;
    Character::clan_name.reset();
    Character::clan_banner.reset();
    Character::clan_show_logo = true;
  }
  // A list that fails its digest is not trusted: none is kept.
  if (!digestOk) Character::character_recruit_ids.clear();
  return digestOk;
}

// Replaces the account-wide fields. The lists are cleared before being filled because push_back
// appends, and a second login would otherwise double them.
void Character::fillFromLogin(const Value& reply) {
  using platform::at;
  Character::hide_event.clear();
  // Here "events" is a list of words, whereas fillFromCharacterData reads a record under the same
  // key.
  if (const Value& events = at(reply, "events"); events.is_array())
    for (const auto& word : events) Character::hide_event.push_back(platform::toString(word));
  Character::village_theme = platform::getString(reply, "village_theme");
  Character::bulk_use_max = platform::getInt(reply, "bulk_use_max", 1);
  Character::is_staff = platform::getBool(reply, "is_staff");
  // The season numbers are stored as the server's own values, without conversion, so null stays
  // distinct from 0.
  Character::clan_season_number = at(reply, "clan_season");
  Character::crew_season_number = at(reply, "crew_season");
  Character::sw_season_number = at(reply, "sw_season");
  Character::banners.clear();
  if (const Value& banners = at(reply, "banners"); banners.is_array())
    for (const auto& banner : banners) Character::banners.push_back(banner);
}

}  // namespace dw
