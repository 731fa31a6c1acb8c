#include "dadaza/input.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "dadaza/config.h"
#include "dadaza/device.hpp"
#include "dadaza/io.hpp"
#include "dadaza/logging.hpp"
#include "dadaza/sdl3.hpp"

namespace dadaza::input {

std::map<uint32_t, GameController> g_GameControllers;

namespace {

const Module Log("dadaza::input");

constexpr uint16_t kVantorAdapterVendor = 0x057E;
constexpr uint16_t kVantorAdapterProduct = 0x0337;
constexpr uint16_t kValveVendor = 0x28DE;
constexpr uint16_t kAppleVendor = 0x05AC;
constexpr uint16_t kAppleRemoteProduct = 0x0003;
constexpr uint16_t kOnlineClassicProduct = 0x2073;
constexpr size_t kMaxIdentityText = 256;

std::array<PortPreference, 4> g_portPreferences;
DeviceRumble g_devicePreference;
bool g_preferencesLoaded = false;
float g_scrollX = 0.0f;
float g_scrollY = 0.0f;

std::optional<std::filesystem::path> preferences_path() {
  if (g_config.configDir == nullptr || g_config.configDir[0] == '\0') {
    return std::nullopt;
  }
  return std::filesystem::path(g_config.configDir) / kPortPreferencesFile;
}

void ensure_port_preferences_loaded() {
  if (g_preferencesLoaded) {
    return;
  }
  g_preferencesLoaded = true;
  auto path = preferences_path();
  if (!path) {
    return;
  }
  std::error_code ec;
  if (!std::filesystem::exists(*path, ec)) {
    return;
  }
  auto bytes = io::read_file(*path);
  auto parsed = bytes ? detail::parse_port_preferences(*bytes) : std::nullopt;
  if (!parsed) {
    Log.report(DADAZA_LOG_WARNING, "Ignoring invalid controller port preference file '{}'", path->string());
    return;
  }
  g_portPreferences = parsed->ports;
  if (parsed->rumble) {
    g_devicePreference = *parsed->rumble;
  }
}

void save_port_preferences() {
  auto path = preferences_path();
  if (!path) {
    return;
  }
  io::AtomicFileWriter writer = io::open_atomic_file(*path, io::AtomicFileMode::Empty);
  if (!writer.is_open()) {
    Log.report(DADAZA_LOG_WARNING, "Failed to open controller port preference file '{}': {}", path->string(),
               io::last_error());
    return;
  }
  std::vector<uint8_t> bytes = detail::serialize_port_preferences(g_portPreferences, g_devicePreference);
  if (!io::write_exact(writer.stream(), bytes.data(), bytes.size()) || !writer.commit()) {
    std::string error = io::last_error();
    writer.discard();
    Log.report(DADAZA_LOG_WARNING, "Failed to write controller port preference file '{}': {}", path->string(),
               error);
  }
}

void apply_port_preferences() {
  ensure_port_preferences_loaded();
  std::vector<detail::Candidate> candidates;
  for (auto& [id, controller] : g_GameControllers) {
    detail::Candidate c;
    c.instance = id;
    c.playerIndex = SDL_GameControllerGetPlayerIndex(controller.gamepad);
    c.identity = identity_of(controller.gamepad);
    c.name = controller_name(id);
    candidates.push_back(std::move(c));
  }
  std::vector<int32_t> before;
  for (const auto& c : candidates) {
    before.push_back(c.playerIndex);
  }
  auto autoAssigned = detail::assign_ports(g_portPreferences, candidates);
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].playerIndex != before[i]) {
      SDL_GameControllerSetPlayerIndex(g_GameControllers[candidates[i].instance].gamepad, candidates[i].playerIndex);
    }
  }
  if (autoAssigned) {
    Log.report(DADAZA_LOG_INFO, "Auto-assigned connected controller '{}' (instance {}) to Port 1",
               controller_name(*autoAssigned), *autoAssigned);
  }
}

GameController* find(uint32_t instance) {
  auto it = g_GameControllers.find(instance);
  return it != g_GameControllers.end() ? &it->second : nullptr;
}

// Little-endian reader over a byte span that refuses to run past its end.
struct Reader {
  std::span<const uint8_t> bytes;
  size_t pos = 0;

