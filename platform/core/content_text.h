#pragma once
// Small helpers shared by the readers of content files (scenes, sprites, clips, sounds).
#include <cstddef>
#include <string>

#include "platform/core/math.h"

namespace al {

// "line L, column C" of a byte offset in a text, for syntax-error messages.
std::string LineAndColumn(const std::string& text, size_t byte);
// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool ParseHexColor(const std::string& s, Color& c);

}  // namespace al
