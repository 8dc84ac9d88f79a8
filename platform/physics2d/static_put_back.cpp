#include "platform/physics2d/static_put_back.h"

#include <algorithm>

namespace al {

CrowdCount PutBackFromStatics(b2World& world, float depth) {
  CrowdCount n;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) n.dynamics += b->GetType() == b2_dynamicBody;
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor() || !c->IsEnabled()) continue;
    b2Body* a = fa->GetBody();
    b2Body* b = fb->GetBody();
    const bool staticA = a->GetType() == b2_staticBody, staticB = b->GetType() == b2_staticBody;
    if (!staticA && !staticB) {
      n.touching += c->IsTouching();
      continue;
    }
    b2Body* moving = staticA ? b : a;
    if (staticA == staticB || moving->GetType() != b2_dynamicBody) continue;
    // Where the shapes are now: the contact's own manifold is from before the step, and a
    // pair that met during the step has none yet.
    b2Manifold m;
    c->Evaluate(&m, a->GetTransform(), b->GetTransform());
    if (m.pointCount == 0) continue;
    b2WorldManifold wm;
    wm.Initialize(&m, a->GetTransform(), fa->GetShape()->m_radius, b->GetTransform(), fb->GetShape()->m_radius);
    float deepest = 0;
    for (int i = 0; i < m.pointCount; ++i) deepest = std::min(deepest, wm.separations[i]);
    if (deepest >= -depth) continue;
    // The normal points from A to B: out of the static body when it is A.
    const b2Vec2 out = staticA ? wm.normal : -wm.normal;
    moving->SetTransform(moving->GetPosition() + (-deepest - depth) * out, moving->GetAngle());
  }
  return n;
}

}  // namespace al
