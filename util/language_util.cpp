/*
 * Chooses between two languages by the platform's language name.
 */
#include "util/language_util.h"

#include "platform/core/engine.h"

LanguageType LanguageUtil::ToLanguage() {
  return al::Application::platform().systemLanguage == "Japanese" ? LanguageType::Japanese : LanguageType::English;
}
