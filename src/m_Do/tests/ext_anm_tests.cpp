// Animation wrappers, model creation and the per-frame model update.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "J3DGraphAnimator/J3DAnimation.h"
#include "J3DGraphAnimator/J3DCluster.h"
#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DMaterialAttach.h"
#include "J3DGraphAnimator/J3DModel.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphBase/J3DDrawBuffer.h"
#include "J3DGraphBase/J3DMaterial.h"
#include "J3DGraphBase/J3DSys.h"
#include "J3DGraphLoader/J3DModelLoader.h"
#include "JKernel/JKRMemArchive.h"
#include "m_Do/m_Do_ext.h"
#include "testing/heap_arena.hpp"
#include "testing/j3d_file_builder.hpp"
#include "testing/resource_archive.hpp"
#include "vesk/game_clock/game_clock.hpp"

namespace ext_anm_tests {
namespace {

namespace jf = testing_support::j3d;

u16 be(u16 v) { return __builtin_bswap16(v); }

// A joint animation that answers a fixed transform per joint.
class FixedTransform : public J3DAnmTransform {
 public:
  explicit FixedTransform(s16 frames, u8 mode = 0) : J3DAnmTransform(frames) { mAttribute = mode; }
  void getTransform(u16, J3DTransformInfo* info) const override { *info = mInfo; }
  J3DTransformInfo mInfo = {{1, 1, 1}, {0, 0, 0}, 0, {0, 0, 0}};
};

TEST(ExtBaseAnm, InitPlayCases) {
  struct Case {
    const char* name;
    s16 count;
    int attribute;
    f32 rate;
    s16 start;
    s16 end;
    s16 wantEnd;
    f32 wantFrame;
  };
  const Case cases[] = {
      {"forward", 30, 0, 1.0f, 5, -1, 30, 5.0f},
      {"backward from the end", 30, 0, -1.0f, 5, 20, 20, 20.0f},
      {"explicit end", 30, 2, 0.5f, 0, 12, 12, 0.0f},
  };
  for (const Case& c : cases) {
    mDoExt_baseAnm anm;
    EXPECT_EQ(anm.initPlay(c.count, c.attribute, c.rate, c.start, c.end), 1) << c.name;
    EXPECT_EQ(anm.getEndFrame(), c.wantEnd) << c.name;
    EXPECT_EQ(anm.getStartFrame(), 0) << c.name;  // the controller's init resets it
    EXPECT_FLOAT_EQ(anm.getFrame(), c.wantFrame) << c.name;
    EXPECT_EQ(anm.mFrameCtrl.getLoop(), static_cast<s16>(c.wantFrame)) << c.name;
    EXPECT_EQ(anm.mFrameCtrl.getAttribute(), c.attribute) << c.name;
    EXPECT_FLOAT_EQ(anm.getPlaySpeed(), c.rate) << c.name;
  }
  // The wrapper is its frame controller.
  mDoExt_baseAnm anm;
  EXPECT_EQ(static_cast<void*>(&anm), static_cast<void*>(anm.getFrameCtrl()));
}

TEST(ExtBaseAnm, PlayReportsStops) {
  mDoExt_baseAnm once;
  once.initPlay(3, 0, 1.0f, 0, -1);
  EXPECT_EQ(once.play(), 0);
  EXPECT_EQ(once.play(), 0);
  EXPECT_EQ(once.play(), 1);  // reached the end
  EXPECT_FLOAT_EQ(once.getFrame(), 3.0f - 0.001f);

  mDoExt_baseAnm still;
  still.initPlay(10, 2, 0.0f, 0, -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(still.play(), 1);
  }

  mDoExt_baseAnm loop;
  loop.initPlay(4, 2, 1.0f, 0, -1);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(loop.play(), 0) << i;
  }
  EXPECT_FLOAT_EQ(loop.getFrame(), 0.0f);

  mDoExt_baseAnm pingpong;
  pingpong.initPlay(4, 3, 1.0f, 0, -1);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pingpong.play(), 0) << i;
  }
  EXPECT_FLOAT_EQ(pingpong.getPlaySpeed(), -1.0f);
}

class ExtAnmHeap : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::reset_heaps(); }
};

