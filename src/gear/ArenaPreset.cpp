/*
 * Shows the player's arena presets in fixed rows, lets one be made the active preset and opens the
 * wardrobe page to edit another. The server's answer is kept in PresetData, and initUI redraws the
 * rows from it after each reply, good or bad. The row number links everything: it names the
 * holder, indexes the presets array and is captured by the button handlers.
 */
#include "gear/ArenaPreset.h"

#include "Storage/Character.h"
#include "com/amf/Reply.h"
#include "com/utils/DisplayNames.h"
#include "components/LoadoutKit.h"
#include "gear/LoadoutPages.h"
#include "gear/PresetData.h"
#include "platform/display/TextField.h"
#include "shell/PartsTable.h"
#include "shell/ScreenRegistry.h"
#include "shell/Tolvenhart.h"
#include "shell/main.h"

namespace dw {

DW_REGISTER_FEATURE(ArenaPreset::NAME, ArenaPreset);

namespace {

const PartsTable PANEL =
    PartsTable {
      { "titleTxt", Screen::Text },
      { "currentPresetTxt", Screen::Text },
      { "btnClose" },
    }
        .numbered("preset_", ArenaPreset::ROWS, Screen::Holder);
// The pages stand beside the panel, on the movie's root.
const PartsTable PARTS = PartsTable { { "panelMC", Screen::Holder } }
                             .add(PANEL, "panelMC")
                             .add({
                                 { "Wardrobe", Screen::Clip },
                                 { "SkillInventory", Screen::Clip },
                                 { "PetInventory", Screen::Clip },
                             });
DW_REGISTER_PARTS(ArenaPreset::NAME, PARTS);

const std::string ROW_NAMES[ArenaPreset::ROWS] = { "panelMC.preset_0", "panelMC.preset_1", "panelMC.preset_2",
                                                   "panelMC.preset_3" };

}  // namespace

// The page clips start hidden and are kept for later use. The presets are fetched last, since the
// answer is drawn into parts that have to be ready by then.
ArenaPreset::ArenaPreset(main& shell, const std::shared_ptr<DisplayObject>& movie)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = movie, .external = true }) {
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

// The reference points into PresetData::presetCallback, so it must not be kept across a new fetch.
// A row may have no preset; callers that act on one check is_object first.
const Value& ArenaPreset::presetAt(int row) const {
  return platform::at(platform::at(PresetData::presetCallback, "presets"), static_cast<size_t>(row));
}

// The same handler is passed for normal and for failed replies, so every onReply method has to
// look at reply.ok() itself.
void ArenaPreset::send(Value commandAndArgs, void (ArenaPreset::*onReply)(const Reply&)) {
  auto handle = [this, onReply](const Reply& r) { (this->*onReply)(r); };
  call(std::string(SERVICE), std::move(commandAndArgs), handle, toHandler(handle, Session::InCommand));
}

void ArenaPreset::getData() { send(Value::array({ "getPresets" }), &ArenaPreset::onPresets); }

// On failure the previous list and active id stay in place and the player is told. The rows are
// drawn either way.
void ArenaPreset::onPresets(const Reply& reply) {
  if (reply.ok()) {
    PresetData::presetCallback = reply.raw();
    PresetData::preset_id_used = reply.integer("active");
  } else {
    tell(reply);
  }
  initUI();
}

void ArenaPreset::initUI() {
  part<TextField>("panelMC.titleTxt")->setText(std::string(TITLE));
  // Before the first good answer there is no list, so only the title is set.
  if (!platform::at(PresetData::presetCallback, "presets").is_array()) return;
  for (int row = 0; row < ROWS; ++row) {
    auto holder = part<DisplayObjectContainer>(ROW_NAMES[row]);
    const Value& preset = presetAt(row);
    if (auto name = holder->getChild<TextField>("nameTxt")) name->setText(platform::getString(preset, "name"));
    // With active id 7, the row whose preset has id 7 loses its use button and gives its name to
    // the current-preset text.
    const bool inUse = preset.is_object() && platform::getInt(preset, "id") == PresetData::preset_id_used;
    if (auto use = holder->getChildByName("btn_use")) use->setVisible(!inUse);
    if (inUse)
      part<TextField>("panelMC.currentPresetTxt")->setText(std::string(CURRENT) + platform::getString(preset, "name"));
  }
}

void ArenaPreset::usePreset(int row) {
  const Value& preset = presetAt(row);
  if (!preset.is_object()) return;
  // Holds the requested id until the reply. onUsed makes it the active one on success, so a
  // refused request leaves the old preset marked.
  m_using = platform::getInt(preset, "id");
  send(Value::array({ "usePreset", m_using }), &ArenaPreset::onUsed);
}

void ArenaPreset::onUsed(const Reply& reply) {
  if (reply.ok())
    PresetData::preset_id_used = m_using;
  else
    tell(reply);
  initUI();
}

void ArenaPreset::editPreset(int row) {
  const Value& preset = presetAt(row);
  if (!preset.is_object()) return;
  // The edit state is set before the wardrobe opens, because pages opened for editing read the
  // preset from PresetData.
  PresetData::editFrom(preset);
  loadWardrobe();
}

void ArenaPreset::loadWardrobe() {
  // The local pointer keeps the old page alive through destroy, while the member is already empty
  // for any code that runs meanwhile.
  if (auto old = wardrobeMC) {
    // A wardrobe still open on the clip gives way to the new one.
    wardrobeMC.reset();
    old->destroy();
  }
  wardrobeMC = LoadoutPages::make("Wardrobe", shell(), tempWardrobeMC, shared_from_this());
  // The clip is shown only if a page was actually created for it.
  if (wardrobeMC) tempWardrobeMC->setVisible(true);
}

void ArenaPreset::teardown() {
  if (auto panel = part<DisplayObjectContainer>("panelMC")) GF::removeAllChild(panel.get());
}

}  // namespace dw
