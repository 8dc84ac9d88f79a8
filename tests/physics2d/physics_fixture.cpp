/*
 * Logs each collision hook before carrying out the probe's single change to the world, and hands a
 * launcher's velocity to the rigid body beside it as the object wakes.
 */
#include "physics2d/physics_fixture.h"

namespace test {

std::vector<std::string> g_hitLog;

AL_REGISTER(CollisionProbe) {}
AL_REGISTER(Launcher) { r.field("velocity", &Launcher::velocity); }

void CollisionProbe::OnCollisionEnter2D(const al::Collision2D& c) {
  hits.push_back(c);
  hitFrames.push_back(al::Engine::current().frameCount());
  al::GameObject* other = c.gameObject.get();
  g_hitLog.push_back(name() + "<-" + (other ? other->name() : std::string("?")));
  // The action is cleared before it runs, so later hooks, even one caused by the action itself,
  // only record.
  HitAction a = action;
  action = HitAction::None;
  switch (a) {
    case HitAction::None: break;
    case HitAction::DestroyOther: al::Destroy(other); break;
    case HitAction::DestroySelf: al::Destroy(gameObject()); break;
    case HitAction::DeactivateSelf: gameObject()->SetActive(false); break;
    case HitAction::DeactivateOther: other->SetActive(false); break;
    case HitAction::MakeOtherKinematic: c.rigidbody->setIsKinematic(true); break;
  }
}

void Launcher::Awake() {
  // Without a rigid body on the object this does nothing.
  if (auto* rb = gameObject()->GetComponent<al::Rigidbody2D>()) rb->setVelocity(velocity);
}

}  // namespace test
