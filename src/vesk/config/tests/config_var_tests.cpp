#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "config_test_support.hpp"
#include "testing/log_capture.hpp"
#include "vesk/config/config_impl.hpp"

using config_test::ConfigStore;
using config_test::TestVar;
using vesk::config::ConfigVar;
using vesk::config::ConfigVarState;

namespace {

void load_file_value(vesk::config::ConfigVarBase& var, const nlohmann::json& value) {
  var.getImpl()->loadFromJson(var, value);
}

void load_override(vesk::config::ConfigVarBase& var, std::string_view text) { var.getImpl()->loadFromArg(var, text); }

struct TransitionCase {
  const char* name;
  std::function<void(TestVar<int>&)> steps;
  ConfigVarState state;
  int effective;
  int user;
  int override;
  ConfigVarState prior;
};

}  // namespace

using ConfigVarStates = ConfigStore;

TEST_F(ConfigVarStates, EveryTransitionLandsInItsState) {
  using S = ConfigVarState;
  const TransitionCase cases[] = {
      {"constructed", [](auto&) {}, S::Default, 10, 0, 0, S::Default},
      {"file value from default", [](auto& v) { load_file_value(v, 5); }, S::User, 5, 5, 0, S::Default},
      {"file value under override",
       [](auto& v) {
         load_override(v, "7");
         load_file_value(v, 5);
       },
       S::Override, 7, 5, 7, S::Default},
      {"override from user",
       [](auto& v) {
         v.setValue(3, true);
         load_override(v, "7");
       },
       S::Override, 7, 3, 7, S::Default},
      {"setValue clearing an override",
       [](auto& v) {
         load_override(v, "7");
         v.setValue(3, true);
       },
       S::User, 3, 3, 0, S::Default},
      {"setValue keeping an override",
       [](auto& v) {
         load_override(v, "7");
         v.setValue(3, false);
       },
       S::Override, 7, 3, 7, S::Default},
      {"setValue without clearing from default", [](auto& v) { v.setValue(3, false); }, S::User, 3, 3, 0, S::Default},
      {"speedrun from default", [](auto& v) { v.setSpeedrunValue(9); }, S::Speedrun, 9, 0, 9, S::Default},
      {"speedrun from user",
       [](auto& v) {
         v.setValue(3, true);
         v.setSpeedrunValue(9);
       },
       S::Speedrun, 9, 3, 9, S::User},
      {"speedrun twice keeps the first prior state",
       [](auto& v) {
         v.setValue(3, true);
         v.setSpeedrunValue(9);
         v.setSpeedrunValue(11);
       },
       S::Speedrun, 11, 3, 11, S::User},
      {"speedrun under a command-line override",
       [](auto& v) {
         load_override(v, "7");
         v.setSpeedrunValue(9);
       },
       S::Override, 7, 0, 7, S::Default},
      {"speedrun withdrawn to default",
       [](auto& v) {
         v.setSpeedrunValue(9);
         v.clearSpeedrunOverride();
       },
       S::Default, 10, 0, 0, S::Default},
      {"speedrun withdrawn to user",
       [](auto& v) {
         v.setValue(3, true);
         v.setSpeedrunValue(9);
         v.clearSpeedrunOverride();
       },
       S::User, 3, 3, 0, S::User},
      {"withdrawing without speedrun changes nothing",
       [](auto& v) {
         v.setValue(3, true);
         v.clearSpeedrunOverride();
       },
       S::User, 3, 3, 0, S::Default},
      {"file value under speedrun", [](auto& v) {
         v.setSpeedrunValue(9);
         load_file_value(v, 5);
       },
       S::User, 5, 5, 9, S::Default},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vesk::config::shutdown();
    TestVar<int> v("test.value", 10);
    vesk::config::Register(v);
    c.steps(v);
    EXPECT_EQ(v.getState(), c.state);
    EXPECT_EQ(v.getValue(), c.effective);
    EXPECT_EQ(static_cast<const int&>(v), c.effective);
    EXPECT_EQ(v.getUserValue(), c.user);
    EXPECT_EQ(v.getOverrideValue(), c.override);
    EXPECT_EQ(v.getPriorState(), c.prior);
  }
}

