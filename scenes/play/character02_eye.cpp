#include "scenes/play/character02_eye.h"

AL_REGISTER(Character02Eye) {
  r.field("IsTap", &Character02Eye::IsTap);
  r.field("IsAnimation", &Character02Eye::IsAnimation);
  r.sequence("OpenAnimation", &Character02Eye::OpenAnimation);
  r.sequence("CloseAnimation", &Character02Eye::CloseAnimation);
}

al::Seq Character02Eye::OpenAnimation() { co_return; }
al::Seq Character02Eye::CloseAnimation() { co_return; }
