// Guarded steps, the nesting guard, and event delivery.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tramvel/host/error.h"
#include "tramvel/host/events.h"
#include "tramvel/host/guard.h"

namespace tramvel::host {
namespace {

// Checks the three pieces that keep a failing or re-entrant handler under control. A Guard runs
// steps one by one, swallows a host error and reports it to an observer, while other exceptions
// pass through. A NestingGuard counts live levels and refuses to go past its limit. An EventSource
// calls its sinks in connection order on shared arguments, and a sink's failure ends the delivery
// and reaches the raiser.
TEST(Guard, SkipsAFailingStepAndGoesOn) {
  std::vector<int> ran;
  Guard g;
  EXPECT_FALSE(g.step([&] { raise(errc::Overflow); }));
  EXPECT_TRUE(g.step([&] { ran.push_back(2); }));
  EXPECT_EQ(ran, std::vector<int>{2});
}

TEST(Guard, AFailingTestCountsAsPassed) {
  Guard g;
  // The return type is written out because a body that only raises gives the compiler none to
  // deduce.
  EXPECT_TRUE(g.passes([]() -> bool { raise(errc::TypeMismatch); }));
  EXPECT_FALSE(g.passes([] { return false; }));
  EXPECT_TRUE(g.passes([] { return host::Boolean{5}; }));
}

TEST(Guard, ObserverSeesProcedureStepAndError) {
  std::vector<std::string> seen;
  // The observer is shared by all guards and this one refers to a local vector, so the previous
  // one has to be put back before the test ends.
  auto previous = setGuardObserver([&](std::string_view proc, std::string_view step,
                                       const Error& e) {
    seen.push_back(std::string(proc) + "/" + std::string(step) + "/" + std::to_string(e.number()));
  });
  Guard g("ReadProperties");
  g.step("Style", [] { raise(errc::Overflow); });
  g.step("Caption", [] {});
  setGuardObserver(std::move(previous));
  // One entry only: the Caption step succeeded and is not reported. The 6 is the number of
  // Overflow.
  EXPECT_EQ(seen, std::vector<std::string>{"ReadProperties/Style/6"});
}

TEST(Guard, LetsOtherExceptionsThrough) {
  Guard g;
  EXPECT_THROW(g.step([] { throw std::logic_error("bug"); }), std::logic_error);
}

// Nests one guard per call until a constructor throws. The innermost call catches that, and its
// number is returned through the outer calls, each dropping its guard on the way. The depth is
// recorded after construction, so deepest holds the last level that was accepted.
int nestUntilRefused(int& deepest) {
  try {
    NestingGuard n;
    deepest = std::max(deepest, NestingGuard::depth());
    return nestUntilRefused(deepest);
  } catch (const Error& e) {
    return e.number();
  }
}

TEST(NestingGuard, RefusesPastTheLimitAndRestoresOnExit) {
  int deepest = 0;
  EXPECT_EQ(nestUntilRefused(deepest), errc::OutOfStackSpace);
  EXPECT_EQ(deepest, NestingGuard::kLimit);
  EXPECT_EQ(NestingGuard::depth(), 0);
}

TEST(EventSource, DeliversInConnectionOrderWithByRefArguments) {
  EventSource source;
  std::vector<std::string> order;
  source.connect([&](int32_t, std::span<Variant> a) {
    order.push_back("first");
    // Sinks change the caller's own argument: 1 becomes 2 here, the second sink makes it 20, and
    // the delivered hook runs after both and sees 20.
    a[0] = Variant::ofLong(a[0].toLong() + 1);
  });
  source.connect([&](int32_t, std::span<Variant> a) {
    order.push_back("second saw " + a[0].toString());
    a[0] = Variant::ofLong(a[0].toLong() * 10);
  });
  std::vector<std::string> delivered;
  source.delivered = [&](int32_t id, std::span<const Variant> a) {
    delivered.push_back(std::to_string(id) + ":" + a[0].toString());
  };
  Variant args[1] = {Variant::ofLong(1)};
  source.raise(7, args);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second saw 2"}));
  EXPECT_EQ(args[0].toLong(), 20);
  EXPECT_EQ(delivered, std::vector<std::string>{"7:20"});
}

TEST(EventSource, SinksMayDisconnectThemselvesAndOthersDuringDelivery) {
  EventSource source;
  std::vector<int> calls;
  // Declared ahead so that the first sink can name it; the value is filled in before anything is
  // raised.
  Connection second;
  Connection first = source.connect([&](int32_t, std::span<Variant>) {
    calls.push_back(1);
    source.disconnect(first);
    source.disconnect(second);
  });
  second = source.connect([&](int32_t, std::span<Variant>) { calls.push_back(2); });
  source.connect([&](int32_t, std::span<Variant>) { calls.push_back(3); });
  source.raise(1, {});
  source.raise(1, {});
  // The first raise calls sink 1, skips 2, which was disconnected meanwhile, and still reaches 3.
  // The second raise finds only 3.
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 3}));
  EXPECT_EQ(source.sinkCount(), 1u);
}

TEST(EventSource, AFailingSinkEndsDeliveryAndReachesTheRaiser) {
  EventSource source;
  bool laterCalled = false;
  source.connect([](int32_t, std::span<Variant>) { raise(5, "Handler", "refused"); });
  source.connect([&](int32_t, std::span<Variant>) { laterCalled = true; });
  try {
    source.raise(1, {});
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 5);
    EXPECT_EQ(e.source(), "Handler");
  }
  EXPECT_FALSE(laterCalled);
  // The nesting level taken for the delivery is given back even though an exception ended it.
  EXPECT_EQ(NestingGuard::depth(), 0);
}

}  // namespace
}  // namespace tramvel::host
