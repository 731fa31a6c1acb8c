// The desktop portal backend against a fake portal on a private bus that the test starts.
#if defined(ZUZUVAVI_HAVE_DBUS)

#include <dbus/dbus.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/wait.hpp"
#include "zuzuvavi/file_select.hpp"

extern char** environ;

namespace fs_ = zuzuvavi::file_select;

namespace {

// A message bus of our own, ended by the test.
class PrivateBus {
 public:
  PrivateBus() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    const char* argv[] = {"dbus-daemon", "--session", "--nofork", "--print-address", nullptr};
    const int rc = ::posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      m_pid = 0;
      ::close(fds[0]);
      return;
    }
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') {
      m_address.push_back(c);
    }
    ::close(fds[0]);
  }
  ~PrivateBus() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  const std::string& address() const { return m_address; }

 private:
  pid_t m_pid = 0;
  std::string m_address;
};

// Answers the file chooser's calls: records each call and sends the configured Response.
class FakePortal {
 public:
  struct Call {
    std::string method;
    std::string title;
    std::map<std::string, std::string> options;  // booleans as "true"/"false", strings as they are
    std::vector<std::string> filterGlobs;
  };

  FakePortal(const std::string& address, uint32_t version) : m_version(version) {
    DBusError e;
    dbus_error_init(&e);
    m_bus = dbus_connection_open_private(address.c_str(), &e);
    if (m_bus != nullptr && dbus_bus_register(m_bus, &e)) {
      dbus_bus_request_name(m_bus, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &e);
    }
    dbus_error_free(&e);
    m_thread = std::thread([this] { run(); });
  }
  ~FakePortal() {
    m_stop = true;
    m_thread.join();
    if (m_bus != nullptr) {
      dbus_connection_close(m_bus);
      dbus_connection_unref(m_bus);
    }
  }

  void respond(uint32_t code, std::vector<std::string> uris) {
    std::lock_guard lock(m_mutex);
    m_code = code;
    m_uris = std::move(uris);
  }
  std::vector<Call> calls() {
    std::lock_guard lock(m_mutex);
    return m_calls;
  }

 private:
  void run() {
    while (!m_stop && m_bus != nullptr && dbus_connection_read_write(m_bus, 20)) {
      while (DBusMessage* message = dbus_connection_pop_message(m_bus)) {
        handle(message);
        dbus_message_unref(message);
      }
    }
  }

