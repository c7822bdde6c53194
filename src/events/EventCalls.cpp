/*
 * Carries the server calls of the event screens: a request goes out with the loading cover up, and
 * its reply lifts the cover before it is judged. One flag remembers whether the cover is up, so
 * repeated requests to show or hide it reach the shell once.
 */
#include "events/EventCalls.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "Storage/CharacterFields.h"
#include "events/BossEvent.h"
#include "shell/main.h"

namespace dw {

using platform::Value;

void EventCallScreen::overlay(bool show) {
  if (m_overlay == show) return;
  m_overlay = show;
  shell().loading(show);
}

void EventCallScreen::refreshHud() {
  // With no HUD, or one of another type, the cast gives null and nothing is redrawn.
  if (auto* hud = dynamic_cast<CharacterHud*>(shell().HUD.get())) hud->setBasicData();
}

void EventCallScreen::ask(const std::string& call, Value more, std::function<void(const Reply&)> onOk,
                          std::function<void()> first) {
  Value args = Value::array({ Character::char_id, Character::sessionkey });
  for (const Value& v : more) args.push_back(v);
  overlay(true);
  shell().amf_manager->service(call, std::move(args),
                               guard([this, onOk = std::move(onOk), first = std::move(first)](const Value& raw) {
                                 // Comes before the callbacks, so an onOk that asks again finds
                                 // the flag down and can raise the cover anew.
                                 overlay(false);
                                 if (first) first();
                                 const Reply reply(raw);
                                 if (!reply.ok()) return shell().showMessage(bossevent::refusalText(reply));
                                 onOk(reply);
                               }));
}

}  // namespace dw
