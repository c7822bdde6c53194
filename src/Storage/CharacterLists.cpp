// Rewards and owned lists of the player record: they mirror on the client what the server has already granted or
// spent, so that screens show the new state without asking again.
#include <cmath>

#include "Storage/Character.h"
#include "Storage/OwnedList.h"
#include "Storage/RewardString.h"
#include "com/amf/Reply.h"
#include "platform/log/Log.h"

namespace dw {

namespace {

// Applies a count to an item list; "id:count" in the first argument carries its own count.
void addToList(std::string& list, std::string_view idOrIdCount, int32_t count,
               void (*apply)(std::string&, std::string_view, int32_t)) {
  // Without a colon the whole text is the id and `count` applies; with one, `count` is ignored.
  // For example "mat_5:3" passed with a count of 1 applies 3 to "mat_5". The cut is at the first
  // colon, and all that follows it goes to intOf.
  size_t colon = idOrIdCount.find(':');
  if (colon == std::string_view::npos) return apply(list, idOrIdCount, count);
  apply(list, idOrIdCount.substr(0, colon), Character::intOf(idOrIdCount.substr(colon + 1)));
}

// A quantity as a count: the record's whole numbers wrap at 32 bits.
int32_t asCount(double quantity) { return platform::toInt(quantity); }

}  // namespace

// --- rewards ------------------------------------------------------------------------------------------------------------

namespace {

// The whole figures a 32-bit field of the record holds (the tokens, the SS, the merit).
constexpr double INT32_MOST = 2147483647;

// A currency a reward adds to: the reward's range and the balance's, the balance read as it stands.
struct Currency {
  // Both ranges are needed: a single reward may be fine by itself while the balance it leads to is
  // not.
  Range reward;
  Range balance;
  // A function rather than a stored number, so the balance is read from the record when called:
  // once for the check of the total and again when the new balance is written.
  double (*now)();
  // Sum of the amounts read so far. While it is 0, the check of the total and the write are both
  // skipped, so a currency without rewards is left exactly as it stands.
  double added { 0 };
};

// Text that does not parse as a number counts as 0; a NaN would otherwise spread through the sum
// and into the stored balance.
double textFigure(const std::string& text) {
  const double figure = platform::parseNumber(text);
  return std::isnan(figure) ? 0 : figure;
}

}  // namespace

// A dry run of addRewards: the same reading and checks, with the reason returned and the record
// untouched. An empty string means the rewards would be accepted.
std::string Character::rewardsRefusal(const platform::Value& rewards) { return grantRewards(rewards, false); }

// Returns an empty string when the rewards were granted, otherwise the reason, in which case none
// of them was.
std::string Character::addRewards(const platform::Value& rewards) { return grantRewards(rewards, true); }

// Works in two passes so that a grant is all or nothing: the first parses every entry and checks
// its figures, the second writes to the record. Any new check belongs before the `grant` test,
// because later steps have no way to undo earlier ones.
std::string Character::grantRewards(const platform::Value& rewards, bool grant) {
  const platform::Value none;
  Figures f(none);
  const auto tooMany = [&f](size_t n) {
    // Tested on the number of entries, before any of them is parsed.
    if (n > MOST_REWARDS)
      f.refuse("its rewards hold " + std::to_string(n) + " entries, more than " + std::to_string(MOST_REWARDS));
    return !f.ok();
  };
  std::vector<std::string> list;
  if (rewards.is_string()) {
    list = OwnedList::split(rewards.get_ref<const std::string&>());
    if (tooMany(list.size())) return f.refusal();
  } else if (rewards.is_array()) {
    // The size is tested before the entries are converted, so an oversized array costs no text
    // conversion.
    if (tooMany(rewards.size())) return f.refusal();
    for (const auto& r : rewards) list.push_back(platform::toString(r));
  } else {
    // Neither text nor an array, null included, counts as having no rewards: the answer is the
    // same empty string as for success.
    return "";
  }

  // Every reward read and its figures checked before anything is granted.
  Currency tokens { { "token reward", 0, INT32_MOST }, range::tokens, [] { return double(account_tokens.get()); } };
  // Gold, TP, XP and prestige are held as text, hence textFigure here and textOf on the way back.
  // Tokens, SS and merit are held as 32-bit integers.
  Currency gold { { "gold reward", 0, range::EXACT }, range::balance, [] { return textFigure(character_gold); } };
  Currency tp { { "TP reward", 0, range::EXACT }, range::balance, [] { return textFigure(character_tp); } };
  Currency ss { { "SS reward", 0, INT32_MOST }, { "SS", 0, INT32_MOST }, [] { return double(character_ss); } };
  Currency xp { { "XP reward", 0, range::EXACT }, range::xp, [] { return textFigure(character_xp); } };
  Currency prestige { { "prestige reward", 0, range::EXACT }, { "prestige", 0, range::EXACT }, [] {
                       return textFigure(character_prestige);
                     } };
  Currency merit { { "merit reward", 0, INT32_MOST }, { "merit", 0, INT32_MOST }, [] {
                    return double(character_merit);
                  } };
  // Singular and plural names lead to the same total. A null result marks a kind that is not a
  // currency and is left to the item pass.
  const auto currencyOf = [&](const std::string& k) -> Currency* {
    if (k == "token" || k == "tokens") return &tokens;
    if (k == "gold" || k == "golds") return &gold;
    if (k == "tp" || k == "tps") return &tp;
    if (k == "ss") return &ss;
    if (k == "xp" || k == "exp") return &xp;
    if (k == "prestige") return &prestige;
    if (k == "merit") return &merit;
    return nullptr;
  };
  // Keeps the parsed entries, so the second pass grants exactly what was checked without parsing
  // again.
  std::vector<RewardString> read;
  read.reserve(list.size());
  // Stops after the first entry that fails, as one refusal is enough to grant nothing.
  for (size_t i = 0; i < list.size() && f.ok(); ++i) {
    RewardString r = RewardString::parse(list[i]);
    // Checked for every kind, currencies too, although the balances grow by `amount` alone.
    f.of(r.quantity, "reward quantity", range::count);
    if (Currency* c = currencyOf(r.kind)) {
      // Each amount is checked before it is summed. An entry of -50 is therefore refused, not
      // hidden by another of 100 for the same currency.
      f.of(r.amount, c->reward.name, c->reward);
      c->added += r.amount;
    }
    read.push_back(std::move(r));
  }
  // Amounts that fit one by one can still overflow together. With an SS balance of 2147483000, two
  // rewards of 400 each pass alone, but the total of 2147483800 is above INT32_MOST and is
  // refused.
  for (Currency* c : { &tokens, &gold, &tp, &ss, &xp, &prestige, &merit })
    if (f.ok() && c->added > 0)
      f.of(c->now() + c->added, std::string(c->balance.name) + " after the rewards", c->balance);
  if (!f.ok()) {
    // Logged only for a real grant; a dry run just hands the reason to its caller.
    if (grant) platform::Log::warning("rewards refused, nothing granted: " + f.refusal());
    return f.refusal();
  }
  // Up to here nothing in the record has changed, which is what lets rewardsRefusal share this
  // code.
  if (!grant) return "";

  // Set by the kinds listed at the end of the loop. Tokens, gold and items are not among them, so
  // rewards of those alone end without a HUD refresh.
  bool statusChanged = false;
  // Only items are written in this pass. Hair and skills ignore the quantity, while the other
  // kinds pass it on as a count.
  for (const RewardString& r : read) {
    // The same conversion as in fillRewards, so ids prepared there agree with the ids stored here.
    const std::string item = OwnedList::withGender(r.id, character_gender);
    const std::string& k = r.kind;
    // A weapon reward of quantity q adds q at once rather than looping q times: same list, bounded work.
    if (k == "wpn")
      OwnedList::addCount(character_weapons, item, asCount(r.quantity));
    else if (k == "back")
      OwnedList::addCount(character_back_items, item, asCount(r.quantity));
    else if (k == "accessory")
      OwnedList::addCount(character_accessories, item, asCount(r.quantity));
    else if (k == "set")
      OwnedList::addCount(character_sets, item, asCount(r.quantity));
    else if (k == "hair")
      addHair(item);
    else if (k == "material")
      addMaterials(item, asCount(r.quantity));
    else if (k == "item")
      addConsumables(item, asCount(r.quantity));
    else if (k == "essential")
      addEssentials(item, asCount(r.quantity));
    else if (k == "skill")
      updateSkills(item, true);
    statusChanged = statusChanged || k == "tp" || k == "tps" || k == "ss" || k == "xp" || k == "exp" ||
                    k == "prestige" || k == "merit";
    // Any other kind ("pet", "ani", "emblem", ...) is granted by the server alone and changes nothing here.
  }
  // The balances, each once, by what its rewards add: every one stands in its range.
  if (tokens.added > 0) account_tokens = static_cast<int32_t>(tokens.now() + tokens.added);
  // The item pass touches no balance, so reading it again gives the same sum that was checked.
  if (gold.added > 0) character_gold = Character::textOf(gold.now() + gold.added);
  if (tp.added > 0) character_tp = Character::textOf(tp.now() + tp.added);
  // The cast cannot overflow: the total was checked against INT32_MOST above.
  if (ss.added > 0) character_ss = static_cast<int32_t>(ss.now() + ss.added);
  // XP is stored without a redraw, since prestige and merit are still to be written; the HUD calls
  // below come after all of them.
  if (xp.added > 0) character_xp.setWithoutRedraw(Character::textOf(xp.now() + xp.added));
  if (prestige.added > 0) character_prestige = Character::textOf(prestige.now() + prestige.added);
  if (merit.added > 0) character_merit = static_cast<int32_t>(merit.now() + merit.added);

  if (!statusChanged) return "";
  // Holds the HUD alive across both calls. When it is gone there is nothing to refresh, and the
  // grant still counts as done.
  auto shown = hud.lock();
  if (!shown) return "";
  // A HUD that cannot redraw keeps its old figures; the record is already up to date.
  try {
    shown->setBasicData();
  } catch (...) {}
  // A separate try block, so the frame is reloaded even if setBasicData threw. An exception let
  // out of here would make a finished grant look like a failed one.
  try {
    shown->loadFrame();
  } catch (...) {}
  return "";
}

// Grants nothing: returns one id for each id given, in the same order and with duplicates kept.
std::vector<std::string> Character::fillRewards(const std::vector<std::string>& ids) {
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (const auto& id : ids) out.push_back(OwnedList::withGender(id, character_gender));
  return out;
}

// --- gear -------------------------------------------------------------------------------------------------------------

void Character::addWeapon(const std::string& id) { OwnedList::addCount(character_weapons, id, 1); }
void Character::addBack(const std::string& id) { OwnedList::addCount(character_back_items, id, 1); }
void Character::addAccessory(const std::string& id) { OwnedList::addCount(character_accessories, id, 1); }
void Character::addSet(const std::string& id) { OwnedList::addCount(character_sets, id, 1); }

// Zero or a negative number of times does nothing. Each round is a full call of the operation, so
// for large quantities one call with a count is cheaper.
void Character::addTimes(void (*operation)(const std::string&), const std::string& id, int32_t times) {
  for (int32_t i = 0; i < times; ++i) operation(id);
}

void Character::removeWeapon(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_weapons, id, count);
}
void Character::removeBackItem(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_back_items, id, count);
}
void Character::removeAccesory(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_accessories, id, count);
}
void Character::removeSet(std::string_view id, int32_t count) { OwnedList::removeCount(character_sets, id, count); }

