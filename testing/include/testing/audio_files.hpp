#pragma once
// Writers of the audio engine's big-endian files for tests: wave systems (.ws), wave archives (.aw) and
// instrument banks (.bnk). Header-only.
#include <cstdint>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class BeWriter {
 public:
  size_t at() const { return bytes.size(); }
  void u8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) {
    u8(static_cast<uint8_t>(v >> 8));
    u8(static_cast<uint8_t>(v));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v >> 16));
    u16(static_cast<uint16_t>(v));
  }
  void f32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    u32(bits);
  }
  void tag(const char* four) { bytes.append(four, 4); }
  void zeros(size_t n) { bytes.append(n, '\0'); }
  void align(size_t n) {
    while (bytes.size() % n != 0) {
      u8(0);
    }
  }
  void patch32(size_t where, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      bytes[where + i] = static_cast<char>(v >> (24 - 8 * i));
    }
  }

  std::string bytes;
};

struct WsWave {
  uint32_t number = 0;
  uint8_t format = 3;
  uint8_t baseKey = 60;
  float sampleRate = 32000.0f;
  uint32_t offset = 0;
  uint32_t size = 0;
  bool loop = false;
  uint32_t loopStart = 0;
  uint32_t loopEnd = 0;
  uint32_t sampleCount = 0;
  int16_t predictor[2] = {0, 0};
};

struct WsGroup {
  std::string archive;
  std::vector<WsWave> waves;
};

// A wave system file of the groups, in order.
inline std::string write_ws(uint32_t bankNumber, uint32_t tableSize, const std::vector<WsGroup>& groups) {
  BeWriter w;
  w.tag("WSYS");
  w.u32(0);
  w.u32(bankNumber);
  w.u32(tableSize);
  const size_t archiveListAt = 0x10, ctrlGroupAt = 0x14;
  w.u32(0);
  w.u32(0);
  w.zeros(8);
  // Archive list.
  w.patch32(archiveListAt, static_cast<uint32_t>(w.at()));
  const size_t archiveSlots = w.at() + 8;
  w.tag("WINF");
  w.u32(static_cast<uint32_t>(groups.size()));
  w.zeros(4 * groups.size());
  std::vector<std::vector<size_t>> waveSlots;
  for (size_t g = 0; g < groups.size(); ++g) {
    w.patch32(archiveSlots + 4 * g, static_cast<uint32_t>(w.at()));
    std::string name = groups[g].archive;
    name.resize(112, '\0');
    w.bytes += name;
    w.u32(0);
    waveSlots.emplace_back();
    for (size_t i = 0; i < groups[g].waves.size(); ++i) {
      waveSlots.back().push_back(w.at());
      w.u32(0);
    }
  }
  for (size_t g = 0; g < groups.size(); ++g) {
    for (size_t i = 0; i < groups[g].waves.size(); ++i) {
      const WsWave& wave = groups[g].waves[i];
      w.patch32(waveSlots[g][i], static_cast<uint32_t>(w.at()));
      w.u8(0xCC);
      w.u8(wave.format);
      w.u8(wave.baseKey);
      w.u8(0);
      w.f32(wave.sampleRate);
      w.u32(wave.offset);
      w.u32(wave.size);
      w.u32(wave.loop ? 0xFFFFFFFFu : 0);
      w.u32(wave.loopStart);
      w.u32(wave.loopEnd);
      w.u32(wave.sampleCount);
      w.u16(static_cast<uint16_t>(wave.predictor[0]));
      w.u16(static_cast<uint16_t>(wave.predictor[1]));
    }
  }
  // Group controls.
  w.patch32(ctrlGroupAt, static_cast<uint32_t>(w.at()));
  const size_t sceneSlots = w.at() + 0x0C;
  w.tag("WBCT");
  w.u32(0);
  w.u32(static_cast<uint32_t>(groups.size()));
  w.zeros(4 * groups.size());
  for (size_t g = 0; g < groups.size(); ++g) {
    w.patch32(sceneSlots + 4 * g, static_cast<uint32_t>(w.at()));
    w.tag("SCNE");
    w.zeros(8);
    const size_t ctrlSlot = w.at();
    w.u32(0);
    w.patch32(ctrlSlot, static_cast<uint32_t>(w.at()));
    w.tag("C-DF");
    w.u32(static_cast<uint32_t>(groups[g].waves.size()));
    const size_t first = w.at();
    w.zeros(4 * groups[g].waves.size());
    for (size_t i = 0; i < groups[g].waves.size(); ++i) {
      w.patch32(first + 4 * i, static_cast<uint32_t>(w.at()));
      w.u32(groups[g].waves[i].number);
      w.zeros(12);
    }
  }
  return w.bytes;
}

// Big-endian 16-bit samples.
inline std::string write_pcm16(const std::vector<int16_t>& samples) {
  BeWriter w;
  for (int16_t s : samples) {
    w.u16(static_cast<uint16_t>(s));
  }
  return w.bytes;
}

