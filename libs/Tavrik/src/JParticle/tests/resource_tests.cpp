// Particle containers: loading effects and textures, lookups, colour tables, key tracks, texture swaps and
// the malformed containers and effects that are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "JParticle/JPABaseShape.h"
#include "JParticle/JPAChildShape.h"
#include "JParticle/JPADynamicsBlock.h"
#include "JParticle/JPAExTexShape.h"
#include "JParticle/JPAExtraShape.h"
#include "JParticle/JPAFieldBlock.h"
#include "JParticle/JPAKeyBlock.h"
#include "JParticle/JPAResource.h"
#include "JParticle/JPAResourceLoader.h"
#include "JParticle/JPATexture.h"
#include "particle_fixture.h"

namespace {

using testing_support::JpcResource;
using testing_support::JpcWriter;

class ParticleResourceTest : public jpa_test::ParticleTest {};

TEST_F(ParticleResourceTest, LoadsEffectsWithTheirBlocksAndTextures) {
  JpcResource full = jpa_test::simple_effect(7);
  full.blocks[0].set32(12, 0xCAFE);
  full.blocks.push_back(testing_support::jpc_esp1());
  full.blocks.push_back(testing_support::jpc_ssp1());
  full.blocks.push_back(testing_support::jpc_etx1());
  full.blocks.push_back(testing_support::jpc_fld1(3));
  full.blocks.push_back(testing_support::jpc_fld1(0));
  full.blocks.push_back(testing_support::jpc_kfa1(0, {{0, 1, 0, 0}}));
  full.blocks.push_back(testing_support::jpc_block("XTRA", 12));
  full.third = 9;
  JpcWriter writer = jpa_test::container({full, jpa_test::simple_effect(8)});
  writer.textures.push_back(testing_support::jpc_texture("second", 16, 8));
  JPAResourceManager* manager = load(writer);

  ASSERT_TRUE(manager->isLoaded());
  EXPECT_EQ(manager->getResNum(), 2);
  EXPECT_EQ(manager->getTexNum(), 2);
  JPAResource* resource = manager->getResource(7);
  ASSERT_NE(resource, nullptr);
  EXPECT_NE(resource->getBsp(), nullptr);
  EXPECT_NE(resource->getEsp(), nullptr);
  EXPECT_NE(resource->getCsp(), nullptr);
  EXPECT_NE(resource->getEts(), nullptr);
  EXPECT_EQ(resource->getFldNum(), 2);
  EXPECT_EQ(resource->getKeyNum(), 1);
  EXPECT_EQ(resource->mTDB1Num, 9);
  EXPECT_EQ(resource->getFld(0)->getType(), 3u);
  EXPECT_EQ(resource->getFld(1)->getType(), 0u);
  EXPECT_EQ(resource->getTexIdxNum(), 1u);
  EXPECT_EQ(manager->getResUserWork(7), 0xCAFEu);
  EXPECT_EQ(manager->getResUserWork(999), 0u);
  EXPECT_EQ(manager->getResource(999), nullptr);
  // Blocks are used in place.
  const std::vector<uint8_t>& file = *files_.back();
  EXPECT_GE(resource->getDyn()->getData(), file.data());
  EXPECT_LT(resource->getDyn()->getData(), file.data() + file.size());
  EXPECT_EQ(manager->getTexture(1)->getJUTTexture()->getWidth(), 16);
  EXPECT_EQ(manager->getTexture(2), nullptr);
}

TEST_F(ParticleResourceTest, OnlyTheVersionCharactersAreChecked) {
  JpcWriter other = jpa_test::container({jpa_test::simple_effect(1)});
  other.magic = "ABCD2-10";
  EXPECT_NE(load(other)->getResource(1), nullptr);

  JpcWriter wrong = jpa_test::container({jpa_test::simple_effect(1)});
  wrong.magic = "JPAC2-11";
  JPAResourceManager* manager = load(wrong);
  EXPECT_FALSE(manager->isLoaded());
  EXPECT_EQ(manager->getResNum(), 0);
  EXPECT_EQ(manager->getTexNum(), 0);
  EXPECT_EQ(manager->getResource(1), nullptr);
  EXPECT_FALSE(manager->checkUserIndexDuplication(1));
}

TEST_F(ParticleResourceTest, TheFirstOfTwoEqualUserIndicesWins) {
  JpcResource first = jpa_test::simple_effect(5);
  first.blocks[0].set32(12, 111);
  JpcResource second = jpa_test::simple_effect(5);
  second.blocks[0].set32(12, 222);
  JPAResourceManager* manager = load(jpa_test::container({first, second}));
  EXPECT_EQ(manager->getResNum(), 2);
  EXPECT_EQ(manager->getResUserWork(5), 111u);
  EXPECT_TRUE(manager->checkUserIndexDuplication(5));
  EXPECT_FALSE(manager->checkUserIndexDuplication(6));
}

TEST_F(ParticleResourceTest, ALaterBlockOfOneKindReplacesTheEarlier) {
  JpcResource effect = jpa_test::simple_effect(1);
  testing_support::JpcBlock earlier = testing_support::jpc_bsp1(2);
  testing_support::jpc_color_keys(earlier, 0, {{0, 1, 1, 1, 1}}, 4);
  earlier.set16(12, 0x7000);  // keys far past the block: never read, since it is replaced
  effect.blocks.insert(effect.blocks.begin(), earlier);
  effect.blocks.push_back(testing_support::jpc_bsp1(3));
  JPAResource* resource = load(jpa_test::container({effect}))->getResource(1);
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->getBsp()->getType(), 3u);
  EXPECT_EQ(resource->getBsp()->getPrmClrAnmTbl(), nullptr);
}

