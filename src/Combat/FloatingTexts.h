#pragma once
// The battle's floating texts: every short text that rises over a unit (damage and heal amounts, an effect's name
// when it lands, "Resisted", the turn-start names and turns, cooldown and immunity messages) waits in one queue, and
// at most one new text appears every 200 ms, so that bursts spread out instead of piling up.
//
// One queue serves a whole battle screen and belongs to it: the screen makes it, hands it to the units it builds,
// starts it and stops it at its own teardown. A unit's effect engine going away does not stop it (that silenced
// every other unit for the rest of the battle).
//
// What callers may rely on:
// - Queueing never shows anything at once; texts appear in the order queued, one per pacing step.
// - Each text starts at its holder's x + 120, y - 100 (the holder's place when it was queued), is raised 25 px for
//   every text waiting at the moment it appears (itself included), then rises 200 px in 1.5 s and takes itself off.
//   A text rises about as far in one pacing step as one waiting text raises it, so when the queue grew while the last
//   text from the same place rose, the raise would put the new one on it: it then starts one line below it.
// - Where the screen names what the texts must leave readable and clickable (its name plates, status panel, chat box
//   and buttons: FloatingTextHost::textObstacles) and the room they stand in, a text's whole way up keeps clear of
//   it: the text starts at the nearest place up or down its column (moved sideways only to stay in the room) where
//   it covers none of it and no text still rising, and rises, at the same speed, only as far as its column is free,
//   at most its 200 px. Texts rising at one speed, one never catches another. Where no place of its column is free,
//   it rises from its own place as above.
// - A text appears visible only when the screen shows its interface at that moment; later changes leave it alone.
// - stop() drops what has not appeared yet; texts already rising finish. Timers hold only a weak reference to the
//   queue, so dropping the queue stops everything.
// - Everything runs on the game thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"
#include "platform/runtime/Runtime.h"
#include "platform/value/Value.h"

namespace platform {
class Tweener;
}
namespace platform::display {
class TextField;
class TextMeasurer;
}  // namespace platform::display

namespace dw {

// What the queue needs of the battle screen.
class FloatingTextHost {
 public:
  virtual ~FloatingTextHost() = default;
  // The holder clip of a unit ("player", "enemy", "player_pet", "enemy_pet"; slot 0 to 2), nullptr for none.
  virtual platform::display::DisplayObjectPtr getObjectHolder(std::string_view team, int slot) const = 0;
  // Where texts are shown, on top of everything there.
  virtual platform::display::DisplayObjectContainer* textLayer() = 0;
  // Whether the screen shows its interface (bars, names, texts): its `showGUI`.
  virtual bool showsInterface() const = 0;
  // The kind of the acting unit that is not under local control ("PET", "NPC", "ENEMY", "CHARACTER" or ""): the
  // battle's `ATTACKER_TYPE`.
  virtual std::string attackerType() const = 0;
  // A new text clip of the battle art's class "healing" or "damagedeal", with a text child "txt".
  virtual platform::display::DisplayObjectPtr makeTextClip(std::string_view className) = 0;
  // The room rising texts stand in, in the text layer's space; none: they go where their place puts them.
  virtual std::optional<platform::display::Rectangle> textRoom() { return std::nullopt; }
  // What a rising text must not cross, in the text layer's space, written into `out` (emptied first).
  virtual void textObstacles(std::vector<platform::display::Rectangle>& out) { out.clear(); }
};

class FloatingTexts : public std::enable_shared_from_this<FloatingTexts> {
 public:
  static constexpr int64_t PACE_MS = 200;
  static constexpr double RISE_SECONDS = 1.5;
  static constexpr double RISE_PX = 200;
  static constexpr double STACK_PX = 25;
  // A text's line: a text appearing where the last one from the same place still rises starts this far below it.
  static constexpr double LINE_PX = 34;
  static constexpr double OFFSET_X = 120;
  static constexpr double OFFSET_Y = -100;
  // A text moved to a free place is moved this far at a time, and no further than MOST_MOVED_PX.
  static constexpr double MOVE_STEP_PX = 4, MOST_MOVED_PX = 480;
  // A free place whose column leaves a text less rise than this is taken only where no place leaves more.
  static constexpr double LEAST_RISE_PX = 80;

