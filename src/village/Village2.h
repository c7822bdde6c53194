#pragma once
// The second village map, the external screen "Village2" on the movie swfpanels/village2 (the first village's Sky
// Village button and the tower's exit open it). The map makes no call of its own: its buttons lead to the scroll
// menus and screens of the first village (some behind level and rank gates of their own), to the tower, back to the
// first village, or to buildings that only say "Coming soon!". The HUD stays above it.
//
// The map stays in the screen host under what it opens: while it is up, main.village2 names the controller and
// main.village2Content its movie root, which the host neither removes nor silences. A screen that closes over the map
// empties its own panelMC but may leave its root behind; every SWEEP_MS the map removes such empty roots above it.
//
// Art (fixtures/art/Village2.cpp), under the movie root's `panelMC`, every part optional:
//   seasonMC.seasonTxt / seasonCrewTxt / seasonSwTxt   text    "Clan S", "Crew S", "SW S" and the season numbers
//   the ROUTES and SOON buttons                        clips   each label in its `txt` child when it has one
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"
#include "platform/runtime/Runtime.h"
#include "shell/Screen.h"

namespace dw {

class Village2 : public Screen {
 public:
  static constexpr std::string_view NAME = "Village2";
  static constexpr std::string_view MOVIE = "village2";
  static constexpr int64_t SWEEP_MS = 400;
  static constexpr std::string_view COMING_SOON = "Coming soon!";
  static constexpr std::string_view COOP_LOCK = "You must be at least Level 60 to access Co-op PvE!";
  static constexpr int COOP_LEVEL = 60;
  // The art covers the stage this much beyond the smallest covering size.
  static constexpr double OVERSCAN = 1.15;
  // The part of the God Tree's box that answers clicks.
  static constexpr double TREE_WIDTH = 0.45, TREE_HEIGHT = 0.7;

  enum class Opens { Popup, MissionRoom, Talents, Encyclopedia, Cooperative, Tower, Back };
  struct Route {
    std::string_view button;
    std::string_view label;
    Opens opens;
    // The gate: when it holds for (level, rank), the notice is shown and nothing opens.
    bool (*closed)(int level, int rank);
    std::string_view notice;
  };
  static std::span<const Route> routes();
  struct Soon {
    std::string_view button;
    std::string_view label;
  };
  static std::span<const Soon> comingSoon();
  // The notice of the route's gate for the level and rank, empty when the route opens.
  static std::string_view gateNotice(const Route& route, int level, int rank);

  Village2(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);

  // Called by a newly built map on the one it replaces, with the new map's art.
  void releaseForReplace(const platform::display::DisplayObjectPtr& newArt);
  // The way back: the map closes and the first village and the HUD load.
  void back();
  // One pass of the sweep (run by its timer; public for the map's own checks).
  void sweep();

  const platform::display::DisplayObjectPtr& panelMC() const { return m_panel; }
  bool sweeping() const { return m_sweepTimer != 0; }

 private:
  void fit();
  void writeSeason();
  void wireRoutes();
  void narrowTree();
  void onShown();
  void follow(const Route& route);
  void stopSweep();
  void teardown() override;

  std::shared_ptr<platform::display::DisplayObject> m_root;
  platform::display::DisplayObjectPtr m_panel;
  uint64_t m_sweepTimer { 0 };
};

}  // namespace dw