TEST_F(ParticleResourceTest, TheTrustingFormLoadsLikeTheBoundedOne) {
  const std::vector<uint8_t> bytes = jpa_test::container({jpa_test::simple_effect(3)}).write();
  JPAResourceManager manager(bytes.data(), heap_);
  EXPECT_TRUE(manager.isLoaded());
  EXPECT_NE(manager.getResource(3), nullptr);
}

TEST_F(ParticleResourceTest, ColourTablesStepBetweenKeys) {
  JpcResource effect = jpa_test::simple_effect(1);
  testing_support::jpc_color_keys(effect.blocks[1], 0, {{0, 0, 0, 0, 0}, {10, 255, 100, 7, 1}}, 10);
  testing_support::jpc_color_keys(effect.blocks[1], 1, {{0, 10, 20, 30, 40}, {0, 99, 99, 99, 99}, {4, 50, 0, 0, 0}},
                                  10);
  JPAResource* resource = load(jpa_test::container({effect}))->getResource(1);
  ASSERT_NE(resource, nullptr);
  const JPABaseShape* bsp = resource->getBsp();
  ASSERT_EQ(bsp->getClrAnmTblSize(), 11u);
  const GXColor* prm = bsp->getPrmClrAnmTbl();
  EXPECT_EQ(prm[0].r, 0);
  EXPECT_EQ(prm[5].r, 127);
  EXPECT_EQ(prm[5].g, 50);
  EXPECT_EQ(prm[5].b, 3);
  EXPECT_EQ(prm[5].a, 0);
  EXPECT_EQ(prm[10].r, 255);
  EXPECT_EQ(prm[10].g, 100);
  // Two keys on frame 0: no slope, and the later keys are never reached.
  const GXColor* env = bsp->getEnvClrAnmTbl();
  for (u32 frame = 0; frame < 11; ++frame) {
    EXPECT_EQ(env[frame].r, 10) << frame;
    EXPECT_EQ(env[frame].a, 40) << frame;
  }
}

TEST_F(ParticleResourceTest, ColourLengthsOutOfRangeGiveOneEntry) {
  for (int16_t length : {int16_t{0}, int16_t{-3}, int16_t{32767}}) {
    JpcResource effect = jpa_test::simple_effect(1);
    testing_support::jpc_color_keys(effect.blocks[1], 0, {{0, 1, 2, 3, 4}}, length);
    JPAResource* resource = load(jpa_test::container({effect}))->getResource(1);
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->getBsp()->getClrAnmTblSize(), 1u);
    EXPECT_EQ(resource->getBsp()->getPrmClrAnmTbl()[0].b, 3);
  }
}