// --- hairstyles and skills --------------------------------------------------------------------------------------------

void Character::addHair(const std::string& id) { OwnedList::addFront(character_hairs, id); }
void Character::removeHair(std::string_view id) { OwnedList::removeAll(character_hairs, id); }

// Adding puts the skill in the base list only; character_skills_upgraded is not changed here,
// though hasSkill reads it too.
void Character::updateSkills(std::string_view id, bool add) {
  if (add)
    OwnedList::addFront(character_skills, id);
  else
    OwnedList::removeAll(character_skills, id);
  // Runs after both adding and removing, so either path also clears empty entries.
  OwnedList::dropEmpty(character_skills);
}

// Answers 1 or 0 as a number, and isItemOwned compares it with 1. A skill in either list counts.
int32_t Character::hasSkill(std::string_view id) {
  return OwnedList::has(character_skills_upgraded, id) || OwnedList::has(character_skills, id) ? 1 : 0;
}

// --- materials, essentials, consumables -------------------------------------------------------------------------------

void Character::addMaterials(std::string_view idOrIdCount, int32_t count) {
  addToList(character_materials, idOrIdCount, count, OwnedList::addCount);
}
void Character::addEssentials(std::string_view idOrIdCount, int32_t count) {
  addToList(character_essentials, idOrIdCount, count, OwnedList::addCount);
}
void Character::addConsumables(std::string_view idOrIdCount, int32_t count) {
  addToList(character_consumables, idOrIdCount, count, OwnedList::addCount);
}
// Sets the count where addMaterials adds to it: "mat_5:3" leaves 3 of "mat_5", however many there
// were before.
void Character::replaceMaterials(std::string_view idOrIdCount, int32_t count) {
  addToList(character_materials, idOrIdCount, count, OwnedList::setCount);
}

