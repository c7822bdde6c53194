#pragma once
// The art an id asks for: the movie of the content tree ("<folder>/<id>.dwm") that the client loads for it, by
// the id's kind (skills, gear and clothes, stock items, pets, NPC and enemy bodies, battle backgrounds). ArtForIdsTest
// walks the fixture data with it; the walk keeps, for each movie, who asked for it.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Regex.h"

namespace dw::test {

// movie path ("items/wpn_1") -> where its id was found
using ArtWants = std::map<std::string, std::set<std::string>>;

namespace art_detail {

struct Kind {
  const char* pattern;
  const char* folder;
};
inline const Kind KINDS[] = {
  { R"(skill_\d+)", "skills" },
  { R"(sen_\d{6}(?:_v\d+)?)", "skills" },  // sage-mode skills ("sen_8016" of the server is a stem of them)
  { R"(wpn_\d+)", "items" },
  { R"(back_\d+)", "items" },
  { R"(accessory_\d+)", "items" },
  { R"(set_\d+_(?:[01]|%s))", "items" },
  { R"(hair_\d+_(?:[01]|%s))", "items" },
  { R"(material_\d+)", "materials" },
  { R"(essential_\d+)", "essentials" },
  { R"(item_\d+)", "consumables" },
  { R"(pet_\d+)", "pets" },
  { R"(ene_\d+)", "enemy" },
  { R"(npc_\d+)", "npcs" },
  { R"(mission_\d+)", "mission" },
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

inline std::string folderOf(const std::string& id) {
  for (const Kind& k : KINDS)
    if (std::regex_match(id, std::regex(k.pattern))) return k.folder;
  return "";
}

inline void want(const std::string& id, const std::string& who, ArtWants& wants) {
  // "back_00" and "accessory_00" mean no item; "%s" stands for the character's gender, 0 or 1.
  if (id == "back_00" || id == "accessory_00") return;
  // The one skill left without a movie on purpose: the screens' handling of a movie that cannot be had is tested
  // with it (fixtures/art/GameDataArt.cpp).
  if (id == "skill_4004") return;
  if (id.size() > 2 && id.compare(id.size() - 2, 2, "%s") == 0) {
    for (const char* gender : { "0", "1" }) want(id.substr(0, id.size() - 2) + gender, who, wants);
    return;
  }
  const std::string folder = folderOf(id);
  if (!folder.empty()) wants[folder + "/" + id].insert(who);
}

}  // namespace art_detail

// The ids in a text. A script's lines are commands over part paths, whose names are not ids: only the text a
// `wait text` line waits for counts there.
inline void wantIdsIn(std::string_view text, const std::string& who, ArtWants& wants, bool script) {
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
    body = std::string(text);
  }
  for (auto it = std::sregex_iterator(body.begin(), body.end(), art_detail::idPattern()); it != std::sregex_iterator();
       ++it)
    art_detail::want((*it)[2].str(), who, wants);
}

// The art a game-data file's rows ask for: each row's own id (skills, items, pets, NPCs, enemies) and, for missions,
// the background, the enemies and the reward materials.
inline void wantGameDataArt(const std::string& file, const nlohmann::json& document, ArtWants& wants) {
  static const std::set<std::string> BY_ID = { "skills", "library", "pet", "npc", "enemy" };
  if (!document.is_array()) return;
  const std::string who = "game data " + file;
  for (const auto& row : document) {
    if (!row.is_object()) continue;
    if (BY_ID.count(file) && row.contains("id") && row["id"].is_string()) art_detail::want(row["id"], who, wants);
    if (file != "mission") continue;
    const std::string mission = who + " " + row.value("id", std::string());
    if (row.contains("bg") && row["bg"].is_string()) art_detail::want(row["bg"], mission, wants);
    if (row.contains("enemies") && row["enemies"].is_array())
      for (const auto& enemy : row["enemies"])
        if (enemy.is_string()) art_detail::want(enemy, mission, wants);
    if (row.contains("rewards") && row["rewards"].is_object() && row["rewards"].contains("materials"))
      for (const auto& material : row["rewards"]["materials"])
        if (material.is_string()) art_detail::want(material, mission, wants);
  }
}

// The wanted movies the content tree lacks, in order.
inline std::vector<std::string> missingArt(const ArtWants& wants, const std::filesystem::path& content) {
  std::vector<std::string> missing;
  for (const auto& [path, who] : wants)
    if (!std::filesystem::exists(content / (path + ".dwm"))) missing.push_back(path);
  return missing;
}

}  // namespace dw::test
