#pragma once
// Variables that leave the store when a test ends, and a fixture that resets the store.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "vesk/config/config.hpp"

namespace config_test {

template <typename T>
class TestVar : public vesk::config::ConfigVar<T> {
 public:
  using vesk::config::ConfigVar<T>::ConfigVar;
  ~TestVar() override {
    if (this->isRegistered()) {
      vesk::config::unregister(*this);
    }
  }
  bool subscribed() const { return this->has_subscribers(); }
};

class ConfigStore : public ::testing::Test {
 protected:
  void SetUp() override { vesk::config::shutdown(); }
  void TearDown() override { vesk::config::shutdown(); }
};

}  // namespace config_test

namespace vesk::config {
inline void PrintTo(ConfigVarState state, std::ostream* os) {
  static const char* const kNames[] = {"Default", "User", "Override", "Speedrun"};
  auto i = static_cast<unsigned>(state);
  *os << (i < 4 ? kNames[i] : "?");
}
}  // namespace vesk::config
