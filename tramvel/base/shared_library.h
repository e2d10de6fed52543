#pragma once
/// A system library opened when it is first needed, so that a program pays for loading it
/// (and what it links in turn) only when a command uses it: `tramvel render` never decodes a
/// JPEG nor lays out a graph, and start-up is most of what it costs.
///
///   static SharedLibrary jpeg({"libjpeg.so.62", "libjpeg.so"});
///   auto* create = TRAMVEL_LIBRARY_FUNCTION(jpeg, jpeg_CreateDecompress);
///   if (!create) ... jpeg.error() says why ...

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

/// The function of the library that the declaration f names, with f's type, or nullptr: the
/// name and the type come from the one declaration, so that they cannot disagree.
#define TRAMVEL_LIBRARY_FUNCTION(library, f) (library).function<decltype(f)>(#f)

namespace tramvel::base {

class SharedLibrary {
 public:
  /// The library's file names, tried in turn: its versioned name first.
  SharedLibrary(std::initializer_list<const char*> names);
  ~SharedLibrary() = default;  // kept open: the functions taken from it stay valid
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  /// Opens the library on the first call; whether one of the names opened.
  bool available();
  /// The function of that name, or nullptr when the library or the function is missing.
  template <class F>
  F* function(const char* name) {
    return reinterpret_cast<F*>(symbol(name));
  }
  void* symbol(const char* name);
  /// Why the library or the last function asked for is missing; empty when nothing is.
  std::string error() const;

 private:
  std::vector<std::string> names_;
  std::once_flag opened_;
  void* handle_ = nullptr;
  mutable std::mutex mutex_;
  std::string error_;
};

}  // namespace tramvel::base
