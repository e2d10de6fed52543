#pragma once
/// The base of a user control: what the host calls on it, and the site it calls back.

#include <memory>
#include <span>
#include <string_view>

#include "tramvel/host/automation.h"
#include "tramvel/host/container.h"
#include "tramvel/host/dispatch.h"
#include "tramvel/host/variant.h"

namespace tramvel::host {

/// A user control is a dispatch object driven by its class's member table.
class UserControl : public Dispatch, public std::enable_shared_from_this<UserControl> {
 public:
  explicit UserControl(std::shared_ptr<Site> site) : site_(std::move(site)) {}
  ~UserControl() override = default;
  UserControl(const UserControl&) = delete;
  UserControl& operator=(const UserControl&) = delete;

  /// The class: name, member table and events.
  virtual const ClassInfo& Class() const = 0;
  std::string_view TypeName() const override { return Class().name; }

  /// Dispatch over the class's member table (see host/dispatch.h for the refusals).
  const InterfaceInfo& GetTypeInfo() const override { return *Class().dispatch; }
  Variant Invoke(int32_t dispid, InvokeKind kind, std::span<Variant> args) override;

  /// Host notifications, on the user-interface thread.
  virtual void InitProperties() {}
  virtual void ReadProperties(PropertyBag&) {}
  virtual void WriteProperties(PropertyBag&) {}
  virtual void Resize() {}
  virtual void Show() {}

  Site& site() const noexcept { return *site_; }

 protected:
  /// Raises an event to every sink; by-reference arguments come back in args. The control is
  /// kept alive until delivery ends, whatever the handlers do to its form.
  void RaiseEvent(int32_t dispid, std::span<Variant> args);

  /// Raises and then reads the by-reference arguments back, also when a handler failed, so
  /// that the values stand as the handlers left them. readBack must not throw.
  template <class F>
  void RaiseEvent(int32_t dispid, std::span<Variant> args, F&& readBack) {
    try {
      RaiseEvent(dispid, args);
    } catch (const Error&) {
      readBack();
      throw;
    }
    readBack();
  }

 private:
  std::shared_ptr<Site> site_;
};

/// A class the host can create: its description and its factory (the Initialize step).
struct ControlClass {
  const ClassInfo* info;
  std::shared_ptr<UserControl> (*create)(std::shared_ptr<Site> site);
};

inline void UserControl::RaiseEvent(int32_t dispid, std::span<Variant> args) {
  auto keepAlive = shared_from_this();
  site_->Events().raise(dispid, args);
}

}  // namespace tramvel::host
