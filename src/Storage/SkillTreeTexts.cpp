/*
 * Lookups try the loaded game data first; for senjutsu modes and skills, constant tables fill in
 * when the settings have no entry. A settings entry replaces the built-in row whole, as fields are
 * never merged between the two. Senjutsu skill rows are not stored ready-made: the key is taken
 * apart, checked against the tree tables and turned into a new record whose ids and links come
 * from one id function. Learning costs read nothing from the settings and come straight from small
 * arrays, with a range check before each index. Nothing here keeps state of its own between calls.
 */
#include "Storage/SkillTreeTexts.h"

#include <array>
#include <cctype>

#include "Storage/GameData.h"

namespace dw {

namespace {

// The entry of a named setting under a key, shared with the setting; none when it is missing or null.
SettingEntry settingEntry(std::string_view setting, std::string_view key) {
  auto data = GameData::get(setting);
  if (!data->is_object()) return nullptr;
  auto it = data->find(key);
  if (it == data->end() || it->is_null()) return nullptr;
  // The pointer aims at the entry but shares ownership of the whole setting, so the entry stays
  // valid while a caller holds it. Writing through it changes the setting itself.
  return SettingEntry(data, &*it);
}

// One built-in mode row, found by its mode key. Each row in the table has a price in either tokens
// or gold, with 0 for the other.
struct SageMode {
  std::string_view mode, name, description;
  int token, gold;
};
constexpr SageMode kSageModes[] = {
  { "other", "Other", "Other", 1000000, 0 },
  { "toad", "Toad Sage Mode", "Learned at the marsh shrines, it turns nature energy into crushing, heavy strikes.", 0,
    2000000 },
  { "snake", "Snake Sage Mode",
    "Taught in the cavern temples, it favours venom, speed and strikes that slip past guard.", 0, 2000000 },
  { "slug", "Slug Sage Mode", "Passed down by the forest healers, it mends wounds and wears the foe down slowly.", 3500,
    0 },
  { "monkey", "Monkey Sage Mode", "Born on the cliff monasteries, it blends agility with a relentless flurry of blows.",
    3500, 0 },
  { "shark", "Shark Sage Mode", "Forged on the storm coasts, it drinks the foe's chakra to feed its own.", 3500, 0 },
  { "wood", "Nature Sage Mode", "Grown from the old groves, it binds the field with roots and restores its user.", 3500,
    0 },
  { "kyubi", "Kyubi Sage Mode", "Drawn from a bound fox spirit, it burns with raw power at a price in health.", 3500,
    0 },
  { "fire", "Burning Heart Sage Mode", "Kindled in the ember valleys, it turns resolve into searing, spreading flame.",
    3500, 0 },
};

struct SenjutsuTree {
  std::string_view mode;
  // Techniques 1 to 10; a name starting "*" is a passive skill.
  std::array<std::string_view, 10> techniques;
  // Prerequisites of skills 1 to 10 by skill number within the mode (0: none).
  std::array<std::array<int, 2>, 10> links;
};

// Position n - 1 holds the links of skill n, while the values inside are skill numbers counted
// from 1. Skills 3, 4 and 5 all hang from 2, and skill 10 is reached through 1, 2, 4, 8 and 9.
constexpr std::array<std::array<int, 2>, 10> kCommonLinks = {
  { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 2, 0 }, { 2, 0 }, { 3, 0 }, { 5, 0 }, { 4, 0 }, { 8, 0 }, { 9, 0 } }
};

// The "other" tree fills only two technique slots and leaves eight empty, so its skill count has
// to be checked before a slot is read.
constexpr SenjutsuTree kTrees[] = {
  { "other", { "*Still Breath", "*Quiet Mind" }, {} },
  { "toad",
    { "Croaking Tide", "Mire Hammer", "Lily Pad Rush", "Bellowing Gale", "*Toadstone Hide", "Swamp Oil Volley",
      "Great Leap Crash", "Marsh King's Call", "Frog Chorus Seal", "Thousand Pond Deluge" },
    { { { 0, 0 }, { 1, 0 }, { 1, 0 }, { 2, 0 }, { 2, 0 }, { 3, 0 }, { 3, 0 }, { 4, 5 }, { 6, 7 }, { 8, 9 } } } },
  { "snake",
    { "Coil Strike", "Shed Skin Feint", "Fang Lattice", "Cavern Venom", "*Scale Ward", "Serpent Dance",
      "Hundred Coil Bind", "Twin Fang Rain", "Eclipse Hood", "Eight Head Descent" },
    { { { 0, 0 }, { 0, 0 }, { 1, 2 }, { 3, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 }, { 4, 5 }, { 8, 0 }, { 9, 0 } } } },
  { "slug",
    { "Salt Mist", "Mending Dew", "Acid Trail", "Split Body Guard", "*Moss Blood", "Corrosive Wave", "Healer's Circle",
      "Dissolving Embrace", "Grove Rebirth", "Great Slug Flood" },
    kCommonLinks },
  { "monkey",
    { "Staff Whirl", "Cliff Bound Kick", "Iron Tail Sweep", "Mountain Splitter", "*Stone Monkey Body",
      "Cloud Step Flurry", "Thousand Staff Prison", "Summit Roar", "Banana Leaf Storm", "Heaven Shaking Staff" },
    kCommonLinks },
  { "shark",
    { "Riptide Maw", "Brine Fin Slash", "Chakra Drinker", "Depth Charge Dive", "*Gill Breathing", "Reef Shredder",
      "Blood Scent Frenzy", "Whirlpool Prison", "Abyssal Jaws", "Storm Sea Devourer" },
    kCommonLinks },
  { "wood",
    { "Root Snare", "Bark Armour", "Seed Barrage", "Thorn Garden", "*Sap Veins", "Living Canopy", "Grove Guardian",
      "Bloom of Renewal", "Forest Cradle", "World Tree Ascension" },
    kCommonLinks },
  { "kyubi",
    { "Fox Fire Claw", "Tail Lash", "Spirit Cloak", "Howling Flame", "*Bound Spirit Vigour", "Nine Flame Orbs",
      "Crimson Rampage", "Fox Bomb", "Spirit Chain Break", "Nine Tails Eclipse" },
    kCommonLinks },
  { "fire",
    { "Ember Palm", "Cinder Step", "Heat Haze Veil", "Kiln Breaker", "*Burning Resolve", "Ash Storm", "Phoenix Dive",
      "Molten Crown", "Valley Inferno", "Heart of the Sun" },
    kCommonLinks },
};

// Skill id of technique n (1 to 10) of a mode.
std::string senjutsuSkillId(std::string_view mode, int n) {
  if (mode == "other") return n == 1 ? "skill_3500" : "skill_3000";
  if (mode == "toad") return "skill_" + std::to_string(3000 + n);
  if (mode == "snake") return "skill_" + std::to_string(3100 + n);
  if (mode == "slug") return "skill_" + std::to_string(3200 + n);
  // These two ids stand outside the stem pattern and must be tested before it; otherwise skill 2
  // of "wood" would come out as "sen_801511".
  if (mode == "wood" && n == 2) return "sen_111511_v2";
  if (mode == "kyubi" && n == 9) return "sen_111381_v2";
  // The last stem serves every mode not matched before it; among the trees above that is only
  // "fire".
  std::string_view stem = mode == "monkey"  ? "sen_8016"
                          : mode == "shark" ? "sen_8014"
                          : mode == "wood"  ? "sen_8015"
                          : mode == "kyubi" ? "sen_8013"
                                            : "sen_8017";
  // The skill is numbered from 0 here, which keeps it to one digit for 1 to 10: skill 1 of
  // "monkey" gives "sen_801601" and skill 10 gives "sen_801691".
  return std::string(stem) + std::to_string(n - 1) + "1";
}

// Passive skills share one sentence per mode, so the technique name appears only in the text of
// active ones.
std::string describe(std::string_view mode, std::string_view technique, bool passive) {
  std::string m(mode);
  if (passive)
    return "(Passive) The " + m +
           " sage's body holds nature energy, raising the user's strength while this skill is learned.";
  return "A " + m + " sage technique: " + std::string(technique) + " strikes with gathered nature energy.";
}

// Splits a key such as "senjutsu_toad_skill_8" into mode "toad" and number 8, and gives null for
// any key that doesn't fit exactly.
SettingEntry builtInSkill(std::string_view key) {
  constexpr std::string_view head = "senjutsu_";
  constexpr std::string_view mid = "_skill_";
  if (key.substr(0, head.size()) != head) return nullptr;
  size_t at = key.rfind(mid);
  // In "senjutsu_skill_3" the two markers share an underscore: the second is found at 8, before
  // the head's end at 9. Without this check the length of the mode below would wrap round.
  if (at == std::string_view::npos || at < head.size()) return nullptr;
  std::string_view mode = key.substr(head.size(), at - head.size());
  std::string_view number = key.substr(at + mid.size());
  // Two digits at most keep the number below 100, so the sum below can't overflow.
  if (number.empty() || number.size() > 2) return nullptr;
  int n = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return nullptr;
    n = n * 10 + (c - '0');
  }
  for (const auto& tree : kTrees) {
    if (tree.mode != mode) continue;
    int count = mode == "other" ? 2 : 10;
    // Writing the number back out refuses leading zeros: "03" reads as 3 but doesn't equal "3", so
    // each skill has just one valid key.
    if (n < 1 || n > count || std::to_string(n) != number) return nullptr;
    std::string_view technique = tree.techniques[n - 1];
    bool passive = technique.front() == '*';
    if (passive) technique.remove_prefix(1);
    auto row = std::make_shared<platform::Value>(platform::Value::object());
    (*row)["id"] = senjutsuSkillId(mode, n);
    (*row)["name"] = "Senjutsu: " + std::string(technique);
    (*row)["description"] = describe(mode, technique, passive);
    (*row)["order"] = n;
    // A 0 leaves the field out. Skill 8 of "toad" has links 4 and 5, giving link1 "skill_3004" and
    // link2 "skill_3005"; going through the id function also gives links to the irregular ids
    // correctly.
    const auto& links = tree.links[n - 1];
    if (links[0]) (*row)["link1"] = senjutsuSkillId(mode, links[0]);
    if (links[1]) (*row)["link2"] = senjutsuSkillId(mode, links[1]);
    return row;
  }
  return nullptr;
}

}  // namespace

