#pragma once
// The decoded GX state: the host image of the console GPU's registers, written by the FIFO worker as it
// executes the command stream and read at every draw. One instance, g_gxState.
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include <absl/container/flat_hash_map.h>

#include "dadaza/math.hpp"
#include "gfx/recording.hpp"
#include "gfx/texture.hpp"
#include "narwick/gx_enum.h"
#include "narwick/gx_struct.h"
#include "webgpu/gpu.hpp"

namespace dadaza::gx {

// Viewport policies: 0 and 1 scale logical coordinates to the render target (0 also keeps the frame buffer's
// aspect), 2 uses them unchanged.
void set_viewport_policy(uint32_t policy);  // any thread
uint32_t viewport_policy();
// Once per frame before the event pump: a requested policy becomes current.
void update();

// Bits of GXState::dirty: what the draw path must rebuild.
inline constexpr uint8_t kDirtyPipeline = 1;  // pipeline and shader key
inline constexpr uint8_t kDirtyTextures = 2;  // texture bindings
inline constexpr uint8_t kDirtyUniform = 4;   // uniform block
inline constexpr uint8_t kDirtyVertex = 8;    // other vertex-side state; only stops merging

using Vec3f = Vec3<float>;
using Vec4f = Vec4<float>;
using Mat3x4f = Mat3x4<float>;
using Mat4x4f = Mat4x4<float>;

struct PnMtx {
  Mat3x4f pos;
  Mat3x4f nrm;  // the fourth column is unused
};

struct FogState {
  uint32_t type = 0;  // bits 0-2 function, bit 3 orthographic; 0 = off
  float a = 0.0f;
  float b = 0.5f;
  float c = 0.0f;
  Vec4f color;
  std::array<uint16_t, 10> rangeK{};
  int16_t rangeCenter = 0;
  bool rangeEnabled = false;
  uint32_t rawA = 0;
  uint32_t rawBMag = 0;
  uint32_t rawBShift = 0;
};

// Sub-records copied unchanged into the shader key: no implicit padding, so equal contents are equal bytes.
struct AlphaCompare {
  uint32_t comp0 = 7;
  uint32_t ref0 = 0;
  uint32_t op = 0;
  uint32_t comp1 = 7;
  uint32_t ref1 = 0;
  bool operator==(const AlphaCompare&) const = default;
};

struct ColorChannelConfig {
  uint32_t matSrc = 0;  // 0 register, 1 vertex colour
  uint32_t ambSrc = 0;
  uint32_t diffFn = 0;  // 0 none, 1 sign, 2 clamp
  uint32_t attnFn = 2;  // 0 specular, 1 spot, 2 none
  bool lightingEnabled = false;
  uint8_t _pad[3]{};
  bool operator==(const ColorChannelConfig&) const = default;
};

struct ColorChannelState {
  Vec4f matColor;
  Vec4f ambColor;
  uint32_t lightMask = 0;
};

// Byte for byte the shader uniform's light record.
struct Light {
  Vec3f pos;
  float _pad0 = 0.0f;
  Vec3f dir;
  float _pad1 = 0.0f;
  Vec4f color;
  Vec3f cosAtt;
  float _pad2 = 0.0f;
  Vec3f distAtt;
  float _pad3 = 0.0f;
  bool operator==(const Light&) const = default;
};

struct TevStage {
  uint32_t colorA = 15;
  uint32_t colorB = 15;
  uint32_t colorC = 15;
  uint32_t colorD = 15;
  uint32_t alphaA = 7;
  uint32_t alphaB = 7;
  uint32_t alphaC = 7;
  uint32_t alphaD = 7;
  uint32_t colorOp = 0;  // 0 add, 1 subtract, 8-15 compare
  uint32_t colorBias = 0;
  uint32_t colorScale = 0;
  uint32_t colorOut = 0;
  bool colorClamp = true;
  uint8_t _pad0[3]{};
  uint32_t alphaOp = 0;
  uint32_t alphaBias = 0;
  uint32_t alphaScale = 0;
  uint32_t alphaOut = 0;
  bool alphaClamp = true;
  uint8_t _pad1[3]{};
  uint32_t kcSel = 0;
  uint32_t kaSel = 0;
  uint32_t texCoord = 255;
  uint32_t texMap = 255;
  uint32_t channel = 255;  // GXChannelID
  uint32_t rasSwap = 0;
  uint32_t texSwap = 0;
  uint32_t indStage = 0;
  uint32_t indFormat = 0;
  uint32_t indBias = 0;
  uint32_t indAlphaSel = 0;
  uint32_t indMtx = 0;
  uint32_t indWrapS = 0;
  uint32_t indWrapT = 0;
  bool indUtcLod = false;
  bool indAddPrev = false;
  uint8_t _pad2[2]{};
  bool operator==(const TevStage&) const = default;
};

// The fields of a texture object; BP texture registers plus the metadata of the object loaded in the map.
using TexMapState = GXTexObj_;
using TlutState = GXTlutObj_;
inline constexpr uint8_t kObjEvicted = 0x80;

struct TexGenState {
  uint32_t type = 1;      // 0 3x4 matrix, 1 2x4 matrix, 2-9 bump with light 0-7, 10 colour channel
  uint32_t src = 21;      // 21: no source
  uint32_t mtx = 60;      // identity
  uint32_t postMtx = 125;  // identity
  bool normalize = false;
  uint8_t embossSrc = 0;
  uint8_t _pad[2]{};
  bool operator==(const TexGenState&) const = default;
};

struct TexCoordScale {
  uint16_t sSize = 0;  // texture size minus 1
  uint16_t tSize = 0;
  bool sBias = false;
  bool tBias = false;
  bool sCylWrap = false;
  bool tCylWrap = false;
  bool lineOffset = false;
  bool pointOffset = false;
};

struct VtxAttrFmt {
  uint32_t cnt = 0;   // GXCompCnt
  uint32_t type = 0;  // GXCompType
  uint8_t frac = 0;
  uint8_t flags[3]{};
};

struct TevSwap {
  uint32_t red = 0;
  uint32_t green = 1;
  uint32_t blue = 2;
  uint32_t alpha = 3;
  bool operator==(const TevSwap&) const = default;
};

struct IndStage {
  uint32_t texCoord = 0;
  uint32_t texMap = 0;
  uint32_t scaleS = 0;
  uint32_t scaleT = 0;
  bool operator==(const IndStage&) const = default;
};

struct IndMtx {
  Vec2<float> cols[3]{};  // the 2x3 matrix, column by column
  int8_t scaleExp = 0;    // scale = 2^scaleExp
  uint8_t scaleBits = 0;  // the raw 5-bit scale field; scaleExp = scaleBits - 17
};

struct ArrayState {
  const void* data = nullptr;
  uint32_t size = 0;
  uint8_t stride = 0;
  bool littleEndian = true;  // the array already holds host-order data
  gfx::Range cachedRange;    // where it was uploaded this frame; size 0 = not uploaded
};

struct PolygonOffsetFace {
  float bias = 0.0f;
  float slopeScale = 0.0f;
};

struct PolygonOffset {
  PolygonOffsetFace front;
  PolygonOffsetFace back;
  float clamp = 0.0f;
};

struct TexCopySrc {
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

struct TexCopyDst {
  uint32_t fmt = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  bool set = false;
};

struct GXState {
  struct CopyTextureKey {
    const void* dest = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 0;  // GXTexFmt
    bool operator==(const CopyTextureKey&) const = default;
    template <typename H>
    friend H AbslHashValue(H h, const CopyTextureKey& key) {
      return H::combine(std::move(h), key.dest, key.width, key.height, key.format);
    }
  };
  struct CopyTextureRef {
    std::shared_ptr<gfx::TextureRef> texture;
    uint32_t copyCount = 0;
  };