// Expects a bare id. Unlike in addMaterials, text such as "mat_5:3" is not split here but passed
// on whole.
void Character::removeMaterials(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_materials, id, count);
}
void Character::removeEssentials(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_essentials, id, count);
}
void Character::removeConsumables(std::string_view id, int32_t count) {
  OwnedList::removeCount(character_consumables, id, count);
}

int32_t Character::getMaterialAmount(std::string_view id) { return OwnedList::countOf(character_materials, id); }
int32_t Character::getEssentialAmount(std::string_view id) { return OwnedList::countOf(character_essentials, id); }
int32_t Character::getConsumableAmount(std::string_view id) { return OwnedList::countOf(character_consumables, id); }

// The vector is a copy; changing it does not change the record.
std::vector<std::string> Character::getMaterialsAsArray() { return OwnedList::split(character_materials); }
std::vector<std::string> Character::getEssentialsAsArray() { return OwnedList::split(character_essentials); }

// --- ownership --------------------------------------------------------------------------------------------------------

bool Character::checkIfItemExists(std::string_view list, std::string_view id) {
  // Compares whole entries, so an entry "x_1:2" does not match "x_1". Lists whose entries carry
  // counts need OwnedList::has instead.
  for (const auto& entry : OwnedList::split(list)) {
    if (entry == id) return true;
  }
  return false;
}

bool Character::isItemOwned(std::string_view id) {
  if (hasSkill(id) == 1 || checkIfItemExists(character_hairs, id)) return true;
  // Pointers, so that the list texts are not copied just to be searched.
  for (const std::string* list : { &character_materials, &character_essentials, &character_sets, &character_accessories,
                                   &character_back_items, &character_weapons }) {
    if (OwnedList::has(*list, id)) return true;
  }
  // Animations are owned as whole entries: "ani_20" does not make "ani_2" owned. Consumables never count.
  return checkIfItemExists(character_animations, id);
}

}  // namespace dw
