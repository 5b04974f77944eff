#pragma once

// The game's globals and its services (ads, the social bridge, the online match) back to the
// state of a fresh process. Runs before the platform's reset: they hold nodes of the engine.
void resetGameForTests();
