/*
 * Runs the pet page of a loadout editor: it fetches the player's pets, shows them four at a time
 * and lets the selected one be equipped, released or renamed. A fetched list goes through the
 * pager to showPage and selectSlot, which fill the details at once and ask for the pet's movie;
 * the figure and the skill buttons follow when that movie arrives. The selected record and its
 * slot are shared by nearly every action, so they are set before anything that reads them. Which
 * pet counts as the loadout's depends on the mode, read from PresetData or from the host's room
 * gear. Server replies, refusals included, come back to one handler per call, which tells the
 * outcomes apart itself.
 */
#include "gear/PetInventory.h"

#include <algorithm>
#include <cctype>

#include "Managers/AssetsLoader.h"
#include "Managers/ExpManager.h"
#include "Storage/Character.h"
#include "Storage/OwnedList.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "components/LoadoutKit.h"
#include "gear/PresetData.h"
#include "gear/Wardrobe.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/movie/ClassSpace.h"
#include "platform/movie/Movie.h"
#include "shell/ToolTip.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using loadout::child;
using loadout::lower;

DW_REGISTER_LOADOUT_PAGE(PetInventory::NAME, PetInventory);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "slot_0", Screen::Clip, Screen::REQUIRED },
  { "slot_1", Screen::Clip, Screen::REQUIRED },
  { "slot_2", Screen::Clip, Screen::REQUIRED },
  { "slot_3", Screen::Clip, Screen::REQUIRED },
  { "txt_page", Screen::Text, Screen::REQUIRED },
  { "btn_prev", Screen::Object, Screen::REQUIRED },
  { "btn_next", Screen::Object, Screen::REQUIRED },
  { "txt_goToPage", Screen::Text, Screen::REQUIRED },
  { "btn_to_page", Screen::Object, Screen::REQUIRED },
  { "txt_search", Screen::Text, Screen::REQUIRED },
  { "btn_search", Screen::Object, Screen::REQUIRED },
  { "btn_clearSearch", Screen::Object, Screen::REQUIRED },
  { "nameTxt", Screen::Text, Screen::REQUIRED },
  { "lvTxt", Screen::Text, Screen::REQUIRED },
  { "hpTxt", Screen::Text, Screen::REQUIRED },
  { "mpTxt", Screen::Text, Screen::REQUIRED },
  { "xpTxt", Screen::Text, Screen::REQUIRED },
  { "xpBar", Screen::Object, Screen::REQUIRED },
  { "damageTxt", Screen::Text, Screen::REQUIRED },
  { "criticalTxt", Screen::Text, Screen::REQUIRED },
  { "dodgeTxt", Screen::Text, Screen::REQUIRED },
  { "agilityTxt", Screen::Text, Screen::REQUIRED },
  { "pet_mc", Screen::Holder, Screen::REQUIRED },
  { "skill_1", Screen::Clip, Screen::REQUIRED },
  { "skill_2", Screen::Clip, Screen::REQUIRED },
  { "skill_3", Screen::Clip, Screen::REQUIRED },
  { "skill_4", Screen::Clip, Screen::REQUIRED },
  { "skill_5", Screen::Clip, Screen::REQUIRED },
  { "skill_6", Screen::Clip, Screen::REQUIRED },
  { "confMC", Screen::Holder, Screen::REQUIRED },
  { "confMC.mc1", Screen::Holder, Screen::REQUIRED },      // level_1..level_5 (the required counts), goldTxt
  { "confMC.mc2", Screen::Holder, Screen::REQUIRED },      // tokenTxt
  { "confMC.btn_learn_1", Screen::Object, Screen::REQUIRED },
  { "confMC.btn_learn_2", Screen::Object, Screen::REQUIRED },
  { "confMC.btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_equip", Screen::Object, Screen::REQUIRED },
  { "btn_unequip", Screen::Object, Screen::REQUIRED },
  { "btn_rename", Screen::Object, Screen::REQUIRED },
  { "btn_delete", Screen::Object, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
  { "btn_preview", Screen::Object, Screen::REQUIRED },
  { "renameMc", Screen::Holder, Screen::REQUIRED },
  { "renameMc.txt_name", Screen::Text, Screen::REQUIRED },
  { "renameMc.txt_badges", Screen::Text, Screen::REQUIRED },
  { "renameMc.charHolder", Screen::Holder, Screen::REQUIRED },
  { "renameMc.btn_rename", Screen::Object, Screen::REQUIRED },
  { "renameMc.btn_getBadge", Screen::Object, Screen::REQUIRED },
  { "renameMc.btn_close", Screen::Object, Screen::REQUIRED },
  { "renameMc.buyItemMC", Screen::Holder, Screen::REQUIRED },
  { "renameMc.buyItemMC.numTxt", Screen::Text, Screen::REQUIRED },
  { "renameMc.buyItemMC.tokenCost.txt_token", Screen::Text, Screen::REQUIRED },
  { "renameMc.buyItemMC.btnPrev", Screen::Object, Screen::REQUIRED },
  { "renameMc.buyItemMC.btnNext", Screen::Object, Screen::REQUIRED },
  { "renameMc.buyItemMC.buyBtn", Screen::Object, Screen::REQUIRED },
  { "renameMc.buyItemMC.btnClose", Screen::Object, Screen::REQUIRED },
  { "preview", Screen::Holder, Screen::REQUIRED },
  { "preview.petMc", Screen::Holder, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(PetInventory::ART, PARTS);

constexpr std::string_view OVER = MouseEvent::MOUSE_OVER;
constexpr std::string_view OUT = MouseEvent::MOUSE_OUT;

int32_t idOf(const Value& pet) { return platform::getInt(pet, "pet_id"); }

}  // namespace

// --- building ------------------------------------------------------------------------------------------------------

PetInventory::PetInventory(main& shell, const std::shared_ptr<MovieClip>& clip,
                           const std::shared_ptr<DisplayObject>& host)
    : LoadoutPlace(clip), Screen(&shell, NAME, clip, PARTS), m_host(host) {
  // Has to run after the Screen base has taken the clip as its own child; the index it uses was
  // read earlier, by the LoadoutPlace base.
  restorePlace(art());
  // The host's type decides the mode once, for the life of the page. A null host gives a null cast
  // and so preset mode.
  m_room = dynamic_cast<RoomPetHost*>(host.get()) != nullptr;
  m_tooltip = ToolTip::getInstance();
  // Without an asset service the queue stays null. loadPetMovie then returns early, and the list
  // and details work without figures or skill icons.
  if (auto* assets = shell.platformServices().assets) {
    m_queue = assets->createUniqueQueue(LOADER_CONNECTIONS, "pets");
    m_queue->addListener(platform::LoaderEventKind::ItemComplete, guard([this](const platform::LoaderEvent& e) {
                           if (e.item) onPetMovie(e.item->key, false);
                         }));
    // A failed load takes the same route as a finished one, so the key stops counting as pending
    // in both cases.
    m_queue->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                           if (e.item) onPetMovie(e.item->key, true);
                         }));
  }
  // The clip outlives the page, so a new page may find it as an earlier one left it. Panels,
  // buttons and slots are therefore put into their starting state here.
  for (auto name : { "renameMc", "preview", "confMC", "btn_equip", "btn_unequip", "btn_preview" })
    part(name)->setVisible(false);
  part("btn_rename")->setVisible(true);
  part<TextField>("txt_goToPage")->setRestrict("0-9");
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto s = slot(i);
    s->gotoAndStop(1);
    s->setVisible(false);
    // With mouse children off, the slot itself is the target of clicks and hovering, not the texts
    // and the mark inside it.
    s->setMouseChildren(false);
    // The hover handlers hold the slot weakly, so they do not keep the clip alive.
    std::weak_ptr<MovieClip> weak = s;
    wire(s, [this, i] { selectSlot(i, true); });
    // Hovering leaves the selected slot alone; otherwise frame 2, and then frame 1 on leaving,
    // would wipe out its selected frame 3.
    wire(
        s,
        [this, i, weak] {
          if (auto c = weak.lock(); c && i != selectedSlot) c->gotoAndStop(2);
        },
        OVER);
    wire(
        s,
        [this, i, weak] {
          if (auto c = weak.lock(); c && i != selectedSlot) c->gotoAndStop(1);
        },
        OUT);
  }
  // The pager draws through showPage(0), so turning to a page also selects the first pet on it and
  // loads that pet's movie.
  m_pager.attach(*this, { .label = part<TextField>("txt_page"),
                          .previous = part("btn_prev"),
                          .next = part("btn_next"),
                          .goToField = part<TextField>("txt_goToPage"),
                          .goToButton = part("btn_to_page"),
                          .drawn = [this] { showPage(0); } });
  wire("btn_search", [this] { searchPet(); });
  wire("btn_clearSearch", [this] { clearSearch(); });
  wire("btn_equip", [this] { equipPet(); });
  wire("btn_unequip", [this] { unequipPet(); });
  wire("btn_delete", [this] { releasePet(); });
  wire("btn_rename", [this] { openRename(); });
  wire("btn_close", [this] { onClose(); });
  wire("renameMc.btn_rename", [this] { renamePet(); });
  wire("renameMc.btn_getBadge", [this] { openBadgeBox(); });
  wire("renameMc.btn_close", [this] { onClose(); });
  wire("renameMc.buyItemMC.btnNext", [this] { changeBadgeAmount(1); });
  wire("renameMc.buyItemMC.btnPrev", [this] { changeBadgeAmount(-1); });
  wire("renameMc.buyItemMC.buyBtn", [this] { buyBadge(); });
  wire("renameMc.buyItemMC.btnClose", [this] { onClose(); });
  wireSkillButtons();
  resetSkills();
  // The fetch comes last because its reply draws into the slots, the pager and the skill buttons
  // set up above.
  getPets();
}

