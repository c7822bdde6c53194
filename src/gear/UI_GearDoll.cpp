// The figure side of the gear screen: dressing the doll, previews and equips, taking off, clearing the preview,
// the colour panels, the appearance screen, and saving on close.
#include <algorithm>

#include "Managers/AssetsLoader.h"
#include "Managers/OutfitManager.h"
#include "Storage/Character.h"
#include "Storage/OwnedList.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "gear/UI_Gear.h"
#include "platform/display/ColorTransform.h"
#include "platform/widgets/ColorPicker.h"
#include "shell/Tolvenhart.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using Clips = OutfitManager::Clips;

namespace {

// The registry: OutfitManager's lists of placed parts, whose first positions are the equipped outfit.
constexpr size_t SKIRT = 14;

// A position past the end reads as null, so the skirt or back hair can be asked for even when the
// list was never filled that far.
DisplayObjectPtr reg(const Clips& list, size_t i) { return i < list.size() ? list[i] : nullptr; }
// The list grows to reach the position: storing a skirt at 14 in an empty list gives 15 entries, 0
// to 13 null. A null part is stored like any other, so the places after it never shift.
void setReg(Clips& list, size_t i, DisplayObjectPtr part) {
  if (list.size() <= i) list.resize(i + 1);
  list[i] = std::move(part);
}

// The two halves of a colour string ("a|b"); the second is "null" when there is none.
std::pair<std::string, std::string> halves(const std::string& colours) {
  // Only the first bar splits: "255|80" gives "255" and "80", "255" gives "255" and "null", and an
  // empty text gives "null" twice. Callers can join the halves again without testing for a missing
  // one.
  const size_t bar = colours.find('|');
  if (bar == std::string::npos) return { colours.empty() ? "null" : colours, "null" };
  return { colours.substr(0, bar), colours.substr(bar + 1) };
}

// The pointer returned is not owning. It is good only while the part keeps that descendant.
DisplayObject* hook(const DisplayObjectPtr& part, std::string_view name) {
  return part ? OutfitManager::findNamedDescendant(part.get(), name) : nullptr;
}
// Only a direct child named skin_color counts here, unlike the hair parts, which are looked up
// through findNamedDescendant.
DisplayObject* skinHook(const DisplayObjectPtr& part) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(part.get());
  return container ? container->getChildByName("skin_color").get() : nullptr;
}

// parseColours expects a pair, so a single colour is completed first: "255" becomes "255|null" and
// the first half of the result is used. A colour that does not parse paints nothing and leaves the
// target as it was, so this cannot take a tint off.
void paintWith(DisplayObject* target, const std::string& colour) {
  if (!target) return;
  const auto parsed = OutfitManager::parseColours(colour + "|null").first;
  if (parsed) OutfitManager::paint(target, *parsed);
}

// The part is stopped, emptied and detached, so it cannot be shown again even if someone still
// holds a pointer to it. Callers first check that the outfit does not hold the same clip.
void release(const DisplayObjectPtr& part) {
  if (!part) return;
  GF::stopAll(part.get());
  GF::removeAllChild(part.get());
  part->removeFromParent();
}

// The part is detached from its movie so that it can be placed on the doll. Null means that the
// movie has no such part, and callers store that null as an empty place.
DisplayObjectPtr take(const std::shared_ptr<MovieClip>& root, std::string_view name) {
  auto part = root ? root->getChildByName(name) : nullptr;
  if (part) part->removeFromParent();
  return part;
}

// Null comes back when there is no doll, the path leads nowhere or it ends at something that holds
// no children. Each caller tests for it and skips the drawing.
std::shared_ptr<DisplayObjectContainer> holderOf(const std::shared_ptr<DisplayObjectContainer>& doll,
                                                 std::string_view path) {
  return doll ? std::dynamic_pointer_cast<DisplayObjectContainer>(doll->getChildByPath(path)) : nullptr;
}

}  // namespace

// --- dressing ------------------------------------------------------------------------------------------------------

