#pragma once
// State that parsers and render functions keep for one conversion, one
// object per owner, made on first use and dropped with the conversion.

#include <memory>
#include <utility>
#include <vector>

namespace tolva::markdown {

class KeyedState {
 public:
  // The owner's object of type T, made on first use. `key` identifies the
  // owner (e.g. the address of its parser or of a constant of its own); an
  // owner always asks with the same T.
  template <class T>
  T& get(const void* key) {
    // A few owners keep state: a short list is quicker than a hash.
    for (auto& [owner, slot] : slots_) {
      if (owner == key) return *static_cast<T*>(slot.get());
    }
    slots_.emplace_back(key, std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); }));
    return *static_cast<T*>(slots_.back().second.get());
  }

  void clear() { slots_.clear(); }

 private:
  std::vector<std::pair<const void*, std::shared_ptr<void>>> slots_;
};

}  // namespace tolva::markdown
