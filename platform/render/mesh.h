#pragma once
// Meshes built by code: vertices and triangle indices, held by a MeshFilter and drawn
// flat in its material's colour by the MeshRenderer on the same object.
#include <memory>
#include <vector>

#include "platform/core/registry.h"
#include "platform/render/drawable.h"

namespace al {

class Mesh {
 public:
  std::vector<Vec3> vertices;  // in the object's own space; z is ignored when drawn
  std::vector<int> triangles;  // three vertex indices per triangle
  void Clear() {
    vertices.clear();
    triangles.clear();
  }
  int vertexCount() const { return static_cast<int>(vertices.size()); }
};

struct Material {
  Color color{1, 1, 1, 1};
};

class MeshFilter : public Component {
  AL_COMPONENT(MeshFilter, Component)
 public:
  // Shared by copies made with Instantiate, as an asset would be.
  std::shared_ptr<Mesh> sharedMesh;
  // The filter's mesh, created empty on first use.
  Mesh& mesh();
};

class MeshRenderer : public Component, public Drawable, public Tintable {
  AL_COMPONENT(MeshRenderer, Component)
 public:
  Material material;
  int sortingOrder = 0;

  // Draws the triangles of the MeshFilter on the same object whose three indices name
  // existing vertices; nothing without a filter or a mesh.
  void emitDraw(DrawList& list, const Mat2D& objectToScreen) override;
  int drawOrder() const override { return sortingOrder; }
  Color tint() const override { return material.color; }
  void setTint(Color c) override { material.color = c; }
};

}  // namespace al

AL_STRUCT_DECL(al::Material)
