// The player's progress: the level-up popup and the promotions to Chunin and Jounin.
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "shell/GetReward.h"
#include "shell/LevelUp.h"
#include "shell/main.h"

namespace dw {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// What differs between the two promotions; promote() holds the steps they share and reads these
// flags where they part.
struct Promotion {
  const char* rank;
  bool addsMaterials;
  bool refreshesFrame;
  bool showsTokens;
};
constexpr Promotion CHUNIN { "3", false, true, false };
constexpr Promotion JOUNIN { "5", true, false, true };

void promote(main& shell, const Value& rewards, const Promotion& promotion) {
  std::vector<std::string> entries = GetReward::entries(rewards);
  // With no entries nothing changes: the rank stays and no popup opens.
  if (entries.empty()) return;
  // The tokens go through the record's reward reading: out of range, the promotion changes nothing and says why.
  Value tokens = Value::array();
  for (const std::string& entry : entries)
    if (has(entry, "tokens_")) tokens.push_back(entry);
  if (const std::string refusal = Character::addRewards(tokens); !refusal.empty()) return shell.showMessage(refusal);
  Character::character_rank = promotion.rank;
  std::vector<std::string> shown;
  // The tests look for the part anywhere in the entry and the first match wins. A tokens_ entry
  // needs no branch, since its amount was already credited above.
  for (const std::string& entry : entries) {
    if (has(entry, "wpn_"))
      Character::addWeapon(entry);
    else if (has(entry, "set_"))
      Character::addSet(entry);
    else if (has(entry, "skill_"))
      Character::updateSkills(entry);
    else if (has(entry, "material_")) {
      if (promotion.addsMaterials) Character::addMaterials(entry);
    }
    // From "wpn_7" and "tokens_50", CHUNIN lists only "wpn_7" while JOUNIN lists both; the tokens
    // are credited either way.
    if (promotion.showsTokens || !has(entry, "tokens_")) shown.push_back(entry);
  }
  // The HUD is null once a battle opens, and the cast then yields null, so the redraw is skipped.
  // It runs after the rank and rewards are set, so that it can show them.
  if (auto* hud = dynamic_cast<CharacterHud*>(shell.HUD.get())) {
    hud->setBasicData();
    if (promotion.refreshesFrame) hud->loadFrame();
  }
  Value list = Value::array();
  for (const std::string& entry : shown) list.push_back(entry);
  shell.giveReward(1, list);
}

}  // namespace

void main::levelUp() { loadPanel(std::string(LevelUp::NAME)); }

void main::makeChunin(const Value& rewards) { promote(*this, rewards, CHUNIN); }

void main::makeJounin(const Value& rewards) { promote(*this, rewards, JOUNIN); }

// One manager is held at a time: each call destroys the one that filled the previous head before
// making the next. Returns null when the CharHead art cannot be made, with the new manager still
// held.
std::shared_ptr<platform::display::DisplayObjectContainer> main::getPlayerHead() {
  if (outfitManagerTemp) {
    outfitManagerTemp->destroy();
    outfitManagerTemp.reset();
  }
  outfitManagerTemp = OutfitManager::create();
  auto head = makeArt("CharHead");
  if (!head) return nullptr;
  outfitManagerTemp->fillHead(head, Character::character_hair, Character::character_face,
                              Character::character_color_hair, Character::character_color_skin);
  return head;
}

}  // namespace dw