  bool u8(uint8_t& out) {
    if (bytes.size() - pos < 1) {
      return false;
    }
    out = bytes[pos++];
    return true;
  }
  bool u16(uint16_t& out) {
    if (bytes.size() - pos < 2) {
      return false;
    }
    out = static_cast<uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    pos += 2;
    return true;
  }
  bool u32(uint32_t& out) {
    if (bytes.size() - pos < 4) {
      return false;
    }
    out = static_cast<uint32_t>(bytes[pos]) | (static_cast<uint32_t>(bytes[pos + 1]) << 8) |
          (static_cast<uint32_t>(bytes[pos + 2]) << 16) | (static_cast<uint32_t>(bytes[pos + 3]) << 24);
    pos += 4;
    return true;
  }
  bool text(std::string& out) {
    uint32_t length = 0;
    if (!u32(length) || length > kMaxIdentityText || bytes.size() - pos < length) {
      return false;
    }
    out.assign(reinterpret_cast<const char*>(bytes.data() + pos), length);
    pos += length;
    return true;
  }
};

void put_u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<uint8_t>(v >> shift));
  }
}

void put_text(std::vector<uint8_t>& out, const std::string& text) {
  size_t length = std::min(text.size(), kMaxIdentityText);
  put_u32(out, static_cast<uint32_t>(length));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

bool guid_vendor_product(const std::string& text, uint16_t& vendor, uint16_t& product) {
  SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString(text.c_str());
  vendor = 0;
  product = 0;
  SDL_GetJoystickGUIDInfo(guid, &vendor, &product, nullptr, nullptr);
  return true;
}

}  // namespace

void initialize() {
  // SDL3 numbers face buttons by position; SDL2 does too once button labels are off.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
    Log.fatal("Failed to initialize SDL subsystems: {}", SDL_GetError());
  }
}

void shutdown() {
  for (auto& [id, controller] : g_GameControllers) {
    if (controller.hasRumble) {
      SDL_GameControllerRumble(controller.gamepad, 0, 0, 0);
    }
  }
  device::shutdown();
}

uint32_t add_controller(int deviceIndex) {
  SDL_GameController* gamepad = SDL_GameControllerOpen(deviceIndex);
  if (gamepad == nullptr) {
    return kInvalidInstance;
  }
  uint16_t vendor = SDL_GameControllerGetVendor(gamepad);
  uint16_t product = SDL_GameControllerGetProduct(gamepad);
  if (vendor == kAppleVendor && product == kAppleRemoteProduct) {
    SDL_GameControllerClose(gamepad);
    return kInvalidInstance;
  }
  GameController record;
  record.gamepad = gamepad;
  record.isVantorAdapter = vendor == kVantorAdapterVendor && product == kVantorAdapterProduct;
  record.instanceId = static_cast<uint32_t>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad)));
  record.hasRumble = SDL_GameControllerHasRumble(gamepad) == SDL_TRUE;
  record.vendorId = vendor;
  record.productId = product;
  record.hasLed = SDL_GameControllerHasLED(gamepad) == SDL_TRUE;
  int32_t type = sdl3::gamepad_type_of(gamepad);
  if (record.isVantorAdapter || (type == sdl3::GAMEPAD_TYPE_PRO_PAD && product == kOnlineClassicProduct)) {
    record.deadZones.triggerThresholdsEnabled = 0;
  }
  const char* sdlName = SDL_GameControllerName(gamepad);
  std::string name = sdlName != nullptr ? sdlName : "unknown";
  if (vendor == kValveVendor) {
    Log.report(DADAZA_LOG_INFO,
               "Added native Steam Controller '{}' (instance {}, vid {:04x}, pid {:04x}, type {}, Sollix Pro default "
               "layout)",
               name, record.instanceId, vendor, product, type);
  } else {
    Log.report(DADAZA_LOG_INFO, "Added controller '{}' (instance {}, vid {:04x}, pid {:04x}, type {})", name,
               record.instanceId, vendor, product, type);
  }
  uint32_t instance = record.instanceId;
  g_GameControllers[instance] = record;
  apply_port_preferences();
  return instance;
}

void remove_controller(uint32_t instance) {
  auto it = g_GameControllers.find(instance);
  if (it == g_GameControllers.end()) {
    return;
  }
  Log.report(DADAZA_LOG_INFO, "Removed controller '{}' (instance {})", controller_name(instance), instance);
  SDL_GameControllerClose(it->second.gamepad);
  g_GameControllers.erase(it);
  apply_port_preferences();
}

size_t controller_count() { return g_GameControllers.size(); }

