/*
 * Puts a small panel on a screen that shows whether the selected entry is marked and lets staff
 * flip the mark on the server. attach builds the one active overlay, which fetches the category's
 * marks and then asks the id function on each frame what is selected. A click or the hotkey leads
 * to toggleCurrent, and the local marks change only when the server's answer arrives. Selection
 * changes, replies and faults all end in refresh, which rewrites the texts from the current id,
 * the marks and the count. Listeners and server callbacks hold the overlay weakly, so none of them
 * keeps it alive.
 */
#include "staff/EncyTagger.h"

#include "Managers/AmfManager.h"
#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/Log.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"
#include "shell/EncyTaggerHook.h"
#include "shell/main.h"

namespace dw::staff {

using namespace platform::display;

namespace {

constexpr int32_t STAFF_ACCOUNT = 99;
constexpr double BOX_W = 430, BOX_H = 84, BUTTON_W = 120, BUTTON_H = 30;
// More marks than any catalogue has entries.
constexpr size_t MOST_TAGS = 1000000;

// The single owner of the overlay in force. A function-local static is created at first use, so it
// does not depend on the initialization order of other globals.
std::shared_ptr<EncyTagger>& activeOverlay() {
  static std::shared_ptr<EncyTagger> overlay;
  return overlay;
}

// Mouse input is off so that the text lying over the button does not catch the clicks meant for
// it.
std::shared_ptr<TextField> label(std::string_view text) {
  auto field = std::make_shared<TextField>();
  TextFormat format;
  format.font = "_sans";
  format.size = 13;
  format.bold = true;
  format.color = 0xFFFFFF;
  field->setDefaultTextFormat(format);
  field->setAutoSize(TextField::AutoSize::Left);
  field->setSelectable(false);
  field->setMouseEnabled(false);
  field->setText(text);
  return field;
}

void drawButton(Sprite& button, uint32_t fill) {
  // Each mouse state redraws the button, and without the clear the shapes would pile up on one
  // another.
  button.graphics().clear();
  button.graphics().lineStyle(1, 0xFFFFFF, 0.8);
  button.graphics().beginFill(fill, 1);
  button.graphics().drawRoundRect(0, 0, BUTTON_W, BUTTON_H, 10);
  button.graphics().endFill();
}

// Turns number and text ids alike into the string keys m_tags uses; null becomes the empty string.
std::string textOf(const Value& v) { return v.is_null() ? "" : platform::toString(v); }

}  // namespace

// --- attaching -----------------------------------------------------------------------------------------------------

void EncyTagger::attach(main& shell, const std::shared_ptr<DisplayObjectContainer>& screen, const std::string& category,
                        IdFunction id) {
  // Checked ahead of detach, so a refused call leaves an overlay that is already up untouched.
  if (!ENABLED || !Character::DEBUG_TOOLS || Character::account_type != STAFF_ACCOUNT || !screen) return;
  detach();
  try {
    auto overlay = std::make_shared<EncyTagger>(shell, screen, category, std::move(id));
    overlay->build();
    // Becomes active only once built: if build throws, the old overlay is gone and no new one
    // takes its place.
    activeOverlay() = overlay;
  } catch (const std::exception& e) { Log::warning("EncyTagger", "attach", e.what()); }
}

void EncyTagger::detach() {
  // The slot is emptied before teardown, so a removal event during it no longer finds this overlay
  // active and cannot start a second detach. The local pointer keeps the object alive until
  // teardown returns.
  auto overlay = std::move(activeOverlay());
  activeOverlay().reset();
  if (overlay) overlay->teardown();
}

std::shared_ptr<EncyTagger> EncyTagger::active() { return activeOverlay(); }

// The shell is kept as a plain pointer and so must outlive the overlay; the screen is held weakly,
// since it carries the panel and not the other way round.
EncyTagger::EncyTagger(main& shell, const std::shared_ptr<DisplayObjectContainer>& screen, std::string category,
                       IdFunction id)
    : m_main(&shell), m_panel(screen), m_category(std::move(category)), m_idFn(std::move(id)) {}

EncyTagger::~EncyTagger() = default;

// Kept apart from the constructor because weak_from_this gives an empty pointer until a shared_ptr
// owns the object, and each callback here needs a working one. The interface comes before
// loadTags, whose reply writes into its text fields.
void EncyTagger::build() {
  auto panel = m_panel.lock();
  buildUI();
  panel->addChild(m_ui);
  loadTags();
  std::weak_ptr<EncyTagger> weak = weak_from_this();
  m_frameListener = panel->addEventListener(Event::ENTER_FRAME, [weak](Event&) {
    if (auto self = weak.lock()) self->onFrame();
  });
  // Keys are heard on the stage, which a screen not yet shown does not have; then the listening
  // waits until the screen is added.
  if (panel->stage())
    listenForKeys();
  else
    m_addedListener = panel->addEventListener(Event::ADDED_TO_STAGE, [weak](Event&) {
      if (auto self = weak.lock()) self->listenForKeys();
    });
  m_removedListener = panel->addEventListener(Event::REMOVED_FROM_STAGE, [weak](Event& e) {
    auto self = weak.lock();
    // Only the screen's own removal ends the overlay, not an event whose target is another object.
    // The next check keeps an overlay that has been replaced from detaching its successor.
    if (!self || e.target() != self->m_panel.lock().get()) return;
    if (activeOverlay() == self) detach();
  });
}

void EncyTagger::listenForKeys() {
  auto panel = m_panel.lock();
  // Safe to call repeatedly in effect: once a key listener is set, further calls return, so one
  // press cannot flip the mark twice.
  if (!panel || !panel->stage() || m_keyListener) return;
  Stage* stage = panel->stage();
  std::weak_ptr<EncyTagger> weak = weak_from_this();
  m_keyListener = stage->addEventListener(KeyboardEvent::KEY_DOWN, [weak](Event& e) {
    if (auto self = weak.lock()) self->onKey(e);
  });
  // Remembered weakly so that teardown can find the stage the listener was put on.
  m_keyStage = std::static_pointer_cast<Stage>(stage->shared_from_this());
}

void EncyTagger::buildUI() {
  m_ui = std::make_shared<Sprite>();
  m_ui->setName("encyTagger");
  m_ui->graphics().beginFill(0x000000, 0.72);
  m_ui->graphics().drawRoundRect(0, 0, BOX_W, BOX_H, 14);
  m_ui->graphics().endFill();
  m_ui->setX(PANEL_X);
  m_ui->setY(PANEL_Y);
  // Turns off the mouse for the box itself only; its children, the button among them, still
  // receive events.
  m_ui->setMouseEnabled(false);
  m_idTxt = label("-");
  m_idTxt->setName("idTxt");
  m_idTxt->setX(10);
  m_idTxt->setY(8);
  m_countTxt = label("loading tags...");
  m_countTxt->setName("countTxt");
  m_countTxt->setX(10);
  m_countTxt->setY(BOX_H - 28);
  m_ui->addChild(m_idTxt);
  m_ui->addChild(m_countTxt);
  makeButton();
}

void EncyTagger::makeButton() {
  m_btn = std::make_shared<Sprite>();
  m_btn->setName("btn_encyTag");
  drawButton(*m_btn, 0x2f5a3a);
  // With the sizes above this gives x = 430 - 120 - 10 = 300, and on the next line y = (84 - 30) /
  // 2 = 27, centred in the box's height.
  m_btn->setX(BOX_W - BUTTON_W - 10);
  m_btn->setY((BOX_H - BUTTON_H) / 2);
  m_btn->setButtonMode(true);
  m_btnTxt = label("TAG  (T)");
  m_btnTxt->setX(10);
  m_btnTxt->setY(6);
  m_btn->addChild(m_btnTxt);
  std::weak_ptr<EncyTagger> weak = weak_from_this();
  // Makes a handler for a given fill, so the four mouse states differ only in colour. Releasing
  // the button uses the hover colour, as the pointer is still over it.
  auto look = [weak](uint32_t fill) {
    return [weak, fill](Event&) {
      if (auto self = weak.lock(); self && self->m_btn) drawButton(*self->m_btn, fill);
    };
  };
  m_btn->addEventListener(MouseEvent::MOUSE_OVER, look(0x3f7a4f));
  m_btn->addEventListener(MouseEvent::MOUSE_OUT, look(0x2f5a3a));
  m_btn->addEventListener(MouseEvent::MOUSE_DOWN, look(0x1f3a2a));
  m_btn->addEventListener(MouseEvent::MOUSE_UP, look(0x3f7a4f));
  m_btn->addEventListener(MouseEvent::CLICK, [weak](Event&) {
    if (auto self = weak.lock()) self->toggleCurrent();
  });
  m_ui->addChild(m_btn);
}

// --- the marks -----------------------------------------------------------------------------------------------------

void EncyTagger::loadTags() {
  std::weak_ptr<EncyTagger> weak = weak_from_this();
  m_main->amf()->service("EncyTag.getAll", Value::array({ Character::char_id, Character::sessionkey, m_category }),
                         [weak](const Value& reply) {
                           if (auto self = weak.lock()) self->onLoadResponse(reply);
                         });
}

void EncyTagger::onLoadResponse(const Value& raw) {
  const Reply reply(raw);
  if (reply.ok()) {
    const auto got = reply.read([](Figures& f) {
      std::vector<std::string> ids;
      for (const Value& id : f.list("ids", MOST_TAGS)) {
        if (id.is_string() || id.is_number())
          ids.push_back(textOf(id));
        else
          f.refuse("a marked id is neither a text nor a number");
      }
      return ids;
    });
    if (got) {
      // Added to the marks already held, nothing is cleared; a refused list changes neither the
      // marks nor the count.
      for (const std::string& id : *got) m_tags[id] = true;
      m_count = static_cast<int>(got->size());
    } else {
      Log::warning("EncyTagger", "onLoadResponse", got.refusal());
    }
  }
  // Reached on each outcome, so "loading tags..." gives way to a count even when the reply was not
  // ok or could not be read.
  refresh();
}

// The screen sends no notice of a new selection, so the id is polled. An id function that throws
// counts as nothing selected, and the texts are rewritten only when the id differs from the last
// one.
void EncyTagger::onFrame() {
  std::string id;
  try {
    if (m_idFn) id = m_idFn();
  } catch (const std::exception&) { id.clear(); }
  if (id == m_currentId) return;
  m_currentId = id;
  refresh();
}

void EncyTagger::onKey(Event& event) {
  auto* key = dynamic_cast<KeyboardEvent*>(&event);
  if (!key || key->keyCode != HOTKEY) return;
  // A T typed into a search field is text, not a flip.
  if (dynamic_cast<TextField*>(event.target())) return;
  toggleCurrent();
}

void EncyTagger::toggleCurrent() {
  // One request at a time: the server call is a flip, so a second press before the answer would
  // take back the first. With nothing selected there is nothing to send.
  if (m_busy || m_currentId.empty()) return;
  m_busy = true;
  m_countTxt->setText("saving...");
  std::weak_ptr<EncyTagger> weak = weak_from_this();
  m_main->amf()->service(
      "EncyTag.toggle", Value::array({ Character::char_id, Character::sessionkey, m_category, m_currentId }),
      [weak](const Value& reply) {
        if (auto self = weak.lock()) self->onToggleResponse(reply);
      },
      false,
      [weak](const Value& fault) {
        // A flip that ends in a fault frees the button again.
        auto self = weak.lock();
        if (!self) return;
        Log::warning("EncyTagger", "toggle", amfConnect::faultText(fault));
        self->m_busy = false;
        self->refresh();
      });
}

void EncyTagger::onToggleResponse(const Value& raw) {
  // Freed before the reply is read, so a refused or unreadable answer cannot leave the button
  // locked.
  m_busy = false;
  const Reply reply(raw);
  if (reply.ok()) {
    struct Flip {
      std::string id;
      bool tagged;
      int64_t count;
    };
    const auto got = reply.read([&](Figures& f) {
      return Flip { reply.text("id"), reply.flag("tagged"), f.get("count", range::count) };
    });
    if (got && !got->id.empty()) {
      // The reply names the entry it flipped, whatever is selected now.
      if (got->tagged)
        m_tags[got->id] = true;
      else
        m_tags.erase(got->id);
      // The server's figure replaces the local one rather than being adjusted by one, so marks
      // made elsewhere in the meantime are counted too.
      m_count = static_cast<int>(got->count);
    } else {
      Log::warning("EncyTagger", "onToggleResponse", got ? "the reply names no entry" : got.refusal());
    }
  }
  refresh();
}

// Shows, for a marked id "x1" in category "pets", "pets:  x1   [TAGGED]" with the button reading
// "UNTAG (T)". It also overwrites "saving..." with the count.
void EncyTagger::refresh() {
  if (!m_idTxt) return;
  const bool tagged = isTagged(m_currentId);
  if (m_currentId.empty())
    m_idTxt->setText(m_category + ":  (select an entry)");
  else
    m_idTxt->setText(m_category + ":  " + m_currentId + (tagged ? "   [TAGGED]" : ""));
  m_btnTxt->setText(tagged ? "UNTAG (T)" : "TAG  (T)");
  m_countTxt->setText("tagged in " + m_category + ": " + std::to_string(m_count));
}

// --- teardown ------------------------------------------------------------------------------------------------------

void EncyTagger::teardown() {
  auto panel = m_panel.lock();
  if (panel) {
    for (auto id : { m_frameListener, m_addedListener, m_removedListener })
      if (id) panel->removeEventListener(id);
  }
  if (auto stage = m_keyStage.lock(); stage && m_keyListener && panel && panel->stage() == stage.get())
    stage->removeEventListener(m_keyListener);
  // Zero means no listener, as the checks above read it, so a second teardown has none left to
  // remove.
  m_frameListener = m_addedListener = m_removedListener = m_keyListener = 0;
  if (m_btn) m_btn->removeAllEventListeners();
  if (m_ui) m_ui->removeFromParent();
  m_panel.reset();
  // Lets go of whatever the id function captured; onFrame tests for an empty function before
  // calling it.
  m_idFn = nullptr;
}

}  // namespace dw::staff
