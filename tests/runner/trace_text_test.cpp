// Texts in the event trace: escaped wherever they come from, so that no text can break a
// line or pass for another event.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/value.h"
#include "support/fixture.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

}  // namespace

TEST(TraceText, EscapesBackslashesControlsSeparatorsAndBadBytes) {
  struct Case {
    const char* what;
    std::string in;
    const char* text;    // EscapeText
    const char* quoted;  // QuoteText
  } cases[] = {
      {"plain", "GameStart/Context/Start", "GameStart/Context/Start", "\"GameStart/Context/Start\""},
      {"backslash and quote", "a\\b \"c\"", "a\\\\b \"c\"", "\"a\\\\b \\\"c\\\"\""},
      {"line breaks and tab", "x\ny\r\tz", "x\\ny\\r\\tz", "\"x\\ny\\r\\tz\""},
      {"other C0 controls and DEL", std::string("\x01\x1b[0m\x7f", 6) + std::string(1, '\0'),
       "\\u0001\\u001B[0m\\u007F\\u0000", "\"\\u0001\\u001B[0m\\u007F\\u0000\""},
      {"C1 controls", "\xc2\x85\xc2\x9f", "\\u0085\\u009F", "\"\\u0085\\u009F\""},
      {"line and paragraph separators", "a\xe2\x80\xa8" "b\xe2\x80\xa9", "a\\u2028b\\u2029", "\"a\\u2028b\\u2029\""},
      {"valid text beyond ASCII stays as it is", "\xc2\xa0\xc3\xa9\xe6\x97\xa5\xf0\x9f\x91\xbd",
       "\xc2\xa0\xc3\xa9\xe6\x97\xa5\xf0\x9f\x91\xbd", "\"\xc2\xa0\xc3\xa9\xe6\x97\xa5\xf0\x9f\x91\xbd\""},
      {"a stray byte", "a\xff" "b", "a\\uFFFDb", "\"a\\uFFFDb\""},
      {"a sequence cut short", "a\xe6\x97", "a\\uFFFD\\uFFFD", "\"a\\uFFFD\\uFFFD\""},
      {"an overlong form", "\xc0\xaf", "\\uFFFD\\uFFFD", "\"\\uFFFD\\uFFFD\""},
      {"a surrogate", "\xed\xa0\x80", "\\uFFFD\\uFFFD\\uFFFD", "\"\\uFFFD\\uFFFD\\uFFFD\""},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\uFFFD\\uFFFD\\uFFFD\\uFFFD", "\"\\uFFFD\\uFFFD\\uFFFD\\uFFFD\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(al::EscapeText(c.in), c.text) << c.what;
    EXPECT_EQ(al::QuoteText(c.in), c.quoted) << c.what;
  }
}

class TraceLines : public test::EngineFixture {};

// Every event goes through one writer: a text that carries a line break and the look of an
// event stays inside its own line, whether the event writes it bare or quoted.
TEST_F(TraceLines, NoTextCanForgeAnEvent) {
  const std::string forged = "http://x\n9 9.999 url.open evil";
  al::Application::OpenURL(forged);
  engine->trace("print", "Ref.x\\y = ", al::Value::text("a\\b\n1 2.000 destroy X").format());
  engine->trace("print", "Ref.list = ",
                al::Value::list({al::Value::text("\xe2\x80\xa8"), al::Value::integer(1)}).format());
  engine->trace("pref.set", "\x1b]0;title\x07\xff");
  EXPECT_EQ(Lines(trace()), (std::vector<std::string>{
                                "0 0.000 url.open http://x\\n9 9.999 url.open evil",
                                "0 0.000 print Ref.x\\\\y = \"a\\\\b\\n1 2.000 destroy X\"",
                                "0 0.000 print Ref.list = [\"\\u2028\", 1]",
                                "0 0.000 pref.set \\u001B]0;title\\u0007\\uFFFD",
                            }));
}
