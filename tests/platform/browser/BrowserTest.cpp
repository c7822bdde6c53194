/*
 * Checks which addresses may be opened and how they reach the system's opener. RecordingBrowser
 * stands in for a real browser and sorts addresses into opened and refused, while SystemBrowser is
 * run against a small script that records its arguments. The last part swaps the shared current
 * browser and resets it before the test ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/browser/Browser.h"

using namespace platform;

TEST(Browser, OnlyWebAddressesWithAHostAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
    { "https://localhost/topup", true },
    { "HTTP://127.0.0.1:8080/a?b=c", true },
    { "http://", false },
    { "https:///etc/passwd", false },
    { "file:///etc/passwd", false },
    { "javascript:alert(1)", false },
    { "shop", false },
    { "--help", false },
    { "https://a b", false },
    { "https://host/\npath", false },
    { "", false },
    { "ftp://host/x", false },
  };
  RecordingBrowser fake;
  // The rule function and open must agree on each address, so a caller that skips isWebAddress
  // still meets the same rule.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(isWebAddress(c.url), c.ok);
    EXPECT_EQ(fake.open(c.url), c.ok);
  }
  // Two of the twelve cases are allowed and ten refused; a refused address must not show up among
  // the opened.
  EXPECT_EQ(fake.opened().size(), 2u);
  EXPECT_EQ(fake.refused().size(), 10u);
}

TEST(Browser, SystemBrowserPassesTheAddressAsOneArgumentWithoutAShell) {
  // A stand-in opener that writes its arguments to a file: shell characters in the address must arrive unchanged
  // and run nothing.
  auto dir = std::filesystem::temp_directory_path() / ("dw_browser_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto script = dir / "opener";
  auto out = dir / "args";
  auto marker = dir / "pwned";
  {
    std::ofstream s(script);
    // The script writes to a temporary name and then renames it, so the loop below cannot find a
    // half-written file.
    s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << ".tmp'\nmv '" << out.string() << ".tmp' '"
      << out.string() << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  std::string url = "https://localhost/a?x=1;touch${IFS}" + marker.string() + "&y=$(id)";
  SystemBrowser browser(script.string());
  ASSERT_TRUE(browser.open(url));
  // The opener runs as its own process, so the test polls for up to 200 * 10 ms, about two
  // seconds.
  for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The leading 1 is the argument count, which proves that the address was not split.
  EXPECT_EQ(args, "1|" + url + "|");
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_FALSE(browser.open("file:///etc/passwd"));

  auto fake = std::make_shared<RecordingBrowser>();
  Browser::setCurrent(fake);
  EXPECT_TRUE(Browser::current().open("https://localhost/x"));
  EXPECT_EQ(fake->opened().size(), 1u);
  Browser::setCurrent(nullptr);
  std::filesystem::remove_all(dir);
}
