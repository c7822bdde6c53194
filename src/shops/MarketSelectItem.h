#pragma once
// The market's item pickers on the category grid (shops/MarketGrid.h):
// - "Popups.MarketSelectItem", opened from the sell screen: the tradable items and pets the player owns, 24 a page,
//   a select button over each; a click hands an unequipped one to the sell screen and closes the popup. It asks the
//   pet service for the player's pets first ("getPets"; a failed answer counts as no pets), then the market data.
// - "Popups.MarketTradableItems", opened from the sell screen or the picker: every tradable id, 32 a page, for
//   browsing, on the category it was opened with (its argument, a category button's name) or the first one listed.
//
// Art (fixtures/art/Market.cpp): the grid's parts, icon0.. (each with icon.iconHolder and skillIcon.iconHolder),
// the picker's select0 .. select23 and btn_MarketTradableItems.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shops/MarketGrid.h"

namespace dw {

class MarketMain;

class MarketSelectItem : public MarketGrid {
 public:
  static constexpr std::string_view NAME = "Popups.MarketSelectItem";
  static constexpr int PAGE = 24;
  static constexpr std::string_view NOTHING_TO_SELL = "You do not own anything that can be sold on the Market.";
  static constexpr std::string_view EQUIPPED = "You can not trade equipped items !";

  MarketSelectItem(main& shell, const platform::Value& argument = nullptr);

  // Whether the player wears or has equipped the id.
  static bool isItemEquipped(std::string_view id);

  struct Pet {
    std::string pet_swf;
    int64_t pet_id { 0 };
  };
  const std::vector<Pet>& pets() const { return m_pets; }
  void pick(int slot);

 protected:
  bool available(const market::MarketCategory& category) const override;
  std::vector<std::string> source(const market::MarketCategory& category) override;
  void kept(const std::vector<size_t>& indexes) override;
  void hideSlots() override;
  void showSlot(int slot, size_t index) override;
  std::string hoverTarget(int slot) const override { return "select" + std::to_string(slot); }

 private:
  struct Record {
    bool equipped { false };
    int64_t petId { 0 };
  };
  void onPets(const platform::Value& reply);
  const Pet* firstPet(std::string_view swf) const;

  std::weak_ptr<MarketMain> m_sell;
  std::vector<Pet> m_pets;
  std::vector<Record> m_sourceRecords, m_records;
};

class MarketTradableItems : public MarketGrid {
 public:
  static constexpr std::string_view NAME = "Popups.MarketTradableItems";
  static constexpr int PAGE = 32;

  MarketTradableItems(main& shell, const platform::Value& category = nullptr);

 protected:
  bool available(const market::MarketCategory& category) const override;
  std::vector<std::string> source(const market::MarketCategory& category) override;
};

}  // namespace dw
