#pragma once
/// Event delivery: synchronous, to every connected sink in connection order.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "tramvel/host/variant.h"

namespace tramvel::host {

/// A handler of every event of one source, by DISPID. By-reference arguments are changed in
/// place; the raiser reads them back after the last sink ran.
using EventSink = std::function<void(int32_t dispid, std::span<Variant> args)>;

/// Identifies one connection of a sink.
struct Connection {
  uint64_t cookie = 0;
  explicit operator bool() const noexcept { return cookie != 0; }
};

class EventSource {
 public:
  Connection connect(EventSink sink);
  /// Safe while an event is being delivered: a sink disconnected then is not called again.
  void disconnect(Connection c) noexcept;
  size_t sinkCount() const noexcept;
  /// Whether the connection is still in place.
  bool connected(Connection c) const noexcept;

  /// Delivers to each sink connected when delivery starts, unless it was disconnected since.
  /// A failing sink ends the delivery and the error reaches the raiser. Checks the host's
  /// nesting guard first. The observer, if any, sees the arguments after the last sink.
  void raise(int32_t dispid, std::span<Variant> args);

  /// The host's view of completed deliveries (what `tramvel play` prints).
  std::function<void(int32_t dispid, std::span<const Variant> args)> delivered;
  /// Called before the first sink (true) and after the last (false), also when a sink failed:
  /// the host's view of a delivery that runs (a busy window while a handler takes time).
  std::function<void(int32_t dispid, bool starting)> running;

 private:
  struct Slot {
    uint64_t cookie;
    EventSink sink;
    bool connected = true;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  uint64_t nextCookie_ = 1;
};

}  // namespace tramvel::host
