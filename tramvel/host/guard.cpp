#include "tramvel/host/guard.h"

namespace tramvel::host {

namespace {
thread_local GuardObserver observer;
thread_local int nesting = 0;
}  // namespace

GuardObserver setGuardObserver(GuardObserver o) {
  std::swap(observer, o);
  return o;
}

namespace detail {
void reportSkipped(std::string_view procedure, std::string_view step, const Error& e) noexcept {
  if (!observer) return;
  try {
    observer(procedure, step, e);
  } catch (...) {
    // An observer must not change what the guarded procedure does.
  }
}
}  // namespace detail

NestingGuard::NestingGuard() {
  if (nesting >= kLimit) raise(errc::OutOfStackSpace);
  ++nesting;
}

NestingGuard::~NestingGuard() { --nesting; }

int NestingGuard::depth() noexcept { return nesting; }

}  // namespace tramvel::host
