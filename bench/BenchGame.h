#pragma once
// The game in one benchmark process: fresh globals and platform singletons, the catalogues, a
// game server that answers when asked, and the largest saved state, built with the game's own
// records and rules.
#include <cstddef>

namespace benchmark {
class State;
}

namespace bench {

// Fresh globals, an in-memory store, a manual clock, a bench server at a test URL, the game's
// own resource folder, and the log kept quiet. Call before every benchmark's set-up. With
// `keepStore` the store keeps what it holds (a new process on the same device).
void resetGame(bool keepStore = false);

// The templates and both shop catalogues, as the start-up screen builds them.
void buildCatalogues();

// Twelve matchboxes full of habitat items, `spiders` spiders (the first eight are eggs in the
// nursery, the next in the matchboxes after it; 19 fills every compartment), all 120 spiderdex
// entries open, a full mailbox, `friends` friends and a few hundred achievements.
void buildLargestState(size_t spiders = 19, size_t friends = 100);
// The collections of the globals written to the store (the game's writers).
void storeCollections();

// Answers every waiting request with status 200 and a reply of its kind.
void answerRequests();
// Drops captured log lines so that a long run does not grow them.
void forgetLog();

// One frame of the running scene an iteration, then the director reset.
void stepRunningScene(benchmark::State& state);
// A visit of every node of the running scene with its world transform an iteration, then the
// director reset: the baseline of a screen's figures.
void visitRunningScene(benchmark::State& state);

}  // namespace bench