  void handle(DBusMessage* message) {
    if (dbus_message_is_method_call(message, "org.freedesktop.DBus.Properties", "Get")) {
      DBusMessage* reply = dbus_message_new_method_return(message);
      DBusMessageIter it, variant;
      dbus_message_iter_init_append(reply, &it);
      dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "u", &variant);
      dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &m_version);
      dbus_message_iter_close_container(&it, &variant);
      dbus_connection_send(m_bus, reply, nullptr);
      dbus_message_unref(reply);
      return;
    }
    const bool open = dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "OpenFile");
    const bool save = dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "SaveFile");
    if (!open && !save) {
      return;
    }
    Call call;
    call.method = open ? "OpenFile" : "SaveFile";
    DBusMessageIter it;
    dbus_message_iter_init(message, &it);
    dbus_message_iter_next(&it);  // parent window
    const char* title = nullptr;
    dbus_message_iter_get_basic(&it, &title);
    call.title = title;
    dbus_message_iter_next(&it);
    DBusMessageIter dict;
    dbus_message_iter_recurse(&it, &dict);
    while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
      DBusMessageIter entry, variant;
      dbus_message_iter_recurse(&dict, &entry);
      const char* key = nullptr;
      dbus_message_iter_get_basic(&entry, &key);
      dbus_message_iter_next(&entry);
      dbus_message_iter_recurse(&entry, &variant);
      const int type = dbus_message_iter_get_arg_type(&variant);
      if (type == DBUS_TYPE_STRING) {
        const char* value = nullptr;
        dbus_message_iter_get_basic(&variant, &value);
        call.options[key] = value;
      } else if (type == DBUS_TYPE_BOOLEAN) {
        dbus_bool_t value = FALSE;
        dbus_message_iter_get_basic(&variant, &value);
        call.options[key] = value ? "true" : "false";
      } else if (std::strcmp(key, "current_folder") == 0) {
        DBusMessageIter bytes;
        dbus_message_iter_recurse(&variant, &bytes);
        const char* data = nullptr;
        int length = 0;
        dbus_message_iter_get_fixed_array(&bytes, &data, &length);
        call.options[key] = std::string(data, static_cast<size_t>(length));
      } else if (std::strcmp(key, "filters") == 0) {
        DBusMessageIter filters;
        dbus_message_iter_recurse(&variant, &filters);
        while (dbus_message_iter_get_arg_type(&filters) == DBUS_TYPE_STRUCT) {
          DBusMessageIter filter, globs;
          dbus_message_iter_recurse(&filters, &filter);
          const char* name = nullptr;
          dbus_message_iter_get_basic(&filter, &name);
          dbus_message_iter_next(&filter);
          dbus_message_iter_recurse(&filter, &globs);
          while (dbus_message_iter_get_arg_type(&globs) == DBUS_TYPE_STRUCT) {
            DBusMessageIter pair;
            dbus_message_iter_recurse(&globs, &pair);
            dbus_message_iter_next(&pair);
            const char* glob = nullptr;
            dbus_message_iter_get_basic(&pair, &glob);
            call.filterGlobs.push_back(std::string(name) + ":" + glob);
            dbus_message_iter_next(&globs);
          }
          dbus_message_iter_next(&filters);
        }
      }
      dbus_message_iter_next(&dict);
    }

    // The request path the caller expects: its unique name without ':' and with '.' as '_', then the token.
    std::string sender = dbus_message_get_sender(message);
    sender.erase(0, 1);
    for (char& c : sender) {
      if (c == '.') c = '_';
    }
    const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + call.options["handle_token"];
    DBusMessage* reply = dbus_message_new_method_return(message);
    const char* handle = path.c_str();
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
    dbus_connection_send(m_bus, reply, nullptr);
    dbus_message_unref(reply);

    uint32_t code;
    std::vector<std::string> uris;
    {
      std::lock_guard lock(m_mutex);
      m_calls.push_back(call);
      code = m_code;
      uris = m_uris;
    }
    DBusMessage* signal = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
    dbus_message_set_destination(signal, dbus_message_get_sender(message));
    DBusMessageIter args, results, entry, variant, array;
    dbus_message_iter_init_append(signal, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &code);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &results);
    dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    const char* key = "uris";
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &array);
    for (const auto& uri : uris) {
      const char* text = uri.c_str();
      dbus_message_iter_append_basic(&array, DBUS_TYPE_STRING, &text);
    }
    dbus_message_iter_close_container(&variant, &array);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&results, &entry);
    dbus_message_iter_close_container(&args, &results);
    dbus_connection_send(m_bus, signal, nullptr);
    dbus_connection_flush(m_bus);
    dbus_message_unref(signal);
  }

  DBusConnection* m_bus = nullptr;
  uint32_t m_version;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::mutex m_mutex;
  uint32_t m_code = 0;
  std::vector<std::string> m_uris;
  std::vector<Call> m_calls;
};

fs_::DialogAnswer portal_run_backend(const std::shared_ptr<fs_::Backend>& backend, fs_::DialogRequest request) {
  // Shared with the dialog's thread, which may outlive a failed wait.
  struct Slot {
    std::mutex mutex;
    std::optional<fs_::DialogAnswer> got;
  };
  auto slot = std::make_shared<Slot>();
  backend->show(std::move(request), [slot](fs_::DialogAnswer answer) {
    std::lock_guard lock(slot->mutex);
    slot->got = std::move(answer);
  });
  EXPECT_TRUE(testing_support::wait_until([&] {
    std::lock_guard lock(slot->mutex);
    return slot->got.has_value();
  }));
  std::lock_guard lock(slot->mutex);
  return slot->got.value_or(fs_::DialogAnswer{true, {}, "no answer"});
}

