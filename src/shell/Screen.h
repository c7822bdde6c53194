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
// - Teardown: destroy() runs once, however often it is called: every wired listener and guarded callback is
//   revoked, then the screen's own teardown() runs, then the screen leaves its parent.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "com/utils/GF.h"
#include "platform/display/Event.h"
#include "platform/display/MovieClip.h"
#include "shell/EventHandler.h"
#include "shell/ScreenRegistry.h"

namespace dw {

class main;

class Screen : public platform::display::MovieClip, public Destroyable {
 public:
  using Art = std::shared_ptr<platform::display::DisplayObjectContainer>;

  // What a part must be: any display object, a holder of children (sprite or clip), a clip with a timeline, a text.
  enum Kind { Object, Holder, Clip, Text };
  static constexpr bool REQUIRED = true, OPTIONAL = false;
  struct Part {
    std::string_view name;
    Kind kind { Object };
    bool required { REQUIRED };
  };

  // A screen of the shell: its art is the shell's clip of the name.
  Screen(main& shell, std::string_view name, std::span<const Part> parts = {});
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

 protected:
  main& shell() const { return *m_main; }
  EventHandler& events() { return m_events; }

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

  // What the screen releases beyond the kit's own (loaders, timers, records); runs once, from destroy().
  virtual void teardown() {}

 private:
  void resolve(std::string_view name, std::span<const Part> parts);
  platform::display::DisplayObjectPtr findPart(std::string_view name) const;

  main* m_main { nullptr };
  Art m_art;
  std::vector<std::pair<std::string, platform::display::DisplayObjectPtr>> m_parts;
  std::vector<std::string> m_missing;
  EventHandler m_events;
  bool m_destroyed { false };
};

// Every screen's parts table under the name of its art, so that the art check holds each screen's art to what its
// code wires without a second list. A screen registers its table once, beside it, with DW_REGISTER_PARTS.
class PartsTables {
 public:
  struct Entry {
    std::string art;
    std::span<const Screen::Part> parts;
  };
  static bool add(std::string_view art, std::span<const Screen::Part> parts);
  static const std::vector<Entry>& all();
};

}  // namespace dw

#define DW_REGISTER_PARTS(ArtName, Table)                                                 \
  [[maybe_unused]] static const bool DW_REGISTRY_CONCAT(dw_registered_parts_, __LINE__) = \
      ::dw::PartsTables::add(ArtName, Table)
