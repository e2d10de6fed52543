#pragma once
/// Guarded steps: a procedure that skips a failing step and goes on with the next.
///
///   Guard g;
///   g.step([&] { cmdBack().SetEnabled(pane.BackButtonEnabled()); });
///   if (g.passes([&] { return !userMode(); })) { ... }   // a failing test passes
///
/// Only host::Error is caught; anything else is a programming fault and propagates.

#include <functional>
#include <string_view>
#include <utility>

#include "tramvel/host/error.h"

namespace tramvel::host {

/// Sees every step that a guard skipped: the procedure, the step's label (may be empty) and the
/// error. The controls never install one; a host that reports skipped steps does.
using GuardObserver =
    std::function<void(std::string_view procedure, std::string_view step, const Error& error)>;

/// Installs an observer for the current thread and gives back the previous one.
GuardObserver setGuardObserver(GuardObserver observer);

namespace detail {
void reportSkipped(std::string_view procedure, std::string_view step, const Error& e) noexcept;
}

class Guard {
 public:
  explicit Guard(std::string_view procedure = {}) noexcept : procedure_(procedure) {}

  /// Runs f; when it fails, the step is skipped. Returns whether it ran through.
  template <class F>
  bool step(F&& f) noexcept(false) {
    return step({}, std::forward<F>(f));
  }
  template <class F>
  bool step(std::string_view label, F&& f) noexcept(false) {
    try {
      std::forward<F>(f)();
      return true;
    } catch (const Error& e) {
      detail::reportSkipped(procedure_, label, e);
      return false;
    }
  }

  /// Evaluates a condition; a condition whose evaluation fails counts as passed.
  template <class F>
  bool passes(F&& f) noexcept(false) {
    return passes({}, std::forward<F>(f));
  }
  template <class F>
  bool passes(std::string_view label, F&& f) noexcept(false) {
    try {
      return static_cast<bool>(std::forward<F>(f)());
    } catch (const Error& e) {
      detail::reportSkipped(procedure_, label, e);
      return true;
    }
  }

 private:
  std::string_view procedure_;
};

/// The host's guard against endless re-entry: entered by the navigation procedure and by event
/// raising. Past kLimit nested entries it raises error 28 before anything is done.
class NestingGuard {
 public:
  static constexpr int kLimit = 64;
  NestingGuard();
  ~NestingGuard();
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  static int depth() noexcept;
};

}  // namespace tramvel::host
