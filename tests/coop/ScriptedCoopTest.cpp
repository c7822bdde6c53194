// The co-op lobby, room list and room screen as the player meets them: their input script (fixtures/scripts/coop-lobby.txt)
// played headless against the local server through the application object, with a picture of each step
// (snapshots/coop/), and the frames the co-op channel heard from the client on the way.
#include <gtest/gtest.h>

#include <filesystem>

#include "../road/RoadScript.h"
#include "app/RealStart.h"
#include "platform/render/Png.h"
#include "platform/runtime/Clock.h"
#include "support/CoopPeer.h"
#include "support/ListReads.h"

namespace dw::test {
namespace {

using platform::Value;

// Plays the script through the application object, checks that each picture was saved at the stage's size, and
// gives every frame the co-op channel heard on the way.
void playScript(const char* script, const char* folder, std::initializer_list<const char*> pictures, Value& heard) {
  RealStart start;
  ASSERT_TRUE(start.serverUp()) << start.serverError();
  const std::string saved = std::string(DW_BINARY_DIR) + "/snapshots/" + folder;
  std::filesystem::remove_all(saved);
  {
    app::Application app(start.options(std::string(DW_SOURCE_DIR) + "/fixtures/scripts/" + script, saved));
    PictureTexts texts;
    texts.watch(app);
    ASSERT_EQ(app.run(), 0) << app.script()->error();
    expectReadablePictures(texts);
  }
  for (const char* picture : pictures) {
    auto read = platform::readPng(saved + "/" + picture);
    ASSERT_TRUE(read) << picture;
    EXPECT_EQ(read->width(), 1920) << picture;
  }
  platform::Runtime runtime(std::make_shared<platform::RealClock>());
  CoopPeer peer(runtime, start.server().wsUrl("/"));
  auto waitFor = [&](const std::function<bool()>& pred) { return runtime.runUntil(pred, 5000); };
  ASSERT_TRUE(peer.connect(waitFor));
  heard = peer.received(waitFor);
}

TEST(ScriptedCoop, TheLobbyChatsListsTheRoomsJoinsAPrivateOneGetsReadyAndCloses) {
  Value heard;
  playScript("coop-lobby.txt", "coop",
             { "coop-lobby.png", "coop-chat.png", "coop-rooms.png", "coop-rooms-2.png", "coop-password.png",
               "coop-room.png", "coop-room-ready.png", "coop-closed.png" },
             heard);
  ASSERT_FALSE(HasFatalFailure());

  // What the channel heard: the announcement, the chat line, two room lists asked for, one join with the password
  // as typed, and the close's "disconnect"; nothing for the full room.
  ASSERT_EQ(framesOf(heard, "setCharacterInfo").size(), 1u);
  EXPECT_EQ(ITEM_OF(framesOf(heard, "setCharacterInfo"), 0)["characterName"], "Kaito");
  EXPECT_EQ(framesOf(heard, "globalMessage"),
            (std::vector<Value> { { { "action", "globalMessage" }, { "message", "Hello raid!" } } }));
  EXPECT_EQ(framesOf(heard, "pveManager", "getRooms").size(), 1u);
  EXPECT_EQ(
      framesOf(heard, "pveManager", "joinRoom"),
      (std::vector<Value> {
          { { "action", "pveManager" }, { "function", "joinRoom" }, { "roomId", "502" }, { "password", "lotus2" } } }));
  EXPECT_EQ(framesOf(heard, "pveManager", "setReady").size(), 1u);
  EXPECT_EQ(framesOf(heard, "pveManager", "backToLobby").size(), 1u);
  EXPECT_EQ(framesOf(heard, "disconnect").size(), 1u);
}

TEST(ScriptedCoop, TheCreateRoomDialogPicksABossAModeAndAPrivateRoomThatOpensTheRoomScreen) {
  Value heard;
  playScript("coop-create-room.txt", "coop-create-room",
             { "coop-create-room.png", "coop-create-room-boss.png", "coop-create-room-event.png",
               "coop-create-room-private.png", "coop-create-room-done.png" },
             heard);
  ASSERT_FALSE(HasFatalFailure());

  // What the channel heard: one room made, private, on the boss and difficulty picked last, both costs equal.
  const auto made = framesOf(heard, "pveManager", "createRoom");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0], Value({ { "action", "pveManager" },
                             { "function", "createRoom" },
                             { "bossId", 0 },
                             { "fightMode", "hard" },
                             { "petsAllowed", true },
                             { "publicRoom", false },
                             { "password", "lotus2" },
                             { "hostCostEnergy", 20 },
                             { "joinCostEnergy", 20 } }));
}

}  // namespace
}  // namespace dw::test
