// Dialogs through the desktop portal's file chooser over the session bus. Each dialog runs on its own
// thread with its own private connection: call OpenFile or SaveFile, then wait for the request's Response.
#include "zuzuvavi/file_select.hpp"

#if defined(ZUZUVAVI_HAVE_DBUS)

#include <dbus/dbus.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "zuzuvavi/log.hpp"

namespace zuzuvavi::file_select::detail {
namespace {

const Log kLog("zuzuvavi::file_select");

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr int kCallTimeoutMs = 25000;

std::atomic<uint64_t> g_token{0};

struct Connection {
  DBusConnection* bus = nullptr;
  std::string error;

  explicit Connection(const std::string& address) {
    DBusError e;
    dbus_error_init(&e);
    if (address.empty()) {
      bus = dbus_bus_get_private(DBUS_BUS_SESSION, &e);
    } else {
      bus = dbus_connection_open_private(address.c_str(), &e);
      if (bus != nullptr && !dbus_bus_register(bus, &e)) {
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        bus = nullptr;
      }
    }
    if (bus == nullptr) {
      error = dbus_error_is_set(&e) ? e.message : "Unable to reach the session bus";
    } else {
      dbus_connection_set_exit_on_disconnect(bus, FALSE);
    }
    dbus_error_free(&e);
  }
  ~Connection() {
    if (bus != nullptr) {
      dbus_connection_close(bus);
      dbus_connection_unref(bus);
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
};

// The chooser's interface version, 0 when no portal answers.
uint32_t chooser_version(DBusConnection* bus) {
  DBusError e;
  dbus_error_init(&e);
  const bool owned = dbus_bus_name_has_owner(bus, kPortalName, &e);
  dbus_error_free(&e);
  if (!owned) {
    return 0;
  }
  DBusMessage* call =
      dbus_message_new_method_call(kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get");
  const char* interface = kChooser;
  const char* property = "version";
  dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kCallTimeoutMs, &e);
  dbus_message_unref(call);
  uint32_t version = 0;
  if (reply != nullptr) {
    DBusMessageIter it, variant;
    if (dbus_message_iter_init(reply, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
      dbus_message_iter_recurse(&it, &variant);
      if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_UINT32) {
        dbus_message_iter_get_basic(&variant, &version);
      }
    }
    dbus_message_unref(reply);
  }
  dbus_error_free(&e);
  return version;
}

class Options {
 public:
  explicit Options(DBusMessageIter* parent) : m_parent(parent) {
    dbus_message_iter_open_container(m_parent, DBUS_TYPE_ARRAY, "{sv}", &m_dict);
  }
  void close() { dbus_message_iter_close_container(m_parent, &m_dict); }

  void string(const char* key, const std::string& value) {
    DBusMessageIter entry, variant;
    open(key, "s", entry, variant);
    const char* text = value.c_str();
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &text);
    finish(entry, variant);
  }
  void boolean(const char* key, bool value) {
    DBusMessageIter entry, variant;
    open(key, "b", entry, variant);
    dbus_bool_t flag = value ? TRUE : FALSE;
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_BOOLEAN, &flag);
    finish(entry, variant);
  }
  // A folder path as the portal takes it: bytes with their terminating NUL.
  void bytes(const char* key, const std::string& value) {
    DBusMessageIter entry, variant, array;
    open(key, "ay", entry, variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "y", &array);
    const char* data = value.c_str();
    dbus_message_iter_append_fixed_array(&array, DBUS_TYPE_BYTE, &data, static_cast<int>(value.size() + 1));
    dbus_message_iter_close_container(&variant, &array);
    finish(entry, variant);
  }
  void filters(const std::vector<Filter>& list) {
    DBusMessageIter entry, variant, array;
    open("filters", "a(sa(us))", entry, variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &array);
    for (const Filter& filter : list) {
      DBusMessageIter item, globs;
      dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &item);
      const char* name = filter.name.c_str();
      dbus_message_iter_append_basic(&item, DBUS_TYPE_STRING, &name);
      dbus_message_iter_open_container(&item, DBUS_TYPE_ARRAY, "(us)", &globs);
      size_t start = 0;
      while (start <= filter.pattern.size()) {
        size_t end = filter.pattern.find(';', start);
        if (end == std::string::npos) {
          end = filter.pattern.size();
        }
        std::string part = filter.pattern.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') {
          part.erase(part.begin());
        }
        while (!part.empty() && part.back() == ' ') {
          part.pop_back();
        }
        if (!part.empty()) {
          const std::string glob = part == "*" ? part : "*." + part;
          DBusMessageIter pair;
          dbus_message_iter_open_container(&globs, DBUS_TYPE_STRUCT, nullptr, &pair);
          dbus_uint32_t kind = 0;  // a glob pattern
          const char* text = glob.c_str();
          dbus_message_iter_append_basic(&pair, DBUS_TYPE_UINT32, &kind);
          dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &text);
          dbus_message_iter_close_container(&globs, &pair);
        }
        start = end + 1;
      }
      dbus_message_iter_close_container(&item, &globs);
      dbus_message_iter_close_container(&array, &item);
    }
    dbus_message_iter_close_container(&variant, &array);
    finish(entry, variant);
  }

 private:
  void open(const char* key, const char* signature, DBusMessageIter& entry, DBusMessageIter& variant) {
    dbus_message_iter_open_container(&m_dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  }
  void finish(DBusMessageIter& entry, DBusMessageIter& variant) {
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&m_dict, &entry);
  }

  DBusMessageIter* m_parent;
  DBusMessageIter m_dict;
};

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "file:///a%20b" to "/a b"; false for anything that is not a local file.
bool path_from_uri(const std::string& uri, std::string& out) {
  std::string rest;
  if (uri.rfind("file:///", 0) == 0) {
    rest = uri.substr(7);
  } else if (uri.rfind("file://localhost/", 0) == 0) {
    rest = uri.substr(16);
  } else {
    return false;
  }
  out.clear();
  for (size_t i = 0; i < rest.size(); i++) {
    if (rest[i] == '%') {
      const int high = i + 2 < rest.size() ? hex_value(rest[i + 1]) : -1;
      const int low = i + 2 < rest.size() ? hex_value(rest[i + 2]) : -1;
      if (high < 0 || low < 0 || (high == 0 && low == 0)) {
        return false;
      }
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(rest[i]);
    }
  }
  return true;
}