// Talents have no built-in rows, so a missing entry comes back as null.
SettingEntry TalentInfo::getTalentInfos(std::string_view talentId) { return settingEntry("talent_info", talentId); }

SettingEntry TalentSkillDescriptions::getTalentSkillDescriptions(std::string_view key) {
  return settingEntry("talent_description", key);
}

// The result may be the settings' shared value or a record made for this call, so callers should
// treat it as read-only.
SettingEntry SenjutsuInfo::getSenjutsuInfo(std::string_view mode) {
  if (auto entry = settingEntry("senjutsu_info", mode)) return entry;
  for (const auto& m : kSageModes) {
    if (m.mode != mode) continue;
    return std::make_shared<platform::Value>(platform::Value { { "name", std::string(m.name) },
                                                               { "description", std::string(m.description) },
                                                               { "premium", false },
                                                               { "token", m.token },
                                                               { "gold", m.gold } });
  }
  return nullptr;
}

std::string SenjutsuInfo::displayName(std::string_view mode) {
  if (auto row = getSenjutsuInfo(mode)) {
    const platform::Value& name = platform::at(*row, "name");
    if (name.is_string() && !name.get_ref<const std::string&>().empty()) return name.get<std::string>();
  }
  std::string out(mode);
  // The cast matters because toupper is undefined for negative char values. Only the first byte
  // changes: an unknown mode "lava" becomes "Lava Sage Mode".
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out + " Sage Mode";
}

