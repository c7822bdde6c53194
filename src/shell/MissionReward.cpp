/*
 * Shows what a battle brought, enters it in the player's record and, on claim, takes the battle
 * down and returns to the village. The constructor fills in experience, gold and the trophy or
 * merit figures; applyItems() sorts each reward entry with classify(), grants it and fills the
 * slots; showBattlePass() adds the pass experience. closePop() then clears the battle, the clan
 * and crew clients and the listeners, loads the village panels and destroys the popup. Its cleanup
 * steps are mostly wrapped so that one failing does not stop the next.
 */
#include "shell/MissionReward.h"

#include <cmath>
#include <exception>

#include "Managers/Optimizer.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "net/Clan.h"
#include "net/Crew.h"
#include "platform/display/TextField.h"
#include "shell/GetReward.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

constexpr auto partsTable() {
  // The fourteen named parts and ten slot names take 24 entries. The table is built at compile
  // time, so one that outgrows the array fails to build rather than writing past its end.
  std::array<Screen::Part, 18 + MissionReward::SLOTS> parts {};
  size_t n = 0;
  for (std::string_view text : { "battleStatus", "txt_xp", "txt_gold", "txt_trophy", "txt_merit", "txt_dmg" })
    parts[n++] = { text, Screen::Text, Screen::REQUIRED };
  parts[n++] = { "txt_bp", Screen::Text, Screen::OPTIONAL };
  parts[n++] = { "leagueIcon", Screen::Clip, Screen::REQUIRED };
  for (std::string_view icon : { "meritIcon", "dmgIcon", "btn_claim" })
    parts[n++] = { icon, Screen::Object, Screen::REQUIRED };
  for (std::string_view icon : { "scoreIcon", "bpIcon", "bg" }) parts[n++] = { icon, Screen::Object, Screen::OPTIONAL };
  constexpr std::string_view SLOT_NAMES[] = { "item0", "item1", "item2", "item3", "item4",
                                              "item5", "item6", "item7", "item8", "item9" };
  for (std::string_view slot : SLOT_NAMES) parts[n++] = { slot, Screen::Holder, Screen::REQUIRED };
  // Spare entries stay empty; the table is cut to the filled ones below.
  return std::pair { parts, n };
}
constexpr auto TABLE = partsTable();
// The span points into TABLE, which must therefore stay a namespace-level constant.
constexpr std::span<const Screen::Part> PARTS { TABLE.first.data(), TABLE.second };

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Empty pieces are kept: "a__b" gives "a", "" and "b", and an empty text gives one empty piece.
// The pieces are views, so the text has to outlive them.
std::vector<std::string_view> split(std::string_view text, char by) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t at; (at = text.find(by, start)) != std::string_view::npos; start = at + 1)
    out.push_back(text.substr(start, at - start));
  out.push_back(text.substr(start));
  return out;
}

// A step of the claim whose failure must not keep the player from the village.
template <class F>
void ignoringFailure(std::string_view step, F&& f) {
  // Catches what derives from std::exception; anything else thrown still leaves the claim.
  try {
    f();
  } catch (const std::exception& e) { Log::warning("MissionReward", "closePop", std::string(step) + ": " + e.what()); }
}

}  // namespace

// Markers are looked for anywhere in the entry, not just at its start, and the first hit wins.
// Currencies are tried before the other kinds, and those in table order, so moving a row can
// change how an entry is sorted.
MissionReward::Entry MissionReward::classify(std::string_view entry) {
  Entry out;
  out.id = out.iconId = std::string(entry);
  for (std::string_view currency : { "tp_", "ss_", "tokens_", "gold_", "xp_" })
    if (has(entry, currency)) {
      out.kind = Entry::Currency;
      out.amount = GetReward::amountAfterKind(entry);
      return out;
    }
  struct Kind {
    std::string_view prefix;
    Entry::Kind kind;
  };
  constexpr Kind KINDS[] = {
    { "material_", Entry::Material },
    { "essential_", Entry::Essential },
    { "pet_", Entry::Pet },
    { "item_", Entry::Consumable },
    { "set_", Entry::Set },
    { "back_", Entry::Back },
    { "accessory_", Entry::Accessory },
    { "acc_", Entry::Accessory },
    { "hair_", Entry::Hair },
    { "wpn_", Entry::Weapon },
  };
  for (const Kind& k : KINDS)
    if (has(entry, k.prefix)) {
      out.kind = k.kind;
      break;
    }
  if (out.kind == Entry::Material || out.kind == Entry::Consumable || out.kind == Entry::Essential) {
    // "material_01_5" splits into three pieces and becomes id "material_01", amount 5, shown as
    // "x5". "material_01" gives two pieces and keeps its whole text as id.
    if (auto parts = split(entry, '_'); parts.size() == 3) {
      out.id = out.iconId = std::string(parts[0]) + "_" + std::string(parts[1]);
      out.amount = platform::parseInt(parts[2]);
    } else if (size_t colon = entry.find(':'); colon != std::string_view::npos) {
      // "material_01:5": the record reads the amount after ":" itself; the slot shows that amount and the icon of
      // the id before it.
      out.iconId = std::string(entry.substr(0, colon));
      // An amount of zero or less after the colon counts as 1.
      out.amount = std::max(1, platform::parseInt(entry.substr(colon + 1)));
    }
  }
  if (out.amount > 1) out.amountText = "x" + std::to_string(out.amount);
  return out;
}

