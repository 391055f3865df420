#pragma once
// Libraries the game opens when it first needs them rather than at start (libcurl, SDL2_image,
// SDL2_ttf, fontconfig): a start that never uses them never pays for loading them, and one
// without them goes on and says why. An opened library stays open for the process.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class SharedLibrary {
 public:
  // `what` names the library in reasons ("SDL2_ttf").
  explicit SharedLibrary(std::string_view what) : what_(what) {}

  // Opens the first of `names` that loads. False, with every attempt's error in the reason,
  // when none does.
  template <class Names>
  bool Open(const Names& names) {
    for (const auto& name : names)
      if (TryOpen(std::string(name))) return true;
    return NoneOpened();
  }
  bool Open(std::initializer_list<const char*> names) {
    return Open<std::initializer_list<const char*>>(names);
  }

  // Looks `name` up into `out`. Every name is looked up, so the reason names the first that
  // is missing.
  template <class F>
  void Find(const char* name, F& out) {
    out = reinterpret_cast<F>(Symbol(name));
  }

  // After the lookups: true when every one was found; else the library is closed again.
  bool AllFound();
  const std::string& Why() const { return why_; }

 private:
  bool TryOpen(const std::string& name);
  bool NoneOpened();
  void* Symbol(const char* name);

  std::string what_;
  std::string tried_;
  std::string why_;
  void* lib_ = nullptr;
  bool missing_ = false;
};

}  // namespace engine
