// libFuzzer entry point for 2D animation files; built by scripts/fuzz, replayed by the ordinary tests.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "J2DGraph/J2DAnimation.h"
#include "J2DGraph/J2DScreen.h"
#include "JUtility/JUTNameTab.h"
#include "narwick/os.h"

namespace j2d_fuzz_animation {

// Material names "m" and "n".
const uint8_t kNames[] = {0, 2, 0, 0, 0, 'm', 0, 12, 0, 'n', 0, 14, 'm', 0, 'n', 0};
// Texture references: one kind-2 name.
const uint8_t kTextures[] = {0, 1, 0, 4, 2, 1, 'a'};

void evaluate(J2DAnmBase* anm, u16 count) {
  const u16 n = count < 64 ? count : 64;
  for (u16 i = 0; i < n; ++i) {
    J3DTransformInfo transform{};
    J3DTextureSRTInfo srt{};
    GXColor color{};
    GXColorS10 reg{};
    u8 byte = 0;
    u16 number = 0;
    switch (anm->getKind()) {
      case KIND_TRANSFORM:
        static_cast<J2DAnmTransform*>(anm)->getTransform(i, &transform);
        break;
      case KIND_COLOR:
        static_cast<J2DAnmColor*>(anm)->getColor(i, &color);
        break;
      case KIND_TEX_PATTERN:
        static_cast<J2DAnmTexPattern*>(anm)->getTexNo(i, &number);
        static_cast<J2DAnmTexPattern*>(anm)->getResTIMG(i);
        break;
      case KIND_TEXTURE_SRT:
        static_cast<J2DAnmTextureSRTKey*>(anm)->calcTransform(anm->getFrame(), i, &srt);
        break;
      case KIND_TEV_REG:
        static_cast<J2DAnmTevRegKey*>(anm)->getTevColorReg(i, &reg);
        static_cast<J2DAnmTevRegKey*>(anm)->getTevKonstReg(i, &color);
        break;
      case KIND_VISIBILITY:
        static_cast<J2DAnmVisibilityFull*>(anm)->getVisibility(i, &byte);
        break;
      case KIND_VTX_COLOR:
        static_cast<J2DAnmVtxColor*>(anm)->getColor(0, i, &color);
        static_cast<J2DAnmVtxColor*>(anm)->getColor(1, i, &color);
        break;
      default:
        break;
    }
  }
}

}  // namespace j2d_fuzz_animation

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Malformed input is expected here: keep the report lines out of the fuzzer's output.
  static const bool quiet = (OSReportDisable(), true);
  (void)quiet;
  if (size > (1u << 20)) {
    return 0;
  }
  // The loader reads a copy of exactly the input, so any read past it is caught.
  std::vector<uint8_t> copy(data, data + size);
  std::unique_ptr<J2DAnmBase> anm(J2DAnmLoaderDataBase::load(copy.data(), static_cast<u32>(copy.size())));
  if (anm == nullptr) {
    return 0;
  }
  J2DScreen screen;
  screen.mMaterialNames = new JUTNameTab(reinterpret_cast<const ResNTAB*>(j2d_fuzz_animation::kNames));
  screen.mTextureRefs = new J2DResReference(j2d_fuzz_animation::kTextures, sizeof(j2d_fuzz_animation::kTextures));
  anm->searchUpdateMaterialID(&screen);
  for (f32 frame : {-1.0f, 0.0f, 2.5f, 1.0e9f}) {
    anm->setFrame(frame);
    j2d_fuzz_animation::evaluate(anm.get(), 64);
  }
  return 0;
}
