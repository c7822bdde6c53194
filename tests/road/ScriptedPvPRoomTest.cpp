// Two clients in one custom PvP room through the local server, each the client program playing its input script
// headless (fixtures/scripts/pvp-room-host.txt and pvp-room-guest.txt): the host creates the room on a stage of
// page 2, the guest joins by id and password once the room stands, both are dressed, chat, get ready and start into
// the battle screen; the local server ends it on both sides, the host's rematch is accepted from the guest's notice
// and the next battle starts in place of the result panel; both close its result back into the lobby. A picture of
// each screen on each side (snapshots/pvp-room/).
#include <gtest/gtest.h>

#include "support/TwoClientRoad.h"

namespace dw::test {
namespace {

TEST(ScriptedPvPRoom, TwoClientsMeetInACustomRoomChatGetReadyAndStartTheBattle) {
  TwoClientRoad road { "pvp-room",
                       "pvp-room-host.txt",
                       "pvp-room-guest.txt",
                       "pvp-room-created.png",
                       { "pvp-create-room.png", "pvp-room-created.png", "pvp-room-host-ready.png",
                         "pvp-battle-host.png", "pvp-result-host.png", "pvp-result-host-rematch.png",
                         "pvp-lobby-after-battle.png", "pvp-join-room.png", "pvp-room-guest.png",
                         "pvp-room-guest-ready.png", "pvp-battle-guest.png", "pvp-rematch-invite.png",
                         "pvp-result-guest.png" } };
  playTwoClientRoad(road);
}

}  // namespace
}  // namespace dw::test
