#include <gtest/gtest.h>

#include "mox/foundation/secrets.h"
#include "mox/foundation/visible_text.h"

namespace mox {
namespace {

TEST(VisibleText, ShowsWhatATerminalWouldObey) {
  const std::pair<std::string_view, const char*> kCases[] = {
      {"Čaša 1 l „€“", "Čaša 1 l „€“"},
      {"a\tb\r\nc", "a\\x09b\\x0D\\nc"},
      {"\x1B[2J\x7F", "\\x1B[2J\\x7F"},
      {std::string_view("\0", 1), "\\x00"},
      {"\xC2\x9B"
       "2J\xC2\xA0š",
       "\\u009B2J\xC2\xA0š"},
      {"1\u202E2\u2066\u200F\u061C\u2028\uFEFF", "1\\u202E2\\u2066\\u200F\\u061C\\u2028\\uFEFF"},
      {"\xFF\xC4", "\\xFF\\xC4"},
      {"\u200D\u2010\u2030", "\u200D\u2010\u2030"},
  };
  for (const auto& [text, visible] : kCases) EXPECT_EQ(VisibleText(text), visible);
  const std::string message = "a.csv:2: \"" + std::string(100'000, 'x') + "\" is not a number";
  const std::string shown = VisibleMessage(message);
  EXPECT_LT(shown.size(), 1000U);
  EXPECT_TRUE(shown.starts_with("a.csv:2: \"xx") && shown.ends_with("x\" is not a number")) << shown;
}

TEST(Secrets, AreBlankedInEveryForm) {
  Secrets secrets;
  secrets.Add("taj\"na/Č");
  secrets.Add("abc");  // so short that it is blanked as a word alone
  const std::pair<const char*, const char*> kCases[] = {
      {"key taj\"na/Č!", "key ***!"},
      {R"({"k":"taj\"na/Č"})", R"({"k":"***"})"},
      {R"({"k":"taj\"na\/\u010c"})", R"({"k":"***"})"},
      {"?k=taj%22na%2FČ abc", "?k=*** ***"},
      {"abcd xabc abc5 čabc a-abc.", "abcd xabc abc5 čabc a-***."},
      {"?k=taj%2522na%25252f%C4%8C", "?k=***"},  // encoded more than once
      {"?k=taj%22na/%C8 taj%22na/%C4", "?k=*** taj%22na/%C4"},
      {R"("{\"k\":\"taj\\\"na\\/\\u010C\"}")", R"("{\"k\":\"***\"}")"},
      {"taj&quot;na&#47;&#268; taj&#34;na/&#x10c;", "*** ***"},
      {"taj\"na/\xC8", "***"},  // in Windows-1250
      {"taj\"na taj\"na/ taj\"na/%", "taj\"na taj\"na/ taj\"na/%"},
      {"?k=taj%22na%2F%C4%8C a%62c", "?k=*** ***"},
      {"?k=taj%22na%2f%c4%8c", "?k=***"},
      {"dGFqIm5hL8SM", "***"},           // alone,
      {"OnRhaiJuYS/EjA==", "On***A=="},  // behind one byte,
      {"YTp0YWoibmEvxIw=", "YTp***w="},  // and behind two
  };
  for (const auto& [text, blanked] : kCases) EXPECT_EQ(secrets.Blanked(text), blanked);
}

TEST(Secrets, OfAddressesAreKnown) {
  const std::pair<const char*, const char*> kCases[] = {
      {"https://ana:tajna@host:8443/b2c", "https://ana:***@host:8443/b2c"},
      {"https://ana:taj%20na@host/", "https://ana:***@host/"},
      {"https://ana:taj na@ho st/", "https://ana:***@ho st/"},  // not valid, like the next ones
      {"https://ana:taj@na@host/", "https://ana:***@host/"},
      {"ana:tajna@host", "ana:***@host"},
      {"https:/ana:tajna@host", "https:***@host"},
      {"https://host:8443/b2c?oib=1234&ApiKey=abcd%2F1&x=12345#a",
       "https://host:8443/b2c?oib=1234&ApiKey=***&x=12345#a"},
      {"https://host/?token=&key", "https://host/?token=&key"},
  };
  for (const auto& [address, blanked] : kCases) {
    Secrets secrets;
    secrets.AddThoseOf(address);
    EXPECT_EQ(secrets.Blanked(address), blanked);
  }
}

}  // namespace
}  // namespace mox
