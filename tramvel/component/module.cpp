// The library file's four entry points. Each hands over to the module server; no error
// crosses them as an exception.

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "tramvel/component/library.h"
#include "tramvel/component/tramvel_module.h"

namespace {

namespace status = tramvel::host::status;
// handOver passes the server's status on unchanged, so the C macros must have the same values as
// the host's own codes; a mismatch stops the build here.
static_assert(TRAMVEL_OK == status::Ok && TRAMVEL_FALSE == status::False &&
              TRAMVEL_E_INVALIDARG == status::InvalidArgument &&
              TRAMVEL_E_CLASSNOTAVAILABLE == status::ClassNotAvailable &&
              TRAMVEL_E_NOINTERFACE == status::NoInterface && TRAMVEL_E_FAILED == status::Failed);

// The path of this library file, for the registry.
std::string moduleFile() {
  // Looking up the address of a function in this library finds this library's path and not the
  // host program's. A failed lookup gives an empty path.
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) || !info.dli_fname) return {};
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved)) return resolved;
  return info.dli_fname;
}

template <class F>
int32_t handOver(F&& f) noexcept {
  // Building the server and working out moduleFile() both happen inside this try, so their
  // exceptions become Failed too. One that got past the noexcept would end the host process.
  try {
    return f(tramvel::component::moduleServer());
  } catch (...) {
    return status::Failed;
  }
}

}  // namespace

#define TRAMVEL_EXPORT __attribute__((visibility("default")))

extern "C" {

TRAMVEL_EXPORT int32_t DllRegisterServer(TramvelRegistry* registry) {
  return handOver([&](auto& server) { return server.RegisterServer(registry, moduleFile()); });
}

TRAMVEL_EXPORT int32_t DllUnregisterServer(TramvelRegistry* registry) {
  return handOver([&](auto& server) { return server.UnregisterServer(registry); });
}

TRAMVEL_EXPORT int32_t DllGetClassObject(const char* clsid, const char* iid, void** classObject) {
  // Cleared first, so that the caller finds null even when the server throws.
  if (classObject) *classObject = nullptr;
  return handOver([&](auto& server) { return server.GetClassObject(clsid, iid, classObject); });
}

TRAMVEL_EXPORT int32_t DllCanUnloadNow(void) {
  return handOver([](auto& server) { return server.CanUnloadNow(); });
}
}
