#pragma once
// The store's process-wide tables, shared by the registry and the configuration file code.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "vesk/config/config.hpp"

namespace vesk::config::detail {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

template <typename V>
using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

struct Store {
  NameMap<ConfigVarBase*> registered;
  NameMap<nlohmann::json> unregisteredValues;
  NameMap<std::string> unregisteredOverrides;
  NameMap<std::vector<ChangeSubscription>> changeSubscriptions;
  std::unordered_map<uint64_t, std::string> changeTokenNames;
  std::vector<std::string> activeChangeNotifications;
  uint64_t nextChangeToken = 1;
  // Tokens below this were handed out before the last shutdown, which dropped them.
  uint64_t firstTokenAfterShutdown = 0;
};

// Never destroyed: variables that live in static storage may unregister or unsubscribe at exit.
Store& store();

// A variable whose value belongs in the file: set by the user (or under a speedrun override), or
// overridden for this run on top of a value the user gave.
bool keeps_value(const ConfigVarBase& var);

}  // namespace vesk::config::detail