using BnkPoint = std::array<int16_t, 3>;

struct BnkOsc {
  uint8_t target = 0;
  float rate = 1.0f;
  std::vector<BnkPoint> attack;
  std::vector<BnkPoint> release;
  float scale = 1.0f;
  float bias = 0.0f;
};

struct BnkRegion {
  uint8_t highKey = 127;
  uint16_t wave = 0;
  float volume = 1.0f;
  float pitch = 1.0f;
  // Further velocity regions carry wave + 1, volume 0.5 and pitch 2.
  int extraVelocityRegions = 0;
};

struct BnkInst {
  int program = 0;
  float volume = 1.0f;
  float pitch = 1.0f;
  int osc0 = -1;  // index into the bank's oscillators, -1: none
  int osc1 = -1;
  std::vector<BnkRegion> regions;
};

struct BnkPerc {
  int key = 0;
  float volume = 1.0f;
  float pitch = 1.0f;
  uint8_t pan = 64;
  uint16_t release = 1000;
  uint16_t wave = 0;
  float velVolume = 1.0f;
  float velPitch = 1.0f;
};

struct BnkDrums {
  int slot = 0;  // Version 0: set 0-11; Version 1: program
  bool per2 = false;
  std::vector<BnkPerc> keys;
};

struct BnkFile {
  std::vector<BnkOsc> oscs;
  std::vector<BnkInst> insts;
  std::vector<BnkDrums> drums;
  uint32_t listSize = 0;  // Version 1: table entries
};

namespace bnk_detail {

inline void header(BeWriter& w, uint32_t version) {
  w.tag("IBNK");
  w.u32(0);
  w.u32(0);
  w.u32(version);
}

inline void vel_region(BeWriter& w, uint16_t wave, float volume, float pitch) {
  w.tag("VELR");
  w.u32(wave);
  w.f32(volume);
  w.f32(pitch);
}

inline size_t points(BeWriter& w, const std::vector<BnkPoint>& table) {
  const size_t at = w.at();
  for (const BnkPoint& p : table) {
    for (int16_t v : p) {
      w.u16(static_cast<uint16_t>(v));
    }
  }
  return at;
}

}  // namespace bnk_detail

// Version 0: fixed program tables, records linked by offset.
inline std::string write_bnk_v0(const BnkFile& file) {
  BeWriter w;
  bnk_detail::header(w, 0);
  w.zeros(0x3E4 - w.at());
  std::vector<size_t> oscAt;
  for (const BnkOsc& osc : file.oscs) {
    w.align(4);
    const size_t attack = osc.attack.empty() ? 0 : bnk_detail::points(w, osc.attack);
    const size_t release = osc.release.empty() ? 0 : bnk_detail::points(w, osc.release);
    w.align(4);
    oscAt.push_back(w.at());
    w.u8(osc.target);
    w.zeros(3);
    w.f32(osc.rate);
    w.u32(static_cast<uint32_t>(attack));
    w.u32(static_cast<uint32_t>(release));
    w.f32(osc.scale);
    w.f32(osc.bias);
  }
  for (const BnkInst& inst : file.insts) {
    std::vector<size_t> regionAt;
    for (const BnkRegion& region : inst.regions) {
      const size_t vel = w.at();
      bnk_detail::vel_region(w, region.wave, region.volume, region.pitch);
      for (int e = 0; e < region.extraVelocityRegions; ++e) {
        bnk_detail::vel_region(w, static_cast<uint16_t>(region.wave + 1), 0.5f, 2.0f);
      }
      regionAt.push_back(w.at());
      w.u8(region.highKey);
      w.zeros(7);
      w.u32(static_cast<uint32_t>(vel));
    }
    w.patch32(0x24 + 4 * static_cast<size_t>(inst.program), static_cast<uint32_t>(w.at()));
    w.tag("INST");
    w.u32(0);
    w.f32(inst.volume);
    w.f32(inst.pitch);
    w.u32(inst.osc0 < 0 ? 0 : static_cast<uint32_t>(oscAt[static_cast<size_t>(inst.osc0)]));
    w.u32(inst.osc1 < 0 ? 0 : static_cast<uint32_t>(oscAt[static_cast<size_t>(inst.osc1)]));
    w.zeros(16);
    w.u32(static_cast<uint32_t>(regionAt.size()));
    for (size_t at : regionAt) {
      w.u32(static_cast<uint32_t>(at));
    }
  }
  for (const BnkDrums& drums : file.drums) {
    std::vector<std::pair<int, size_t>> keyAt;
    for (const BnkPerc& perc : drums.keys) {
      const size_t vel = w.at();
      bnk_detail::vel_region(w, perc.wave, perc.velVolume, perc.velPitch);
      keyAt.emplace_back(perc.key, w.at());
      w.f32(perc.volume);
      w.f32(perc.pitch);
      w.zeros(12);
      w.u32(static_cast<uint32_t>(vel));
    }
    const size_t at = w.at();
    w.patch32(0x3B4 + 4 * static_cast<size_t>(drums.slot), static_cast<uint32_t>(at));
    w.tag(drums.per2 ? "PER2" : "PERC");
    w.zeros(0x84 + 4 * 128);
    for (const auto& [key, record] : keyAt) {
      w.patch32(at + 0x88 + 4 * static_cast<size_t>(key), static_cast<uint32_t>(record));
    }
    if (drums.per2) {
      std::string pans(128, '\0');
      std::vector<uint16_t> releases(128, 0);
      for (const BnkPerc& perc : drums.keys) {
        pans[static_cast<size_t>(perc.key)] = static_cast<char>(perc.pan);
        releases[static_cast<size_t>(perc.key)] = perc.release;
      }
      w.bytes += pans;
      for (uint16_t r : releases) {
        w.u16(r);
      }
    }
  }
  w.patch32(4, static_cast<uint32_t>(w.at()));
  return w.bytes;
}

