#pragma once
// The encyclopedia tagger: a staff overlay over the item, skill and pet browsers that shows the selected entry,
// whether it is marked and how many entries of the browser's category are marked, and flips the mark of the selected
// entry with its button or the key T. The marks are the server's ("EncyTag.getAll", "EncyTag.toggle"); who may read
// or flip them is the server's to decide. Drawn in code, no art; built only in staff builds, where installStaffTools
// puts attach and detach into EncyTaggerHook.
//
// Gate: ENABLED on (a staff build's Shift+F1 flips it), Character::DEBUG_TOOLS on and a staff account (type 99);
// otherwise attach does nothing.
//
// What a browser may rely on:
// - At most one overlay: a new attach replaces the old one; detach, and the browser leaving the stage, end it.
// - One flip at a time: a flip waits for its reply (or its fault) before the next one is sent.
// - A key T typed into a text field never flips.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/TextField.h"
#include "platform/value/Value.h"

namespace dw {

class main;

namespace staff {

class EncyTagger : public std::enable_shared_from_this<EncyTagger> {
 public:
  using IdFunction = std::function<std::string()>;
  static inline bool ENABLED = false;
  static constexpr double PANEL_X = 18, PANEL_Y = 950;
  static constexpr uint32_t HOTKEY = 84;  // T

  static void attach(main& shell, const std::shared_ptr<platform::display::DisplayObjectContainer>& screen,
                     const std::string& category, IdFunction id);
  static void detach();
  // The active overlay, or none.
  static std::shared_ptr<EncyTagger> active();

  EncyTagger(main& shell, const std::shared_ptr<platform::display::DisplayObjectContainer>& screen,
             std::string category, IdFunction id);
  ~EncyTagger();

  // --- what tests and staff read --------------------------------------------------------------------------------
  std::string idLine() const { return m_idTxt ? m_idTxt->text() : ""; }
  std::string countLine() const { return m_countTxt ? m_countTxt->text() : ""; }
  std::string buttonLabel() const { return m_btnTxt ? m_btnTxt->text() : ""; }
  bool busy() const { return m_busy; }
  int count() const { return m_count; }
  bool isTagged(const std::string& id) const { return !id.empty() && m_tags.count(id) > 0; }
  const std::shared_ptr<platform::display::Sprite>& button() const { return m_btn; }

  void onFrame();
  void toggleCurrent();

 private:
  void build();
  void buildUI();
  void makeButton();
  void loadTags();
  void onLoadResponse(const platform::Value& reply);
  void onToggleResponse(const platform::Value& reply);
  void onKey(platform::display::Event& event);
  void listenForKeys();
  void refresh();
  void teardown();

  main* m_main;
  std::weak_ptr<platform::display::DisplayObjectContainer> m_panel;
  std::string m_category;
  IdFunction m_idFn;
  std::map<std::string, bool> m_tags;
  int m_count { 0 };
  std::string m_currentId;
  bool m_busy { false };
  std::shared_ptr<platform::display::Sprite> m_ui, m_btn;
  std::shared_ptr<platform::display::TextField> m_idTxt, m_countTxt, m_btnTxt;
  platform::display::EventListenerId m_frameListener { 0 }, m_addedListener { 0 }, m_removedListener { 0 },
      m_keyListener { 0 };
  std::weak_ptr<platform::display::Stage> m_keyStage;
};

}  // namespace staff
}  // namespace dw