  // Where a text starts and how far it rises: `shift` down (negative: up) from its place, `nudge` sideways.
  struct Path {
    double shift { 0 }, nudge { 0 }, rise { RISE_PX };
  };
  // The path of a text whose glyphs stand at `ink` at its place, in a room, clear of the obstacles on its whole way
  // and of the texts rising at their places now (see above). Without a room the text keeps its place and rise.
  static Path pathFor(const platform::display::Rectangle& ink, const std::optional<platform::display::Rectangle>& room,
                      std::span<const platform::display::Rectangle> obstacles,
                      std::span<const platform::display::Rectangle> rising);

  // A text waiting to appear. Its clip is taken when it appears, so that a long queue holds no clips. Its text lies
  // in the queue's own store: read it before the next text is queued.
  struct Item {
    std::string_view text;
    std::string className;  // the art class its clip is made of
    double x { 0 }, y { 0 };  // where it starts, before the raise
    std::optional<uint32_t> color;  // its record's type colour, over the clip's own
  };
  // Clips kept of each class once their text has risen and gone; the next texts of the class take them.
  static constexpr size_t SPARE_CLIPS = 8;
  // The text room each clip's field takes when it is made: the longest names and messages that rise fit in it.
  static constexpr size_t TEXT_ROOM = 64;

  // The host is held weakly: a queue whose host is gone queues and shows nothing more. Without a runtime given, the
  // current one serves; without a tweener, the shared one at each rise (none: the text stands for its time).
  static std::shared_ptr<FloatingTexts> create(std::weak_ptr<FloatingTextHost> host,
                                               platform::Runtime* runtime = nullptr,
                                               platform::Tweener* tweener = nullptr);
  ~FloatingTexts();
  FloatingTexts(const FloatingTexts&) = delete;
  FloatingTexts& operator=(const FloatingTexts&) = delete;

  // Starts the pacing unless it runs already; every unit's engine may call it.
  void init();
  // Stops the pacing and drops the texts that have not appeared. Only the owner of the queue calls it.
  void destroy();
  bool running() const { return m_timer != 0; }

  // Queues a text over a holder clip. A text holding a heal marker word shows only its first number, as a heal.
  void showMcAndPlay(const platform::display::DisplayObjectPtr& holder, std::string_view text);
  // The same in a colour of the caller's (a critical hit's), or the clip's own when none is given.
  void showMcAndPlay(const platform::display::DisplayObjectPtr& holder, std::string_view text,
                     std::optional<uint32_t> color);
  // Queues a text over the unit of that team and slot; while a pet acts and toPet is set, over that side's pet.
  void showEffectInfo(std::string team, int slot, std::string_view text, bool toPet = true);
  // Queues the shown name of a record just added or refreshed: its `display_name`, else its catalogue name, else its
  // id (no renames, no " (Pet)").
  void showEffectAdded(std::string_view team, int slot, const platform::Value& record);
  void showEffectResisted(std::string_view team, int slot, std::string_view text = "Resisted");
  // Queues a record's whole name (its `effect_name`, else catalogue name, else id) coloured by its `type`.
  void displayEffect(std::string_view team, int slot, const platform::Value& record);

  // Colours a text clip's "txt" by Effects::textColorFor; a clip without one is left alone.
  static void changeBuffTextColor(const platform::display::DisplayObjectPtr& clip);

  // The texts waiting, first to appear first.
  std::span<const Item> buff_overlay() const {
    return std::span<const Item>(m_queue).subspan(m_first, m_queued - m_first);
  }

