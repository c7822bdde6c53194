#pragma once
// The driver of one skill's animation clip for one caster, shared by the PvE and the PvP battle. It scales and
// faces the clip, installs the frame actions that the skill record's animation data asks for, moves the clip to
// its attack position, keeps the skill's cooldown, lets a full-screen effect escape into an outer layer, and
// cleans everything up. What a hit or the end of the clip means is its subclasses' business: they override the
// hooks marked "override" below.
//
// Frames in this class are zero-based (frame 0 is the clip's first frame). The skill record fields read:
//   skill_id; skill_type, else type, else talent_type; skill_cooldown, else cooldown; attack_hit_position;
//   anims: position (default 2), hit (list of frames), splash {add, remove}, fullscreen {add, remove, scale},
//          bunshin (list of frames), effects (list of {add, name, type}).
//
// Frame actions. A frame may carry several actions; they run in this order whatever the record lists first:
//   stop (frame 0) or cooldown (frame 1), position, hits, gender splash, full-screen add and remove, shadow clones,
//   flying objects, and the end of the clip last. So a hit listed on the last frame still ends the cast, and a hit
//   on frame 1 still starts the cooldown. A "rip:" frame-label command (SkillHandlerBase::installRipShim) runs only
//   on frames that carry no record action.
//
// How to make one: SkillHandlerBase::create<T>(args...) (or a subclass's own create), which builds the handler and
// then installs its frame actions, so the actions reach the subclass's overrides. The frame actions hold the handler
// weakly: a clip that outlives its handler runs none of them.
//
// Child clips a skill clip may carry, by name: `fullScreenEffect`, `splash` (`splash_0`, `splash_1`), shadow
// clones "shandow1", "shandow2", ... (one per bunshin frame), the flying objects named in anims.effects, and the
// body parts listed in SKILL_CLIP_PARTS (com/utils/SkillClip.h) that destroy() empties.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/KeptBlocks.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Event.h"
#include "platform/display/Geometry.h"
#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"

namespace dw {

class OutfitManager;

// The operations a skill clip offers the battle. A scripted clip (a class registered for the skill's symbol) fills
// them itself; the "rip:" shim fills setTarget, setCenter and setSpecialEffectHolder for a plain clip whose frame
// labels carry commands. Kept on the clip under PROPERTY; a clip "answers setTarget" when that member is set.
struct SkillClipInterface {
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  static constexpr const char* PROPERTY = "skillClipInterface";

  std::function<void(const DisplayObjectPtr&target)> playAnimation, playAnimationInTarget;
  std::function<void(const DisplayObjectPtr&clip)> setCenter, setMaster, setTarget;
  std::function<void(const std::shared_ptr<platform::display::DisplayObjectContainer>& layer)> setSpecialEffectHolder;

  // The clip's interface, or none.
  static SkillClipInterface* of(platform::display::DisplayObject* clip);
  // The clip's interface, made empty when it has none.
  static SkillClipInterface& on(platform::display::DisplayObject& clip);
  static bool answersSetTarget(platform::display::DisplayObject* clip);
};

class SkillHandlerBase : public std::enable_shared_from_this<SkillHandlerBase> {
 public:
  using MovieClip = platform::display::MovieClip;
  using MovieClipPtr = std::shared_ptr<MovieClip>;
  using DisplayObject = platform::display::DisplayObject;
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  using DisplayObjectContainer = platform::display::DisplayObjectContainer;
  using Point = platform::display::Point;

  // The skill whose full-screen effect stays inside its clip, added on frame 27.
  static constexpr std::string_view CENTRED_FULL_SCREEN_SKILL = "skill_100077";
  static constexpr int CENTRED_FULL_SCREEN_FRAME = 27;
  static constexpr double CENTRED_FULL_SCREEN_SCALE = 2.8;
  static constexpr double FULL_SCREEN_SCALE = 2;
  static constexpr int FILTER_DEPTH_LIMIT = 6;
  static constexpr double FLIGHT_FRAMES_PER_SECOND = 40;

