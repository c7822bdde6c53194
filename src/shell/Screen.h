#pragma once
// The screen kit: the base of every screen, popup and kept screen. A screen file reads, in order: registration,
// parts table, wiring, the handlers a player meets, teardown. For example:
//
//   DW_REGISTER_SCREEN(Greeting::NAME, Greeting);                 // static constexpr NAME = "Popups.Greeting"
//
//   constexpr Screen::Part PARTS[] = {
//     { "txt_name", Screen::Text, Screen::REQUIRED },
//     { "btn_ok", Screen::Clip, Screen::REQUIRED },
//     { "btn_close", Screen::Clip, Screen::OPTIONAL },            // may be missing: part() gives null
//   };
//   DW_REGISTER_PARTS(Greeting::NAME, PARTS);                     // the art check holds the art to it
//
//   Greeting::Greeting(main& shell, const Value&) : Screen(shell, NAME, PARTS) {
//     part<TextField>("txt_name")->setText(Character::character_name);   // a required part is never null
//     wire("btn_ok", [this] { sendHello(); });
//     wire("btn_close", [this] { destroy(); });
//   }
//
//   void Greeting::sendHello() {
//     shell().amf_manager->service("SystemLogin.hello", Value::array({}),
//                                  guard([this](const Value& reply) { helloReply(reply); }));
//   }
//
//   void Greeting::teardown() { m_pending.reset(); }              // only what the kit does not release itself
//
// What the kit does and a screen may rely on:
// - Art: made by the shell from the screen's qualified name (main::makeArt), or given (the shell's popups and the
//   controllers of external screens); no art at all is an empty sprite. The art is the screen's only child at first.
// - Parts: the table is resolved once, when the screen is built. A part's name is a path through named children
//   ("ui_login.btn_login"). A part of the wrong kind counts as missing. Missing required parts are one logged
//   error naming them all; each is replaced by a detached stand-in of its kind, so the screen's code never meets a
//   null for a required part and the screen still runs and tears down. A missing optional part is null. part()
//   of a name the table does not declare is a programming error: null and a logged error.
// - Wiring: wire() attaches through the screen's EventHandler (a click plays the click sound first; the first
//   listener of a type on a target wins); a target wired for clicks is a button (buttonMode: the hand cursor);
//   wireButton() makes a button of the shell's kind (label, hover glow) through the same registry. guard() wraps a reply, timer or load callback so that it does nothing
//   once the screen is destroyed or gone. Never capture `this` in a callback that is not wired or guarded.
// - Teardown: destroy() runs once, however often it is called: its sub-views are destroyed, every wired listener,
//   guarded callback and timer is revoked, its confirmation closed, its loading cover dropped, the icon hub's loads
//   and tooltips on its art ended, the village and HUD shown again when the screen hid them, an external screen's
//   art released; then the screen's own teardown() runs, then the screen leaves its parent.
//
// The chores every screen has (what a caller may rely on):
// - Options: the parts may be named below a root ("panelMC" for external screens: part("btn_close") is
//   panelMC.btn_close), the art may be an external screen's movie, and the village and HUD may be hidden while the
//   screen lives.
// - cover(true/false): the shell's loading cover, up once however often it is asked, down at destroy.
// - call(): one remote call with char_id and the session key put first (or inside the command's list of an
//   "executeService" call), guarded, under the cover. The cover comes down when the reply or the fault arrives (or
//   at destroy, unless the call's cover waits for its answer);
//   a refusal (status not 1) is told by tell() and goes no further, unless the call takes it itself; a fault is told
//   with the call layer's text, unless the call takes it itself. onOk gets only the replies whose status is 1; what
//   such a reply writes into the player's record may be kept apart (Call::record) and then lands also after the
//   screen has closed.
//   A call may be single: a second one of its service is not sent while the first waits (Call::single).
// - serve(): one request to a web service of the player's group (the clan's, the crew's), the web flavour of call():
//   guarded and under the cover as a call is; a refusal (the reply's errorMessage, else its status code) is told by
//   a notice, a fault (no reply came) and a reply without the field the request needs on the error screen, each
//   unless the request takes it itself (a quiet one, which the screen makes by itself, tells neither); onOk gets only
//   the rest. A request may be single, as a call may (Serve).
// - tell(reply): the one way a refusal is told: a status above 1 with the server's text ("Unknown Error" when it
//   gives none), any other outcome on the error screen, whose buttons lead on.
// - confirm(question, onYes): one question at a time over the screen, closed by its No, by Escape and at destroy
//   (and by its Yes, unless it is asked to stay open until the answer is done).
// - after(ms, fn) / every(ms, fn): timers of the screen's own, guarded, all cleared at destroy (stopTimer ends one).
// - text(path, s) / show(path, on) / childAt(path): a child below the root by its path, missing children ignored.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "com/utils/EventHandler.h"
#include "com/utils/GF.h"
#include "net/Http.h"
#include "net/ServiceReply.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "shell/ScreenRegistry.h"

