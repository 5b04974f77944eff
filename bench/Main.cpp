// Runs the figures and, after the usual table, prints each beside its baseline and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// What the closing table needs of one benchmark, gathered over its repetitions; one failed run
// marks the whole as failed.
struct Measured {
    std::vector<double> cpuSeconds;  // per iteration, one per repetition
    double entries = 0;              // 0 when the benchmark counts none
    std::string label;
    bool failed = false;
};

// "key=value" from a label of space-separated pairs; "" when absent.
std::string labelValue(const std::string& label, const std::string& key)
{
    // A key counts only at the start of the label or after a space, never inside another word. In
    // "baseline=a goal=2" the space is found at 10, so the value starts at 10 + 5 + 1 = 16. For
    // the last pair find() gives npos, and substr stops at the end of the label.
    const std::string start = key + "=";
    const size_t at = label.rfind(start, 0) == 0 ? 0 : label.find(" " + start);
    if (at == std::string::npos) return "";
    const size_t from = at + start.size() + (at == 0 ? 0 : 1);
    return label.substr(from, label.find(' ', from) - from);
}

// Repetitions on a shared machine: the median ignores a run slowed by a neighbour.
double median(std::vector<double> values)
{
    // Needs at least one value. An even count takes the mean of the middle two: {10, 1, 3, 2}
    // gives 2.5.
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Repetitions also report aggregates such as mean and deviation, which must not be
            // counted as measurements.
            if (run.run_type != Run::RT_Iteration) continue;
            // Repetitions share a name and so land in one entry; isNew lets the name into order_
            // just once.
            const auto [at, isNew] = results_.try_emplace(run.benchmark_name());
            Measured& measured = at->second;
            measured.failed = measured.failed || run.error_occurred;
            // Adjusted time is per iteration in the run's own unit: 250 us / 1e6 = 0.00025 s.
            measured.cpuSeconds.push_back(run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
            measured.label = run.report_label;
            if (auto entries = run.counters.find("entries"); entries != run.counters.end())
                measured.entries = entries->second.value;
            if (isNew) order_.push_back(run.benchmark_name());
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-36s %12s %12s %8s %6s\n", "figure (per entry where counted)", "time (us)", "baseline", "ratio",
                    "goal");
        std::printf("(median CPU time of each figure's repetitions)\n");
        // Printed after the last run, so a baseline may be registered before or after its figure.
        for (const std::string& name : order_) printFigure(name, results_[name]);
    }

private:
    void printFigure(const std::string& name, const Measured& figure)
    {
        const std::string baselineName = labelValue(figure.label, "baseline");
        if (baselineName.empty()) return;
        const auto baseline = results_.find(baselineName);
        // A baseline can be missing when a filter on the command line left it out.
        if (baseline == results_.end() || figure.failed || baseline->second.failed) {
            std::printf("%-36s %12s\n", name.c_str(), "not measured");
            return;
        }
        // Both sides must count entries, or one would be divided and the other not. "home_frame"
        // counts 19 but its baseline none, so whole frames are compared.
        const bool perEntry = figure.entries > 0 && baseline->second.entries > 0;
        const double time = median(figure.cpuSeconds) * 1e6 / (perEntry ? figure.entries : 1);
        const double baseTime = median(baseline->second.cpuSeconds) * 1e6 / (perEntry ? baseline->second.entries : 1);
        // std::stod throws on empty text; labelOf writes a goal beside every baseline.
        const double goal = std::stod(labelValue(figure.label, "goal"));
        const double ratio = time / baseTime;
        std::printf("%-36s %12.3f %12.3f %7.2fx %5.2fx %s\n", name.c_str(), time, baseTime, ratio, goal,
                    ratio <= goal ? "met" : "NOT MET");
    }

    std::map<std::string, Measured> results_;
    // Names in the order they first ran, which the map, sorted by name, does not keep.
    std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