  // Builds a handler of type T and installs its frame actions. The handler and its shared count take one block, kept
  // by the thread for the next handler of the type when it goes (a battle makes one for each follow-up cast).
  template <class T, class... Args>
  static std::shared_ptr<T> create(Args&&... args) {
    // T's constructors are for create only: reached through a type of its own made here.
    struct Made final : T {
      explicit Made(Args&&... a) : T(std::forward<Args>(a)...) {}
    };
    std::shared_ptr<T> handler = std::allocate_shared<Made>(platform::KeptBlocks<Made> {}, std::forward<Args>(args)...);
    handler->setUp();
    return handler;
  }

  virtual ~SkillHandlerBase();
  SkillHandlerBase(const SkillHandlerBase&) = delete;
  SkillHandlerBase& operator=(const SkillHandlerBase&) = delete;

  // --- what the action bar and the battle use ---------------------------------------------------------------------
  bool isOutfitFilled() const { return outfit_filled; }
  // Records the caster's gender (third "_"-field of the clothing id) for the splash, then dresses the target (the
  // skill clip when none is given) through an outfit composer of its own, kept until destroy(). With the stick-figure
  // setting the clip keeps the body its art draws and isOutfitFilled() stays false.
  void fillOutfit(std::string_view weapon, std::string_view backItem, std::string_view clothing, std::string_view hair,
                  std::string_view face, std::string_view hairColor, std::string_view skinColor,
                  const DisplayObjectPtr& target = nullptr);
  // Takes the outfit off again (the parts go back to their item movies, for the next clip dressed) and lets the
  // composers go: isOutfitFilled() is false until the next fillOutfit.
  void undress();
  virtual void setCurrentCooldown(int32_t turns);
  virtual int32_t getCurrentCooldown() const;
  // Without force: a readiness test (false while the cooldown is above 0), the clip does not move. With force (the
  // position frame): the clip moves to the skill's attack position and by the caster and target slots.
  bool setPositionAndAttack(std::string_view team, int target, int slot, bool force = false);
  void playFlyingObject(const DisplayObjectPtr& clip);
  // Releases the full-screen effect, the frame actions, the body parts and every child of the clip.
  virtual void destroy();

  // --- frame actions (public so a preview or a test can run one) --------------------------------------------------
  virtual void addFullScreen();
  virtual void removeFullScreen() {}  // override
  void stopAnimation();
  virtual void handleHitAnimation() {}  // override
  // Removes the full-screen effect, stops the clip and everything in it, shows frame 0 and puts the clip at 0,0.
  virtual void handleEndAnimation();  // override, calling the base
  virtual void handleCooldown();
  void handleCooldownThenPosition();
  void stopAnimationThenPosition();
  virtual void handlePosition();  // override, calling the base first
  virtual void handleBunshin(const DisplayObjectPtr& clone) {}  // override
  virtual void handleFlyingObject(const DisplayObjectPtr& object, std::string_view type) {}  // override
  void handleGenderSplash();

  // --- statics ----------------------------------------------------------------------------------------------------
  // Lowers the quality of glow, shadow, blur and bevel filters (none given: BattleVars::SKILL_FILTER_QUALITY; below
  // 0 nothing changes), each object once, at most FILTER_DEPTH_LIMIT levels down. Quality 0 removes the filters.
  static void cheapenSkillFilters(DisplayObject* object, int depth = 0, std::optional<int32_t> quality = {});
  // Gives a plain clip whose frame labels carry "rip:" commands the aiming interface and runs the commands when
  // the playhead enters their frames. Nothing for a clip that already answers setTarget or has no such label.
  static void installRipShim(const MovieClipPtr& clip);
  // The shim's helpers: the commands of one label ("rip:" and the list), a glide and a placing of a child on a point
  // of the clip's space, and a child shown as a full-screen effect in the effect holder.
  static void ripStep(const MovieClipPtr& clip, std::string_view label);
  static void ripThrow(const DisplayObjectPtr& child, Point point);
  static void ripSummon(const DisplayObjectPtr& child, Point point);
  static void ripFullScreen(const MovieClipPtr& clip, const DisplayObjectPtr& child,
                            const std::shared_ptr<DisplayObjectContainer>& holder);
  static constexpr double RIP_GLIDE_FRAMES_PER_SECOND = 24;
  static constexpr double RIP_FULL_SCREEN_SCALE_X = 4.0 / 3.0, RIP_FULL_SCREEN_SCALE_Y = 72.0 / 55.0;
  static constexpr double RIP_NEAR_TARGET_DX = 150;

