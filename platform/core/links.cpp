/*
 * Accepts a link in two steps, first its scheme and then each character of the whole text, and
 * words the message for a refused one.
 */
#include "platform/core/links.h"

#include <initializer_list>

#include "platform/core/utf8.h"

namespace al {

namespace {

bool HasScheme(std::string_view url, std::string_view scheme) {
  // Requiring the colon right after the name keeps "https:" from matching "http". Only the link's
  // letters are lowered below, so `scheme` must be lowercase.
  if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    char c = url[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != scheme[i]) return false;
  }
  return true;
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
  size_t rest = 0;  // where the part after the scheme's colon starts
  for (std::string_view scheme : {"http", "https", "mailto"})
    if (HasScheme(url, scheme)) rest = scheme.size() + 1;
  // "http:" alone has rest 5 and size 5, so it is refused.
  if (rest == 0 || rest == url.size()) return false;
  for (size_t i = 0; i < url.size();) {
    const utf8::Step c = utf8::Next(url, i);
    if (!c.valid || utf8::IsBlankOrControl(c.cp)) return false;
    i += c.bytes;
  }
  return true;
}

std::string RefusedLinkMessage(std::string_view url) {
  return "not opening \"" + utf8::Printable(url) + "\": only http, https and mailto links are opened";
}

}  // namespace al