TEST_F(ExtAnmHeap, BckInitMakesOrReusesTheCalculator) {
  FixedTransform walk(20, 2);
  FixedTransform run(12, 0);
  mDoExt_bckAnm bck;
  ASSERT_EQ(bck.init(&walk, 1, -1, 1.0f, 0, -1, false), 1);
  J3DMtxCalc* calc = bck.getMtxCalc();
  ASSERT_NE(calc, nullptr);
  EXPECT_EQ(calc->getAnmTransform(), &walk);
  EXPECT_EQ(bck.mFrameCtrl.getAttribute(), 2);  // the animation's own mode
  EXPECT_EQ(bck.getEndFrame(), 20);

  ASSERT_EQ(bck.init(&run, 1, 0, 1.0f, 0, -1, true), 1);
  EXPECT_EQ(bck.getMtxCalc(), calc);
  EXPECT_EQ(calc->getAnmTransform(), &run);
  EXPECT_EQ(bck.getEndFrame(), 12);

  // Without the play flag the frame controller is left as it was.
  bck.setFrame(7.0f);
  ASSERT_EQ(bck.init(&walk, 0, 0, 2.0f, 0, -1, false), 1);
  EXPECT_NE(bck.getMtxCalc(), calc);
  EXPECT_FLOAT_EQ(bck.getFrame(), 7.0f);
  EXPECT_FLOAT_EQ(bck.getPlaySpeed(), 1.0f);

  bck.changeBckOnly(&run);
  EXPECT_EQ(bck.getBckAnm(), &run);
  EXPECT_EQ(bck.getMtxCalc()->getAnmTransform(), &run);
  EXPECT_FLOAT_EQ(bck.getFrame(), 7.0f);
}

TEST_F(ExtAnmHeap, BckEntryPutsTheCalculatorOnTheJoint) {
  J3DJoint joints[3];
  J3DJoint* pointers[3] = {&joints[0], &joints[1], &joints[2]};
  J3DModelData data;
  data.getJointTree().mJointNodePointer = pointers;
  data.getJointTree().mJointNum = 3;
  FixedTransform walk(20);
  mDoExt_bckAnm bck;
  ASSERT_EQ(bck.init(&walk, 1, 2, 1.0f, 0, -1, false), 1);
  bck.entry(&data, 4.5f);
  EXPECT_EQ(joints[0].getMtxCalc(), bck.getMtxCalc());
  EXPECT_FLOAT_EQ(walk.getFrame(), 4.5f);
  bck.entryJoint(&data, 2, 6.0f);
  EXPECT_EQ(joints[2].getMtxCalc(), bck.getMtxCalc());
  EXPECT_EQ(joints[1].getMtxCalc(), nullptr);
  EXPECT_FLOAT_EQ(walk.getFrame(), 6.0f);
}

// Two materials with animation holders and a third without.
struct MaterialSet {
  MaterialSet() {
    for (int i = 0; i < 3; ++i) {
      materials[i].mIndex = static_cast<u16>(i);
      pointers[i] = &materials[i];
    }
    materials[0].setMaterialAnm(&holders[0]);
    materials[1].setMaterialAnm(&holders[1]);
    table.mMaterialNum = 3;
    table.mMaterialNodePointer = pointers;
  }
  J3DMaterial materials[3];
  J3DMaterial* pointers[3];
  J3DMaterialAnm holders[2];
  J3DMaterialTable table;
};

TEST(ExtMaterialAnm, TexturePatternEntryTakesWholeFrames) {
  MaterialSet set;
  u16 ids[3] = {be(1), be(0xFFFF), be(0)};
  J3DAnmTexPatternFullTable tables[3] = {{0, 0, 2, {}}, {0, 0, 0, {}}, {0, 0, 5, {}}};
  J3DAnmTexPattern pattern(40);
  pattern.mAttribute = 4;
  pattern.mUpdateMaterialNum = 3;
  pattern.mUpdateMaterialID = ids;
  pattern.mAnmTable = tables;
  mDoExt_btpAnm btp;
  ASSERT_EQ(btp.init(&set.table, &pattern, 1, -1, 1.0f, 0, -1), 1);
  EXPECT_EQ(btp.mFrameCtrl.getAttribute(), 4);
  EXPECT_EQ(btp.getEndFrame(), 40);
  btp.entry(&set.table, 9);
  EXPECT_FLOAT_EQ(pattern.getFrame(), 9.0f);
  EXPECT_TRUE(set.holders[1].getTexNoAnm(2).getAnmFlag());
  EXPECT_EQ(set.holders[1].getTexNoAnm(2).getAnmIndex(), 0);
  EXPECT_TRUE(set.holders[0].getTexNoAnm(5).getAnmFlag());
  EXPECT_EQ(set.holders[0].getTexNoAnm(5).getAnm(), &pattern);
  // Texture numbers alone are no material animation.
  EXPECT_FALSE(set.holders[0].hasMaterialAnimation());
}

