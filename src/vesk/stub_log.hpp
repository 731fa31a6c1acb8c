#pragma once
// Text buffer of the developer stub-log window.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "zuzuvavi/log.hpp"

namespace vesk {

void SendToStubLog(zuzuvavi::LogLevel level, std::string_view module, std::string_view text);

namespace stub_log {
constexpr size_t kCapacity = 1048576;
void set_paused(bool paused);
bool paused();
void clear();
// Copies of the buffer and the start offsets of its lines.
std::string text();
std::vector<size_t> line_offsets();
}  // namespace stub_log

}  // namespace vesk
