#pragma once
// The divine tree, the external screen "DivineTree" (swfpanels/DivineTree,
// parts under panelMC), opened by the event menu. The player plants one of six
// trees of the game-data record "divinetree", waters it through two growth
// levels and harvests it once fully grown; harvests count toward eight
// milestones, a harvest leaderboard and the XP and gold bonus tiers. The server
// ("DivineTree") holds the tree: the screen asks for its state when it opens,
// sends one call per action and draws the state each reply carries. Art:
// fixtures/art/Exchanges.cpp.
//
// The tree picture `tree` has a frame a tree (1-6), each holding levelMC with a
// frame a growth level (1-3).
//
// What a caller may rely on:
// - Every figure of a reply is read with its range; a refused or unreadable
// reply changes nothing and says so.
// - Balances in a reply replace the player's; the screen deducts nothing
// itself.
// - Player names are escaped (Character::colorifyText).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/amf/Reply.h"
#include "components/Pager.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;

class DivineTree : public Screen {
 public:
  static constexpr std::string_view NAME = "DivineTree";
  static constexpr std::string_view SERVICE = "DivineTree";
  static constexpr int TREES = 6, MILESTONES = 8, BUFFS = 5, ROWS = 10, GROWN = 3;
  static constexpr std::string_view UNAVAILABLE = "Divine Tree data is unavailable.";
  static constexpr std::string_view INVALID_TREE = "Invalid Divine Tree selection.";
  static constexpr std::string_view BUY_WATER = "Are you sure that you want to buy water for 10 tokens?";

  struct Tree {
    platform::Value id;
    std::string name, description, prize;
  };
  struct Milestone {
    std::string id;  // "%s" replaced by the gender digit
    int64_t requirement { 0 }, quantity { 0 };
  };
  struct Buff {
    std::string text, description;
    int64_t requirement { 0 };
  };
  struct Settings {
    std::vector<Tree> trees;
    std::vector<int64_t> experience;
    std::vector<Milestone> milestones;
    std::vector<Buff> buffs;
    std::string rules;
  };
  // The record "divinetree", or the reason it cannot be used (none in the game
  // data, no trees or milestones, a figure out of its range).
  static Typed<Settings> readSettings();

  struct State {
    int64_t level { 0 }, experience { 0 }, chance { 0 }, tree { 1 }, totalHarvest { 0 };
  };
  static Typed<State> readState(const platform::Value& data);
  // The growth points of a level: the table's entry at the level held between 1
  // and the last index; 0 without a table.
  static int64_t requirementOf(const std::vector<int64_t>& table, int64_t level);

  struct Row {
    platform::Value charId;
    std::string name;
    int64_t kill { 0 };
    platform::Value sets;
  };
  struct Board {
    std::vector<Row> rows;
    int64_t playerRank { 0 }, playerKill { 0 };
  };
  static Typed<Board> readBoard(const platform::Value& reply);

  DivineTree(main& shell, const std::shared_ptr<platform::display::DisplayObject>& movie);
  ~DivineTree() override;

  const std::optional<State>& state() const { return m_state; }
  int previewTree() const { return m_previewTree; }
  int boardPage() const { return m_pager.page(); }
  int boardPages() const { return m_pager.pages(); }

 private:
  // One call of the event's service at a time, under the cover; a refusal is told the short way and a fault says
  // so.
  void send(std::string_view method, platform::Value extra, std::function<void(const Reply&)> done);
  void wireControls();

  void onState(const Reply& reply);
  bool hold(const platform::Value& data);
  void draw();
  void drawStrip();
  void drawFrame();
  void drawTreePicture(const platform::display::DisplayObjectPtr& picture, int64_t tree, int64_t level) const;

  void openList();
  void openPreview(int tree);
  void closePlanting();
  void plant(int tree);
  void water();
  void onWatered(const Reply& reply);
  void wateringEnded();
  void confirmWater();
  void buyWater();
  bool applyBalances(const platform::Value& reply);
  void harvest();
  void onHarvest(const Reply& reply);

  void openMilestones();
  void onMilestones(const Reply& reply);
  void claim(int slot);
  void onClaimed(const Reply& reply);
  void closeMilestones();

  void askBoard();
  void onBoard(const Reply& reply);
  void drawBoard();
  void closeBoard();
  void emptyHeads();

  void openBuffs();
  void openRules();
  void teardown() override;

  Settings m_settings;
  bool m_usable { false }, m_redrawAfterWatering { false };
  std::optional<State> m_state;
  int m_previewTree { -1 };
  std::vector<std::pair<platform::display::DisplayObjectPtr, int>> m_plantControls;
  Board m_board;
  Pager m_pager { ROWS };
  std::vector<std::shared_ptr<OutfitManager>> m_heads;
};

}  // namespace dw