TEST_F(ConfigVarStates, UnregisteringKeepsOnlyValuesThatBelongInTheFile) {
  struct Case {
    const char* name;
    std::function<void(TestVar<int>&)> steps;
    bool kept;
    int keptValue;
  } cases[] = {
      {"left at default", [](auto&) {}, false, 0},
      {"set by the user", [](auto& v) { v.setValue(5, true); }, true, 5},
      {"loaded from the file", [](auto& v) { load_file_value(v, 6); }, true, 6},
      {"speedrun over default keeps the default", [](auto& v) { v.setSpeedrunValue(9); }, true, 10},
      {"speedrun over user keeps the user value",
       [](auto& v) {
         v.setValue(5, true);
         v.setSpeedrunValue(9);
       },
       true, 5},
      {"override alone keeps nothing", [](auto& v) { load_override(v, "7"); }, false, 0},
      {"override over a file value keeps the file value",
       [](auto& v) {
         load_file_value(v, 6);
         load_override(v, "7");
       },
       true, 6},
      {"user value set while overridden is kept",
       [](auto& v) {
         load_override(v, "7");
         v.setValue(4, false);
       },
       true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TestVar<int> v("test.kept", 10);
      vesk::config::Register(v);
      c.steps(v);
      vesk::config::unregister(v);
      EXPECT_FALSE(v.isRegistered());
      EXPECT_EQ(vesk::config::GetConfigVar("test.kept"), nullptr);
    }
    TestVar<int> again("test.kept", 10);
    vesk::config::Register(again);
    EXPECT_EQ(again.getState(), c.kept ? ConfigVarState::User : ConfigVarState::Default);
    if (c.kept) {
      EXPECT_EQ(again.getValue(), c.keptValue);
    }
    vesk::config::shutdown();
  }
}

using ConfigRegistry = ConfigStore;

TEST_F(ConfigRegistry, RegisteredVariablesAreFoundByName) {
  TestVar<int> a("test.a", 1);
  TestVar<std::string> b("test.b", "x");
  EXPECT_EQ(vesk::config::GetConfigVar("test.a"), nullptr);
  vesk::config::Register(a);
  vesk::config::Register(b);
  EXPECT_TRUE(a.isRegistered());
  EXPECT_EQ(vesk::config::GetConfigVar("test.a"), &a);
  EXPECT_EQ(vesk::config::GetConfigVar(std::string_view("test.bx").substr(0, 6)), &b);
  EXPECT_STREQ(b.getName(), "test.b");

  std::vector<std::string> seen;
  vesk::config::EnumerateRegistered([&](vesk::config::ConfigVarBase& var) { seen.emplace_back(var.getName()); });
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"test.a", "test.b"}));
  EXPECT_THROW(vesk::config::EnumerateRegistered({}), std::bad_function_call);
}

TEST_F(ConfigRegistry, ShutdownUnregistersEverythingAndVariablesMayThenBeDestroyed) {
  auto* v = new ConfigVar<int>("test.swept", 1);
  vesk::config::Register(*v);
  vesk::config::shutdown();
  EXPECT_FALSE(v->isRegistered());
  EXPECT_EQ(vesk::config::GetConfigVar("test.swept"), nullptr);
  delete v;
}

TEST_F(ConfigRegistry, PendingFileValueIsTakenAtRegistrationAndBadOnesAreDropped) {
  testing_support::LogCapture log;
  {
    TestVar<int> first("test.pending", 0);
    TestVar<bool> bad("test.bad", false);
    vesk::config::Register(first);
    vesk::config::Register(bad);
    first.setValue(42, true);
    bad.setValue(true, true);
    vesk::config::unregister(first);
    vesk::config::unregister(bad);
  }
  EXPECT_EQ(vesk::config::GetConfigVar("test.pending"), nullptr);
  TestVar<int> again("test.pending", 0);
  vesk::config::Register(again);
  EXPECT_EQ(again.getState(), ConfigVarState::User);
  EXPECT_EQ(again.getValue(), 42);

  // The kept value is a boolean, which a string variable cannot take: logged and dropped.
  TestVar<std::string> wrongType("test.bad", "s");
  vesk::config::Register(wrongType);
  EXPECT_EQ(wrongType.getState(), ConfigVarState::Default);
  EXPECT_TRUE(log.contains("ERROR|vesk::config|Failed to load key 'test.bad' from config value: "));
  vesk::config::unregister(wrongType);
  TestVar<std::string> later("test.bad", "s");
  vesk::config::Register(later);
  EXPECT_EQ(later.getState(), ConfigVarState::Default);
}

TEST_F(ConfigRegistry, OverrideTextAppliesAtEveryRegistrationAndBadTextStays) {
  testing_support::LogCapture log;
  vesk::config::load_arg_override("test.over", "7");
  vesk::config::load_arg_override("test.badover", "abc");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TestVar<int> v("test.over", 1);
    TestVar<int> bad("test.badover", 1);
    vesk::config::Register(v);
    EXPECT_EQ(v.getState(), ConfigVarState::Override);
    EXPECT_EQ(v.getValue(), 7);
    vesk::config::Register(bad);
    EXPECT_EQ(bad.getState(), ConfigVarState::Default);
    EXPECT_EQ(log.count("ERROR|vesk::config|Failed to load key 'test.badover' from override arg: invalid stoll "
                        "argument"),
              static_cast<size_t>(round + 1));
  }
}

