#include "pvp/PvPWardrobe.h"

#include "Managers/AssetsLoader.h"
#include "Managers/Tolvenhart.h"
#include "features/PetInventory.h"
#include "platform/movie/Movie.h"
#include "shell/Log.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;
using platform::Value;

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "mcPet", Screen::Clip, Screen::REQUIRED },
  { "mcPet.rewardIcon.iconHolder", Screen::Holder, Screen::REQUIRED },
  { "btn_close", Screen::Object, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(PvPWardrobe::NAME, PARTS);

}  // namespace

PvPWardrobe::PvPWardrobe(main& shell, std::shared_ptr<Value> gear, Emit emit)
    : Screen(shell, NAME, PARTS), equippedGear(gear ? std::move(gear) : std::make_shared<Value>(Value::object())),
      m_emit(std::move(emit)) {
  if (auto* assets = shell.platformServices().assets) {
    m_queue = assets->createUniqueQueue(LOADER_CONNECTIONS, "pvpwardrobe");
    m_queue->addListener(platform::LoaderEventKind::ItemComplete, guard([this](const platform::LoaderEvent& e) {
                           if (e.item) onPanelMovie(false, e.item->key);
                         }));
    m_queue->addListener(platform::LoaderEventKind::Error, guard([this](const platform::LoaderEvent& e) {
                           if (e.item) onPanelMovie(true, e.item->key);
                         }));
  }
  part<MovieClip>("mcPet")->gotoAndStop(1);
  part<MovieClip>("mcPet")->setMouseChildren(false);
  wire("mcPet", [this] { openPetTab(); });
  wire("btn_close", [this] { closePanel(); });
  const std::string pet = platform::getString(*equippedGear, "pet_swf");
  if (!pet.empty()) Tolvenhart::loadItemIcon(part<MovieClip>("mcPet"), pet);
}

void PvPWardrobe::openPetTab() {
  part<MovieClip>("mcPet")->gotoAndStop(3);
  if (m_petPanel) return showPetPage();
  if (m_loadingPanel) return;
  if (!m_queue) return shell().getNotice(NO_PET_PANEL);
  m_loadingPanel = true;
  shell().loading(true);
  platform::LoadOptions options;
  options.key = std::string(PET_PANEL_MOVIE);
  m_queue->add(std::string(PET_PANEL_MOVIE) + std::string(AssetsLoader::MOVIE_EXTENSION), options);
  m_queue->start();
}

void PvPWardrobe::onPanelMovie(bool failed, const std::string& key) {
  m_loadingPanel = false;
  shell().loading(false);
  std::string bytes = failed ? std::string() : m_queue->takeContent(key);
  m_queue->remove(key);
  auto loaded = failed ? platform::movie::Movie::Result {} : platform::movie::Movie::load(bytes);
  auto root = loaded ? loaded.movie->makeRoot() : nullptr;
  m_petPanel = root ? root->getChild<MovieClip>(PET_PANEL) : nullptr;
  if (!m_petPanel) return shell().getNotice(NO_PET_PANEL);
  art()->addChild(m_petPanel);
  showPetPage();
}

void PvPWardrobe::showPetPage() {
  m_petPanel->setVisible(true);
  m_petInventory = LoadoutPages::make(PetInventory::NAME, shell(), m_petPanel, shared_from_this());
}

void PvPWardrobe::setRoomPet(const Value& pet) {
  Value& gear = *equippedGear;
  const int32_t id = platform::getInt(pet, "pet_id");
  if (id != platform::getInt(gear, "pet")) gear["pet_skills_off"] = "";
  gear["pet"] = id;
  gear["pet_swf"] = platform::getString(pet, "pet_swf");
  if (auto holder = part<DisplayObjectContainer>("mcPet.rewardIcon.iconHolder")) holder->removeChildren();
  if (id != 0) Tolvenhart::loadItemIcon(part<MovieClip>("mcPet"), platform::getString(pet, "pet_swf"));
}

void PvPWardrobe::toggleRoomPetSkill(int index) {
  Value& gear = *equippedGear;
  const std::string before = platform::getString(gear, "pet_skills_off");
  std::vector<std::string> old;
  size_t start = 0;
  while (start <= before.size()) {
    const size_t comma = before.find(',', start);
    old.push_back(before.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::string flags;
  for (int i = 0; i < 6; ++i) {
    bool off = i > 0 && static_cast<size_t>(i) < old.size() && platform::parseInt(old[static_cast<size_t>(i)]) == 1;
    if (i == index && index > 0) off = !off;
    flags += (i ? "," : "") + std::string(off ? "1" : "0");
  }
  gear["pet_skills_off"] = flags;
}

void PvPWardrobe::closePanel() {
  if (m_emit) m_emit(std::string(GEAR_EVENT), *equippedGear);
  destroy();
}

void PvPWardrobe::teardown() {
  auto keepAlive = shared_from_this();
  if (auto page = std::dynamic_pointer_cast<PetInventory>(m_petInventory); page && page->isOpen()) page->onClose();
  m_petInventory.reset();
  if (m_queue) {
    m_queue->removeAll();
    AssetsLoader::releaseLoader(m_queue);
    m_queue.reset();
  }
  if (m_petPanel) m_petPanel->removeFromParent();
  m_petPanel.reset();
  Tolvenhart::clearLoader(*art());
  art()->setVisible(false);
}

}  // namespace dw
