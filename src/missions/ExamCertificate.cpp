#include "missions/ExamCertificate.h"

#include <utility>

#include "Storage/Character.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "shell/main.h"

namespace dw {

std::shared_ptr<ExamCertificate> ExamCertificate::create(std::shared_ptr<MovieClip> panelMC, Screen& host, Look look,
                                                         std::function<void()> onClick) {
  std::shared_ptr<ExamCertificate> cert(new ExamCertificate(std::move(panelMC), host, look, std::move(onClick)));
  cert->wireFrames();
  return cert;
}

ExamCertificate::ExamCertificate(std::shared_ptr<MovieClip> panel, Screen& host, Look look,
                                 std::function<void()> onClick)
    : View(host),
      panelMC(panel ? std::move(panel) : std::make_shared<MovieClip>()),
      m_look(look),
      m_onClick(std::move(onClick)) {}

ExamCertificate::~ExamCertificate() { destroy(); }

void ExamCertificate::wireFrames() {
  panelMC->addFrameScript(FILL_FRAME - 1, guard([this] { fill(); }));
  panelMC->addFrameScript(CLICK_FRAME - 1, guard([this] { waitForClick(); }));
}

void ExamCertificate::fill() {
  if (auto name = panelMC->getChild<TextField>("nameTxt"))
    name->setText(std::string(m_look.namePrefix) + Character::character_name);
  if (auto rank = panelMC->getChild<TextField>("rankTxt")) rank->setText(m_look.rank);
  auto holder = panelMC->getChild<DisplayObjectContainer>("headHolder");
  if (!holder) return;
  GF::removeAllChild(holder.get());
  head = shell().getPlayerHead();
  if (!head) return;
  head->setName("head");
  head->setScaleX(HEAD_SCALE);
  head->setScaleY(HEAD_SCALE);
  holder->addChild(head);
}

void ExamCertificate::waitForClick() {
  panelMC->stop();
  if (m_listening) return;
  m_listening = true;
  events().addListener(panelMC, MouseEvent::CLICK, [this](platform::display::Event&) { onClick(); });
}

void ExamCertificate::onClick() {
  if (!m_listening) return;
  m_listening = false;
  events().removeListener(panelMC.get(), MouseEvent::CLICK);
  auto keep = shared_from_this();  // the stage's part may destroy the stage that holds this
  if (host() && m_onClick) m_onClick();
  if (m_look.emptiedWhenDone) GF::removeAllChild(panelMC.get());
}

void ExamCertificate::teardown() {
  m_listening = false;
  panelMC->addFrameScript(FILL_FRAME - 1, nullptr);
  panelMC->addFrameScript(CLICK_FRAME - 1, nullptr);
  head = nullptr;
  if (!m_look.emptiedWhenDone) return;
  panelMC->stop();
  GF::removeAllChild(panelMC.get());
}

}  // namespace dw
