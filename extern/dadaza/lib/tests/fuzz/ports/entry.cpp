// libFuzzer entry point: "controller_ports.dat" parsed from the bytes; what parses is written again and must
// parse to the same ports, and the remembered identities are matched against a gamepad.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dadaza/input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace detail = dadaza::input::detail;
  const auto parsed = detail::parse_port_preferences(std::span<const uint8_t>(data, size));
  if (!parsed) {
    return 0;
  }
  const auto written = detail::serialize_port_preferences(parsed->ports, parsed->rumble.value_or(dadaza::input::DeviceRumble{}));
  const auto again = detail::parse_port_preferences(written);
  if (!again) {
    std::abort();
  }
  const dadaza::input::ControllerIdentity pad{"03000000771200000100000000000000", "serial-1"};
  for (size_t i = 0; i < parsed->ports.size(); ++i) {
    if (again->ports[i].identity.guid != parsed->ports[i].identity.guid ||
        again->ports[i].identity.serial != parsed->ports[i].identity.serial) {
      std::abort();
    }
    detail::compare_identity(parsed->ports[i].identity, pad);
    detail::normalize_serial(parsed->ports[i].identity.serial.c_str());
  }
  return 0;
}
