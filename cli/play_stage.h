#pragma once
/// What the play actions need of a host's open form. The headless host has one
/// (HeadlessStage); another host implements the same to run the same actions.

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "host/automation.h"
#include "host/events.h"
#include "host/form_host.h"
#include "host/widgets.h"

namespace tramvel::play {

class Stage {
 public:
  virtual ~Stage() = default;
  virtual host::FormHost& form() = 0;
  /// The control of that name, or null.
  virtual std::shared_ptr<host::Extender> extender(std::string_view control) = 0;
  /// The control's child widgets in creation order.
  virtual std::vector<std::shared_ptr<host::Widget>> widgets(std::string_view control) = 0;
  /// The widget that has the focus among the control's widgets, or null.
  virtual const host::Widget* focused(std::string_view control) = 0;
  /// The control's event source, or null.
  virtual host::EventSource* events(std::string_view control) = 0;
  /// What a user does: a click does nothing on a hidden or disabled widget.
  virtual void click(host::Widget& w) = 0;
  virtual void dblClick(host::Widget& w) = 0;

  /// Set by the runner; the stage calls them when a delivery completes and on each notice.
  std::function<void(std::string_view control, const host::ClassInfo& cls, int32_t dispid,
                     std::span<const host::Variant> args)>
      onEvent;
  std::function<void(std::string_view control, std::string_view property)> onNotice;
};

}  // namespace tramvel::play
