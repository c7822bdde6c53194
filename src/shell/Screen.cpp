#include "shell/Screen.h"

#include <algorithm>

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "amf/amfConnect.h"
#include "com/utils/DisplayNames.h"
#include "platform/display/TextField.h"
#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"
#include "shell/Confirmation.h"
#include "shell/EscapeKeyManager.h"
#include "shell/ScreenView.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

using namespace platform::display;

namespace {

// A cast of null gives null, so a missing object matches no kind.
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

// Art the shell cannot make becomes an empty Sprite, so the caller always gets a container to
// search.
Screen::Art artOf(main& shell, std::string_view name) {
  Screen::Art art = shell.makeArt(name);
  return art ? art : std::make_shared<Sprite>();
}

// A given movie that is not a container yields null here; the constructor then puts an empty
// Sprite in its place.
Screen::Art artOf(main& shell, std::string_view name, const DisplayObjectPtr& movie) {
  if (!movie) return artOf(shell, name);
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}

}  // namespace

Screen::Screen(main& shell, std::string_view name, std::span<const Part> parts)
    : Screen(&shell, name, artOf(shell, name), parts) {}

// m_root has to be set before resolve runs, because every part path is looked up below it.
Screen::Screen(main& shell, std::string_view name, const Options& options)
    : m_main(&shell),
      m_art(artOf(shell, name, options.movie)),
      m_root(options.root),
      m_hidesVillage(options.hidesVillage),
      m_external(options.external) {
  if (!m_art) m_art = std::make_shared<Sprite>();
  setName(std::string(name));
  setProperty(std::string(EscapeKeyManager::SCREEN_MARK), true);
  addChild(m_art);
  resolve(name, options.parts);
  // releaseChores shows the village HUD again under the same flag, so the two calls must stay
  // paired.
  if (m_hidesVillage) shell.handleVillageHUDVisibility(false);
}

// The shell may be null here. Chores that need it, such as cover, call, serve and tell, check
// m_main and then do nothing.
Screen::Screen(main* shell, std::string_view name, Art art, std::span<const Part> parts)
    : m_main(shell), m_art(art ? std::move(art) : std::make_shared<Sprite>()) {
  setName(std::string(name));
  // A screen of the shell lies over what Escape would close beneath it; the shell's own popups do not.
  if (shell) setProperty(std::string(EscapeKeyManager::SCREEN_MARK), true);
  addChild(m_art);
  resolve(name, parts);
}

Screen::~Screen() {
  // A sub-view that outlives its host learns that the host is gone.
  for (View* view : m_views) view->m_host = nullptr;
}

// With the root "panel", "title" becomes "panel.title" and an empty path becomes "panel"; without
// a root the path is unchanged.
std::string Screen::below(std::string_view path) const {
  if (m_root.empty()) return std::string(path);
  return path.empty() ? m_root : m_root + "." + std::string(path);
}

void Screen::resolve(std::string_view name, std::span<const Part> parts) {
  resolveIn(*m_art, m_root, parts, name, m_parts, m_missing);
}

void Screen::resolveIn(const DisplayObjectContainer& holder, std::string_view root, std::span<const Part> parts,
                       std::string_view owner, Resolved& found, std::vector<std::string>& missing) {
  found.reserve(found.size() + parts.size());
  // The list may already hold names from an earlier resolve, so the log below reports only those
  // added from here on.
  const size_t missingBefore = missing.size();
  for (const Part& p : parts) {
    DisplayObjectPtr object =
        holder.getChildByPath(root.empty() ? std::string(p.name) : std::string(root) + "." + std::string(p.name));
    // An object of the wrong kind counts as missing, so whoever casts a found part to its declared
    // kind gets a match.
    if (!isKind(object, p.kind)) object = nullptr;
    if (!object && p.required) {
      missing.emplace_back(p.name);
      object = standIn(p.kind, p.name);
    }
    // A missing optional part is stored as null, not left out, so findIn can tell it from a name
    // that was never declared.
    found.emplace_back(std::string(p.name), std::move(object));
  }
  if (missing.size() == missingBefore) return;
  std::string list;
  for (size_t i = missingBefore; i < missing.size(); ++i) list += (list.empty() ? "" : ", ") + missing[i];
  platform::Log::error(std::string(owner) + ": the art lacks required parts: " + list);
}

