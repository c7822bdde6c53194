/*
 * Turns the game data's pet list into pages of the shared browser and takes loaded pet movies
 * apart for display. placeCell checks a movie, puts its icon in the cell and keeps the still body
 * and skill icons in m_cells under the same index. showSelected later hangs those kept pieces in
 * the detail pane and notes the matching attacks, from which slotOver builds tooltips. The reset
 * hooks clear this per-cell and per-slot state. The staff tagger calls back into the object, so it
 * is detached on closing or, if still attached, on destruction.
 */
#include "encyclopedia/Encyclopedia_Pets.h"

#include "Storage/GameData.h"
#include "Storage/PetInfo.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/EncyTaggerHook.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

DW_REGISTER_SCREEN(Encyclopedia_Pets::NAME, Encyclopedia_Pets);

namespace {

// clang-format off
constexpr Screen::Part OWN_PARTS[] = {
  { "panelMC.pet_name", Screen::Text, Screen::REQUIRED },
  { "panelMC.pet_mc", Screen::Holder, Screen::REQUIRED },
  { "panelMC.skill_0", Screen::Clip, Screen::REQUIRED },
  { "panelMC.skill_1", Screen::Clip, Screen::REQUIRED },
  { "panelMC.skill_2", Screen::Clip, Screen::REQUIRED },
  { "panelMC.skill_3", Screen::Clip, Screen::REQUIRED },
  { "panelMC.skill_4", Screen::Clip, Screen::REQUIRED },
  { "panelMC.skill_5", Screen::Clip, Screen::REQUIRED },
  { "panelMC.priceMC", Screen::Object, Screen::REQUIRED },
  { "panelMC.btn_buy", Screen::Object, Screen::REQUIRED },
  { "preview.petMc", Screen::Holder, Screen::REQUIRED },
};
// clang-format on

const std::vector<Screen::Part>& parts() {
  static const std::vector<Screen::Part> all =
      EncyclopediaBrowser::withFrameParts(OWN_PARTS, Encyclopedia_Pets::PET_ATTACK_BUTTONS);
  return all;
}
DW_REGISTER_PARTS(Encyclopedia_Pets::NAME, parts());

constexpr EncyclopediaBrowser::Params PARAMS {
  .folder = "pets",
  .kind = "Pet",
  .idKey = "pet_id",
  .nameKey = "pet_name",
  .levelKey = "pet_level",
  .nameText = "panelMC.pet_name",
  .pictureHolder = "panelMC.pet_mc",
  .previewHolder = "preview.petMc",
  .staffIdSuffix = true,
  .firstClipFallback = false,
  .needsOwnClip = true,
  .attackButtons = Encyclopedia_Pets::PET_ATTACK_BUTTONS,
  .dropRefused = true,
  .emptyQueueAfter = 18,
  .searchKeepsQueue = true,
  .noPreview = Encyclopedia_Pets::NO_PREVIEW,
};

// Gives null when the clip is null, is no container, or has no container at the path, so callers
// test one result for all three.
std::shared_ptr<DisplayObjectContainer> holderOf(const DisplayObjectPtr& clip, std::string_view path) {
  auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(clip);
  return c ? std::dynamic_pointer_cast<DisplayObjectContainer>(c->getChildByPath(path)) : nullptr;
}

}  // namespace

Encyclopedia_Pets::Encyclopedia_Pets(main& shell, const Value&)
    : EncyclopediaBrowser(shell, NAME, parts(), PARAMS, listedPets()) {
  // The staff tagger marks pets; a player build has none.
  if (EncyTaggerHook::attach) {
    EncyTaggerHook::attach(shell, art(), "pets", [this] { return encyTagId(); });
    m_taggerAttached = true;
  }
  for (int i = 0; i < SKILL_SLOTS; ++i) {
    auto s = slot(i);
    // With the children out of the mouse's reach the slot is the one target, and moving across its
    // inner clips gives no extra out and over pairs.
    s->setMouseChildren(false);
    wire(
        s, [this, i] { slotOver(i, true); }, MouseEvent::MOUSE_OVER);
    wire(
        s, [this, i] { slotOver(i, false); }, MouseEvent::MOUSE_OUT);
  }
  open();
}

