#pragma once
// The Path to Kage essence battles, the external screen "KageBattle" on the movie swfpanels/KageBattle (the menu's
// Battle button opens it, and the shell opens it again after each of its battles): a picker per Kage that can be
// fought, a random lineup of the picked Kage's enemies drawn at full height, stamina and its refill for tokens, and the
// battle ("KageEvent.startBattle", signed with the digest kit's battleHash) in the mode "EVENT". Closing, or an
// opening the server refuses, goes back to the menu's tree.
//
// The lineup's enemy movies load on the screen's own queue and arrive in any order: each takes its place in the row,
// and a figure of an earlier pick (loadGen) or one that arrives after the close is dropped. An enemy id that names no
// movie file is not loaded.
//
// Art: fixtures/art/KageMenu.cpp, the root's `panelMC`; the boss figures stand on bossHolder's origin.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/KageEvent.h"
#include "events/KageScreen.h"
#include "platform/display/DisplayObject.h"
#include "platform/loader/AssetLoader.h"
#include "platform/movie/Movie.h"
#include "platform/value/Value.h"

namespace dw {

class KageBattle : public KageScreen {
 public:
  static constexpr std::string_view NAME = "KageBattle";
  static constexpr double PICK_X0 = 95, PICK_STEP = 139, PICK_Y = 615, PICK_SIZE = 104;
  static constexpr double ENEMY_HEIGHT = 620, ENEMY_GAP = 40;
  static constexpr uint32_t GOLD = 0xFFD746;
  static constexpr int QUEUE_CONNECTIONS = 4;
  static constexpr std::string_view NO_ENEMIES = "The server sent no enemies for this battle. Nothing was started.";
  // The Kage picked last, kept for the next opening.
  static inline int lastPick = -1;
  // The source of the lineup draw, a number in [0, 1); empty: the screen's own random engine.
  static inline std::function<double()> random;

  // The element character and colour of a Kage's essence (a missing essence counts as 0).
  static std::string_view elementKanji(std::optional<int64_t> essence);
  static uint32_t elementColor(std::optional<int64_t> essence);
  static bool canFight(const kage::State& state, int i);
  // The row's target height for n enemies.
  static double targetHeight(size_t n);
  // The clip to show of an enemy movie's root, or null (the movie, when given, may make its full-body class).
  static platform::display::DisplayObjectPtr enemyArt(const platform::display::DisplayObjectPtr& root,
                                                      std::string_view enemyId,
                                                      const platform::movie::Movie* movie = nullptr);
  // The text the start's digest is made of: char id, enemy id, enemy stats text and agility, nothing between them.
  static std::string digestInput(std::string_view charId, std::string_view enemyId, std::string_view stats,
                                 double agility);
  // Lays out the row's figures that have arrived, each at its place: the target height for the row's length, at most
  // threefold, 40 apart, the row centred on the holder's origin and standing on its origin line.
  static void layoutRow(const std::vector<platform::display::DisplayObjectPtr>& figures);

  KageBattle(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // What the player can do.
  void choose(int kage, bool click);
  void battle();
  void askRefill();
  void back();

  int pick() const { return m_pick; }
  int lineup() const { return m_lineup; }
  const std::vector<platform::display::DisplayObjectPtr>& figures() const { return m_figures; }
  platform::display::DisplayObjectPtr picker(int i) const;

 private:
  void getData();
  void onState();
  void buildPickers();
  void draw();
  void drawSlots();
  void drawPickers();
  void requestFigures();
  void onFigure(const std::string& key);
  void onStart(const Reply& reply);
  void refill();
  void onRefill(const Reply& reply);
  void teardown() override;

  platform::display::DisplayObjectPtr m_panel;
  int m_pick { -1 };
  int m_lineup { -1 };
  uint64_t m_loadGen { 0 };
  uint64_t m_serial { 0 };
  std::vector<platform::display::DisplayObjectPtr> m_pickers;
  std::vector<platform::display::DisplayObjectPtr> m_figures;
  // The figures asked for: the load's key -> the generation, place and enemy id it was asked for.
  struct Asked {
    uint64_t generation;
    size_t place;
    std::string id;
  };
  std::vector<std::pair<std::string, Asked>> m_asked;
  std::shared_ptr<platform::LoaderQueue> m_queue;
};

}  // namespace dw