TEST_F(ParticleResourceTest, KeyTracksAreHermiteCurvesThatMayLoop) {
  JpcResource effect = jpa_test::simple_effect(1);
  effect.blocks.push_back(testing_support::jpc_kfa1(0, {{0, 1, 0, 0}, {10, 3, 0, 0}}));
  effect.blocks.push_back(testing_support::jpc_kfa1(0, {{0, 1, 0, 0}, {10, 3, 0, 0}}, true));
  JPAResource* resource = load(jpa_test::container({effect}))->getResource(1);
  ASSERT_NE(resource, nullptr);
  const JPAKeyBlock* once = resource->getKey(0);
  const JPAKeyBlock* loop = resource->getKey(1);
  EXPECT_FLOAT_EQ(once->calc(5.0f), 2.0f);
  EXPECT_FLOAT_EQ(once->calc(-1.0f), 1.0f);
  EXPECT_FLOAT_EQ(once->calc(12.5f), 3.0f);
  EXPECT_FLOAT_EQ(loop->calc(12.5f), once->calc(1.5f));
}

TEST_F(ParticleResourceTest, ShapeAndFieldRatesArePrecomputed) {
  JpcResource effect = jpa_test::simple_effect(1);
  testing_support::JpcBlock esp = testing_support::jpc_esp1();
  esp.setf(12, 0.0f).setf(16, 1.0f);                         // scale in and out give rate 1
  esp.setf(44, 0.25f).setf(48, 0.5f).setf(52, 0.0f).setf(56, 1.0f).setf(60, 0.0f);
  effect.blocks.push_back(esp);
  testing_support::JpcBlock fld = testing_support::jpc_fld1(1);
  fld.setf(48, 0.5f).setf(56, 0.25f).setf(52, 0.8f).setf(60, 0.8f);
  effect.blocks.push_back(fld);
  JPAResource* resource = load(jpa_test::container({effect}))->getResource(1);
  ASSERT_NE(resource, nullptr);
  const JPAExtraShape* extra = resource->getEsp();
  EXPECT_FLOAT_EQ(extra->getAlphaIncRate(), 4.0f);
  EXPECT_FLOAT_EQ(extra->getAlphaDecRate(), -2.0f);
  EXPECT_FLOAT_EQ(extra->getScaleIncRateX(), 1.0f);
  EXPECT_FLOAT_EQ(extra->getScaleDecRateY(), 1.0f);
  const JPAFieldBlock* field = resource->getFld(0);
  EXPECT_FLOAT_EQ(field->getFadeInRate(), 4.0f);
  EXPECT_FLOAT_EQ(field->getFadeOutRate(), 1.0f);
  EXPECT_FLOAT_EQ(field->mDir.y, -1.0f);
  EXPECT_FLOAT_EQ(field->mMag, 0.5f);
}

TEST_F(ParticleResourceTest, SwapTextureMatchesWholeCaseSensitiveNames) {
  JpcWriter writer = jpa_test::container({jpa_test::simple_effect(1)});
  writer.textures = {testing_support::jpc_texture("dummy"), testing_support::jpc_texture("abcdefghijklmnopqrst")};
  JPAResourceManager* manager = load(writer);
  ASSERT_EQ(manager->getTexNum(), 2);
  const ResTIMG* original = manager->getTexture(0)->getImage();
  const ResTIMG* replacement = manager->getTexture(1)->getImage();

  EXPECT_EQ(manager->swapTexture(replacement, "Dummy"), nullptr);
  EXPECT_EQ(manager->swapTexture(replacement, "dumm"), nullptr);
  EXPECT_EQ(manager->swapTexture(replacement, "dummy2"), nullptr);
  EXPECT_EQ(manager->swapTexture(replacement, "dummy"), original);
  EXPECT_EQ(manager->getTexture(0)->getJUTTexture()->getTexInfo(), replacement);
  EXPECT_EQ(manager->swapTexture(original, "dummy"), replacement);
  // A name that fills all 20 bytes has no terminator.
  EXPECT_EQ(manager->swapTexture(original, "abcdefghijklmnopqrst"), replacement);
}

struct MalformedCase {
  const char* name;
  std::function<void(JpcWriter&)> spoil;
  // True: the container loads nothing; false: only the spoiled effect (id 1) is left out.
  bool whole;
};

JpcResource& spoiled(JpcWriter& w) { return w.resources[0]; }

