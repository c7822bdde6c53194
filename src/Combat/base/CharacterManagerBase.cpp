/*
 * Answers questions about one character from a kept JSON-like record, plus two id-to-level maps
 * built from it once. The constructor takes the record over, fills the gender digit into the worn
 * item names and parses the owned talent and senjutsu lists into the maps. After that the list
 * getters parse the record anew at each call, while the has and level questions read only the
 * maps. Record and talent map can therefore differ: setTalentLoadout writes the first and
 * refillTalentMap the second, and neither touches the other.
 */
#include "Combat/base/CharacterManagerBase.h"
#include "com/utils/DisplayNames.h"

#include <cctype>
#include <utility>

namespace dw {

namespace {

// The cast to unsigned char is needed because isspace is undefined for negative values, which
// bytes of non-ASCII text can be. Text made only of blanks gives "".
std::string trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

// Empty pieces are kept, so "a,,b" gives three entries and "a," gives two. Even an empty text
// gives one empty entry, which is why ownedEntries and getEquippedSkills return early for it.
std::vector<std::string> split(std::string_view text, bool trimmed) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view piece = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    out.push_back(trimmed ? trim(piece) : std::string(piece));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// The view points into the record's own string, so it holds only until that value is changed or
// freed. A value that is not text gives an empty view.
std::string_view textIn(const Value& record, const char* key) {
  const Value& v = platform::at(record, key);
  return v.is_string() ? std::string_view(v.get_ref<const std::string&>()) : std::string_view();
}

// A character's clothes, hair and face name "%s" where the gender digit goes: the digit of the record's own
// character, whoever looks at it (a raid's teammates are of any gender, whatever the local player's).
void ownGender(Value& record) {
  const Value& gender = platform::at(platform::at(record, "character_data"), "character_gender");
  if (!(gender.is_number() || gender.is_string())) return;
  const std::string digit = platform::toString(gender);
  // Another value leaves the "%s" in place rather than building a name from an unknown digit.
  if (digit != "0" && digit != "1") return;
  Value& sets = record["character_sets"];
  if (!sets.is_object()) return;
  for (const char* key : { "clothing", "hairstyle", "face", "weapon", "back_item", "accessory" }) {
    auto id = sets.find(key);
    if (id == sets.end() || !id->is_string()) continue;
    std::string text = id->get<std::string>();
    // Only the first "%s" is replaced: with gender 1, "hair_5_%s" becomes "hair_5_1". A name
    // without the mark stays as it is, so a second pass would change nothing in it.
    if (const size_t at = text.find("%s"); at != std::string::npos) *id = text.replace(at, 2, digit);
  }
}

// Entries that are not text, such as numeric ids, go through toString, so callers compare strings
// whichever form the list came in.
std::vector<std::string> listOf(const Value& list) {
  std::vector<std::string> out;
  for (const Value& entry : list) out.push_back(platform::toString(entry));
  return out;
}

}  // namespace

// The names are completed before anything can read them, so the gear getters can hand out views of
// the stored text. The check for an object comes first because ownGender writes through
// operator[], which is not meant for other kinds of value.
CharacterManagerBase::CharacterManagerBase(Value record) : m_record(std::move(record)) {
  if (m_record.is_object() && platform::at(m_record, "character_sets").is_object()) ownGender(m_record);
  const Value& inventory = platform::at(m_record, "character_inventory");
  m_talents = levelMap(platform::at(inventory, "char_talent_skills"));
  m_senjutsu = levelMap(platform::at(inventory, "char_senjutsu_skills"));
}

// Pieces are not trimmed here, so a blank after a comma becomes part of the id and a look-up
// without it misses. A value that is neither a list nor text counts as nothing owned.
std::vector<std::string> CharacterManagerBase::ownedEntries(const Value& owned) {
  if (owned.is_array()) return listOf(owned);
  if (!owned.is_string()) return {};
  const std::string text = owned.get<std::string>();
  if (text.empty()) return {};
  return split(text, false);
}

std::map<std::string, int32_t, std::less<>> CharacterManagerBase::levelMap(const Value& owned) {
  std::map<std::string, int32_t, std::less<>> levels;
  for (const std::string& entry : ownedEntries(owned)) {
    const size_t colon = entry.find(':');
    if (colon == std::string::npos) {
      levels[entry] = 0;
    } else {
      const std::string_view rest = std::string_view(entry).substr(colon + 1);
      // The level ends at a second colon if there is one: "x:3:7" gives id "x" and level 3.
      // Without a second colon find returns npos, and substr then takes the whole rest.
      levels[entry.substr(0, colon)] = platform::parseInt(rest.substr(0, rest.find(':')));
    }
  }
  return levels;
}

// Changes the record only. hasTalentSkill and getTalentLevel go on answering from the old map
// until refillTalentMap is called with the same text, while getTalentsSkills and getTalentType see
// the new loadout at once.
void CharacterManagerBase::setTalentLoadout(const std::string& talentSkills,
                                            const std::array<std::string, 3>& families) {
  // A record that is no object is replaced by an empty one, so that the writes below can create
  // the nested parts they name.
  if (!m_record.is_object()) m_record = Value::object();
  m_record["character_inventory"]["char_talent_skills"] = talentSkills;
  for (size_t i = 0; i < families.size(); ++i)
    m_record["character_data"]["character_talent_" + std::to_string(i + 1)] = families[i];
}

// The text is wrapped in a Value so that it takes the same parsing path as the constructor's. The
// old map is replaced, not merged, so an empty text leaves no talents.
void CharacterManagerBase::refillTalentMap(const std::string& talentSkills) {
  m_talents = levelMap(Value(talentSkills));
}

const Value& CharacterManagerBase::data() const { return platform::at(m_record, "character_data"); }
const Value& CharacterManagerBase::sets() const { return platform::at(m_record, "character_sets"); }

std::string CharacterManagerBase::getName() const { return platform::getString(data(), "character_name"); }
int32_t CharacterManagerBase::getLevel() const { return platform::getInt(data(), "character_level"); }
int32_t CharacterManagerBase::getRank() const { return platform::getInt(data(), "character_rank"); }
int32_t CharacterManagerBase::getID() const { return platform::getInt(m_record, "char_id"); }
std::string CharacterManagerBase::getSessionKey() const { return platform::getString(m_record, "sessionkey"); }

// The slot is checked before the key is built, so a slot outside 1 to 3 answers 0 even if the
// record has a field of that name. getTalentType keeps the same rule with "".
int32_t CharacterManagerBase::getElementType(int32_t slot) const {
  if (slot < 1 || slot > 3 || !platform::has(m_record, "character_data")) return 0;
  return platform::getInt(data(), "character_element_" + std::to_string(slot));
}

std::string CharacterManagerBase::getTalentType(int32_t slot) const {
  if (slot < 1 || slot > 3 || !platform::has(m_record, "character_data")) return "";
  return platform::getString(data(), "character_talent_" + std::to_string(slot));
}

std::string_view CharacterManagerBase::getFace() const { return textIn(sets(), "face"); }
std::string_view CharacterManagerBase::getHair() const { return textIn(sets(), "hairstyle"); }
std::string_view CharacterManagerBase::getWeapon() const { return textIn(sets(), "weapon"); }
std::string_view CharacterManagerBase::getAccessory() const { return textIn(sets(), "accessory"); }
std::string_view CharacterManagerBase::getBackItem() const { return textIn(sets(), "back_item"); }
std::string_view CharacterManagerBase::getClothing() const { return textIn(sets(), "clothing"); }
std::string CharacterManagerBase::getHairColor() const { return platform::getString(sets(), "hair_color"); }
std::string CharacterManagerBase::getSkinColor() const { return platform::getString(sets(), "skin_color"); }

// Returns a copy, and an empty object when there is no set, so the caller can look up keys without
// first checking the kind.
Value CharacterManagerBase::getAnimations() const {
  const Value& anims = platform::at(sets(), "anims");
  return anims.is_object() ? anims : Value::object();
}

namespace {
int32_t points(const Value& record, const char* key) {
  return platform::getInt(platform::at(record, "character_points"), key);
}
}  // namespace

int32_t CharacterManagerBase::getWindAttributes() const { return points(m_record, "atrrib_wind"); }
int32_t CharacterManagerBase::getFireAttributes() const { return points(m_record, "atrrib_fire"); }
int32_t CharacterManagerBase::getLightningAttributes() const { return points(m_record, "atrrib_lightning"); }
int32_t CharacterManagerBase::getEarthAttributes() const { return points(m_record, "atrrib_earth"); }
int32_t CharacterManagerBase::getWaterAttributes() const { return points(m_record, "atrrib_water"); }

// Blanks are trimmed twice: around the whole text, so that a blank text counts as none, and around
// each piece, so " a, b " gives "a" and "b". A list is taken entry by entry without trimming.
std::vector<std::string> CharacterManagerBase::getEquippedSkills() const {
  const Value& skills = platform::at(sets(), "skills");
  if (skills.is_array()) return listOf(skills);
  if (!skills.is_string()) return {};
  const std::string text = trim(skills.get<std::string>());
  if (text.empty()) return {};
  return split(text, true);
}

// Builds the equipped list again for each question, so it follows the record but costs a parse; a
// caller with many ids does better to fetch the list once.
bool CharacterManagerBase::getSpecificSkill(std::string_view skillId) const {
  for (const auto& id : getEquippedSkills()) {
    if (id == skillId) return true;
  }
  return false;
}

// Unlike getEquippedSkills this does not trim: "a, b" gives "a" and " b". Text without a comma is
// returned whole as the single entry.
std::vector<std::string> CharacterManagerBase::getEquippedSenjutsuSkills() const {
  const Value& skills = platform::at(sets(), "senjutsu_skills");
  if (skills.is_array()) return listOf(skills);
  if (!skills.is_string()) return {};
  const std::string text = skills.get<std::string>();
  if (text.find(',') != std::string::npos) return split(text, false);
  return { text };
}

std::vector<std::string> CharacterManagerBase::getTalentsSkills() const {
  return ownedEntries(platform::at(platform::at(m_record, "character_inventory"), "char_talent_skills"));
}

std::vector<std::string> CharacterManagerBase::getSenjutsuSkills() const {
  return ownedEntries(platform::at(platform::at(m_record, "character_inventory"), "char_senjutsu_skills"));
}

// The maps compare with std::less<>, so a string_view is looked up directly, without building a
// std::string for it.
bool CharacterManagerBase::hasTalentSkill(std::string_view skillId) const { return m_talents.contains(skillId); }
bool CharacterManagerBase::hasSenjutsuSkill(std::string_view skillId) const { return m_senjutsu.contains(skillId); }

// 0 means either that the talent is not owned or that its entry has no level; hasTalentSkill tells
// the two apart.
int32_t CharacterManagerBase::getTalentLevel(std::string_view skillId) const {
  auto found = m_talents.find(skillId);
  return found == m_talents.end() ? 0 : found->second;
}

int32_t CharacterManagerBase::getSenjutsuLevel(std::string_view skillId) const {
  auto found = m_senjutsu.find(skillId);
  return found == m_senjutsu.end() ? 0 : found->second;
}

const Value& CharacterManagerBase::clanData() const { return platform::at(m_record, "clan"); }

// Frees the strings that getFace and the other gear getters gave views of, so no such view may be
// used after this call.
void CharacterManagerBase::destroy() {
  m_talents.clear();
  m_senjutsu.clear();
  m_record = Value();
}

}  // namespace dw
