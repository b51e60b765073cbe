// The engine's URL escaping, checked against an independent encoder.
#include "sdk/UrlEscaper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SDKModule::UrlEscaper;

// Expected texts computed, when the test was written, with Python's encoder:
//   urllib.parse.quote_plus(value_bytes, safe="()*"), then the two hex digits after each "%" lower-cased.
TEST(UrlEscaperTest, MatchesAnIndependentEncoder) {
  std::string allBytes;
  for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
  struct Case {
    std::string value, expected;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"A&B c", "A%26B+c"},
      {"a b/c", "a+b%2fc"},
      {"(x)*-._~", "(x)*-._~"},
      {R"({"k":"v"})", "%7b%22k%22%3a%22v%22%7d"},
      {"Grüße, 你好!", "Gr%c3%bc%c3%9fe%2c+%e4%bd%a0%e5%a5%bd%21"},
      {allBytes,
       "%00%01%02%03%04%05%06%07%08%09%0a%0b%0c%0d%0e%0f%10%11%12%13%14%15%16%17%18%19%1a%1b%1c%1d%1e%1f"
       "+%21%22%23%24%25%26%27()*%2b%2c-.%2f0123456789%3a%3b%3c%3d%3e%3f%40ABCDEFGHIJKLMNOPQRSTUVWXYZ"
       "%5b%5c%5d%5e_%60abcdefghijklmnopqrstuvwxyz%7b%7c%7d~%7f"
       "%80%81%82%83%84%85%86%87%88%89%8a%8b%8c%8d%8e%8f%90%91%92%93%94%95%96%97%98%99%9a%9b%9c%9d%9e%9f"
       "%a0%a1%a2%a3%a4%a5%a6%a7%a8%a9%aa%ab%ac%ad%ae%af%b0%b1%b2%b3%b4%b5%b6%b7%b8%b9%ba%bb%bc%bd%be%bf"
       "%c0%c1%c2%c3%c4%c5%c6%c7%c8%c9%ca%cb%cc%cd%ce%cf%d0%d1%d2%d3%d4%d5%d6%d7%d8%d9%da%db%dc%dd%de%df"
       "%e0%e1%e2%e3%e4%e5%e6%e7%e8%e9%ea%eb%ec%ed%ee%ef%f0%f1%f2%f3%f4%f5%f6%f7%f8%f9%fa%fb%fc%fd%fe%ff"},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlEscaper::EscapeURL(c.value), c.expected) << c.expected;
}

}  // namespace
