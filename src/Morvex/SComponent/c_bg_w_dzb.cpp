#include "Morvex/SComponent/c_bg_w_dzb.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "helpers/offset_ptr.h"

namespace c_bg_w_dzb {

constexpr int kTableNum = 6;
constexpr u32 kRecordSize[kTableNum] = {cBgD::VTX_SIZE,  cBgD::TRI_SIZE, cBgD::BLK_SIZE,
                                        cBgD::NODE_SIZE, cBgD::GRP_SIZE, cBgD::INF_SIZE};
enum { VTX, TRI, BLK, NODE, GRP, INF };
constexpr u16 kNone = 0xFFFF;

struct Tables {
  u32 num[kTableNum];
  u64 at[kTableNum];
};

// Where an offset word at `field` points, as a byte offset from the start; false when it cannot be
// read as the image's state says.
bool resolve(const u8* d, u32 field, bool converted, s64* at) {
  const u32 v = cBgD::readU32(d + field);
  if (!converted) {
    *at = v;
    return true;
  }
  if ((v & 0x80000000u) == 0) {
    return false;
  }
  const s64 disp = (v & 0x40000000u) != 0 ? s64(static_cast<s32>(v)) : s64(v & 0x7FFFFFFFu);
  *at = s64(field) + disp;
  return true;
}

const char* checkName(const u8* d, u32 size, u32 field, bool converted) {
  s64 at = 0;
  if (!resolve(d, field, converted, &at) || at < 0 || at >= s64(size)) {
    return "group name offset outside the image";
  }
  if (std::memchr(d + at, 0, size - u32(at)) == nullptr) {
    return "group name runs past the end of the image";
  }
  return nullptr;
}

// Octree links: indices in range, no cycle, bounded depth.
const char* checkNodes(const cBgD_View& v) {
  std::vector<u8> state(v.mNodeNum, 0);  // 0 unseen, 1 on the walk, 2 done
  struct Step {
    u32 node;
    int child;
  };
  std::vector<Step> stack;
  for (u32 start = 0; start < v.mNodeNum; ++start) {
    if (state[start] != 0) {
      continue;
    }
    stack.push_back({start, 0});
    state[start] = 1;
    while (!stack.empty()) {
      Step& top = stack.back();
      if (v.NodeLeaf(top.node)) {
        const u16 blk = v.NodeChild(top.node, 0);
        if (blk != kNone && blk >= v.mBlkNum) {
          return "tree node names a block out of range";
        }
        top.child = 8;
      }
      if (top.child >= 8) {
        state[top.node] = 2;
        stack.pop_back();
        continue;
      }
      const u16 child = v.NodeChild(top.node, top.child++);
      if (child == kNone) {
        continue;
      }
      if (child >= v.mNodeNum) {
        return "tree node names a child out of range";
      }
      if (state[child] == 1) {
        return "tree nodes form a cycle";
      }
      if (state[child] == 0) {
        if (stack.size() >= cBgD::TREE_DEPTH_MAX) {
          return "tree nodes nest too deep";
        }
        state[child] = 1;
        stack.push_back({child, 0});
      }
    }
  }
  return nullptr;
}

// Group links: indices in range; from every root the child and sibling links reach each group once.
const char* checkGroups(const cBgD_View& v) {
  for (u32 g = 0; g < v.mGrpNum; ++g) {
    const u16 links[3] = {v.GrpParent(g), v.GrpNext(g), v.GrpChild(g)};
    for (u16 link : links) {
      if (link != kNone && link >= v.mGrpNum) {
        return "group names a group out of range";
      }
    }
    if (v.GrpTree(g) != kNone && v.GrpTree(g) >= v.mNodeNum) {
      return "group names a tree node out of range";
    }
  }
  std::vector<u8> seen(v.mGrpNum, 0);
  struct Step {
    u16 grp;
    u32 depth;
  };
  std::vector<Step> stack;
  for (u32 root = 0; root < v.mGrpNum; ++root) {
    if (v.GrpParent(root) != kNone) {
      continue;
    }
    if (seen[root] != 0) {
      return "group links form a cycle";
    }
    seen[root] = 1;
    stack.push_back({static_cast<u16>(root), 0});
    while (!stack.empty()) {
      const Step top = stack.back();
      stack.pop_back();
      if (top.depth >= cBgD::TREE_DEPTH_MAX) {
        return "groups nest too deep";
      }
      u32 steps = 0;
      for (u16 c = v.GrpChild(top.grp); c != kNone; c = v.GrpNext(c)) {
        if (seen[c] != 0 || ++steps > v.mGrpNum) {
          return "group links form a cycle";
        }
        seen[c] = 1;
        stack.push_back({c, top.depth + 1});
      }
    }
  }
  return nullptr;
}

const char* check(const void* data, u32 size, bool converted) {
  if (data == nullptr) {
    return "no data";
  }
  const u8* d = static_cast<const u8*>(data);
  if (size < cBgD::HEADER_SIZE) {
    return "truncated header";
  }
  if (size >= 0x40000000u) {
    return "image too large";
  }
  const bool marked = (cBgD::readU32(d + 48) & cBgD::FLAG_CONVERTED) != 0;
  if (marked != converted) {
    return converted ? "image not converted" : "raw image marked converted";
  }
  Tables t{};
  for (int i = 0; i < kTableNum; ++i) {
    t.num[i] = cBgD::readU32(d + i * 8);
    s64 at = 0;
    if (!resolve(d, i * 8 + 4, converted, &at)) {
      return "table offset not converted";
    }
    if (at < 0 || u64(at) > size) {
      return "table offset outside the image";
    }
    t.at[i] = u64(at);
    if (u64(t.num[i]) * kRecordSize[i] > size - t.at[i]) {
      return "table runs past the end of the image";
    }
  }
  // Conversion rewrites the header, the vertex words and the group name words in place: none of them may
  // share bytes with another table.
  for (int i = 0; i < kTableNum; ++i) {
    if (t.num[i] != 0 && t.at[i] < cBgD::HEADER_SIZE) {
      return "table overlaps the header";
    }
  }
  for (int i : {VTX, GRP}) {
    for (int j = 0; j < kTableNum; ++j) {
      if (j == i || t.num[i] == 0 || t.num[j] == 0) {
        continue;
      }
      const u64 iEnd = t.at[i] + u64(t.num[i]) * kRecordSize[i];
      const u64 jEnd = t.at[j] + u64(t.num[j]) * kRecordSize[j];
      if (t.at[i] < jEnd && t.at[j] < iEnd) {
        return "tables overlap";
      }
    }
  }
  if (t.at[VTX] % 4 != 0) {
    return "vertex table not aligned";
  }
  if (t.num[TRI] > 0xFFFF) {
    return "more triangles than 16-bit indices can name";
  }
  cBgD_View v;
  v.mVtxNum = t.num[VTX];
  v.mTriNum = t.num[TRI];
  v.mBlkNum = t.num[BLK];
  v.mNodeNum = t.num[NODE];
  v.mGrpNum = t.num[GRP];
  v.mInfNum = t.num[INF];
  v.mpTri = d + t.at[TRI];
  v.mpBlk = d + t.at[BLK];
  v.mpNode = d + t.at[NODE];
  v.mpGrp = d + t.at[GRP];
  v.mpInf = d + t.at[INF];
  for (u32 i = 0; i < v.mTriNum; ++i) {
    if (v.TriVtx(i, 0) >= v.mVtxNum || v.TriVtx(i, 1) >= v.mVtxNum || v.TriVtx(i, 2) >= v.mVtxNum) {
      return "triangle names a vertex out of range";
    }
    if (v.TriInf(i) >= v.mInfNum) {
      return "triangle names a polygon info out of range";
    }
    if (v.TriGrp(i) >= v.mGrpNum) {
      return "triangle names a group out of range";
    }
  }
  u32 previous = 0;
  for (u32 b = 0; b < v.mBlkNum; ++b) {
    const u32 start = v.BlkStart(b);
    if (start < previous || start > v.mTriNum) {
      return "block starts out of order or past the triangles";
    }
    previous = start;
  }
  for (u32 g = 0; g < v.mGrpNum; ++g) {
    if (const char* why = checkName(d, size, u32(t.at[GRP]) + g * cBgD::GRP_SIZE, converted)) {
      return why;
    }
  }
  if (const char* why = checkNodes(v)) {
    return why;
  }
  return checkGroups(v);
}

}  // namespace c_bg_w_dzb

