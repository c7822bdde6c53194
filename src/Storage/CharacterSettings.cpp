// The player's auto-battle settings in the local store: the switch in "vey_client_settings" and the presets per
// character in "vey_auto_battle". A store that fails changes nothing and reports nothing.
#include "Storage/Character.h"
#include "platform/log/Log.h"
#include "platform/store/LocalStore.h"

namespace dw {

namespace {

// A value as text the way the presets were saved: a list reads as its entries joined by ",".
std::string asText(const platform::Value& v) {
  if (!v.is_array()) return platform::toString(v);
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ',';
    if (!v[i].is_null()) out += asText(v[i]);
  }
  return out;
}

}  // namespace

void Character::loadClientSettings() {
  if (!localStore) return;
  bool value = false;
  try {
    auto settings = localStore->named(CLIENT_SETTINGS_STORE);
    if (!settings.has("auto_battle")) return;
    value = platform::toBoolean(settings.get("auto_battle"));
  } catch (const std::exception& e) {
    platform::Log::warning(std::string("client settings not read: ") + e.what());
    return;
  }
  auto_battle = value;
  if (battleAutoBattleHook) battleAutoBattleHook(value);
}

void Character::saveClientSettings() {
  if (!localStore) return;
  try {
    auto settings = localStore->named(CLIENT_SETTINGS_STORE);
    settings.set("auto_battle", auto_battle);
    if (auto flushed = settings.flush(); !flushed) platform::Log::warning("client settings not saved");
  } catch (const std::exception& e) { platform::Log::warning(std::string("client settings not saved: ") + e.what()); }
}

void Character::syncAutoCfg() {
  if (auto_cfg_server) return;
  auto_cfg = nullptr;
  if (!localStore) return;
  try {
    const platform::Value entry = localStore->named(AUTO_BATTLE_STORE).get("c" + platform::toString(char_id));
    const platform::Value& presets = platform::at(entry, "presets");
    if (!presets.is_object() && !presets.is_array()) return;
    for (const auto& preset : presets) {
      if (preset.is_object() && asText(platform::at(preset, "skills")) == character_skill_set) {
        auto_cfg = preset;
        return;
      }
    }
  } catch (const std::exception&) { auto_cfg = nullptr; }
}

}  // namespace dw
