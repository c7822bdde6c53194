#pragma once
// A stand-in for the village HUD that counts its redraws: a test gives it to the player record as the HUD and
// checks that a balance written through the record redraws it.
#include "Storage/CharacterFields.h"
#include "platform/display/DisplayObject.h"

namespace dw::test {

class CountingHud : public platform::display::Sprite, public CharacterHud {
 public:
  void setBasicData() override { ++basic; }
  void loadFrame() override { ++frame; }
  int basic { 0 }, frame { 0 };
};

}  // namespace dw::test
