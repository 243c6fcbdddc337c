// Firing a signal with 10 subscribers (target: under 1 microsecond per subscriber).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/signals/CustomSignal.h"

namespace {

// Ten counters subscribe to one signal, and each timed Invoke hands the payload 42 to their Heard
// methods, which add it to sum so that the calls have a result to keep.
struct Counter {
  long long sum = 0;
  void Heard(const tickle::SignalArgs& args) {
    if (auto* v = args.Get<int>(0)) sum += *v;
  }
};

void BM_SignalFire10Subscribers(benchmark::State& state) {
  tickle::CustomSignal signal;
  std::vector<Counter> counters(10);
  // The delegates are given addresses of vector elements, so counters must not be resized after
  // this.
  for (auto& c : counters) signal.AddEventHandler(tickle::CustomDelegate::Of(&c, &Counter::Heard));
  const tickle::SignalArgs payload{42};
  for (auto _ : state) {
    signal.Invoke(payload);
    benchmark::DoNotOptimize(counters.data());
  }
  // Seconds per subscriber call.
  state.counters["per_subscriber"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 10,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SignalFire10Subscribers);

}  // namespace