DisplayObjectPtr Screen::findPart(std::string_view name) const { return findIn(m_parts, name, this->name()); }

// Null has two meanings: a declared optional part that the art lacks, returned silently, or an
// undeclared name, which is logged. If a name is declared twice, the first entry wins.
DisplayObjectPtr Screen::findIn(const Resolved& found, std::string_view name, std::string_view owner) {
  for (const auto& [declared, object] : found)
    if (declared == name) return object;
  platform::Log::error(std::string(owner) + ": part " + std::string(name) + " is not in the parts table");
  return nullptr;
}

EventListenerId Screen::wire(std::string_view partName, std::function<void()> handler, std::string_view type) {
  return wire(findPart(partName), std::move(handler), type);
}

EventListenerId Screen::wire(const DisplayObjectPtr& target, std::function<void()> handler, std::string_view type) {
  return wireOn(m_events, target, std::move(handler), type);
}

void Screen::wireButton(const DisplayObjectPtr& target, std::function<void()> handler, std::string_view label) {
  wireButtonOn(m_main, m_events, target, std::move(handler), label);
}

// Returns 0 when there is no target or no handler, and nothing is wired. Only a click listener on
// a Sprite turns on button mode; other event types leave the target's look alone.
EventListenerId Screen::wireOn(EventHandler& events, const DisplayObjectPtr& target, std::function<void()> handler,
                               std::string_view type) {
  if (!target || !handler) return 0;
  if (type == EventHandler::CLICK)
    if (auto* button = dynamic_cast<Sprite*>(target.get())) button->setButtonMode(true);
  return events.addListener(target, type, [handler = std::move(handler)](Event&) { handler(); });
}

// Unlike wireOn, this goes on without a handler: the shell still sets the button up with its label
// and gets an empty ButtonHandler.
void Screen::wireButtonOn(main* shell, EventHandler& events, const DisplayObjectPtr& target,
                          std::function<void()> handler, std::string_view label) {
  if (!target || !shell) return;
  shell->initButtonOn(
      events, target,
      handler ? main::ButtonHandler([handler = std::move(handler)](Event&) { handler(); }) : main::ButtonHandler {},
      label);
}

// Returns 0 when no timer was started, and stopTimerIn treats 0 as nothing to stop. Each id goes
// into the given list, so that stopTimersIn can clear them all at close.
uint64_t Screen::startTimerIn(std::vector<uint64_t>& timers, bool repeat, int64_t ms, std::function<void()> fn) {
  auto* runtime = platform::Runtime::current();
  if (!runtime || !fn) return 0;
  // One-shots that went off leave the list as new timers come.
  std::erase_if(timers, [runtime](uint64_t id) { return !runtime->hasTimer(id); });
  const uint64_t id = repeat ? runtime->setInterval(ms, std::move(fn)) : runtime->setTimeout(ms, std::move(fn));
  timers.push_back(id);
  return id;
}

void Screen::stopTimerIn(std::vector<uint64_t>& timers, uint64_t& id) {
  if (!id) return;
  if (auto* runtime = platform::Runtime::current()) runtime->clearTimer(id);
  std::erase(timers, id);
  // Zeroing the caller's id makes a second stop do nothing.
  id = 0;
}

void Screen::stopTimersIn(std::vector<uint64_t>& timers) {
  if (auto* runtime = platform::Runtime::current())
    for (uint64_t id : timers) runtime->clearTimer(id);
  timers.clear();
}

namespace {

// A function-local static exists from the first call, so tables can be added during start-up from
// any source file.
std::vector<PartsTables::Entry>& tables() {
  static std::vector<PartsTables::Entry> all;
  return all;
}

}  // namespace

// The names are copied, but the parts are kept as a span, so the array behind it must outlive the
// registry, as a static table does. The constant result lets a static variable's initialiser make
// the call.
bool PartsTables::add(std::string_view art, std::span<const Screen::Part> parts, std::string_view root) {
  tables().push_back({ std::string(art), parts, std::string(root) });
  return true;
}

const std::vector<PartsTables::Entry>& PartsTables::all() { return tables(); }

