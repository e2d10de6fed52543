#include "tramvel/model/slow_check.h"

#include <utility>

namespace tramvel::model {

SlowCheck::SlowCheck(std::weak_ptr<Form> form, std::function<void()> next)
    : form_(std::move(form)), next_(std::move(next)) {}

SlowCheck::~SlowCheck() {
  *alive_ = false;
  if (pending_)
    if (auto f = form_.lock()) f->endPending(Form::CheckOutcome::Cancelled);
}

bool SlowCheck::start(int32_t paneIndex, host::Boolean& cancel, std::function<void()> cancelled) {
  if (passing_ && paneIndex == pane_) return false;
  auto f = form_.lock();
  if (!f) return false;
  if (pending_) {
    // Input is held back while a check runs; a program's own Next waits as the user does.
    cancel = host::True;
    return false;
  }
  pane_ = paneIndex;
  pending_ = true;
  cancel = host::True;
  f->beginPending([this, alive = alive_, cancelled = std::move(cancelled)] {
    if (!*alive) return;
    pending_ = false;
    if (cancelled) cancelled();
  });
  return true;
}

void SlowCheck::finish(bool passed) {
  if (!pending_) return;
  pending_ = false;
  auto f = form_.lock();
  if (f) f->endPending(passed ? Form::CheckOutcome::Passed : Form::CheckOutcome::Failed);
  if (!passed || !next_) return;
  // The click made again meets this check's Validate once, and passes it.
  auto alive = alive_;
  passing_ = true;
  struct Reset {
    SlowCheck* self;
    std::shared_ptr<bool> alive;
    ~Reset() {
      if (*alive) self->passing_ = false;
    }
  } reset{this, alive};
  next_();
}

}  // namespace tramvel::model
