/*
 * Lets the player change the gear and pet worn in a PvP room, working on one shared record instead
 * of a stored preset. setEquippedGear supplies the record and opens the panel; wear, setRoomPet
 * and toggleRoomPetSkill write into it at once. The pet tab needs a movie of its own, which
 * openPetTab requests, onOtherLoad unpacks and showPetPage fills with a page. closePanel is where
 * the result leaves: it emits the record, destroys the panel and has the room redraw the player's
 * outfit.
 */
#include "pvp/PvPWardrobe.h"

#include "Managers/AssetsLoader.h"
#include "Storage/OwnedList.h"
#include "com/utils/DisplayNames.h"
#include "components/GearSlots.h"
#include "gear/PetInventory.h"
#include "platform/movie/Movie.h"
#include "pvp/BattleRoom.h"
#include "pvp/PvP.h"
#include "pvp/PvPEvents.h"
#include "shell/EscapeKeyManager.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

// The preset wardrobe's parts without its skill button and pet figure.
constexpr auto PARTS = gear::slotsThen<9>(Wardrobe::GRID_PARTS);
DW_REGISTER_PARTS(PvPWardrobe::NAME, PARTS);

// The record's fields by tab, in the tabs' order.
constexpr const char* FIELDS[] = { "hair", "set", "back_item", "weapon", "accessory" };

// Gives an empty clip when the art is missing or of another type, so the base class is built on a
// clip in either case.
std::shared_ptr<MovieClip> artOf(main& shell) {
  auto art = std::dynamic_pointer_cast<MovieClip>(shell.makeArt(PvPWardrobe::NAME));
  return art ? art : std::make_shared<MovieClip>();
}

}  // namespace

PvPWardrobe::PvPWardrobe(main& shell, Emit emit)
    : Wardrobe(shell, NAME, artOf(shell), PARTS, "pvpwardrobe"),
      equippedGear(std::make_shared<Value>(Value::object())),
      m_emit(std::move(emit)) {
  keepsWornClips = false;
  // Escape takes the same way out as the close button, so it sends the record too and does not
  // discard the changes.
  escapeKeys().addListener(art(), guard([this] { closePanel(); }));
}

PvPWardrobe::~PvPWardrobe() = default;

void PvPWardrobe::setContext(PvP* lobby) {
  // Kept as a weak reference, so an open wardrobe does not hold the lobby alive. The lobby must
  // itself be owned by a shared_ptr when it is passed in.
  m_lobby = lobby ? std::dynamic_pointer_cast<PvP>(lobby->shared_from_this()) : nullptr;
}

void PvPWardrobe::setEquippedGear(std::shared_ptr<Value> gear) {
  if (destroyed()) return;
  // The record is shared, not copied: each change shows at once to whoever handed it over. Null
  // keeps the record already held.
  if (gear) equippedGear = std::move(gear);
  // Replaced in place, so the other holder sees the empty object too; the field writes need an
  // object to write into.
  if (!equippedGear->is_object()) *equippedGear = Value::object();
  open();
}

std::string PvPWardrobe::worn(int tab) const {
  // Tabs 0 to 4 have a field, for example 3 is "weapon". Any other tab reads as empty here, and
  // wear ignores it.
  return tab >= 0 && tab < 5 ? platform::getString(*equippedGear, FIELDS[tab]) : std::string();
}

void PvPWardrobe::wear(int tab, const std::string& id) {
  if (tab >= 0 && tab < 5) (*equippedGear)[FIELDS[tab]] = id;
}

// Takes the record as a parameter, so it can order a list without an open wardrobe; sortList
// passes in the current one.
std::vector<std::string> PvPWardrobe::sortItems(const std::vector<std::string>& entries, const Value& gear) {
  return wornFirst(
      entries,
      { platform::getString(gear, "hair"), platform::getString(gear, "set"), platform::getString(gear, "back_item"),
        platform::getString(gear, "weapon"), platform::getString(gear, "accessory") },
      false);
}

std::vector<std::string> PvPWardrobe::sortList(const std::vector<std::string>& entries) const {
  return sortItems(entries, *equippedGear);
}

void PvPWardrobe::initOwnButtons() {
  for (const char* name : { "btn_save", "btn_use", "txt_presetName" }) part(name)->setVisible(false);
  part("mcPet")->setVisible(true);
  wire("btn_close", [this] { closePanel(); });
}

void PvPWardrobe::drawPetTab() {
  // Cleared before the pet is looked up, so a record without a pet shows no icon left from the
  // previous one.
  if (auto holder = part<DisplayObjectContainer>("mcPet.rewardIcon.iconHolder")) holder->removeChildren();
  const std::string pet = platform::getString(*equippedGear, "pet_swf");
  if (!pet.empty()) Tolvenhart::loadItemIcon(part<MovieClip>("mcPet"), pet);
}

