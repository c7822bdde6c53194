// Background music: one track id per sound of the sound manager, its file under "sounds/", the village theme's
// variant of a themed track, and the fall-back to the stock track when a variant cannot be loaded.
#include <algorithm>

#include "Storage/Character.h"
#include "com/utils/Util.h"
#include "platform/sound/SoundManager.h"
#include "shell/main.h"

namespace dw {

namespace {

constexpr double BGM_VOLUME = 0.5;
constexpr const char* MUSIC_GROUP = "music";

}  // namespace

std::string main::themedBgmId(std::string_view id) const {
  const std::string& theme = Character::village_theme;
  const bool themed = std::find(THEMED_BGM_TRACKS.begin(), THEMED_BGM_TRACKS.end(), id) != THEMED_BGM_TRACKS.end();
  if (theme.empty() || !themed) return std::string(id);
  std::string variant = std::string(id) + "_" + theme;
  return bgmThemeFailed.count(variant) ? std::string(id) : variant;
}

void main::startBgm(std::string_view track) {
  std::string id = themedBgmId(track);
  if (!bgm_enabled) return;
  platform::SoundManager* sounds = platform::SoundManager::shared();
  if (!sounds) return;
  if (!sounds->has(id)) {
    if (id != track) watchBgmThemeLoad(id, std::string(track));
    sounds->load(id, Util::url("sounds/" + id + ".mp3"), MUSIC_GROUP);
  }
  if (id == "battle" || !sounds->isStarted(id))
    sounds->play(id, BGM_VOLUME, true);
  else
    sounds->resume(id);
}

void main::stopAllBgm() {
  if (platform::SoundManager* sounds = platform::SoundManager::shared()) sounds->pauseAll();
}

void main::watchBgmThemeLoad(const std::string& variant, const std::string& stock) {
  platform::SoundManager* sounds = platform::SoundManager::shared();
  if (!sounds) return;
  auto id = std::make_shared<platform::ListenerId>(0);
  std::weak_ptr<DisplayObject> self = weak_from_this();
  *id = sounds->addLoadErrorListener([self, sounds, id, variant, stock](const std::string& name, const std::string&) {
    if (name != variant) return;
    sounds->removeLoadErrorListener(*id);
    auto shell = std::static_pointer_cast<main>(self.lock());
    if (!shell) return;
    shell->bgmThemeFailed.insert(variant);
    shell->stopAllBgm();
    shell->startBgm(stock);
  });
}

}  // namespace dw
