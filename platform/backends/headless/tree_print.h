#pragma once
// `print-tree`: an object and its descendants, one line each in hierarchy order (depth
// first, children in order), with their flags and where they are: in the world, on the
// screen through the canvas or camera that draws them, and for UI objects the screen
// rectangle they cover.
#include <string>
#include <vector>

namespace al {

class GameObject;

// "PATH self=0|1 hierarchy=0|1 world=(x, y, z) screen=(x, y)", then " rect=(left, top, width,
// height)" for an object with a rectangle under a canvas. `screen` is `none` when neither a
// canvas nor a camera shows the object.
std::vector<std::string> TreeLines(GameObject* root);

}  // namespace al
