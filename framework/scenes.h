#pragma once
#include <string>

#include "platform/core/registry.h"

// The scene identifiers; a value's name is the scene's name.
enum class Scenes { Splash = 0, Title = 1, Root = 2, Intro = 3, Select = 4, InGame = 5, GameStart = 6, About = 7 };
AL_ENUM(Scenes, {"Splash", 0}, {"Title", 1}, {"Root", 2}, {"Intro", 3}, {"Select", 4}, {"InGame", 5},
        {"GameStart", 6}, {"About", 7})

// A yes/no argument; any non-zero value counts as yes.
enum class BoolToInt { False = 0, True = 1 };
AL_ENUM(BoolToInt, {"False", 0}, {"True", 1})

enum class SceneLoadType { Load = 0, LoadAsync = 1 };
AL_ENUM(SceneLoadType, {"Load", 0}, {"LoadAsync", 1})

// The engine's own load-mode numbers.
enum class SceneLoadModel { Single = 0, Additive = 1 };
AL_ENUM(SceneLoadModel, {"Single", 0}, {"Additive", 1})

inline std::string SceneName(Scenes s) {
  for (auto& [name, number] : al::EnumTraits<Scenes>::info().values)
    if (number == static_cast<int64_t>(s)) return name;
  return {};
}
