#pragma once
// Reading polygon collision images (DZB): the checks of a raw and of a converted image, the in-place
// conversion, and a view over the tables of a converted image. Everything but the vertices stays
// big-endian and is swapped on each access.
#include "Morvex/SComponent/c_bg_w_bgid.h"
#include "narwick/types.h"

namespace cBgD {

constexpr u32 HEADER_SIZE = 52;
constexpr u32 VTX_SIZE = 12;
constexpr u32 TRI_SIZE = 10;
constexpr u32 BLK_SIZE = 2;
constexpr u32 NODE_SIZE = 20;
constexpr u32 GRP_SIZE = 52;
constexpr u32 INF_SIZE = 16;
constexpr u32 FLAG_CONVERTED = 0x80000000u;
// Octree and group trees deeper than this are refused: real data is a few levels deep, and the
// builders walk them recursively.
constexpr u32 TREE_DEPTH_MAX = 64;

u16 readU16(const void* p);
u32 readU32(const void* p);

// Null when the raw image of `size` bytes can be converted in place, else why not.
const char* CheckRaw(const void* data, u32 size);
// Null when the converted image of `size` bytes can be read, else why not.
const char* CheckConverted(const void* data, u32 size);
// The conversion itself; a converted image is left alone. No checks.
void Convert(void* data);

}  // namespace cBgD

// The tables of a converted image, found once through its relocated offsets.
class cBgD_View {
 public:
  // Binds a converted image; false for null data.
  bool Bind(const void* data);

  u16 TriVtx(u32 tri, int k) const { return cBgD::readU16(mpTri + tri * cBgD::TRI_SIZE + k * 2); }
  u16 TriInf(u32 tri) const { return cBgD::readU16(mpTri + tri * cBgD::TRI_SIZE + 6); }
  u16 TriGrp(u32 tri) const { return cBgD::readU16(mpTri + tri * cBgD::TRI_SIZE + 8); }
  u16 BlkStart(u32 blk) const { return cBgD::readU16(mpBlk + blk * cBgD::BLK_SIZE); }
  // The first triangle after the block.
  u32 BlkEnd(u32 blk) const { return blk + 1 < mBlkNum ? BlkStart(blk + 1) : mTriNum; }
  bool NodeLeaf(u32 node) const { return (cBgD::readU16(mpNode + node * cBgD::NODE_SIZE) & 1) != 0; }
  u16 NodeChild(u32 node, int k) const { return cBgD::readU16(mpNode + node * cBgD::NODE_SIZE + 4 + k * 2); }
  const u8* GrpName(u32 grp) const;
  u16 GrpParent(u32 grp) const { return cBgD::readU16(mpGrp + grp * cBgD::GRP_SIZE + 36); }
  u16 GrpNext(u32 grp) const { return cBgD::readU16(mpGrp + grp * cBgD::GRP_SIZE + 38); }
  u16 GrpChild(u32 grp) const { return cBgD::readU16(mpGrp + grp * cBgD::GRP_SIZE + 40); }
  u16 GrpRoom(u32 grp) const { return cBgD::readU16(mpGrp + grp * cBgD::GRP_SIZE + 42); }
  u16 GrpTree(u32 grp) const { return cBgD::readU16(mpGrp + grp * cBgD::GRP_SIZE + 46); }
  u32 GrpInfo(u32 grp) const { return cBgD::readU32(mpGrp + grp * cBgD::GRP_SIZE + 48); }
  u32 InfWord(u32 inf, int word) const { return cBgD::readU32(mpInf + inf * cBgD::INF_SIZE + word * 4); }

  u32 mVtxNum = 0;
  u32 mTriNum = 0;
  u32 mBlkNum = 0;
  u32 mNodeNum = 0;
  u32 mGrpNum = 0;
  u32 mInfNum = 0;
  cBgD_Vtx_t* mpVtx = nullptr;
  const u8* mpTri = nullptr;
  const u8* mpBlk = nullptr;
  const u8* mpNode = nullptr;
  const u8* mpGrp = nullptr;
  const u8* mpInf = nullptr;
};
