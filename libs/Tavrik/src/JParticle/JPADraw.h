#pragma once
// Particle drawing: the shared quad geometry, the common end of the quad shapes and the batched path.
#include "narwick/mtx.h"
#include "narwick/types.h"

class JPAResource;
struct JPADrawContext;
struct JPAEmitterWorkData;

// 27 quads of 4 corners (x, y, z as signed bytes): XY plane quads 0-8, XZ 9-17, YZ 18-26, each plane by
// 3 x pivot Y + pivot X.
extern const s8 jpa_pos[27 * 4 * 3];
// Four sets of four texture coordinates (s, t): plain, S doubled, T doubled, both doubled.
extern const s8 jpa_crd[4 * 4 * 2];
// One quad, and the cross of the quad with the YZ-plane quad of the same pivot, in vertex format 0.
extern const u8 jpa_dl[32];
extern const u8 jpa_dl_x[32];

namespace jpa_draw {

// Byte offset in `jpa_pos` of the quad of a plane (0 XY, 1 XZ, 2 YZ) and pivot bits (0 to 2 each).
u32 quad_offset(u32 plane, u32 pivotXBits, u32 pivotYBits);
// Pivot bits of a flag field: 0, 1 or 2; the undefined 3 is the centre.
inline u32 pivot_bits(u32 bits) { return bits <= 2 ? bits : 1; }

// Loads a quad particle's matrix and draws it, or hands it to the batch.
void submit_particle_quad(JPAEmitterWorkData* work, const Mtx m);
// The animated texture-coordinate matrix of the base shape at `age`.
void calc_tex_crd_mtx_anm(const JPAEmitterWorkData* work, f32 age, Mtx out);

}  // namespace jpa_draw

// The batched path of an emitter's parents: true when it drew them.
bool draw_particle_batch(JPAEmitterWorkData* work);
// The corners of one particle of a batch.
void emit_batch_quad(const JPAResource* resource, const JPADrawContext* ctx, const Mtx m);
