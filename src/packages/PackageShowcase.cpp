/*
 * Displays the packages of one event catalogue entry on a dressed figure, with content icons, a
 * reward list and previews of skills, pets and animations. readEntry finds the entry by its code,
 * parse turns its content into m_packages for the shown gender, pick narrows the selected package
 * to m_selection for the chosen set, and dress draws that. A change of package, set or gender runs
 * pick and dress again, and the previews read the same m_selection, so it must be current before
 * either. The buy button opens the top-up and sends no purchase itself.
 */
#include "packages/PackageShowcase.h"

#include <algorithm>

#include "Managers/OutfitManager.h"
#include "Storage/AnimationLibrary.h"
#include "Storage/Character.h"
#include "Storage/Library.h"
#include "Storage/PetInfo.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "components/PrizeSlot.h"
#include "components/RewardScrollPane.h"
#include "components/SkillPreviewPane.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/loader/AssetLoader.h"
#include "platform/movie/Movie.h"
#include "platform/widgets/ScrollPane.h"
#include "shell/PartsTable.h"
#include "shell/PreviewManager.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE_MEMBER(PackageShowcase, PackageShowcase::ELEMENTAL_ARS);
DW_REGISTER_FEATURE_MEMBER(PackageShowcase, PackageShowcase::TAIXIOU_MOUNTAIN);

namespace {

// One slot for each kind that a selection holds singly, plus mcSet and mcAnimation among them;
// resetSlots empties and hides them all before dress shows those in use.
constexpr std::string_view CONTENT[] = { "mcHairstyle", "mcSet", "mcBackItem", "mcWeapon",
                                         "mcAccessory", "mcPet", "mcAnimation" };
// Indexed by a skill's place in the selection's skill list.
constexpr std::string_view SKILL_SLOTS[] = { "mcSkill0", "mcSkill1", "mcSkill2" };

constexpr Screen::Part TILE[] = {
  { "highlight" },
  { "iconMc", Screen::Clip },
  { "txt_packageName", Screen::Text },
  { "txt_packagePrice", Screen::Text },
};
// The parts below panelMC.
const PartsTable ELEMENTAL_PARTS =
    PartsTable { { "txt_title", Screen::Text },
                 { "txt_eventDate", Screen::Text },
                 { "txt_packageName", Screen::Text },
                 { "btn_close" },
                 { "btn_buy" } }
        .rows("btn_set_", PackageShowcase::SETS, PartsTable {}, Screen::Object)
        .add({ { "genderChange", Screen::Clip },
               { "char_mc", Screen::Holder },
               { "pet_mc", Screen::Holder },
               { "mcBasicAtk" },
               { "scrollPaneHolder", Screen::Holder },
               { "mcHairstyle", Screen::Holder },
               { "mcSet", Screen::Holder },
               { "mcBackItem", Screen::Holder },
               { "mcWeapon", Screen::Holder },
               { "mcAccessory", Screen::Holder },
               { "mcPet", Screen::Holder },
               { "mcAnimation", Screen::Holder } })
        .rows("mcSkill", PackageShowcase::SKILLS)
        .rows("item_", PackageShowcase::TILES, TILE)
        .add({ { "previewSkill", Screen::Holder },
               { "previewSkill.skillMc", Screen::Holder },
               { "previewSkill.exitBtn" },
               { "previewSkill.replayBtn" },
               { "previewPet", Screen::Holder },
               { "previewPet.petMc", Screen::Holder },
               { "previewPet.exitBtn" } })
        .rows("previewPet.attack_0", PackageShowcase::PET_ATTACKS, PartsTable {}, Screen::Object, 1)
        .add({ { "previewPet.dodge" },
               { "previewPet.hit" },
               { "previewPet.dead" },
               { "previewIdle", Screen::Holder },
               { "previewIdle.char_mc", Screen::Clip },
               { "previewIdle.exitBtn" },
               { "previewIdle.replayBtn" } });
// Copies the elemental table and adds two buttons, so ELEMENTAL_PARTS must stay above it to be
// built first.
const PartsTable TAIXIOU_PARTS =
    PartsTable {}.add(ELEMENTAL_PARTS).add({ { "previewIdle.standbyBtn" }, { "previewIdle.attackBtn" } });
constexpr std::string_view ROOT = "panelMC";

DW_REGISTER_PARTS_UNDER(PackageShowcase::ELEMENTAL_ARS.name, ROOT, ELEMENTAL_PARTS);
DW_REGISTER_PARTS_UNDER(PackageShowcase::TAIXIOU_MOUNTAIN.name, ROOT, TAIXIOU_PARTS);

constexpr size_t MOST_IDS = 100;
// Bounds both the catalogue's list of entries and the content list within one entry.
constexpr size_t MOST_PACKAGES = 100;
constexpr size_t LOADER_CONNECTIONS = 12;
constexpr std::string_view PETS_FOLDER = "pets/";
constexpr std::string_view MOVIE_EXTENSION = ".dwm";

std::string shown(const Value& v) { return v.is_null() || v.is_object() || v.is_array() ? "" : platform::toString(v); }
// With gender 1, "hair_01_%s" becomes "hair_01_1"; an id without the mark comes back unchanged.
// The search goes on one place after the replacement, which is just past a single gender digit.
std::string gendered(std::string id, int gender) {
  for (size_t at = id.find("%s"); at != std::string::npos; at = id.find("%s", at + 1))
    id.replace(at, 2, std::to_string(gender));
  return id;
}
std::vector<std::string> gendered(const std::vector<std::string>& ids, int gender) {
  std::vector<std::string> out;
  for (const std::string& id : ids) out.push_back(gendered(id, gender));
  return out;
}
// Entry k of a list of one entry per set; the one entry of a list that serves every set.
std::optional<std::string> entryFor(const std::vector<std::string>& list, int set) {
  // A list of one weapon gives that weapon for set 3 as well as for set 0. A list of two gives its
  // second entry for set 1 and nothing for set 3, and an empty list gives nothing.
  if (list.size() == 1) return list[0];
  if (set >= 0 && static_cast<size_t>(set) < list.size()) return list[static_cast<size_t>(set)];
  return std::nullopt;
}
// The kind is the text before the first underscore and decides which catalogue is asked:
// "tokens_500" becomes "500 Tokens" without a lookup, and a kind not named here is looked up as an
// item. An id its catalogue does not know falls through to the end and is returned as it is.
std::string catalogueName(const std::string& id) {
  const std::string kind = id.substr(0, id.find('_'));
  const std::string rest = id.find('_') == std::string::npos ? "" : id.substr(id.find('_') + 1);
  const auto field = [](const Value& row, std::string_view key) { return shown(platform::at(row, key)); };
  if (kind == "skill") {
    if (auto row = SkillLibrary::getSkillInfo(id)) return field(row->toValue(), "skill_name");
  } else if (kind == "pet") {
    if (auto row = PetInfo::getPetStats(id)) return field(row->toValue(), "pet_name");
  } else if (kind == "tokens") {
    return rest + " Tokens";
  } else if (kind == "emblem") {
    return "Permanent Emblem";
  } else if (auto row = Library::getItemInfo(id)) {
    return field(row->toValue(), "item_name");
  }
  return id;
}
// A reward's name by its kind; the id itself when the catalogue names none.
std::string rewardName(const std::string& id) {
  std::string name = catalogueName(id);
  return name.empty() || name == "null" ? id : name;
}

}  // namespace