PetInventory::~PetInventory() {
  // teardown() releases the queue and clears the pointer, so this acts only when the page goes
  // without having been torn down.
  if (m_queue) AssetsLoader::releaseLoader(m_queue);
}

std::shared_ptr<MovieClip> PetInventory::slot(int index) const {
  // Gives null for an index outside 0 to 3. Callers that pass an unchecked index, such as the -1
  // of no selection, must test for it.
  return index >= 0 && index < PAGE_SIZE ? part<MovieClip>("slot_" + std::to_string(index)) : nullptr;
}

// --- the loadout values --------------------------------------------------------------------------------------------

int32_t PetInventory::chosenPetId() const {
  // The preset keeps the choice in PresetData; the room keeps it in the host's gear record. The
  // host is held weakly, so a room host that is gone reads as 0, no pet chosen.
  if (!m_room) return PresetData::preset_pet_id;
  auto* host = dynamic_cast<RoomPetHost*>(m_host.lock().get());
  return host ? platform::getInt(host->roomGear(), "pet") : 0;
}

// In preset mode this is the saved pet, not the chosen one. With pet 3 saved and pet 7 just
// equipped, 7 carries the active mark, yet only 3 can have its skills switched until a save
// updates the saved id.
int32_t PetInventory::switchablePetId() const { return m_room ? chosenPetId() : PresetData::preset_pet_saved_id; }

