#pragma once
// The co-op create-room popup "Popups.PVE_CreateRoom", opened by the lobby's create-room button (a new one each
// time). It asks "PveService.executeService" "getCreateRoomOptions" (the reply is kept whatever its status, none
// counting as an empty record), decodes its three pictures one after another, then builds the create-room dialog
// (CoopCreateRoomLayout) over its own art with the dialog data of buildData, and shows itself. Create sends the
// dialog's record through the lobby's connection with the loading overlay on; the lobby's "createRoomResponse"
// closes it and opens the room screen, or says why the room was refused and leaves the choice as it was.
//
// Boss bodies and parts load on the popup's own loader queue (QUEUE_CONNECTIONS at a time); closing clears it, so
// loads under way deliver nothing. A popup closed before its pictures are decoded builds nothing and the loading
// overlay goes.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "coop/CoopCreateRoomLayout.h"
#include "coop/PVE_Menu.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace platform {
class LoaderQueue;
}

namespace dw {

class PVE_CreateRoom : public Screen, public CoopPopup {
 public:
  static constexpr std::string_view NAME = "Popups.PVE_CreateRoom";
  static constexpr std::string_view GAME_FONT = "Franklin Gothic Demi";
  static constexpr int QUEUE_CONNECTIONS = 4;
  static constexpr int ICON_WAIT_FRAMES = 200;
  static constexpr double HELP_SIZE = 68;
  static constexpr double MOST_BODY_SCALE = 1.6;

  // The dialog data {difficulties, bosses} of a "getCreateRoomOptions" reply (any value; what is missing takes its
  // default), with the lobby's boss table (ten rows of three enemy ids). A reply with a figure that does not stand
  // (outside its range, or no figure) is not used at all: the data is the defaults', and refusal says why.
  static platform::Value buildData(const platform::Value& options,
                                   const std::vector<std::array<std::string, 3>>& bossSwfs,
                                   std::string* refusal = nullptr);

  PVE_CreateRoom(main& shell, const platform::Value& argument = nullptr);

  // setDisplay: hidden, the loading overlay on, the options asked for.
  void setMenu(const std::shared_ptr<PVE_Menu>& lobby, const platform::Value& data) override;
  void onClose() override;

  CoopCreateRoomLayout* layout() const { return m_layout.get(); }
  const platform::Value& options() const { return m_options; }
  // Whether the options and pictures are still on their way.
  bool pending() const { return covered(); }

  // The dialog's services (public for the dialog's callbacks and the tests).
  void loadBoss(const std::string& enemyId, const CoopCreateRoomLayout::Container& holder, double fitWidth,
                double fitHeight);
  void loadPart(const std::string& enemyId, const CoopCreateRoomLayout::Container& holder,
                CoopCreateRoomLayout::PartArrived done);
  void loadIcon(const std::string& id, const CoopCreateRoomLayout::Container& holder, double size);
  void animate(const platform::display::DisplayObjectPtr& node, bool on);
  // How many standby loops run now.
  size_t loops() const;

 private:
  using MovieArrived = std::function<void(const std::shared_ptr<const platform::movie::Movie>&,
                                          const std::shared_ptr<platform::display::MovieClip>&)>;
  void getCreateRoomOptionsResponse(const platform::Value& reply);
  void decodeNext(size_t index);
  void buildLayout();
  void onLayoutCreate(const platform::Value& record);
  void onBossInfo(const platform::Value& boss);
  void loadEnemy(const std::string& enemyId, MovieArrived arrived);
  void onQueueItem(const std::string& key, bool failed);
  void stopLoop(platform::display::MovieClip* clip);
  void teardown() override;

  std::weak_ptr<PVE_Menu> m_lobby;
  platform::Value m_options;
  std::array<CoopCreateRoomLayout::Picture, 3> m_pictures;  // battle score, gedo, event label
  std::unique_ptr<CoopCreateRoomLayout> m_layout;
  std::shared_ptr<platform::LoaderQueue> m_queue;
  std::map<std::string, MovieArrived> m_loads;
  uint64_t m_serial { 0 };
  // The standby loops by clip; a clip that goes ends its loop with it.
  std::map<const platform::display::MovieClip*,
           std::pair<std::weak_ptr<platform::display::MovieClip>, platform::display::EventListenerId>>
      m_loopsByClip;
};

}  // namespace dw
