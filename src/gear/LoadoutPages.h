#pragma once
// The loadout editors by class name: the preset wardrobe ("Wardrobe"), its skill page ("SkillInventory") and the
// pet page ("PetInventory"). Each is made with (main, its page clip, its host) by the host that opens it:
//
//   DW_REGISTER_LOADOUT_PAGE("SkillInventory", SkillInventory);
//   auto page = LoadoutPages::make("SkillInventory", shell, skillMC, wardrobe);   // null for an unknown name
//
// The page clip belongs to the host's movie and stays where it is: a page drives its named parts, hides the clip
// when it closes and never takes it out of its parent. The host is the screen that built the page (the preset
// screen, the preset wardrobe or the room wardrobe); a page keeps it weakly and finds what it needs of it by type.
#include <functional>
#include <memory>
#include <string_view>

#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/ClassRegistry.h"
#include "platform/value/Value.h"
#include "shell/Screen.h"

namespace dw {

class main;

using LoadoutPageRegistry =
    platform::movie::ClassRegistry<Destroyable, main&, const std::shared_ptr<platform::display::MovieClip>&,
                                   const std::shared_ptr<platform::display::DisplayObject>&>;

struct LoadoutPages {
  static std::shared_ptr<Destroyable> make(std::string_view name, main& shell,
                                           const std::shared_ptr<platform::display::MovieClip>& clip,
                                           const std::shared_ptr<platform::display::DisplayObject>& host) {
    if (!clip) return nullptr;
    return LoadoutPageRegistry::instance().make(name, shell, clip, host);
  }
};

// The pet page's skill switches, which the preset wardrobe repaints after each successful save.
class PetSkillSwitches {
 public:
  virtual ~PetSkillSwitches() = default;
  virtual void refreshSkillToggles() = 0;
};

// What the pet page needs of a room wardrobe, whose pet page runs in room mode: the room gear record it edits
// (`pet`, the chosen pet id; `pet_skills_off`, the skill switches, maybe missing), the pet choice and the switch
// of one skill by its index.
class RoomPetHost {
 public:
  static constexpr bool isPvpRoom = true;
  virtual ~RoomPetHost() = default;
  virtual const platform::Value& roomGear() const = 0;
  virtual void setRoomPet(const platform::Value& pet) = 0;
  virtual void toggleRoomPetSkill(int index) = 0;
};

// The page clip's place in its parent. The screen kit takes a given art as its own child; a page lists this base
// before Screen, so the place is read first, and puts the clip back with restorePlace() in its constructor.
class LoadoutPlace {
 protected:
  explicit LoadoutPlace(const std::shared_ptr<platform::display::MovieClip>& clip) {
    if (!clip || !clip->parent()) return;
    m_parent = std::dynamic_pointer_cast<platform::display::DisplayObjectContainer>(clip->parent()->shared_from_this());
    if (m_parent) m_index = m_parent->getChildIndex(clip.get());
  }
  void restorePlace(const std::shared_ptr<platform::display::DisplayObject>& clip) {
    if (m_parent && clip) m_parent->addChildAt(clip, m_index);
    m_parent.reset();
  }

 private:
  std::shared_ptr<platform::display::DisplayObjectContainer> m_parent;
  int m_index { 0 };
};

// How the loadout screens call: every outcome reaches the handler, which tells a refusal its own way, and a call that
// brought no reply reads as an empty record. The session goes first, or inside the command's list.
inline Screen::Call toHandler(std::function<void(const Reply&)> handler, Screen::Session session) {
  return Screen::Call { .session = session, .refused = handler, .faulted = [handler](const platform::Value&) {
                         const platform::Value none = platform::Value::object();
                         handler(Reply(none));
                       } };
}

}  // namespace dw

#define DW_REGISTER_LOADOUT_PAGE(Name, Class) DW_REGISTER_CLASS(::dw::LoadoutPageRegistry, std::string(Name), Class)