// --- the catalogue entry ----------------------------------------------------------------------------------------

Typed<std::optional<PackageShowcase::Entry>> PackageShowcase::readEntry(const Value& eventData, std::string_view code) {
  return Reply(eventData).read([&](Figures& f) -> std::optional<Entry> {
    const Value& raw = platform::at(eventData, "packages");
    // Event data without packages is no error: it returns nothing without a refusal, as does a
    // list in which no entry has the code.
    if (raw.is_null()) return std::nullopt;
    const Value& list = f.list("packages", MOST_PACKAGES);
    for (const Value& candidate : list) {
      // Entries that are no record are passed over rather than refused. The first one with the
      // code is used, and a later duplicate is never looked at.
      if (!candidate.is_object() || shown(platform::at(candidate, "code")) != code) continue;
      Entry entry;
      entry.name = shown(platform::at(candidate, "name"));
      entry.date = shown(platform::at(candidate, "date"));
      Figures in = f.in(candidate);
      // Reads one id list through the given reader and stops at the first id that is no text. That
      // refusal is put on the outer f, whichever nested reader the list came from.
      const auto ids = [&](Figures& from, std::string_view key, std::vector<std::string>& into) {
        for (const Value& id : from.list(key, MOST_IDS)) {
          if (!id.is_string()) return f.refuse("an id of its " + std::string(key) + " list is no text");
          into.push_back(id.get<std::string>());
        }
      };
      for (const Value& record : in.list("content", MOST_PACKAGES)) {
        // This test comes before the tile limit, so a fifth package that is no record still
        // refuses the entry, while a sixth is not reached.
        if (!record.is_object()) {
          f.refuse("a package of " + std::string(code) + " is no record");
          break;
        }
        if (entry.content.size() >= static_cast<size_t>(TILES)) break;  // the art has four tiles
        Package package;
        package.name = shown(platform::at(record, "name"));
        package.price = shown(platform::at(record, "price"));
        Figures pf = f.in(record);
        ids(pf, "rewards", package.rewards);
        const Value& outfits = platform::at(record, "outfits");
        // Missing outfits are allowed and read as an empty record; text, a number or a list in
        // their place is refused.
        if (!outfits.is_null() && !outfits.is_object()) f.refuse("the outfits of a package are no record");
        static const Value NO_OUTFITS = Value::object();
        Figures of = f.in(outfits.is_object() ? outfits : NO_OUTFITS);
        Outfit& o = package.outfit;
        ids(of, "hair", o.hair);
        ids(of, "set", o.set);
        ids(of, "back", o.back);
        ids(of, "weapon", o.weapon);
        ids(of, "accessory", o.accessory);
        ids(of, "pet", o.pet);
        ids(of, "skill", o.skill);
        ids(of, "ani", o.animation);
        entry.content.push_back(std::move(package));
      }
      return entry;
    }
    return std::nullopt;
  });
}

