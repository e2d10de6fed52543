#include "tramvel/host/events.h"

#include <algorithm>

#include "tramvel/host/guard.h"

namespace tramvel::host {

Connection EventSource::connect(EventSink sink) {
  auto slot = std::make_shared<Slot>(Slot{nextCookie_++, std::move(sink)});
  slots_.push_back(slot);
  return Connection{slot->cookie};
}

void EventSource::disconnect(Connection c) noexcept {
  auto it = std::find_if(slots_.begin(), slots_.end(),
                         [&](const std::shared_ptr<Slot>& s) { return s->cookie == c.cookie; });
  if (it == slots_.end()) return;
  (*it)->connected = false;
  slots_.erase(it);
}

size_t EventSource::sinkCount() const noexcept { return slots_.size(); }

bool EventSource::connected(Connection c) const noexcept {
  return std::any_of(slots_.begin(), slots_.end(),
                     [&](const std::shared_ptr<Slot>& s) { return s->cookie == c.cookie; });
}

void EventSource::raise(int32_t dispid, std::span<Variant> args) {
  NestingGuard nesting;
  if (slots_.size() == 1) {
    // The common case, a form's code or one application handler, without a snapshot's
    // allocation; the slot is held so that its sink may disconnect itself.
    std::shared_ptr<Slot> slot = slots_.front();
    slot->sink(dispid, args);
  } else if (!slots_.empty()) {
    // A snapshot, so that sinks may connect or disconnect while they are called.
    std::vector<std::shared_ptr<Slot>> snapshot = slots_;
    for (const auto& slot : snapshot) {
      if (slot->connected) slot->sink(dispid, args);
    }
  }
  if (delivered) delivered(dispid, args);
}

}  // namespace tramvel::host