DialogAnswer read_response(DBusMessage* signal) {
  DBusMessageIter it;
  dbus_uint32_t response = 2;
  if (!dbus_message_iter_init(signal, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32) {
    return {true, {}, "The desktop portal sent a malformed answer"};
  }
  dbus_message_iter_get_basic(&it, &response);
  if (response == 1) {
    return {};  // cancelled
  }
  if (response != 0) {
    return {true, {}, "The desktop portal's file chooser failed"};
  }
  DialogAnswer answer;
  if (!dbus_message_iter_next(&it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY) {
    return answer;
  }
  DBusMessageIter dict;
  dbus_message_iter_recurse(&it, &dict);
  while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry, variant;
    dbus_message_iter_recurse(&dict, &entry);
    const char* key = nullptr;
    if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
      dbus_message_iter_get_basic(&entry, &key);
    }
    if (key != nullptr && std::strcmp(key, "uris") == 0 && dbus_message_iter_next(&entry) &&
        dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
      dbus_message_iter_recurse(&entry, &variant);
      if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_ARRAY) {
        DBusMessageIter uris;
        dbus_message_iter_recurse(&variant, &uris);
        while (dbus_message_iter_get_arg_type(&uris) == DBUS_TYPE_STRING) {
          const char* uri = nullptr;
          dbus_message_iter_get_basic(&uris, &uri);
          std::string path;
          if (!path_from_uri(uri, path)) {
            return {true, {}, std::string("Unsupported location: ") + uri};
          }
          answer.paths.push_back(std::move(path));
          dbus_message_iter_next(&uris);
        }
      }
    }
    dbus_message_iter_next(&dict);
  }
  return answer;
}