// Only the rewards, hair and set ids take the gender; the other lists are copied as they are. The
// source package keeps its "%s" marks, which is what lets parse fill in the other gender after a
// flip.
PackageShowcase::Package PackageShowcase::inGender(const Package& package, int gender) {
  Package out = package;
  out.rewards = gendered(package.rewards, gender);
  out.outfit.hair = gendered(package.outfit.hair, gender);
  out.outfit.set = gendered(package.outfit.set, gender);
  return out;
}

// Each list is narrowed on its own: with set 2 chosen, a hair list of four gives its third id
// while a weapon list of one gives that one weapon. The skills are not tied to a set and are taken
// over whole.
PackageShowcase::Selection PackageShowcase::pick(const Package& package, int currentSet) {
  const Outfit& o = package.outfit;
  Selection s;
  s.hair = entryFor(o.hair, currentSet);
  s.set = entryFor(o.set, currentSet);
  s.back = entryFor(o.back, currentSet);
  s.weapon = entryFor(o.weapon, currentSet);
  s.accessory = entryFor(o.accessory, currentSet);
  s.pet = entryFor(o.pet, currentSet);
  s.animation = entryFor(o.animation, currentSet);
  s.skills = o.skill;
  return s;
}

// Button k shows when a counted list is longer than k: two hair ids and one set id show buttons 0
// and 1. Weapons and back items count for the taixiou screen alone, so there a package can offer
// sets that differ in nothing but those.
std::array<bool, PackageShowcase::SETS> PackageShowcase::setButtons(const Package& package, bool taixiou) {
  std::array<bool, SETS> out {};
  const Outfit& o = package.outfit;
  for (size_t k = 0; k < out.size(); ++k) {
    out[k] = o.hair.size() > k || o.set.size() > k;
    if (taixiou) out[k] = out[k] || o.weapon.size() > k || o.back.size() > k;
  }
  return out;
}

// Expects a package that has been through inGender, since the reward ids are looked up by their
// full text.
std::string PackageShowcase::hoverText(const Package& package) {
  std::string text = package.name + "\n\nThis package contains these following items: \n\n";
  for (size_t i = 0; i < package.rewards.size(); ++i) text += (i ? "\n" : "") + rewardName(package.rewards[i]);
  return text;
}

// --- opening ----------------------------------------------------------------------------------------------------

PackageShowcase::PackageShowcase(main& shell, const std::shared_ptr<DisplayObject>& movie, const Member& member)
    : PackageShowcase(shell, movie, member, readEntry(Character::event_data, member.code)) {}