namespace dw {

class main;
class Confirmation;
class EscapeKeyManager;

class Screen : public platform::display::MovieClip, public Destroyable {
 public:
  using Art = std::shared_ptr<platform::display::DisplayObjectContainer>;
  class View;

  // What a part must be: any display object, a holder of children (sprite or clip), a clip with a timeline, a text.
  enum Kind { Object, Holder, Clip, Text };
  static constexpr bool REQUIRED = true, OPTIONAL = false;
  static constexpr std::string_view UNKNOWN_ERROR = "Unknown Error";
  struct Part {
    std::string_view name;
    Kind kind { Object };
    bool required { REQUIRED };
  };

  struct Options {
    std::span<const Part> parts {};
    // The external screen's movie, whose root is the art; null: the shell's art of the screen's name.
    platform::display::DisplayObjectPtr movie {};
    // The path the parts are named below ("panelMC" for external screens); "" names them from the art.
    std::string_view root {};
    // The village and the HUD are hidden while the screen lives and shown again when it goes.
    bool hidesVillage { false };
    // The art is an external screen's: at destroy its root is emptied and the art leaves the shell's external slot
    // (or its parent).
    bool external { false };
  };

  // A screen of the shell: its art is the shell's clip of the name.
  Screen(main& shell, std::string_view name, std::span<const Part> parts = {});
  Screen(main& shell, std::string_view name, const Options& options);
  // A surface whose art is given; shell may be null for the shell's own popups, which then never ask for it.
  Screen(main* shell, std::string_view name, Art art, std::span<const Part> parts = {});
  ~Screen() override;

  void destroy() final;
  bool destroyed() const { return m_destroyed; }

  // The declared part, null for a missing optional part (or one of another type than asked).
  template <class T = platform::display::DisplayObject>
  std::shared_ptr<T> part(std::string_view name) const {
    return std::dynamic_pointer_cast<T>(findPart(name));
  }
  const Art& art() const { return m_art; }
  // The required parts that the art lacked.
  const std::vector<std::string>& missingParts() const { return m_missing; }
  // The path the parts are named below ("" for the art itself).
  const std::string& root() const { return m_root; }
  // The open confirmation (null when none).
  const std::shared_ptr<Confirmation>& confirmation() const { return m_confirmation; }
  bool covered() const { return m_covered; }

  // An object's visibility, nothing for a missing one; and a child's text and visibility below a holder (a row, a
  // popup) by its dotted path, nothing for a missing child.
  static void show(const platform::display::DisplayObjectPtr& object, bool visible) {
    if (object) object->setVisible(visible);
  }
  static void text(const platform::display::DisplayObjectPtr& holder, std::string_view path, std::string_view s);
  static void show(const platform::display::DisplayObjectPtr& holder, std::string_view path, bool visible);