Encyclopedia_Pets::~Encyclopedia_Pets() { detachTagger(); }

// A second call does nothing, because the flag falls with the first; closeOwn and the destructor
// can both run without detaching a tagger attached since by another screen.
void Encyclopedia_Pets::detachTagger() {
  if (m_taggerAttached && EncyTaggerHook::detach) EncyTaggerHook::detach();
  m_taggerAttached = false;
}

void Encyclopedia_Pets::closeOwn() { detachTagger(); }

// Static because the constructor passes its result to the base class before this object's own
// members exist. A missing setting or a list that is no array gives an empty result; duplicates
// are kept.
std::vector<std::string> Encyclopedia_Pets::listedPets() {
  std::vector<std::string> out;
  auto setting = GameData::get("encyclopedia");
  if (!setting) return out;
  const Value& list = platform::at(*setting, "pets");
  if (list.is_array())
    for (const Value& id : list)
      if (id.is_string() && !id.get<std::string>().empty()) out.push_back(id.get<std::string>());
  return out;
}

Value Encyclopedia_Pets::rowOf(const std::string& id) const { return PetInfo::getPetStats(id)->toValue(); }

std::shared_ptr<MovieClip> Encyclopedia_Pets::slot(int index) const {
  return part<MovieClip>("panelMC.skill_" + std::to_string(index));
}

// --- cells ---------------------------------------------------------------------------------------------------------

bool Encyclopedia_Pets::accepts(const CellMovie& movie, const std::string& id, const Value& row) {
  const DisplayObject* root = movie.root.get();
  const auto* classes = movie.classes.get();
  if (!GF::hasPart(root, "icon", classes) || !GF::hasPart(root, "PetStaticFullBody", classes)) return false;
  if (!GF::hasPart(root, id, classes)) return false;
  const Value& attacks = platform::at(row, "attacks");
  if (!attacks.is_array()) return false;
  // The record sets how many icons are needed: three attacks need Skill_0, Skill_1 and Skill_2,
  // and an empty array needs none.
  for (size_t i = 0; i < attacks.size(); ++i)
    if (!GF::hasPart(root, "Skill_" + std::to_string(i), classes)) return false;
  // A movie whose single clip stands for both parts has neither.
  return GF::getContentChild(root, "icon", classes) != GF::getContentChild(root, "PetStaticFullBody", classes);
}

bool Encyclopedia_Pets::placeCell(int index, const std::string& id, const CellMovie& movie, const Value& row) {
  // Both refusals come before anything is moved, so a false return leaves the cell's contents as
  // they were. Past them the lookups below are used without null tests, because accepts has found
  // the parts.
  if (!accepts(movie, id, row)) return false;
  const DisplayObject* root = movie.root.get();
  const auto* classes = movie.classes.get();
  auto c = cell(index);
  auto holder = holderOf(c, "iconMc.iconHolder");
  if (!holder) return false;
  auto icon = GF::getContentChild(root, "icon", classes);
  GF::freezeArt(movie.root.get());
  GF::freezeArt(icon.get());
  icon->removeFromParent();
  holder->addChild(icon);
  keepPicture(icon);
  CellParts& kept = m_cells[static_cast<size_t>(index)];
  kept.body = GF::getContentChild(root, "PetStaticFullBody", classes);
  GF::freezeArt(kept.body.get());
  kept.body->removeFromParent();
  // Skills are appended below, so leftovers would shift the new ones away from their attack
  // indexes.
  kept.skills.clear();
  const Value& attacks = platform::at(row, "attacks");
  for (size_t i = 0; i < attacks.size(); ++i) {
    auto skill = GF::getContentChild(root, "Skill_" + std::to_string(i), classes);
    GF::freezeArt(skill.get());
    skill->removeFromParent();
    kept.skills.push_back(skill);
  }
  if (auto emblem = std::dynamic_pointer_cast<DisplayObject>(c->getChildByPath("emblemMC")))
    emblem->setVisible(platform::toBoolean(platform::at(row, "pet_emblem")));
  return true;
}