// --- the chores ----------------------------------------------------------------------------------------------------

void Screen::cover(bool show) {
  // Only a change reaches the shell, so releaseChores can lift the cover without knowing whether
  // one is up.
  if (m_covered == show || !m_main) return;
  m_covered = show;
  m_main->loading(show);
}

void Screen::call(std::string service, Value args, std::function<void(const Reply&)> onOk) {
  call(std::move(service), std::move(args), std::move(onOk), Call {});
}

// Sends one request and routes its answer. A reply that is ok goes to onOk, a refused one to
// how.refused or tell, and a fault to how.faulted or a message. In each case the cover is lifted
// and how.first runs before the handler. Without a shell or its amf_manager nothing is sent and no
// handler runs.
void Screen::call(std::string service, Value args, std::function<void(const Reply&)> onOk, Call how) {
  if (!m_main || !m_main->amf_manager) return;
  // A second request for the same service is dropped silently while the first is unanswered; other
  // services are not held back.
  if (how.single) {
    if (std::find(m_single.begin(), m_single.end(), service) != m_single.end()) return;
    m_single.push_back(service);
  }
  Value sent;
  const Value session = Value::array({ Character::char_id, Character::sessionkey });
  // Arguments always become a list: null gives an empty one, and a lone 5 gives [5].
  if (!args.is_array()) args = args.is_null() ? Value::array() : Value::array({ std::move(args) });
  switch (how.session) {
    // Arguments ["a", 1] are sent as [char_id, sessionkey, "a", 1].
    case Session::First:
      sent = session;
      for (Value& v : args) sent.push_back(std::move(v));
      break;
    // The first argument is the command and the rest follow the session in an inner list: ["buy",
    // 7] is sent as ["buy", [char_id, sessionkey, 7]]. With no arguments the command is an empty
    // text.
    case Session::InCommand: {
      Value inner = session;
      for (size_t i = 1; i < args.size(); ++i) inner.push_back(std::move(args[i]));
      sent = Value::array({ args.empty() ? Value("") : std::move(args[0]), std::move(inner) });
      break;
    }
    case Session::None: sent = std::move(args); break;
  }
  // A cover that waits for the answer is the shell's overlay itself: the screen's close leaves it up.
  const bool untilAnswered = how.cover && how.coverUntilAnswered;
  const bool covers = how.cover && !untilAnswered;
  if (covers) cover(true);
  if (untilAnswered) m_main->loading(true);
  // Copied, not moved, because both the reply and the fault handler need it.
  auto first = how.first;
  if (how.single)
    first = [this, service, first] {
      // The service is freed before the caller's own step, so that step and the handlers after it
      // may send the same service again.
      if (auto at = std::find(m_single.begin(), m_single.end(), service); at != m_single.end()) m_single.erase(at);
      if (first) first();
    };
  auto reply = [this, covers, first, refused = std::move(how.refused), onOk = std::move(onOk)](const Value& raw) {
    if (covers) cover(false);
    if (first) first();
    const Reply r(raw);
    if (!r.ok()) return refused ? refused(r) : tell(r);
    if (onOk) onOk(r);
  };
  auto fault = [this, covers, first, faulted = std::move(how.faulted)](const Value& f) {
    if (covers) cover(false);
    if (first) first();
    if (faulted) return faulted(f);
    m_main->showMessage(amfConnect::faultText(f));
  };
  // Both handlers capture the bare screen pointer, so they leave this method only inside guard.
  std::function<void(const Value&)> answered = guard(std::move(reply)), faulted = guard(std::move(fault));
  // The record step is wrapped around the guarded answer and does not use the screen's pointer.
  // Its flag tells whether the screen's life token still holds. It runs first, so onOk finds the
  // data already recorded.
  if (how.record)
    answered = [record = std::move(how.record), life = m_events.lifeToken(), answered](const Value& raw) {
      const Reply r(raw);
      if (r.ok()) record(r, !life.expired());
      answered(raw);
    };
  // This is the outermost wrapper and holds the shell weakly, not the screen, so the overlay comes
  // down on a reply or a fault even if the screen has closed meanwhile.
  if (untilAnswered) {
    const auto uncover = [host = m_main->weak_from_this()] {
      if (auto shell = std::static_pointer_cast<main>(host.lock())) shell->loading(false);
    };
    answered = [uncover, answered](const Value& raw) {
      uncover();
      answered(raw);
    };
    faulted = [uncover, faulted](const Value& f) {
      uncover();
      faulted(f);
    };
  }
  m_main->amf_manager->service(std::move(service), std::move(sent), std::move(answered), false, std::move(faulted));
}