// The request path the portal will use for this token, so that the answer cannot slip past us.
std::string expected_request_path(DBusConnection* bus, const std::string& token) {
  std::string sender = dbus_bus_get_unique_name(bus);
  if (!sender.empty() && sender.front() == ':') {
    sender.erase(sender.begin());
  }
  for (char& c : sender) {
    if (c == '.') {
      c = '_';
    }
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

void watch(DBusConnection* bus, const std::string& path) {
  const std::string rule = "type='signal',interface='" + std::string(kRequest) + "',member='Response',path='" + path + "'";
  dbus_bus_add_match(bus, rule.c_str(), nullptr);
}

DialogAnswer run_dialog(const std::string& address, const DialogRequest& request) {
  Connection connection(address);
  if (connection.bus == nullptr) {
    return {true, {}, connection.error};
  }
  DBusConnection* bus = connection.bus;
  const std::string token = "zuzuvavi" + std::to_string(g_token.fetch_add(1));
  std::string handle = expected_request_path(bus, token);
  watch(bus, handle);

  const bool save = request.kind == DialogKind::SaveFile;
  DBusMessage* call = dbus_message_new_method_call(kPortalName, kPortalPath, kChooser, save ? "SaveFile" : "OpenFile");
  DBusMessageIter args;
  dbus_message_iter_init_append(call, &args);
  const char* parent = "";
  const char* title = request.kind == DialogKind::OpenFolder ? "Open Folder" : save ? "Export File" : "Open File";
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
  Options options(&args);
  options.string("handle_token", token);
  options.boolean("modal", true);
  if (request.kind == DialogKind::OpenFile) {
    options.boolean("multiple", request.allow_many);
  }
  if (request.kind == DialogKind::OpenFolder) {
    options.boolean("directory", true);
  }
  if (save) {
    options.string("current_name", request.default_location);
  } else if (!request.default_location.empty()) {
    options.bytes("current_folder", request.default_location);
  }
  if (!request.filters.empty() && request.kind != DialogKind::OpenFolder) {
    options.filters(request.filters);
  }
  options.close();

  DBusError e;
  dbus_error_init(&e);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kCallTimeoutMs, &e);
  dbus_message_unref(call);
  if (reply == nullptr) {
    DialogAnswer failed{true, {}, dbus_error_is_set(&e) ? e.message : "The desktop portal did not answer"};
    dbus_error_free(&e);
    return failed;
  }
  const char* returned = nullptr;
  if (dbus_message_get_args(reply, &e, DBUS_TYPE_OBJECT_PATH, &returned, DBUS_TYPE_INVALID) && returned != handle) {
    // Older portals choose their own request path.
    handle = returned;
    watch(bus, handle);
  }
  dbus_message_unref(reply);
  dbus_error_free(&e);

  // The answer may already wait in the queue (read while the call blocked), so look before blocking.
  do {
    while (DBusMessage* message = dbus_connection_pop_message(bus)) {
      const char* path = dbus_message_get_path(message);
      if (dbus_message_is_signal(message, kRequest, "Response") && path != nullptr && handle == path) {
        DialogAnswer answer = read_response(message);
        dbus_message_unref(message);
        return answer;
      }
      dbus_message_unref(message);
    }
  } while (dbus_connection_read_write(bus, -1));
  return {true, {}, "The desktop portal went away"};
}

class PortalBackend final : public Backend {
 public:
  PortalBackend(std::string address, uint32_t version) : m_address(std::move(address)), m_version(version) {}

  const char* name() const override { return "portal"; }
  // Folders need the chooser's third version.
  Capabilities capabilities() const override { return {true, m_version >= 3, true}; }

  void show(DialogRequest request, std::function<void(DialogAnswer)> answer) override {
    std::thread([address = m_address, request = std::move(request), answer = std::move(answer)] {
      answer(run_dialog(address, request));
    }).detach();
  }

 private:
  std::string m_address;
  uint32_t m_version;
};

}  // namespace

std::shared_ptr<Backend> make_portal_backend(const std::string& address) {
  Connection connection(address);
  if (connection.bus == nullptr) {
    return nullptr;
  }
  const uint32_t version = chooser_version(connection.bus);
  if (version == 0) {
    return nullptr;
  }
  kLog.debug("Desktop portal file chooser, version {}", version);
  return std::make_shared<PortalBackend>(address, version);
}

}  // namespace zuzuvavi::file_select::detail

#else

namespace zuzuvavi::file_select::detail {

// Built without the bus library: no portal.
std::shared_ptr<Backend> make_portal_backend(const std::string&) { return nullptr; }

}  // namespace zuzuvavi::file_select::detail

#endif
