#include "vesk/mods/svc/items.hpp"

#include <mutex>
#include <string>
#include <unordered_map>

namespace vesk::mods {
namespace items_detail {
namespace {
std::mutex& tagMutex() {
  static std::mutex mutex;
  return mutex;
}
std::unordered_map<std::string, std::uint32_t>& tags() {
  static std::unordered_map<std::string, std::uint32_t> table;
  return table;
}
// Overrides by check name.
std::unordered_map<std::string, std::uint8_t>& overrides() {
  static std::unordered_map<std::string, std::uint8_t> table;
  return table;
}
// The name of each tag, by tag.
std::unordered_map<std::uint32_t, std::string>& names() {
  static std::unordered_map<std::uint32_t, std::string> table;
  return table;
}
std::uint64_t completed = 0;
std::uint64_t enqueued = 0;
std::uint64_t cancelled = 0;
float bossSpeedF = 0.0f;
float bossSpeedY = 0.0f;
}  // namespace
}  // namespace items_detail

std::uint32_t item_give_tag(const char* check) {
  if (check == nullptr || check[0] == '\0') {
    return 0;
  }
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  auto& table = items_detail::tags();
  auto [it, added] = table.try_emplace(check, static_cast<std::uint32_t>(table.size() + 1));
  if (added) {
    items_detail::names()[it->second] = check;
  }
  return it->second;
}

std::uint8_t item_check(const char* check, std::uint8_t defaultItem, const void* itemActor) {
  (void)itemActor;
  if (check == nullptr || check[0] == '\0') {
    return defaultItem;
  }
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  auto found = items_detail::overrides().find(check);
  return found != items_detail::overrides().end() ? found->second : defaultItem;
}

void override_item_check(const char* check, std::uint8_t item) {
  if (check == nullptr || check[0] == '\0') {
    return;
  }
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  items_detail::overrides()[check] = item;
}

void clear_item_check_overrides() {
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  items_detail::overrides().clear();
}

std::uint8_t item_check_boss(std::uint8_t defaultItem, const void* itemActor) {
  (void)itemActor;
  return defaultItem;
}

std::uint32_t item_give_tag_boss() { return 0; }

std::uint64_t item_check_commit(std::uint32_t tag, std::uint8_t item, const void* actor) {
  (void)actor;
  std::uint8_t given = item;
  {
    std::lock_guard<std::mutex> lock(items_detail::tagMutex());
    auto name = items_detail::names().find(tag);
    if (name != items_detail::names().end()) {
      auto found = items_detail::overrides().find(name->second);
      if (found != items_detail::overrides().end()) {
        given = found->second;
      }
    }
  }
  return static_cast<std::uint64_t>(tag) | static_cast<std::uint64_t>(given) << 32;
}

void item_check_complete(std::uint64_t result, const void* actor) {
  (void)result;
  (void)actor;
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  ++items_detail::completed;
}

void item_check_enqueue(std::uint64_t result, int mode) {
  (void)result;
  (void)mode;
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  ++items_detail::enqueued;
}

std::uint64_t item_check_enqueued_count() {
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  return items_detail::enqueued;
}

void item_check_cancel(std::uint32_t tag) {
  (void)tag;
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  ++items_detail::cancelled;
}

std::uint64_t item_check_cancelled_count() {
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  return items_detail::cancelled;
}

std::uint64_t item_check_completed_count() {
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  return items_detail::completed;
}

void set_boss_item_actor_speeds(float speedF, float speedY) {
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  items_detail::bossSpeedF = speedF;
  items_detail::bossSpeedY = speedY;
}

void get_boss_item_actor_speeds(float* speedF, float* speedY) {
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  *speedF = items_detail::bossSpeedF;
  *speedY = items_detail::bossSpeedY;
}

}  // namespace vesk::mods
