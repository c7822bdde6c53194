/*
 * Plays a list of dialogue lines, one a click, then leads into the battle that follows the scene.
 * The constructor copies the lines, start() wires the mask and draws the first one, and every
 * click goes through next() to showLine(), which hands over to end() once the index passes the
 * last line. The object must already be held by a shared pointer when start() runs.
 */
#include "events/ConfrontingDeathDialogue.h"

#include "Storage/GameData.h"
#include "com/utils/DisplayNames.h"
#include "com/utils/GF.h"
#include "com/utils/Log.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "shell/ScreenRegistry.h"
#include "shell/main.h"

namespace dw {

using platform::display::ColorTransform;

namespace {

constexpr Screen::Part PARTS[] = {
  { "clickmask", Screen::Object, Screen::REQUIRED },
  { "npc_name_left", Screen::Text, Screen::REQUIRED },
  { "npc_name_right", Screen::Text, Screen::REQUIRED },
  { "dialogueTxt", Screen::Text, Screen::REQUIRED },
  { "bg", Screen::Clip, Screen::REQUIRED },
  { "npc_left", Screen::Clip, Screen::REQUIRED },
  { "npc_right", Screen::Clip, Screen::REQUIRED },
};
DW_REGISTER_PARTS_UNDER(ConfrontingDeathDialogue::NAME, "panelMC", PARTS);

std::string lineText(const Value& line, std::string_view key) {
  const Value& v = platform::at(line, key);
  return v.is_null() ? std::string() : platform::toString(v);
}

}  // namespace

// A channel of 200 becomes 0.4 * 200 + 1 = 81 on the dimmed side and 201 on the speaking side;
// alpha is unchanged.
ColorTransform ConfrontingDeathDialogue::portraitColour(double multiplier) {
  ColorTransform ct;
  ct.redMultiplier = ct.greenMultiplier = ct.blueMultiplier = multiplier;
  ct.alphaMultiplier = 1;
  ct.redOffset = ct.greenOffset = ct.blueOffset = 1;
  ct.alphaOffset = 0;
  return ct;
}

std::string ConfrontingDeathDialogue::battleAfter(std::string_view scene) {
  if (scene == "scene_1") return "battle_1";
  if (scene == "scene_2") return "battle_2";
  return "";
}

ConfrontingDeathDialogue::ConfrontingDeathDialogue(main& shell, const std::shared_ptr<DisplayObject>& root,
                                                   std::string scene)
    : Screen(shell, NAME, Options { .parts = PARTS, .movie = root, .root = "panelMC" }), m_scene(std::move(scene)) {
  // The scene argument has been moved into m_scene by now, so the body reads only the member.
  const auto record = GameData::get(RECORD);
  const Value& lines = record ? platform::at(platform::at(*record, "dialogues"), m_scene) : Value();
  if (lines.is_array())
    m_lines = lines;
  else
    Log::warning(this, "ConfrontingDeathDialogue", "no lines for " + m_scene + ": the scene ends at once");
}

ConfrontingDeathDialogue::~ConfrontingDeathDialogue() = default;

void ConfrontingDeathDialogue::start() {
  // Taken before anything else, because a scene without lines ends inside this very call.
  m_self = std::static_pointer_cast<ConfrontingDeathDialogue>(shared_from_this());
  // The clicks go straight to the mask: a line's click plays no button sound.
  m_clickmask = part("clickmask");
  // This listener sits on the mask itself, so its id is kept for teardown() to remove it by hand.
  m_click = m_clickmask->addEventListener(platform::display::MouseEvent::CLICK,
                                          guard([this](platform::display::Event&) { next(); }));
  // Taken off the stage before its end (the host emptied under it): the scene ends without its battle.
  events().addListener(art(), platform::display::Event::REMOVED_FROM_STAGE, [this](platform::display::Event& e) {
    // Only the root's own removal counts, and the destroy is put off so that it does not run
    // inside the removal event.
    if (e.targetObject() == art().get()) after(0, [this] { destroy(); });
  });
  for (const char* field : { "npc_name_left", "npc_name_right", "dialogueTxt" }) text(field, "");
  part<MovieClip>("bg")->gotoAndStop(1);
  part<MovieClip>("npc_left")->gotoAndStop(UNSPOKEN_FRAME);
  part<MovieClip>("npc_right")->gotoAndStop(UNSPOKEN_FRAME);
  m_index = 0;
  showLine();
}

void ConfrontingDeathDialogue::next() {
  ++m_index;
  showLine();
}

void ConfrontingDeathDialogue::showLine() {
  // With three lines the indexes 0 to 2 are drawn and the third click makes it 3, which ends the
  // scene.
  if (m_index >= lines()) return end();
  const Value& line = m_lines[m_index];
  const bool left = lineText(line, "position") == "left";
  const std::string speaker = lineText(line, "npc");
  auto speaking = part<MovieClip>(left ? "npc_left" : "npc_right");
  auto silent = part<MovieClip>(left ? "npc_right" : "npc_left");
  // Only the speaking side's name is written; the other side keeps the name from its last line, or
  // stays blank.
  part<TextField>(left ? "npc_name_left" : "npc_name_right")->setText(speaker);
  // A speaker the portrait has no frame for leaves the portrait as it was.
  if (!speaking->gotoAndStop(speaker)) Log::warning(this, "showLine", "no portrait frame for " + speaker);
  speaking->setColorTransform(portraitColour(1));
  silent->setColorTransform(portraitColour(DIMMED));
  part<TextField>("dialogueTxt")->setText(lineText(line, "dialogue"));
  // A number picks a frame and a text picks a label; a line with neither keeps the current
  // background.
  const Value& place = platform::at(line, "scene");
  if (place.is_number())
    part<MovieClip>("bg")->gotoAndStop(static_cast<int>(platform::toNumber(place)));
  else if (place.is_string() && !place.get<std::string>().empty())
    part<MovieClip>("bg")->gotoAndStop(place.get<std::string>());
}

void ConfrontingDeathDialogue::end() {
  // Teardown drops the self reference and clears m_scene, so the object is held here and the
  // battle name and shell are taken before destroy().
  auto keepAlive = shared_from_this();
  const std::string battle = battleAfter(m_scene);
  main& m = shell();
  destroy();
  if (!battle.empty()) m.startConfrontingDeathBattle(battle);
}

void ConfrontingDeathDialogue::teardown() {
  // The mask is still null if start() never ran.
  if (m_clickmask) m_clickmask->removeEventListener(m_click);
  m_clickmask.reset();
  m_lines = Value();
  m_scene.clear();
  // The art stays where the shell put it, emptied.
  GF::removeAllChild(std::dynamic_pointer_cast<DisplayObjectContainer>(childAt("")).get());
  m_self.reset();
}

}  // namespace dw
