#pragma once
// Typed configuration variables, their registry, change subscriptions and the configuration file.
// The JSON side lives in config_impl.hpp so that readers of settings do not pay for it.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vesk::config {

class ConfigImplBase;
template <typename T>
class ConfigImpl;

enum class ConfigVarState : uint8_t {
  Default = 0,
  User = 1,
  Override = 2,
  Speedrun = 3,
};

// Bad values in the configuration file or on the command line.
class InvalidConfigError : public std::exception {
 public:
  explicit InvalidConfigError(std::string message) : m_message(std::move(message)) {}
  const char* what() const noexcept override { return m_message.c_str(); }

 private:
  std::string m_message;
};

// The loader of a value type; one instance per type lives for the whole process.
template <typename T>
const ConfigImplBase* GetConfigImpl();

// The plain types' loaders are instantiated once, in config_impl.cpp.
extern template const ConfigImplBase* GetConfigImpl<bool>();
extern template const ConfigImplBase* GetConfigImpl<signed char>();
extern template const ConfigImplBase* GetConfigImpl<unsigned char>();
extern template const ConfigImplBase* GetConfigImpl<short>();
extern template const ConfigImplBase* GetConfigImpl<unsigned short>();
extern template const ConfigImplBase* GetConfigImpl<int>();
extern template const ConfigImplBase* GetConfigImpl<unsigned int>();
extern template const ConfigImplBase* GetConfigImpl<long long>();
extern template const ConfigImplBase* GetConfigImpl<unsigned long long>();
extern template const ConfigImplBase* GetConfigImpl<float>();
extern template const ConfigImplBase* GetConfigImpl<double>();
extern template const ConfigImplBase* GetConfigImpl<std::string>();

// Every setting enumeration specialises this with its largest valid value (`max_value`). One whose
// former boolean form has a meaning of its own also supplies `static T from_bool(bool)`.
template <typename T>
struct ConfigEnumTraits {};

class ConfigVarBase {
 public:
  virtual ~ConfigVarBase();
  // Withdraws a speedrun override; ConfigVar does the work.
  virtual void clearSpeedrunOverride() {}

  ConfigVarBase(const ConfigVarBase&) = delete;
  ConfigVarBase& operator=(const ConfigVarBase&) = delete;

  const char* getName() const { return name.c_str(); }
  const std::string& getNameString() const { return name; }
  const ConfigImplBase* getImpl() const { return impl; }
  bool isRegistered() const { return registered; }
  ConfigVarState getState() const { return state; }
  // True once userValue holds a value from the file or from setValue. A variable under a command-line
  // override keeps writing that value, so an override for one run never erases the user's choice.
  bool hasUserValue() const { return userValueSet; }

  void markRegistered();
  void unmarkRegistered();

 protected:
  ConfigVarBase(std::string name, const ConfigImplBase* impl);

  bool has_subscribers() const;
  void notify_changed(const void* previous);
  void assert_registered() const;

  std::string name;
  bool registered = false;
  ConfigVarState state = ConfigVarState::Default;
  bool userValueSet = false;
  const ConfigImplBase* impl;
};

template <typename T>
class ConfigVar : public ConfigVarBase {
 public:
  ConfigVar(std::string name, T defaultValue)
      : ConfigVarBase(std::move(name), GetConfigImpl<T>()), defaultValue(std::move(defaultValue)) {}

  const T& getValue() const {
    assert_registered();
    return effective();
  }
  operator const T&() const { return getValue(); }

  const T& getDefaultValue() const { return defaultValue; }
  const T& getUserValue() const { return userValue; }
  const T& getOverrideValue() const { return overrideValue; }
  ConfigVarState getPriorState() const { return priorState; }

  // The user's change. Callers save the configuration file afterwards.
  void setValue(T value, bool clearOverride = true) {
    assert_registered();
    auto previous = previous_for_notify();
    userValue = std::move(value);
    userValueSet = true;
    if (clearOverride) {
      overrideValue = T{};
      state = ConfigVarState::User;
    } else if (state != ConfigVarState::Override) {
      state = ConfigVarState::User;
    }
    notify_if_changed(previous);
  }

