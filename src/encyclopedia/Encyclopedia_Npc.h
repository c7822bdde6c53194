#pragma once
// The encyclopedia's NPC browser ("Panels.Encyclopedia_Npc", art of the same name): the non-player characters of
// the NPC catalogue that are not marked unavailable, in the browser frame (EncyclopediaBrowser.h), from the movies
// of the folder "npcs". A cell needs both the still picture and the NPC's own body in its movie.
//
// Parts beyond the frame's:
//   panelMC.npc_name   text    the selected NPC's name
//   panelMC.npc_mc     holder  its still picture
//   preview.enemyMc    holder  the preview's clip
#include <string_view>

#include "encyclopedia/EncyclopediaBrowser.h"

namespace dw {

class Encyclopedia_Npc : public EncyclopediaBrowser {
 public:
  static constexpr std::string_view NAME = "Panels.Encyclopedia_Npc";
  Encyclopedia_Npc(main& shell, const platform::Value& argument);

 protected:
  platform::Value rowOf(const std::string& id) const override;
};

}  // namespace dw
