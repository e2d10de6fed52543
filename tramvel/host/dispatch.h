#pragma once
/// Late-bound access to an object: names to DISPIDs, and invocation of property get, let
/// (assignment by value), set (assignment by reference) and method calls. Each control is a
/// Dispatch object driven by its class's member table.
///
/// Errors, raised with the runtime's source and standard description:
///   438  no member of that name or DISPID
///   450  wrong number of arguments, a method used as a property or the reverse, let on an
///        object property or set on a value property ("invalid property assignment")
///   383  an assignment to a read-only property
///   424  set with a value that is not an object (nor Nothing)
///   13   an argument that the member's declared type cannot take (an object of the wrong
///        class included); a narrowing beyond that stays with the property (e.g. error 6)
/// A refused call changes nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "tramvel/host/automation.h"
#include "tramvel/host/objects.h"
#include "tramvel/host/variant.h"

namespace tramvel::host {

/// How a member is invoked.
enum class InvokeKind : uint8_t { Method, PropertyGet, PropertyLet, PropertySet };

std::string_view invokeKindName(InvokeKind k) noexcept;

/// An object reachable by name and DISPID. Arguments travel in declared order; an
/// assignment's value is its only argument. A callee may change arguments in place (that is
/// how a sink hands by-reference arguments back).
class Dispatch : public Object {
 public:
  /// The interface the object implements: its members with kinds, types and DISPIDs.
  virtual const InterfaceInfo& GetTypeInfo() const = 0;
  virtual Variant Invoke(int32_t dispid, InvokeKind kind, std::span<Variant> args) = 0;

  /// The DISPID of a member, by case-insensitive name; error 438 when there is none.
  int32_t GetIDOfName(std::string_view name) const;
  /// The DISPIDs of several member names, in order; error 438 at the first unknown one.
  std::vector<int32_t> GetIDsOfNames(std::span<const std::string_view> names) const;

  /// By-name conveniences over Invoke, looking the name up once.
  Variant Get(std::string_view name);
  /// Assigns the way the property takes its values: by reference for object properties,
  /// by value for the others.
  void Put(std::string_view name, const Variant& value);
  Variant Call(std::string_view name, std::span<Variant> args = {});
};

/// Invokes one member of a control's table. The shared body of every control's Invoke and
/// of the by-name paths, so that they refuse and convert alike.
Variant invokeMember(UserControl& control, const Member& member, InvokeKind kind,
                     std::span<Variant> args);

/// The dispatch object held by a Variant: 91 for Nothing, 424 for a value that is no
/// object, 438 for an object without late-bound access (a picture, a font).
std::shared_ptr<Dispatch> toDispatch(const Variant& v);

/// A dispatch object whose calls go to one function; its interface has no members. What a
/// script or a test connects as an event sink.
class FunctionDispatch final : public Dispatch {
 public:
  using Handler = std::function<Variant(int32_t dispid, InvokeKind kind, std::span<Variant> args)>;
  explicit FunctionDispatch(Handler h) : handler_(std::move(h)) {}
  std::string_view TypeName() const override { return "Dispatch"; }
  const InterfaceInfo& GetTypeInfo() const override;
  Variant Invoke(int32_t dispid, InvokeKind kind, std::span<Variant> args) override {
    return handler_(dispid, kind, args);
  }

 private:
  Handler handler_;
};

/// A sink that receives every event as a method call by DISPID.
std::shared_ptr<Dispatch> makeEventSink(
    std::function<void(int32_t dispid, std::span<Variant> args)> onEvent);

/// The interface of an object with the standard dispatch members only.
extern const InterfaceInfo kPlainDispatch;

}  // namespace tramvel::host
