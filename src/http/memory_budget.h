#pragma once
// The memory that answers being made, or made and waiting to be sent, may
// hold at once, shared by every connection. A large page needs many times
// its document's size while it is converted and its whole size until the
// client has read it; without a shared bound, clients that ask for such
// pages together (or ask and never read) could make the process take all
// the machine's memory. Work that would go beyond the budget waits.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace tolva::http {

class MemoryBudget {
 public:
  // Part of the budget, held until the grant is dropped.
  class Grant {
   public:
    ~Grant();
    Grant(const Grant&) = delete;
    Grant& operator=(const Grant&) = delete;

    std::uint64_t bytes() const { return bytes_; }
    // Gives back what lies above `bytes` (once the real need is known).
    void shrinkTo(std::uint64_t bytes);

   private:
    friend class MemoryBudget;
    Grant(MemoryBudget& budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes), largest_(bytes) {}
    MemoryBudget& budget_;
    std::uint64_t bytes_;
    std::uint64_t largest_;
  };

  explicit MemoryBudget(std::uint64_t bytes) : total_(bytes), free_(bytes) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Waits until `bytes` are free and holds them. More than the whole budget
  // is granted as the whole budget: such work runs alone. Whoever fits goes
  // first, so small answers pass while a large one waits.
  std::shared_ptr<Grant> reserve(std::uint64_t bytes);

  std::uint64_t total() const { return total_; }
  std::uint64_t available() const;

 private:
  void give(std::uint64_t bytes);

  const std::uint64_t total_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t free_;
};

}  // namespace tolva::http
