#pragma once
// Plays a skill animation, or an entity's (an enemy's, an NPC's or a pet's) animations, outside battle, on a clip a
// screen loaded from the skill or entity movie. It mirrors and scales the clip; for a skill it fits the whole
// animation into a fixed box, dresses the figure and its clones in an outfit, shows the gender's splash, lifts the
// full-screen layer onto the screen host and flies thrown objects to a fixed point; an entity goes back to its
// standby loop after each action. destroy() empties every body part, silences everything and restarts the music.
// A screen makes one per preview and destroys it when the preview closes.
//
// The record: a skill catalogue record (it has `skill_id`) reads `anims` (`hit`, `fullscreen` add/remove/scale,
// `splash` add, `bunshin`, `effects` with add/name/type); any other record is an entity's and reads `attacks`
// (`animation`, `anims.fullscreen`). Every frame number in them is a 0-based index: index n is frame n + 1.
//
// What a caller may rely on:
// - The screen adds preview_mc to its holder and starts it: a skill from frame 2, an entity with "standby" or an
//   attack's label.
// - Frame actions hold the player weakly: a clip that outlives the player does nothing on its frames.
// - Without a clip the player stays inert, and its destroy() changes nothing.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Managers/OutfitManager.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/MovieClip.h"
#include "platform/value/Value.h"

namespace dw {

class main;

class PreviewManager : public std::enable_shared_from_this<PreviewManager> {
 public:
  using MovieClipPtr = std::shared_ptr<platform::display::MovieClip>;
  using DisplayObjectPtr = platform::display::DisplayObjectPtr;
  using ContainerPtr = std::shared_ptr<platform::display::DisplayObjectContainer>;
  // Weapon, back item, set, hair, face, hair colours, skin colours.
  using Outfit = std::array<OutfitManager::Text, 7>;

  static constexpr double BASE_SCALE = 0.7;
  static constexpr double FIT_LEFT = -1000, FIT_RIGHT = 300, FIT_TOP = -450, FIT_BOTTOM = 100;
  static constexpr double FULLSCREEN_SCALE = 2;
  static constexpr double FLY_X = 1200, FLY_Y = 800, FLY_FRAMES_PER_SECOND = 40;
  static constexpr double MEASURE_LIMIT = 4000;

  // The player's own outfit.
  static Outfit playerOutfit();

  static std::shared_ptr<PreviewManager> create(main* shell, MovieClipPtr clip, platform::Value record,
                                                std::optional<Outfit> outfit = std::nullopt);
  PreviewManager(main* shell, MovieClipPtr clip, platform::Value record, Outfit outfit);
  ~PreviewManager();
  PreviewManager(const PreviewManager&) = delete;
  PreviewManager& operator=(const PreviewManager&) = delete;

  // Frame actions.
  void stopAnimation();
  void standByFrameEnd();
  void handleHitAnimation() {}
  void handleEndAnimation();
  void handleBunshin(const DisplayObjectPtr& clone);
  void handleFlyingObject(const DisplayObjectPtr& object, const std::string& type);
  void fillOutfit(const ContainerPtr& clip = nullptr);
  void addFullScreen();
  void removeFullScreen();
  void handleGenderSplash();
  void playFlyingObject(const DisplayObjectPtr& object);

  void destroy();

  MovieClipPtr preview_mc;
  platform::Value preview_info;
  std::string preview_type;  // "skill" or "entity"
  // A skill's full-screen scale cut to a whole number (2.5 shows at 2), as the preset skill page plays it.
  bool whole_fullscreen_scale { false };

  double restX() const { return m_restX; }
  double restY() const { return m_restY; }
  const DisplayObjectPtr& fullScreenLayer() const { return m_fullScreen; }
  double fullScreenScale() const { return m_fullScreenScale; }
  const DisplayObjectPtr& targetClip() const { return m_target; }
  const ContainerPtr& effectHolder() const { return m_effectHolder; }
  const std::vector<std::shared_ptr<OutfitManager>>& outfitBuilders() const { return m_builders; }
  // The seconds of the last flight started (0 for an object put at its point at once).
  double lastFlightSeconds() const { return m_lastFlight; }

 private:
  void start();
  void bindHelpers();
  void fit();
  void setSkillActions();
  void setEntityActions();
  // Sets a frame's action to call the member on this player, held weakly.
  template <class F>
  void onFrame(int index, F action);
  void holdFullScreen();
  void dropFullScreen();

  main* m_main;
  Outfit m_outfit;
  double m_restX { 0 }, m_restY { 0 };
  DisplayObjectPtr m_fullScreen;
  double m_fullScreenScale { FULLSCREEN_SCALE };
  platform::display::EventListenerId m_holdListener { 0 };
  bool m_holding { false };  // between the record's full-screen add and remove
  void hideLeftEffect();
  DisplayObjectPtr m_target;
  ContainerPtr m_effectHolder;
  std::vector<std::shared_ptr<OutfitManager>> m_builders;
  double m_lastFlight { 0 };
  bool m_destroyed { false };
};

}  // namespace dw