// --- the pet tab ---------------------------------------------------------------------------------------------------

void PvPWardrobe::openPetTab() {
  if (destroyed()) return;
  for (size_t i = 0; i < tabButton.size(); ++i) part<MovieClip>(tabButton[i])->gotoAndStop(i == PET_TAB ? 3 : 1);
  // Once loaded, the panel is reused. While a load is running a further press does nothing, since
  // onOtherLoad shows the page when it ends.
  if (m_petPanel) return showPetPage();
  if (m_loadingPanel) return;
  if (!queue()) return shell().getNotice(NO_PET_PANEL);
  // Set before the queue starts, because onOtherLoad ignores the movie while this flag is off.
  m_loadingPanel = true;
  cover(true);
  platform::LoadOptions options;
  options.key = std::string(PET_PANEL_MOVIE);
  queue()->add(std::string(PET_PANEL_MOVIE) + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  queue()->start();
}

void PvPWardrobe::onOtherLoad(const std::string& key, bool failed) {
  // teardown clears the flag, so a load that ends after closing is dropped here.
  if (key != PET_PANEL_MOVIE || !m_loadingPanel) return;
  m_loadingPanel = false;
  cover(false);
  // The content is taken before the key is removed from the queue.
  std::string bytes = failed ? std::string() : queue()->takeContent(key);
  queue()->remove(key);
  auto loaded = failed ? platform::movie::Movie::Result {} : platform::movie::Movie::load(bytes);
  auto root = loaded ? loaded.movie->makeRoot() : nullptr;
  m_petPanel = root ? root->getChild<MovieClip>(PET_PANEL) : nullptr;
  // A failed load, an unreadable movie and a movie without the panel all end here. m_petPanel is
  // still null and the flag is off, so the next press on the tab tries again.
  if (!m_petPanel) return shell().getNotice(NO_PET_PANEL);
  art()->addChild(m_petPanel);
  showPetPage();
}

void PvPWardrobe::showPetPage() {
  m_petPanel->setVisible(true);
  // Each showing makes a new page on the same panel. Both callers have made sure that m_petPanel
  // is set.
  m_petInventory = LoadoutPages::make(PetInventory::NAME, shell(), m_petPanel, shared_from_this());
}

void PvPWardrobe::setRoomPet(const Value& pet) {
  Value& gear = *equippedGear;
  const int32_t id = platform::getInt(pet, "pet_id");
  // Compared before the new id is written. Going from pet 12 to pet 15 clears the switched-off
  // skills, as they belong to the old pet; choosing 12 again keeps them.
  if (id != platform::getInt(gear, "pet")) gear["pet_skills_off"] = "";
  gear["pet"] = id;
  gear["pet_swf"] = platform::getString(pet, "pet_swf");
  drawPetTab();
}

void PvPWardrobe::toggleRoomPetSkill(int index) {
  Value& gear = *equippedGear;
  const std::vector<std::string> old = OwnedList::split(platform::getString(gear, "pet_skills_off"));
  std::string flags;
  for (int i = 0; i < 6; ++i) {
    // Six flags are written whatever the old text held: missing ones count as 0 and extra ones are
    // dropped. Skill 0 can't be switched off. From an empty text, index 2 gives "0,0,1,0,0,0", and
    // the same index again gives six zeros.
    bool off = i > 0 && static_cast<size_t>(i) < old.size() && platform::parseInt(old[static_cast<size_t>(i)]) == 1;
    if (i == index && index > 0) off = !off;
    flags += (i ? "," : "") + std::string(off ? "1" : "0");
  }
  gear["pet_skills_off"] = flags;
}

// --- closing -------------------------------------------------------------------------------------------------------

void PvPWardrobe::closePanel() {
  if (destroyed()) return;
  // destroy() may release the last outside reference while this method is still running.
  auto keepAlive = shared_from_this();
  // A copy fixes the values as they are at closing, since others hold the shared record too.
  const Value record = *equippedGear;
  auto lobby = m_lobby.lock();
  if (m_emit) m_emit(pvp::event::ROOM_GEAR_SET, record);
  // The destroyed() check above makes a second close do nothing, so the record is sent once. The
  // room redraws only after the panel is gone.
  destroy();
  if (lobby && !lobby->destroyed()) lobby->room().updateOwnOutfit();
}

void PvPWardrobe::teardown() {
  // An open page is closed while its panel is still in place; one that has already closed is not
  // closed twice.
  if (auto page = std::dynamic_pointer_cast<PetInventory>(m_petInventory); page && page->isOpen()) page->onClose();
  m_petInventory.reset();
  m_loadingPanel = false;
  releaseGrid();
  if (m_petPanel) m_petPanel->removeFromParent();
  m_petPanel.reset();
}

}  // namespace dw
