#pragma once
/// A form being loaded, and what the controls' walks over it have found so far. A load adds
/// each control at the end of the form's order and stores its settings directly, with nothing
/// run in between, so what a walk found over the controls before a new one stays true for the
/// rest of the load: the next walk goes on from there instead of starting again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "tramvel/host/container.h"

namespace tramvel::host {

/// How far a walk over a form's controls got, from the first, and what it found there.
struct WalkMemo {
  /// Controls walked.
  size_t visited = 0;
  /// The last of them, so that a form whose order changed is walked afresh.
  const Extender* last = nullptr;
  /// The walk's own findings.
  std::array<int32_t, 2> found{};

  /// Whether the memo holds for these controls.
  bool holds(std::span<const std::shared_ptr<Extender>> controls) const noexcept {
    return visited <= controls.size() &&
           (visited == 0 ? last == nullptr : controls[visited - 1].get() == last);
  }
};

/// Marks the form as being loaded on this thread for the scope's life; scopes nest.
class LoadScope {
 public:
  explicit LoadScope(const Form& form);
  ~LoadScope();
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

  /// The memo of the named walk while the form is being loaded on this thread; null otherwise.
  static WalkMemo* memo(const Form& form, std::string_view walk);

 private:
  const Form* form_;
  LoadScope* outer_;
  std::map<std::string, WalkMemo, std::less<>> memos_;
};

}  // namespace tramvel::host
