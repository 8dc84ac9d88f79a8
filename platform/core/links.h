#pragma once
// Which links may leave the app, the same rule in every build (the desktop's opener, the
// browser): web pages and mail drafts only.
#include <string>
#include <string_view>

namespace al {

// `http:`, `https:` and `mailto:` links (the scheme in any case) with something after the
// colon, in valid UTF-8, with no control, blank, separator or invisible format character
// anywhere in them (see utf8::IsBlankOrControl): such a link is one argument to any opener and
// reads as what it is.
bool IsOpenableLink(std::string_view url);

// The message for a link that is not openable, the link shown with its hidden characters
// escaped: "not opening \"...\": only http, https and mailto links are opened".
std::string RefusedLinkMessage(std::string_view url);

}  // namespace al
