#pragma once
/// A step's check that ends after its Validate, the same on every host: a login tried, a
/// server asked. The Validate that starts it keeps the user on the step and the form waiting
/// (no input but Cancel); when the check passes, the user's click on Next is made again and
/// goes through, and when it fails or is cancelled the user stays on the step.

#include <cstdint>
#include <functional>
#include <memory>

#include "tramvel/host/variant.h"
#include "tramvel/model/form.h"

namespace tramvel::model {

class SlowCheck {
 public:
  /// next: makes the user's click on Next again (the host's click on the frame's cmdNext).
  SlowCheck(std::weak_ptr<Form> form, std::function<void()> next);
  ~SlowCheck();
  SlowCheck(const SlowCheck&) = delete;
  SlowCheck& operator=(const SlowCheck&) = delete;

  /// From the pane's Validate. Starts the check (sets Cancel, the form waits) and returns
  /// true; returns false, starting nothing, for the Validate of the click made again after
  /// the check passed, and while a check is pending already. cancelled is called when the
  /// user cancels the check with Cancel.
  bool start(int32_t paneIndex, host::Boolean& cancel, std::function<void()> cancelled);
  bool pending() const noexcept { return pending_; }
  /// The pane whose check is pending (or ended last).
  int32_t paneIndex() const noexcept { return pane_; }
  /// Ends the pending check; nothing when none is pending. Passed: the click on Next is made
  /// again, and its Validate lets the move go on.
  void finish(bool passed);

 private:
  std::weak_ptr<Form> form_;
  std::function<void()> next_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int32_t pane_ = 0;
  bool pending_ = false;
  bool passing_ = false;
};

}  // namespace tramvel::model
