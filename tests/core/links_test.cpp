// The allow-list every build opens links through: web pages and mail drafts only, with no
// character in them that a reader would not see or an opener would split on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/links.h"

namespace {

// Checks the link filter from both sides: which links IsOpenableLink accepts, and how
// RefusedLinkMessage words a refusal. The first test walks a table of links and expected answers,
// where the text in `what` names the failing row. The second compares one whole message, built
// from a link that mixes several kinds of hidden bytes.
TEST(Links, OnlyVisibleWebAndMailLinksAreOpenable) {
  struct Case {
    std::string url;
    bool ok;
    const char* what;
  };
  // Some literals are split, as in "\xa0" "b", because a hex escape takes in every hex digit that
  // follows it; unsplit, the b would become part of the escape.
  const std::vector<Case> cases = {
      {"https://example.com/about?a=1&b=2", true, "a web page"},
      {"http://example.com", true, "plain http"},
      {"HTTPS://EXAMPLE.COM", true, "the scheme in any case"},
      {"mailto:lab@example.com?subject=%E3%81%82&body=%E3%81%84", true, "a mail draft"},
      {"https://例え.jp/研究所", true, "visible characters beyond ASCII"},
      {"file:///etc/passwd", false, "another scheme"},
      {"javascript:alert(1)", false, "script"},
      {"ftp://example.com", false, "ftp"},
      {"example.com", false, "no scheme"},
      {"https:", false, "nothing after the scheme"},
      {"", false, "empty"},
      {"-https://example.com", false, "an opener's option"},
      {"httpsx://example.com", false, "a longer scheme"},
      {"https://example.com/a b", false, "a space"},
      {"https://example.com/\n--help", false, "a C0 control"},
      {"https://example.com/\x7f", false, "DEL"},
      {"https://example.com/\xc2\x85x", false, "a C1 control (NEL)"},
      {"https://example.com/\xc2\x9b" "2J", false, "a C1 control (CSI)"},
      {"https://example.com/a\xc2\xa0" "b", false, "a no-break space"},
      {"https://example.com/a\xe3\x80\x80" "b", false, "an ideographic space"},
      {"https://example.com/a\xe2\x80\x83" "b", false, "an em space"},
      {"https://example.com/\xe2\x80\xa8x", false, "the line separator"},
      {"https://example.com/\xe2\x80\xa9x", false, "the paragraph separator"},
      {"https://example.com/\xe2\x80\x8bx", false, "a zero-width space"},
      {"https://example.com/\xe2\x80\xaegnp.exe", false, "a right-to-left override"},
      {"https://example.com/\xef\xbb\xbfx", false, "a byte order mark"},
      {"https://example.com/\xff", false, "a byte that is not UTF-8"},
      {"https://example.com/\xe3\x81", false, "a cut-off sequence"},
      {"https://example.com/\xc0\xaf", false, "an overlong '/'"},
  };
  for (const Case& c : cases) EXPECT_EQ(al::IsOpenableLink(c.url), c.ok) << c.what;
}

TEST(Links, TheRefusalShowsHiddenCharactersEscaped) {
  const std::string msg =
      al::RefusedLinkMessage("file:///a\x1b[2J\xc2\xa0\xe2\x80\xa8\n\t\\\xff \xf3\xa0\x80\x81");
  EXPECT_EQ(msg,
            "not opening \"file:///a\\u001B[2J\\u00A0\\u2028\\n\\t\\\\\\xFF \\U000E0001\": only http, https and "
            "mailto links are opened");
}

}  // namespace