class Portal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (bus.address().empty()) {
      GTEST_SKIP() << "dbus-daemon is not installed";
    }
  }
  PrivateBus bus;
};

}  // namespace

TEST_F(Portal, NoPortalOnTheBusMeansNoBackend) {
  EXPECT_EQ(fs_::detail::make_portal_backend(bus.address()), nullptr);
  EXPECT_EQ(fs_::detail::make_portal_backend("unix:path=/nonexistent/bus"), nullptr);
}

TEST_F(Portal, OpenFileSendsItsOptionsAndReadsTheChosenUris) {
  FakePortal portal(bus.address(), 3);
  auto backend = fs_::detail::make_portal_backend(bus.address());
  ASSERT_NE(backend, nullptr);
  EXPECT_STREQ(backend->name(), "portal");
  EXPECT_TRUE(backend->capabilities().can_open_folder);
  portal.respond(0, {"file:///home/me/a%20disc.iso", "file:///b.iso"});
  auto answer = portal_run_backend(backend, {fs_::DialogKind::OpenFile, nullptr, {{"Discs", "iso;gcm"}}, "/home/me", true});
  EXPECT_FALSE(answer.failed) << answer.error;
  EXPECT_EQ(answer.paths, (std::vector<std::string>{"/home/me/a disc.iso", "/b.iso"}));
  auto calls = portal.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].method, "OpenFile");
  EXPECT_EQ(calls[0].options["multiple"], "true");
  EXPECT_EQ(calls[0].options["current_folder"], std::string("/home/me\0", 9));
  EXPECT_EQ(calls[0].filterGlobs, (std::vector<std::string>{"Discs:*.iso", "Discs:*.gcm"}));
}

TEST_F(Portal, FoldersExportsCancelsAndFailures) {
  FakePortal portal(bus.address(), 3);
  auto backend = fs_::detail::make_portal_backend(bus.address());
  ASSERT_NE(backend, nullptr);

  portal.respond(0, {"file:///data/saves"});
  auto answer = portal_run_backend(backend, {fs_::DialogKind::OpenFolder, nullptr, {}, "", false});
  EXPECT_EQ(answer.paths, std::vector<std::string>{"/data/saves"});

  portal.respond(0, {"file:///out/copy.bin"});
  answer = portal_run_backend(backend, {fs_::DialogKind::SaveFile, nullptr, {}, "copy.bin", false});
  EXPECT_EQ(answer.paths, std::vector<std::string>{"/out/copy.bin"});

  portal.respond(1, {});
  answer = portal_run_backend(backend, {fs_::DialogKind::OpenFile, nullptr, {}, "", false});
  EXPECT_FALSE(answer.failed);
  EXPECT_TRUE(answer.paths.empty());

  portal.respond(2, {});
  answer = portal_run_backend(backend, {fs_::DialogKind::OpenFile, nullptr, {}, "", false});
  EXPECT_TRUE(answer.failed);

  portal.respond(0, {"https://example.invalid/x"});
  answer = portal_run_backend(backend, {fs_::DialogKind::OpenFile, nullptr, {}, "", false});
  EXPECT_TRUE(answer.failed);
  EXPECT_EQ(answer.error, "Unsupported location: https://example.invalid/x");

  auto calls = portal.calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].options["directory"], "true");
  EXPECT_EQ(calls[1].method, "SaveFile");
  EXPECT_EQ(calls[1].options["current_name"], "copy.bin");
}

TEST_F(Portal, OldChooserCannotPickFolders) {
  FakePortal portal(bus.address(), 2);
  auto backend = fs_::detail::make_portal_backend(bus.address());
  ASSERT_NE(backend, nullptr);
  EXPECT_FALSE(backend->capabilities().can_open_folder);
  EXPECT_TRUE(backend->capabilities().can_open_file);
}

#endif
