// The shell's feedback surfaces (toast, small message, notice, update popup, confirmation, loading overlay) and
// its button services. The surfaces themselves live in FeedbackServices; main owns one, made on first use over
// its screen host and its overlay slot.
#include <algorithm>

#include "Managers/NLOptimizer.h"
#include "com/net/Deployment.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/IdParts.h"
#include "com/utils/ListenerList.h"
#include "platform/display/Event.h"
#include "shell/FeedbackServices.h"
#include "shell/GetPromotion.h"
#include "shell/main.h"

namespace dw {

using platform::display::FilterList;

namespace {

FeedbackServices& services(main& shell) {
  if (!shell.feedback) {
    auto self = std::static_pointer_cast<platform::display::DisplayObjectContainer>(shell.shared_from_this());
    shell.feedback = std::make_shared<FeedbackServices>(
        FeedbackServices::Layers { shell.loader(), self, &shell.loaderMC }, *shell.eventHandler);
  }
  return *shell.feedback;
}

void setLabel(DisplayObject& button, std::string_view label) {
  if (label.empty()) return;
  auto* container = dynamic_cast<platform::display::DisplayObjectContainer*>(&button);
  if (auto txt = container ? container->getChild<TextField>("txt") : nullptr) txt->setText(label);
}

void showHand(DisplayObject& button, bool on) {
  if (auto* sprite = dynamic_cast<Sprite*>(&button)) {
    sprite->setButtonMode(on);
    sprite->setUseHandCursor(on);
  }
}

void toFrame(DisplayObject* object, int frame) {
  if (auto* clip = dynamic_cast<MovieClip*>(object)) clip->gotoAndStop(frame);
}

// A button's dimmed state is written on every cooldown refresh of a bar: values already there take the new ones in
// the room they have, and filters already as wanted are left as they are.
void keepFilters(DisplayObject& object, const std::string& name, const FilterList& filters) {
  if (FilterList* kept = object.property<FilterList>(name))
    *kept = filters;
  else
    object.setProperty(name, filters);
}

void keepFlag(DisplayObject& object, const std::string& name, bool on) {
  if (bool* kept = object.property<bool>(name))
    *kept = on;
  else
    object.setProperty(name, on);
}

void showFilters(DisplayObject& object, const FilterList& filters) {
  if (object.filters() != filters) object.setFilters(filters);
}

}  // namespace

void main::showMessage(std::string_view text) { services(*this).showMessage(text); }
void main::giveMessage(std::string_view text) { services(*this).giveMessage(text); }
void main::keepMessagesReady() { services(*this).keepMessagesReady(); }
void main::getNotice(std::string_view text) { services(*this).getNotice(text); }
void main::getPromotion(const platform::Value& banner) {
  if (!loader()) return;
  auto popup = std::make_shared<GetPromotion>(*this, banner);
  if (!popup->closed()) loader()->addChild(popup);  // closed at once: nothing to show
}

void main::getUpdate() { services(*this).getUpdate(Deployment::webHost() + "/"); }

void main::showConfirmation(std::string_view text, std::function<void()> onConfirm, std::function<void()> onClose) {
  auto& s = services(*this);
  s.showConfirmation(text, std::move(onConfirm), std::move(onClose));
  confirmation = s.confirmation;
}

void main::loading(bool show) { services(*this).loading(show); }
bool main::loadingShown() { return services(*this).loadingOverlay() != nullptr; }
void main::callStatus(const std::optional<std::string>& text) {
  FeedbackServices& s = services(*this);
  if (const auto& overlay = s.loadingOverlay())
    overlay->setStatus(text);
  else if (text)
    s.showMessage(*text);
}
void main::showOnTop(const std::shared_ptr<platform::display::DisplayObject>& notice) {
  services(*this).showOnTop(notice);
}
void main::showInOverlaySlot(DisplayObjectPtr screen) { services(*this).showInOverlaySlot(std::move(screen)); }

void main::initButton(const DisplayObjectPtr& button, ButtonHandler onClick, std::string_view label) {
  initButtonOn(*eventHandler, button, std::move(onClick), label);
}

void main::initButtonOn(EventHandler& registry, const DisplayObjectPtr& button, ButtonHandler onClick,
                        std::string_view label) {
  if (!button) return;
  setLabel(*button, label);
  button->setFilters({});
  toFrame(button.get(), 1);
  showHand(*button, true);
  if (!onClick) return;
  registry.addListener(button, MouseEvent::MOUSE_OUT, [this](Event& e) { onOutButton(e); });
  registry.addListener(button, MouseEvent::MOUSE_OVER, [this](Event& e) { onOverButton(e); });
  registry.addListener(button, MouseEvent::CLICK, std::move(onClick));
}

void main::initButtonDisable(const DisplayObjectPtr& button, ButtonHandler onClick, std::string_view label) {
  if (!button) return;
  setLabel(*button, label);
  toFrame(button.get(), 1);
  showHand(*button, true);
  button->setProperty("last_filters", button->filters());
  button->setFilters(dimFilter);
  if (!onClick) return;
  eventHandler->addListener(button, MouseEvent::MOUSE_OUT, [this](Event& e) { onOutButton(e); });
  eventHandler->addListener(button, MouseEvent::MOUSE_OVER, [this](Event& e) { onOverButton(e); });
  // Whichever registry the button's click was wired through (the shell's, a screen's own, a clean-up registry),
  // the dimmed button answers no click until it is made live again.
  ListenerList::removeEverywhere(button.get(), MouseEvent::CLICK);
}

void main::removeButtonListener(const DisplayObjectPtr& button) {
  if (!button) return;
  if (!button->filters().empty()) button->setFilters({});
  if (button->hasProperty("last_filters")) button->setProperty("last_filters", FilterList {});
  showHand(*button, false);
  eventHandler->removeListener(button.get(), MouseEvent::MOUSE_OUT);
  eventHandler->removeListener(button.get(), MouseEvent::MOUSE_OVER);
  eventHandler->removeListener(button.get(), MouseEvent::CLICK);
}

void main::onOutButton(Event& event) { toFrame(event.currentTargetObject(), 1); }
void main::onOverButton(Event& event) { toFrame(event.currentTargetObject(), 2); }

void main::disableButton(DisplayObject& button) {
  keepFilters(button, "last_filters", button.filters());
  keepFlag(button, "is_enabled", false);
  showFilters(button, dimFilter);
}

void main::enableButton(DisplayObject& button) {
  keepFlag(button, "is_enabled", true);
  showFilters(button, {});
}

void main::disableThenEnableButton(DisplayObject& button) {
  keepFilters(button, "last_filters", button.filters());
  keepFlag(button, "is_enabled", true);
  showFilters(button, {});
}

void main::keepRoomToDim(DisplayObject& button) {
  const size_t dimmed = dimFilter.size();
  if (button.filters().capacity() < dimmed) {
    // A list given by reference is copied into the room the button's own already has: the dimmed look leaves its
    // room behind when the shown filters come back.
    const FilterList shown = button.filters();
    button.setFilters(dimFilter);
    button.setFilters(shown);
  }
  // What disableButton keeps of the shown filters: the live look's or, dimmed again, the dimmed one's.
  if (FilterList* kept = button.property<FilterList>("last_filters")) {
    kept->reserve(dimmed);
  } else {
    FilterList room;
    room.reserve(dimmed);
    button.setProperty("last_filters", std::move(room));
  }
}

// The display tree has no four-state button symbol: every button is a clip, so it always keeps its filters.
void main::disableClip(DisplayObject& object) {
  keepFilters(object, "last_filters", object.filters());
  showFilters(object, dimFilter);
}

void main::enableClip(DisplayObject& object) {
  const FilterList* saved = object.property<FilterList>("last_filters");
  object.setFilters(saved ? *saved : FilterList {});
  object.setProperty("last_filters", FilterList {});
}

void main::modifyButton(const DisplayObjectPtr& button, NLOptimizer& registry, std::string_view mode,
                        ButtonHandler onClick) {
  if (!button) return;
  auto& slot = modifiedButtons[button->name()];
  if (mode == "enable") {
    button->setFilters(slot.value_or(FilterList {}));
    slot.reset();
  } else {
    slot = button->filters();
    button->setFilters(dimFilter);
  }
  if (onClick) registry.addListeners(button, MouseEvent::CLICK, std::move(onClick));
}

std::string main::setAmountAndReturnItemIdIfNeeded(const std::string& id, DisplayObject* slot) {
  const std::vector<std::string> parts = idParts(id);
  static constexpr std::string_view whole[] = { "set", "hair", "pet", "wpn", "back" };
  const bool kept = std::find(std::begin(whole), std::end(whole), parts[0]) != std::end(whole);
  if (id == "item_question_mark" || parts.size() <= 2 || kept || parts[1] == "pet") return id;
  auto* container = dynamic_cast<platform::display::DisplayObjectContainer*>(slot);
  if (auto amount = container ? container->getChild<TextField>("amtTxt") : nullptr) amount->setText("x" + parts[2]);
  return parts[0] + "_" + parts[1];
}

}  // namespace dw
