#pragma once
// A small assembler of sequence byte code for tests: commands by name, labels for jumps, calls, child
// tracks and tables, the note forms, variable-length values and the register form. Header-only.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

class SeqAssembler {
 public:
  // An argument: a number, or a label whose offset goes into a 24-bit argument.
  struct Arg {
    Arg(uint32_t v) : value(v) {}  // NOLINT(google-explicit-constructor)
    Arg(int v) : value(static_cast<uint32_t>(v)) {}  // NOLINT(google-explicit-constructor)
    Arg(const char* name) : label(name) {}  // NOLINT(google-explicit-constructor)
    uint32_t value = 0;
    std::string label;
  };

  size_t at() const { return m_bytes.size(); }
  SeqAssembler& u8(uint32_t v) {
    m_bytes.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  SeqAssembler& u16(uint32_t v) { return u8(v >> 8).u8(v); }
  SeqAssembler& u24(uint32_t v) { return u8(v >> 16).u8(v >> 8).u8(v); }
  SeqAssembler& u32(uint32_t v) { return u16(v >> 16).u16(v); }
  SeqAssembler& ref24(const std::string& name) {
    m_fixups.push_back({at(), name});
    return u24(0);
  }
  SeqAssembler& label(const std::string& name) {
    if (!m_labels.emplace(name, static_cast<uint32_t>(at())).second) {
      throw std::logic_error("label defined twice: " + name);
    }
    return *this;
  }
  // Seven bits per byte, most significant first.
  SeqAssembler& midi(uint32_t v) {
    std::string groups(1, static_cast<char>(v & 0x7F));
    for (v >>= 7; v != 0; v >>= 7) {
      groups.insert(groups.begin(), static_cast<char>(0x80 | (v & 0x7F)));
    }
    m_bytes += groups;
    return *this;
  }
  SeqAssembler& text(const std::string& s) {
    m_bytes += s;
    return u8(0);
  }
  // An envelope table: mode, time, value per point.
  SeqAssembler& points(std::initializer_list<std::initializer_list<int>> table) {
    for (const auto& point : table) {
      for (int v : point) {
        u16(static_cast<uint32_t>(v));
      }
    }
    return *this;
  }

  // Gate note: flags 0x80 glide, 0x40 tie.
  SeqAssembler& note(uint32_t key, uint32_t velocity, uint32_t length, uint32_t flags = 0) {
    return u8(key).u8(flags & 0xF8).u8(velocity).midi(length);
  }
  // Note in voice 1-7.
  SeqAssembler& noteOn(uint32_t voice, uint32_t key, uint32_t velocity) { return u8(key).u8(voice).u8(velocity); }
  SeqAssembler& noteOff(uint32_t voice) { return u8(0x80 | voice); }
  SeqAssembler& wait(uint32_t ticks) { return u8(0xF0).midi(ticks); }

  // A command by name with its arguments in stream order.
  SeqAssembler& op(const std::string& name, std::initializer_list<Arg> args = {}) {
    const Op& o = lookup(name);
    u8(o.code);
    return operands(o, args, 0, 0);
  }
  // The register form: the first `count` arguments whose bit (7 - i) is set in `mask` are register numbers.
  SeqAssembler& reg(uint32_t count, uint32_t mask, const std::string& name, std::initializer_list<Arg> args) {
    const Op& o = lookup(name);
    u8(0x90 | ((count - 1) & 7)).u8(mask).u8(o.code);
    return operands(o, args, count, mask);
  }

  // The byte code with every label reference filled in.
  std::string bytes() const {
    std::string out = m_bytes;
    for (const Fixup& f : m_fixups) {
      const auto found = m_labels.find(f.name);
      if (found == m_labels.end()) {
        throw std::logic_error("unknown label: " + f.name);
      }
      out[f.at] = static_cast<char>(found->second >> 16);
      out[f.at + 1] = static_cast<char>(found->second >> 8);
      out[f.at + 2] = static_cast<char>(found->second);
    }
    return out;
  }
  std::vector<uint8_t> data() const {
    const std::string b = bytes();
    return std::vector<uint8_t>(b.begin(), b.end());
  }

 private:
  // Argument types: b byte, h 16 bits, t 24 bits, r a register number byte.
  struct Op {
    uint8_t code;
    const char* types;
  };
  struct Fixup {
    size_t at;
    std::string name;
  };

  static const Op& lookup(const std::string& name) {
    static const std::map<std::string, Op> ops = {
        {"NoteOn", {0xB1, "bbb"}},     {"NoteOff", {0xB2, "b"}},       {"Note", {0xB3, "bbbh"}},
        {"SetLastNote", {0xB4, "b"}},  {"ParamE", {0xB8, "bb"}},       {"ParamI", {0xB9, "bh"}},
        {"ParamEI", {0xBA, "bbh"}},    {"ParamII", {0xBB, "bhh"}},     {"OpenTrack", {0xC1, "bt"}},
        {"CloseTrack", {0xC2, "b"}},   {"Call", {0xC3, "t"}},          {"CallF", {0xC4, "bt"}},
        {"Ret", {0xC5, ""}},           {"RetF", {0xC6, "b"}},          {"Jmp", {0xC7, "t"}},
        {"JmpF", {0xC8, "bt"}},        {"JmpTable", {0xC9, "rt"}},     {"CallTable", {0xCA, "rt"}},
        {"LoopS", {0xCB, "h"}},        {"LoopE", {0xCC, ""}},          {"ReadPort", {0xD0, "bb"}},
        {"WritePort", {0xD1, "br"}},   {"CheckPortImport", {0xD2, "b"}}, {"CheckPortExport", {0xD3, "b"}},
        {"ParentWritePort", {0xD4, "br"}}, {"ChildWritePort", {0xD5, "br"}}, {"ParentReadPort", {0xD6, "bb"}},
        {"ChildReadPort", {0xD7, "bb"}}, {"RegLoad", {0xD8, "bh"}},    {"RegR", {0xD9, "bbr"}},
        {"Reg", {0xDA, "bbh"}},        {"RegUni", {0xDB, "bb"}},       {"RegTblLoad", {0xDC, "bbtr"}},
        {"Tempo", {0xE0, "h"}},        {"BankPrg", {0xE1, "h"}},       {"Bank", {0xE2, "b"}},
        {"Prg", {0xE3, "b"}},          {"EnvScaleSet", {0xE7, "bh"}},  {"EnvSet", {0xE8, "bt"}},
        {"SimpleADSR", {0xE9, "hhhhh"}}, {"BusConnect", {0xEA, "bh"}}, {"IIRCutOff", {0xEB, "b"}},
        {"IIRSet", {0xEC, "hhhh"}},    {"FIRSet", {0xED, "t"}},        {"WaitByte", {0xF1, "b"}},
        {"SetIntTable", {0xF3, "t"}},  {"SetInterrupt", {0xF4, "h"}},  {"DisInterrupt", {0xF5, "h"}},
        {"RetI", {0xF6, ""}},          {"ClrI", {0xF7, ""}},           {"IntTimer", {0xF8, "bh"}},
        {"SyncCPU", {0xF9, "h"}},      {"Printf", {0xFD, ""}},         {"Nop", {0xFE, ""}},
        {"Finish", {0xFF, ""}},        {"Dump", {0xB0, "x"}},
    };
    const auto found = ops.find(name);
    if (found == ops.end()) {
      throw std::logic_error("unknown command: " + name);
    }
    return found->second;
  }

  SeqAssembler& operands(const Op& o, std::initializer_list<Arg> args, uint32_t count, uint32_t mask) {
    const std::string types = o.types;
    if (types == "x") {
      return u8(0x01);
    }
    if (args.size() != types.size()) {
      throw std::logic_error("wrong argument count");
    }
    uint32_t i = 0;
    for (const Arg& a : args) {
      const char type = i < count && (mask & (0x80u >> i)) != 0 ? 'r' : types[i];
      if (!a.label.empty()) {
        ref24(a.label);
      } else if (type == 'h') {
        u16(a.value);
      } else if (type == 't') {
        u24(a.value);
      } else {
        u8(a.value);
      }
      ++i;
    }
    return *this;
  }

  std::string m_bytes;
  std::map<std::string, uint32_t> m_labels;
  std::vector<Fixup> m_fixups;
};

}  // namespace testing_support
