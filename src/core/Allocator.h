#pragma once

namespace tess {

// Sets up the C library's allocator for a program that holds a large result as many small
// blocks (a grid of 100,000 rows, an export): without the allocator's fast bins each block
// is merged with its free neighbours as it is freed, instead of all of them being sorted
// through again when a large block is freed after them (the next result replacing the
// previous one, the engine's page cache at close). Call first thing in main().
void tuneAllocator();

} // namespace tess
