#pragma once
// Screens, popups and external-screen controllers by qualified name. Each class registers itself with one line
// beside its definition, and main.loadPanel / main.loadExternalSwfPanel make it from the name:
//
//   DW_REGISTER_SCREEN("Panels.Village", Village);          // made with (main&, const platform::Value& argument)
//   DW_REGISTER_FEATURE("SlotMachineEvent", SlotMachine);   // "yoq.duskwarden.features.SlotMachineEvent",
//                                                           // made with (main&, the screen's art)
//
// A screen is a display object (usually a Screen of the screen kit, shell/Screen.h); it is destroyed through
// Destroyable when it has one. A controller of an external screen is not itself shown: it wires the art that its
// movie brought.
#include <memory>
#include <string>
#include <string_view>

#include "com/utils/GF.h"
#include "platform/display/MovieClip.h"
#include "platform/movie/ClassRegistry.h"
#include "platform/value/Value.h"

namespace dw {

class main;

using ScreenRegistry = platform::movie::ClassRegistry<platform::display::DisplayObject, main&, const platform::Value&>;
using FeatureRegistry =
    platform::movie::ClassRegistry<Destroyable, main&, const std::shared_ptr<platform::display::DisplayObject>&>;

// The qualified name under which the controller of an external screen is registered.
inline constexpr std::string_view FEATURE_PACKAGE = "yoq.duskwarden.features.";
inline std::string featureClassName(std::string_view screenName) {
  return std::string(FEATURE_PACKAGE) + std::string(screenName);
}

// Registers one feature class under the name of each member of a table: external screens that share one
// implementation and differ by a row of data (the member), made with (main, the screen's art, the member). The
// members must live as long as the program (a table of constants).
template <class Class, class Members>
bool registerFeatureMembers(const Members& members) {
  for (const auto& member : members)
    FeatureRegistry::instance().add(featureClassName(member.name), [&member](main& shell, const auto& art) {
      return std::make_shared<Class>(shell, art, member);
    });
  return true;
}
template <class Class, class Member>
bool registerFeatureMember(const Member& member) {
  return FeatureRegistry::instance().add(featureClassName(member.name), [&member](main& shell, const auto& art) {
    return std::make_shared<Class>(shell, art, member);
  });
}

}  // namespace dw

#define DW_REGISTER_SCREEN(Name, Class) DW_REGISTER_CLASS(::dw::ScreenRegistry, std::string(Name), Class)
#define DW_REGISTER_FEATURE(Name, Class) DW_REGISTER_CLASS(::dw::FeatureRegistry, ::dw::featureClassName(Name), Class)
// A feature class under each member's name of a table (registerFeatureMembers), or under one member's.
#define DW_REGISTER_FEATURE_MEMBERS(Class, Members)                                            \
  [[maybe_unused]] static const bool DW_REGISTRY_CONCAT(dw_registered_members_, __COUNTER__) = \
      ::dw::registerFeatureMembers<Class>(Members)
#define DW_REGISTER_FEATURE_MEMBER(Class, Member)                                              \
  [[maybe_unused]] static const bool DW_REGISTRY_CONCAT(dw_registered_members_, __COUNTER__) = \
      ::dw::registerFeatureMember<Class>(Member)
