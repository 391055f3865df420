/*
 * Opens a library with dlopen, resolves its symbols and gathers the reasons for failure; callers
 * open first, then look up each name, then ask AllFound.
 */
#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace engine {

bool SharedLibrary::TryOpen(const std::string& name) {
  // RTLD_NOW makes unresolved references fail here, not at a later call.
  if ((lib_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL))) return true;
  const char* e = dlerror();
  tried_ += (tried_.empty() ? "" : "; ") + (e ? std::string(e) : name);
  return false;
}

bool SharedLibrary::NoneOpened() {
  why_ = what_ + " could not be loaded (" + (tried_.empty() ? "no name given" : tried_) + ")";
  return false;
}

void* SharedLibrary::Symbol(const char* name) {
  void* p = lib_ ? dlsym(lib_, name) : nullptr;
  if (!p && !missing_) {
    missing_ = true;
    why_ = what_ + " has no " + name;
  }
  return p;
}

bool SharedLibrary::AllFound() {
  if (!lib_) return false;
  if (!missing_) return true;
  dlclose(lib_);
  lib_ = nullptr;
  return false;
}

}  // namespace engine