std::string PetInventory::offFlags() const {
  if (!m_room) return PresetData::preset_pet_skills_off;
  auto* host = dynamic_cast<RoomPetHost*>(m_host.lock().get());
  return host ? platform::getString(host->roomGear(), "pet_skills_off") : std::string();
}

bool PetInventory::selectedIsSwitchable() const {
  // The test against 0 keeps "no pet in the loadout" from matching a record whose id reads as 0.
  return m_selected.is_object() && switchablePetId() != 0 && switchablePetId() == idOf(m_selected);
}

// --- calls ---------------------------------------------------------------------------------------------------------

void PetInventory::send(std::string_view service, Value args, void (PetInventory::*onReply)(const Value&),
                        std::string_view command) {
  // The same handler serves success, refusal and fault, so each onReply has to check ok() itself.
  // A call that brought no reply arrives as an empty record.
  auto handle = [this, onReply](const Reply& r) { (this->*onReply)(r.raw()); };
  Value sent = Value::array();
  // The command leads and its arguments follow in the same flat list: releasing pet 12 builds
  // ["releasePet", 12]. The session values are not added here; call() gets their place from the
  // Session value.
  if (!command.empty()) sent.push_back(std::string(command));
  for (Value& v : args) sent.push_back(std::move(v));
  call(std::string(service), std::move(sent), handle,
       toHandler(handle, command.empty() ? Session::First : Session::InCommand));
}

void PetInventory::getPets() { send(PET_SERVICE, Value::array(), &PetInventory::onPets, "getPets"); }

