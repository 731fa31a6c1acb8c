#pragma once
// Screens laid out for the 16:9 edition drawn in the centred band of the view: stretched to the band
// width, with the 4:3 frames inside them ("n_43" panes) squeezed back.
#include <cstdint>

class J2DGrafContext;
class J2DPane;
class J2DScreen;

namespace vesk::avhd {

// Edges of the visible 2D view in layout units (the layout space is 608 x 448).
struct ViewEdges {
  float minX = 0.0f;
  float maxX = 608.0f;
  float minY = 0.0f;
  float maxY = 448.0f;
};
using ViewSource = ViewEdges (*)();
// The game hands its view edges here; without a source the view is the plain 608 x 448 one.
void set_view_source(ViewSource source);
ViewEdges view_edges();

// 448 x 16 / 9: the widest band drawn.
constexpr float kBandWidth = 796.44446f;
// What keeps 4:3 frames in proportion inside a stretched screen, on top of the inverse stretch.
constexpr float kKeepProportion = 0.985698f;

float band_width(const ViewEdges& view);
float band_left(const ViewEdges& view);

struct ScissorBox {
  uint32_t left = 0;
  uint32_t top = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};
ScissorBox band_scissor(const ViewEdges& view);

// Sets the band's scissor for its lifetime and puts the previous one back when it ends, however the
// draw is left.
class BandScissor {
 public:
  explicit BandScissor(const ViewEdges& view);
  ~BandScissor();
  BandScissor(const BandScissor&) = delete;
  BandScissor& operator=(const BandScissor&) = delete;

 private:
  uint32_t m_saved[4] = {};
};

// Draws a whole 16:9 screen in the band at (band left + x, y); its "n_43" panes get the inverse
// stretch (times 0.985698 when keeping proportions).
void drawPlimmScreen(J2DScreen* screen, const J2DGrafContext* context, float x, float y, bool keepProportions);

// Horizontal scale `factor` on every pane of the tree tagged "n_43" or starting with it; below a
// matched pane only when asked. With `originAtLeft` a matched pane without Z rotation scales about its
// left edge.
void applyN43(J2DPane* pane, float factor, bool intoMatched, bool originAtLeft);

}  // namespace vesk::avhd
