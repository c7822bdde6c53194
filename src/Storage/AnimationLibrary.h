#pragma once
// Body animations that can be bought and equipped ("animation" file), and the names of the places an item comes
// from.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Storage/CatalogueLibrary.h"

namespace dw {

struct AnimationRecord {
  Field id, name, price, buyable, premium, loop, category, label, na;
  static const RecordSpec<AnimationRecord>& spec();
  platform::Value toValue() const { return spec().toValue(*this); }
};

class AnimationLibrary : public CatalogueLibrary<AnimationRecord> {
 public:
  static Ptr getAnimation(std::string_view id);
  // The records of a category that are available, by the number after the first "_" of their id.
  static std::vector<Ptr> getCategory(std::string_view category);
};

class ItemDropSourceMapping {
 public:
  static constexpr const char* SOURCE_COLOR = "#cc6633";
  // The display name of a source key, or the key itself.
  static std::string getDisplayName(std::string_view key);
  static const char* getColor() { return SOURCE_COLOR; }
  // The tooltip's "Obtained from:" line, after two line feeds; empty for no keys.
  static std::string formatSourceText(const std::vector<std::string>& keys);
  static std::string formatSourceText(const platform::Value& keys);
  static const std::map<std::string, std::string, std::less<>>& getAllSources();
  static bool hasSource(std::string_view key);
};

}  // namespace dw