MissionReward::MissionReward(main& shell, const std::string& xp, const std::string& gold, const Value&,
                             const Value& reply)
    : Screen(shell, NAME, PARTS), m_extras(rewards::readBattleExtras(reply)) {
  part<TextField>("txt_xp")->setText(xp);
  part<TextField>("txt_gold")->setText(gold);
  // These are hidden first, so that showTrophies() below has only to reveal what this battle's
  // reply carries. Some of them are optional in the art, hence the null check.
  for (std::string_view hidden :
       { "txt_trophy", "leagueIcon", "txt_merit", "meritIcon", "txt_dmg", "dmgIcon", "txt_bp", "bpIcon", "scoreIcon" })
    if (auto p = part(hidden)) p->setVisible(false);
  showTrophies();
  wire("btn_claim", [this] { closePop(); });
}

MissionReward::~MissionReward() = default;

std::shared_ptr<DisplayObjectContainer> MissionReward::slot(int index) const {
  return index >= 0 && index < SLOTS ? part<DisplayObjectContainer>("item" + std::to_string(index)) : nullptr;
}

void MissionReward::showTrophies() {
  if (!m_extras) return;
  const rewards::BattleExtras& e = *m_extras;
  if (e.trophy) {
    auto trophy = part<TextField>("txt_trophy");
    std::string text = std::to_string(*e.trophy);
    // The minus sign comes from the number itself, the plus has to be added: 1200 with a change of
    // 15 reads "1200 (+15)", with -8 "1200 (-8)", with 0 "1200 (+0)".
    if (e.trophyChange) text += (*e.trophyChange >= 0 ? " (+" : " (") + std::to_string(*e.trophyChange) + ")";
    trophy->setText(text);
    trophy->setVisible(true);
    // A score, or a missing rank, shows the score icon. Otherwise the rank picks the league frame;
    // ranks count from 0 and frames from 1, so rank 2 shows frame 3.
    if (e.score || !e.rank) {
      if (auto score = part("scoreIcon")) score->setVisible(true);
    } else {
      auto league = part<MovieClip>("leagueIcon");
      league->setVisible(true);
      // A rank the art has no frame for shows its last frame.
      league->gotoAndStop(static_cast<int>(*e.rank) + 1);
    }
    // Trophies take precedence: a reply that has them never shows merit and damage.
    return;
  }
  if (!e.merit) return;
  part<TextField>("txt_merit")->setText("+" + std::to_string(*e.merit));
  part<TextField>("txt_dmg")->setText("+" + std::to_string(e.damage));
  for (std::string_view shown : { "txt_merit", "meritIcon", "txt_dmg", "dmgIcon" }) part(shown)->setVisible(true);
}

// Takes either a status text or an array of rewards. A text grants nothing and leaves the slots
// hidden; an unknown one also leaves the battle status as it was. Each call with an array grants
// its rewards again, since nothing here remembers an earlier one.
void MissionReward::applyItems(const Value& items) {
  if (items.is_string()) {
    const std::string& status = items.get_ref<const std::string&>();
    if (status == "Lost")
      part<TextField>("battleStatus")->setText("You've died !");
    else if (status == "Run")
      part<TextField>("battleStatus")->setText("You ran away !");
  }
  for (int i = 0; i < SLOTS; ++i) slot(i)->setVisible(false);
  if (!items.is_array()) return;
  Value currencies = Value::array();
  for (const Value& value : items)
    if (const std::string text = platform::toString(value); classify(text).kind == Entry::Currency)
      currencies.push_back(text);
  // Currencies go in together and before the rest. If the record refuses them, the refusal text is
  // kept in m_itemsRefusal and no item is granted or shown.
  m_itemsRefusal = Character::addRewards(currencies);
  if (!m_itemsRefusal.empty()) return;
  int index = 0;
  for (const Value& value : items) {
    const std::string text = platform::toString(value);
    const Entry entry = classify(text);
    // An id written without an amount is one of it.
    const int32_t count = entry.id == text ? 1 : entry.amount;
    switch (entry.kind) {
      case Entry::Currency: break;  // granted above
      case Entry::Weapon: Character::addWeapon(entry.id); break;
      case Entry::Set: Character::addSet(entry.id); break;
      case Entry::Back: Character::addBack(entry.id); break;
      case Entry::Accessory: Character::addAccessory(entry.id); break;
      case Entry::Hair: Character::addHair(entry.id); break;
      case Entry::Material: Character::addMaterials(entry.id, count); break;
      case Entry::Consumable: Character::addConsumables(entry.id, count); break;
      case Entry::Essential: Character::addEssentials(entry.id, count); break;
      case Entry::Pet: break;  // pets come to the record from the server's pet list
    }
    // Past the last slot this is null: the reward has been granted already and simply is not
    // shown. Currencies and pets take up a slot like any other entry.
    if (auto s = slot(index)) {
      s->setVisible(true);
      Screen::text(s, "amtTxt", entry.amountText);
      if (auto holder = s->getChild<DisplayObjectContainer>("iconHolder")) {
        // Empties the holder so that the new icon does not lie over what it held.
        GF::removeAllChild(holder.get());
        Tolvenhart::loadItemIcon(holder, entry.iconId, "icon");
      }
    }
    ++index;
  }
}

