#include "testing/compression.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace testing_support {
namespace {

void append_be32(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value >> 24));
  out.push_back(static_cast<char>(value >> 16));
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value));
}

struct Match {
  size_t distance = 0;
  size_t length = 0;
};

Match find_match(std::string_view data, size_t pos) {
  Match best;
  const size_t window = pos > 0x1000 ? pos - 0x1000 : 0;
  const size_t maxLength = std::min<size_t>(0x111, data.size() - pos);
  if (maxLength < 3) {
    return best;
  }
  for (size_t start = window; start < pos; ++start) {
    size_t length = 0;
    while (length < maxLength && data[start + length] == data[pos + length]) {
      ++length;
    }
    if (length > best.length) {
      best = Match{pos - start, length};
      if (length == maxLength) {
        break;
      }
    }
  }
  if (best.length < 3) {
    return Match{};
  }
  return best;
}

}  // namespace

std::string yaz0_block(uint32_t size, std::string_view groups) {
  std::string out = "Yaz0";
  append_be32(out, size);
  out.append(8, '\0');
  out.append(groups);
  return out;
}

std::string yaz0_encode(std::string_view data) {
  std::string body;
  size_t pos = 0;
  while (pos < data.size()) {
    const size_t codeAt = body.size();
    body.push_back('\0');
    uint8_t code = 0;
    for (int bit = 0; bit < 8 && pos < data.size(); ++bit) {
      const Match match = find_match(data, pos);
      if (match.length == 0) {
        code |= static_cast<uint8_t>(0x80 >> bit);
        body.push_back(data[pos++]);
        continue;
      }
      const size_t distance = match.distance - 1;
      if (match.length < 0x12) {
        body.push_back(static_cast<char>(((match.length - 2) << 4) | (distance >> 8)));
        body.push_back(static_cast<char>(distance & 0xFF));
      } else {
        body.push_back(static_cast<char>(distance >> 8));
        body.push_back(static_cast<char>(distance & 0xFF));
        body.push_back(static_cast<char>(match.length - 0x12));
      }
      pos += match.length;
    }
    body[codeAt] = static_cast<char>(code);
  }
  return yaz0_block(static_cast<uint32_t>(data.size()), body);
}

std::string yay0_encode(std::string_view data) {
  std::vector<uint32_t> flags;
  std::string links;
  std::string bytes;
  size_t pos = 0;
  int bit = 32;
  while (pos < data.size()) {
    if (bit == 32) {
      flags.push_back(0);
      bit = 0;
    }
    const Match match = find_match(data, pos);
    if (match.length == 0) {
      flags.back() |= 0x80000000u >> bit;
      bytes.push_back(data[pos++]);
    } else {
      const size_t distance = match.distance - 1;
      if (match.length < 0x12) {
        links.push_back(static_cast<char>(((match.length - 2) << 4) | (distance >> 8)));
        links.push_back(static_cast<char>(distance & 0xFF));
      } else {
        links.push_back(static_cast<char>(distance >> 8));
        links.push_back(static_cast<char>(distance & 0xFF));
        bytes.push_back(static_cast<char>(match.length - 0x12));
      }
      pos += match.length;
    }
    ++bit;
  }
  std::string out = "Yay0";
  append_be32(out, static_cast<uint32_t>(data.size()));
  const uint32_t linkOffset = static_cast<uint32_t>(16 + flags.size() * 4);
  append_be32(out, linkOffset);
  append_be32(out, static_cast<uint32_t>(linkOffset + links.size()));
  for (uint32_t word : flags) {
    append_be32(out, word);
  }
  out += links;
  out += bytes;
  return out;
}

}  // namespace testing_support