using ConfigRegistryDeathTest = ConfigStore;

TEST_F(ConfigRegistryDeathTest, ProgrammingErrorsStopTheProcess) {
  EXPECT_DEATH(
      {
        static ConfigVar<int> a("test.twice", 1);
        static ConfigVar<int> b("test.twice", 2);
        vesk::config::Register(a);
        vesk::config::Register(b);
      },
      "Tried to register CVar test.twice twice!");
  EXPECT_DEATH(
      {
        static ConfigVar<int> a("test.never", 1);
        vesk::config::unregister(a);
      },
      "Tried to unregister CVar 'test.never' that is not registered!");
  EXPECT_DEATH(
      {
        static ConfigVar<int> a("test.same", 1);
        static ConfigVar<int> other("test.same", 1);
        vesk::config::Register(a);
        vesk::config::unregister(other);
      },
      "Tried to unregister CVar 'test.same' that is not registered!");
  EXPECT_DEATH(
      {
        auto* a = new ConfigVar<int>("test.destroyed", 1);
        vesk::config::Register(*a);
        delete a;
      },
      "CVar 'test.destroyed' was destroyed while still registered!");
  EXPECT_DEATH(
      {
        static ConfigVar<int> a("test.unread", 1);
        (void)a.getValue();
      },
      "test.unread");
  EXPECT_DEATH(
      {
        static ConfigVar<int> a("test.unset", 1);
        a.setValue(2, true);
      },
      "test.unset");
}

using ConfigSubscriptions = ConfigStore;

TEST_F(ConfigSubscriptions, SubscribersAreCalledInOrderOncePerRealChange) {
  TestVar<int> v("test.sub", 1);
  vesk::config::Register(v);
  std::vector<std::string> calls;
  int previousSeen = 0;
  vesk::config::subscribe("test.sub", [&](vesk::config::ConfigVarBase& var, const void* previous) {
    calls.push_back(std::string("first ") + var.getName());
    previousSeen = *static_cast<const int*>(previous);
  });
  vesk::config::subscribe("test.sub", [&](vesk::config::ConfigVarBase&, const void*) { calls.push_back("second"); });
  v.setValue(2, true);
  EXPECT_EQ(calls, (std::vector<std::string>{"first test.sub", "second"}));
  EXPECT_EQ(previousSeen, 1);
  v.setValue(2, true);
  EXPECT_EQ(calls.size(), 2u);
  v.setSpeedrunValue(5);
  v.clearSpeedrunOverride();
  EXPECT_EQ(calls.size(), 6u);
  EXPECT_EQ(previousSeen, 5);
  // Loading never notifies.
  load_file_value(v, 8);
  load_override(v, "9");
  EXPECT_EQ(calls.size(), 6u);
}

TEST_F(ConfigSubscriptions, FloatNaNAlwaysCountsAsAChange) {
  TestVar<float> v("test.nan", 0.0f);
  vesk::config::Register(v);
  int calls = 0;
  vesk::config::subscribe(v, [&](float) { ++calls; });
  v.setValue(std::nanf(""), true);
  v.setValue(std::nanf(""), true);
  EXPECT_EQ(calls, 2);
}

TEST_F(ConfigSubscriptions, RemovingTheLastSubscriptionStopsCopiesAndCalls) {
  TestVar<int> v("test.unsub", 1);
  vesk::config::Register(v);
  int calls = 0;
  uint64_t token = vesk::config::subscribe("test.unsub", [&](auto&, const void*) { ++calls; });
  EXPECT_GT(token, 0u);
  EXPECT_TRUE(v.subscribed());
  vesk::config::unsubscribe(token);
  EXPECT_FALSE(v.subscribed());
  v.setValue(2, true);
  EXPECT_EQ(calls, 0);
}

TEST_F(ConfigSubscriptions, SubscriptionByNameReachesALaterVariableAndSurvivesUnregistering) {
  int calls = 0;
  vesk::config::subscribe("test.later", [&](auto&, const void*) { ++calls; });
  {
    TestVar<int> v("test.later", 1);
    vesk::config::Register(v);
    v.setValue(2, true);
    vesk::config::unregister(v);
  }
  TestVar<int> w("test.later", 1);
  vesk::config::Register(w);
  EXPECT_EQ(w.getValue(), 2);
  w.setValue(3, true);
  EXPECT_EQ(calls, 2);
}

