#pragma once
#include "platform/core/registry.h"

enum class LanguageType { Japanese = 0, English = 1 };
AL_ENUM(LanguageType, {"Japanese", 0}, {"English", 1})

class LanguageUtil {
 public:
  // Japanese when the device's system language is exactly "Japanese"; English for every
  // other language.
  static LanguageType ToLanguage();
};