  // How a call's session arguments are given: char_id and the session key before the call's own, inside the list
  // of an "executeService" call's command ([command, [char_id, key, ...]]), or not at all.
  enum class Session { First, InCommand, None };
  struct Call {
    bool cover { true };
    Session session { Session::First };
    // The screen's own handling of a refusal (status not 1) instead of tell(); the cover is down already.
    std::function<void(const Reply&)> refused {};
    // Runs first on every reply and fault, before anything is told (the cover is down already).
    std::function<void()> first {};
    // The screen's own handling of a fault (no reply came) instead of the call layer's text; the cover is down already.
    std::function<void(const platform::Value& fault)> faulted {};
    // The cover waits for the answer: it stays up until the reply or the fault comes, also when the screen has closed
    // meanwhile (a purchase the player waits for); it is the shell's overlay, not the screen's (covered() is false).
    bool coverUntilAnswered { false };
    // What a reply of status 1 writes into the player's record, which holds whether or not the screen is still open:
    // it runs before everything else of the reply, also once the screen has closed (open is false then), and must
    // not reach the screen.
    std::function<void(const Reply&, bool open)> record {};
    // One at a time: while a call of this service sent with `single` waits for its answer, another one of the same
    // service from this screen (or one of its views) is not sent. A claim, draw or purchase button clicked twice
    // sends once.
    bool single { false };
  };
  // One request to a web service of the player's group (net/ServiceClient): the client's call that sends it, given the
  // callback its answer goes to.
  using Request = std::function<void(HttpCallback)>;
  using OnServed = std::function<void(const service::Result&)>;
  // How such a request goes: the web flavour of Call. Its answer is one of four: a refusal (a reply that says why,
  // service::refusal: its errorMessage, else its status code), a fault (no reply came), another reply (one without the
  // field the request needs), or the reply the request was for, which alone reaches onOk.
  struct Serve {
    bool cover { true };
    // What the refusal's notice says before the service's text ("Error: ").
    std::string prefix {};
    // The field a reply of the request's kind holds; a reply without it is told as a fault ("": any reply will do).
    std::string needs {};
    // The screen's own handling of a refusal instead of the notice; the cover is down already.
    std::function<void(const service::Result&)> refused {};
    // The screen's own handling of a fault (with the failure's text) or of another reply (with none) instead of the
    // error screen; the cover is down already.
    std::function<void(const service::Error&)> faulted {};
    // Runs first on every answer, before anything is told (the cover is down already).
    std::function<void()> first {};
    // One change at a time: while a single request of this screen (or of one of its views) waits for its answer,
    // another single one is not sent, so that a button that buys, gives or answers sends once however often it is
    // clicked.
    bool single { false };
    // A request the screen makes by itself (a poll, a figure a page shows on each visit): no cover, and a refusal or
    // a fault it does not take itself leaves the screen as it is, untold.
    bool quiet { false };
  };
  // How serve() reads an answer, for a request that no screen owns (one whose answer must land also after its screen
  // has closed): the refusal told by tellRefusal, a fault and another reply by tellFault, unless the request takes
  // them itself; onOk gets the rest.
  static void answer(main& shell, const service::Result& result, const service::Error& error, const Serve& how,
                     const OnServed& onOk);
  // The one way a web service's refusal is told: a notice of the prefix and the service's text.
  static void tellRefusal(main& shell, const service::Result& result, std::string_view prefix = "");
  // The one way a request that got no reply (or none of its kind) is told: the error screen, whose button leads on.
  static void tellFault(main& shell);
  static constexpr std::string_view SERVICE_FAULT = "unknown error";

  // What a confirmation's Yes does with the question: closes it before onYes runs, or leaves it open until the screen
  // closes it (closeConfirmation) once the answer is done, so that a refused answer can be confirmed again.
  enum class OnYes { Close, StaysOpen };

 protected:
  main& shell() const { return *m_main; }
  EventHandler& events() { return m_events; }

  // --- the chores ------------------------------------------------------------------------------------------------
  void cover(bool show);
  // The call `service` with `args` (after the session arguments; for Session::InCommand args[0] is the command and
  // the rest go into its list); onOk gets the replies whose status is 1.
  void call(std::string service, platform::Value args, std::function<void(const Reply&)> onOk);
  void call(std::string service, platform::Value args, std::function<void(const Reply&)> onOk, Call how);
  void tell(const Reply& reply);
  // The request `send`, guarded and under the cover; onOk gets the replies of its kind.
  void serve(const Request& send, OnServed onOk);
  void serve(const Request& send, OnServed onOk, Serve how);
  // Asks the question over the screen (under the root, when there is one); a second question replaces the first.
  void confirm(std::string_view question, std::function<void()> onYes);
  void confirm(std::string_view question, std::function<void()> onYes, OnYes yes);
  void closeConfirmation();
  // The screen's Escape entries: the first call makes the screen's manager (on the root part, else the art).
  EscapeKeyManager& escapeKeys();
  // A one-shot and a repeating timer, guarded and cleared at destroy; stopTimer ends one early.
  uint64_t after(int64_t ms, std::function<void()> fn);
  uint64_t every(int64_t ms, std::function<void()> fn);
  void stopTimer(uint64_t& id);
  // A child below the root by its dotted path (null when missing; "" is the root, the art without one), and its text
  // and visibility.
  platform::display::DisplayObjectPtr childAt(std::string_view path) const;
  void text(std::string_view path, std::string_view s) const;
  void show(std::string_view path, bool visible) const;

