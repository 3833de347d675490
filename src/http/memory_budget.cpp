#include "http/memory_budget.h"

#include <algorithm>

#include "platform/memory.h"

namespace tolva::http {
namespace {

// After work that held this much, the heap's free pages go back to the
// system at once: the C library would otherwise keep them for good.
constexpr std::uint64_t kReleaseAfter = 16u << 20;

}  // namespace

MemoryBudget::Grant::~Grant() {
  budget_.give(bytes_);
  if (largest_ >= kReleaseAfter) platform::releaseFreeMemory();
}

void MemoryBudget::Grant::shrinkTo(std::uint64_t bytes) {
  if (bytes >= bytes_) return;
  const std::uint64_t given = bytes_ - bytes;
  bytes_ = bytes;
  // The work is done (a page made, waiting to be read): what it used on the
  // way goes back before others count on the share.
  if (given >= kReleaseAfter) platform::releaseFreeMemory();
  budget_.give(given);
}

std::shared_ptr<MemoryBudget::Grant> MemoryBudget::reserve(std::uint64_t bytes) {
  bytes = std::min(bytes, total_);
  // Made before anything is held, so that a failed allocation holds nothing
  // (not make_shared: the constructor is private).
  std::shared_ptr<Grant> grant(new Grant(*this, 0));
  {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return free_ >= bytes; });
    free_ -= bytes;
  }
  grant->bytes_ = bytes;
  grant->largest_ = bytes;
  return grant;
}

std::uint64_t MemoryBudget::available() const {
  std::lock_guard lock(mutex_);
  return free_;
}

void MemoryBudget::give(std::uint64_t bytes) {
  if (bytes == 0) return;
  {
    std::lock_guard lock(mutex_);
    free_ += bytes;
  }
  freed_.notify_all();
}

}  // namespace tolva::http
