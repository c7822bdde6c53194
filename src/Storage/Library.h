#pragma once
// The item catalogue: weapons, clothing sets, back items, hairs, accessories, materials, essentials and consumables,
// built from the "library" file or, in the web build, from tab-separated rows that are parsed on first use.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/data/Catalogue.h"

namespace dw {

struct ItemRecord {
  Field item_id, item_type, item_name, item_level, item_description, item_damage, item_premium, item_buyable,
      item_sellable, item_buyable_clan, item_price_gold, item_price_tokens, item_price_prestige, item_price_pvp,
      item_price_merit, item_price_coop, item_sell_price, item_mp, category, anims;
  // Present only when the row has them.
  Field catalog_hidden, item_na, item_usable, effect, attack_type;

  static const RecordSpec<ItemRecord>& spec();
  platform::Value toValue() const { return spec().toValue(*this); }
};

class Library {
 public:
  using Ptr = std::shared_ptr<ItemRecord>;

  static void constructData(TapeView doc);
  static void constructData(const platform::Value& doc);
  // The web build's rows: per line the id, the not-available flag ("1" first), mp, category and the row's JSON,
  // separated by tabs.
  static void constructWeb(std::string_view text);
  static int mergeData(TapeView doc);
  static int mergeData(const platform::Value& doc);
  static bool constructed();

  // The stored record (a web row is parsed now, once), or a fresh default record; a missing id is traced.
  static Ptr getItemInfo(std::string_view id);
  // Ids containing type + "_", not hidden, of the gender for "set" and "hair", available unless asked, and of the
  // category unless it is "default"; by number.
  static std::vector<std::string> getItemIds(std::string_view type = "wpn", int gender = 0,
                                             std::string_view category = "default", bool includeNa = false);
  static std::vector<std::string> getEncyItemIds(std::string_view type = "wpn", int gender = 0,
                                                 std::string_view category = "default");
  static std::vector<std::string> getFoodIds();
  static std::vector<std::string> getConsumableIds();

  static size_t size();
  // Rows of the web build not parsed yet.
  static size_t unparsedRows();
  static size_t bytes();
  static void reset();
};

}  // namespace dw
