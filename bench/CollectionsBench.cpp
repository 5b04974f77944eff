// The writers and readers of the six saved collections at the largest state, beside picojson's
// serialize and rapidjson's iterative parse of the same value and text.
#include <picojson.h>
#include <rapidjson/document.h>

#include <string>

#include "GameData.h"
#include "SavedCollections.h"
#include "bench/BenchGame.h"
#include "bench/Figures.h"

namespace {

constexpr double kWriterGoal = 2.0;
constexpr double kReaderGoal = 1.5;
constexpr size_t kFewFriends = 25;
constexpr size_t kManyFriends = 1600;

// One row of the table below. Plain function pointers are enough because the lambdas capture
// nothing: the writers work on the game's globals, which must be filled before `write` is called.
struct Collection {
    const char* name;
    std::string (*write)();
    void (*read)(const std::string&);
};

// Hands the result to the benchmark library, so the compiler cannot drop work whose result nobody
// uses.
template <class Result>
void keep(Result&& result)
{
    benchmark::DoNotOptimize(result);
}

// The order matters: friendsReader takes the friends row by its index, 4.
const Collection kCollections[] = {
    {"spiders", [] { return SavedCollections::writeSpiders(spiderData_var); },
     [](const std::string& text) { keep(SavedCollections::readSpiders(text)); }},
    {"mailbox", [] { return SavedCollections::writeMailbox(mailBoxData_var); },
     [](const std::string& text) { keep(SavedCollections::readMailbox(text)); }},
    {"matchboxes", [] { return SavedCollections::writeMatchboxes(matchesBoxData_var); },
     [](const std::string& text) { keep(SavedCollections::readMatchboxes(text)); }},
    {"spiderdex", [] { return SavedCollections::writeSpiderdex(spiderdexData_var); },
     [](const std::string& text) { keep(SavedCollections::readSpiderdex(text)); }},
    {"friends", [] { return SavedCollections::writeFriends(friendsData_var); },
     [](const std::string& text) { keep(SavedCollections::readFriends(text)); }},
    {"achievements", [] { return SavedCollections::writeAchievements(achievementsData_var); },
     [](const std::string& text) { keep(SavedCollections::readAchievements(text)); }},
};

// The collection's text at the largest state (friends: `friends` of them).
std::string largestText(const Collection& collection, size_t friends = 100)
{
    // A full reset comes first, so the text does not depend on which benchmark ran before. The
    // globals stay filled afterwards, and the writer benchmark relies on that.
    bench::resetGame();
    bench::buildCatalogues();
    bench::buildLargestState(19, friends);
    return collection.write();
}

// The bodies run after this function has returned and keep a reference to the row, so it must live
// as long as the run, as the rows of kCollections do.
void registerWriter(const Collection& collection)
{
    bench::figure(
        std::string("writer/") + collection.name, kWriterGoal,
        [&collection](benchmark::State& state) {
            // Called for the globals it fills; the returned text is not needed.
            largestText(collection);
            for (auto _ : state) keep(collection.write());
        },
        [&collection](benchmark::State& state) {
            picojson::value value;
            // The baseline's value is parsed from the game's own text before timing starts, so
            // both sides write the same data.
            picojson::parse(value, largestText(collection));
            for (auto _ : state) keep(value.serialize());
        });
}

void registerReader(const Collection& collection)
{
    bench::figure(
        std::string("reader/") + collection.name, kReaderGoal,
        [&collection](benchmark::State& state) {
            const std::string text = largestText(collection);
            for (auto _ : state) {
                collection.read(text);
                bench::forgetLog();
            }
        },
        [&collection](benchmark::State& state) {
            const std::string text = largestText(collection);
            for (auto _ : state) {
                // Created anew in each iteration, so building and freeing the document is timed,
                // just as the reader's result is made and dropped each time.
                rapidjson::Document document;
                document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
                keep(document.IsObject());
            }
        });
}

bench::Body friendsReader(size_t friends)
{
    // The count is captured by value, because the body runs after the argument is gone.
    return [friends](benchmark::State& state) {
        const Collection& collection = kCollections[4];
        const std::string text = largestText(collection, friends);
        for (auto _ : state) collection.read(text);
        state.counters["entries"] = static_cast<double>(friends);
    };
}

// The initialiser of this constant does the registering at program start, so no other code has to
// call it. kCollections is defined above it and is therefore ready.
const bool registered = [] {
    for (const Collection& collection : kCollections) {
        registerWriter(collection);
        registerReader(collection);
    }
    // The long list has 64 times the entries of the short one (1600 / 25), so comparing the two
    // shows whether an entry costs more as the list grows. The short one's name is kept in `few`
    // because figureAgainst finds its baseline by it.
    const std::string few = "reader/friends_per_entry/" + std::to_string(kFewFriends);
    bench::baselineOnly(few, friendsReader(kFewFriends));
    bench::figureAgainst("reader/friends_per_entry/" + std::to_string(kManyFriends), few, kReaderGoal,
                         friendsReader(kManyFriends));
    return true;
}();

}  // namespace
