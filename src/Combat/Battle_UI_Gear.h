#pragma once
// The item bag of a battle: the consumables the character owns that the catalogue knows, ten a page, each usable on
// the turn of the player's unit the bag was opened for. The server is told of each use first; after its yes the
// count drops by one and, in a PvE battle, the item takes effect here: recovery, buffs and debuffs, the capture
// scrolls of the hunt and the new-year battles, the run-away item; then the turn passes. In a PvP battle the bag
// only reports the item (BattleAnimationEvent::ITEM_USE on itself) and the PvP server decides what follows.
//
// Art: "Panels.Battle_UI_Gear" (fixtures/art/Gear.cpp): ten slots `item_0` .. `item_9`, each with
// `iconMc.iconHolder`, `amtTxt`, `lvlTxt`, `lockMc` and `btn_use`; `btn_prev`, `btn_next`, `btn_close` and the page
// label `txt_page`.
//
// What a caller may rely on:
// - Each opening builds the list of that moment and shows page 1; the acting slot is fixed when the bag is built.
// - The delayed steps of an item (200, 500, 750 and 1200 ms) are timers of the battle screen: they run after the
//   bag has closed and stop when the battle is torn down.
// - A use refused by the battle kind or by the server shows the bag again with nothing spent.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/Pager.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class Battle;
class Combatant;
class ToolTip;

class Battle_UI_Gear : public Screen {
 public:
  static constexpr std::string_view NAME = "Panels.Battle_UI_Gear";
  static constexpr int PAGE_SIZE = 10;
  static constexpr std::string_view SEALING_SCROLL = "item_52", SURE_SEALING_SCROLL = "item_53", SUSHI = "item_54",
                                    NEW_YEAR_SCROLL = "item_58", RUN_AWAY = "item_01";
  static constexpr std::string_view SEAL_REFUSED = "Sealing Scroll can be used during Dragon Hunt Battles.";
  static constexpr std::string_view NEW_YEAR_REFUSED =
      "Chinese Sealing Scroll can be used during Chinese New Year Battles.";
  static constexpr int64_t CAPTURE_DEAD_MS = 200, CAPTURE_MS = 1200, CAPTURE_FAILED_MS = 500, RUN_MS = 200,
                           SUSHI_MS = 500, RECOVERED_MS = 750;

  // The shell's form: the battle screen is the shell's, the acting slot its agility bar's.
  Battle_UI_Gear(main& shell, const platform::Value& argument = nullptr);
  // The battle screen (may be null: a PvP battle) and the acting slot given.
  Battle_UI_Gear(main& shell, std::shared_ptr<Battle> combat, int slot);

  // --- rules (no screen needed) -----------------------------------------------------------------------------------
  // The owned consumable entries the catalogue lists, capture scrolls of the battle kind first.
  static std::vector<std::string> usableEntries(const std::string& owned);
  // A recovery entry's amount before bonuses, for a unit's maxima; 0 for an unknown name.
  static int32_t recoverAmount(const platform::Value& entry, int32_t maxHp, int32_t maxCp, int32_t maxSp);
  // The entries in their order with those of the ids first; both groups keep their order.
  static std::vector<std::string> captureScrollsFirst(const std::vector<std::string>& entries);

  // --- what a player meets ----------------------------------------------------------------------------------------
  void changePagination(bool next);
  // The use button of slot N of the shown page.
  void handleItemUse(int slotIndex);
  void closePanel();

  const std::vector<std::string>& character_usable_items() const { return m_items; }
  int current_page() const { return m_pager.page(); }
  int total_page() const { return m_pager.pages(); }
  int current_number() const { return m_slot; }

 private:
  void build();
  void hideItems();
  void getUsableItemsAndUpdateDisplay();
  void updatePageNumberDisplay();
  void displayUsableItems();
  void toolTiponOver(int slotIndex);
  void toolTiponOut();
  void onUseItem();
  // A refused use: the bag shows itself again, nothing spent.
  void refuse(std::string_view message, bool popup);
  std::shared_ptr<Combatant> actingUnit() const;

  void teardown() override;

  std::weak_ptr<Battle> m_combat;
  int m_slot { 0 };
  std::vector<std::string> m_usable;  // catalogue consumable ids
  std::vector<std::string> m_items;  // owned entries shown ("id:count")
  Pager m_pager { PAGE_SIZE };
  struct SlotInfo {
    std::string name, level, description;
  };
  std::array<SlotInfo, PAGE_SIZE> m_info;
  struct Cache {
    std::string id;
    platform::Value effect;
  };
  std::optional<Cache> m_cache;
  bool m_using { false };  // a use waits for the server
  std::shared_ptr<ToolTip> m_tooltip;
  std::vector<std::pair<std::weak_ptr<platform::display::EventDispatcher>, std::string>> m_slotListeners;
};

// The run of an item once the bag has closed: the capture, the run-away, the sushi's scan and the recovery on the
// battle screen, each delayed step a timer of that screen. Null battle (a PvP battle): nothing but the run's end.
namespace battle_items {
void takeEffect(const std::shared_ptr<Battle>& combat, int slot, const std::string& id, const platform::Value& effect);
void recoverWithItem(Combatant& unit, const platform::Value& effect);
void onRunWithItem(const std::shared_ptr<Battle>& combat, int slot);
}  // namespace battle_items

}  // namespace dw
