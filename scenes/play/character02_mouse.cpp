/*
 * Repeats one animator request from an endless coroutine started by StartView; the wait inside the
 * loop is what gives control back between requests.
 */
#include "scenes/play/character02_mouse.h"

AL_REGISTER(Character02Mouse) {
  r.field("mouseAnimation", &Character02Mouse::mouseAnimation);
  r.sequence("MouseAnimation", &Character02Mouse::MouseAnimation);
}

void Character02Mouse::StartView() { al::StartCoroutine(this, MouseAnimation(), "MouseAnimation"); }

al::Seq Character02Mouse::MouseAnimation() {
  for (;;) {
    if (mouseAnimation) mouseAnimation->Play("Move");
    co_await al::WaitForSeconds(10.0f);
  }
}