// Version 1: chunks ENVT, OSCT and LIST, then the program records.
inline std::string write_bnk_v1(const BnkFile& file) {
  BeWriter w;
  bnk_detail::header(w, 1);
  w.zeros(0x20 - w.at());
  w.tag("ENVT");
  const size_t envtSize = w.at();
  w.u32(0);
  const size_t envt = w.at();
  std::vector<std::pair<size_t, size_t>> tables;
  for (const BnkOsc& osc : file.oscs) {
    const size_t attack = bnk_detail::points(w, osc.attack) - envt;
    const size_t release = bnk_detail::points(w, osc.release) - envt;
    tables.emplace_back(attack, release);
  }
  w.patch32(envtSize, static_cast<uint32_t>(w.at() - envt));
  w.align(4);
  w.tag("OSCT");
  w.u32(static_cast<uint32_t>(4 + 28 * file.oscs.size()));
  w.u32(static_cast<uint32_t>(file.oscs.size()));
  for (size_t i = 0; i < file.oscs.size(); ++i) {
    const BnkOsc& osc = file.oscs[i];
    w.tag("Osci");
    w.u8(osc.target);
    w.zeros(3);
    w.f32(osc.rate);
    w.u32(static_cast<uint32_t>(tables[i].first));
    w.u32(static_cast<uint32_t>(tables[i].second));
    w.f32(osc.scale);
    w.f32(osc.bias);
  }
  w.tag("LIST");
  w.u32(4 + 4 * file.listSize);
  w.u32(file.listSize);
  const size_t list = w.at();
  w.zeros(4 * file.listSize);
  for (const BnkInst& inst : file.insts) {
    w.patch32(list + 4 * static_cast<size_t>(inst.program), static_cast<uint32_t>(w.at()));
    w.tag("Inst");
    const int oscs = inst.osc0 < 0 ? 0 : (inst.osc1 < 0 ? 1 : 2);
    w.u32(static_cast<uint32_t>(oscs));
    if (oscs > 0) {
      w.u32(static_cast<uint32_t>(inst.osc0));
    }
    if (oscs > 1) {
      w.u32(static_cast<uint32_t>(inst.osc1));
    }
    w.u32(1);
    w.u32(0xDEADBEEF);
    w.u32(static_cast<uint32_t>(inst.regions.size()));
    for (const BnkRegion& region : inst.regions) {
      w.u8(region.highKey);
      w.zeros(3);
      w.u32(static_cast<uint32_t>(1 + region.extraVelocityRegions));
      bnk_detail::vel_region(w, region.wave, region.volume, region.pitch);
      for (int e = 0; e < region.extraVelocityRegions; ++e) {
        bnk_detail::vel_region(w, static_cast<uint16_t>(region.wave + 1), 0.5f, 2.0f);
      }
    }
    w.f32(inst.volume);
    w.f32(inst.pitch);
  }
  for (const BnkDrums& drums : file.drums) {
    std::vector<std::pair<int, size_t>> keyAt;
    for (const BnkPerc& perc : drums.keys) {
      keyAt.emplace_back(perc.key, w.at());
      w.tag("Pmap");
      w.f32(perc.volume);
      w.f32(perc.pitch);
      w.u8(perc.pan);
      w.u8(0);
      w.u16(perc.release);
      w.u32(0);
      w.u32(1);
      bnk_detail::vel_region(w, perc.wave, perc.velVolume, perc.velPitch);
    }
    w.patch32(list + 4 * static_cast<size_t>(drums.slot), static_cast<uint32_t>(w.at()));
    w.tag("Perc");
    w.u32(128);
    const size_t first = w.at();
    w.zeros(4 * 128);
    for (const auto& [key, record] : keyAt) {
      w.patch32(first + 4 * static_cast<size_t>(key), static_cast<uint32_t>(record));
    }
  }
  w.patch32(4, static_cast<uint32_t>(w.at()));
  return w.bytes;
}

}  // namespace testing_support
