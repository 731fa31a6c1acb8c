#include "vesk/interp/samples.hpp"

#include <map>
#include <utility>

namespace vesk::interp {

namespace samples_store {
namespace {

std::map<std::pair<const void*, std::type_index>, std::shared_ptr<void>>& records() {
  static std::map<std::pair<const void*, std::type_index>, std::shared_ptr<void>> store;
  return store;
}

}  // namespace
}  // namespace samples_store

uint64_t current_step_id() { return game_clock::g_frameTiming.currentStep; }

uint64_t current_generation() { return game_clock::g_frameTiming.presentationEpoch; }

bool is_blending_frame() { return is_enabled() && game_clock::is_presentation_frame(); }

std::shared_ptr<void>& samples_detail::slot(const void* owner, std::type_index type) {
  return samples_store::records()[{owner, type}];
}

void erase_owned_samples(const void* owner) {
  auto& store = samples_store::records();
  for (auto it = store.begin(); it != store.end();) {
    if (it->first.first == owner) {
      it = store.erase(it);
    } else {
      ++it;
    }
  }
}

bool has_owned_samples(const void* owner) {
  for (const auto& [key, value] : samples_store::records()) {
    if (key.first == owner) {
      return true;
    }
  }
  return false;
}

}  // namespace vesk::interp
