#pragma once
// Pieces shared by the material-based picture, window and text box: TEV stage records, the black and
// white pair kept in TEV colour registers, vertex alphas and the GX state they leave behind.
#include "JUtility/TColor.h"
#include "narwick/types.h"

class J2DAnmVtxColor;
class J2DMaterial;
class J2DTevBlock;
class JUTTexture;
struct J2DTevStageInfo;

namespace j2d_material_pane {

// One TEV stage kind: colour inputs A-D, alpha inputs A-D and whether it clamps.
struct StageKind {
  u8 color[4];
  u8 alpha[4];
  u8 clamp;
};

// Writes stage `i` of the block as an add with bias 0 and scale 1 into the previous-output register,
// keeping the stage's swap selections. Stages past the block's capacity are left alone.
void set_stage(J2DTevBlock* tev, u32 i, const StageKind& kind);
void set_order(J2DTevBlock* tev, u32 i, u8 texCoord, u8 texMap, u8 channel);

bool is_identity_pair(JUtility::TColor black, JUtility::TColor white);
// TEV colour registers 0 and 1 as black and white, component by component.
void store_pair(J2DTevBlock* tev, JUtility::TColor black, JUtility::TColor white);
// The pair as the registers hold it, or black (0, 0, 0, 0) and white when `on` is false.
void read_pair(J2DTevBlock* tev, bool on, JUtility::TColor* black, JUtility::TColor* white);

// Whether the texture's image is an intensity format without alpha.
bool is_opaque_intensity(const JUTTexture* texture);

// The material's alpha channel 0 takes vertex colours.
bool alpha_from_vertex(J2DMaterial* material);
// The material's pane-alpha flag.
bool scales_by_pane_alpha(J2DMaterial* material);
// Sets GX material alpha register 0.
void set_register_alpha(u8 alpha);
u8 scale_alpha(u8 a, u8 by);

// Identity swap tables, no indirect stages and direct TEV on all sixteen stages.
void reset_swap_and_indirect();
// One stage passing the vertex colour, no texture generators, channel 4 lit by the vertex colour and no
// texture coordinate data.
void reset_pass_colour();

// The first entry of vertex colour set 0 whose index list holds `index`; 0xFFFF when none does.
u16 find_vtx_entry(const J2DAnmVtxColor* anm, u16 index);
// One bit per corner whose index `anm` animates (0 for none or no animation).
u8 bind_vtx_corners(const J2DAnmVtxColor* anm, const u16 (&index)[4]);
// The animated colours of the bound corners into `colors`.
void apply_vtx_colors(const J2DAnmVtxColor* anm, u8 binding, const u16 (&index)[4], JUtility::TColor (&colors)[4]);

}  // namespace j2d_material_pane
