// The stage fuzz seeds, written from the stage file writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/fuzz_replay.hpp"
#include "testing/stage_writer.hpp"

namespace {

using testing_support::StageBytes;
using testing_support::StageFile;

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string linked_stage() {
  StageFile file;
  StageBytes stag;
  stag.zeros(9).u8(4).u8(0).u8(0).u8(0).u8(1).zeros(30);
  for (int i = 0; i < 15; ++i) {
    stag.u8(static_cast<uint8_t>(i));
  }
  stag.zeros(1);
  file.chunk("STAG", 1, stag);
  StageBytes table;
  table.u32(0).u32(0).u8(2).u8(0x85).u8(1).u8(0).u32(0).u8(0x81).u8(0x02);
  const int rtbl = file.chunk("RTBL", 2, table);
  StageBytes points;
  for (int i = 0; i < 3; ++i) {
    points.u32(0).f32(static_cast<float>(i)).f32(1).f32(2);
  }
  file.chunk("RPPN", 3, points);
  StageBytes paths;
  paths.u16(2).u16(0xFFFF).u8(0).u8(0).u8(0xFF).u8(0).u32(16);
  file.chunk("RPAT", 1, paths);
  StageBytes multi;
  multi.f32(1).f32(2).u16(3).u8(1).u8(0);
  file.chunk("MULT", 1, multi);
  std::string evly(30, '\0');
  evly[15 + 4] = 2;
  file.chunk("EVLY", 2, evly);
  file.records("SCLS", 2, 13);
  file.records("ACTR", 2, 32);
  file.records("ACT4", 1, 32);
  file.records("Door", 2, 36);
  StageBytes mem;
  mem.u32(0x100).u32(0x200);
  file.chunk("MEM0", 2, mem);
  StageBytes mec;
  mec.u8(0).u8(1).u8(1).u8(19);
  file.chunk("MEC0", 2, mec);
  file.link(rtbl, 0, rtbl, 8);
  file.link(rtbl, 4, rtbl, 8);
  file.link(rtbl, 12, rtbl, 16);
  return text(file.build());
}

std::string room_file() {
  StageFile file;
  file.records("PLYR", 1, 32);
  file.records("RCAM", 1, 24);
  file.records("FILI", 1, 32);
  file.records("LGT2", 2, 1);
  file.records("LGT0", 1, 1);
  file.records("TRES", 1, 32);
  file.records("TGSC", 1, 36);
  file.records("LBNK", 15, 3);
  StageBytes block;
  block.u8(1).zeros(3).u32(20).u32(12).f32(0).f32(0);
  block.u8(1).u8(1).zeros(2).u32(28);
  block.u8(255).u8(1).u8(1).u8(0).u8(0).zeros(3).u32(48).zeros(4).u32(0);
  block.u8(1).u8(0).u8(2).u8(0).u32(56).u16(0).u16(0);
  file.chunk("MPAT", 1, block);
  return text(file.build());
}

}  // namespace

TEST(StageSeeds, SeedsAreTheWritersFiles) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "set VELLUMIRE_WRITE_FUZZ_SEEDS=1 to write the seeds";
  }
  std::string cut = linked_stage();
  cut.resize(cut.size() / 2);
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/stage", {
      {"stage.dzs", linked_stage()},
      {"room.dzr", room_file()},
      {"cut.dzs", cut},
  });
}
