// Ready-made unit meshes for debug drawing, written as immediate primitives in vertex format 3 with direct f32
// positions and normals. Each call swaps in its own vertex layout and puts the caller's back at the end.
#include <cmath>
#include <cstdint>

#include "dadaza/logging.hpp"
#include "narwick/gx.h"

namespace gx_draw {

const dadaza::Module Log("dadaza::gx");

// Scratch shared by every call (the calls are not reentrant).
GXVtxDescList vcd[GX_VA_MAX_ATTR + 1];
GXVtxAttrFmtList vat[GX_VA_MAX_ATTR + 1];
u32 nrm_cnt = 0;
f32* nrm_tab = nullptr;

constexpr f32 kPi = 3.1415927f;
constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kCubeScale = 0.57735026f;
// The cylinder keeps its angles in tables of this size.
constexpr u32 kCylinderAngles = 100;

constexpr f32 kDodX = 0.809015f;
constexpr f32 kDodY = 0.309015f;
const f32 verts[20][3] = {
    {-kDodX, 0, kDodY}, {-kDodX, 0, -kDodY}, {kDodX, 0, -kDodY}, {kDodX, 0, kDodY},     {kDodY, -kDodX, 0},
    {-kDodY, -kDodX, 0}, {-kDodY, kDodX, 0},  {kDodY, kDodX, 0},   {0, kDodY, -kDodX},   {0, -kDodY, -kDodX},
    {0, -kDodY, kDodX}, {0, kDodY, kDodX},    {-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f},
    {0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, 0.5f}};
const u32 polygons[12][5] = {{0, 12, 10, 11, 16}, {1, 17, 8, 9, 13}, {2, 14, 9, 8, 18},  {3, 19, 11, 10, 15},
                             {4, 14, 2, 3, 15},   {5, 12, 0, 1, 13}, {6, 17, 1, 0, 16},  {7, 19, 3, 2, 18},
                             {8, 17, 6, 7, 18},   {9, 14, 4, 5, 13}, {10, 12, 5, 4, 15}, {11, 19, 7, 6, 16}};

const f32 odata[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
const u8 ondex[8][3] = {{0, 4, 2}, {1, 2, 4}, {0, 3, 4}, {1, 4, 3}, {0, 2, 5}, {1, 5, 2}, {0, 5, 3}, {1, 3, 5}};

constexpr f32 kIcoX = 0.5257311f;
constexpr f32 kIcoZ = 0.8506508f;
const f32 idata[12][3] = {{-kIcoX, 0, kIcoZ}, {kIcoX, 0, kIcoZ}, {-kIcoX, 0, -kIcoZ}, {kIcoX, 0, -kIcoZ},
                          {0, kIcoZ, kIcoX},  {0, kIcoZ, -kIcoX}, {0, -kIcoZ, kIcoX}, {0, -kIcoZ, -kIcoX},
                          {kIcoZ, kIcoX, 0},  {-kIcoZ, kIcoX, 0}, {kIcoZ, -kIcoX, 0}, {-kIcoZ, -kIcoX, 0}};
const u8 uindex[20][3] = {{0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
                          {5, 3, 8},  {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
                          {0, 1, 6},  {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};

void GetVertState() {
  GXGetVtxDescv(vcd);
  GXGetVtxAttrFmtv(GX_VTXFMT3, vat);
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
  GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
}

void RestoreVertState() {
  GXSetVtxDescv(vcd);
  GXSetVtxAttrFmtv(GX_VTXFMT3, vat);
}

// Texture coordinate 0 direct as two f32, for the shapes that carry one when the caller's layout has one.
bool use_tex0(GXAttrType callerTex0) {
  if (callerTex0 == GX_NONE) {
    return false;
  }
  GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  return true;
}

void vsub(const f32 a[3], const f32 b[3], f32 out[3]) {
  out[0] = b[0] - a[0];
  out[1] = b[1] - a[1];
  out[2] = b[2] - a[2];
}

void vcross(const f32 a[3], const f32 b[3], f32 out[3]) {
  const f32 x = a[1] * b[2] - a[2] * b[1];
  const f32 y = a[2] * b[0] - a[0] * b[2];
  const f32 z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

void normalize(f32 v[3]) {
  const f32 d = std::sqrt((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
  v[0] /= d;
  v[1] /= d;
  v[2] /= d;
}

void myvertex(const f32 p[3], const f32 n[3]) {
  GXPosition3f32(p[0], p[1], p[2]);
  GXNormal3f32(n[0], n[1], n[2]);
}

void DumpTriangle(const f32 a[3], const f32 b[3], const f32 c[3]) {
  GXBegin(GX_TRIANGLES, GX_VTXFMT3, 3);
  myvertex(a, a);
  myvertex(b, b);
  myvertex(c, c);
  GXEnd();
}

// The normalized midpoint of a and b.
void midpoint(const f32 a[3], const f32 b[3], f32 out[3]) {
  out[0] = a[0] + b[0];
  out[1] = a[1] + b[1];
  out[2] = a[2] + b[2];
  normalize(out);
}

void Subdivide(u8 depth, const f32 a[3], const f32 b[3], const f32 c[3]) {
  if (depth == 0) {
    DumpTriangle(a, b, c);
    return;
  }
  f32 ab[3];
  f32 bc[3];
  f32 ca[3];
  midpoint(a, b, ab);
  midpoint(b, c, bc);
  midpoint(a, c, ca);
  Subdivide(static_cast<u8>(depth - 1), a, ab, ca);
  Subdivide(static_cast<u8>(depth - 1), b, bc, ab);
  Subdivide(static_cast<u8>(depth - 1), c, ca, bc);
  Subdivide(static_cast<u8>(depth - 1), ab, bc, ca);
}

void SubDivTriangle(u8 depth, const u8 face[3], const f32 (*v)[3]) {
  Subdivide(depth, v[face[0]], v[face[1]], v[face[2]]);
}

// 1 when the two normals are equal as f32 values (+0 equals -0, NaN equals nothing).
int CmpNormal32(const f32 a[3], const f32 b[3]) { return (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) ? 1 : 0; }

void AddNormal(const f32 v[3]) {
  for (u32 i = 0; i < nrm_cnt; ++i) {
    if (CmpNormal32(v, &nrm_tab[3 * i]) != 0) {
      return;
    }
  }
  nrm_tab[3 * nrm_cnt + 0] = v[0];
  nrm_tab[3 * nrm_cnt + 1] = v[1];
  nrm_tab[3 * nrm_cnt + 2] = v[2];
  ++nrm_cnt;
}

void SubdivideNrm(u8 depth, const f32 a[3], const f32 b[3], const f32 c[3]) {
  if (depth == 0) {
    AddNormal(a);
    AddNormal(b);
    AddNormal(c);
    return;
  }
  f32 ab[3];
  f32 bc[3];
  f32 ca[3];
  midpoint(a, b, ab);
  midpoint(b, c, bc);
  midpoint(a, c, ca);
  SubdivideNrm(static_cast<u8>(depth - 1), a, ab, ca);
  SubdivideNrm(static_cast<u8>(depth - 1), b, bc, ab);
  SubdivideNrm(static_cast<u8>(depth - 1), c, ca, bc);
  SubdivideNrm(static_cast<u8>(depth - 1), ab, bc, ca);
}

void GXDrawCubeFace(const f32 n[3], const f32 u[3], const f32 v[3], bool nbt, bool tex0) {
  struct Corner {
    f32 su;
    f32 sv;
    s8 s;
    s8 t;
  };
  static constexpr Corner kCorners[4] = {{1, 1, 1, 1}, {-1, 1, 0, 1}, {-1, -1, 0, 0}, {1, -1, 1, 0}};
  for (const Corner& c : kCorners) {
    f32 p[3];
    for (int k = 0; k < 3; ++k) {
      p[k] = ((n[k] + c.su * u[k]) + c.sv * v[k]) * kCubeScale;
    }
    GXPosition3f32(p[0], p[1], p[2]);
    GXNormal3f32(n[0], n[1], n[2]);
    if (nbt) {
      GXNormal3f32(u[0], u[1], u[2]);
      GXNormal3f32(v[0], v[1], v[2]);
    }
    if (tex0) {
      GXTexCoord2s8(c.s, c.t);
    }
  }
}



void draw_cylinder(u8 numEdges) {
  // Outside the angle tables, or a division by zero.
  if (numEdges == 0 || numEdges >= kCylinderAngles) {
    Log.report(DADAZA_LOG_WARNING, "GXDrawCylinder: edge count {} outside 1-{}", numEdges, kCylinderAngles - 1);
    return;
  }
  f32 x[kCylinderAngles];
  f32 y[kCylinderAngles];
  const f32 n = static_cast<f32>(numEdges);
  for (u32 i = 0; i <= numEdges; ++i) {
    const f32 fi = static_cast<f32>(i);
    const f32 a = ((fi + fi) * kPi) / n;
    x[i] = std::cos(a);
    y[i] = std::sin(a);
  }
  GetVertState();
  GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT3, static_cast<u16>(2 * numEdges + 2));
  for (u32 i = 0; i <= numEdges; ++i) {
    GXPosition3f32(x[i], y[i], -1.0f);
    GXNormal3f32(x[i], y[i], 0.0f);
    GXPosition3f32(x[i], y[i], 1.0f);
    GXNormal3f32(x[i], y[i], 0.0f);
  }
  GXEnd();
  GXBegin(GX_TRIANGLEFAN, GX_VTXFMT3, static_cast<u16>(numEdges + 2));
  GXPosition3f32(0.0f, 0.0f, 1.0f);
  GXNormal3f32(0.0f, 0.0f, 1.0f);
  for (u32 i = 0; i <= numEdges; ++i) {
    GXPosition3f32(x[i], -y[i], 1.0f);
    GXNormal3f32(0.0f, 0.0f, 1.0f);
  }
  GXEnd();
  GXBegin(GX_TRIANGLEFAN, GX_VTXFMT3, static_cast<u16>(numEdges + 2));
  GXPosition3f32(0.0f, 0.0f, -1.0f);
  GXNormal3f32(0.0f, 0.0f, -1.0f);
  for (u32 i = 0; i <= numEdges; ++i) {
    GXPosition3f32(x[i], y[i], -1.0f);
    GXNormal3f32(0.0f, 0.0f, -1.0f);
  }
  GXEnd();
  RestoreVertState();
}

void draw_torus(f32 rc, u8 numc, u8 numt) {
  // A ring without segments would take j mod 0.
  if (numc != 0 && numt == 0) {
    Log.report(DADAZA_LOG_WARNING, "GXDrawTorus: segment count 0 for {} rings", numc);
    return;
  }
  GXAttrType callerTex0;
  GXGetVtxDesc(GX_VA_TEX0, &callerTex0);
  GetVertState();
  const bool tex0 = use_tex0(callerTex0);
  const f32 A = 1.0f - rc;
  const f32 B = -rc;
  const f32 fc = static_cast<f32>(numc);
  const f32 ft = static_cast<f32>(numt);
  for (u32 i = 0; i < numc; ++i) {
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT3, static_cast<u16>(2 * numt + 2));
    const f32 s1 = static_cast<f32>(i + 1 == numc ? 0 : i + 1) * kTwoPi / fc;
    const f32 s0 = static_cast<f32>(i) * kTwoPi / fc;
    for (u32 j = 0; j <= numt; ++j) {
      const f32 t = static_cast<f32>(j % numt) * kTwoPi / ft;
      const f32 ct = std::cos(t);
      const f32 st = std::sin(t);
      const f32 rings[2] = {s1, s0};
      const f32 texS[2] = {static_cast<f32>(i + 1) / fc, static_cast<f32>(i) / fc};
      for (int r = 0; r < 2; ++r) {
        const f32 cs = std::cos(rings[r]);
        const f32 ss = std::sin(rings[r]);
        GXPosition3f32(ct * (cs * B + A), st * (cs * B + A), ss * rc);
        GXNormal3f32(cs * -ct, -st * cs, ss);
        if (tex0) {
          GXTexCoord2f32(texS[r], static_cast<f32>(j) / ft);
        }
      }
    }
    GXEnd();
  }
  RestoreVertState();
}

void draw_sphere(u8 numMajor, u8 numMinor) {
  if (numMajor != 0 && numMinor == 0) {
    Log.report(DADAZA_LOG_WARNING, "GXDrawSphere: segment count 0 for {} bands", numMajor);
    return;
  }
  GXAttrType callerTex0;
  GXGetVtxDesc(GX_VA_TEX0, &callerTex0);
  GetVertState();
  const bool tex0 = use_tex0(callerTex0);
  // No bands: nothing to divide.
  const f32 step1 = numMajor != 0 ? kPi / static_cast<f32>(numMajor) : 0.0f;
  const f32 step2 = numMajor != 0 ? kTwoPi / static_cast<f32>(numMinor) : 0.0f;
  for (u32 i = 0; i < numMajor; ++i) {
    const f32 a = step1 * static_cast<f32>(i);
    const f32 b = step1 + a;
    const f32 r0 = std::sin(a);
    const f32 z0 = std::cos(a);
    const f32 r1 = std::sin(b);
    const f32 z1 = std::cos(b);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT3, static_cast<u16>(2 * numMinor + 2));
    for (u32 j = 0; j <= numMinor; ++j) {
      const f32 c = step2 * static_cast<f32>(j);
      const f32 cc = std::cos(c);
      const f32 sc = std::sin(c);
      const f32 s = static_cast<f32>(j) / static_cast<f32>(numMinor);
      GXPosition3f32(r1 * cc, r1 * sc, z1);
      GXNormal3f32(r1 * cc, r1 * sc, z1);
      if (tex0) {
        GXTexCoord2f32(s, static_cast<f32>(i + 1) / static_cast<f32>(numMajor));
      }
      GXPosition3f32(r0 * cc, r0 * sc, z0);
      GXNormal3f32(r0 * cc, r0 * sc, z0);
      if (tex0) {
        GXTexCoord2f32(s, static_cast<f32>(i) / static_cast<f32>(numMajor));
      }
    }
    GXEnd();
  }
  RestoreVertState();
}

void draw_cube() {
  static const f32 kFaces[6][3][3] = {
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},
      {{0, 1, 0}, {0, 0, 1}, {-1, 0, 0}},  {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}}};
  GXAttrType callerNbt;
  GXAttrType callerTex0;
  GXGetVtxDesc(GX_VA_NBT, &callerNbt);
  GXGetVtxDesc(GX_VA_TEX0, &callerTex0);
  GetVertState();
  const bool nbt = callerNbt != GX_NONE;
  const bool tex0 = callerTex0 != GX_NONE;
  if (nbt) {
    GXSetVtxDesc(GX_VA_NBT, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_NBT, GX_NRM_NBT, GX_F32, 0);
  }
  if (tex0) {
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_TEX0, GX_TEX_ST, GX_S8, 0);
  }
  GXBegin(GX_QUADS, GX_VTXFMT3, 24);
  for (const auto& face : kFaces) {
    GXDrawCubeFace(face[0], face[1], face[2], nbt, tex0);
  }
  GXEnd();
  RestoreVertState();
}

void draw_dodeca() {
  GetVertState();
  for (const auto& f : polygons) {
    f32 d1[3];
    f32 d2[3];
    f32 n[3];
    vsub(verts[f[1]], verts[f[2]], d1);
    vsub(verts[f[1]], verts[f[0]], d2);
    vcross(d1, d2, n);
    normalize(n);
    GXBegin(GX_TRIANGLEFAN, GX_VTXFMT3, 5);
    for (int k = 4; k >= 0; --k) {
      myvertex(verts[f[k]], n);
    }
    GXEnd();
  }
  RestoreVertState();
}

void draw_octahedron() {
  GetVertState();
  for (int k = 7; k >= 0; --k) {
    SubDivTriangle(0, ondex[k], odata);
  }
  RestoreVertState();
}

void draw_icosahedron() {
  GetVertState();
  for (int k = 19; k >= 0; --k) {
    SubDivTriangle(0, uindex[k], idata);
  }
  RestoreVertState();
}

void draw_sphere1(u8 depth) {
  GetVertState();
  for (int k = 19; k >= 0; --k) {
    SubDivTriangle(depth, uindex[k], idata);
  }
  RestoreVertState();
}

u32 gen_normal_table(u8 depth, f32* table) {
  nrm_cnt = 0;
  nrm_tab = table;
  for (int k = 7; k >= 0; --k) {
    SubdivideNrm(depth, odata[ondex[k][0]], odata[ondex[k][1]], odata[ondex[k][2]]);
  }
  return nrm_cnt;
}

}  // namespace gx_draw

extern "C" {

void GXDrawCylinder(u8 numEdges) { gx_draw::draw_cylinder(numEdges); }
void GXDrawTorus(f32 rc, u8 numc, u8 numt) { gx_draw::draw_torus(rc, numc, numt); }
void GXDrawSphere(u8 numMajor, u8 numMinor) { gx_draw::draw_sphere(numMajor, numMinor); }
void GXDrawCube(void) { gx_draw::draw_cube(); }
void GXDrawDodeca(void) { gx_draw::draw_dodeca(); }
void GXDrawOctahedron(void) { gx_draw::draw_octahedron(); }
void GXDrawIcosahedron(void) { gx_draw::draw_icosahedron(); }
void GXDrawSphere1(u8 depth) { gx_draw::draw_sphere1(depth); }
u32 GXGenNormalTable(u8 depth, f32* table) { return gx_draw::gen_normal_table(depth, table); }

}  // extern "C"
