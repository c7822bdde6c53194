#pragma once
// The auto-battle settings of the equipped skill set: the external screen "AutoBattlePanel" (art
// swfpanels/AutoBattlePanel, fixtures/art/Skills.cpp), opened from the skill set screen. It shows the set's skills in
// the order auto battle casts them; two slots clicked one after the other change places, a slot's switch leaves its
// skill out; the sage-mode and class-skill switches, the HP share under which healing comes first and the fallback
// (charge, skip the turn or a weapon attack). Saving keeps them on this machine in the store "vey_auto_battle" under
// "c" + the character id, as the preset of this set (its `skills` is the set's text), and makes it the preset in
// force (Character::syncAutoCfg), where the action bar reads it.
//
// Stored preset: `skills` (text), `order` (skill ids), `off` (skill ids), `sage`, `cls` (bool), `hp` (0..100),
// `fallback` (1 charge, 2 skip the turn, 3 weapon attack).
//
// Opened with a defence setup request (Character::defense_setup_request, DefenseSetupRequest), it edits the
// defence of that Shadow War preset instead: the request's skills, starting from the setup kept here for the preset
// (under "defense" and the preset id) or else the request's `cfg`. Saving keeps the setup under the preset id and
// hands it to the requester's onSaved; closing calls onClose once. The request is taken when the screen opens.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class AutoBattlePanel : public Screen {
 public:
  static constexpr std::string_view NAME = "AutoBattlePanel";
  static constexpr int SLOTS = 8;
  static constexpr std::string_view SAVED = "Auto Battle settings saved";
  static constexpr std::string_view FALLBACKS[] = { "Charge", "Skip Turn", "Weapon Attack" };

  AutoBattlePanel(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  void pickSlot(int slot);
  void toggleOff(int slot);
  void toggleSage();
  void toggleClass();
  void cycleFallback();
  void save();
  void close();

  // The stored preset of the current set, null when there is none.
  static platform::Value storedPreset();
  // The defence setup kept for a Shadow War preset, null when there is none.
  static platform::Value storedDefense(int32_t presetId);
  // Whether the screen edits a preset's defence.
  bool defense() const { return m_request.is_object(); }

  const std::vector<std::string>& order() const { return m_order; }
  const std::vector<std::string>& off() const { return m_off; }
  bool sage() const { return m_sage; }
  bool classSkill() const { return m_class; }
  int fallback() const { return m_fallback; }

 private:
  void draw();
  // The skills edited: the request's, else the equipped set.
  std::string skills() const;
  void teardown() override;

  platform::Value m_request;
  std::function<void(const platform::Value&)> m_onSaved;
  std::function<void()> m_onClose;

  std::vector<std::string> m_order;
  std::vector<std::string> m_off;
  bool m_sage { true }, m_class { true };
  int m_fallback { 1 };
  int m_picked { -1 };
};

}  // namespace dw
