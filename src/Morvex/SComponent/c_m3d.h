#pragma once
// Geometry library: intersection tests between points, segments, planes, triangles, boxes, spheres,
// upright cylinders and capsules.
#include "narwick/mtx.h"
#include "narwick/types.h"

class cM3dGAab;
class cM3dGCps;
class cM3dGCyl;
class cM3dGLin;
class cM3dGPla;
class cM3dGSph;
class cM3dGTri;
class cM2dGCir;
struct cXyz;
struct csXyz;

// 2^-18: below this a length, denominator or normal component counts as zero.
extern const f32 G_CM3D_F_ABS_MIN;

// Points and segments.
void cM3d_InDivPos1(const Vec* p, const Vec* v, f32 t, Vec* out);
void cM3d_InDivPos2(const Vec* p0, const Vec* p1, f32 t, Vec* out);
f32 cM3d_Len2dSq(f32 ax, f32 ay, f32 bx, f32 by);
bool cM3d_Len2dSqPntAndSegLine(f32 px, f32 py, f32 ax, f32 ay, f32 bx, f32 by, f32* qx, f32* qy, f32* dist2);
bool cM3d_Len3dSqPntAndSegLine(const cM3dGLin* seg, const Vec* p, Vec* q, f32* dist2);
f32 cM3d_lineVsPosSuisenCross(const cM3dGLin* seg, const Vec* p, Vec* out);
f32 cM3d_lineVsPosSuisenCross(const Vec& a, const Vec& b, const Vec& p, Vec* out);
f32 cM3d_VectorProduct2d(f32 ax, f32 ay, f32 bx, f32 by, f32 px, f32 py);
void cM3d_VectorProduct(const cXyz* a, const cXyz* b, const cXyz* c, cXyz* out);
void cM3d_CrawVec(const Vec& n, const Vec& v, Vec* out);

// Planes.
void cM3d_CalcPla(const Vec* a, const Vec* b, const Vec* c, Vec* normal, f32* d);
f32 cM3d_SignedLenPlaAndPos(const cM3dGPla* plane, const Vec* p);
bool cM3d_CrossInfLineVsInfPlane_proc(f32 s0, f32 s1, const Vec* p0, const Vec* p1, Vec* out);
bool cM3d_Cross_LinPla(const cM3dGLin* seg, const cM3dGPla* plane, Vec* out, bool frontToBack, bool backToFront);
void cM3d_PlaneCrossLineProcWork(f32 n1i, f32 n1j, f32 n2i, f32 n2j, f32 dirK, f32 d1, f32 d2, f32* pi, f32* pj);
bool cM3d_2PlaneCrossLine(const cM3dGPla& plane1, const cM3dGPla& plane2, cM3dGLin* line);
int cM3d_3PlaneCrossPos(const cM3dGPla& plane1, const cM3dGPla& plane2, const cM3dGPla& plane3, Vec* out);
int cM3d_2PlaneLinePosNearPos(const cM3dGPla& plane1, const cM3dGPla& plane2, const Vec* p, Vec* out);

// Boxes.
bool cM3d_Cross_AabAab(const cM3dGAab* box1, const cM3dGAab* box2);
bool cM3d_Cross_AabCyl(const cM3dGAab* box, const cM3dGCyl* cyl);
bool cM3d_Cross_AabSph(const cM3dGAab* box, const cM3dGSph* sph);
bool cM3d_Cross_MinMaxBoxLine(const Vec* min, const Vec* max, const Vec* p0, const Vec* p1);

// Triangles seen along one axis; (u, v) is (z, x) along y, (y, z) along x and (x, y) along z.
bool cM3d_InclusionCheckPosIn3PosBox2d(f32 au, f32 av, f32 bu, f32 bv, f32 cu, f32 cv, f32 pu, f32 pv);
bool cM3d_InclusionCheckPosIn3PosBox3d(const Vec* a, const Vec* b, const Vec* c, const Vec* p, f32 margin);
bool cM3d_CrossY_Tri(const cM3dGTri& tri, const Vec* p);
bool cM3d_CrossY_Tri(const Vec& a, const Vec& b, const Vec& c, const cM3dGPla& plane, const Vec* p);
bool cM3d_CrossY_Tri_Front(const Vec& a, const Vec& b, const Vec& c, const Vec* p);
bool cM3d_CrossX_LinTri_proc(const cM3dGTri* tri, f32 y, f32 z);
bool cM3d_CrossY_LinTri_proc(const cM3dGTri* tri, f32 x, f32 z);
bool cM3d_CrossZ_LinTri_proc(const cM3dGTri* tri, f32 x, f32 y);
bool cM3d_CrossX_Tri(const cM3dGTri& tri, const Vec* p);
bool cM3d_CrossZ_Tri(const cM3dGTri& tri, const Vec* p);
bool cM3d_CrossY_Tri(const cM3dGTri& tri, f32 x, f32 z);
bool cM3d_CrossX_Tri(const cM3dGTri& tri, f32 y, f32 z);
bool cM3d_CrossZ_Tri(const cM3dGTri& tri, f32 x, f32 y);
bool cM3d_CrossY_Tri(const cM3dGTri& tri, const Vec* p, f32* y);
bool cM3d_CrossY_Tri(const cM3dGTri& tri, const Vec* p, const f32* heights, f32* y);
bool cM3d_Cross_LinTri(const cM3dGLin* seg, const cM3dGTri* tri, Vec* out, bool frontToBack, bool backToFront);
bool cM3d_Cross_LinTri_Easy(const cM3dGTri* tri, const Vec* p);

