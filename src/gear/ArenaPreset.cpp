#include "gear/ArenaPreset.h"

#include "Managers/Tolvenhart.h"
#include "Storage/Character.h"
#include "amf/Reply.h"
#include "components/LoadoutKit.h"
#include "gear/LoadoutPages.h"
#include "gear/PresetData.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::Value;
using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::MovieClip;
using platform::display::TextField;

DW_REGISTER_FEATURE(ArenaPreset::NAME, ArenaPreset);

namespace {

// clang-format off
constexpr Screen::Part PARTS[] = {
  { "panelMC", Screen::Holder, Screen::REQUIRED },
  { "panelMC.titleTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.currentPresetTxt", Screen::Text, Screen::REQUIRED },
  { "panelMC.btnClose", Screen::Object, Screen::REQUIRED },
  { "panelMC.preset_0", Screen::Holder, Screen::REQUIRED },
  { "panelMC.preset_1", Screen::Holder, Screen::REQUIRED },
  { "panelMC.preset_2", Screen::Holder, Screen::REQUIRED },
  { "panelMC.preset_3", Screen::Holder, Screen::REQUIRED },
  { "Wardrobe", Screen::Clip, Screen::REQUIRED },
  { "SkillInventory", Screen::Clip, Screen::REQUIRED },
  { "PetInventory", Screen::Clip, Screen::REQUIRED },
};
// clang-format on
DW_REGISTER_PARTS(ArenaPreset::NAME, PARTS);

const std::string ROW_NAMES[ArenaPreset::ROWS] = { "panelMC.preset_0", "panelMC.preset_1", "panelMC.preset_2",
                                                   "panelMC.preset_3" };

Screen::Art artOf(const std::shared_ptr<DisplayObject>& movie) {
  return std::dynamic_pointer_cast<DisplayObjectContainer>(movie);
}

}  // namespace

ArenaPreset::ArenaPreset(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(&shell, NAME, artOf(movie), PARTS) {
  skillMC = part<MovieClip>("SkillInventory");
  petMC = part<MovieClip>("PetInventory");
  tempWardrobeMC = part<MovieClip>("Wardrobe");
  for (const auto& page : { skillMC, petMC, tempWardrobeMC }) page->setVisible(false);
  wire("panelMC.btnClose", [this] { closePanel(); });
  for (int row = 0; row < ROWS; ++row) {
    auto holder = part<DisplayObjectContainer>(ROW_NAMES[row]);
    if (auto use = holder->getChildByName("btn_use")) wire(use, [this, row] { usePreset(row); });
    if (auto edit = holder->getChildByName("btn_edit")) wire(edit, [this, row] { editPreset(row); });
  }
  getData();
}

const Value& ArenaPreset::presetAt(int row) const {
  return platform::at(platform::at(PresetData::presetCallback, "presets"), static_cast<size_t>(row));
}

void ArenaPreset::send(std::string_view command, Value args, void (ArenaPreset::*onReply)(const Value&)) {
  loadout::callWithOverlay(shell(), SERVICE, Value::array({ std::string(command), std::move(args) }),
                           guard([this, onReply](const Value& r) { (this->*onReply)(r); }));
}

void ArenaPreset::getData() {
  send("getPresets", Value::array({ Character::char_id, Character::sessionkey }), &ArenaPreset::onPresets);
}

void ArenaPreset::onPresets(const Value& raw) {
  shell().loading(false);
  const Reply reply(raw);
  if (reply.ok()) {
    PresetData::presetCallback = raw;
    PresetData::preset_id_used = reply.integer("active");
  } else {
    loadout::showFailure(shell(), reply);
  }
  initUI();
}

void ArenaPreset::initUI() {
  part<TextField>("panelMC.titleTxt")->setText(std::string(TITLE));
  if (!platform::at(PresetData::presetCallback, "presets").is_array()) return;
  for (int row = 0; row < ROWS; ++row) {
    auto holder = part<DisplayObjectContainer>(ROW_NAMES[row]);
    const Value& preset = presetAt(row);
    if (auto name = holder->getChild<TextField>("nameTxt")) name->setText(platform::getString(preset, "name"));
    const bool inUse = preset.is_object() && platform::getInt(preset, "id") == PresetData::preset_id_used;
    if (auto use = holder->getChildByName("btn_use")) use->setVisible(!inUse);
    if (inUse)
      part<TextField>("panelMC.currentPresetTxt")->setText(std::string(CURRENT) + platform::getString(preset, "name"));
  }
}

void ArenaPreset::usePreset(int row) {
  const Value& preset = presetAt(row);
  if (!preset.is_object()) return;
  m_using = platform::getInt(preset, "id");
  send("usePreset", Value::array({ Character::char_id, Character::sessionkey, m_using }), &ArenaPreset::onUsed);
}

void ArenaPreset::onUsed(const Value& raw) {
  shell().loading(false);
  const Reply reply(raw);
  if (reply.ok())
    PresetData::preset_id_used = m_using;
  else
    loadout::showFailure(shell(), reply);
  initUI();
}

void ArenaPreset::editPreset(int row) {
  const Value& preset = presetAt(row);
  if (!preset.is_object()) return;
  PresetData::editFrom(preset);
  loadWardrobe();
}

void ArenaPreset::loadWardrobe() {
  if (auto old = wardrobeMC) {
    // A wardrobe still open on the clip gives way to the new one.
    wardrobeMC.reset();
    old->destroy();
  }
  wardrobeMC = LoadoutPages::make("Wardrobe", shell(), tempWardrobeMC, shared_from_this());
  if (wardrobeMC) tempWardrobeMC->setVisible(true);
}

void ArenaPreset::teardown() {
  auto keepAlive = shared_from_this();
  main& m = shell();
  // Only this screen's icons and tooltips: the Shadow War home beneath keeps its own.
  if (art()) {
    Tolvenhart::clearLoader(*art());
    Tolvenhart::clearEventListener(*art());
  }
  if (auto panel = part<DisplayObjectContainer>("panelMC")) GF::removeAllChild(panel.get());
  if (m.extContent == art())
    m.removeExternalSwfPanel();
  else if (art())
    art()->removeFromParent();
}

}  // namespace dw
