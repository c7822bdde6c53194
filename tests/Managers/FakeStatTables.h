/*
 * Keeps parsed JSON in maps and serves it through the StatTables lookups. Gear rows are found by
 * item id, talent and senjutsu rows by id and level joined with a colon, and set rows form one
 * list for whatever is worn. Results point into the stored values, so they hold until a test
 * replaces that entry. An unknown key gives an empty span or a null pointer.
 */
#pragma once
// Game-data rows for stat tests, given straight as JSON.
#include <map>
#include <string>

#include "Managers/StatTables.h"

namespace dw::test {

class FakeStatTables : public StatTables {
 public:
  // rows: a JSON array of effect rows.
  void weapon(const std::string& id, const char* rows) { weapons_[id] = platform::Value::parse(rows); }
  void backItem(const std::string& id, const char* rows) { backItems_[id] = platform::Value::parse(rows); }
  void accessory(const std::string& id, const char* rows) { accessories_[id] = platform::Value::parse(rows); }
  void sets(const char* rows) { sets_ = platform::Value::parse(rows); }
  // The key must have the form id:level, such as skill_1200:1, because the lookup rebuilds it that
  // way.
  void talent(const std::string& key, const char* row) { talents_[key] = platform::Value::parse(row); }
  void senjutsu(const std::string& key, const char* row) { senjutsu_[key] = platform::Value::parse(row); }

  // Mutable because setRows is const yet has to record its calls.
  mutable int setTallies = 0;
  mutable bool lastCountedWeapon = true;

  GearRows weaponRows(std::string_view id) const override { return { rows(weapons_, id), nullptr }; }
  GearRows backItemRows(std::string_view id) const override { return { rows(backItems_, id), nullptr }; }
  GearRows accessoryRows(std::string_view id) const override { return { rows(accessories_, id), nullptr }; }
  // Ignores the worn gear and returns the same rows with or without the weapon; the flag is just
  // noted for a test to read.
  GearRows setRows(const WornGear&, bool countWeapon) const override {
    ++setTallies;
    lastCountedWeapon = countWeapon;
    // Before sets is called the value is null, which counts as no set rows.
    if (!sets_.is_array()) return {};
    return { sets_.get_ref<const platform::Value::array_t&>(), nullptr };
  }
  const platform::Value* talentLevelRow(std::string_view id, std::string_view level) const override {
    return row(talents_, id, level);
  }
  const platform::Value* senjutsuLevelRow(std::string_view id, std::string_view level) const override {
    return row(senjutsu_, id, level);
  }

 private:
  using Table = std::map<std::string, platform::Value, std::less<>>;
  static std::span<const platform::Value> rows(const Table& t, std::string_view id) {
    auto it = t.find(id);
    // A value that is not an array is treated like a missing id, so the array access below cannot
    // meet another type.
    if (it == t.end() || !it->second.is_array()) return {};
    return it->second.get_ref<const platform::Value::array_t&>();
  }
  static const platform::Value* row(const Table& t, std::string_view id, std::string_view level) {
    auto it = t.find(std::string(id) + ":" + std::string(level));
    return it == t.end() ? nullptr : &it->second;
  }
  Table weapons_, backItems_, accessories_, talents_, senjutsu_;
  platform::Value sets_;
};

}  // namespace dw::test