void PetInventory::onPets(const Value& raw) {
  const Reply reply(raw);
  if (reply.ok()) {
    const Value& list = reply["pets"];
    // Anything but an array becomes an empty list, so the paging and search code can rely on an
    // array.
    original_pet_array = list.is_array() ? list : Value::array();
    // `pets` is the list on show and may be filtered; `original_pet_array` stays complete so that
    // a search can be undone without another fetch. A new fetch drops the filter.
    pets = original_pet_array;
    m_pager.show(pets.size());
    return;
  }
  // A status above 1 closes the page and shows the server's text as a notice. A lower or missing
  // status falls through to getError and leaves the page open.
  if (reply.status().value_or(0) > 1) {
    // The text is copied before onClose() tears the page down.
    const std::string text = reply.message();
    onClose();
    shell().getNotice(text);
    return;
  }
  shell().getError(reply.error());
}

// --- the list ------------------------------------------------------------------------------------------------------

void PetInventory::showPage(int keepSlot) {
  for (int i = 0; i < PAGE_SIZE; ++i) {
    auto s = slot(i);
    // Each slot is cleared and hidden before the range check, so a short last page shows no rows
    // from the page before. With 9 pets, page 3 fills slot 0 with index 8 and leaves the other
    // three hidden.
    s->gotoAndStop(1);
    s->setVisible(false);
    const size_t index = static_cast<size_t>(curr_page() - 1) * PAGE_SIZE + static_cast<size_t>(i);
    if (index >= pets.size()) continue;
    const Value& pet = pets[index];
    s->setVisible(true);
    text(s, "nameTxt", platform::getString(pet, "pet_name"));
    text(s, "levelTxt", "Lv. " + platform::getString(pet, "pet_level"));
    // The mark follows the loadout's choice, not the selection, so changing the choice needs a
    // redraw of the page.
    if (auto mark = child(s, "iconActive")) mark->setVisible(idOf(pet) == chosenPetId());
  }
  if (pets.empty()) return;
  // Not passed as a click: the loop above has already put the slots back to frame 1, so there is
  // no earlier highlight to clear.
  selectSlot(keepSlot, false);
}

void PetInventory::selectSlot(int s, bool clicked) {
  const size_t index = static_cast<size_t>(curr_page() - 1) * PAGE_SIZE + static_cast<size_t>(s);
  // A negative slot wraps round in the cast above, but the first test returns before that index is
  // used. On page 2, slot 3 gives 4 + 3 = 7, which needs at least 8 pets in the list.
  if (s < 0 || s >= PAGE_SIZE || index >= pets.size()) return;
  if (clicked && selectedSlot >= 0 && selectedSlot != s)
    if (auto before = slot(selectedSlot)) before->gotoAndStop(1);
  selectedSlot = s;
  slot(s)->gotoAndStop(3);
  // Set before the details and the movie request, since onPetMovie reads the skills and the level
  // from this record when the movie arrives.
  m_selected = pets[index];
  showDetails(m_selected);
  // The buttons belong to the pet on show: the last pet's actions go before its movie is asked for.
  resetSkills();
  loadPetMovie(platform::getString(m_selected, "pet_swf"));
}

void PetInventory::showDetails(const Value& pet) {
  const int level = platform::getInt(pet, "pet_level");
  const double xp = platform::getNumber(pet, "pet_xp");
  part<TextField>("nameTxt")->setText(platform::getString(pet, "pet_name"));
  // The stats are worked out from the level alone, not read from the record. Level 10 gives 60 +
  // 400 = 460 for both hp and mp, 30 damage and 21 agility; critical and dodge are the same at
  // each level.
  part<TextField>("hpTxt")->setText(std::to_string(60 + 40 * level));
  part<TextField>("mpTxt")->setText(std::to_string(60 + 40 * level));
  part<TextField>("lvTxt")->setText(std::to_string(level));
  part<TextField>("xpTxt")->setText(ExpManager::petXpText(level, xp));
  part("xpBar")->setScaleX(ExpManager::petXpRatio(level, xp));
  part<TextField>("damageTxt")->setText(std::to_string(3 * level));
  part<TextField>("criticalTxt")->setText("5%");
  part<TextField>("dodgeTxt")->setText("5%");
  part<TextField>("agilityTxt")->setText(std::to_string(level + 11));
  const bool chosen = idOf(pet) == chosenPetId();
  // The chosen pet can be unequipped only in preset mode. In room mode it shows neither button,
  // and the choice changes by equipping another pet.
  part("btn_unequip")->setVisible(chosen && !m_room);
  part("btn_equip")->setVisible(!chosen);
  part("btn_rename")->setVisible(true);
}