  // The members a handler adds to its record for itself when the record has none of them: skill_type (the record's
  // type, else its talent_type) and skill_cooldown (its cooldown).
  static constexpr std::string_view OWN_MEMBERS[] = { "skill_type", "skill_cooldown" };
  static void addOwnMembers(platform::Value& record);

  // The battle operation a hit ("hit") or the end (any other kind) of a skill of this type calls.
  static std::string_view getActionType(const platform::Value& skillType, std::string_view kind);
  // The horizontal move of an attack position name (0 for none or an unknown name).
  static double attackPositionMove(std::string_view position);

  // --- state ------------------------------------------------------------------------------------------------------
  MovieClipPtr skill_mc;
  platform::Value skill_info;
  int32_t c_skill_cooldown { 0 };
  std::string skill_attack_hit_position;
  std::string player_team;
  int32_t player_number { 0 };
  int32_t player_target { 0 };
  bool outfit_filled { false };
  std::vector<std::shared_ptr<OutfitManager>> outfits;
  std::optional<Point> startPoint, targetPoint, point;
  int32_t gender { 0 };

 protected:
  SkillHandlerBase(MovieClipPtr clip, std::string team, int32_t slot, platform::Value record, double scale);

  // Run once by create(): filters, init and the frame actions.
  virtual void setUp();
  virtual void init(double scale);
  virtual void setFrameScript();
  virtual void clearFrameScript();
  std::string_view getActionType(std::string_view kind) const {
    return getActionType(platform::at(skill_info, "skill_type"), kind);
  }
  void holdFullScreen(const std::shared_ptr<DisplayObjectContainer>& layer);
  void releaseFullScreen();
  void goToAttackPosition();
  void toStartPosition();
  virtual int32_t getTarget() const { return 0; }
  std::string getEnemyTeam() const { return player_team == "player" ? "enemy" : "player"; }
  std::string skillId() const;
  const platform::Value& anims() const;
  // Says what the turn trace should hear about a record that cannot play as written.
  static void trace(const std::string& line);
  // A frame listener that runs call on this handler while it lives. It finds the handler again by its serial, or
  // finds it gone, and is small enough to sit inside the listener's std::function without a heap block.
  struct OnFrame {
    uint32_t serial;
    void (*call)(SkillHandlerBase&);
    void operator()(platform::display::Event&) const;
  };
  OnFrame onFrame(void (*call)(SkillHandlerBase&)) const { return { m_serial, call }; }

 private:
  // The order of actions that share a frame.
  enum class Step { Stop, Cooldown, Position, Hit, Splash, FullScreen, Bunshin, Flying, End };
  struct FrameAction {
    int frame;
    Step step;
    std::function<void(SkillHandlerBase&)> run;
  };
  void addAction(int frame, Step step, std::function<void(SkillHandlerBase&)> run);
  void runFrame(int frame);
  // The clip's script of a frame: small enough to sit inside the clip's std::function without a heap block; it finds
  // its handler again by its serial, or finds it gone.
  struct RunFrame {
    uint32_t serial;
    int frame;
    void operator()() const;
  };
  static SkillHandlerBase* liveHandler(uint32_t serial);
  void fitFullScreen(const DisplayObjectPtr& effect);
  void onFrameWhileHolding();

  double m_scale { 0 };
  uint32_t m_serial { 0 };  // this handler among the live ones
  // Every frame's actions in one list, by frame, then by step, in the order installed within a step; made once, at
  // set-up, with room for a skill's usual actions (a block the thread keeps for the next handler).
  static constexpr size_t KEPT_ACTIONS = 16;
  std::vector<FrameAction, platform::KeptBlocks<FrameAction>> m_actions;
  // A frame's actions run where they stand. An action may end the cast and the battle destroy this handler from
  // there: actions cleared meanwhile stay in place, their frames' scripts gone, until the outermost frame has run.
  int m_framesRunning { 0 };
  bool m_actionsCleared { false };
  DisplayObjectPtr m_heldFullScreen;
  std::weak_ptr<DisplayObjectContainer> m_fullScreenLayer;
  platform::display::EventListenerId m_holdListener { 0 };
  bool m_destroyed { false };
};

}  // namespace dw
