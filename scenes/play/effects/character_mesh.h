#pragma once
// Builds, on its first frame, a flat regular polygon of `verticesCount` corners at distance
// 1 around the object's origin (the first corner at the top, the next ones clockwise) as a
// fan of triangles from the centre, hands it to the object's MeshFilter and gives the
// MeshRenderer the material `_mat`.
#include <memory>

#include "platform/core/registry.h"
#include "platform/render/mesh.h"

class CharacterMesh : public al::Component {
  AL_COMPONENT(CharacterMesh, al::Component)
 public:
  al::Material _mat;
  int verticesCount = 5;
  float radius = 1.0f;  // kept for the scenes; the polygon always has radius 1
  std::shared_ptr<al::Mesh> mesh;
  int count = 0;

  void Start() override;
};