void Screen::serve(const Request& send, OnServed onOk) { serve(send, std::move(onOk), Serve {}); }

void Screen::serve(const Request& send, OnServed onOk, Serve how) {
  if (!m_main || !send) return;
  if (how.single) {
    // One flag covers every serve of this screen, whatever the request, while call keeps its list
    // by service name.
    if (m_singleServe) return;
    m_singleServe = true;
  }
  // A quiet request shows no cover, and answer shows none of its stock messages for it.
  const bool covers = how.cover && !how.quiet;
  if (covers) cover(true);
  send(guard([this, covers, onOk = std::move(onOk), how = std::move(how)](const service::Result& result,
                                                                          const service::Error& error) {
    // Cleared before any handler runs, so how.first or onOk may serve again at once.
    if (how.single) m_singleServe = false;
    if (covers) cover(false);
    if (how.first) how.first();
    answer(*m_main, result, error, how, onOk);
  }));
}

void Screen::answer(main& shell, const service::Result& result, const service::Error& error, const Serve& how,
                    const OnServed& onOk) {
  // A refusal is settled before how.needs is checked, so its own text is shown and not the general
  // fault.
  if (!service::refusal(result).empty()) {
    if (how.refused) return how.refused(result);
    if (!how.quiet) tellRefusal(shell, result, how.prefix);
    return;
  }
  // No reply came, or one that is not of the request's kind.
  if (!result || (!how.needs.empty() && !service::has(result, how.needs))) {
    // A result of the wrong kind came without a fault of its own, so the handler gets an empty
    // Error.
    if (how.faulted) return how.faulted(result ? service::Error {} : error);
    if (!how.quiet) tellFault(shell);
    return;
  }
  if (onOk) onOk(result);
}

void Screen::tellRefusal(main& shell, const service::Result& result, std::string_view prefix) {
  shell.getNotice(std::string(prefix) + service::refusal(result));
}

void Screen::tellFault(main& shell) { shell.getError(Value(std::string(SERVICE_FAULT))); }

void Screen::tell(const Reply& reply) {
  if (!m_main) return;
  const std::optional<double> status = reply.status();
  // A status above 1 shows the reply's message, or UNKNOWN_ERROR when that is empty. A lower or
  // absent status passes the reply's error to getError.
  if (status && *status > 1) {
    const std::string text = reply.message();
    m_main->showMessage(text.empty() ? std::string(UNKNOWN_ERROR) : text);
    return;
  }
  m_main->getError(reply.error());
}

void Screen::confirm(std::string_view question, std::function<void()> onYes) {
  confirm(question, std::move(onYes), OnYes::Close);
}

void Screen::confirm(std::string_view question, std::function<void()> onYes, OnYes yes) {
  // A screen has at most one question open; a new one replaces the old.
  closeConfirmation();
  m_confirmation = std::make_shared<Confirmation>();
  m_confirmation->txt()->setText(question);
  wire(m_confirmation->btn_close(), [this] { closeConfirmation(); });
  wire(m_confirmation->btn_confirm(), [this, yes, onYes = std::move(onYes)] {
    // onYes runs from a copy: it may ask another question in place of this one.
    auto run = onYes;
    // Any other OnYes value leaves the question open after the answer, until something else closes
    // it.
    if (yes == OnYes::Close) closeConfirmation();
    if (run) run();
  });
  // With a root, the question goes into the root's container; if that is absent or holds no
  // children, it goes on the screen itself.
  auto holder = m_root.empty() ? nullptr : std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(""));
  (holder ? holder.get() : static_cast<DisplayObjectContainer*>(this))->addChild(m_confirmation);
  escapeKeys().addListener(m_confirmation, [this] { closeConfirmation(); });
}

