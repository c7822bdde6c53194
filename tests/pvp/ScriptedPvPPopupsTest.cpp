// Two clients in one custom PvP room through the local server, each the client program playing its input script
// headless (fixtures/scripts/pvp-popups-host.txt and pvp-popups-guest.txt): the host invites the guest from the
// room's invite popup, the guest accepts the lobby notice and comes in; the host's wardrobe equips a weapon and a pet
// with its third skill off, and the guest sees the host's fighter drawn again; the host's skill picker sends a debuff
// skill. A picture of each popup and of both sides (snapshots/pvp-popups/).
#include <gtest/gtest.h>

#include "support/TwoClientRoad.h"

namespace dw::test {
namespace {

TEST(ScriptedPvPPopups, AnInvitationBringsTheGuestAndTheWardrobesGearDressesTheHostOnTheGuestsSide) {
  TwoClientRoad road { "pvp-popups",
                       "pvp-popups-host.txt",
                       "pvp-popups-guest.txt",
                       "pvp-popups-room.png",
                       { "pvp-popups-room.png", "pvp-invite-popup.png", "pvp-wardrobe.png", "pvp-wardrobe-pet.png",
                         "pvp-popups-host-dressed.png", "pvp-skill-picker.png", "pvp-invite-notice.png",
                         "pvp-opponent-dressed.png" } };
  playTwoClientRoad(road);
}

}  // namespace
}  // namespace dw::test