void UI_Gear::dressDoll() {
  // The colour strings are copied before the stickman test, so the colour handlers have a starting
  // value even when no doll is dressed.
  selectedHairColor = Character::character_color_hair;
  selectedSkinColor = Character::character_color_skin;
  if (Character::is_stickman) return;
  // The registry holds this doll's parts from the first position on: what other figures placed before is theirs.
  for (Clips* list : { &OutfitManager::weapon_mc, &OutfitManager::back_mc, &OutfitManager::set_mc,
                       &OutfitManager::hair_mc, &OutfitManager::face_mc })
    list->clear();
  // The outfit is kept twice: m_gearOutfit is the one asked to put the logo back, and m_outfits is
  // the list teardown() destroys.
  m_gearOutfit = OutfitManager::create();
  m_outfits.push_back(m_gearOutfit);
  m_gearOutfit->fillOutfit(doll(), Character::character_weapon, Character::character_back_item,
                           Character::character_set, Character::character_hair, Character::character_face,
                           Character::character_color_hair, Character::character_color_skin,
                           OutfitManager::ownLogo(platform::toString(Character::char_id)));
}

// This only queues the movie. The doll changes in onItemPreviewed() once it has arrived, and the
// equip flag travels with the request so that a later click cannot turn a preview into an equip.
void UI_Gear::loadItem(const std::string& id, bool equip) {
  tempItemId = id;
  // After teardown() the queue pointer is null, so a late click ends here.
  if (!m_loaderSwf || !AssetsLoader::isMovieId(id)) return;
  const std::string path = "items/" + id;
  platform::LoadOptions options;
  // The serial makes each key unique: two clicks on one item might give "items/x#7" and
  // "items/x#8", so the second request does not overwrite the first one's pending entry.
  options.key = path + "#" + std::to_string(++m_serial);
  // The entry is stored before the load is added, so it is there whenever the completion looks it
  // up.
  m_pending[options.key] = Pending { m_serial, false, id, equip };
  m_loaderSwf->add(path + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  m_loaderSwf->start();
}

// A null part adds nothing. As callers empty the holder first, the place then stays bare.
void UI_Gear::showPart(std::string_view holder, const DisplayObjectPtr& part) {
  auto place = holderOf(doll(), holder);
  if (place && part) place->addChild(part);
}

// After an equip the preview pointer and the outfit hold the same clip. The comparison keeps that
// worn clip from being emptied; the preview pointer is dropped in either case.
void UI_Gear::releasePart(DisplayObjectPtr& part, const DisplayObjectPtr& kept) {
  if (part && part != kept) release(part);
  part.reset();
}

// With "255|80" the first hook takes 255 and the second 80. A hair that lacks one of the hooks is
// simply not painted there.
void UI_Gear::paintHair(DisplayObject* part) const {
  if (!part) return;
  const auto [first, second] = halves(selectedHairColor);
  DisplayObjectPtr ptr = part->shared_from_this();
  paintWith(hook(ptr, "hair_color_1"), first);
  paintWith(hook(ptr, "hair_color_2"), second);
}

// The first half of the skin string is for the body parts and the second for the face.
void UI_Gear::paintSkin(DisplayObject* part, bool face) const {
  if (!part) return;
  const auto [body, faceColour] = halves(selectedSkinColor);
  paintWith(skinHook(part->shared_from_this()), face ? faceColour : body);
}

// A preview changes the holders on the doll and the temp members, but leaves the registry alone,
// which is what lets clearPreview() bring the worn outfit back. An equip also writes the registry
// and the Character field, then has equipItem() rebuild the lists.
void UI_Gear::onItemPreviewed(const std::string& id, bool equip, const std::shared_ptr<MovieClip>& root,
                              const std::shared_ptr<platform::movie::ClassSpace>&) {
  const std::string kind = kindOf(id);
  auto figure = doll();
  // The holder's children are detached but not released, because one of them may be the worn part
  // that clearPreview() puts back later.
  auto empty = [&](std::string_view path) {
    if (auto h = holderOf(figure, path)) h->removeChildren();
  };
  // Equipping puts the new part in the outfit's place, releasing the one it replaces.
  auto wear = [&](Clips& list, size_t i, const DisplayObjectPtr& part) {
    // Null is stored too, so a movie without the part leaves that place of the outfit empty.
    if (auto old = reg(list, i); old && old != part) release(old);
    setReg(list, i, part);
  };
  // Suppose A is worn, B is previewed and C is then equipped. B is released because the registry
  // holds A, C is taken and shown, and wear() releases A and stores C. If D is previewed next, C
  // is detached but survives, since it is now the registry's clip.
  auto single = [&](std::string_view holder, std::string_view partName, DisplayObjectPtr& temp, Clips& list,
                    std::string& field) {
    empty(holder);
    releasePart(temp, reg(list, 0));
    temp = take(root, partName);
    showPart(holder, temp);
    if (!equip) return;
    wear(list, 0, temp);
    field = equippedItem = id;
  };
  if (kind == "weapon") {
    single("weapon", "weapon", tempWeaponMC, OutfitManager::weapon_mc, Character::character_weapon);
  } else if (kind == "back") {
    single("back", "back_item", tempBackItemMC, OutfitManager::back_mc, Character::character_back_item);
  } else if (kind == "hair") {
    // The hair and the back hair: each the movie's part of that name, painted, in its place of the outfit.
    auto hair = [&](std::string_view holder, std::string_view partName, size_t place, DisplayObjectPtr& temp,
                    DisplayObjectPtr& selected) {
      empty(holder);
      releasePart(temp, reg(OutfitManager::hair_mc, place));
      temp = take(root, partName);
      // The colour panel works on the hair that is shown, so the selected pointer follows previews
      // as well as equips.
      selected = temp;
      paintHair(temp.get());
      showPart(holder, temp);
      if (equip) wear(OutfitManager::hair_mc, place, temp);
    };
    hair("head.hair", "hair", 0, tempHairMC, selectedHairMC);
    if (equip) Character::character_hair = equippedItem = id;
    // A hair without back hair takes the old back hair out of the outfit too, so clearing the preview cannot
    // bring it back.
    hair("back_hair", "back_hair", 1, tempBackHairMC, selectedBackHairMC);
  } else if (kind == "set") {
    // This releases clips known only to selectedSetMC. Worn ones are spared, and those also in
    // tempSetArray are left to the next loop so that none is released twice.
    for (size_t i = 0; i < selectedSetMC.size(); ++i)
      if (selectedSetMC[i] && selectedSetMC[i] != reg(OutfitManager::set_mc, i) &&
          std::find(tempSetArray.begin(), tempSetArray.end(), selectedSetMC[i]) == tempSetArray.end())
        release(selectedSetMC[i]);
    for (size_t i = 0; i < tempSetArray.size(); ++i)
      if (tempSetArray[i] && tempSetArray[i] != reg(OutfitManager::set_mc, i)) release(tempSetArray[i]);
    // Both lists get one null entry per body part, so an index means the same part here, in
    // BODY_PARTS and in the registry.
    tempSetArray.assign(OutfitManager::BODY_PARTS.size(), nullptr);
    selectedSetMC.assign(OutfitManager::BODY_PARTS.size(), nullptr);
    for (size_t i = 0; i < OutfitManager::BODY_PARTS.size(); ++i) {
      const std::string_view name = OutfitManager::BODY_PARTS[i];
      empty(name);
      // A part the movie lacks is null. The doll then shows nothing there, and on an equip the old
      // part leaves the outfit as well.
      auto bodyPart = take(root, name);
      tempSetArray[i] = selectedSetMC[i] = bodyPart;
      if (bodyPart) tempSetMC = bodyPart;
      paintSkin(bodyPart.get(), false);
      showPart(name, bodyPart);
      if (equip) wear(OutfitManager::set_mc, i, bodyPart);
    }
    // The arms have just been replaced, so the logo has to be attached again after the new parts
    // are in place.
    keepArmLogo();
    empty("skirt");
    // The skirt shares the set's registry list, at position 14, right after the body parts at 0 to
    // 13.
    releasePart(tempSkirtMC, reg(OutfitManager::set_mc, SKIRT));
    tempSkirtMC = take(root, "skirt");
    selectedSkirtMC = tempSkirtMC;
    showPart("skirt", tempSkirtMC);
    // A set without a skirt leaves the outfit without one.
    if (equip) {
      wear(OutfitManager::set_mc, SKIRT, tempSkirtMC);
      Character::character_set = equippedItem = id;
    }
  } else if (kind == "accessory" && equip) {
    // An accessory has no place on the doll, so only an equip does something; its preview ends in
    // the branch below.
    Character::character_accessory = equippedItem = id;
  } else {
    return;  // nothing of other kinds is drawn or worn
  }
  if (equip) equipItem(kind, id);
}

// The caller has already written the worn id, so the lists can be rebuilt from it. The order
// matters: the page count follows the new list, the clamp needs that count, and redraw() needs a
// page in range.
void UI_Gear::equipItem(const std::string& kind, const std::string&) {
  setDefaultArray();
  // The favourites tab shows a mixed list, so the list of the item's own kind is sorted separately
  // to bring the newly worn item to its front.
  if (tabIndicator == "favorite") refreshOriginalArray(kind);
  setTotalPage();
  clampCurrentPage();
  refreshHud(false);
  redraw();
}

void UI_Gear::refreshOriginalArray(const std::string& kind) {
  const TabInfo* tab = tabOf(kind);
  // Kinds without a tab, an owned list or an equipped id have no worn item to move to the front.
  if (!tab || !tab->owned || !tab->equipped) return;
  this->*tab->list = sortItems(ownedEntries(*tab->owned));
}

// The shown tab decides what is taken off. In tabs other than these two, favourites included,
// nothing changes.
void UI_Gear::unEquipItem() {
  if (tabIndicator == "accessory") {
    Character::character_accessory = equippedItem = "accessory_00";
  } else if (tabIndicator == "back") {
    Character::character_back_item = equippedItem = "back_00";
    if (auto h = holderOf(doll(), "back")) h->removeChildren();
    // The registry place is cleared as well; otherwise clearPreview() would put the removed back
    // item on the doll again.
    setReg(OutfitManager::back_mc, 0, nullptr);
  } else {
    return;
  }
  clampCurrentPage();
  redraw();
}

// The doll is rebuilt from the registry without loading anything. Preview clips are only detached
// here; the temp members keep them until the next preview of that kind or teardown(). The face is
// left alone, since no preview replaces it.
void UI_Gear::clearPreview() {
  auto figure = doll();
  // A null registry place leaves its holder empty, as for an outfit without a skirt.
  auto put = [&](std::string_view path, const DisplayObjectPtr& part) {
    auto h = holderOf(figure, path);
    if (h && part) h->addChild(part);
  };
  for (std::string_view path : { "weapon", "back", "head.hair", "back_hair", "skirt" })
    if (auto h = holderOf(figure, path)) h->removeChildren();
  for (size_t i = 0; i < OutfitManager::BODY_PARTS.size(); ++i) {
    if (auto h = holderOf(figure, OutfitManager::BODY_PARTS[i])) h->removeChildren();
    put(OutfitManager::BODY_PARTS[i], reg(OutfitManager::set_mc, i));
  }
  keepArmLogo();
  put("weapon", reg(OutfitManager::weapon_mc, 0));
  put("head.hair", reg(OutfitManager::hair_mc, 0));
  put("back_hair", reg(OutfitManager::hair_mc, 1));
  put("skirt", reg(OutfitManager::set_mc, SKIRT));
  put("back", reg(OutfitManager::back_mc, 0));
}

// Emptying the arm holders takes their contents off the doll, so code that puts body parts back
// calls this afterwards. There is no outfit object for a stickman, hence the test.
void UI_Gear::keepArmLogo() {
  if (m_gearOutfit) m_gearOutfit->reattachLogo();
}

// --- colours -------------------------------------------------------------------------------------------------------

void UI_Gear::openColorTab() {
  for (auto name : { "colorMC0", "colorMC1" }) part(name)->setVisible(true);
  for (int panel = 0; panel < 2; ++panel)
    for (int index = 1; index <= 2; ++index) {
      auto control = picker(panel, index);
      // The handler is wired to the picker itself, so it holds the picker weakly; a strong pointer
      // would let the two keep each other alive.
      std::weak_ptr<platform::ColorPicker> weak = control;
      // The hair's two colours on the first panel, the body's and the face's on the second.
      constexpr void (UI_Gear::*HANDLERS[])(uint32_t) = { &UI_Gear::colorChangeHandler1, &UI_Gear::colorChangeHandler2,
                                                          &UI_Gear::colorChangeHandler3,
                                                          &UI_Gear::colorChangeHandler4 };
      // Panels count from 0 and pickers from 1: panel 1 with picker 2 gives 1 * 2 + 2 - 1 = 3, the
      // face's handler.
      const auto handler = HANDLERS[panel * 2 + index - 1];
      wire(
          control,
          [this, weak, handler] {
            if (auto c = weak.lock()) (this->*handler)(c->selectedColor());
          },
          platform::display::Event::CHANGE);
    }
  wire("colorMC0.resetColor", [this] { resetHairColor(); });
  wire("colorMC1.resetColor", [this] { resetSkinColor(); });
  // Only the first opening takes the worn clips as the ones to colour. Later openings keep those
  // that previews and equips have chosen since. teardown() sets the flag again.
  if (!firstLoad) return;
  firstLoad = false;
  selectedHairMC = reg(OutfitManager::hair_mc, 0);
  selectedBackHairMC = reg(OutfitManager::hair_mc, 1);
  selectedSetMC.assign(OutfitManager::BODY_PARTS.size(), nullptr);
  for (size_t i = 0; i < OutfitManager::BODY_PARTS.size(); ++i) selectedSetMC[i] = reg(OutfitManager::set_mc, i);
}

void UI_Gear::colorChangeHandler1(uint32_t rgb) { changeHairColor(1, rgb); }
void UI_Gear::colorChangeHandler2(uint32_t rgb) { changeHairColor(2, rgb); }

// A hair colour (the first or the second of the pair) on a hair that has the part to take it.
void UI_Gear::changeHairColor(int which, uint32_t rgb) {
  const char* hookName = which == 1 ? "hair_color_1" : "hair_color_2";
  // Without a shown hair, a worn hair and the matching hook, the message appears and both colour
  // strings stay as they were.
  if (!selectedHairMC || !reg(OutfitManager::hair_mc, 0) || !hook(selectedHairMC, hookName)) {
    shell().showMessage(NO_HAIR_COLOR);
    return;
  }
  // Only the chosen half changes: "null|null" with FF0000 for the second colour becomes
  // "null|16711680".
  auto [first, second] = halves(selectedHairColor);
  (which == 1 ? first : second) = colorText(rgb);
  // The player record takes the colour at once; the server gets it when closePanel() saves.
  selectedHairColor = Character::character_color_hair = first + "|" + second;
  auto h = holderOf(doll(), "head.hair");
  if (h) h->removeChildren();
  paintHair(selectedHairMC.get());
  if (h) h->addChild(selectedHairMC);
}

void UI_Gear::colorChangeHandler3(uint32_t rgb) {
  auto figure = doll();
  // The halves are copies, so the face's colour survives the assignment below: "null|80" with
  // 0000FF becomes "255|80".
  const auto [body, face] = halves(selectedSkinColor);
  selectedSkinColor = Character::character_color_skin = colorText(rgb) + "|" + face;
  // The list is empty until a set has been previewed or the colour tab opened, and the loop then
  // does nothing. Body parts the set lacks are null and are skipped.
  for (size_t i = 0; i < selectedSetMC.size() && i < OutfitManager::BODY_PARTS.size(); ++i) {
    if (!selectedSetMC[i]) continue;
    auto h = holderOf(figure, OutfitManager::BODY_PARTS[i]);
    if (h) h->removeChildren();
    paintSkin(selectedSetMC[i].get(), false);
    if (h) h->addChild(selectedSetMC[i]);
  }
  keepArmLogo();
}

void UI_Gear::colorChangeHandler4(uint32_t rgb) {
  const auto [body, face] = halves(selectedSkinColor);
  selectedSkinColor = Character::character_color_skin = body + "|" + colorText(rgb);
  // The face comes straight from the registry, as there is no previewed face. The colour is
  // recorded above even when no face clip exists.
  if (auto faceMc = reg(OutfitManager::face_mc, 0)) {
    auto h = holderOf(doll(), "head.face");
    if (h) h->removeChildren();
    paintSkin(faceMc.get(), true);
    if (h) h->addChild(faceMc);
  }
}

void UI_Gear::resetHairColor() {
  // The strings are reset before the test, so the choice counts even when no hair is there to
  // redraw. Unlike a colour change, this shows no message.
  selectedHairColor = Character::character_color_hair = "null|null";
  if (!selectedHairMC) return;
  auto h = holderOf(doll(), "head.hair");
  if (h) h->removeChildren();
  // The tint is replaced by a default transform directly, because paintWith() skips a colour that
  // does not parse and would leave the old tint on.
  for (auto name : { "hair_color_1", "hair_color_2" })
    if (auto* target = hook(selectedHairMC, name)) target->setColorTransform(ColorTransform {});
  if (h) h->addChild(selectedHairMC);
}

void UI_Gear::resetSkinColor() {
  selectedSkinColor = Character::character_color_skin = "null|null";
  auto figure = doll();
  for (size_t i = 0; i < selectedSetMC.size() && i < OutfitManager::BODY_PARTS.size(); ++i) {
    if (!selectedSetMC[i]) continue;
    auto h = holderOf(figure, OutfitManager::BODY_PARTS[i]);
    if (h) h->removeChildren();
    if (auto* target = skinHook(selectedSetMC[i])) target->setColorTransform(ColorTransform {});
    if (h) h->addChild(selectedSetMC[i]);
  }
  keepArmLogo();
  // The face is not among the body parts, so the loop above does not reach it and it is reset on
  // its own.
  if (auto faceMc = reg(OutfitManager::face_mc, 0)) {
    auto h = holderOf(figure, "head.face");
    if (h) h->removeChildren();
    if (auto* target = skinHook(faceMc)) target->setColorTransform(ColorTransform {});
    if (h) h->addChild(faceMc);
  }
}

// --- appearance, saving, closing -----------------------------------------------------------------------------------

void UI_Gear::openAppearance() { shell().loadExternalSwfPanel("Warderobe", "Warderobe"); }

// The screen does not close here. It sends the outfit and stays until equipResponse() has judged
// the reply.
void UI_Gear::closePanel() {
  // One save at a time: the overlay covers the screen until the reply.
  if (m_closing) return;
  m_closing = true;
  // One handler serves the normal and the refused answer, so m_closing is cleared in both cases
  // and the screen cannot stay locked after a refusal.
  auto answered = [this](const Reply& reply) { equipResponse(reply); };
  // The values are sent by position, without names, so their order is part of the call.
  call("CharacterService.equipSet",
       Value::array({ Character::character_weapon, Character::character_back_item, Character::character_set,
                      Character::character_accessory, Character::character_hair, Character::character_color_hair,
                      Character::character_color_skin }),
       answered, Call { .refused = answered });
}

void UI_Gear::equipResponse(const Reply& reply) {
  // Cleared first, because two of the outcomes below keep the screen open and the player must be
  // able to close it again.
  m_closing = false;
  if (reply.ok()) return destroy();
  const auto status = reply.status();
  // A status above 1 with a result that is not null is a refusal with a text: the message is shown
  // and the outfit can still be changed.
  if (status && *status > 1 && reply.has("result") && !reply["result"].is_null())
    return shell().showMessage(reply.message());
  if (platform::toInt(reply.error()) == 102) return shell().showMessage(reply.message());
  // The choices stay in the player record; the error screen takes the player back to the login.
  shell().getError(reply.error());
  destroy();
}

// Without a HUD, or with one of another type, nothing happens. An equip reloads only the figure;
// teardown() also has the basic data set, before the figure loads.
void UI_Gear::refreshHud(bool basic) const {
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) {
    if (basic) hud->setBasicData();
    hud->loadFrame();
  }
}

