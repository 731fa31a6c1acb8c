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
}  // namespace
}  // namespace items_detail

std::uint32_t item_give_tag(const char* check) {
  if (check == nullptr || check[0] == '\0') {
    return 0;
  }
  std::lock_guard<std::mutex> lock(items_detail::tagMutex());
  auto& table = items_detail::tags();
  auto [it, added] = table.try_emplace(check, static_cast<std::uint32_t>(table.size() + 1));
  (void)added;
  return it->second;
}

std::uint8_t item_check(const char* check, std::uint8_t defaultItem, const void* itemActor) {
  (void)check;
  (void)itemActor;
  return defaultItem;
}

}  // namespace vesk::mods