void PetInventory::changePage(bool forward) { m_pager.step(forward); }

void PetInventory::goToPage() { m_pager.goTo(std::string_view(part<TextField>("txt_goToPage")->text())); }

void PetInventory::searchPet() {
  // Both sides are lowered, so case does not matter, and a match may lie anywhere in the name:
  // "RA" finds "Dragon". An empty search leaves the list as it is.
  const std::string search = lower(part<TextField>("txt_search")->text());
  if (search.empty()) return;
  pets = Value::array();
  // Filters the complete list, not the one on show, so a second search replaces the first instead
  // of narrowing it.
  for (const Value& pet : original_pet_array)
    if (lower(platform::getString(pet, "pet_name")).find(search) != std::string::npos) pets.push_back(pet);
  m_pager.show(pets.size());
}

void PetInventory::clearSearch() {
  part<TextField>("txt_search")->setText("");
  part<TextField>("txt_goToPage")->setText("");
  pets = original_pet_array;
  m_pager.show(pets.size());
}

// --- the figure ----------------------------------------------------------------------------------------------------

void PetInventory::loadPetMovie(const std::string& kind) {
  // Cleared before the checks, so selecting a pet without a usable movie id also stops an earlier
  // pet's load from counting. Otherwise that late movie would fill this pet's page.
  m_movieKey.clear();
  if (!m_queue || !AssetsLoader::isMovieId(kind)) return;
  platform::LoadOptions options;
  // The counter makes each request's key unique. Selecting the same pet twice gives keys ending in
  // #1 and #2, and only the second is accepted. The path added to the queue carries no counter.
  options.key = "pets/" + kind + "#" + std::to_string(++m_requests);
  m_movieKey = options.key;
  m_queue->add("pets/" + kind + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  m_queue->start();
}

void PetInventory::onPetMovie(const std::string& key, bool failed) {
  // A movie asked for by an earlier selection is taken out of the queue and dropped; its figure
  // and skills would not match the selected record.
  if (key != m_movieKey) {
    if (m_queue) m_queue->remove(key);
    return;
  }
  m_movieKey.clear();
  // The bytes have to be taken while the item is still in the queue, so this comes before
  // remove().
  std::string bytes = failed ? std::string() : m_queue->takeContent(key);
  m_queue->remove(key);
  if (failed) return;
  auto loaded = platform::movie::Movie::load(bytes);
  if (!loaded) {
    Log::warning(this, "onPetMovie", key + " is unreadable: " + loaded.error);
    return;
  }
  // Each pet movie gets a class space of its own. Pet movies share class names such as
  // PetStaticFullBody, and in one common space they would clash.
  auto classes = platform::movie::ClassSpace::childOf(platform::movie::ClassSpace::applicationSpace());
  classes->addMovie(loaded.movie);
  auto root = loaded.movie->makeRoot();
  if (!root) return;
  GF::stopAll(root.get());
  auto figure = GF::getContentChild(root.get(), "PetStaticFullBody", classes.get());
  if (figure) GF::freezeArt(figure.get());
  setFigure(figure);
  // The buttons are emptied before filling, so nothing left on them mixes with the icons and
  // actions of this movie.
  resetSkills();
  fillSkills(root, classes, platform::getString(m_selected, "pet_swf"), platform::getString(m_selected, "pet_skills"),
             platform::getInt(m_selected, "pet_level"));
}

void PetInventory::setFigure(const DisplayObjectPtr& figure) {
  // The old figure may be in the rename panel, where openRename moves it, so emptying `pet_mc`
  // alone would not remove it.
  if (m_figure) m_figure->removeFromParent();
  m_figure = figure;
  auto holder = part<DisplayObjectContainer>("pet_mc");
  holder->removeChildren();
  // A movie without a figure leaves the holder empty.
  if (!figure) return;
  figure->setScaleX(FIGURE_SCALE);
  figure->setScaleY(FIGURE_SCALE);
  holder->addChild(figure);
}

// --- equip, release, rename ----------------------------------------------------------------------------------------

void PetInventory::callHostAfterChange() {
  // Only the preset wardrobe is told. With a room wardrobe as host the cast gives null; it learns
  // of the change through setRoomPet instead.
  if (auto wardrobe = std::dynamic_pointer_cast<Wardrobe>(m_host.lock())) wardrobe->loadPetIconAndBody();
}

void PetInventory::equipPet() {
  if (!m_selected.is_object()) return;
  if (m_room) {
    if (auto* host = dynamic_cast<RoomPetHost*>(m_host.lock().get())) host->setRoomPet(m_selected);
    // Redrawn after the host has the new pet, because the mark and the equip buttons read the
    // choice back from its gear record.
    showPage(selectedSlot);
    // In room mode the equipped pet becomes switchable at once. The preset branch has no such
    // step, since there the switches follow the saved pet.
    refreshSkillToggles();
    return;
  }
  // Changes only the preset held in memory; nothing is sent to the server here.
  PresetData::preset_pet = platform::getString(m_selected, "pet_swf");
  PresetData::preset_pet_id = idOf(m_selected);
  showPage(selectedSlot);
  callHostAfterChange();
}

void PetInventory::unequipPet() {
  if (m_room) return;
  PresetData::preset_pet = "";
  PresetData::preset_pet_id = 0;
  showPage(selectedSlot);
  callHostAfterChange();
}

void PetInventory::releasePet() {
  if (!m_selected.is_object()) return;
  // The question names this pet, so the answer must act on it even if the selection has changed in
  // the meantime. The record and the name are captured for that.
  const Value pet = m_selected;
  const std::string name = platform::getString(pet, "pet_name");
  shell().showConfirmation("Are you sure want to delete " + name + "?", guard([this, pet, name] {
                             m_releasing = name;
                             // onReleased takes the released id from m_selected, so the record is
                             // put back before the call goes out.
                             m_selected = pet;
                             send(PET_SERVICE, Value::array({ pet["pet_id"] }), &PetInventory::onReleased,
                                  "releasePet");
                           }));
}

void PetInventory::onReleased(const Value& raw) {
  const Reply reply(raw);
  if (!reply.ok()) {
    // A reply without a "result", such as the empty record of a failed call, has no message of its
    // own to show.
    shell().showMessage(reply.has("result") ? reply.message() : std::string("Unknown error"));
    return;
  }
  shell().showMessage(m_releasing + " Successfully Deleted!");
  // A pet that is gone cannot stay in the loadout: the preset or the room gear lets it go.
  const int32_t released = idOf(m_selected);
  // The test against 0 keeps an empty loadout from counting as the released pet. Releasing pet 7
  // while pet 3 is chosen leaves the choice alone.
  if (released != 0 && released == chosenPetId()) {
    if (m_room) {
      if (auto* host = dynamic_cast<RoomPetHost*>(m_host.lock().get()))
        host->setRoomPet(Value { { "pet_id", 0 }, { "pet_swf", "" } });
    } else {
      PresetData::preset_pet = "";
      PresetData::preset_pet_id = 0;
      callHostAfterChange();
    }
  }
  // The selection is dropped before the new fetch; when the list arrives, drawing it selects the
  // first pet.
  m_selected = nullptr;
  selectedSlot = -1;
  getPets();
}

void PetInventory::openRename() {
  if (!m_selected.is_object()) return;
  auto panel = part<DisplayObjectContainer>("renameMc");
  panel->setVisible(true);
  part<TextField>("renameMc.txt_badges")->setText(std::to_string(Character::getEssentialAmount(RENAME_BADGE)));
  part("renameMc.buyItemMC")->setVisible(false);
  if (m_figure) {
    // Moves the one figure out of the details into the panel rather than making a copy, hence the
    // new position and the smaller scale.
    part<DisplayObjectContainer>("renameMc.charHolder")->addChild(m_figure);
    m_figure->setPosition(0, 0);
    m_figure->setScaleX(RENAME_FIGURE_SCALE);
    m_figure->setScaleY(RENAME_FIGURE_SCALE);
  }
}

void PetInventory::renamePet() {
  const std::string name = part<TextField>("renameMc.txt_name")->text();
  if (name.empty()) return shell().showMessage("Name cannot be empty!");
  if (!m_selected.is_object()) return;
  // Goes out without a command, so the session values come first and the pet id and new name
  // follow.
  send(RENAME_CALL, Value::array({ m_selected["pet_id"], name }), &PetInventory::onRenamed);
}

void PetInventory::onRenamed(const Value& raw) {
  const Reply reply(raw);
  if (reply.ok()) {
    shell().showMessage("Your Pet Name Has Been Changed!");
    // The login screen takes over by the shell's own way back to it, which closes every screen before it opens.
    m_holdsShell = false;
    // The shell is fetched before destroy(), so the logout afterwards needs nothing from the
    // closed page.
    main& m = shell();
    destroy();
    m.logout();
    return;
  }
  if (reply.has("result")) return shell().showMessage(reply.message());
  shell().getError(reply.error());
}

void PetInventory::openBadgeBox() {
  part("renameMc.buyItemMC")->setVisible(true);
  // An amount of 0 changes nothing and only paints the number and the cost; on a new page these
  // are 1 and 200.
  changeBadgeAmount(0);
}

void PetInventory::changeBadgeAmount(int by) {
  if (by > 0) badgeAmount += by;
  // Going down takes off one whatever the size of `by`, and stops at 0. The cost follows the
  // amount: 3 badges at 200 make 600.
  if (by < 0 && badgeAmount >= 1) --badgeAmount;
  badgeCost = badgePrice * badgeAmount;
  part<TextField>("renameMc.buyItemMC.numTxt")->setText(std::to_string(badgeAmount));
  part<TextField>("renameMc.buyItemMC.tokenCost.txt_token")->setText(std::to_string(badgeCost));
}

void PetInventory::buyBadge() {
  // The session key comes first in this call.
  auto handle = [this](const Reply& r) { onBadgeBought(r.raw()); };
  // Session::None because the arguments already carry the session key and the character id; adding
  // the session again would send them twice.
  call(std::string(BADGE_CALL), Value::array({ Character::sessionkey, Character::char_id, badgeAmount }), handle,
       toHandler(handle, Session::None));
}

void PetInventory::onBadgeBought(const Value& raw) {
  const Reply reply(raw);
  if (reply.ok()) {
    shell().showMessage(std::to_string(badgeAmount) + " Rename Badge Succesfully Bought!");
    // The server's count wins. If the reply has none, the new count is the stored one plus the
    // amount: 2 owned and 3 bought give 5.
    const int32_t owned = reply.integer("badge", Character::getEssentialAmount(RENAME_BADGE) + badgeAmount);
    part<TextField>("renameMc.txt_badges")->setText(std::to_string(owned));
    Character::account_tokens = Character::account_tokens.get() - badgePrice * badgeAmount;
    // The count is written to the character's essentials as well as to the text, so the purchase
    // is not lost when the page closes.
    OwnedList::setCount(Character::character_essentials, RENAME_BADGE, owned);
    return;
  }
  if (reply.is(2)) return shell().showMessage("You Don't Have Enough Token");
  shell().showMessage(platform::toString(reply.error()));
}

// --- closing -------------------------------------------------------------------------------------------------------

void PetInventory::teardown() {
  resetSkills();
  closeLearnDialog();
  part<DisplayObjectContainer>("pet_mc")->removeChildren();
  part<DisplayObjectContainer>("preview.petMc")->removeChildren();
  m_figure.reset();
  if (m_queue) {
    // Pending loads are dropped before the queue is given back, and the pointer is cleared so that
    // the destructor does not release it a second time.
    m_queue->removeAll();
    AssetsLoader::releaseLoader(m_queue);
    m_queue.reset();
  }
  m_movieKey.clear();
  if (m_tooltip) m_tooltip->hide();
  m_tooltip.reset();
  // Together with the destroyed state this makes isOpen() false.
  m_holdsShell = false;
  original_pet_array = Value::array();
  pets = Value::array();
  selectedSlot = -1;
  m_selected = nullptr;
  m_learnPosition = 0;
  m_learnMethod.clear();
  m_switching = 0;
  badgeAmount = 1;
  badgePrice = BADGE_PRICE;
  badgeCost = 0;
  // Hiding is all that takes the page off the screen, since the clip stays in the host's movie for
  // the next page built on it.
  art()->setVisible(false);
}

}  // namespace dw