// Angles and matrices.
void cM3d_CalcVecAngle(const Vec& v, s16* angleX, s16* angleZ);
void cM3d_CalcVecZAngle(const Vec& v, csXyz* angles);
bool cM3d_UpMtx_Base(const Vec& base, const Vec& v, Mtx mtx);
bool cM3d_UpMtx(const Vec& v, Mtx mtx);

// Circle and line in a plane.
void cM2d_CrossCirLin(const cM2dGCir& cir, f32 px, f32 py, f32 dx, f32 dy, f32* qx, f32* qy);

// Spheres.
bool cM3d_Cross_SphPnt(const cM3dGSph* sph, const Vec* p);
bool cM3d_Cross_SphSph(const cM3dGSph* s1, const cM3dGSph* s2, f32* overlap);
bool cM3d_Cross_SphSph(const cM3dGSph* s1, const cM3dGSph* s2, f32* distance, f32* overlap);
bool cM3d_Cross_SphSph(const cM3dGSph* s1, const cM3dGSph* s2, Vec* out);
bool cM3d_Cross_LinSph(const cM3dGLin* seg, const cM3dGSph* sph, Vec* out);
int cM3d_Cross_LinSph_CrossPos(const cM3dGSph& sph, const cM3dGLin& seg, Vec* out1, Vec* out2);
bool cM3d_Cross_SphTri(const cM3dGSph* sph, const cM3dGTri* tri, Vec* out = nullptr);
void cM3d_CalcSphVsTriCrossPoint(const cM3dGSph* sph, const cM3dGTri* tri, Vec* out);

// Cylinders.
bool cM3d_Cross_CylPnt(const cM3dGCyl* cyl, const Vec* p);
bool cM3d_Cross_CylSph(const cM3dGCyl* cyl, const cM3dGSph* sph, f32* overlap);
bool cM3d_Cross_CylSph(const cM3dGCyl* cyl, const cM3dGSph* sph, Vec* out, f32* overlap);
bool cM3d_Cross_CylCyl(const cM3dGCyl* c1, const cM3dGCyl* c2, f32* overlap);
bool cM3d_Cross_CylCyl(const cM3dGCyl* c1, const cM3dGCyl* c2, Vec* out);
int cM3d_Cross_CylLin(const cM3dGCyl* cyl, const cM3dGLin* seg, Vec* out1, Vec* out2);
int cM3d_Cross_CylPntPnt(const cM3dGCyl* cyl, const Vec* p0, const Vec* p1, Vec* out1, Vec* out2);
bool cM3d_Cross_CylTri(const cM3dGCyl* cyl, const cM3dGTri* tri, Vec* out);

// Capsules and triangle pairs.
int cM3d_Check_LinLin(const cM3dGLin* seg1, const cM3dGLin* seg2, f32* t1, f32* t2);
f32 cM3d_2LinCenter(const cM3dGLin& seg1, f32 t1, const cM3dGLin& seg2, f32 t2, Vec* out);
bool cM3d_Cross_CpsCps(const cM3dGCps& k1, const cM3dGCps& k2, Vec* out);
bool cM3d_Cross_CpsCyl(const cM3dGCps& cps, const cM3dGCyl& cyl, Vec* out);
bool cM3d_Cross_CpsCyl_Check(const cM3dGCps& cps, const cM3dGCyl& cyl, const Vec& p1, const Vec& p2, Vec* out);
bool cM3d_Cross_CpsSph(const cM3dGCps& cps, const cM3dGSph& sph, Vec* out);
bool cM3d_Cross_CpsTri(const cM3dGCps& cps, cM3dGTri tri, Vec* out);
bool cM3d_Cross_TriTri(const cM3dGTri& t1, const cM3dGTri& t2, Vec* out);
