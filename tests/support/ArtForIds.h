#pragma once
// The ids of items, skills, pets, enemies, NPCs, missions and battle backgrounds found in a text, and what each one
// needs: its movie in the content tree ("<folder>/<id>.dwm", the placeholder art the client loads for it) and its
// row in the fixture game data (the catalogue the client names it from). ArtForIdsTest walks the local server's
// fixtures, its handlers and the game data with it; the walk keeps, for each id, who named it.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ListReads.h"
#include "support/Regex.h"

namespace dw::test {

// id ("wpn_1") -> where it was found
using IdWants = std::map<std::string, std::set<std::string>>;

namespace art_detail {

struct Kind {
  const char* pattern;
  const char* folder;  // the content folder of its movie; nullptr: it has no movie of its own
  const char* file;  // the game-data file that holds its row; nullptr: it is art only
};
inline const Kind KINDS[] = {
  { R"(skill_\d+)", "skills", "skills" },
  { R"(sen_\d{6}(?:_v\d+)?)", "skills", "skills" },  // sage-mode skills ("sen_8016" of the server is a stem of them)
  { R"(wpn_\d+)", "items", "library" },
  { R"(back_\d+)", "items", "library" },
  { R"(accessory_\d+)", "items", "library" },
  { R"(set_\d+_(?:[01]|%s))", "items", "library" },
  { R"(hair_\d+_(?:[01]|%s))", "items", "library" },
  { R"(material_\d+)", "materials", "library" },
  { R"(essential_\d+)", "essentials", "library" },
  { R"(item_\d+)", "consumables", "library" },
  { R"(pet_\d+)", "pets", "pet" },
  { R"(ene_\d+)", "enemy", "enemy" },
  { R"(npc_\d+)", "npcs", "npc" },
  { R"(msn_\d+)", nullptr, "mission" },  // a mission: its row names its background, enemies and rewards
  { R"(mission_\d+)", "mission", nullptr },  // a battle background
};

inline const std::regex& idPattern() {
  static const std::regex pattern = [] {
    std::string alternatives;
    for (const Kind& k : KINDS) alternatives += (alternatives.empty() ? "" : "|") + std::string(k.pattern);
    // Not inside a longer name ("enemy_ene_1", "ui_skill_1"), and not a part of a part path ("actionBar.skill_0").
    return std::regex("(^|[^A-Za-z0-9_.])(" + alternatives + ")(?![A-Za-z0-9_])");
  }();
  return pattern;
}

inline const Kind* kindOf(const std::string& id) {
  for (const Kind& k : KINDS)
    if (std::regex_match(id, std::regex(k.pattern))) return &k;
  return nullptr;
}

inline void want(const std::string& id, const std::string& who, IdWants& wants) {
  // "back_00" and "accessory_00" mean no item; "%s" stands for the character's gender, 0 or 1.
  if (id == "back_00" || id == "accessory_00") return;
  if (id.size() > 2 && id.compare(id.size() - 2, 2, "%s") == 0) {
    for (const char* gender : { "0", "1" }) want(id.substr(0, id.size() - 2) + gender, who, wants);
    return;
  }
  if (kindOf(id)) wants[id].insert(who);
}

// Ids that lack their movie or their row on purpose, for the screens' handling of what cannot be had.
inline bool leftOutOnPurpose(const std::string& id, bool art) {
  // The one skill of the game data without a movie (fixtures/art/GameDataArt.cpp).
  if (art && id == "skill_4004") return true;
  // The normal shop's weapon that has neither a row nor a movie (fixtures/gamedata/DrawFixedRows.cpp), and the style
  // shop's preview hairs, never sold, which the catalogue lacks (devserver/lib/accountShop.js).
  static const std::set<std::string> NO_ROW = { "hair_14_0", "hair_14_1", "hair_15_0", "hair_16_1" };
  return id == "wpn_79" || (!art && NO_ROW.count(id));
}

}  // namespace art_detail

// The ids in a text. A script's lines are commands over part paths, whose names are not ids: only the text a
// `wait text` line waits for counts there. In a handler's source an id ending in a template ("set_588_${g}") is
// the id of the character's gender.
inline void wantIdsIn(std::string_view text, const std::string& who, IdWants& wants, bool script) {
  std::string body;
  if (script) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      start = end + 1;
      if (line.rfind("wait text ", 0) != 0) continue;
      const size_t path = line.find(' ', 10);
      if (path != std::string_view::npos) body.append(line.substr(path)).push_back('\n');
    }
  } else {
    static const std::regex genderTemplate(R"(((?:set|hair)_\d+_)\$\{[^}]*\})");
    body = std::regex_replace(std::string(text), genderTemplate, "$1%s");
  }
  for (auto it = std::sregex_iterator(body.begin(), body.end(), art_detail::idPattern()); it != std::sregex_iterator();
       ++it)
    art_detail::want(ITEM_OF(*it, 2).str(), who, wants);
}

// The ids a game-data file names: its rows' own ids and every id its rows and records name (a mission's background,
// enemies and reward materials, an event's bosses and prizes, the shops' lists).
inline void wantGameDataIds(const std::string& file, const nlohmann::json& document, IdWants& wants) {
  wantIdsIn(document.dump(), "game data " + file, wants, false);
}

// The ids of each game-data file's rows: file -> ids.
using GameDataRows = std::map<std::string, std::set<std::string>>;

inline void addGameDataRows(const std::string& file, const nlohmann::json& document, GameDataRows& rows) {
  if (!document.is_array()) return;
  for (const auto& row : document)
    if (row.is_object() && row.contains("id") && row["id"].is_string()) rows[file].insert(row["id"].get<std::string>());
}

// The wanted ids whose movie the content tree lacks, as "<folder>/<id>", in order.
inline std::vector<std::string> missingArt(const IdWants& wants, const std::filesystem::path& content) {
  std::vector<std::string> missing;
  for (const auto& [id, who] : wants) {
    const art_detail::Kind* kind = art_detail::kindOf(id);
    if (!kind || !kind->folder || art_detail::leftOutOnPurpose(id, true)) continue;
    const std::string path = std::string(kind->folder) + "/" + id;
    if (!std::filesystem::exists(content / (path + ".dwm"))) missing.push_back(path);
  }
  return missing;
}

// The wanted ids whose game-data file has no row of that id, as "<file> <id>", in order.
inline std::vector<std::string> missingRows(const IdWants& wants, const GameDataRows& rows) {
  std::vector<std::string> missing;
  for (const auto& [id, who] : wants) {
    const art_detail::Kind* kind = art_detail::kindOf(id);
    if (!kind || !kind->file || art_detail::leftOutOnPurpose(id, false)) continue;
    const auto file = rows.find(kind->file);
    if (file == rows.end() || !file->second.count(id)) missing.push_back(std::string(kind->file) + " " + id);
  }
  return missing;
}

}  // namespace dw::test
