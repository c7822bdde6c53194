// The skill test lab's Hit Frames and Fullscreen cards: stepping the placed clip frame by frame, finding the frames
// that carry its fullscreen layer, and writing the hit frames, the area flag, the fullscreen frames, the position
// label and LOCK into the live skill record. Staff see and type frames counted from 1; the record holds them counted
// from 0, as the battle's skill handler plays them.
#include <cmath>
#include <exception>

#include "Storage/SkillLibrary.h"
#include "com/utils/DisplayNames.h"
#include "staff/LabKit.h"
#include "staff/PositionLab.h"

namespace dw::staff {

namespace {

// Drops spaces, tabs and line breaks at both ends and keeps inner ones. Text of nothing but blanks
// returns early, so the second search always finds a character: "  12 " gives begin 2 and end 3,
// hence a length of 2.
std::string trimmedPiece(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return "";
  const size_t end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

// The number a text reads as, or nothing.
std::optional<double> numberOf(std::string_view text) {
  const std::string piece = trimmedPiece(text);
  // A blank piece is settled here as "no number", so toNumber never gets to choose a value for it.
  if (piece.empty()) return std::nullopt;
  const double v = platform::toNumber(Value(piece));
  // Only NaN is turned away. An infinite value still passes, which is why both callers also test
  // isfinite before casting to int.
  if (std::isnan(v)) return std::nullopt;
  return v;
}

}  // namespace

// Splits at commas and keeps what reads as a finite number, cut towards zero: "3, x, 7.9" gives 3
// and 7. Bad or blank pieces are skipped without a message. Order and duplicates are kept, and no
// range is checked, so the result is still counted from 1, as typed.
std::vector<int> PositionLab::parseHitFrames(std::string_view text) {
  std::vector<int> frames;
  size_t start = 0;
  // The bound includes text.size(), so empty text and a trailing comma lead to one last empty
  // piece, which numberOf rejects. substr accepts a start equal to the size, but would throw
  // beyond it.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string_view piece =
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (auto v = numberOf(piece); v && std::isfinite(*v)) frames.push_back(static_cast<int>(std::trunc(*v)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return frames;
}

// Blank or unreadable input gives 0, which a caller can't tell from a typed 0.
int PositionLab::intInput(std::string_view name) const {
  auto v = numberOf(textOf(name));
  return v && std::isfinite(*v) ? static_cast<int>(std::trunc(*v)) : 0;
}

// --- frame stepping -----------------------------------------------------------------------------------------------

void PositionLab::onFramePrev() { stepFrame(-1); }
void PositionLab::onFrameNext() { stepFrame(1); }

void PositionLab::stepFrame(int step) {
  if (!m_currentClip) {
    setStatus("fsStatus", "REPLAY a skill first", RED_TEXT);
    return;
  }
  const int total = m_currentClip->totalFrames();
  if (total < 1) {
    setStatus("fsStatus", "no timeline on this clip", RED_TEXT);
    return;
  }
  int frame = m_currentClip->currentFrame() + step;
  // Stepping wraps at both ends. On a clip of 40 frames, back from 1 gives 0 and becomes 40;
  // forward from 40 gives 41 and becomes 1.
  if (frame < 1) frame = total;
  if (frame > total) frame = 1;
  // The clip has to move before the status is built, because getChildByName looks at the children
  // of the frame the clip stands on.
  m_currentClip->gotoAndStop(frame);
  setStatus("fsStatus",
            "frame " + std::to_string(frame) + " / " + std::to_string(total) +
                (m_currentClip->getChildByName("fullScreenEffect") ? "  \u2014  fullScreenEffect PRESENT"
                                                                   : "  \u2014  no fullScreenEffect here"),
            GREY_TEXT);
  onFrameTick();
}

// --- the toggles --------------------------------------------------------------------------------------------------

void PositionLab::onToggleMultiHit() {
  m_multiHitEnabled = !m_multiHitEnabled;
  // The first argument stays "AOE: OFF" in both states; the shown text is the third. The flag is
  // flipped first, since the paint, the status and the record write all read the new value.
  paintToggle("AOE: OFF", m_multiHitEnabled, m_multiHitEnabled ? "AOE: ON" : "AOE: OFF");
  setStatus("hitStatus", m_multiHitEnabled ? "AOE ON \u2014 hits every enemy" : "single target", GREY_TEXT);
  applyLocalVisuals();
}

void PositionLab::onToggleFullscreen() {
  m_fsEnabled = !m_fsEnabled;
  paintToggle("FULLSCREEN: OFF", m_fsEnabled, m_fsEnabled ? "FULLSCREEN: ON" : "FULLSCREEN: OFF");
  applyLocalVisuals();
}

// Copies the clip's current frame into the input, counted from 1. It doesn't turn the fullscreen
// toggle on: while that is off, applyLocalVisuals erases the record's entry and the number just
// waits in the input.
void PositionLab::onSetFsAdd() {
  if (!m_currentClip) return;
  setText("addInput", std::to_string(m_currentClip->currentFrame()));
  applyLocalVisuals();
}

void PositionLab::onSetFsRemove() {
  if (!m_currentClip) return;
  setText("remInput", std::to_string(m_currentClip->currentFrame()));
  applyLocalVisuals();
}

// Visits every frame and notes the first and last that carry the layer. Gaps between them are
// ignored, so a layer on 12-15 and 18-20 counts as 12-20.
void PositionLab::onAutoScanFullscreen() {
  if (!m_currentClip) {
    setStatus("fsStatus", "REPLAY a skill first", RED_TEXT);
    return;
  }
  try {
    MovieClip& clip = *m_currentClip;
    // Position and play state are noted before the scan moves the clip, and put back before any
    // result is reported, so the early returns below leave the clip as it was found.
    const int before = clip.currentFrame();
    const bool playing = clip.isPlaying();
    const int total = clip.totalFrames();
    int first = 0, last = 0;
    for (int frame = 1; frame <= total; ++frame) {
      clip.gotoAndStop(frame);
      if (!clip.getChildByName("fullScreenEffect")) continue;
      if (!first) first = frame;
      last = frame;
    }
    if (playing)
      clip.gotoAndPlay(before);
    else
      clip.gotoAndStop(before);
    if (!first) {
      setStatus("fsStatus",
                "no fullScreenEffect on any of " + std::to_string(total) +
                    " frames \u2014 this skill has no fullscreen layer",
                RED_TEXT);
      return;
    }
    // A layer on every frame gives no edge to infer from, so the inputs and the toggle stay
    // untouched.
    if (first == 1 && last == total) {
      setStatus("fsStatus",
                "fullScreenEffect present on ALL " + std::to_string(total) +
                    " frames \u2014 can't infer; use <> + SET ADD/REM by eye",
                YELLOW_TEXT);
      return;
    }
    // The remove frame is the one after the last hit, capped at the clip's length. A layer on
    // 12-20 of 40 gives add 12 and remove 21, stored as 11 and 20.
    const int remove = std::min(last + 1, total);
    setText("addInput", std::to_string(first));
    setText("remInput", std::to_string(remove));
    // The inputs and the flag must be set before applyLocalVisuals, which reads them to write the
    // record.
    m_fsEnabled = true;
    paintToggle("FULLSCREEN: OFF", true, "FULLSCREEN: ON");
    applyLocalVisuals();
    setStatus("fsStatus",
              "present on frames " + std::to_string(first) + "-" + std::to_string(last) + " -> add " +
                  std::to_string(first) + ", remove " + std::to_string(remove),
              GREEN_TEXT);
  } catch (const std::exception& e) { setStatus("fsStatus", std::string("scan failed: ") + e.what(), RED_TEXT); }
}

// --- the live skill record ----------------------------------------------------------------------------------------

void PositionLab::applyLocalVisuals() {
  const std::string id = currentSkillId();
  if (id.empty()) return;
  try {
    auto record = SkillLibrary::getSkillInfo(id);
    if (!record) return;
    const std::string label = currentLabel();
    record->attack_hit_position = Field(std::string_view(label));
    record->skill_attack_hit_position = Field(std::string_view(label));
    // The animations are edited as one value and written back whole, so entries other than "hit"
    // and "fullscreen" are carried over.
    Value anims = record->anims.toValue();
    // A record without an animation object gets an empty one, so the keyed writes below have
    // something to land in.
    if (!anims.is_object()) anims = Value::object();
    Value hits = Value::array();
    // The list is replaced, not merged: "5,9" is stored as 4 and 8, and an input with no numbers
    // stores an empty list.
    for (int frame : parseHitFrames(textOf("hitInput"))) hits.push_back(frame - 1);
    anims["hit"] = hits;
    if (m_fsEnabled)
      anims["fullscreen"] = Value { { "add", intInput("addInput") - 1 }, { "remove", intInput("remInput") - 1 } };
    else
      anims.erase("fullscreen");
    record->anims = Field::fromValue(anims);
    record->lock_position = Field(m_lockEnabled);
    record->multi_hit = Field(m_multiHitEnabled);
  } catch (const std::exception&) {
    // The write is a preview aid; a record it cannot change stays as it was.
  }
}

// The reverse of applyLocalVisuals for the hit frames, area flag and fullscreen frames: stored 4
// and 8 show as "5,9". The position label and LOCK are not read here.
void PositionLab::loadVisualsFromLibrary() {
  const std::string id = currentSkillId();
  if (id.empty()) return;
  try {
    auto record = SkillLibrary::getSkillInfo(id);
    if (!record) return;
    // Held for the whole block, because hits and fullscreen below are references obtained from it.
    const Value anims = record->anims.toValue();
    const Value& hits = platform::at(anims, "hit");
    if (hits.is_array() && !hits.empty()) {
      std::string text;
      for (const Value& hit : hits) {
        if (!text.empty()) text += ",";
        text += std::to_string(platform::toInt(hit) + 1);
      }
      setText("hitInput", text);
    }
    m_multiHitEnabled = platform::toBoolean(record->multi_hit.toValue());
    paintToggle("AOE: OFF", m_multiHitEnabled, m_multiHitEnabled ? "AOE: ON" : "AOE: OFF");
    const Value& fullscreen = platform::at(anims, "fullscreen");
    // The toggle is on only when the entry exists and isn't null, which matches the writer erasing
    // the key when it is off.
    m_fsEnabled = !fullscreen.is_null() && platform::has(anims, "fullscreen");
    if (m_fsEnabled) {
      setText("addInput", std::to_string(platform::toInt(platform::at(fullscreen, "add")) + 1));
      setText("remInput", std::to_string(platform::toInt(platform::at(fullscreen, "remove")) + 1));
    }
    paintToggle("FULLSCREEN: OFF", m_fsEnabled, m_fsEnabled ? "FULLSCREEN: ON" : "FULLSCREEN: OFF");
  } catch (const std::exception&) {
    // A record that cannot be read leaves the cards as they are.
  }
}

}  // namespace dw::staff
