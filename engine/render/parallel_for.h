#pragma once
// The atlas's start-up work on a few threads: a parallel loop over indices, joined before it
// returns. Raster tasks call SDL_image, so workers release SDL's per-thread state as they end.
#include <functional>

namespace engine::atlas {

// The cores this process may run on (its affinity mask, which taskset and containers narrow),
// at least 1.
int AllowedCores();
// Threads for start-up work over `cores` usable cores: a few, never all of a big machine.
int ThreadsForCores(int cores);
// Threads for start-up work when the caller leaves it to the machine.
int DefaultThreadCount();

// Runs task(i) for every i in [0, count) on up to `threads` threads, the calling one among
// them, and returns when all are done. Tasks are taken in index order, so put the longest
// first. The first exception a task throws is rethrown here once every thread has stopped.
// Threads other than the caller's release SDL's per-thread state before they end.
void ParallelFor(int count, int threads, const std::function<void(int)>& task);

}  // namespace engine::atlas
