#pragma once
// Small skeletons and vertex arrays for the model-engine tests, in the model file's byte order where
// the engine reads them so.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "J3DGraphAnimator/J3DJoint.h"
#include "J3DGraphAnimator/J3DModelData.h"
#include "J3DGraphAnimator/J3DMtxCalc.h"
#include "narwick/mtx.h"

namespace j3d_rig {

inline uint16_t be16(uint16_t v) { return __builtin_bswap16(v); }
inline float bef32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  bits = __builtin_bswap32(bits);
  float out;
  std::memcpy(&out, &bits, 4);
  return out;
}

inline void set_translation(Mtx m, float x, float y, float z) {
  C_MTXIdentity(m);
  m[0][3] = x;
  m[1][3] = y;
  m[2][3] = z;
}

// A model data with `jointCount` joints in a chain under joint 0 unless the caller links them otherwise,
// draw-matrix entries for every joint, then envelopes given as (joint, weight) lists.
struct MtxBox {
  Mtx m;
};

struct Rig {
  struct Mix {
    uint16_t joint;
    float weight;
  };

  explicit Rig(uint16_t jointCount, std::vector<std::vector<Mix>> envelopes = {}) {
    joints = std::make_unique<J3DJoint[]>(jointCount);
    jointPtrs.resize(jointCount);
    for (uint16_t i = 0; i < jointCount; ++i) {
      joints[i].setJntNo(i);
      jointPtrs[i] = &joints[i];
    }
    J3DJointTree& tree = data.getJointTree();
    tree.mJointNodePointer = jointPtrs.data();
    tree.mJointNum = jointCount;
    tree.mRootNode = jointCount > 0 ? &joints[0] : nullptr;
    tree.setBasicMtxCalc(&basic);

    invBind.resize(jointCount);
    for (uint16_t i = 0; i < jointCount; ++i) {
      set_inv_bind(i, nullptr);
    }
    tree.mInvJointMtx = reinterpret_cast<Mtx*>(invBind.data());

    for (const auto& mixes : envelopes) {
      mixNum.push_back(static_cast<uint8_t>(mixes.size()));
      for (const Mix& mix : mixes) {
        mixIndex.push_back(be16(mix.joint));
        mixWeight.push_back(bef32(mix.weight));
      }
    }
    mixIndex.push_back(0);  // one entry past the end, as an envelope without entries still reads one
    mixWeight.push_back(0);
    tree.mWEvlpMtxNum = static_cast<uint16_t>(envelopes.size());
    tree.mWEvlpMixMtxNum = mixNum.data();
    tree.mWEvlpMixMtxIndex = mixIndex.data();
    tree.mWEvlpMixWeight = mixWeight.data();

    for (uint16_t i = 0; i < jointCount; ++i) {
      drawFlag.push_back(0);
      drawIndex.push_back(be16(i));
    }
    for (uint16_t e = 0; e < envelopes.size(); ++e) {
      drawFlag.push_back(1);
      drawIndex.push_back(be16(e));
    }
    J3DDrawMtxData& draw = *tree.getDrawMtxData();
    draw.mEntryNum = static_cast<uint16_t>(drawFlag.size());
    draw.mDrawFullWgtMtxNum = jointCount;
    draw.mDrawMtxFlag = drawFlag.data();
    draw.mDrawMtxIndex = drawIndex.data();
    important.resize(drawFlag.size());
    tree.mWEvlpImportantMtxIdx = important.data();
  }

  // Inverse bind matrix of a joint, stored big-endian; null is the identity.
  void set_inv_bind(uint16_t joint, const Mtx m) {
    Mtx value;
    if (m == nullptr) {
      C_MTXIdentity(value);
    } else {
      C_MTXCopy(m, value);
    }
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) {
        invBind[joint].m[r][c] = bef32(value[r][c]);
      }
    }
  }

  void chain() {
    for (uint16_t i = 1; i < data.getJointNum(); ++i) {
      joints[i - 1].appendChild(&joints[i]);
    }
  }

  J3DMtxCalcBasic basic;
  J3DModelData data;
  std::unique_ptr<J3DJoint[]> joints;
  std::vector<J3DJoint*> jointPtrs;
  std::vector<MtxBox> invBind;
  std::vector<uint8_t> mixNum;
  std::vector<uint16_t> mixIndex;
  std::vector<float> mixWeight;
  std::vector<uint8_t> drawFlag;
  std::vector<uint16_t> drawIndex;
  std::vector<uint16_t> important;
};

}  // namespace j3d_rig