// The village and the HUD hide only for a screen that opens.
PackageShowcase::PackageShowcase(main& shell, const std::shared_ptr<DisplayObject>& movie, const Member& member,
                                 const Typed<std::optional<Entry>>& read)
    : Screen(shell, member.name,
             Options { .parts = member.taixiou ? std::span<const Part>(TAIXIOU_PARTS)
                                               : std::span<const Part>(ELEMENTAL_PARTS),
                       .movie = movie,
                       .root = ROOT,
                       .hidesVillage = read && *read,
                       .external = true }),
      m_member(member),
      m_gender(Character::character_gender) {
  // From here on an empty m_entry marks a screen that was never built, and teardown relies on
  // that. An entry that could not be read is logged; one that is simply absent closes without a
  // word.
  if (!read || !*read) {
    if (!read) Log::warning(this, "PackageShowcase", read.refusal());
    // Not opened: nothing shows, and the screen leaves the host as soon as the host has placed it.
    art()->setVisible(false);
    after(0, [this] { destroy(); });
    return;
  }
  m_entry = **read;
  parse();
  // Without an asset service m_loader stays null and previewPet returns at once; the rest of the
  // screen is built all the same.
  if (auto* assets = shell.platformServices().assets) {
    m_loader = assets->createUniqueQueue(LOADER_CONNECTIONS, "showcase");
    m_loader->addListener(platform::LoaderEventKind::ItemComplete,
                          guard([this](const platform::LoaderEvent& e) { petArrived(e, false); }));
    // An error event counts as the pet's failure only when its item has failed; one without an
    // item, or with an item that has not failed, leaves the preview waiting.
    m_loader->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                            if (e.item && e.item->failed()) petArrived(e, true);
                          }));
  }
  m_pane = std::make_unique<RewardScrollPane>(*this);
  m_skillPreview = std::make_unique<SkillPreviewPane>(shell, events(), part<DisplayObjectContainer>("previewSkill"));

  auto toggle = part<MovieClip>("genderChange");
  // Frames count from 1, so gender 0 is frame 1 and gender 1 is frame 2.
  toggle->gotoAndStop(m_gender + 1);
  for (const char* preview : { "previewSkill", "previewPet", "previewIdle" }) part(preview)->setVisible(false);
  part<MovieClip>("previewIdle.char_mc")->gotoAndStop(1);
  text("txt_eventDate", m_entry->date);
  part<DisplayObjectContainer>("scrollPaneHolder")->addChild(m_pane->getRewardPane());

  wire("btn_close", [this] { destroy(); });
  for (int k = 0; k < SETS; ++k) wire("btn_set_" + std::to_string(k), [this, k] { chooseSet(k); });
  wire("genderChange", [this] { flipGender(); });
  wireButton(
      part("btn_buy"), [] { GF::openTopUp(); }, MERCHANT);
  for (int k = 0; k < SKILLS; ++k) wire(SKILL_SLOTS[k], [this, k] { previewSkill(k); });
  wire("mcPet", [this] { previewPet(); });
  wire("mcAnimation", [this] { previewFigure("mcAnimation"); });
  if (m_member.taixiou) wire("mcBasicAtk", [this] { previewFigure("mcBasicAtk"); });
  wire("previewSkill.exitBtn", [this] { closePreview(); });
  wire("previewPet.exitBtn", [this] { closePreview(); });
  // The label names both the button and the frame label it plays in the pet's clip, counted from
  // 1: "attack_01" is shown as "Skill 1".
  for (int a = 1; a <= PET_ATTACKS; ++a) {
    const std::string label = "attack_0" + std::to_string(a);
    wireButton(
        part("previewPet." + label), [this, label, a] { playPet(label, a); }, "Skill " + std::to_string(a));
  }
  // The 0 marks a move that is no attack, so playPet shows no attack name for it.
  wireButton(
      part("previewPet.dodge"), [this] { playPet("dodge", 0); }, "Dodge");
  wireButton(
      part("previewPet.hit"), [this] { playPet("hit", 0); }, "Hit");
  wireButton(
      part("previewPet.dead"), [this] { playPet("dead", 0); }, "Dead");
  // This preview closes by itself and does not go through resetPreview. Its outfit composer stays
  // until the next previewFigure or teardown.
  wire("previewIdle.exitBtn", [this] {
    part("previewIdle")->setVisible(false);
    part<MovieClip>("previewIdle.char_mc")->gotoAndStop(1);
  });
  // The two buttons take the place of replay here. The labels are read at the click, not when
  // wired, so they are those the latest previewFigure has set.
  if (m_member.taixiou) {
    part("previewIdle.replayBtn")->setVisible(false);
    wireButton(
        part("previewIdle.standbyBtn"), [this] { playIdle(m_idleStandby); }, "Standby");
    wireButton(
        part("previewIdle.attackBtn"), [this] { playIdle(m_idleAttack); }, "Attack");
  } else {
    wire("previewIdle.replayBtn", [this] { playIdle(m_idleLabel); });
  }

  for (int n = 0; n < TILES; ++n) {
    const std::string tile = "item_" + std::to_string(n);
    part(tile + ".highlight")->setVisible(false);
    // A tile without a package loses its highlight but is neither filled nor wired, so it cannot
    // be chosen.
    if (static_cast<size_t>(n) >= m_packages.size()) continue;
    part<MovieClip>(tile + ".iconMc")->gotoAndStop(n + 1);
    text(tile + ".txt_packageName", m_packages[static_cast<size_t>(n)].name);
    text(tile + ".txt_packagePrice", m_packages[static_cast<size_t>(n)].price);
    wire(tile, [this, n] { choosePackage(n); });
    // Built once: a gender flip leaves the texts as they were at opening.
    Tolvenhart::showDynamicTooltip(part(tile + ".iconMc"), hoverText(m_packages[static_cast<size_t>(n)]));
  }
  text("txt_title", m_entry->name);
  // An entry with empty content still opens; chooseSet and flipGender then return early because
  // m_packages is empty.
  if (!m_packages.empty()) choosePackage(0);
}

