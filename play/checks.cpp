// The check actions: a pane's slow check played by the script, so that a flow can test both
// ways it ends, and what the wizard does with input while it pends.

#include "play/checks.h"

#include <map>
#include <memory>
#include <string>

#include "play/format.h"
#include "tramvel/model/form.h"
#include "tramvel/model/slow_check.h"

namespace tramvel::play {

namespace {

constexpr std::string_view kSource = "play";

[[noreturn]] void bad(const std::string& why) { throw ParseError(why); }

// A runner's checks: the panes whose Validate waits, and the check that pends.
struct Checks {
  std::weak_ptr<model::Form> form;
  std::unique_ptr<model::SlowCheck> slow;
  std::map<int32_t, std::string> paneNames;  // by PaneIndex, of the check that started
  struct Sink {
    std::weak_ptr<host::Extender> control;  // the source lives while its control does
    host::EventSource* source;
    host::Connection connection;
  };
  std::map<std::string, Sink> sinks;
  ~Checks() {
    // The check goes first: ending it tells the form, which must still find it.
    slow.reset();
    if (auto f = form.lock()) f->onIgnoredInput = nullptr;
    for (auto& [name, sink] : sinks)
      if (sink.control.lock()) sink.source->disconnect(sink.connection);
  }
};

Checks& checksOf(Runner& r) {
  auto& state = r.state["checks"];
  if (!state) {
    auto* form = dynamic_cast<model::Form*>(&r.stage().form());
    if (!form) host::raise(host::errc::InvalidProcedureCall, kSource, "This host plays no checks");
    auto checks = std::make_shared<Checks>();
    checks->form = form->weak_from_this();
    checks->slow = std::make_unique<model::SlowCheck>(
        checks->form, [&r] { r.stage().click(*r.widget(r.firstFrame(), "cmdNext")); });
    form->onIgnoredInput = [&r](std::string_view control, std::string_view widget) {
      r.print("ignored: " + escape(control) + "." + escape(widget) + " (a check is pending)");
    };
    state = checks;
  }
  return *std::static_pointer_cast<Checks>(state);
}

std::string pendingPane(Checks& c) {
  if (!c.slow->pending())
    host::raise(host::errc::InvalidProcedureCall, kSource, "No check is pending");
  return c.paneNames[c.slow->paneIndex()];
}

Action parseCheck(std::string_view arg) {
  if (arg.empty()) bad("check needs a pane's name");
  std::string pane(arg);
  return Action{"check:" + pane, [pane](Runner& r) {
                  Checks& c = checksOf(r);
                  const host::EventInfo& validate = r.event(pane, "Validate");
                  auto ext = r.control(pane);
                  std::string name(ext->Name());
                  if (c.sinks.count(name)) return;
                  int32_t dispid = validate.dispid;
                  std::weak_ptr<host::Extender> weak = ext;
                  Checks* checks = &c;
                  // After the handlers connected before it: a handler that keeps the user on
                  // the step leaves no check to start.
                  host::EventSource& source = r.events(pane);
                  auto sink = source.connect(
                      [&r, checks, dispid, name, weak](int32_t id, std::span<host::Variant> args) {
                        auto e = weak.lock();
                        if (id != dispid || args.empty() || !e) return;
                        host::Boolean cancel = args[0].toBoolean();
                        if (host::isTrue(cancel)) return;
                        int32_t index = e->GetProperty("PaneIndex").toLong();
                        bool started = checks->slow->start(index, cancel, [&r, name] {
                          r.print("check: " + escape(name) + " cancelled");
                        });
                        args[0] = host::Variant::ofBoolean(cancel);
                        if (!started) return;
                        checks->paneNames[index] = name;
                        r.print("check: " + escape(name) + " pending");
                      });
                  c.sinks[name] = {weak, &source, sink};
                }};
}

template <bool Passed>
Action parseEnd(std::string_view) {
  return Action{Passed ? "pass" : "fail", [](Runner& r) {
                  Checks& c = checksOf(r);
                  std::string name = pendingPane(c);
                  r.print("check: " + escape(name) + (Passed ? " passed" : " failed"));
                  c.slow->finish(Passed);
                }};
}

constexpr ActionKind kChecks[] = {
    {"check", true, &parseCheck},
    {"pass", false, &parseEnd<true>},
    {"fail", false, &parseEnd<false>},
};
static_assert(std::size(kChecks) == 3, "three check actions");

}  // namespace

std::span<const ActionKind> checkActionKinds() { return kChecks; }

void registerCheckActionKinds() {
  static const bool registered = (registerActionKinds(kChecks), true);
  (void)registered;
}

}  // namespace tramvel::play
