/*
 * Hangs two steps on the timeline of the panel clip: one frame fills in the texts and the head, a
 * later one stops the clip and waits for a click. create() is the sole way to get an object, since
 * the click needs a shared owner to keep it alive. The first click or teardown() ends the waiting.
 */
#include "missions/ExamCertificate.h"

#include <utility>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

std::shared_ptr<ExamCertificate> ExamCertificate::create(std::shared_ptr<MovieClip> panel, Screen& host, Look look,
                                                         std::function<void()> onClick) {
  std::shared_ptr<ExamCertificate> cert(new ExamCertificate(std::move(panel), host, look, std::move(onClick)));
  cert->wireFrames();
  return cert;
}

// A missing panel becomes an empty clip, so the methods below use m_panel without a null check.
ExamCertificate::ExamCertificate(std::shared_ptr<MovieClip> panel, Screen& host, Look look,
                                 std::function<void()> onClick)
    : View(host),
      m_panel(panel ? std::move(panel) : std::make_shared<MovieClip>()),
      m_look(look),
      m_onClick(std::move(onClick)) {}

ExamCertificate::~ExamCertificate() { destroy(); }

void ExamCertificate::wireFrames() {
  // Frame scripts count from 0, so frame 80 is set at index 79.
  m_panel->addFrameScript(FILL_FRAME - 1, guard([this] { fill(); }));
  m_panel->addFrameScript(CLICK_FRAME - 1, guard([this] { waitForClick(); }));
}

void ExamCertificate::fill() {
  if (auto name = m_panel->getChild<TextField>("nameTxt"))
    name->setText(std::string(m_look.namePrefix) + Character::character_name);
  if (auto rank = m_panel->getChild<TextField>("rankTxt")) rank->setText(m_look.rank);
  auto holder = m_panel->getChild<DisplayObjectContainer>("headHolder");
  if (!holder) return;
  GF::removeAllChild(holder.get());
  m_head = shell().getPlayerHead();
  if (!m_head) return;
  m_head->setName("head");
  m_head->setScaleX(HEAD_SCALE);
  m_head->setScaleY(HEAD_SCALE);
  holder->addChild(m_head);
}

void ExamCertificate::waitForClick() {
  m_panel->stop();
  // Reaching the frame again while still waiting must not add a second listener.
  if (m_listening) return;
  m_listening = true;
  events().addListener(m_panel, MouseEvent::CLICK, [this](platform::display::Event&) { onClick(); });
}

void ExamCertificate::onClick() {
  if (!m_listening) return;
  // Cleared before the callback runs, so a click arriving from inside it returns at once.
  m_listening = false;
  events().removeListener(m_panel.get(), MouseEvent::CLICK);
  auto keep = shared_from_this();  // the stage's part may destroy the stage that holds this
  if (host() && m_onClick) m_onClick();
  if (m_look.emptiedWhenDone) GF::removeAllChild(m_panel.get());
}

void ExamCertificate::teardown() {
  m_listening = false;
  m_panel->addFrameScript(FILL_FRAME - 1, nullptr);
  m_panel->addFrameScript(CLICK_FRAME - 1, nullptr);
  m_head = nullptr;
  if (!m_look.emptiedWhenDone) return;
  m_panel->stop();
  GF::removeAllChild(m_panel.get());
}

}  // namespace dw
