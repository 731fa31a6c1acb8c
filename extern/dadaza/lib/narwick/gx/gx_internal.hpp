#pragma once
// The GX API's shadow of the register values it composes (`__GXData_struct`, reached through `__gx`), the
// flush of derived registers before draws, and the framing of BP, CP and XF writes. Main thread only.
#include <bit>
#include <cstdint>

#include "gx/fifo.hpp"
#include "narwick/gx.h"

// Bits of dirtyFlags: derived register groups written by the next flush.
inline constexpr uint32_t kGXDirtySUTex = 0x01;
inline constexpr uint32_t kGXDirtyBPMask = 0x02;
inline constexpr uint32_t kGXDirtyGenMode = 0x04;
inline constexpr uint32_t kGXDirtyVCD = 0x08;
inline constexpr uint32_t kGXDirtyVAT = 0x10;

struct __GXData_struct {
  uint16_t lastCmdWasBp;
  uint32_t vtxDescLo;
  uint32_t vtxDescHi;
  uint32_t vtxAttrFmtA[8];
  uint32_t vtxAttrFmtB[8];
  uint32_t vtxAttrFmtC[8];
  uint32_t linePtSize;
  uint32_t mtxIndexA;
  uint32_t mtxIndexB;
  uint32_t chanAmbColor[2];
  uint32_t chanMatColor[2];
  uint32_t texCoordScaleS[8];
  uint32_t texCoordScaleT[8];
  uint8_t texCoordScaleManual;
  uint32_t scissorTL;
  uint32_t scissorBR;
  uint32_t tevOrder[8];
  uint32_t indTexOrder;
  uint32_t indTexMask;
  uint32_t indTexScale[2];
  uint32_t tevColorEnv[16];
  uint32_t tevAlphaEnv[16];
  uint32_t tevKSel[8];
  uint32_t blendMode;
  uint32_t dstAlpha;
  uint32_t zMode;
  uint32_t peControl;
  uint32_t copyControl;
  uint32_t genMode;
  uint32_t texImage0[8];
  uint32_t texMode0[8];
  uint32_t tevStageTexMap[16];
  uint32_t nrmAttrType;
  uint8_t hasNormals;
  uint8_t hasBinormals;
  uint32_t projType;
  float projParams[6];
  float viewport[6];
  uint8_t recordingDL;
  uint8_t saveStateInDL;
  uint8_t vatDirtyMask;
  uint32_t dirtyFlags;
};

extern __GXData_struct sGXData;
extern __GXData_struct sSavedGXData;
extern __GXData_struct* __gx;

// The FIFO objects last given by the game.
extern GXFifoObj* CPUFifo;
extern GXFifoObj* GPFifo;

void __GXSetDirtyState();
void __GXSetSUTexRegs();
void __SetSURegs(uint32_t texMap, uint32_t texCoord);
void __GXUpdateBPMask();
void __GXSetGenMode();
void __GXSetVCD();
void __GXSetVAT();
void __GXSetMatrixIndex(uint32_t attr);
void __GXSendFlushPrim();
// Writes the indirect-map mask shadow as a BP write (around palette loads and field-mode changes).
void __GXFlushTextureState();

namespace dadaza::gx {

// Plays a display list the program built itself (GD writers, recorded lists): like GXCallDisplayList, without
// the outside-data mark, so the worker executes it as trusted.
void call_own_display_list(const void* list, uint32_t size);

namespace api {

inline void write_bp(uint32_t value) {
  fifo::write<uint8_t>(GX_LOAD_BP_REG);
  fifo::write<uint32_t>(value);
}

inline void write_cp(uint8_t reg, uint32_t value) {
  fifo::write<uint8_t>(GX_LOAD_CP_REG);
  fifo::write<uint8_t>(reg);
  fifo::write<uint32_t>(value);
}

// The XF load header for `count` words at `address`; the words follow.
inline void write_xf_header(uint32_t address, uint32_t count) {
  fifo::write<uint8_t>(GX_LOAD_XF_REG);
  fifo::write<uint32_t>(((count - 1) << 16) | (address & 0xFFFF));
}

inline void write_xf(uint32_t address, uint32_t value) {
  write_xf_header(address, 1);
  fifo::write<uint32_t>(value);
}

inline void write_f32(float value) { fifo::write<uint32_t>(std::bit_cast<uint32_t>(value)); }

// Clears `width` bits at `shift` of `word` and ORs in `value` shifted there; the value is trusted, not masked.
inline uint32_t set_field(uint32_t word, uint32_t shift, uint32_t width, uint32_t value) {
  uint32_t mask = (width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1)) << shift;
  return (word & ~mask) | (value << shift);
}

}  // namespace api
}  // namespace dadaza::gx
