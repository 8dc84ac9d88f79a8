#pragma once
// Shapes of the draw list as coloured triangles for SDL_RenderGeometry.
//
// Every shape covers what its SVG snapshot covers (see platform/render/svg.cpp): boxes with
// a negative width or height are flipped, rounded corners are at most half the shorter side,
// outlines are centred on the edge with their width in the shape's own units (so they scale
// with it) and meet in mitred corners, a mesh fills the union of its triangles. Curves are
// cut into segments that stay within a quarter pixel of the true curve on screen.
//
// Edges are softened by a band `feather` pixels wide across the true edge (opaque inside,
// clear outside), which antialiases them on any renderer. Outlines thinner than the band are
// drawn as faint hairlines of the same weight. Meshes keep hard edges: their triangles meet
// inside them, where bands would show as seams.
//
// The batch keeps its buffers: once warm, adding the shapes of a frame allocates nothing.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/render/draw_list.h"

namespace al::sdl {

class ShapeBatch {
 public:
  float feather = 1.0f;  // pixels; 0 gives hard edges

  // Appends the triangles of a Rect, RoundedRect, Ellipse, Polygon or Mesh command (fill
  // first, then outline) after mapping its screen pixels through `view`. Texts and malformed
  // commands (points or indices out of range, empty boxes) add nothing.
  void add(const DrawList& list, const DrawCommand& c, const Mat2D& view);

  void clear() {
    vertices_.clear();
    indices_.clear();
  }
  bool empty() const { return indices_.empty(); }
  const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  // The closed outline of a box shape in shape space; false when it covers nothing.
  bool boxOutline(const DrawCommand& c, float screenScale);
  void fill(const Mat2D& m, SDL_Color color);
  void stroke(const Mat2D& m, float width, SDL_Color color);
  void triangles(const DrawList& list, const DrawCommand& c, const Mat2D& m, SDL_Color color);
  // Indices (into screen_) of triangles covering the simple polygon screen_.
  void triangulate(float orientation);
  int vertex(Vec2 p, SDL_Color c);

  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  // Scratch, reused from shape to shape.
  std::vector<Vec2> outline_;  // shape space
  std::vector<Vec2> screen_;   // the outline on screen
  std::vector<Vec2> normals_;  // mitred outward normals of screen_
  std::vector<Vec2> left_, right_;
  std::vector<int> ring_;      // ear clipping: remaining vertices
  std::vector<int> tris_;      // ear clipping: triangles, as indices into screen_
};

// Segments for an arc of `radians` at a radius of `radiusPixels` on screen, within a
// quarter pixel of the curve.
int ArcSegments(float radiusPixels, float radians);

}  // namespace al::sdl