  // Attaches the handler to the declared part (or the target) for the event type; nothing for a missing part.
  // Returns the attachment's id, 0 when nothing was added.
  platform::display::EventListenerId wire(std::string_view part, std::function<void()> handler,
                                          std::string_view type = EventHandler::CLICK);
  platform::display::EventListenerId wire(const platform::display::DisplayObjectPtr& target,
                                          std::function<void()> handler, std::string_view type = EventHandler::CLICK);
  // A button of the shell's kind on the target: its label set (when given), its dimming undone, its first frame
  // shown, the hand cursor, the hover glow, and the click, all through the screen's registry. Nothing for a missing
  // target.
  void wireButton(const platform::display::DisplayObjectPtr& target, std::function<void()> handler,
                  std::string_view label = "");

  // A callback for a reply, a timer or a load: it does nothing once the screen is destroyed or gone.
  template <class F>
  auto guard(F f) const {
    return m_events.guard(std::move(f));
  }

  // What the screen releases beyond the kit's own (loaders, records); runs once, from destroy().
  virtual void teardown() {}

 private:
  friend class View;
  friend class Page;
  using Resolved = std::vector<std::pair<std::string, platform::display::DisplayObjectPtr>>;
  // The table's parts found below the holder (each part's name prefixed by root, when there is one): a part of the
  // wrong kind counts as missing, a missing required one is named in missing and stands in detached; one logged error
  // names them all. And a resolved part by its declared name (null, and a logged error, for one not declared).
  static void resolveIn(const platform::display::DisplayObjectContainer& holder, std::string_view root,
                        std::span<const Part> parts, std::string_view owner, Resolved& found,
                        std::vector<std::string>& missing);
  static platform::display::DisplayObjectPtr findIn(const Resolved& found, std::string_view name,
                                                    std::string_view owner);
  // What a screen and its views do alike, each through its own registry and timer list.
  static platform::display::EventListenerId wireOn(EventHandler& events,
                                                   const platform::display::DisplayObjectPtr& target,
                                                   std::function<void()> handler, std::string_view type);
  static void wireButtonOn(main* shell, EventHandler& events, const platform::display::DisplayObjectPtr& target,
                           std::function<void()> handler, std::string_view label);
  static uint64_t startTimerIn(std::vector<uint64_t>& timers, bool repeat, int64_t ms, std::function<void()> fn);
  static void stopTimerIn(std::vector<uint64_t>& timers, uint64_t& id);
  static void stopTimersIn(std::vector<uint64_t>& timers);
  void resolve(std::string_view name, std::span<const Part> parts);
  platform::display::DisplayObjectPtr findPart(std::string_view name) const;
  std::string below(std::string_view path) const;
  void releaseChores();

  main* m_main { nullptr };
  Art m_art;
  std::string m_root;
  Resolved m_parts;
  std::vector<std::string> m_missing;
  EventHandler m_events;
  std::vector<View*> m_views;
  std::vector<uint64_t> m_timers;
  std::shared_ptr<Confirmation> m_confirmation;
  std::unique_ptr<EscapeKeyManager> m_escape;
  bool m_destroyed { false }, m_covered { false }, m_hidesVillage { false }, m_external { false };
  // The services of the `single` calls waiting for their answers, and whether a single request to a web service waits.
  std::vector<std::string> m_single;
  bool m_singleServe { false };
};

// Every screen's parts table under the name of its art, so that the art check holds each screen's art to what its
// code wires without a second list. A screen registers its table once, beside it, with DW_REGISTER_PARTS.
class PartsTables {
 public:
  struct Entry {
    std::string art;
    std::span<const Screen::Part> parts;
    std::string root;  // the path the parts are named below ("" for the art itself)
  };
  static bool add(std::string_view art, std::span<const Screen::Part> parts, std::string_view root = "");
  static const std::vector<Entry>& all();
};

}  // namespace dw

#define DW_REGISTER_PARTS(ArtName, Table)                                                    \
  [[maybe_unused]] static const bool DW_REGISTRY_CONCAT(dw_registered_parts_, __COUNTER__) = \
      ::dw::PartsTables::add(ArtName, Table)
// The table of a screen whose parts are named below a root (Screen::Options::root).
#define DW_REGISTER_PARTS_UNDER(ArtName, Root, Table)                                        \
  [[maybe_unused]] static const bool DW_REGISTRY_CONCAT(dw_registered_parts_, __COUNTER__) = \
      ::dw::PartsTables::add(ArtName, Table, Root)