const std::vector<MalformedCase>& malformed_cases() {
  using namespace testing_support;
  static const std::vector<MalformedCase> cases = {
      {"block size 0", [](JpcWriter& w) { spoiled(w).blocks[1].size_override = 0; }, true},
      {"block size past 4 GiB", [](JpcWriter& w) { spoiled(w).blocks[1].size_override = 0xFFFFFFFF; }, true},
      {"block under its frame", [](JpcWriter& w) { spoiled(w).blocks[2].size_override = 4; }, true},
      {"block past the container", [](JpcWriter& w) { spoiled(w).blocks[2].size_override = 0x100000; }, true},
      {"more blocks than the entry holds", [](JpcWriter& w) { w.resources[1].block_count_override = 200; }, true},
      {"texture past the container", [](JpcWriter& w) { w.textures[0].size_override = 0x100000; }, true},
      {"texture block under its header", [](JpcWriter& w) { w.textures[0].size_override = 40; }, true},
      {"texture offset past the end", [](JpcWriter& w) { w.texture_offset_override = 0x7FFFFFF0; }, true},
      {"image past its block", [](JpcWriter& w) { w.textures[0].image_offset = 0x1000; }, true},
      {"image before its block", [](JpcWriter& w) { w.textures[0].image_offset = 0xFFFFFF00; }, true},
      {"image larger than its block", [](JpcWriter& w) { w.textures[0].image.assign(32, 1); w.textures[0].width = 64; }, true},
      {"texture format 7", [](JpcWriter& w) { w.textures[0].format = 7; }, true},
      {"wrap mode 3", [](JpcWriter& w) { w.textures[0].wrap_t = 3; }, true},
      {"wrap mode 63", [](JpcWriter& w) { w.textures[0].wrap_s = 63; }, true},
      {"filter 6", [](JpcWriter& w) { w.textures[0].min_filter = 6; }, true},
      {"palette past its block", [](JpcWriter& w) { w.textures[0].palette_colors = 16; w.textures[0].palette_offset = 0x400; }, true},
      {"more fields than counted", [](JpcWriter& w) { spoiled(w).blocks.push_back(jpc_fld1(0)); spoiled(w).field_count = 0; }, false},
      {"more key tracks than counted", [](JpcWriter& w) { spoiled(w).blocks.push_back(jpc_kfa1(0, {{0, 1, 0, 0}})); spoiled(w).key_count = 0; }, false},
      {"volume type 7", [](JpcWriter& w) { spoiled(w).blocks[0].set32(8, 7u << 8); }, false},
      {"field kind 9", [](JpcWriter& w) { spoiled(w).blocks.push_back(jpc_fld1(9)); }, false},
      {"field block short", [](JpcWriter& w) { spoiled(w).blocks.push_back(jpc_block("FLD1", 40)); }, false},
      {"key track without keys", [](JpcWriter& w) { spoiled(w).blocks.push_back(jpc_kfa1(0, {})); }, false},
      {"key track past its block", [](JpcWriter& w) { JpcBlock k = jpc_kfa1(0, {{0, 1, 0, 0}}); k.set8(9, 3); spoiled(w).blocks.push_back(k); }, false},
      {"dynamics short", [](JpcWriter& w) { spoiled(w).blocks[0].body.resize(100); }, false},
      {"no dynamics", [](JpcWriter& w) { spoiled(w).blocks[0].tag = "XXXX"; }, false},
      {"no base shape", [](JpcWriter& w) { spoiled(w).blocks[1].tag = "XXXX"; }, false},
      {"base shape short", [](JpcWriter& w) { spoiled(w).blocks[1].body.resize(40); }, false},
      {"shape 11", [](JpcWriter& w) { spoiled(w).blocks[1].set32(8, 11); }, false},
      {"texture-coordinate animation past the block", [](JpcWriter& w) { spoiled(w).blocks[1].set32(8, 2u | 1u << 24); }, false},
      {"texture animation kind 5", [](JpcWriter& w) { spoiled(w).blocks[1].set8(30, 1 | 5 << 2).set8(31, 1).set8(52, 0); }, false},
      {"texture animation without frames", [](JpcWriter& w) { spoiled(w).blocks[1].set8(30, 1); }, false},
      {"texture frames past the block", [](JpcWriter& w) { spoiled(w).blocks[1].set8(30, 1).set8(31, 9); spoiled(w).blocks[1].body.resize(52); }, false},
      {"texture frame past the table", [](JpcWriter& w) { spoiled(w).blocks[1].set8(30, 1).set8(31, 2).set8(52, 0).set8(53, 1); }, false},
      {"texture number past the table", [](JpcWriter& w) { spoiled(w).blocks[1].set8(32, 1); }, false},
      {"no texture table", [](JpcWriter& w) { spoiled(w).blocks[2].tag = "XXXX"; }, false},
      {"table entry past the textures", [](JpcWriter& w) { spoiled(w).blocks[2] = jpc_tdb1({0, 1}); }, false},
      {"colour kind 5", [](JpcWriter& w) { jpc_color_keys(spoiled(w).blocks[1], 0, {{0, 1, 1, 1, 1}}, 4); spoiled(w).blocks[1].set8(33, 0x02 | 5 << 4); }, false},
      {"colour keys past the block", [](JpcWriter& w) { jpc_color_keys(spoiled(w).blocks[1], 0, {{0, 1, 1, 1, 1}}, 4); spoiled(w).blocks[1].set8(34, 2); }, false},
      {"colour keys before the block", [](JpcWriter& w) { jpc_color_keys(spoiled(w).blocks[1], 1, {{0, 1, 1, 1, 1}}, 4); spoiled(w).blocks[1].set16(14, 0x8000); }, false},
      {"animated colour without keys", [](JpcWriter& w) { spoiled(w).blocks[1].set8(33, 0x08).set16(36, 4); }, false},
      {"scale cycle kind 3", [](JpcWriter& w) { spoiled(w).blocks.push_back(jpc_esp1(1u | 3u << 10)); }, false},
      {"extra shape short", [](JpcWriter& w) { JpcBlock e = jpc_esp1(); e.body.resize(50); spoiled(w).blocks.push_back(e); }, false},
      {"child shape 12", [](JpcWriter& w) { spoiled(w).blocks.push_back(jpc_ssp1(12)); }, false},
      {"child texture past the table", [](JpcWriter& w) { JpcBlock c = jpc_ssp1(); c.set8(69, 4); spoiled(w).blocks.push_back(c); }, false},
      {"indirect texture past the table", [](JpcWriter& w) { JpcBlock e = jpc_etx1(1); e.set8(37, 1); spoiled(w).blocks.push_back(e); }, false},
      {"second texture past the table", [](JpcWriter& w) { JpcBlock e = jpc_etx1(0x100); e.set8(38, 1); spoiled(w).blocks.push_back(e); }, false},
  };
  return cases;
}

