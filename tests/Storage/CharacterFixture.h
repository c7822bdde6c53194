#pragma once
// Shared by the player-record tests: a fresh record for every case, and a HUD that counts its redraws.
#include <gtest/gtest.h>

#include "Storage/Character.h"

namespace dw::test {

class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override { Character::reset(); }
  void TearDown() override { Character::reset(); }
};

struct CountingHud : CharacterHud {
  int basic = 0;
  int frame = 0;
  void setBasicData() override { ++basic; }
  void loadFrame() override { ++frame; }
};

}  // namespace dw::test