PackageShowcase::~PackageShowcase() = default;

// Built afresh from m_entry in the same order, so m_selected still points at the same package
// after a gender flip.
void PackageShowcase::parse() {
  m_packages.clear();
  for (const Package& package : m_entry->content) m_packages.push_back(inGender(package, m_gender));
}

// The chosen set is kept when the package changes. With set 3 still chosen and a new package of
// two hair ids, no hair is selected and dress falls back on the character's own.
void PackageShowcase::choosePackage(int n) {
  if (n < 0 || static_cast<size_t>(n) >= m_packages.size()) return;
  m_selected = n;
  const auto buttons = setButtons(m_packages[static_cast<size_t>(n)], m_member.taixiou);
  for (int k = 0; k < SETS; ++k) part("btn_set_" + std::to_string(k))->setVisible(buttons[static_cast<size_t>(k)]);
  for (int t = 0; t < TILES; ++t) part("item_" + std::to_string(t) + ".highlight")->setVisible(t == n);
  text("txt_packageName", m_packages[static_cast<size_t>(n)].name);
  fillRewards();
  m_selection = pick(m_packages[static_cast<size_t>(m_selected)], m_currentSet);
  dress();
}

// The reward list depends on the package and the gender but not on the set, so it is not filled
// again here.
void PackageShowcase::chooseSet(int k) {
  if (m_packages.empty()) return;
  m_currentSet = k;
  m_selection = pick(m_packages[static_cast<size_t>(m_selected)], m_currentSet);
  dress();
}

// parse has to come before pick: the selection holds copies of the ids, and picking first would
// dress the figure in the ids of the old gender.
void PackageShowcase::flipGender() {
  if (m_packages.empty()) return;
  m_gender = m_gender == 0 ? 1 : 0;
  part<MovieClip>("genderChange")->gotoAndStop(m_gender + 1);
  parse();
  m_selection = pick(m_packages[static_cast<size_t>(m_selected)], m_currentSet);
  dress();
  fillRewards();
}

// Reads m_packages and m_selected, so both must be up to date before the call. A reward list of
// five ids takes three lines at two per line.
void PackageShowcase::fillRewards() {
  RewardScrollPane::Settings settings;
  settings.rewards = m_packages[static_cast<size_t>(m_selected)].rewards;
  settings.item_per_line = 2;
  settings.height = 515;
  settings.x = 105;
  settings.y = 110;
  settings.scroll_direction = "vertical";
  m_pane->updateRewardPane(settings);
}

// --- the figure and the content icons ---------------------------------------------------------------------------

void PackageShowcase::resetSlots() {
  // Everything is emptied and hidden first; dress then shows again just the slots whose kind is
  // selected.
  for (std::string_view name : CONTENT) {
    prize::emptyPrize(part(name));
    part(name)->setVisible(false);
  }
  for (std::string_view name : SKILL_SLOTS) {
    prize::emptyPrize(part(name));
    part(name)->setVisible(false);
  }
  Tolvenhart::clearLoader(*part("pet_mc"));
  GF::removeAllChild(part("pet_mc").get());
}