void Encyclopedia_Pets::onCellsReset() {
  // Drops the references to the detached bodies and skills, which would otherwise keep a past
  // page's art alive.
  for (CellParts& kept : m_cells) kept = {};
}

// --- the detail pane -----------------------------------------------------------------------------------------------

void Encyclopedia_Pets::onDetailReset() {
  part("panelMC.priceMC")->setVisible(false);
  part("panelMC.btn_buy")->setVisible(false);
  for (int i = 0; i < SKILL_SLOTS; ++i) {
    // A null attack marks the slot as empty for slotOver, and the cleared text makes the next
    // skill build its own tooltip.
    m_slotAttacks[static_cast<size_t>(i)] = nullptr;
    m_slotTooltips[static_cast<size_t>(i)].clear();
    auto s = slot(i);
    s->gotoAndStop(1);
    if (auto holder = holderOf(s, "iconHolder")) holder->removeChildren();
  }
}

void Encyclopedia_Pets::showSelected(int index, const std::string&, const Value& row) {
  const CellParts& kept = m_cells[static_cast<size_t>(index)];
  if (kept.body)
    if (auto holder = part<DisplayObjectContainer>("panelMC.pet_mc")) holder->addChild(kept.body);
  const Value& attacks = platform::at(row, "attacks");
  // Eight skills fill the slots from 0 to 5 and the last two are not shown. The index is the same
  // in skills, slots and attacks.
  for (size_t j = 0; j < kept.skills.size() && j < SKILL_SLOTS; ++j) {
    auto s = slot(static_cast<int>(j));
    // The frame is changed before the holder is looked up, since a frame change may replace the
    // slot's children.
    s->gotoAndStop(3);
    if (auto holder = holderOf(s, "iconHolder")) holder->addChild(kept.skills[j]);
    m_slotAttacks[j] = platform::at(attacks, j);
  }
}

std::string Encyclopedia_Pets::skillTooltip(int index) const {
  if (index < 0 || index >= SKILL_SLOTS) return "";
  // slotOver writes this text on the first hover, so a slot with a skill answers "" until then.
  return m_slotTooltips[static_cast<size_t>(index)];
}

void Encyclopedia_Pets::slotOver(int index, bool in) {
  auto tip = ToolTip::getInstance();
  if (!in) {
    slot(index)->gotoAndStop(m_slotAttacks[static_cast<size_t>(index)].is_object() ? 3 : 1);
    return tip->hide();
  }
  const Value& attack = m_slotAttacks[static_cast<size_t>(index)];
  if (!attack.is_object()) return;
  std::string& text = m_slotTooltips[static_cast<size_t>(index)];
  if (text.empty()) {
    text = platform::getString(attack, "name") + "\n(Skill)\n";
    const std::string level = platform::getString(attack, "level");
    if (!level.empty()) text += "\nLevel: " + level;
    text += "\nCooldown: <font color=\"" + std::string(COOLDOWN_COLOR) + "\">" +
            platform::getString(attack, "cooldown") + "</font>";
    text += "\n\n" + platform::getString(attack, "description");
  }
  tip->showFollowing(shell().stage().get(), TOOLTIP_WIDTH, text);
}

// --- the preview ---------------------------------------------------------------------------------------------------

size_t Encyclopedia_Pets::previewAttackCount(const MovieClip& clip, const Value&) const {
  return static_cast<size_t>(GF::attackLabelCount(&clip, PET_ATTACK_BUTTONS));
}

void Encyclopedia_Pets::onAttackReplay(size_t attack, const Value& row) {
  const Value& attacks = platform::at(row, "attacks");
  // Labels and attacks are counted apart: with five labels and three attacks, replays 3 and 4 have
  // no name and show no message.
  if (attacks.is_array() && attack < attacks.size())
    shell().showMessage(platform::getString(platform::at(attacks, attack), "name"));
}

}  // namespace dw
