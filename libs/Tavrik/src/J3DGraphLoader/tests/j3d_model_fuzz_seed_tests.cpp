// Makes the model-file harness's seeds with the model-file writer (see testing/fuzz_replay.hpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/fuzz_replay.hpp"
#include "testing/j3d_file_builder.hpp"

namespace {

namespace jf = testing_support::j3d;

std::string seed(const jf::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

TEST(ModelFileFuzzSeeds, WrittenFromTheModelFileWriter) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  const jf::TinyModelBlocks tiny = jf::tiny_model();
  const jf::TinyModelBlocks old = jf::tiny_model({.materialVersion = 2});
  const jf::TinyModelBlocks board = jf::tiny_model({.infFlags = 0x0110, .shapeMtxType = 2});
  jf::LockedMaterial locked;
  locked.list = jf::Be().u8(0x61).u32(0x28000000).pad(32).data;
  locked.patch = {0, 0, 0, 0, 0, 0};
  const jf::Bytes mdl3 = jf::mdl3_block({locked}, {"mat"});
  jf::ShapeRecord multi;
  multi.mtxType = 3;
  multi.desc = {{0, 1}, {9, 2}, {11, 2}, {13, 2}};
  multi.groups = {jf::MtxGroup{0, {0, 0xFFFF}}};
  multi.lists = {jf::Be().u8(0x98).u16(3).u8(0).u8(0).u8(0).u8(0).u8(3).u8(1).u8(1).u8(1).u8(0).u8(2).u8(2).u8(2)
                     .pad(32)
                     .data};
  jf::TinyModelBlocks multiBlocks = tiny;
  multiBlocks.shp1 = jf::shp1_block({multi});
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/model_file", {
      {"tiny.bmd", seed(jf::model_file("bmd3", tiny.all()))},
      {"old_materials.bmd", seed(jf::model_file("bmd2", old.all()))},
      {"billboard.bmd", seed(jf::model_file("bmd3", board.all()))},
      {"multi_matrix.bmd", seed(jf::model_file("bmd3", multiBlocks.all()))},
      {"locked.bdl", seed(jf::model_file("bdl3", {tiny.inf1, tiny.vtx1, tiny.evp1, tiny.drw1, tiny.jnt1, tiny.shp1,
                                                  mdl3, tiny.tex1}))},
      {"patched.bdl", seed(jf::model_file("bdl4", {tiny.inf1, tiny.vtx1, tiny.evp1, tiny.drw1, tiny.jnt1, tiny.shp1,
                                                   tiny.mat, mdl3, tiny.tex1}))},
      {"materials.bmt", seed(jf::model_file("bmt3", {tiny.mat, tiny.tex1}))},
  });
}