TEST_F(ConfigSubscriptions, TypedFormPassesTheNewValueAndRegisters) {
  TestVar<int> v("test.typed", 1);
  std::vector<int> seen;
  uint64_t token = vesk::config::Register(v, [&](int value) { seen.push_back(value); });
  EXPECT_TRUE(v.isRegistered());
  EXPECT_GT(token, 0u);
  v.setValue(5, true);
  EXPECT_EQ(seen, (std::vector<int>{5}));
}

TEST_F(ConfigSubscriptions, OwnChangeInsideItsNotificationIsNotAnnouncedAgain) {
  testing_support::LogCapture log;
  TestVar<int> v("test.self", 1);
  vesk::config::Register(v);
  int calls = 0;
  vesk::config::subscribe(v, [&](int) {
    ++calls;
    v.setValue(3, true);
  });
  v.setValue(2, true);
  EXPECT_EQ(v.getValue(), 3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.contains("ERROR|vesk::config|Recursive change notification for CVar 'test.self' suppressed"));
}

TEST_F(ConfigSubscriptions, OtherVariablesNotifyNestedAndSnapshotRulesHold) {
  TestVar<int> a("test.outer", 0);
  TestVar<int> b("test.inner", 0);
  vesk::config::Register(a);
  vesk::config::Register(b);
  std::vector<std::string> calls;
  uint64_t lateToken = 0;
  uint64_t removedToken = 0;
  vesk::config::subscribe("test.outer", [&](auto&, const void*) {
    calls.push_back("outer1");
    b.setValue(a.getValue() * 10, true);
    if (lateToken == 0) {
      lateToken = vesk::config::subscribe("test.outer", [&](auto&, const void*) { calls.push_back("late"); });
    }
    if (removedToken != 0) {
      vesk::config::unsubscribe(removedToken);
    }
  });
  removedToken = vesk::config::subscribe("test.outer", [&](auto&, const void*) { calls.push_back("outer2"); });
  vesk::config::subscribe("test.inner", [&](auto&, const void*) { calls.push_back("inner"); });

  a.setValue(1, true);
  EXPECT_EQ(b.getValue(), 10);
  // The removed subscription still runs for this change; the new one waits for the next.
  EXPECT_EQ(calls, (std::vector<std::string>{"outer1", "inner", "outer2"}));
  calls.clear();
  removedToken = 0;
  a.setValue(2, true);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer1", "inner", "late"}));
}

TEST_F(ConfigSubscriptions, ThrowingCallbackEndsTheNotificationAndReachesTheCaller) {
  TestVar<int> v("test.throw", 0);
  vesk::config::Register(v);
  int after = 0;
  bool fail = true;
  vesk::config::subscribe("test.throw", [&](auto&, const void*) {
    if (fail) {
      throw std::runtime_error("hook failed");
    }
  });
  vesk::config::subscribe("test.throw", [&](auto&, const void*) { ++after; });
  EXPECT_THROW(v.setValue(1, true), std::runtime_error);
  EXPECT_EQ(v.getValue(), 1);
  EXPECT_EQ(after, 0);
  fail = false;
  v.setValue(2, true);
  EXPECT_EQ(after, 1);
}

TEST_F(ConfigSubscriptions, TokensGrowAndUnsubscribingAfterShutdownIsHarmless) {
  uint64_t first = vesk::config::subscribe("test.token", [](auto&, const void*) {});
  uint64_t second = vesk::config::subscribe("test.token", [](auto&, const void*) {});
  EXPECT_EQ(second, first + 1);
  vesk::config::shutdown();
  vesk::config::unsubscribe(first);
  vesk::config::unsubscribe(second);
  uint64_t third = vesk::config::subscribe("test.token", [](auto&, const void*) {});
  EXPECT_GT(third, second);
  vesk::config::unsubscribe(third);
}

using ConfigSubscriptionsDeathTest = ConfigStore;

TEST_F(ConfigSubscriptionsDeathTest, UnknownTokensAreFatal) {
  EXPECT_DEATH(
      {
        uint64_t token = vesk::config::subscribe("test.twice", [](auto&, const void*) {});
        vesk::config::unsubscribe(token);
        vesk::config::unsubscribe(token);
      },
      "Tried to unsubscribe unknown change token [0-9]+!");
  EXPECT_DEATH(vesk::config::unsubscribe(0xFFFFFFFFFFull), "Tried to unsubscribe unknown change token 1099511627775!");
}