GameController* get_controller_for_player(int32_t port) {
  for (auto& [id, controller] : g_GameControllers) {
    if (SDL_GameControllerGetPlayerIndex(controller.gamepad) == port) {
      return &controller;
    }
  }
  return nullptr;
}

uint32_t get_instance_for_player(int32_t port) {
  GameController* controller = get_controller_for_player(port);
  return controller != nullptr ? controller->instanceId : 0;
}

int32_t player_index(uint32_t instance) {
  GameController* controller = find(instance);
  return controller != nullptr ? SDL_GameControllerGetPlayerIndex(controller->gamepad) : -1;
}

void set_player_index(uint32_t instance, int32_t index) {
  if (GameController* controller = find(instance)) {
    SDL_GameControllerSetPlayerIndex(controller->gamepad, index);
  }
}

bool is_vantor(uint32_t instance) {
  GameController* controller = find(instance);
  return controller != nullptr && controller->isVantorAdapter;
}

std::string controller_name(uint32_t instance) {
  GameController* controller = find(instance);
  if (controller == nullptr) {
    return {};
  }
  const char* name = SDL_GameControllerName(controller->gamepad);
  return name != nullptr ? name : "";
}

bool controller_has_rumble(uint32_t instance) {
  GameController* controller = find(instance);
  return controller != nullptr && controller->hasRumble;
}

void controller_rumble(uint32_t instance, uint16_t low, uint16_t high, uint16_t durationMs) {
  if (GameController* controller = find(instance)) {
    SDL_GameControllerRumble(controller->gamepad, low, high, durationMs);
  }
}

int32_t controller_type(uint32_t instance) {
  GameController* controller = find(instance);
  return controller != nullptr ? sdl3::gamepad_type_of(controller->gamepad) : 0;
}

void persist_controller_for_player(uint32_t port, const GameController* controller) {
  if (port > 3) {
    return;
  }
  ensure_port_preferences_loaded();
  PortPreference& pref = g_portPreferences[port];
  if (controller != nullptr) {
    pref.mode = PortMode::Device;
    pref.identity = identity_of(controller->gamepad);
  } else {
    pref.mode = PortMode::Empty;
    pref.identity = {};
  }
  save_port_preferences();
}

void get_device_rumble_intensity(uint16_t* low, uint16_t* high) {
  ensure_port_preferences_loaded();
  if (low != nullptr) {
    *low = g_devicePreference.low;
  }
  if (high != nullptr) {
    *high = g_devicePreference.high;
  }
}

void set_device_rumble_intensity(uint16_t low, uint16_t high) {
  ensure_port_preferences_loaded();
  g_devicePreference = {low, high};
  save_port_preferences();
}

const PortPreference& port_preference(uint32_t port) {
  ensure_port_preferences_loaded();
  return g_portPreferences[std::min<uint32_t>(port, 3)];
}

void set_mouse_scroll(float x, float y) {
  g_scrollX = x;
  g_scrollY = y;
}

void get_mouse_scroll(float* x, float* y) {
  if (x != nullptr) {
    *x = g_scrollX;
  }
  if (y != nullptr) {
    *y = g_scrollY;
  }
}

ControllerIdentity identity_of(_SDL_GameController* gamepad) {
  ControllerIdentity identity;
  if (gamepad == nullptr) {
    return identity;
  }
  char text[33] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(gamepad)), text, sizeof(text));
  identity.guid = text;
  identity.serial = detail::normalize_serial(SDL_GameControllerGetSerial(gamepad));
  return identity;
}

namespace detail {

std::string normalize_serial(const char* serial) {
  std::string out;
  if (serial == nullptr) {
    return out;
  }
  for (const char* p = serial; *p != '\0'; ++p) {
    char c = *p;
    if (c == '-' || c == ':') {
      continue;
    }
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    out.push_back(c);
  }
  return out;
}

bool serials_match(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) {
    return false;
  }
  return normalize_serial(a.c_str()) == normalize_serial(b.c_str());
}

