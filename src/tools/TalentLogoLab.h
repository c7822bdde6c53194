#pragma once
// The staff logo-fitting tool's register of drawn talent logos. Every screen that draws a talent logo hands it here
// with its talent id and the name of its placement table; for a staff account (type 99) with the staff tools on
// (Character::DEBUG_TOOLS) the logo is registered (weakly) and becomes the current one, and the fitting lab of a
// staff program (its hooks below) takes it to the keyboard. For every other account attach does nothing more than
// its diagnostic line, and a program without the lab has no hooks: the call costs a test of a pointer.
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace dw {

// Set by the staff lab: a logo became current (attach); the lab let go of the stage (detach).
struct TalentLogoLabHooks {
  void (*attached)(const platform::display::DisplayObjectPtr& logo) = nullptr;
  void (*detached)() = nullptr;
};

class TalentLogoLab {
 public:
  struct Attached {
    std::weak_ptr<platform::display::DisplayObject> logo;
    std::string talentId;
    std::string table;
  };
  using Hooks = TalentLogoLabHooks;

  // Frames between two steps of the lab's automatic mode.
  static inline int AUTO_FRAMES = 40;
  static inline Hooks hooks;

  // True while the staff tools are on.
  static bool enabled();
  // Registers the logo (dropping registered ones that are gone or off their slot) and makes it current, with its
  // position, talent id and table; nothing unless enabled, the account is a staff account and a logo is given.
  static void attach(const platform::display::DisplayObjectPtr& logo, const std::string& talentId,
                     const std::string& table = "PANEL");
  // Forgets every registered logo and the current one (the table name stays) and tells the lab.
  static void detach();
  // The current logo's placement as an entry of the talent logo placement tables, "" without a current logo.
  static std::string line();
  // The fit line of a logo: "PANEL.<table>   \"<id>\":[a,b,c,d,tx,ty],", the matrix of the logo's only child
  // followed by its own (or its own when it has none or several), a to d to 4 decimals, the translation in
  // twentieths of a pixel, each rounded halves upwards.
  static std::string fitLine(const platform::display::DisplayObject& logo, const std::string& table,
                             const std::string& talentId);

  static std::vector<Attached>& attached();
  static platform::display::DisplayObjectPtr current();
  static const std::string& currentId();
  // Position of the current logo among the registered ones, -1 without one.
  static int index();
  static const std::string& table();
  // The lab's moves: the registered logo at a position becomes current; the current entry takes another logo.
  static void select(int position);
  static void replaceCurrent(const platform::display::DisplayObjectPtr& logo, const std::string& talentId);
};

}  // namespace dw