 private:
  FloatingTexts(std::weak_ptr<FloatingTextHost> host, platform::Runtime* runtime, platform::Tweener* tweener);
  // Queues a text of the class over the holder; false when the class has no clip.
  bool queueText(const platform::display::DisplayObject& holder, std::string_view className, std::string_view text,
                 std::optional<uint32_t> color = std::nullopt);
  // A clip of the class for an appearing text: a kept one, else a new one; nullptr when the class has none.
  platform::display::DisplayObjectPtr clipOf(FloatingTextHost& host, std::string_view className);
  void buffOverlay();
  void queueOver(std::string_view team, int slot, std::string_view text);
  // A kept clip of the class, none when none is kept; where it appears its text is given back the colour of a new one.
  platform::display::DisplayObjectPtr takeSpare(std::string_view className);
  void keepSpare(std::string_view className, const platform::display::DisplayObjectPtr& clip);
  void keepSpare(size_t spareIndex, const platform::display::DisplayObjectPtr& clip);
  // What takes a risen text off: small enough to be held inside the tween's callback without a heap block. The clip
  // is the tween's owner, so it stands whenever the tween completes; the queue is found again by its mark.
  struct TakeOff {
    uint32_t queueMark;
    uint32_t spareIndex;
    platform::display::DisplayObject* clip;
    void operator()() const;
  };
  static FloatingTexts* liveQueue(uint32_t mark);
  void markAnew();

  // A battle shows hundreds of texts: the clips of those that have gone are kept for the next ones of their class,
  // with the text colour a new clip of the class has.
  struct Spare {
    std::string className;
    uint32_t color { 0 };
    std::vector<platform::display::DisplayObjectPtr> clips;
  };
  Spare* spareOf(std::string_view className);

  std::weak_ptr<FloatingTextHost> m_host;
  platform::Runtime* m_runtime;
  platform::Tweener* m_tweener;
  // Copies the text after the waiting ones in m_chars; when the room is full, the waiting texts move to its front
  // first, or to a room twice as large, and their items follow them.
  std::string_view storeText(std::string_view text);

  // Room for the texts of a long fight, kept from the battle's set-up: a played battle keeps a few hundred texts
  // waiting at its busiest (several are shown each turn, one every 200 ms), and each place moves once on average.
  static constexpr size_t KEPT_PLACES = 512;
  // Room for what a screen names for the texts to keep clear of, and for the texts rising at once.
  static constexpr size_t KEPT_OBSTACLES = 128;
  static constexpr size_t KEPT_CHARS = 8192;

  // The waiting texts are m_queue[m_first, m_queued); the places before and after keep their room for the next ones,
  // and their words lie back to back in m_chars, so that a battle's texts queue without heap blocks.
  std::vector<Item> m_queue;
  size_t m_first { 0 }, m_queued { 0 };
  std::string m_chars;
  Item m_appearing;  // the text appearing now, then the room of the next one taken out
  std::weak_ptr<platform::display::DisplayObject> m_lastShown;  // the text that appeared last, while it rises
  // What the texts must keep clear of, and the texts rising, asked anew at each text's start; their room is kept.
  std::vector<platform::display::Rectangle> m_obstacles, m_rising;
  std::vector<Spare> m_spare;
  // Where each text clip shown draws its glyphs in its own space, kept while the clip looks as it did (its words, its
  // field's place and format: its look version) and its texts are laid out by the same measurer: every text that
  // appears keeps clear of those still rising, which only move. A clip is known by its address and look version: one
  // that took the place of a gone one has a version of its own from its insertion into the layer, later than any
  // kept.
  struct KeptInk {
    const platform::display::DisplayObject* clip { nullptr };
    uint64_t look { 0 };
    const platform::display::TextMeasurer* measurer { nullptr };
    platform::display::Matrix field;  // the text field's place in the clip
    std::optional<platform::display::Rectangle> glyphs;  // in the field's space; none without a field or glyphs
  };
  // The kept glyphs of a clip, or those worked out now (from `txt`, its text field, or the one it holds).
  const KeptInk& keptInk(const platform::display::DisplayObject& clip, const platform::display::TextField* txt);
  // Room for the clips that rise at once, of each class; past it, the oldest kept gives way.
  static constexpr size_t KEPT_INKS = 32;
  std::vector<KeptInk> m_inks;
  size_t m_oldestInk { 0 };
  platform::TimerId m_timer { 0 };
  uint32_t m_mark { 0 };  // this queue among the live ones; a new one at every destroy()
};

}  // namespace dw