  void setSpeedrunValue(T value) {
    assert_registered();
    if (state == ConfigVarState::Override) {
      // The command line wins over speedrun mode.
      return;
    }
    auto previous = previous_for_notify();
    if (state != ConfigVarState::Speedrun) {
      priorState = state;
    }
    overrideValue = std::move(value);
    state = ConfigVarState::Speedrun;
    notify_if_changed(previous);
  }

  void clearSpeedrunOverride() override {
    assert_registered();
    if (state != ConfigVarState::Speedrun) {
      return;
    }
    auto previous = previous_for_notify();
    overrideValue = T{};
    state = priorState;
    notify_if_changed(previous);
  }

 private:
  friend class ConfigImpl<T>;

  const T& effective() const {
    switch (state) {
      case ConfigVarState::Default:
        return defaultValue;
      case ConfigVarState::User:
        return userValue;
      default:
        return overrideValue;
    }
  }

  // The value that the file keeps: never an override, the prior state's value under speedrun mode.
  const T& persistentValue() const {
    ConfigVarState deciding = state == ConfigVarState::Speedrun ? priorState : state;
    return deciding == ConfigVarState::Default ? defaultValue : userValue;
  }

  void load_value(T value) {
    userValue = std::move(value);
    userValueSet = true;
    if (state != ConfigVarState::Override) {
      state = ConfigVarState::User;
    }
  }

  void load_override_value(T value) {
    overrideValue = std::move(value);
    state = ConfigVarState::Override;
  }

  std::optional<T> previous_for_notify() const {
    if (!has_subscribers()) {
      return std::nullopt;
    }
    return effective();
  }

  void notify_if_changed(const std::optional<T>& previous) {
    // Written as !(a == b) so that a NaN always counts as a change.
    if (previous.has_value() && !(*previous == effective())) {
      notify_changed(&*previous);
    }
  }

  T defaultValue;
  T userValue{};
  T overrideValue{};
  ConfigVarState priorState = ConfigVarState::Default;
};

// Registry.
void Register(ConfigVarBase& var);
void unregister(ConfigVarBase& var);
ConfigVarBase* GetConfigVar(std::string_view name);
void EnumerateRegistered(const std::function<void(ConfigVarBase&)>& visitor);
// Ends the store: every variable is unregistered, every table and subscription dropped.
void shutdown();

// Change subscriptions. The callback gets the variable and a pointer to its previous effective value.
using ChangeCallback = std::function<void(ConfigVarBase& var, const void* previous)>;
struct ChangeSubscription {
  uint64_t token;
  ChangeCallback callback;
};
uint64_t subscribe(std::string_view name, ChangeCallback callback);
void unsubscribe(uint64_t token);

// Typed form: the callable receives the new effective value.
template <typename T, typename F>
uint64_t subscribe(ConfigVar<T>& var, F&& callable) {
  return subscribe(var.getNameString(),
                   [&var, fn = std::forward<F>(callable)](ConfigVarBase&, const void*) { fn(var.getValue()); });
}

template <typename T, typename F>
uint64_t Register(ConfigVar<T>& var, F&& callable) {
  uint64_t token = subscribe(var, std::forward<F>(callable));
  Register(static_cast<ConfigVarBase&>(var));
  return token;
}

// The configuration file ("config.json" in the data folder).
void load_from_user_preferences();
void load_from_file_name(const char* path);
void LoadFromPath(const char* path);
void load_arg_override(std::string_view key, std::string_view value);
// One "cvar" option text, key=value, split at its first '='. A text without '=' is fatal.
void apply_cvar_option(std::string_view option);
void save();

std::filesystem::path GetConfigJsonPath();
std::filesystem::path GetTempConfigJsonPath(const std::filesystem::path& path);
void ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace vesk::config
