#pragma once
// Parts-table fragments the event screens compose their tables of (shell/PartsTable.h): the pages and rows that
// several event screens' art has alike. A prize slot is the holder of events/BossEvent.h with its amount and owned
// texts, and its preview button where the screen shows one.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "shell/PartsTable.h"
#include "shell/Screen.h"

namespace dw::eventparts {

// The hub page menuMC of a boss-event menu: its close, its reward list, milestone and battle buttons, and the
// menu's own buttons (`own`).
inline PartsTable hub(std::initializer_list<Screen::Part> own) {
  return PartsTable { { "menuMC", Screen::Holder } }
      .add({ { "btn_close" }, { "btn_rewardList" }, { "btn_milestone" }, { "btn_battle" } }, "menuMC")
      .add(own, "menuMC");
}

// A prize slot's amount and owned texts.
inline constexpr Screen::Part SLOT[] = { { "amountTxt", Screen::Text }, { "ownedTxt", Screen::Text } };
// A prize slot with its preview button.
inline constexpr Screen::Part PRIZE[] = { { "amountTxt", Screen::Text },
                                          { "ownedTxt", Screen::Text },
                                          { "btn_preview", Screen::Object } };
// Rows that are single parts (hearts, buttons).
inline constexpr std::span<const Screen::Part> NONE {};

// The prize slot `slot` with its children (`each`) below it.
inline PartsTable prize(std::string_view slot, std::span<const Screen::Part> each = PRIZE) {
  return PartsTable { { slot, Screen::Holder } }.add(each, slot);
}

// A reward list's rows item_0 .. item_<rows - 1>, each of `cells` slots iconMC_0 .. (the slot's children `each`).
inline PartsTable listRows(int rows, int cells, std::span<const Screen::Part> each = SLOT) {
  return PartsTable {}.rows("item_", rows, PartsTable {}.rows("iconMC_", cells, each));
}

// A tier of a milestone track (reward_0 ..): its requirement, its claim button, its prize slot iconMc and, where the
// art has one (`lock` names it), its lock.
inline PartsTable milestoneTier(std::string_view lock = "") {
  PartsTable t = PartsTable { { "txt_requiredBattle", Screen::Text }, { "btn_claim" } }.add(prize("iconMc"));
  if (!lock.empty()) t.add({ { lock } });
  return t;
}

// A row of a training page (skill_0 ..): the skill's name, its two prices and buy buttons, the emblem button, the
// owned tick and its prize slot iconMC.
inline PartsTable trainingRow() {
  return PartsTable {
    { "txt_skill", Screen::Text },
    { "price_0", Screen::Text },
    { "price_1", Screen::Text },
    { "tick" },
    { "btn_buy_0" },
    { "btn_buy_1" },
    { "btn_emblem" }
  }.add(prize("iconMC"));
}

// The skill preview page previewMC (its close, its replay and the animation's holder).
inline constexpr Screen::Part SKILL_PREVIEW[] = { { "previewMC", Screen::Holder },
                                                  { "previewMC.btn_close" },
                                                  { "previewMC.btn_replay" },
                                                  { "previewMC.skillMc", Screen::Holder } };
// The item preview page previewItemMC (its close and the figure that wears the item).
inline constexpr Screen::Part ITEM_PREVIEW[] = { { "previewItemMC", Screen::Holder },
                                                 { "previewItemMC.btn_close" },
                                                 { "previewItemMC.char_mc", Screen::Holder } };
// The reward list page rewardListMC with its close and the way to the material market, and its rows.
inline PartsTable rewardList(int rows, int cells, std::span<const Screen::Part> each = PRIZE) {
  return PartsTable { { "rewardListMC", Screen::Holder }, { "rewardListMC.btn_close" }, { "rewardListMC.btn_mm" } }.add(
      listRows(rows, cells, each), "rewardListMC");
}

}  // namespace dw::eventparts
