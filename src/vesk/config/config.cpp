// Registry of configuration variables and change subscriptions.
#include "vesk/config/config.hpp"

#include <algorithm>
#include <exception>
#include <utility>

#include "vesk/config/config_impl.hpp"
#include "vesk/config/config_store.hpp"
#include "zuzuvavi/log.hpp"

namespace vesk::config {
namespace {
const zuzuvavi::Log Log("vesk::config");
const zuzuvavi::Log HostLog("vesk");

// Pops the running notification's name also when a callback throws.
class ActiveNotification {
 public:
  explicit ActiveNotification(detail::Store& s, const std::string& name) : m_store(s) {
    m_store.activeChangeNotifications.push_back(name);
  }
  ~ActiveNotification() {
    // A callback may have shut the store down, which empties the list.
    if (!m_store.activeChangeNotifications.empty()) {
      m_store.activeChangeNotifications.pop_back();
    }
  }
  ActiveNotification(const ActiveNotification&) = delete;
  ActiveNotification& operator=(const ActiveNotification&) = delete;

 private:
  detail::Store& m_store;
};
}  // namespace

namespace detail {

Store& store() {
  static Store* s = new Store();
  return *s;
}

bool keeps_value(const ConfigVarBase& var) {
  switch (var.getState()) {
    case ConfigVarState::User:
    case ConfigVarState::Speedrun:
      return true;
    case ConfigVarState::Override:
      return var.hasUserValue();
    default:
      return false;
  }
}

}  // namespace detail

ConfigVarBase::ConfigVarBase(std::string name, const ConfigImplBase* impl) : name(std::move(name)), impl(impl) {}

ConfigVarBase::~ConfigVarBase() {
  if (registered) {
    HostLog.fatal("CVar '{}' was destroyed while still registered!", name);
  }
}

void ConfigVarBase::markRegistered() {
  if (registered) {
    Log.fatal("CVar '{}' is already marked registered", name);
  }
  registered = true;
}

void ConfigVarBase::unmarkRegistered() {
  if (!registered) {
    Log.fatal("CVar '{}' is not marked registered", name);
  }
  registered = false;
}

void ConfigVarBase::assert_registered() const {
  if (!registered) {
    Log.fatal("CVar '{}' was used while not registered!", name);
  }
}

bool ConfigVarBase::has_subscribers() const {
  return detail::store().changeSubscriptions.find(std::string_view(name)) !=
         detail::store().changeSubscriptions.end();
}

void ConfigVarBase::notify_changed(const void* previous) {
  auto& s = detail::store();
  auto it = s.changeSubscriptions.find(std::string_view(name));
  if (it == s.changeSubscriptions.end()) {
    return;
  }
  if (std::find(s.activeChangeNotifications.begin(), s.activeChangeNotifications.end(), name) !=
      s.activeChangeNotifications.end()) {
    Log.error("Recursive change notification for CVar '{}' suppressed", name);
    return;
  }
  ActiveNotification active(s, name);
  // Callbacks may subscribe or unsubscribe; they act from the next change on.
  std::vector<ChangeSubscription> snapshot = it->second;
  for (auto& subscription : snapshot) {
    subscription.callback(*this, previous);
  }
}

void Register(ConfigVarBase& var) {
  auto& s = detail::store();
  std::string_view name = var.getNameString();
  if (s.registered.find(name) != s.registered.end()) {
    Log.fatal("Tried to register CVar {} twice!", name);
  }
  s.registered.emplace(std::string(name), &var);
  var.markRegistered();

  if (auto it = s.unregisteredValues.find(name); it != s.unregisteredValues.end()) {
    nlohmann::json value = std::move(it->second);
    s.unregisteredValues.erase(it);
    try {
      var.getImpl()->loadFromJson(var, value);
    } catch (const std::exception& e) {
      Log.error("Failed to load key '{}' from config value: {}", name, e.what());
    }
  }
  // The override text stays, so it applies again whenever the name registers anew.
  if (auto it = s.unregisteredOverrides.find(name); it != s.unregisteredOverrides.end()) {
    try {
      var.getImpl()->loadFromArg(var, it->second);
    } catch (const std::exception& e) {
      Log.error("Failed to load key '{}' from override arg: {}", name, e.what());
    }
  }
}

void unregister(ConfigVarBase& var) {
  auto& s = detail::store();
  std::string_view name = var.getNameString();
  auto it = s.registered.find(name);
  if (it == s.registered.end() || it->second != &var) {
    Log.fatal("Tried to unregister CVar '{}' that is not registered!", name);
  }
  if (detail::keeps_value(var)) {
    s.unregisteredValues.insert_or_assign(std::string(name), var.getImpl()->dumpToJson(var));
  }
  s.registered.erase(it);
  var.unmarkRegistered();
}

ConfigVarBase* GetConfigVar(std::string_view name) {
  auto& s = detail::store();
  auto it = s.registered.find(name);
  return it == s.registered.end() ? nullptr : it->second;
}

void EnumerateRegistered(const std::function<void(ConfigVarBase&)>& visitor) {
  for (auto& [name, var] : detail::store().registered) {
    visitor(*var);
  }
}

void shutdown() {
  auto& s = detail::store();
  for (auto& [name, var] : s.registered) {
    var->unmarkRegistered();
  }
  s.registered.clear();
  s.unregisteredValues.clear();
  s.unregisteredOverrides.clear();
  s.changeSubscriptions.clear();
  s.changeTokenNames.clear();
  s.activeChangeNotifications.clear();
  s.firstTokenAfterShutdown = s.nextChangeToken;
}

uint64_t subscribe(std::string_view name, ChangeCallback callback) {
  auto& s = detail::store();
  uint64_t token = s.nextChangeToken++;
  auto it = s.changeSubscriptions.find(name);
  if (it == s.changeSubscriptions.end()) {
    it = s.changeSubscriptions.emplace(std::string(name), std::vector<ChangeSubscription>{}).first;
  }
  it->second.push_back(ChangeSubscription{token, std::move(callback)});
  s.changeTokenNames.emplace(token, std::string(name));
  return token;
}

void unsubscribe(uint64_t token) {
  auto& s = detail::store();
  auto named = s.changeTokenNames.find(token);
  if (named == s.changeTokenNames.end()) {
    if (token != 0 && token < s.firstTokenAfterShutdown) {
      // Dropped by shutdown; owners that unsubscribe in their destructors may come later.
      return;
    }
    Log.fatal("Tried to unsubscribe unknown change token {}!", token);
  }
  auto list = s.changeSubscriptions.find(std::string_view(named->second));
  if (list != s.changeSubscriptions.end()) {
    auto& subs = list->second;
    subs.erase(std::remove_if(subs.begin(), subs.end(), [&](const ChangeSubscription& c) { return c.token == token; }),
               subs.end());
    if (subs.empty()) {
      s.changeSubscriptions.erase(list);
    }
  }
  s.changeTokenNames.erase(named);
}

}  // namespace vesk::config
