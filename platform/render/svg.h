#pragma once
// SVG snapshots of a draw list: a standalone picture of the screen as the frame shows it,
// for browsers, rsvg-convert and tests.
#include <string>

#include "platform/render/draw_list.h"

namespace al {

// The whole picture as SVG text. Every shape keeps its command's matrix as a transform and
// carries data-object="N" (the instance id of the object that drew it).
std::string SvgFromDrawList(const DrawList& list);
// Writes SvgFromDrawList(list) to `path`; false with a reason when the file cannot be written.
bool WriteSvg(const DrawList& list, const std::string& path, std::string& error);

}  // namespace al
