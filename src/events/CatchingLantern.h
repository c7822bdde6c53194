#pragma once
// The lantern-catching minigame of the Summer 2026 event, built by its menu after the menu's start call was accepted
// (Character::battle_code then holds the start's code). Lanterns, golden lanterns, yokai and buff charms fall from
// the top; the player drags the basket along the bottom. One game a screen: it starts when built, ends when the five
// hearts are gone or an instant-kill yokai was caught, sends "SummerEvent2026.finishMinigame" with the score, the
// lanterns caught and the best combo under the digest kit's hash (REVAD), shows the result panel and hands the
// screen back to the menu (MinigameHost::showThisPanel) when it closes. Escape closes it at any moment; a game left
// that way sends nothing.
//
// Everything runs on the runtime clock and the shared tweener: falls are linear tweens, the spawn and the
// instant-kill end are delayed calls, the HUD (250 ms) and the venom (2000 ms) repeating timers; all draws come from
// one generator seeded once a game.
//
// Art: the class "CatchingLantern" of the menu's movie (fixtures/art/Minigames.cpp); the falling objects and buff
// icons are further classes of that movie, made through the ClassMaker the menu gives.
// The basket's frames are 1 empty, 2 some and 3 many; a heart's frames play its break.
// Classes: Lantern, LanternGolden, LanternBuffs ("double", "slow"), LanternYokai ("normal", "venom", "instakill"),
// LanternMiss, LanternSpeedDownBuff, LanternDoubleBuff, LanternVenomDebuff (each icon with a text `txt`).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweener.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class MinigameHost;

class CatchingLantern : public Screen {
 public:
  static constexpr std::string_view NAME = "CatchingLantern";
  static constexpr std::string_view FINISH = "SummerEvent2026.finishMinigame";

  // Categories of a falling object.
  static constexpr int CAT_LANTERN = 0, CAT_GOLDEN = 1, CAT_DEBUFF = 2, CAT_BUFF = 3;

  static constexpr double STAGE_W = 1920, STAGE_H = 1080;
  static constexpr int MAX_HEARTS = 5;
  static constexpr int SCORE_LANTERN = 10, SCORE_GOLDEN = 50, SCORE_YOKAI_NORMAL = -20;
  static constexpr int DOUBLE_POINT_FACTOR = 2;
  static constexpr double SLOWDOWN_FACTOR = 0.75;
  static constexpr int64_t BUFF_DURATION_MS = 10000, VENOM_DURATION_MS = 10000, VENOM_TICK_MS = 2000;
  static constexpr int VENOM_MIN_LOSS = 20, VENOM_MAX_LOSS = 30;
  static constexpr double BUFF_SPAWN_CHANCE = 0.06, GOLDEN_CHANCE = 0.08, INSTAKILL_FRAME_CHANCE = 0.15;
  static constexpr double BASKET_W = 220, BASKET_H = 120, OBJ_RADIUS = 42, SPAWN_EDGE_INSET = 30;
  static constexpr std::string_view LBL_YOKAI_NORMAL = "normal", LBL_YOKAI_VENOM = "venom",
                                    LBL_YOKAI_INSTAKILL = "instakill";
  static constexpr std::string_view LBL_BUFF_DOUBLE = "double", LBL_BUFF_SLOW = "slow";
  static constexpr int64_t HUD_TICK_MS = 250;
  static constexpr double FIRST_SPAWN_S = 1.2, INSTAKILL_END_S = 0.9;

  // Display constants.
  static constexpr int BASKET_SCORE_SOME = 200, BASKET_SCORE_LOTS = 500;
  static constexpr double BUFF_ICON_OFFSET_Y = 140, BUFF_ICON_SPACING = 110;
  static constexpr uint32_t COLOR_SCORE_PLUS = 0x6BFF6B, COLOR_SCORE_MINUS = 0xFF5B5B, COLOR_SLOWDOWN_GLOW = 0xB3E5FF,
                            COLOR_DOUBLE_GLOW = 0xE9C6FF, COLOR_VENOM = 0xB14AE8;
  static constexpr int REWARD_SLOTS = 4;

  // A new instance of a class of the menu's movie, null when it exports none of that name.
  using ClassMaker = std::function<platform::display::DisplayObjectPtr(std::string_view)>;
  // A uniform number in [0, 1).
  using Draw = std::function<double()>;

  struct Difficulty {
    double spawnDelay, fallDuration, yokaiChance;
  };
  // The difficulty for n lanterns caught.
  static Difficulty difficulty(int lanternsCaught);
  // The category of a new spawn: one draw for each test, the first that holds wins.
  static int pickCategory(double yokaiChance, const Draw& draw);
  // The yokai kind a spawn draws: "instakill", then "normal" or "venom".
  static std::string_view yokaiKind(const Draw& draw);
  // Whether an object at (x, y) lies in the catch band of the basket's origin (bx, by).
  static bool catches(double bx, double by, double x, double y);
  // The basket's x after a drag of delta from x: held to half a basket from each edge.
  static double dragged(double x, double delta);
  // The basket's frame for a score.
  static int basketFrame(int64_t score);
  // The countdown text of a buff or venom icon with ms left.
  static std::string countdownText(int64_t msLeft);
  // The text the result digest is taken of: char_id_score_lanterns_bestCombo_code.
  static std::string digestText(std::string_view charId, int64_t score, int64_t lanterns, int64_t bestCombo,
                                std::string_view code);

