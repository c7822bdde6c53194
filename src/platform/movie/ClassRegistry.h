#pragma once
// A registry of the program's own classes by qualified name ("Panels.Village", "Popups.LevelUp"), so that a screen
// can be made from its name. A class registers itself with one line beside its definition:
//
//   using ScreenRegistry = platform::movie::ClassRegistry<Screen, main&, const platform::Value&>;
//   DW_REGISTER_CLASS(ScreenRegistry, "Panels.Village", Village);
//
// The macro adds a factory that calls the class's constructor with the registry's arguments. Registration runs
// during static initialisation; the registry itself is made on first use, so the order of files does not matter.
// A program must link the library that holds the registered classes whole, or the linker drops files that nothing
// else refers to, and their registrations with them: programs link ${DW_GAME_WHOLE} (src/CMakeLists.txt), not game.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::movie {

template <class Base, class... Args>
class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Base>(Args...)>;

  static ClassRegistry& instance() {
    static ClassRegistry registry;
    return registry;
  }

  // False (and the first factory kept) when the name is taken.
  bool add(std::string name, Factory factory) {
    if (!factory) return false;
    return m_factories.emplace(std::move(name), std::move(factory)).second;
  }
  bool has(std::string_view name) const { return m_factories.find(name) != m_factories.end(); }
  // A new instance, nullptr for an unknown name.
  std::shared_ptr<Base> make(std::string_view name, Args... args) const {
    auto it = m_factories.find(name);
    return it == m_factories.end() ? nullptr : it->second(std::forward<Args>(args)...);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [n, f] : m_factories) out.push_back(n);
    return out;
  }

 private:
  std::map<std::string, Factory, std::less<>> m_factories;
};

}  // namespace platform::movie

#define DW_REGISTRY_CONCAT_(a, b) a##b
#define DW_REGISTRY_CONCAT(a, b) DW_REGISTRY_CONCAT_(a, b)
#define DW_REGISTER_CLASS(Registry, Name, Class)                                                                 \
  [[maybe_unused]] static const bool DW_REGISTRY_CONCAT(dw_registered_, __COUNTER__) = Registry::instance().add( \
      Name, [](auto&&... args) { return std::make_shared<Class>(std::forward<decltype(args)>(args)...); })
