#pragma once
// Writers of the audio archive (.baa: "AA_<", commands, ">_AA", then the data the commands name) and of
// the stream file table (.bsft) for tests, with ways to write malformed ones. Header-only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testing/audio_files.hpp"

namespace testing_support {

// Paths of stream files; `terminate` false leaves the last path without its NUL (and nothing after it).
inline std::string write_bsft(const std::vector<std::string>& paths, bool terminate = true) {
  BeWriter w;
  w.tag("bsft");
  w.u32(static_cast<uint32_t>(paths.size()));
  const size_t offsets = w.at();
  w.zeros(4 * paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    w.patch32(offsets + 4 * i, static_cast<uint32_t>(w.at()));
    w.bytes += paths[i];
    if (terminate || i + 1 < paths.size()) {
      w.u8(0);
    }
  }
  return w.bytes;
}

class BaaWriter {
 public:
  BaaWriter& ws(uint32_t number, std::string data, uint32_t loadMask) {
    return command("ws  ", {lit(number), start(std::move(data)), lit(loadMask)});
  }
  BaaWriter& bnk(uint32_t waveBankNumber, std::string data) {
    return command("bnk ", {lit(waveBankNumber), start(std::move(data))});
  }
  BaaWriter& bankList(uint32_t id, uint32_t count) { return command("bl_<", {lit(id), lit(count)}); }
  BaaWriter& bankListEnd() { return command(">_bl", {}); }
  BaaWriter& vbnk(uint32_t waveBankNumber, uint32_t bankNumber) {
    return command("vbnk", {lit(waveBankNumber), lit(bankNumber)});
  }
  BaaWriter& bsc(std::string data) { return ranged("bsc ", std::move(data)); }
  BaaWriter& bst(std::string data) { return ranged("bst ", std::move(data)); }
  BaaWriter& bstn(std::string data) { return ranged("bstn", std::move(data)); }
  BaaWriter& bsft(std::string data) { return command("bsft", {start(std::move(data))}); }
  BaaWriter& bms(uint32_t id, std::string data) {
    const size_t blob = add(std::move(data));
    return command("bms ", {lit(id), Operand{Operand::kStart, 0, blob}, Operand{Operand::kEnd, 0, blob}});
  }
  BaaWriter& bmsa(uint32_t id) { return command("bmsa", {lit(id)}); }
  BaaWriter& dsqb(uint32_t size) { return command("dsqb", {lit(size)}); }
  BaaWriter& sect(uint8_t category, uint8_t maxActive, uint8_t maxInactive) {
    return command("sect", {lit((static_cast<uint32_t>(category) << 16) | (static_cast<uint32_t>(maxActive) << 8) |
                                maxInactive)});
  }
  BaaWriter& bfca(std::string data) { return command("bfca", {start(std::move(data))}); }
  // A command with literal operands (unknown tags, offsets outside the image, an end before its start).
  BaaWriter& raw(const char* tag, std::vector<uint32_t> operands) {
    std::vector<Operand> list;
    for (uint32_t v : operands) {
      list.push_back(lit(v));
    }
    return command(tag, std::move(list));
  }

  // `close` false leaves out ">_AA".
  std::string build(bool close = true) const {
    size_t commandBytes = 4;
    for (const Command& c : mCommands) {
      commandBytes += 4 + 4 * c.operands.size();
    }
    if (close) {
      commandBytes += 4;
    }
    std::vector<std::pair<uint32_t, uint32_t>> placed;
    size_t at = (commandBytes + 31) & ~static_cast<size_t>(31);
    for (const std::string& blob : mBlobs) {
      placed.emplace_back(static_cast<uint32_t>(at), static_cast<uint32_t>(at + blob.size()));
      at = (at + blob.size() + 31) & ~static_cast<size_t>(31);
    }
    BeWriter w;
    w.tag("AA_<");
    for (const Command& c : mCommands) {
      w.tag(c.tag.c_str());
      for (const Operand& o : c.operands) {
        w.u32(o.kind == Operand::kLiteral ? o.value
                                          : (o.kind == Operand::kStart ? placed[o.blob].first : placed[o.blob].second));
      }
    }
    if (close) {
      w.tag(">_AA");
    }
    for (size_t i = 0; i < mBlobs.size(); ++i) {
      w.zeros(placed[i].first - w.at());
      w.bytes += mBlobs[i];
    }
    w.align(32);
    return w.bytes;
  }

 private:
  struct Operand {
    enum Kind { kLiteral, kStart, kEnd } kind;
    uint32_t value;
    size_t blob;
  };
  struct Command {
    std::string tag;
    std::vector<Operand> operands;
  };

  static Operand lit(uint32_t v) { return Operand{Operand::kLiteral, v, 0}; }
  size_t add(std::string data) {
    mBlobs.push_back(std::move(data));
    return mBlobs.size() - 1;
  }
  Operand start(std::string data) { return Operand{Operand::kStart, 0, add(std::move(data))}; }
  BaaWriter& ranged(const char* tag, std::string data) {
    const size_t blob = add(std::move(data));
    return command(tag, {Operand{Operand::kStart, 0, blob}, Operand{Operand::kEnd, 0, blob}});
  }
  BaaWriter& command(const char* tag, std::vector<Operand> operands) {
    mCommands.push_back(Command{std::string(tag, 4), std::move(operands)});
    return *this;
  }

  std::vector<Command> mCommands;
  std::vector<std::string> mBlobs;
};

}  // namespace testing_support