Match compare_identity(const ControllerIdentity& remembered, const ControllerIdentity& candidate) {
  if (remembered.guid.empty()) {
    return Match::None;
  }
  if (remembered.guid == candidate.guid) {
    if (!remembered.serial.empty() && !serials_match(remembered.serial, candidate.serial)) {
      return Match::None;
    }
    return Match::Strong;
  }
  if (!serials_match(remembered.serial, candidate.serial)) {
    return Match::None;
  }
  uint16_t rVendor = 0;
  uint16_t rProduct = 0;
  uint16_t cVendor = 0;
  uint16_t cProduct = 0;
  guid_vendor_product(remembered.guid, rVendor, rProduct);
  guid_vendor_product(candidate.guid, cVendor, cProduct);
  if (rVendor == 0) {
    return Match::None;
  }
  if (rVendor == cVendor && rProduct != 0 && rProduct == cProduct) {
    return Match::Weak;
  }
  return Match::None;
}

std::optional<PortFile> parse_port_preferences(std::span<const uint8_t> bytes) {
  Reader in{bytes};
  uint32_t magic = 0;
  uint32_t version = 0;
  if (!in.u32(magic) || magic != kPortPreferencesMagic || !in.u32(version) || version < 2 || version > 3) {
    return std::nullopt;
  }
  PortFile file;
  for (PortPreference& pref : file.ports) {
    uint8_t mode = 0;
    if (!in.u8(mode) || mode > 2 || !in.text(pref.identity.guid) || !in.text(pref.identity.serial)) {
      return std::nullopt;
    }
    pref.mode = static_cast<PortMode>(mode);
  }
  if (version == 3) {
    DeviceRumble rumble;
    if (!in.u16(rumble.low) || !in.u16(rumble.high)) {
      return std::nullopt;
    }
    file.rumble = rumble;
  }
  return file;
}

std::vector<uint8_t> serialize_port_preferences(const std::array<PortPreference, 4>& ports, DeviceRumble rumble) {
  std::vector<uint8_t> out;
  put_u32(out, kPortPreferencesMagic);
  put_u32(out, kPortPreferencesVersion);
  for (const PortPreference& pref : ports) {
    out.push_back(static_cast<uint8_t>(pref.mode));
    put_text(out, pref.identity.guid);
    put_text(out, pref.identity.serial);
  }
  put_u16(out, rumble.low);
  put_u16(out, rumble.high);
  return out;
}

std::optional<uint32_t> assign_ports(const std::array<PortPreference, 4>& prefs, std::vector<Candidate>& candidates) {
  bool anySet = std::any_of(prefs.begin(), prefs.end(), [](const PortPreference& p) { return p.mode != PortMode::Unset; });
  if (!anySet) {
    return std::nullopt;
  }
  for (Candidate& c : candidates) {
    if (c.playerIndex >= 0 && c.playerIndex <= 3 && prefs[static_cast<size_t>(c.playerIndex)].mode != PortMode::Unset) {
      c.playerIndex = -1;
    }
  }
  std::vector<uint32_t> claimed;
  auto isClaimed = [&](uint32_t instance) { return std::find(claimed.begin(), claimed.end(), instance) != claimed.end(); };
  for (int32_t port = 0; port < 4; ++port) {
    const PortPreference& pref = prefs[static_cast<size_t>(port)];
    if (pref.mode != PortMode::Device) {
      continue;
    }
    Candidate* weak = nullptr;
    Candidate* chosen = nullptr;
    for (Candidate& c : candidates) {
      if (isClaimed(c.instance)) {
        continue;
      }
      Match match = compare_identity(pref.identity, c.identity);
      if (match == Match::Strong) {
        chosen = &c;
        break;
      }
      if (match == Match::Weak && weak == nullptr) {
        weak = &c;
      }
    }
    if (chosen == nullptr) {
      chosen = weak;
    }
    if (chosen != nullptr) {
      chosen->playerIndex = port;
      claimed.push_back(chosen->instance);
    }
  }
  if (prefs[0].mode == PortMode::Empty) {
    return std::nullopt;
  }
  bool portOneTaken = std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return c.playerIndex == 0; });
  if (portOneTaken) {
    return std::nullopt;
  }
  for (Candidate& c : candidates) {
    if (!isClaimed(c.instance) && (c.playerIndex < 0 || c.playerIndex > 3)) {
      c.playerIndex = 0;
      return c.instance;
    }
  }
  return std::nullopt;
}

}  // namespace detail

namespace internal {

void reset() {
  for (auto& [id, controller] : g_GameControllers) {
    SDL_GameControllerClose(controller.gamepad);
  }
  g_GameControllers.clear();
  g_portPreferences = {};
  g_devicePreference = {};
  g_preferencesLoaded = false;
  g_scrollX = 0.0f;
  g_scrollY = 0.0f;
}

}  // namespace internal
}  // namespace dadaza::input
