#pragma once
// The outfit composer's services for the login road: the colour hooks of body parts painted from colour strings
// (the player's own hair and skin colours unless a figure's are given), the screen host emptied in one call, and
// whether clan logos are drawn on bodies. The shell keeps one instance, `main.outfit_manager`, made by the
// initialisation task.
//
// Colour strings hold two colours joined by "|": colour 1, then colour 2, each a number as text (decimal, or
// hexadecimal after "0x"; only the low 24 bits count). A missing or unreadable colour is 0 (black); the word
// "null" leaves that colour's hooks as drawn.
//
//   hooks           | colour 1 paints                         | colour 2 paints
//   hair colours    | `hair_color_1` in the hair / back hair  | `hair_color_2` in the hair / back hair
//   skin colours    | `skin_color` of each clothing part      | `skin_color` of the face
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display/DisplayObject.h"

namespace dw {

class OutfitManager {
 public:
  using DisplayObject = platform::display::DisplayObject;
  using DisplayObjectContainer = platform::display::DisplayObjectContainer;

  // How far below a part findNamedDescendant looks (the root's children are depth 0).
  static constexpr int MAX_HOOK_DEPTH = 6;

  // True at login when the server asks for clan logos on bodies (bodyLogoOn also counts staff accounts).
  static inline bool ENABLE_CLAN_LOGO_ON_BODY = false;
  static bool bodyLogoOn();

  // The two colours of a colour string; nullopt where the string says "null".
  struct Colours {
    std::optional<uint32_t> first, second;
  };
  static Colours parseColours(std::string_view text);

  // removeCharMc: clearing the manager's figure also empties the figure itself (the shell's instance does).
  explicit OutfitManager(bool removeCharMc = true) : m_removeCharMc(removeCharMc) {}

  // Colours of the next paints; nullopt means the player's own (Character::character_color_hair / _skin).
  std::optional<std::string> hair_colors, skin_colors, face_colors;

  // Paints `hair_color_1` and `hair_color_2` wherever they lie inside the hair or back-hair part.
  void addHairColor(DisplayObject* part) const;
  // Colour 1 of the skin colours on the clothing part's direct child `skin_color`.
  void addSkinColor(DisplayObject* part) const;
  // Colour 2 of the face colours on the face part's direct child `skin_color`.
  void addFaceColor(DisplayObject* face) const;

  // Removes every child of the container, first to last, without stopping or destroying them (the screen host and
  // battle layers are emptied this way). Their memory goes with their last reference, so there is nothing further
  // to ask of the runtime.
  static void removeChildsFromClips(DisplayObjectContainer* container);
  // The root's direct child of that name, else the first found searching each child in turn, down to
  // MAX_HOOK_DEPTH + 1 levels below the root; null when the root is not a container.
  static DisplayObject* findNamedDescendant(DisplayObject* root, std::string_view name, int depth = 0);
  // A flat tint of the hook (its red, green and blue become the colour, its alpha stays).
  static void paint(DisplayObject* hook, uint32_t colour);

  bool removeCharMc() const { return m_removeCharMc; }

 private:
  bool m_removeCharMc;
};

}  // namespace dw
