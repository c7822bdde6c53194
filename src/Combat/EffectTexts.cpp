// The rules that pick a floating text's clip, its shown amount and its colour.
#include "Combat/Effects.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace dw {

namespace {

constexpr std::string_view kHealMarkers[] = {
  "BloodfeedMC", "BloodlustMC", "HealMC", "DamageAbsorption", "DamageToHp", "LiquidationArmor",
};

constexpr std::string_view kBuffTexts[] = {
  "HPRecover+HP",
  "CPConsumeHP+HP",
  "AbsorbHP+HP",
  "AbsorbCP+CP",
  "AbosrbSP+",
  "RewindCooldown",
  "DrainSP+",
  "SP+",
  "InstaRecoverHP+HP",
  "InstaRecoverCP+CP",
  "RecoverCP+CP",
  "CP+",
  "HP+",
  "HP+HP",
  "CP+CP",
  "Charge+",
  "ChargedCP",
  "Regeneration",
  "Rejuvenation",
  "Catalytic",
  "Peace",
  "Heal+",
  "Combustion",
  "Purify",
  "GenjutsuCooldown",
  "Drain+HP",
  "CPDrain+",
  "HPDrain+",
  "Restoration",
  "Restore",
  "Restore+",
  "Parasite+",
  "PeaceCP+",
  "StubbornRecoverCP+",
  "InstaRecoverCP+",
  "ReduceCD",
  "DisperseAll",
  "Recovery",
  "Convert+HP",
  "RecoveredHP+HP",
  "RecoveredCP+CP",
};

constexpr std::string_view kDebuffTexts[] = {
  "Ez",
  "AddCooldown",
  "InstantKill-HP",
  "AbosrbHP-HP",
  "DrainSP-",
  "SP-",
  "CP-",
  "HP-",
  "ReactiveForceHP-",
  "+CPCost",
  "Lock",
  "Drain-HP",
  "Drain-CP",
  "Wind+CD",
  "Fire+CD",
  "Lightning+CD",
  "Earth+CD",
  "Water+CD",
  "CPDrain-",
  "HPDrain-",
  "TaijutsuHP-",
  "Parasite-",
  "InstantReduceCP-",
  "Reduce",
  "CosmicFlame-HP",
  "FlamingHP-",
  "FlamingCP-",
  "StealBuff",
  "FastForward:-HP",
};

// Calls back with every word of the text split at blanks; a text without a blank is one word. Stops when told.
template <class Fn>
void forEachWord(std::string_view text, Fn&& fn) {
  size_t start = 0;
  while (true) {
    const size_t blank = text.find(' ', start);
    const std::string_view word = text.substr(start, blank == std::string_view::npos ? text.npos : blank - start);
    if (!fn(word) || blank == std::string_view::npos) return;
    start = blank + 1;
  }
}

std::string withoutBlanks(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != ' ') out += c;
  return out;
}

std::unordered_set<std::string> namesOf(const EffectTable& table, char suffix) {
  std::unordered_set<std::string> names;
  for (const EffectEntry& e : table) {
    std::string name = withoutBlanks(e.effect_name);
    names.insert(name + suffix);
    names.insert(std::move(name));
  }
  return names;
}

bool listed(std::span<const std::string_view> texts, std::string_view key) {
  return std::find(texts.begin(), texts.end(), key) != texts.end();
}

}  // namespace

std::span<const std::string_view> Effects::using_heal_mc_effects() { return kHealMarkers; }
std::span<const std::string_view> Effects::buffEffectArray() { return kBuffTexts; }
std::span<const std::string_view> Effects::debuffEffectArray() { return kDebuffTexts; }

std::string_view Effects::getMcModel(std::string_view text) {
  bool heal = false;
  forEachWord(text, [&](std::string_view word) {
    heal = listed(kHealMarkers, word);
    return !heal;
  });
  return heal ? HEALING_CLIP : DAMAGE_CLIP;
}

std::string Effects::getNumberFromText(std::string_view text) {
  std::optional<std::string> found;
  forEachWord(text, [&](std::string_view word) {
    if (!std::isnan(platform::parseNumber(word))) found = std::string(word);
    return !found;
  });
  return found.value_or("0");
}

const std::unordered_set<std::string>& Effects::getAllBuffsEffectNames() {
  static const std::unordered_set<std::string> names = namesOf(all_buffs(), '+');
  return names;
}

const std::unordered_set<std::string>& Effects::getAllDebuffsEffectNames() {
  static const std::unordered_set<std::string> names = namesOf(all_debuffs(), '-');
  return names;
}

std::optional<uint32_t> Effects::textColorFor(std::string_view text) {
  // Every text that appears is coloured here: the keys are built in room kept from call to call.
  thread_local std::string key, head;
  constexpr size_t TEXT_ROOM = 64;  // made at the first text rather than grown with longer ones
  if (key.capacity() < TEXT_ROOM) key.reserve(TEXT_ROOM);
  if (head.capacity() < TEXT_ROOM) head.reserve(TEXT_ROOM);
  key.clear();
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isspace(u) || std::isdigit(u) || c == '!') continue;
    key += c;
  }
  // The colour is a matter of the key alone (the names and lists never change), and a battle's texts come down to a
  // few dozen keys: the latest keys keep their colours, in room of their own (a longer key is not kept).
  constexpr size_t KEY_ROOM = 40;
  struct Known {
    std::array<char, KEY_ROOM> text;
    size_t size = 0;
    std::optional<uint32_t> color;
    std::string_view key() const { return std::string_view(text.data(), size); }
  };
  constexpr size_t KNOWN_KEYS = 32;
  thread_local std::array<Known, KNOWN_KEYS> known;
  thread_local size_t knownCount = 0, nextKnown = 0;
  for (size_t i = 0; i < knownCount; ++i)
    if (known[i].key() == key) return known[i].color;
  head.assign(key, 0, key.find('+'));
  std::optional<uint32_t> color;
  const auto& buffs = getAllBuffsEffectNames();
  if (buffs.contains(key) || listed(kBuffTexts, key) || buffs.contains(head))
    color = BUFF_TEXT_COLOR;
  else if (getAllDebuffsEffectNames().contains(key) || listed(kDebuffTexts, key))
    color = DEBUFF_TEXT_COLOR;
  if (key.size() > KEY_ROOM) return color;
  Known* slot = nullptr;
  if (knownCount < KNOWN_KEYS) {
    slot = &known[knownCount++];
  } else {
    slot = &known[nextKnown];  // the oldest goes
    nextKnown = (nextKnown + 1) % KNOWN_KEYS;
  }
  slot->size = key.copy(slot->text.data(), KEY_ROOM);
  slot->color = color;
  return color;
}

}  // namespace dw
