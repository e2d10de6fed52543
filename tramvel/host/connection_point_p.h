//
//  W A R N I N G
//  -------------
//
// This file is not part of the Tramvel API. It is an implementation detail of its folder and
// may change from version to version without notice, or even be removed.
//
// We mean it.
//

#pragma once
/// Connection points: dispatch sinks connect to a control's event interface and receive every
/// event as a method call by DISPID, in connection order, beside the typed C++ handlers.

#include <cstdint>
#include <memory>
#include <string_view>

#include "tramvel/host/automation.h"
#include "tramvel/host/dispatch.h"

namespace tramvel::host {

class UserControl;

/// The event connections of one control. Connections live in the control's event source, so
/// every ConnectionPoint of the same control sees the same ones. It keeps its control alive.
class ConnectionPoint {
 public:
  /// Error 438 for a control whose class raises no events.
  explicit ConnectionPoint(std::shared_ptr<UserControl> control);

  const EventInterfaceInfo& Interface() const noexcept { return *events_; }

  /// Connects a sink; it is called with InvokeKind::Method, the event's DISPID and its
  /// arguments, which it may change in place where they are by reference. Error 424 for a
  /// null sink. Returns the cookie that ends the connection.
  uint64_t Advise(std::shared_ptr<Dispatch> sink);
  /// Ends a connection, also in the middle of a delivery (the sink is not called again).
  /// Error 5 for a cookie that names no connection of this control.
  void Unadvise(uint64_t cookie);

 private:
  std::shared_ptr<UserControl> control_;
  const EventInterfaceInfo* events_;
};

/// The control's connection point for that event interface ID (case-insensitive GUID text) or
/// interface name; error 438 for any other.
ConnectionPoint FindConnectionPoint(const std::shared_ptr<UserControl>& control,
                                    std::string_view iid);

}  // namespace tramvel::host
