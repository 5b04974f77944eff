// The sync request body for the largest account, beside a copy of the same bytes.
#include <string>

#include "CommanBridge.h"
#include "ServerRequests.h"
#include "bench/BenchGame.h"
#include "bench/Figures.h"

namespace {

// Building the body may take up to twice as long as copying its finished bytes.
constexpr double kBodyGoal = 2.0;

void prepareLargestAccount()
{
    bench::resetGame();
    bench::buildCatalogues();
    bench::buildLargestState();
    bench::storeCollections();
}

std::string syncBody()
{
    FormBody body;
    body.add("device_id=%s", CommanBridge::getUniqueID());
    ServerRequests::addAccountRecord(body);
    return body.text();
}

const bool registered = [] {
    bench::figure(
        "sync_body", kBodyGoal,
        [](benchmark::State& state) {
            prepareLargestAccount();
            for (auto _ : state) benchmark::DoNotOptimize(syncBody());
            // One more body, built after timing has stopped, gives the size. The reporter divides
            // only by "entries", so this counter leaves the ratio alone.
            state.counters["bytes"] = static_cast<double>(syncBody().size());
        },
        [](benchmark::State& state) {
            prepareLargestAccount();
            const std::string body = syncBody();
            for (auto _ : state) {
                // A new string each time, so the baseline pays for its allocation as well as the
                // bytes.
                std::string copy(body);
                benchmark::DoNotOptimize(copy);
            }
        });
    return true;
}();

}  // namespace