namespace cBgD {

u16 readU16(const void* p) {
  u8 b[2];
  std::memcpy(b, p, 2);
  return static_cast<u16>((b[0] << 8) | b[1]);
}

u32 readU32(const void* p) {
  u8 b[4];
  std::memcpy(b, p, 4);
  return (u32(b[0]) << 24) | (u32(b[1]) << 16) | (u32(b[2]) << 8) | u32(b[3]);
}

const char* CheckRaw(const void* data, u32 size) { return c_bg_w_dzb::check(data, size, false); }

const char* CheckConverted(const void* data, u32 size) { return c_bg_w_dzb::check(data, size, true); }

void Convert(void* data) {
  u8* d = static_cast<u8*>(data);
  const u32 flags = readU32(d + 48);
  if ((flags & FLAG_CONVERTED) != 0) {
    return;
  }
  const u32 flagsOut = flags | FLAG_CONVERTED;
  const u8 mark[4] = {u8(flagsOut >> 24), u8(flagsOut >> 16), u8(flagsOut >> 8), u8(flagsOut)};
  std::memcpy(d + 48, mark, 4);
  const u32 grpNum = readU32(d + 32);
  const u32 grpAt = readU32(d + 36);
  for (u32 g = 0; g < grpNum; ++g) {
    OffsetPtr::setBase(d + grpAt + g * GRP_SIZE, d);
  }
  const u32 vtxNum = readU32(d + 0);
  const u32 vtxAt = readU32(d + 4);
  for (u32 i = 0; i < vtxNum * 3; ++i) {
    u8* f = d + vtxAt + i * 4;
    const u32 v = readU32(f);
    std::memcpy(f, &v, 4);
  }
  for (int i = 0; i < c_bg_w_dzb::kTableNum; ++i) {
    OffsetPtr::setBase(d + i * 8 + 4, d);
  }
}

}  // namespace cBgD

bool cBgD_View::Bind(const void* data) {
  *this = cBgD_View();
  if (data == nullptr) {
    return false;
  }
  const u8* d = static_cast<const u8*>(data);
  const auto table = [d](int i) {
    return static_cast<u8*>(reinterpret_cast<const OffsetPtr*>(d + i * 8 + 4)->get());
  };
  mVtxNum = cBgD::readU32(d + 0);
  mTriNum = cBgD::readU32(d + 8);
  mBlkNum = cBgD::readU32(d + 16);
  mNodeNum = cBgD::readU32(d + 24);
  mGrpNum = cBgD::readU32(d + 32);
  mInfNum = cBgD::readU32(d + 40);
  mpVtx = reinterpret_cast<cBgD_Vtx_t*>(table(0));
  mpTri = table(1);
  mpBlk = table(2);
  mpNode = table(3);
  mpGrp = table(4);
  mpInf = table(5);
  return true;
}

const u8* cBgD_View::GrpName(u32 grp) const {
  return static_cast<const u8*>(reinterpret_cast<const OffsetPtr*>(mpGrp + grp * cBgD::GRP_SIZE)->get());
}
