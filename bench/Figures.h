#pragma once
// A figure and its baseline, registered side by side so that `make bench` prints their ratio.
// The figure's label names its baseline and the goal ("baseline=NAME goal=2"); a benchmark that
// sets the counter "entries" is compared per entry.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace bench {

using Body = std::function<void(benchmark::State&)>;

// Registers the baseline under `name + "/baseline"` unless `baseline` is empty.
void figure(const std::string& name, double goal, const Body& body, const Body& baseline);
// A figure compared with another, already registered one.
void figureAgainst(const std::string& name, const std::string& baselineName, double goal, const Body& body);
// A benchmark that stands only as another figure's baseline.
void baselineOnly(const std::string& name, const Body& body);

}  // namespace bench
