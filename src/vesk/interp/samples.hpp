#pragma once
// Values an owner records at each game step so that presented frames between two steps can blend the
// previous and the current value. Records are kept per owner and type until the owner erases them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

#include "vesk/game_clock/game_clock.hpp"
#include "vesk/interp/frame_interpolation.hpp"

namespace vesk::interp {

// The step and generation that samples must carry to be used on the frame being presented.
uint64_t current_step_id();
uint64_t current_generation();
// True on a frame that may be drawn from blended samples.
bool is_blending_frame();

template <typename T>
struct Samples {
  struct Entry {
    T previous;
    T current;
  };
  std::vector<Entry> entries;
  uint64_t step = 0;
  uint64_t generation = 0;
  bool valid = false;

  // Records `count` values at this game step; a count of 0 clears the store.
  void capture(size_t count, const T* values) {
    if (count == 0) {
      entries.clear();
      valid = false;
      return;
    }
    if (!is_enabled()) {
      return;
    }
    const uint64_t now = current_step_id();
    const uint64_t gen = current_generation();
    const bool continues =
        valid && entries.size() == count && generation == gen && (step == now || step + 1 == now);
    if (continues) {
      for (size_t i = 0; i < count; ++i) {
        if (step != now) {
          entries[i].previous = entries[i].current;
        }
        entries[i].current = values[i];
      }
    } else {
      entries.assign(count, Entry{});
      for (size_t i = 0; i < count; ++i) {
        entries[i].previous = values[i];
        entries[i].current = values[i];
      }
    }
    step = now;
    generation = gen;
    valid = true;
  }
  // Whether the samples belong to the step and generation being presented.
  bool usable() const {
    return valid && !entries.empty() && step == current_step_id() && generation == current_generation();
  }
  T blend(size_t index, float t) const {
    const Entry& e = entries[index];
    return e.previous + (e.current - e.previous) * t;
  }
  void clear() {
    entries.clear();
    valid = false;
  }
};

namespace samples_detail {
std::shared_ptr<void>& slot(const void* owner, std::type_index type);
}  // namespace samples_detail

// The owner's record of type T, made on first use; it lives until erase_owned_samples(owner).
template <typename T>
T& get(const void* owner) {
  std::shared_ptr<void>& slot = samples_detail::slot(owner, std::type_index(typeid(T)));
  if (!slot) {
    slot = std::make_shared<T>();
  }
  return *static_cast<T*>(slot.get());
}

// Forgets every record of the owner.
void erase_owned_samples(const void* owner);
// Whether the owner holds any record (for checks).
bool has_owned_samples(const void* owner);

}  // namespace vesk::interp
