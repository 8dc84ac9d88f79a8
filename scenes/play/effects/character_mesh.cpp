/*
 * Builds a triangle fan once in Start and shares it between the mesh field and the MeshFilter.
 * Vertex 0 is the centre and corner i is vertex i + 1; the triangle indices rely on that order.
 */
#include "scenes/play/effects/character_mesh.h"

#include <cmath>
#include <string>

#include "platform/core/fmath.h"
#include "platform/core/log.h"

AL_REGISTER(CharacterMesh) {
  r.field("_mat", &CharacterMesh::_mat);
  r.field("verticesCount", &CharacterMesh::verticesCount);
  r.field("radius", &CharacterMesh::radius);
  r.field("count", &CharacterMesh::count);
}

void CharacterMesh::Start() {
  // With zero or less the loop is skipped, leaving only the centre vertex and no triangles.
  const int n = verticesCount;
  auto built = std::make_shared<al::Mesh>();
  built->vertices.push_back({0, 0, 0});
  for (int i = 0; i < n; ++i) {
    // For five corners the angles run 90, 18, -54 and so on in degrees; the last factor turns them
    // into radians.
    const float angle = (static_cast<float>(i) * (-360.0f / static_cast<float>(n)) + 90.0f) * 0.017453292f;
    const float c = al::math::cos(angle), s = al::math::sin(angle);
    if (al::Debug::Enabled()) al::Debug::Log(std::to_string(c * 100) + " " + std::to_string(s * 100), gameObject());
    built->vertices.push_back({c, s, 0});
    // With n = 5, i = 0 gives triangle 0, 1, 2 and i = 3 gives 0, 4, 5. The last corner has no
    // successor, so i = 4 closes the fan with 0, 5, 1.
    if (i < n - 1) {
      built->triangles.insert(built->triangles.end(), {0, i + 1, i + 2});
    } else {
      built->triangles.insert(built->triangles.end(), {0, n, 1});
    }
  }
  mesh = built;
  if (auto* filter = gameObject()->GetComponent<al::MeshFilter>()) filter->sharedMesh = mesh;
  if (auto* renderer = gameObject()->GetComponent<al::MeshRenderer>()) renderer->material = _mat;
}