SettingEntry SenjutsuSkillDescriptions::getSenjutsuSkillDescriptions(std::string_view key) {
  if (auto entry = settingEntry("senjutsu_description", key)) return entry;
  return builtInSkill(key);
}

// Counts by asking for keys 1 to 10 of every tree, so it follows the same checks as a real lookup:
// eight trees of ten and two for "other" make 82.
size_t SenjutsuSkillDescriptions::builtInCount() {
  size_t n = 0;
  for (const auto& tree : kTrees)
    for (int i = 1; i <= 10; ++i)
      if (builtInSkill("senjutsu_" + std::string(tree.mode) + "_skill_" + std::to_string(i))) ++n;
  return n;
}

namespace {
// Shared by talent and senjutsu levels, so a change here alters both. The cost of level n is at n
// - 1: level 3 costs 25.
constexpr int kLevelCosts[10] = { 5, 10, 25, 50, 100, 200, 300, 450, 600, 800 };
}  // namespace

std::optional<platform::Value> TalentLevelLearnRequirements::getSkillRequirements(int level) {
  if (level < 1 || level > 10) return std::nullopt;
  return platform::Value { { "tp", kLevelCosts[level - 1] } };
}

std::optional<platform::Value> SenjutsuLevelLearnRequirements::getSkillRequirements(int level) {
  if (level < 1 || level > 10) return std::nullopt;
  return platform::Value { { "ss", kLevelCosts[level - 1] } };
}

std::optional<platform::Value> PetLearnRequirements::getSkillRequirements(int skillNumber) {
  struct Cost {
    int golds, tokens, m1, m2, m3, m4, m5;
  };
  static constexpr Cost kCosts[] = {
    { 10000, 50, 0, 0, 0, 0, 0 },  { 20000, 80, 5, 0, 0, 0, 0 },   { 30000, 120, 6, 4, 2, 0, 0 },
    { 40000, 150, 8, 6, 4, 0, 0 }, { 50000, 200, 10, 8, 6, 4, 2 },
  };
  // The costs start at skill 2, so skill 1 gives no record, just like a number above 6. The five
  // rows match 2 to 6 exactly; adding a row means moving the upper bound too.
  if (skillNumber < 2 || skillNumber > 6) return std::nullopt;
  const Cost& c = kCosts[skillNumber - 2];
  // Materials that aren't needed are still written, as 0: skill 4 gives 30000 golds, 120 tokens
  // and materials 6, 4, 2, 0, 0.
  return platform::Value { { "golds", c.golds },    { "tokens", c.tokens },  { "material_01", c.m1 },
                           { "material_02", c.m2 }, { "material_03", c.m3 }, { "material_04", c.m4 },
                           { "material_05", c.m5 } };
}

}  // namespace dw