// Redraws the figure and all content slots from m_selection, which the caller must have set. It
// keeps nothing of the drawing before, so it can be called after any change of package, set or
// gender.
void PackageShowcase::dress() {
  resetSlots();
  const Selection& s = m_selection;
  auto figure = part<DisplayObjectContainer>("char_mc");
  // Undressed first, so that a kind with nothing selected shows no part of an earlier package.
  for (const auto& slot : figure->children())
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(slot)) {
      // The head is not emptied as a whole: its hair and face holders are emptied one by one, so
      // that they stay in place for the next dressing.
      if (slot->name() == "head") {
        for (const char* inner : { "hair", "face" })
          OutfitManager::removeChildsFromClips(holder->getChild<DisplayObjectContainer>(inner).get());
      } else {
        OutfitManager::removeChildsFromClips(holder.get());
      }
    }
  // The composer of the dressing before is done with: a part it still waits for must not reach this figure.
  if (m_figureOutfit) m_figureOutfit->destroy();
  m_figureOutfit = OutfitManager::create(false);
  // Every composer made here or in previewFigure is also kept in this list until teardown, which
  // destroys them all. One that was replaced has then been destroyed twice, so destroy must bear a
  // second call.
  m_outfits.push_back(m_figureOutfit);
  // A package whose lists leave the set or the hair unselected (a chosen set beyond its lists) shows the character's
  // own in their place: the figure keeps a body, and wears nothing of an earlier package.
  const auto own = [&](const std::optional<std::string>& picked,
                       const std::string& worn) -> std::optional<std::string> {
    // A picked id wins, and a character wearing nothing of the kind leaves the choice empty.
    // Otherwise the worn id is turned to the gender on show, which a flip may have made different
    // from the character's.
    if (picked || worn.empty()) return picked;
    return OutfitManager::forceGender(worn, m_gender);
  };
  // Only the set and the hair fall back on what the character wears; an unselected weapon or back
  // item is passed on empty.
  m_figureOutfit->fillOutfit(figure, s.weapon, s.back, own(s.set, Character::character_set),
                             own(s.hair, Character::character_hair), "face_01_" + std::to_string(m_gender), "null|null",
                             "null|null");
  // Points into the selection, not at the fallbacks above: the character's own hair or set may
  // dress the figure but gets no icon, as it is no part of the package.
  const std::pair<std::string_view, const std::optional<std::string>*> pieces[] = {
    { "mcHairstyle", &s.hair },      { "mcSet", &s.set }, { "mcBackItem", &s.back }, { "mcWeapon", &s.weapon },
    { "mcAccessory", &s.accessory },
  };
  for (const auto& [slot, id] : pieces) {
    if (!*id) continue;
    part(slot)->setVisible(true);
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(slot), **id);
  }
  // Skills beyond the slots get no icon, and slots beyond the skills stay hidden from resetSlots.
  for (size_t k = 0; k < s.skills.size() && k < static_cast<size_t>(SKILLS); ++k) {
    part(SKILL_SLOTS[k])->setVisible(true);
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>(SKILL_SLOTS[k]), s.skills[k]);
  }
  // The pet appears twice, as an icon in its content slot and as its own movie beside the figure.
  if (s.pet) {
    part("mcPet")->setVisible(true);
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>("mcPet"), *s.pet);
    Tolvenhart::loadIconSWF("pets", *s.pet, part<DisplayObjectContainer>("pet_mc"), *s.pet);
  }
  if (s.animation) {
    part("mcAnimation")->setVisible(true);
    Tolvenhart::loadItemIcon(part<DisplayObjectContainer>("mcAnimation"), *s.animation);
  }
  auto basic = part("mcBasicAtk");
  // The basic attack is taken from the weapon's record, so without a weapon there is nothing to
  // preview.
  basic->setVisible(m_member.taixiou && s.weapon.has_value());
  if (m_member.taixiou) Tolvenhart::showDynamicTooltip(basic, BASIC_ATTACK_TIP);
}

// previewFigure hands these on by index, so their order must match the parameters of fillOutfit:
// weapon, back, set, hair, face and the two closing texts. Unlike dress, it does not fall back on
// the character's own set or hair.
static PreviewManager::Outfit outfitOf(const PackageShowcase::Selection& s, int gender) {
  return { s.weapon, s.back, s.set, s.hair, "face_01_" + std::to_string(gender), "null|null", "null|null" };
}

// --- previews ---------------------------------------------------------------------------------------------------

void PackageShowcase::previewSkill(int k) {
  if (static_cast<size_t>(k) >= m_selection.skills.size()) return;
  // Ends whatever preview is open, a pet still loading included, before the skill starts; the pet
  // panel is then hidden so that the two do not show together.
  resetPreview();
  part("previewPet")->setVisible(false);
  m_skillPreview->play(m_selection.skills[static_cast<size_t>(k)], outfitOf(m_selection, m_gender));
}