TEST_F(ParticleResourceTest, MalformedContainersAndEffectsAreRefused) {
  for (const MalformedCase& c : malformed_cases()) {
    SCOPED_TRACE(c.name);
    JpcWriter writer = jpa_test::container({jpa_test::simple_effect(1), jpa_test::simple_effect(2)});
    c.spoil(writer);
    JPAResourceManager* manager = load(writer);
    EXPECT_FALSE(manager->isLoaded());
    EXPECT_EQ(manager->getResource(1), nullptr);
    if (c.whole) {
      EXPECT_EQ(manager->getResNum(), 0);
      EXPECT_EQ(manager->getTexNum(), 0);
    } else {
      // The sound effect beside it is kept.
      EXPECT_NE(manager->getResource(2), nullptr);
      EXPECT_EQ(manager->getTexNum(), 1);
    }
  }
}

TEST_F(ParticleResourceTest, EveryCutOfAContainerIsReadWithinItsSize) {
  JpcResource effect = jpa_test::simple_effect(1);
  testing_support::jpc_color_keys(effect.blocks[1], 0, {{0, 0, 0, 0, 0}, {3, 9, 9, 9, 9}}, 3);
  effect.blocks.push_back(testing_support::jpc_kfa1(0, {{0, 1, 0, 0}}));
  const std::vector<uint8_t> whole = jpa_test::container({effect}).write();
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    JPAResourceManager* manager =
        load_bytes(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_EQ(manager->getResource(1), nullptr) << cut;
  }
  EXPECT_NE(load_bytes(whole)->getResource(1), nullptr);
}

}  // namespace

namespace {

// The harness's seeds are whole containers, so that fuzzing starts from every kind of block.
TEST_F(ParticleResourceTest, FuzzSeedsLoadWhole) {
  for (const char* name : {"one_effect.jpc", "two_effects.jpc"}) {
    SCOPED_TRACE(name);
    FILE* file = std::fopen((std::string(VEL_FUZZ_DIR "/jpc/seeds/") + name).c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> bytes;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
      bytes.push_back(static_cast<uint8_t>(c));
    }
    std::fclose(file);
    EXPECT_TRUE(load_bytes(bytes)->isLoaded());
  }
}

}  // namespace