// The holders stay and only their contents go. The body parts are not in this list.
void UI_Gear::removeCharMCItems(const std::shared_ptr<DisplayObjectContainer>& figure) {
  for (std::string_view path : { "weapon", "back", "skirt", "head.hair", "head.face", "back_hair" })
    if (auto h = holderOf(figure, path)) GF::removeAllChild(h.get());
}

void UI_Gear::teardown() {
  onCloseConfItem();
  for (auto& outfit : m_presetOutfits)
    if (outfit) outfit->destroy();
  m_presetOutfits.clear();
  m_plusButtons.clear();
  m_presetWiring.reset();
  for (int i = 0; i < PAGE_SIZE; ++i) m_slots[static_cast<size_t>(i)] = SlotData {};
  for (size_t i = 0; i < tabButton.size(); ++i)
    if (auto tab = part<MovieClip>(tabButton[i])) tab->setButtonMode(false);
  // The clips are emptied while the pointers still hold them; the pointers themselves are dropped
  // further down.
  for (auto* p : { &tempWeaponMC, &tempBackItemMC, &tempHairMC, &tempBackHairMC, &tempSetMC, &tempSkirtMC })
    if (*p) GF::removeAllChild(p->get());
  for (auto& p : tempSetArray)
    if (p) GF::removeAllChild(p.get());
  for (auto& outfit : m_outfits)
    if (outfit) outfit->destroy();
  m_outfits.clear();
  m_gearOutfit.reset();
  firstLoad = true;
  resetIconHolder();
  if (m_tooltip) m_tooltip->destroy();
  if (m_loaderSwf) {
    // The listeners go before the queue is emptied, so nothing that happens to its loads from here
    // on calls back into this screen.
    m_loaderSwf->removeListener(m_completeToken);
    m_loaderSwf->removeListener(m_errorToken);
    m_loaderSwf->removeAll();
    // The member is null as soon as the loader is handed over, which is what makes loadItem()
    // ignore later requests.
    AssetsLoader::releaseLoader(std::exchange(m_loaderSwf, nullptr));
  }
  m_pending.clear();
  Tolvenhart::clearDynamicTooltip(part("sortMC.btn_sort"));
  Tolvenhart::clearDynamicTooltip(part("btn_filter.filter_on"));
  Tolvenhart::clearDynamicTooltip(part("btn_filter.filter_off"));
  // The registry lists are static and outlive this screen, so they are not cleared by its
  // destruction.
  OutfitManager::clearStaticMc();
  if (auto assets = shell().getLoader("assets")) assets->removeAll();
  for (auto* list : { &weaponArray, &setArray, &backArray, &accArray, &hairArray, &materialArray, &essentialArray,
                      &consumableArray, &favoriteArray, &selectedCategory })
    list->clear();
  currentPage = totalPage = 1;
  for (auto* p : { &tempWeaponMC, &tempBackItemMC, &tempHairMC, &tempBackHairMC, &tempSetMC, &tempSkirtMC,
                   &selectedHairMC, &selectedBackHairMC, &selectedSkirtMC })
    p->reset();
  tempSetArray.clear();
  selectedSetMC.clear();
  auto figure = doll();
  removeCharMCItems(figure);
  GF::removeAllChild(figure.get());
  // The HUD is redrawn last: its own figure loads go on the shared queue, which was just emptied.
  refreshHud(true);
}

}  // namespace dw