void PackageShowcase::previewPet() {
  if (!m_selection.pet || !m_loader) return;
  // Must come before the cover goes up and the new key is set: it lifts the cover of a load still
  // waiting and removes that load by the old m_petKey.
  resetPreview();
  cover(true);
  m_petWaiting = true;
  m_petId = *m_selection.pet;
  // Gives each request a key of its own: asking for the same pet twice ends its keys in "#1" and
  // "#2". petArrived compares the key with m_petKey, so a late answer to the first request is
  // dropped.
  static uint64_t serial = 0;
  platform::LoadOptions options;
  options.key = std::string(PETS_FOLDER) + m_petId + "#" + std::to_string(++serial);
  m_petKey = options.key;
  m_loader->add(std::string(PETS_FOLDER) + m_petId + std::string(MOVIE_EXTENSION), options);
  m_loader->start();
}

void PackageShowcase::petArrived(const platform::LoaderEvent& e, bool failed) {
  if (!e.item || e.item->key != m_petKey || !m_petWaiting) return;
  // Waiting ends and the cover comes off before the outcome is looked at, so a failed load cannot
  // leave the screen covered.
  m_petWaiting = false;
  cover(false);
  std::shared_ptr<MovieClip> clip;
  if (!failed) {
    auto loaded = platform::movie::Movie::load(m_loader->takeContent(e.item->key));
    // The pet is first made from the class that bears its id; if that gives no clip, a child of
    // that name is taken from the movie's root. When neither exists the clip stays null and is
    // reported like a failed load.
    if (loaded && loaded.movie->hasClass(m_petId))
      clip = std::dynamic_pointer_cast<MovieClip>(loaded.movie->make(m_petId));
    if (!clip && loaded)
      if (auto root = loaded.movie->makeRoot()) clip = root->getChild<MovieClip>(m_petId);
  }
  m_loader->remove(e.item->key);
  if (!clip) return shell().showMessage(PREVIEW_FAILED);
  // resetPreview has emptied the row, so a pet without stats does not inherit those of the one
  // before; its player gets an empty record instead.
  if (auto row = PetInfo::getPetStats(m_petId)) m_petRow = row->toValue();
  clip->gotoAndStop(1);
  m_petClip = clip;
  m_petPlayer = PreviewManager::create(&shell(), clip, m_petRow.is_object() ? m_petRow : Value::object());
  part("previewPet")->setVisible(true);
  part<DisplayObjectContainer>("previewPet.petMc")->addChild(clip);
  clip->gotoAndPlay("standby");
  // The buttons follow the attack labels counted in the clip: a count of two shows attack_01 and
  // attack_02 and hides the rest.
  const int attacks = GF::attackLabelCount(clip.get(), PET_ATTACKS);
  for (int a = 1; a <= PET_ATTACKS; ++a) part("previewPet.attack_0" + std::to_string(a))->setVisible(a <= attacks);
}

void PackageShowcase::playPet(const std::string& label, int attack) {
  if (!m_petClip) return;
  // Attacks count from 1 and the list from 0, so attack 3 names attacks[2]. If the list is
  // shorter, no name is shown but the movement still plays.
  if (attack > 0) {
    const Value& attacks = platform::at(m_petRow, "attacks");
    if (attacks.is_array() && static_cast<size_t>(attack) <= attacks.size())
      shell().showMessage(shown(platform::at(attacks[static_cast<size_t>(attack - 1)], "name")));
  }
  m_petClip->gotoAndPlay(label);
}