  GXState();

  std::array<PnMtx, 10> pnMtx{};
  uint32_t currentPnMtx = 0;
  Mat4x4f proj;
  uint32_t projType = 0;
  FogState fog;
  uint32_t cullMode = 2;
  uint8_t lineWidth = 0;
  uint8_t pointSize = 0;
  uint32_t lineTexOffset = 0;
  uint32_t pointTexOffset = 0;
  bool lineHalfAspect = false;
  uint32_t blendMode = 0;
  uint32_t blendFacSrc = 4;
  uint32_t blendFacDst = 5;
  uint32_t blendLogicOp = 0;
  uint32_t depthFunc = 3;
  Vec4f clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t clearDepth = 0xFFFFFF;
  uint32_t pixelFmt = 0;
  uint32_t zFmt = 0;
  bool zCompLoc = false;
  int32_t dstAlpha = 0;
  AlphaCompare alphaCompare;
  std::array<Vec4f, 4> colorRegs{};
  std::array<Vec4f, 4> kcolors{};
  std::array<ColorChannelConfig, 4> colorChannelConfig{};
  std::array<ColorChannelState, 4> colorChannelState{};
  std::array<Light, 8> lights{};
  std::array<TevStage, 16> tevStages{};
  std::array<TexMapState, 8> textures{};
  std::array<TlutState, 20> tluts{};
  std::array<Mat3x4f, 10> texMtxs{};
  std::array<Mat3x4f, 20> postMtxs{};
  std::array<TexGenState, 8> tcgs{};
  std::array<TexCoordScale, 8> texCoordScale{};
  std::array<uint32_t, GX_VA_MAX_ATTR> vtxDesc{};
  std::array<std::array<VtxAttrFmt, GX_VA_MAX_ATTR>, GX_MAX_VTXFMT> vtxFmts{};
  std::array<TevSwap, 4> tevSwapTable{};
  std::array<IndStage, 4> indStages{};
  std::array<IndMtx, 3> indMtxs{};
  std::array<ArrayState, GX_VA_MAX_ATTR> arrays{};
  bool depthTest = true;
  bool depthUpdate = true;
  bool colorUpdate = true;
  bool alphaUpdate = true;
  bool stencilTest = false;
  uint32_t stencilFunc = 7;
  uint8_t stencilRef = 0;
  uint8_t stencilReadMask = 0xFF;
  uint8_t stencilWriteMask = 0xFF;
  uint8_t stencilFailOp = 0;
  uint8_t stencilDepthFailOp = 0;
  uint8_t stencilPassOp = 0;
  uint8_t numChans = 0;
  uint8_t numIndStages = 0;
  uint8_t numTevStages = 0;
  uint8_t numTexGens = 0;
  PolygonOffset polygonOffset;
  uint32_t viewportPolicy = 0;
  webgpu::Viewport logicalViewport{0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f};
  webgpu::Viewport renderViewport{0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f};
  gfx::ClipRect logicalScissor{0, 0, 640, 480};
  gfx::ClipRect renderScissor{0, 0, 640, 480};
  TexCopySrc texCopySrc;
  TexCopyDst texCopyDst;
  uint64_t texCopyDstAddr = 0;
  absl::flat_hash_map<const void*, CopyTextureRef> copyTextureRefs;
  absl::flat_hash_map<CopyTextureKey, CopyTextureRef> copyTextures;
  std::array<gfx::TextureBind, 8> textureBinds{};
  uint16_t cachedVtxSize = 0;
  uint32_t cachedVtxFmt = 8;  // 8: none
  uint8_t dirty = kDirtyPipeline | kDirtyTextures | kDirtyUniform | kDirtyVertex;
  std::array<uint32_t, 256> bpRegs{};
  std::bitset<256> bpValid;
  std::array<uint32_t, 256> cpRegs{};
  std::bitset<256> cpValid;
  std::array<uint32_t, 88> xfRegs{};
  std::bitset<88> xfValid;
};

extern GXState g_gxState;

// The resolved texture and sampler of a texture map (0-7, unchecked).
const gfx::TextureBind& get_texture(GXTexMapID id);

// Copies a rectangle of the render target into the copy texture of a destination address (the BP copy-execute
// register, without the display-copy bit).
void copy_tex(const void* dest, bool clear);

}  // namespace dadaza::gx