TEST(ExtMaterialAnm, ColourEntryAndDisplayListTables) {
  MaterialSet set;
  u16 ids[2] = {be(0), be(2)};
  J3DAnmColor color(10);
  color.mUpdateMaterialNum = 2;
  color.mUpdateMaterialID = ids;
  mDoExt_bpkAnm bpk;
  ASSERT_EQ(bpk.init(&set.table, &color, 1, 0, 1.0f, 0, -1), 1);
  bpk.entry(&set.table, 2.5f);
  EXPECT_FLOAT_EQ(color.getFrame(), 2.5f);
  EXPECT_TRUE(set.holders[0].getMatColorAnm(0).getAnmFlag());
  EXPECT_TRUE(set.holders[0].hasMaterialAnimation());
  // The material without a holder is reported and skipped.
  EXPECT_EQ(set.table.entryMatColorAnimator(&color), J3DAnimatorResult_NoHolder);
  EXPECT_EQ(set.table.removeMatColorAnimator(&color), J3DAnimatorResult_NoHolder);
  EXPECT_FALSE(set.holders[0].getMatColorAnm(0).getAnmFlag());
  EXPECT_EQ(set.holders[0].getMatColorAnm(0).getAnm(), &color);  // only the flag goes

  set.table.mDLFlag = 1;
  EXPECT_EQ(set.table.entryMatColorAnimator(&color), J3DAnimatorResult_LockedDL);
  EXPECT_FALSE(set.holders[0].getMatColorAnm(0).getAnmFlag());
}

TEST(ExtMaterialAnm, RemoveClearsTexMtxAndTevSlots) {
  MaterialSet set;
  J3DModelData data;
  data.getMaterialTable() = set.table;
  J3DAnmTextureSRTKey srt(10);
  const J3DTexMtxAnm texMtx(0, &srt);
  J3DAnmTevRegKey reg(10);
  const J3DTevColorAnm tev(0, &reg);
  for (J3DMaterialAnm& holder : set.holders) {
    for (int i = 0; i < 8; ++i) {
      holder.setTexMtxAnm(i, &texMtx);
    }
    for (int i = 0; i < 4; ++i) {
      holder.setTevColorAnm(i, &tev);
      holder.setTevKColorAnm(i, &tev);
    }
    holder.setMatColorAnm(1, nullptr);
  }
  mDoExt_btkAnmRemove(&data);
  EXPECT_TRUE(set.holders[0].hasMaterialAnimation());  // TEV registers remain
  mDoExt_brkAnmRemove(&data);
  for (const J3DMaterialAnm& holder : set.holders) {
    EXPECT_FALSE(holder.hasMaterialAnimation());
  }
}

TEST(ExtMaterialAnm, ClusterInitBindsTheDeformData) {
  J3DDeformData deform;
  J3DAnmCluster cluster(15);
  cluster.mAttribute = 0;
  mDoExt_blkAnm blk;
  ASSERT_EQ(blk.init(&deform, &cluster, 1, -1, 0.5f, 2, -1), 1);
  EXPECT_EQ(deform.getAnm(), &cluster);
  EXPECT_EQ(blk.getEndFrame(), 15);
  EXPECT_FLOAT_EQ(blk.getFrame(), 2.0f);
}

// Model files aligned for the loader, kept for the test.
struct LoadedModel {
  explicit LoadedModel(const jf::Bytes& file) : storage(file.size() + 32) {
    image = storage.data() + (32 - reinterpret_cast<uintptr_t>(storage.data()) % 32) % 32;
    std::memcpy(image, file.data(), file.size());
    size = static_cast<u32>(file.size());
  }
  std::vector<uint8_t> storage;
  uint8_t* image;
  u32 size;
};

