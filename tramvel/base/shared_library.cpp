/*
 * Opens a shared library once, on first use, and looks up functions in it. The handle is set
 * inside call_once and only read afterwards; the error text changes with each lookup, so a mutex
 * guards it.
 */
#include "tramvel/base/shared_library.h"

#include <dlfcn.h>

namespace tramvel::base {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> names)
    : names_(names.begin(), names.end()) {}

bool SharedLibrary::available() {
  std::call_once(opened_, [this] {
    std::string why;
    for (const std::string& name : names_) {
      // Local: its names stay out of the program's own symbol lookups.
      if ((handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL))) return;
      if (why.empty()) why = dlerror();
    }
    std::lock_guard lock(mutex_);
    error_ = why.empty() ? "no library name given" : why;
  });
  return handle_ != nullptr;
}

void* SharedLibrary::symbol(const char* name) {
  // This must come before the lock, because a failed opening takes the same non-recursive mutex.
  if (!available()) return nullptr;
  void* address = dlsym(handle_, name);
  std::lock_guard lock(mutex_);
  error_ = address ? std::string() : "no function " + std::string(name) + " in " + names_.front();
  return address;
}

std::string SharedLibrary::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

}  // namespace tramvel::base
