/*
 * Turns names and DISPIDs into calls on a control's member table, and carries events back to
 * sinks. By-name calls look the member up in GetTypeInfo() and go on through the virtual Invoke; a
 * control's Invoke finds the member again by DISPID and passes it to invokeMember. In the other
 * direction, a sink given to Advise gets each event as a Method call on its own Invoke, with the
 * raiser's argument span handed on uncopied.
 */
#include "tramvel/host/dispatch.h"

#include "tramvel/host/connection_point_p.h"
#include "tramvel/host/control.h"
#include "tramvel/host/error.h"

namespace tramvel::host {

// With an empty member list no name resolves, so an object that reports this interface can be
// reached by DISPID only.
const InterfaceInfo kPlainDispatch{"Dispatch", "", "", {}};

std::string_view invokeKindName(InvokeKind k) noexcept {
  switch (k) {
    case InvokeKind::Method:
      return "method";
    case InvokeKind::PropertyGet:
      return "get";
    case InvokeKind::PropertyLet:
      return "let";
    case InvokeKind::PropertySet:
      return "set";
  }
  return "?";
}

// ---- Dispatch ----------------------------------------------------------------------------------

int32_t Dispatch::GetIDOfName(std::string_view name) const {
  const Member* m = findMember(GetTypeInfo(), name);
  if (!m) raise(errc::NoSuchMember);
  return m->dispid;
}

std::vector<int32_t> Dispatch::GetIDsOfNames(std::span<const std::string_view> names) const {
  std::vector<int32_t> ids;
  ids.reserve(names.size());
  for (std::string_view n : names) ids.push_back(GetIDOfName(n));
  return ids;
}

Variant Dispatch::Get(std::string_view name) {
  return Invoke(GetIDOfName(name), InvokeKind::PropertyGet, {});
}

// The value is copied into a local argument, so changes the callee makes to it don't reach the
// caller. A property with both kLet and kSet is assigned by reference; one with neither goes out
// as a let, which invokeMember refuses with 383.
void Dispatch::Put(std::string_view name, const Variant& value) {
  const Member* m = findMember(GetTypeInfo(), name);
  if (!m) raise(errc::NoSuchMember);
  Variant arg[1] = {value};
  Invoke(m->dispid, (m->access & kSet) ? InvokeKind::PropertySet : InvokeKind::PropertyLet, arg);
}

Variant Dispatch::Call(std::string_view name, std::span<Variant> args) {
  return Invoke(GetIDOfName(name), InvokeKind::Method, args);
}

// ---- Members of a control --------------------------------------------------------------------

Variant invokeMember(UserControl& control, const Member& m, InvokeKind kind,
                     std::span<Variant> args) {
  // A member with its own invoke handles the whole call: none of the checks below run for it, kind
  // and argument count included.
  if (m.invoke) return m.invoke(control, kind, args);
  switch (kind) {
    case InvokeKind::Method:
      if (m.kind != MemberKind::Method || !args.empty()) raise(errc::WrongArguments);
      m.call(control);
      return Variant();
    case InvokeKind::PropertyGet:
      if (m.kind != MemberKind::Property || !(m.access & kGet) || !args.empty())
        raise(errc::WrongArguments);
      return m.get(control);
    case InvokeKind::PropertyLet:
    case InvokeKind::PropertySet: {
      if (m.kind != MemberKind::Property) raise(errc::WrongArguments);
      // Tested before the argument count, so a let with two arguments on a get-only property gives
      // 383, not 450.
      if (!(m.access & (kLet | kSet))) raise(errc::PropertyReadOnly);
      if (args.size() != 1) raise(errc::WrongArguments);
      const bool byRef = kind == InvokeKind::PropertySet;
      if (!(m.access & (byRef ? kSet : kLet))) raise(errc::WrongArguments);
      if (byRef && !args[0].isObject() && !args[0].isNothing()) raise(errc::ObjectRequired);
      // The thunk converts to the declared type before the setter runs, so a refused value
      // leaves the property as it was.
      m.put(control, args[0]);
      return Variant();
    }
  }
  // Every enumerator returns or raises above, so only a kind value outside the enumeration gets
  // here.
  raise(errc::InvalidProcedureCall);
}

Variant UserControl::Invoke(int32_t dispid, InvokeKind kind, std::span<Variant> args) {
  const Member* m = findMember(*Class().dispatch, dispid);
  if (!m) raise(errc::NoSuchMember);
  return invokeMember(*this, *m, kind, args);
}

std::shared_ptr<Dispatch> toDispatch(const Variant& v) {
  // Tested first, so that Nothing gives 91 rather than 424 whatever isObject() answers for it.
  if (v.isNothing()) raise(errc::ObjectVariableNotSet);
  if (!v.isObject()) raise(errc::ObjectRequired);
  auto d = std::dynamic_pointer_cast<Dispatch>(v.toObject());
  if (!d) raise(errc::NoSuchMember);
  return d;
}

// ---- Sinks -----------------------------------------------------------------------------------

const InterfaceInfo& FunctionDispatch::GetTypeInfo() const { return kPlainDispatch; }

std::shared_ptr<Dispatch> makeEventSink(
    std::function<void(int32_t dispid, std::span<Variant> args)> onEvent) {
  return std::make_shared<FunctionDispatch>(
      [onEvent = std::move(onEvent)](int32_t id, InvokeKind kind, std::span<Variant> args) {
        if (kind != InvokeKind::Method) raise(errc::NoSuchMember);
        onEvent(id, args);
        return Variant();
      });
}

// ---- Connection points -----------------------------------------------------------------------

ConnectionPoint::ConnectionPoint(std::shared_ptr<UserControl> control)
    : control_(std::move(control)), events_(control_ ? control_->Class().events : nullptr) {
  // These checks run after the member initializers, which is why the one for events_ has to allow
  // for a null control.
  if (!control_) raise(errc::ObjectRequired);
  if (!events_) raise(errc::NoSuchMember);
}

uint64_t ConnectionPoint::Advise(std::shared_ptr<Dispatch> sink) {
  if (!sink) raise(errc::ObjectRequired);
  // The closure shares ownership of the sink, so the connection keeps it alive until it is
  // dropped. The sink's return value is discarded, but an error it raises goes on to the raiser.
  Connection c = control_->site().Events().connect(
      [sink = std::move(sink)](int32_t dispid, std::span<Variant> args) {
        sink->Invoke(dispid, InvokeKind::Method, args);
      });
  return c.cookie;
}

void ConnectionPoint::Unadvise(uint64_t cookie) {
  EventSource& source = control_->site().Events();
  // disconnect() ignores an unknown cookie, so this test is what makes a second Unadvise fail with
  // error 5. Cookies count from 1, so 0 is refused too.
  if (!source.connected(Connection{cookie})) raise(errc::InvalidProcedureCall);
  source.disconnect(Connection{cookie});
}

ConnectionPoint FindConnectionPoint(const std::shared_ptr<UserControl>& control,
                                    std::string_view iid) {
  if (!control) raise(errc::ObjectRequired);
  const EventInterfaceInfo* events = control->Class().events;
  if (!events || !(sameName(iid, events->guid) || sameName(iid, events->name)))
    raise(errc::NoSuchMember);
  return ConnectionPoint(control);
}

}  // namespace tramvel::host