class ExtModelCreate : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_heaps();
    m_saved = j3dSys;
    m_timing = vesk::game_clock::g_frameTiming;
    ASSERT_EQ(m_opaque.allocBuffer(32), 0);
    ASSERT_EQ(m_translucent.allocBuffer(32), 0);
    j3dSys.setDrawBuffer(&m_opaque, 0);
    j3dSys.setDrawBuffer(&m_translucent, 1);
  }
  void TearDown() override {
    j3dSys = m_saved;
    vesk::game_clock::g_frameTiming = m_timing;
  }

  J3DModelData* plain() {
    m_files.push_back(std::make_unique<LoadedModel>(jf::model_file("bmd3", jf::tiny_model().all())));
    return J3DModelLoaderDataBase::load(m_files.back()->image, m_files.back()->size, 0x51020010);
  }
  // Prebuilt material lists that the program patches.
  J3DModelData* patchable() {
    J3DModelData* data = plain();
    if (data != nullptr && data->newSharedDisplayList(0x40000) == 0) {
      data->makeSharedDL();
    }
    return data;
  }
  // Materials read from a display-list block only.
  J3DModelData* displayList() {
    jf::TinyModelBlocks b = jf::tiny_model();
    jf::LockedMaterial locked;
    locked.list = jf::Be().u8(0x61).u32(0x28000000).pad(32).data;
    m_files.push_back(std::make_unique<LoadedModel>(
        jf::model_file("bdl3", {b.inf1, b.vtx1, b.evp1, b.drw1, b.jnt1, b.shp1, jf::mdl3_block({locked}, {"mat"}), b.tex1})));
    return J3DModelLoaderDataBase::loadBinaryDisplayList(m_files.back()->image, m_files.back()->size, 0);
  }

  bool queued() const {
    for (const J3DDrawBuffer* buffer : {&m_opaque, &m_translucent}) {
      for (u32 i = 0; i < buffer->getBufSize(); ++i) {
        if (buffer->getBucket(i) != nullptr) {
          return true;
        }
      }
    }
    return false;
  }
  void clear_queue() {
    m_opaque.frameInit();
    m_translucent.frameInit();
  }

  J3DDrawBuffer m_opaque;
  J3DDrawBuffer m_translucent;
  std::vector<std::unique_ptr<LoadedModel>> m_files;

 private:
  J3DSys m_saved;
  vesk::game_clock::FrameTiming m_timing;
};

constexpr u32 kDLModes = J3DMdlFlag_UseSharedDL | J3DMdlFlag_UseSingleDL | J3DMdlFlag_DifferedDLBuffer;

TEST_F(ExtModelCreate, FlagChoice) {
  EXPECT_EQ(mDoExt_J3DModel__create(nullptr, 0, 0), nullptr);
  struct Case {
    const char* name;
    int kind;  // 0 plain, 1 patchable, 2 display-list
    u32 asked;
    u32 want;
    bool differed;
  };
  const Case cases[] = {
      {"plain as asked", 0, 0, 0, false},
      {"plain differed", 0, J3DMdlFlag_DifferedDLBuffer, J3DMdlFlag_DifferedDLBuffer, true},
      {"patchable shared", 1, J3DMdlFlag_UseSharedDL, J3DMdlFlag_UseSharedDL | J3DMdlFlag_UseSingleDL, false},
      {"patchable default", 1, 0, J3DMdlFlag_DifferedDLBuffer, true},
      {"patchable other", 1, J3DMdlFlag_UseSingleDL, J3DMdlFlag_DifferedDLBuffer, true},
      {"display list ignores the caller", 2, J3DMdlFlag_DifferedDLBuffer, J3DMdlFlag_UseSharedDL, false},
  };
  for (const Case& c : cases) {
    J3DModelData* data = c.kind == 0 ? plain() : c.kind == 1 ? patchable() : displayList();
    ASSERT_NE(data, nullptr) << c.name;
    EXPECT_EQ(data->getMaterialTable().getDLFlag(), c.kind == 2 ? 1 : 0) << c.name;
    J3DModel* model = mDoExt_J3DModel__create(data, c.asked, J3DDiffFlag_MatColor);
    ASSERT_NE(model, nullptr) << c.name;
    EXPECT_EQ(model->mFlags & kDLModes, c.want) << c.name;
    EXPECT_EQ(model->mDiffFlag, c.differed ? u32{J3DDiffFlag_MatColor} : 0u) << c.name;
    EXPECT_TRUE(model->getMatPacket(0)->isLocked()) << c.name;
  }
}