void Screen::closeConfirmation() {
  if (!m_confirmation) return;
  // Moving the pointer out empties the member first, so a nested call during destroy finds nothing
  // to close.
  auto gone = std::move(m_confirmation);
  // m_escape is used directly because escapeKeys() would create a manager just to remove a
  // listener from it.
  if (m_escape) m_escape->removeListener(gone.get());
  gone->destroy();
}

// The manager is made on first use and tied to the root child, or to the whole art when there is
// no such child.
EscapeKeyManager& Screen::escapeKeys() {
  if (!m_escape) {
    DisplayObjectPtr owner = m_root.empty() ? DisplayObjectPtr(m_art) : childAt("");
    m_escape = std::make_unique<EscapeKeyManager>(owner ? owner : DisplayObjectPtr(m_art));
  }
  return *m_escape;
}

uint64_t Screen::after(int64_t ms, std::function<void()> fn) {
  // The empty check has to come before guard, since startTimerIn sees only the wrapped function.
  return fn ? startTimerIn(m_timers, false, ms, guard(std::move(fn))) : 0;
}

// Repeats until stopTimer or the screen's release clears it.
uint64_t Screen::every(int64_t ms, std::function<void()> fn) {
  return fn ? startTimerIn(m_timers, true, ms, guard(std::move(fn))) : 0;
}

void Screen::stopTimer(uint64_t& id) { stopTimerIn(m_timers, id); }

DisplayObjectPtr Screen::childAt(std::string_view path) const {
  // The root itself: the art when the parts are named from it (an unnamed child is no root).
  if (path.empty() && m_root.empty()) return m_art;
  return m_art->getChildByPath(below(path));
}

void Screen::text(std::string_view path, std::string_view s) const {
  // A path that leads to nothing, or to something other than a TextField, is skipped without a log
  // entry.
  if (auto field = std::dynamic_pointer_cast<TextField>(childAt(path))) field->setText(s);
}

void Screen::show(std::string_view path, bool visible) const {
  if (auto child = childAt(path)) child->setVisible(visible);
}

// The path starts at the given holder, so the screen's root is not put before it; a null holder
// does nothing.
void Screen::text(const DisplayObjectPtr& holder, std::string_view path, std::string_view s) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(holder.get());
  if (auto field = container ? std::dynamic_pointer_cast<TextField>(container->getChildByPath(path)) : nullptr)
    field->setText(s);
}

void Screen::show(const DisplayObjectPtr& holder, std::string_view path, bool visible) {
  auto* container = dynamic_cast<DisplayObjectContainer*>(holder.get());
  if (auto child = container ? container->getChildByPath(path) : nullptr) child->setVisible(visible);
}

void Screen::releaseChores() {
  // Views first: they may still ask their host for parts while they go. A view leaves the list as it goes, and its
  // teardown may end (and free) views of its own that came after it, so the list is asked afresh each time.
  while (!m_views.empty()) m_views.front()->destroy();
  stopTimersIn(m_timers);
  // The question goes before the Escape manager, because closing it removes its listener from that
  // manager.
  closeConfirmation();
  if (m_escape) m_escape->destroy();
  m_escape.reset();
  cover(false);
  Tolvenhart::clearLoader(*m_art);
  Tolvenhart::clearEventListener(*m_art);
  if (m_hidesVillage && m_main) m_main->handleVillageHUDVisibility(true);
  if (m_external && m_main) {
    if (auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(""))) GF::removeAllChild(holder.get());
    // If the shell's external content is this art, the shell removes its own panel. Otherwise only
    // this art is detached, so a panel that has since taken its place stays up.
    if (m_main->extContent == m_art)
      m_main->removeExternalSwfPanel();
    else
      m_art->removeFromParent();
  }
}

void Screen::destroy() {
  if (m_destroyed) return;
  // Set before any teardown step, so a destroy called from within one returns at once.
  m_destroyed = true;
  // A screen often closes from its own button's handler: it stays alive until its teardown is over.
  auto keep = weak_from_this().lock();
  releaseChores();
  m_events.removeAllEventListeners();
  // By now the timers, sub-views and listeners are gone, while the art is still a child of the
  // screen unless it was an external one.
  teardown();
  removeFromParent();
}

}  // namespace dw