void MissionReward::showBattlePass() {
  ignoringFailure("battle pass", [&] {
    if (!m_extras || m_extras->battlePassXp <= 0) return;
    const std::string amount = std::to_string(m_extras->battlePassXp);
    // Art without the optional txt_bp gets a line made here instead, placed 8 below the gold text.
    if (auto bp = part<TextField>("txt_bp")) {
      bp->setHtmlText("<font color='#FFCC00'>+" + amount + " XP</font>");
      bp->setVisible(true);
      if (auto icon = part("bpIcon")) icon->setVisible(true);
      return;
    }
    auto line = std::make_shared<TextField>();
    line->setName("bpLine");
    TextFormat format;
    format.font = "Arial";
    format.size = 16;
    format.bold = true;
    format.color = 0xFFD700;
    line->setDefaultTextFormat(format);
    line->setAutoSize(TextField::AutoSize::Left);
    line->setSelectable(false);
    line->setMouseEnabled(false);
    line->setText("+" + amount + " XP");
    auto gold = part<TextField>("txt_gold");
    if (gold->parent())
      line->setPosition(gold->x(), gold->y() + gold->height() + 8);
    else
      line->setPosition(20, 10);
    addChild(line);
  });
}

void MissionReward::closePop() {
  // A second click while or after the claim runs does nothing, so the battle is not taken down
  // twice.
  if (m_claimed) return;
  m_claimed = true;
  auto keep = shared_from_this();  // the claim runs inside this popup's own click
  main& m = shell();
  OutfitManager::removeChildsFromClips(m.loader().get());
  for (int i = 0; i < SLOTS; ++i)
    if (auto holder = slot(i)->getChild<DisplayObjectContainer>("iconHolder")) GF::removeAllChild(holder.get());
  ignoringFailure("icon loader", [&] {
    Tolvenhart::clearLoader(*this);
    Tolvenhart::clearEventListener(*this);
  });
  if (m.combat) {
    ignoringFailure("battle screen", [&] {
      if (auto* battle = dynamic_cast<Destroyable*>(m.combat.get())) battle->destroy();
    });
    // Set outside the guarded step, so the shell lets go of the battle screen even when its
    // destroy() throws.
    m.combat = nullptr;
    auto empty = [&](std::string_view name, size_t above) {
      ignoringFailure(name, [&] {
        // The number is a threshold, not a count to keep: a "skills" queue with 16 items is left
        // alone, one with 17 is emptied completely.
        if (auto queue = m.getLoader(name); queue && queue->itemsTotal() > above) queue->removeAll();
      });
    };
    empty("combat", 0);
    empty("assets", 0);
    empty("skills", 16);
    empty("talents", 8);
    empty("specialclass", 0);
  }
  if (m.man_pan) {
    ignoringFailure("clan battle", [&] {
      // The panel's parent is destroyed before the panel, and is looked up while the panel still
      // hangs in it. Either cast may give null, which skips that call.
      if (auto* clanScreen = dynamic_cast<Destroyable*>(m.man_pan->parent())) clanScreen->destroy();
      if (auto* panel = dynamic_cast<Destroyable*>(m.man_pan.get())) panel->destroy();
    });
    m.man_pan = nullptr;
  }
  ignoringFailure("clan client", [] {
    if (Clan* clan = Clan::current()) {
      clan->delayDestroy(false);
      clan->destroy();
    }
  });
  ignoringFailure("crew client", [] {
    if (Crew* crew = Crew::current()) {
      crew->delayDestroy(false);
      crew->destroy();
    }
  });
  ignoringFailure("listeners", [] { Optimizer::killAllListeners(); });
  // From here on the steps are not wrapped: an exception leaves closePop() with m_claimed set and
  // the popup not destroyed.
  m.stopAllBgm();
  m.startBgm();
  m.clearEvents();
  m.loadPanel("Panels.Village");
  m.loadPanel("Panels.HUD");
  m.returnAfterBattle();
  if (m.is_exam_stage5) Character::character_recruit_ids.clear();
  Character::resetBattleInfo(&m);
  // Comes last because the steps above still use the shell through this popup's claim; `keep`
  // holds the object until the function returns.
  destroy();
}

void MissionReward::teardown() { GF::removeAllChild(this); }

}  // namespace dw