TEST_F(ExtModelCreate, ChangeMaterialMarksEveryMaterial) {
  J3DModelData* data = plain();
  ASSERT_NE(data, nullptr);
  J3DMaterialAnm holder;
  data->getMaterialNodePointer(0)->setMaterialAnm(&holder);
  data->getMaterialNodePointer(0)->mSortKey = 3;
  mDoExt_changeMaterial(data);
  EXPECT_EQ(data->getMaterialNodePointer(0)->mSortKey, 0x80000003u);
  EXPECT_EQ(data->getMaterialNodePointer(0)->getMaterialAnm(), nullptr);
}

TEST_F(ExtModelCreate, UpdatePathsHonourTheSimulationStep) {
  for (int kind = 0; kind < 2; ++kind) {
    J3DModelData* data = kind == 0 ? plain() : patchable();
    ASSERT_NE(data, nullptr);
    J3DModel* model = mDoExt_J3DModel__create(data, 0, J3DDiffFlag_MatColor);
    ASSERT_NE(model, nullptr);

    vesk::game_clock::g_frameTiming.separatePresentation = false;
    clear_queue();
    mDoExt_modelUpdateDL(model);
    EXPECT_TRUE(queued()) << kind;
    EXPECT_TRUE(model->getMatPacket(0)->isLocked()) << kind;
    clear_queue();
    mDoExt_modelEntryDL(model);
    EXPECT_TRUE(queued()) << kind;
    clear_queue();
    mDoExt_modelUpdate(model);
    EXPECT_TRUE(queued()) << kind;

    // An in-between presentation frame queues nothing.
    vesk::game_clock::g_frameTiming.separatePresentation = true;
    ASSERT_FALSE(vesk::game_clock::is_sim_frame());
    clear_queue();
    mDoExt_modelEntryDL(model);
    EXPECT_FALSE(queued()) << kind;
    if (kind == 1) {
      clear_queue();
      mDoExt_modelDiff(model);
      EXPECT_FALSE(queued());
      mDoExt_modelUpdateDL(model);
      EXPECT_FALSE(queued());
    }
  }
}

TEST_F(ExtModelCreate, ResourceIdToIndex) {
  testing_support::ResourceArchive builder("res");
  builder.file("a.bmd", "aaaa", testing_support::ResourceArchive::kFile, 7)
      .file("b.bck", "bbbb", testing_support::ResourceArchive::kFile, 3);
  testing_support::ArchiveLayout layout;
  const std::string image = builder.build(&layout);
  auto* buffer = static_cast<u8*>(JKRHeap::alloc(static_cast<u32>(image.size()), 32, JKRHeap::getRootHeap()));
  std::memcpy(buffer, image.data(), image.size());
  auto* archive = new (JKR_HEAP_TOKEN, JKRHeap::getRootHeap(), 0)
      JKRMemArchive(buffer, static_cast<u32>(image.size()), JKRMEMBREAK_FLAG_UNKNOWN1);
  EXPECT_EQ(mDoExt_resIDToIndex(archive, 3), static_cast<int>(layout.file_entries[1]));
  EXPECT_EQ(mDoExt_resIDToIndex(archive, 7), static_cast<int>(layout.file_entries[0]));
  EXPECT_EQ(mDoExt_resIDToIndex(archive, 99), -1);
  archive->unmount();
}

TEST(ExtInvisibleModel, FixedDepthMaterialList) {
  const u8* dl = mDoExt_invisibleMaterialDL;
  const u8 start[] = {0x10, 0x00, 0x00, 0x10, 0x0e, 0x00, 0x00, 0x04, 0x00};
  EXPECT_EQ(std::memcmp(dl, start, sizeof(start)), 0);
  // The last command: one channel, one stage, back faces culled; then zeros to 128 bytes.
  const u8 genMode[] = {0x61, 0x00, 0x00, 0x40, 0x10};
  EXPECT_EQ(std::memcmp(dl + 96, genMode, sizeof(genMode)), 0);
  for (u32 i = 101; i < mDoExt_invisibleMaterialDLSize; ++i) {
    EXPECT_EQ(dl[i], 0) << i;
  }
  const u8 zMode[] = {0x61, 0x40, 0x00, 0x00, 0x17};
  EXPECT_EQ(std::memcmp(dl + 18 + 5 * 5, zMode, sizeof(zMode)), 0);
}

}  // namespace
}  // namespace ext_anm_tests
