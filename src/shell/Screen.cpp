#include "shell/Screen.h"

#include "shell/EscapeKeyManager.h"

#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

bool isKind(const DisplayObjectPtr& object, Screen::Kind kind) {
  switch (kind) {
    case Screen::Object: return object != nullptr;
    case Screen::Holder: return std::dynamic_pointer_cast<DisplayObjectContainer>(object) != nullptr;
    case Screen::Clip: return std::dynamic_pointer_cast<MovieClip>(object) != nullptr;
    case Screen::Text: return std::dynamic_pointer_cast<TextField>(object) != nullptr;
  }
  return false;
}

// Stands in for a missing required part: of its kind, on no display list, so nothing of it is ever seen.
DisplayObjectPtr standIn(Screen::Kind kind, std::string_view path) {
  DisplayObjectPtr made;
  if (kind == Screen::Text)
    made = std::make_shared<TextField>();
  else
    made = std::make_shared<MovieClip>();
  size_t dot = path.rfind('.');
  made->setName(std::string(dot == std::string_view::npos ? path : path.substr(dot + 1)));
  return made;
}

Screen::Art artOf(main& shell, std::string_view name) {
  Screen::Art art = shell.makeArt(name);
  return art ? art : std::make_shared<Sprite>();
}

}  // namespace

Screen::Screen(main& shell, std::string_view name, std::span<const Part> parts)
    : Screen(&shell, name, artOf(shell, name), parts) {}

Screen::Screen(main* shell, std::string_view name, Art art, std::span<const Part> parts)
    : m_main(shell), m_art(art ? std::move(art) : std::make_shared<Sprite>()) {
  setName(std::string(name));
  // A screen of the shell lies over what Escape would close beneath it; the shell's own popups do not.
  if (shell) setProperty(std::string(EscapeKeyManager::SCREEN_MARK), true);
  addChild(m_art);
  resolve(name, parts);
}

Screen::~Screen() = default;

void Screen::resolve(std::string_view name, std::span<const Part> parts) {
  m_parts.reserve(parts.size());
  for (const Part& p : parts) {
    DisplayObjectPtr found = m_art->getChildByPath(p.name);
    if (!isKind(found, p.kind)) found = nullptr;
    if (!found && p.required) {
      m_missing.emplace_back(p.name);
      found = standIn(p.kind, p.name);
    }
    m_parts.emplace_back(std::string(p.name), std::move(found));
  }
  if (m_missing.empty()) return;
  std::string list;
  for (const std::string& missing : m_missing) list += (list.empty() ? "" : ", ") + missing;
  platform::Log::error(std::string(name) + ": the art lacks required parts: " + list);
}

DisplayObjectPtr Screen::findPart(std::string_view name) const {
  for (const auto& [declared, object] : m_parts)
    if (declared == name) return object;
  platform::Log::error(this->name() + ": part " + std::string(name) + " is not in the parts table");
  return nullptr;
}

EventListenerId Screen::wire(std::string_view partName, std::function<void()> handler, std::string_view type) {
  return wire(findPart(partName), std::move(handler), type);
}

EventListenerId Screen::wire(const DisplayObjectPtr& target, std::function<void()> handler, std::string_view type) {
  if (!target || !handler) return 0;
  if (type == EventHandler::CLICK)
    if (auto* button = dynamic_cast<Sprite*>(target.get())) button->setButtonMode(true);
  return m_events.addListener(target, type, [handler = std::move(handler)](Event&) { handler(); });
}

void Screen::wireButton(const DisplayObjectPtr& target, std::function<void()> handler, std::string_view label) {
  if (!target || !m_main) return;
  m_main->initButtonOn(
      m_events, target,
      handler ? main::ButtonHandler([handler = std::move(handler)](Event&) { handler(); }) : main::ButtonHandler {},
      label);
}

namespace {

std::vector<PartsTables::Entry>& tables() {
  static std::vector<PartsTables::Entry> all;
  return all;
}

}  // namespace

bool PartsTables::add(std::string_view art, std::span<const Screen::Part> parts) {
  tables().push_back({ std::string(art), parts });
  return true;
}

const std::vector<PartsTables::Entry>& PartsTables::all() { return tables(); }

void Screen::destroy() {
  if (m_destroyed) return;
  m_destroyed = true;
  // A screen often closes from its own button's handler: it stays alive until its teardown is over.
  auto keep = weak_from_this().lock();
  m_events.removeAllEventListeners();
  teardown();
  removeFromParent();
}

}  // namespace dw
