#include "components/SkillPreviewPane.h"

#include <exception>
#include <utility>

#include "Managers/OutfitManager.h"
#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/EventHandler.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/movie/Movie.h"
#include "shell/PreviewManager.h"
#include "shell/ToolTip.h"

namespace dw {

using namespace platform::display;

SkillPreviewPane::SkillPreviewPane(main& shell, EventHandler& events, std::shared_ptr<DisplayObjectContainer> pane,
                                   std::string_view closeButton, std::string_view replayButton, bool ownQueue)
    : m_shell(shell), m_events(events), m_pane(std::move(pane)) {
  if (!m_pane) return;
  if (ownQueue) m_queue = m_shell.getTempLoader();
  auto button = [this](std::string_view name, void (SkillPreviewPane::*handler)()) {
    auto target = m_pane->getChildByName(name);
    if (!target) return;
    if (auto* sprite = dynamic_cast<Sprite*>(target.get())) sprite->setButtonMode(true);
    m_events.addListener(target, EventHandler::CLICK, [this, handler](Event&) { (this->*handler)(); });
  };
  button(closeButton, &SkillPreviewPane::close);
  button(replayButton, &SkillPreviewPane::replay);
}

SkillPreviewPane::~SkillPreviewPane() {
  if (m_player) m_player->destroy();
  if (m_queue) m_queue->clear();
}

std::shared_ptr<DisplayObjectContainer> SkillPreviewPane::skillHolder() const {
  return m_pane ? m_pane->getChild<DisplayObjectContainer>("skillMc") : nullptr;
}

void SkillPreviewPane::play(const std::string& skillId, std::optional<PreviewManager::Outfit> outfit) {
  if (!m_pane || skillId.empty()) return;
  reset();
  // The hover text of what the pointer rests on (the skill's slot, whose button asked for the preview) would stand
  // over the preview: the pointer has not left the slot, the preview covers it.
  ToolTip::getInstance()->hide();
  // On the pane's own queue the pane shows at once, with no overlay over its close button.
  if (m_queue)
    m_pane->setVisible(true);
  else
    m_shell.loading(true);
  m_outfit = std::move(outfit);
  const uint64_t serial = ++m_serial;
  m_waiting = true;
  m_shell.battleLoadSkillSWF(skillId, m_events.guard([this, serial, skillId](const main::MovieLoad& load) {
    if (serial != m_serial) return;
    m_waiting = false;
    complete(skillId, load);
  }),
                             m_events.guard([this, serial](const std::string&) {
                               if (serial != m_serial) return;
                               m_waiting = false;
                               if (!m_queue) m_shell.loading(false);
                               m_shell.showMessage(std::string(UNAVAILABLE));
                             }),
                             m_queue);
}

void SkillPreviewPane::complete(const std::string& id, const main::MovieLoad& load) {
  std::shared_ptr<MovieClip> clip;
  // The exported symbol of the skill's id, else the part of that name in the movie's root (movies bring no code).
  if (load.movie && load.movie->hasClass(id)) {
    try {
      clip = std::dynamic_pointer_cast<MovieClip>(load.movie->make(id));
    } catch (const std::exception& e) { Log::warning("SkillPreviewPane", "complete", e.what()); }
  }
  if (!clip && load.content) clip = std::dynamic_pointer_cast<MovieClip>(load.content->getChildByName(id));
  auto holder = skillHolder();
  if (!clip || clip->totalFrames() < 2 || !holder) {
    if (!m_queue) m_shell.loading(false);
    return m_shell.showMessage(std::string(UNAVAILABLE));
  }
  Value record = Value::object();
  if (auto info = SkillLibrary::getSkillInfo(id)) record = info->toValue();
  if (!record.is_object()) record = Value::object();
  record["skill_id"] = id;
  clip->gotoAndStop(1);
  m_clip = clip;
  // Mirrored as the player's side stands in battle, dressed in the worn outfit, the frame actions of `anims`.
  m_player = PreviewManager::create(&m_shell, clip, record, m_outfit);
  m_player->whole_fullscreen_scale = true;
  if (load.content && load.content != clip) GF::freezeArt(load.content.get());
  if (!m_queue) m_shell.loading(false);
  m_pane->setVisible(true);
  holder->addChild(clip);
  clip->gotoAndPlay(2);
}

void SkillPreviewPane::replay() {
  if (m_clip) m_clip->gotoAndPlay(2);
}

void SkillPreviewPane::close() {
  // A movie still on its way is dropped with its loading overlay: it shows nothing once it comes.
  if (m_waiting) {
    m_waiting = false;
    ++m_serial;
    if (!m_queue) m_shell.loading(false);
  }
  reset();
  if (m_pane) m_pane->setVisible(false);
}

void SkillPreviewPane::reset() {
  // The player empties the body parts it dressed and takes the full-screen layer off the screen host.
  if (m_player) std::exchange(m_player, nullptr)->destroy();
  if (m_clip) {
    m_clip->clearFrameScripts();
    m_clip->gotoAndStop(1);
    GF::removeAllChild(m_clip.get());
    m_clip = nullptr;
  }
  OutfitManager::removeChildsFromClips(skillHolder().get());
}

}  // namespace dw
