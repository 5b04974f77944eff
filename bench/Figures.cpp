/*
 * Registers benchmarks at run time and ties a figure to its baseline through the text of its
 * label, which the reporter in bench/Main.cpp parses.
 */
#include "bench/Figures.h"

namespace bench {
namespace {

// std::to_string writes six decimals, so 1.5 becomes "goal=1.500000". The label's reader ends a
// value at a space, so baselineName must hold none.
std::string labelOf(const std::string& baselineName, double goal)
{
    return "baseline=" + baselineName + " goal=" + std::to_string(goal);
}

}  // namespace

void figureAgainst(const std::string& name, const std::string& baselineName, double goal, const Body& body)
{
    const std::string label = labelOf(baselineName, goal);
    benchmark::RegisterBenchmark(name.c_str(), [body, label](benchmark::State& state) {
        body(state);
        state.SetLabel(label);
    })->Unit(benchmark::kMicrosecond);
}

void baselineOnly(const std::string& name, const Body& body)
{
    benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) {
        body(state);
    })->Unit(benchmark::kMicrosecond);
}

void figure(const std::string& name, double goal, const Body& body, const Body& baseline)
{
    const std::string baselineName = name + "/baseline";
    baselineOnly(baselineName, baseline);
    figureAgainst(name, baselineName, goal, body);
}

}  // namespace bench