  CatchingLantern(main& shell, std::weak_ptr<MinigameHost> host, const platform::display::DisplayObjectPtr& art,
                  ClassMaker classes, uint32_t seed = std::random_device {}());
  ~CatchingLantern() override;

  // Destroy, then back to the menu (its panel shown). From the result panel's close, from Escape at any moment, and
  // after a refused finish.
  void closePanel();
  // Shows the result of an accepted finish.
  void renderResult(const platform::Value& reply);

  // The game's draws (tests script them; the default is the game's own generator).
  void useDraws(Draw draw) { m_draw = std::move(draw); }

  // --- state ---
  struct Falling {
    std::shared_ptr<platform::display::MovieClip> clip;
    int cat { CAT_LANTERN };
    std::string effect;
    bool caught { false };
    platform::TweenId fall { 0 };
  };
  int64_t score() const { return m_score; }
  int combo() const { return m_combo; }
  int bestCombo() const { return m_bestCombo; }
  int totalLanternCaught() const { return m_totalLanternCaught; }
  int hearts() const { return m_hearts; }
  bool playing() const { return m_playing; }
  bool ending() const { return m_ending; }
  bool isOn(int64_t until) const;
  int64_t slowdownUntil() const { return m_slowdownUntil; }
  int64_t doubleUntil() const { return m_doubleUntil; }
  int64_t venomUntil() const { return m_venomUntil; }
  const std::vector<std::shared_ptr<Falling>>& activeObjects() const { return m_activeObjects; }
  double currentSpawnDelay() const;
  double currentFallDuration() const;
  double currentYokaiChance() const;
  // The buff icons shown (slowdown, double points, venom), null where none is.
  std::array<platform::display::DisplayObjectPtr, 3> buffIcons() const {
    return { m_slowIcon, m_doubleIcon, m_venomIcon };
  }

 private:
  using Object = std::shared_ptr<Falling>;
  platform::Runtime& runtime() const;
  platform::Tweener* tweener() const;
  int64_t now() const;
  double draw() { return m_draw(); }

  // --- the game ---
  void startGame();
  void scheduleNextSpawn();
  void spawnObject();
  Object makeObject(int cat);
  void onObjectUpdate(const Object& object);
  void catchObject(const Object& object);
  void applyBuff(const Object& object);
  void applyDebuff(const Object& object);
  void onObjectMissed(const Object& object);
  void loseHeart();
  void addScore(int64_t amount);
  void startVenom();
  void onVenomTick();
  void stopVenom();
  void endGame();
  void onDragStart(double x);
  void onDragMove(double x);
  void onDragEnd();
  void moveBasketBy(double delta);
  void basketOrigin(double& bx, double& by) const;
  void removeObject(const Object& object);

  // --- the display ---
  void buildLayers();
  void refreshHud();
  void initHearts();
  void refreshHearts();
  void breakHeart(const std::shared_ptr<platform::display::MovieClip>& heart);
  void refreshBuffIcons();
  void removeAllBuffIcons();
  void spawnFloatingScore(double x, double y, int64_t points);
  void spawnFloatingText(double x, double y, const std::string& text, uint32_t colour);
  void spawnVenomLoss(int loss);
  void popObject(const Object& object, bool grow);
  void spawnMissEffect(double x, double y);
  // The effect, placed, is added to the effects layer; it rises and fades, then leaves it.
  void floatAway(const std::shared_ptr<platform::display::DisplayObject>& effect);
  void onGameOverAmf();
  void onGameOverResponse(const platform::Value& reply);
  std::shared_ptr<platform::display::MovieClip> clip(std::string_view path) const;
  void teardown() override;

  std::weak_ptr<MinigameHost> m_host;
  ClassMaker m_classes;
  std::mt19937 m_random;
  Draw m_draw;

  std::shared_ptr<platform::display::Sprite> m_objectLayer, m_buffLayer, m_fxLayer, m_clickMask;
  platform::display::DisplayObjectPtr m_slowIcon, m_doubleIcon, m_venomIcon;
  int m_prevHearts { MAX_HEARTS };

  int64_t m_score { 0 };
  int m_combo { 0 }, m_bestCombo { 0 }, m_totalLanternCaught { 0 }, m_hearts { MAX_HEARTS };
  bool m_playing { false }, m_ending { false }, m_finishing { false };
  int64_t m_slowdownUntil { 0 }, m_doubleUntil { 0 }, m_venomUntil { 0 };
  std::vector<Object> m_activeObjects;
  bool m_dragging { false };
  double m_lastPointerX { 0 };
  platform::TweenId m_spawnCall { 0 }, m_endCall { 0 };
  uint64_t m_hudTimer { 0 }, m_venomTimer { 0 };
};

}  // namespace dw
