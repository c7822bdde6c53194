#pragma once
// The co-op room screen "Popups.PVE_RoomInfo": one room while its players gather, drawn from each room record the
// co-op server sends (the lobby calls setMenu with every "updateRoom"): the id and password, the boss preview and
// difficulty, scores and energy cost, three player slots (figure, name, level, host mark, ready tick, the host's kick
// button on the others) and the room chat. A player who is not the host marks themself ready; the host starts once
// every filled slot is ready (the server marks the host ready, so a host alone can start); the close button goes
// back to the lobby. Requests go through the lobby's connection; every one but the chat shows the loading overlay.
//
// A slot's figure is dressed again only when the character in it changes. The boss preview loads each part once:
// one body for a limb or triple boss, three parts otherwise, each placed by PREVIEW_OFFSET; in a staff build a staff
// account can move and scale the parts and read their entries off the screen (coop/PveLayoutMode).
//
// A room record whose figures do not stand (a boss index outside the table, more than three players, a level that is
// no level) is not drawn: the screen keeps what it showed and says so.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coop/PVE_Menu.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class OutfitManager;
class PveLayoutMode;

class PVE_RoomInfo : public Screen, public CoopPopup {
 public:
  static constexpr std::string_view NAME = "Popups.PVE_RoomInfo";
  static constexpr int SLOTS = 3;
  static constexpr double PREVIEW_SCALE = 0.8;
  static constexpr double INFO_GAP = 6, INFO_MIN = 24, INFO_MAX = 56, INFO_GROWTH = 1.2;
  static constexpr std::string_view INFO_BUTTON = "bossInfoBtn";
  struct Offset {
    double x, y, scale;
  };
  static const std::map<std::string, Offset, std::less<>>& PREVIEW_OFFSET();
  // The create-room popup's boss names by index.
  static constexpr std::array<std::string_view, 10> BOSS_NAMES = {
    "Kyunoki", "Tootetsu", "Zeus",        "Minotaur",  "Cerberus",
    "Griffin", "Wanyudo",  "Gashadokuro", "Gedo Mazo", "Harvest Rainbow Turkey"
  };

  PVE_RoomInfo(main& shell, const platform::Value& argument = nullptr);

  void setMenu(const std::shared_ptr<PVE_Menu>& lobby, const platform::Value& room) override;
  void onClose() override;

  bool isHost() const { return m_isHost; }
  bool isReady() const { return m_isReady; }
  const platform::Value& room() const { return m_room; }
  // The character id whose figure each slot shows, -1 for none.
  const std::array<int64_t, SLOTS>& charIdLoaded() const { return m_charIdLoaded; }
  // How many figures were dressed so far (a redraw that changes nobody dresses none).
  int dressings() const { return m_dressings; }
  int enemyLoaded() const { return m_enemyLoaded; }
  int enemyToLoad() const { return m_enemyToLoad; }
  // The boss info button's title: the boss's name, "Boss" beyond the table.
  std::string bossTitle() const;
  void showBossInfo();
  // The staff layout mode of the boss preview, null unless it is on (a staff build and a staff account).
  PveLayoutMode* layoutMode() const { return m_layout.get(); }

 private:
  struct Player {
    bool filled { false };
    int64_t id { 0 };
    int64_t level { 0 };
    std::string name, resourceId;
    bool ready { false };
    platform::Value entry;
  };
  struct Room {
    int64_t hostId { 0 }, bossId { 0 }, hostCost { 0 }, joinCost { 0 };
    std::array<Player, SLOTS> players;
  };

  void onAddedToStage();
  void displayRoom(const Room& room);
  void displayEnemy();
  // The enemy ids of the room's boss from the lobby's table; none beyond it.
  std::vector<std::string> bossRow() const;
  void loadNextEnemy();
  void onEnemyLoad(const std::string& id, const platform::display::DisplayObjectPtr& movie);
  void addInfoButton();
  void onKick(int slot);
  void onReady();
  void onStart();
  void onChatKey(uint32_t charCode);
  void request(std::string_view function, platform::Value extra = platform::Value::object());
  void teardown() override;

  std::weak_ptr<PVE_Menu> m_lobby;
  platform::Value m_room;
  Room m_parsed;
  bool m_isHost { false }, m_isReady { false };
  std::array<int64_t, SLOTS> m_charIdLoaded { -1, -1, -1 };
  std::array<std::shared_ptr<OutfitManager>, SLOTS> m_outfits;
  int m_dressings { 0 };
  std::vector<std::string> m_enemies;
  int m_enemyLoaded { 0 }, m_enemyToLoad { 3 };
  bool m_enemyLoading { false };
  std::optional<int64_t> m_lastMessageTime;
  bool m_wired { false };
  std::shared_ptr<PveLayoutMode> m_layout;
};

}  // namespace dw
