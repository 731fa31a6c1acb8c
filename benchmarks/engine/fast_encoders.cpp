#include "fast_encoders.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {
namespace {

struct Token {
  uint32_t distance = 0;  // 0 for a literal
  uint32_t length = 0;
  uint8_t literal = 0;
};

// Greedy matches over a hash chain of three-byte prefixes, within the 4096-byte window.
std::vector<Token> tokenize(std::string_view data) {
  constexpr uint32_t kWindow = 0x1000;
  constexpr uint32_t kMaxLength = 0x111;
  constexpr int kChain = 16;
  std::vector<int64_t> head(1 << 16, -1);
  std::vector<int64_t> prev(data.size(), -1);
  auto hash_at = [&](size_t i) {
    return ((static_cast<uint32_t>(static_cast<uint8_t>(data[i])) << 8) ^
            (static_cast<uint32_t>(static_cast<uint8_t>(data[i + 1])) << 4) ^
            static_cast<uint32_t>(static_cast<uint8_t>(data[i + 2])) * 2654435761u) >>
               16 &
           0xFFFF;
  };
  auto insert = [&](size_t i) {
    if (i + 2 < data.size()) {
      uint32_t h = hash_at(i);
      prev[i] = head[h];
      head[h] = static_cast<int64_t>(i);
    }
  };
  std::vector<Token> tokens;
  size_t pos = 0;
  while (pos < data.size()) {
    uint32_t bestLength = 0;
    uint32_t bestDistance = 0;
    if (pos + 2 < data.size()) {
      const size_t maxLength = std::min<size_t>(kMaxLength, data.size() - pos);
      int64_t candidate = head[hash_at(pos)];
      for (int step = 0; step < kChain && candidate >= 0 && pos - static_cast<size_t>(candidate) <= kWindow; ++step) {
        const size_t from = static_cast<size_t>(candidate);
        size_t length = 0;
        while (length < maxLength && data[from + length] == data[pos + length]) {
          ++length;
        }
        if (length > bestLength) {
          bestLength = static_cast<uint32_t>(length);
          bestDistance = static_cast<uint32_t>(pos - from);
          if (length == maxLength) {
            break;
          }
        }
        candidate = prev[from];
      }
    }
    if (bestLength >= 3) {
      tokens.push_back({bestDistance, bestLength, 0});
      for (uint32_t i = 0; i < bestLength; ++i) {
        insert(pos + i);
      }
      pos += bestLength;
    } else {
      tokens.push_back({0, 1, static_cast<uint8_t>(data[pos])});
      insert(pos);
      ++pos;
    }
  }
  return tokens;
}

void append_be32(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value >> 24));
  out.push_back(static_cast<char>(value >> 16));
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value));
}

}  // namespace

std::string fast_yaz0(std::string_view data) {
  std::string out = "Yaz0";
  append_be32(out, static_cast<uint32_t>(data.size()));
  out.append(8, '\0');
  const std::vector<Token> tokens = tokenize(data);
  for (size_t i = 0; i < tokens.size(); i += 8) {
    const size_t codeAt = out.size();
    out.push_back('\0');
    uint8_t code = 0;
    for (size_t k = 0; k < 8 && i + k < tokens.size(); ++k) {
      const Token& t = tokens[i + k];
      if (t.distance == 0) {
        code |= static_cast<uint8_t>(0x80 >> k);
        out.push_back(static_cast<char>(t.literal));
        continue;
      }
      const uint32_t d = t.distance - 1;
      if (t.length < 0x12) {
        out.push_back(static_cast<char>(((t.length - 2) << 4) | (d >> 8)));
        out.push_back(static_cast<char>(d & 0xFF));
      } else {
        out.push_back(static_cast<char>(d >> 8));
        out.push_back(static_cast<char>(d & 0xFF));
        out.push_back(static_cast<char>(t.length - 0x12));
      }
    }
    out[codeAt] = static_cast<char>(code);
  }
  return out;
}

std::string fast_yay0(std::string_view data) {
  const std::vector<Token> tokens = tokenize(data);
  std::string flags;
  std::string links;
  std::string bytes;
  uint32_t word = 0;
  int bits = 0;
  for (const Token& t : tokens) {
    word <<= 1;
    if (t.distance == 0) {
      word |= 1;
      bytes.push_back(static_cast<char>(t.literal));
    } else {
      const uint32_t d = t.distance - 1;
      if (t.length < 0x12) {
        links.push_back(static_cast<char>(((t.length - 2) << 4) | (d >> 8)));
      } else {
        links.push_back(static_cast<char>(d >> 8));
        bytes.push_back(static_cast<char>(t.length - 0x12));
      }
      links.push_back(static_cast<char>(d & 0xFF));
    }
    if (++bits == 32) {
      append_be32(flags, word);
      word = 0;
      bits = 0;
    }
  }
  if (bits != 0) {
    append_be32(flags, word << (32 - bits));
  }
  std::string out = "Yay0";
  append_be32(out, static_cast<uint32_t>(data.size()));
  append_be32(out, static_cast<uint32_t>(16 + flags.size()));
  append_be32(out, static_cast<uint32_t>(16 + flags.size() + links.size()));
  return out + flags + links + bytes;
}

}  // namespace bench