// Dresses the preview figure anew on each call and then settles its labels: the basic attack takes
// them from the weapon's record, anything else from the selected animation.
void PackageShowcase::previewFigure(std::string_view previewAnimType) {
  const bool basicAttack = previewAnimType == "mcBasicAtk";
  const Selection& s = m_selection;
  part("previewIdle")->setVisible(true);
  auto figure = part<MovieClip>("previewIdle.char_mc");
  if (m_idleOutfit) m_idleOutfit->destroy();
  m_idleOutfit = OutfitManager::create(false);
  m_outfits.push_back(m_idleOutfit);
  const auto o = outfitOf(s, m_gender);
  m_idleOutfit->fillOutfit(figure, o[0], o[1], o[2], o[3], o[4], o[5], o[6]);
  if (basicAttack) {
    Value row = Value::object();
    if (s.weapon)
      if (auto info = Library::getItemInfo(*s.weapon)) row = info->toValue();
    // The plain "standby" label holds unless the weapon names a stand-by animation that the
    // library knows; then that animation's label replaces it.
    m_idleStandby = "standby";
    const Value& anims = platform::at(row, "anims");
    if (anims.is_object() && !platform::at(anims, "standby").is_null())
      if (auto animation = AnimationLibrary::getAnimation(shown(platform::at(anims, "standby"))))
        m_idleStandby = shown(platform::at(animation->toValue(), "label"));
    m_idleAttack = shown(platform::at(row, "attack_type"));
    // Both labels play the stand-by again at their end.
    for (const std::string& label : { m_idleAttack, m_idleStandby }) {
      if (const auto frames = Tolvenhart::getLabelFrames(figure.get(), label)) {
        const std::string standby = m_idleStandby;
        // The script is kept by the figure itself, so a shared pointer in it would keep the clip
        // alive for good. The label is copied because m_idleStandby may change with the next
        // preview.
        std::weak_ptr<MovieClip> weak = figure;
        figure->addFrameScript(frames->end - 1, [weak, standby] {
          if (auto f = weak.lock()) f->gotoAndPlay(standby);
        });
      }
    }
    m_idleLabel = m_idleStandby;
  } else {
    // Cleared first, so a selection without a known animation does not replay the label of an
    // earlier preview.
    m_idleLabel.clear();
    if (s.animation)
      if (auto animation = AnimationLibrary::getAnimation(*s.animation))
        m_idleLabel = shown(platform::at(animation->toValue(), "label"));
    Tolvenhart::addStandByFrameScript(figure, m_idleLabel);
  }
  playIdle(m_idleLabel);
}

void PackageShowcase::playIdle(const std::string& label) {
  auto figure = part<MovieClip>("previewIdle.char_mc");
  // An empty label, or one the figure does not have, leaves the figure as it stands.
  if (!label.empty() && Tolvenhart::getLabelFrames(figure.get(), label)) figure->gotoAndPlay(label);
}

void PackageShowcase::closePreview() {
  resetPreview();
  part("previewSkill")->setVisible(false);
  part("previewPet")->setVisible(false);
}

// Ends the skill and pet previews in whatever state they are: loading, playing or not open at all.
// Each step tests for its own object, so it may be called at any time and more than once.
void PackageShowcase::resetPreview() {
  if (m_skillPreview) {
    // Asked before the reset, while the pane can still tell that it is waiting; the loading sign
    // is then taken down here.
    if (m_skillPreview->waiting()) shell().loading(false);
    m_skillPreview->reset();
  }
  if (m_petWaiting) {
    // Cleared before the load is removed, so that petArrived ignores any event still to come for
    // it.
    m_petWaiting = false;
    cover(false);
    if (m_loader) m_loader->remove(m_petKey);
  }
  // The member is emptied before the player is destroyed, so it never points at a destroyed one.
  if (m_petPlayer) std::exchange(m_petPlayer, nullptr)->destroy();
  if (m_petClip) {
    m_petClip->gotoAndStop(1);
    m_petClip->removeFromParent();
    m_petClip = nullptr;
  }
  // Hidden until petArrived knows how many attacks the next pet has.
  for (int a = 1; a <= PET_ATTACKS; ++a) part("previewPet.attack_0" + std::to_string(a))->setVisible(false);
  GF::removeAllChild(part("previewPet.petMc").get());
  m_petRow = Value();
}

// --- closing ----------------------------------------------------------------------------------------------------

void PackageShowcase::teardown() {
  // Tells a built screen from one that never opened, which has no dressing or preview to undo.
  // m_entry is therefore reset last.
  if (m_entry) {
    for (int n = 0; n < TILES; ++n) {
      if (auto tile = part<platform::display::Sprite>("item_" + std::to_string(n))) tile->setButtonMode(false);
    }
    for (const auto& outfit : m_outfits) outfit->destroy();
    m_outfits.clear();
    m_figureOutfit.reset();
    m_idleOutfit.reset();
    OutfitManager::clearStaticMc();
    resetSlots();
    // Needs the skill pane and the loader, so it runs before both are let go: it ends a waiting
    // skill and removes a pet still loading.
    resetPreview();
    m_skillPreview.reset();
  }
  if (m_loader) {
    m_loader->clear();
    m_loader.reset();
  }
  if (m_pane) {
    m_pane->destroy();
    m_pane.reset();
  }
  // With no packages left, choosePackage, chooseSet and flipGender return at once.
  m_packages.clear();
  m_entry.reset();
}

}  // namespace dw
