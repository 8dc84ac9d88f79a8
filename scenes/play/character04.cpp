#include "scenes/play/character04.h"

AL_REGISTER(Character04) { r.method("OnClickCharacter", &Character04::OnClickCharacter); }

void Character04::OnClickCharacter() {}
