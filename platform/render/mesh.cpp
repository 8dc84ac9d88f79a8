/*
 * Describes the mesh components to the registry and turns a mesh into one draw command. The
 * renderer finds its filter on the same object at each draw, checks the triangles, then appends
 * indices and points to the shared arrays of the list. The command refers to them by start and
 * count.
 */
#include "platform/render/mesh.h"

#include "platform/core/engine.h"

using al::Material;
AL_STRUCT(Material) { r.field("color", &Material::color); }

namespace al {

// Scene files may give a mesh as data: "vertices": [[x, y, z], ...], "triangles": [0, 1, 2, ...].
AL_REGISTER(MeshFilter) {
  // Writing goes through mesh(), which creates the mesh when needed, so vertices and triangles may
  // arrive in either order. Reading leaves a filter without a mesh as it is.
  r.property(
      "vertices", [](const MeshFilter& f) { return f.sharedMesh ? f.sharedMesh->vertices : std::vector<Vec3>{}; },
      [](MeshFilter& f, const std::vector<Vec3>& v) { f.mesh().vertices = v; });
  r.property(
      "triangles", [](const MeshFilter& f) { return f.sharedMesh ? f.sharedMesh->triangles : std::vector<int>{}; },
      [](MeshFilter& f, const std::vector<int>& t) { f.mesh().triangles = t; });
}

AL_REGISTER(MeshRenderer) {
  r.field("material", &MeshRenderer::material);
  r.field("sortingOrder", &MeshRenderer::sortingOrder);
  r.property("color", [](const MeshRenderer& m) { return m.material.color; },
             [](MeshRenderer& m, Color c) { m.material.color = c; });
}

Mesh& MeshFilter::mesh() {
  if (!sharedMesh) sharedMesh = std::make_shared<Mesh>();
  return *sharedMesh;
}

void MeshRenderer::emitDraw(DrawList& list, const Mat2D& objectToScreen) {
  if (material.color.a <= 0) return;
  auto* filter = gameObject()->GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return;
  const Mesh& m = *filter->sharedMesh;
  const int n = m.vertexCount();
  DrawCommand c;
  c.kind = DrawCommand::Kind::Mesh;
  c.transform = objectToScreen;
  c.color = material.color;
  c.object = static_cast<uint32_t>(gameObject()->instanceId());
  c.first = static_cast<uint32_t>(list.points.size());
  c.firstIndex = static_cast<uint32_t>(list.indices.size());
  // Leftover indices are ignored: with 7 of them, t = 0 and t = 3 are used and t = 6 stops the
  // loop.
  for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    int a = m.triangles[t], b = m.triangles[t + 1], d = m.triangles[t + 2];
    if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
    list.indices.push_back(static_cast<uint32_t>(a));
    list.indices.push_back(static_cast<uint32_t>(b));
    list.indices.push_back(static_cast<uint32_t>(d));
  }
  c.count = static_cast<uint32_t>(list.indices.size()) - c.firstIndex;
  // Leaves before any point is copied, so a mesh with no valid triangle adds nothing to the list.
  if (c.count == 0) return;
  for (const Vec3& v : m.vertices) list.points.push_back(v.xy());
  list.commands.push_back(c);
}

}  // namespace al
