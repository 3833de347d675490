#pragma once
// Threads that nobody waits for: one per connection.

#include <cstddef>
#include <functional>

namespace tolva::platform {

// Runs the task on a thread of its own, never joined, whose stack reserves
// `stackBytes` of address space (0: the system's default, often 8 MiB, which
// would limit a 4 GB address space to a few hundred threads). False when no
// thread could be started; the task is then dropped without running. The
// task must not throw: an exception that reaches the thread's end is
// swallowed.
bool startDetachedThread(std::function<void()> task, std::size_t stackBytes = 0);

// Keeps the C library's per-thread heaps to a few: each reserves 64 MiB of
// address space, and with one thread per connection their number would grow
// with the connections until no stack fits any more. No effect elsewhere.
void limitHeapArenas();

}  // namespace tolva::platform
