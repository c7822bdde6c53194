#pragma once
// The character card that the own profile and a friend's profile both draw: name, id, level and XP, the element
// points, the battle figures, rank, emblem, elements, talents and the class badge.
#include <string_view>
#include <utility>

#include "shell/Screen.h"

namespace dw::profilecard {

inline constexpr Screen::Part PARTS[] = {
  { "txt_name", Screen::Text },         { "txt_id", Screen::Text },        { "txt_lvl", Screen::Text },
  { "txt_xp", Screen::Text },           { "xpBar", Screen::Object },       { "txt_wind", Screen::Text },
  { "txt_fire", Screen::Text },         { "txt_lightning", Screen::Text }, { "txt_water", Screen::Text },
  { "txt_earth", Screen::Text },        { "txt_hp", Screen::Text },        { "txt_cp", Screen::Text },
  { "txt_agility", Screen::Text },      { "txt_crit", Screen::Text },      { "txt_dodge", Screen::Text },
  { "txt_purify", Screen::Text },       { "txt_accuracy", Screen::Text },  { "rankMC", Screen::Clip },
  { "emblemMC", Screen::Clip },         { "element_1", Screen::Clip },     { "element_2", Screen::Clip },
  { "element_3", Screen::Clip },        { "talent_1", Screen::Clip },      { "talent_2", Screen::Clip },
  { "talent_3", Screen::Clip },         { "classMC", Screen::Clip },       { "char_mc", Screen::Holder },
  { "clanLogoHolder", Screen::Holder },
};

// The figures shown as a percentage: the card's text and the stat it shows.
inline constexpr std::pair<std::string_view, std::string_view> PERCENT_FIGURES[] = {
  { "txt_crit", "critical" }, { "txt_dodge", "dodge" }, { "txt_purify", "purify" }, { "txt_accuracy", "accuracy" }
};

}  // namespace dw::profilecard
