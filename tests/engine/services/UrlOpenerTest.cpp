/*
 * Checks which addresses UrlOpener accepts and how it hands them to an external program. Record
 * mode notes the command without starting anything; launch mode runs a real child process, here a
 * small shell script that reports the arguments it got. In both modes an address must pass check()
 * first, and an accepted one travels as a single argument that no shell interprets. The same list
 * of refused addresses is run through both modes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "ServicesTestSupport.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/UrlOpener.hpp"

using namespace eng;

namespace {

struct Refused {
    std::string url;
    // Part of the expected message. An empty string is found in any text, so those cases require
    // only that some reason is given.
    const char* reason;
};

std::vector<Refused> refusedCases() {
    // The embedded NUL needs the explicit length: 20 characters of address, the NUL and the x make
    // 22, where a plain C string would stop at the NUL. The overlong case has 20 + 2029 = 2049
    // characters, one past the limit.
    return {
        {"javascript:alert(1)", "only http and https"},
        {"file:///etc/passwd", "only http and https"},
        {"ftp://example.com/x", "only http and https"},
        {"intent://scan/#Intent;scheme=zxing;end", "only http and https"},
        {"mailto:someone@example.com", ""},
        {"http://", "no host"},
        {"https:///path", "no host"},
        {"http://:80/", ""},
        {"https:example.com", ""},
        {"//example.com/x", ""},
        {"", "empty"},
        {"https://example.com/a b", "whitespace"},
        {"https://x;rm -rf", "whitespace"},
        {"https://example.com/\nxdg-open file:///etc", "whitespace or a control character"},
        {"https://example.com/\t", "whitespace"},
        {std::string("https://example.com/\0x", 22), "control character"},
        {"https://example.com/\x7f", "control character"},
        {"https://ex\xc3\xa4mple.com/", "outside printable ASCII"},
        {"https://example.com/\xc2\xa0", "outside printable ASCII"},
        {"https://example.com/" + std::string(2049 - 20, 'a'), "more than 2048"},
        {"https://x;rm-rf/", ""},  // not a host name
    };
}

TEST(UrlOpenerTest, RefusesEverythingButPlainWebAddresses) {
    UrlOpener opener;
    opener.setMode(UrlOpener::Mode::Record);
    for (const auto& c : refusedCases()) {
        SCOPED_TRACE(c.url.substr(0, 60));
        const std::string why = UrlOpener::check(c.url);
        EXPECT_FALSE(why.empty());
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // Cleared for each case, so the log line found below must come from this address.
        Log::clear();
        EXPECT_FALSE(opener.open(c.url));
        EXPECT_TRUE(Log::contains("url opener: refused")) << "a refusal is logged";
    }
    EXPECT_TRUE(opener.opened().empty());
    EXPECT_TRUE(opener.launches().empty());
    EXPECT_EQ(opener.refused().size(), refusedCases().size());
}

TEST(UrlOpenerTest, RecordsAcceptedAddressesAsOneArgument) {
    // 20 + 2028 = 2048 characters, the longest address still accepted.
    const std::string longest = "https://example.com/" + std::string(2048 - 20, 'a');
    ASSERT_EQ(longest.size(), 2048u);
    const std::vector<std::string> accepted = {
        "http://example.com",
        "HTTPS://Example.COM/path?q=1&r=2#frag",
        "https://play.example.com/store/apps/details?id=com.strikeforce.game",
        "http://127.0.0.1:8080/x",
        "https://example.com/x;rm%20-rf&$(reboot)`id`|cat>/tmp/y'\"",
        longest,
    };
    UrlOpener opener;  // record mode is the default
    ASSERT_EQ(opener.mode(), UrlOpener::Mode::Record);
    for (const auto& url : accepted) {
        SCOPED_TRACE(url.substr(0, 60));
        EXPECT_EQ(UrlOpener::check(url), "");
        EXPECT_TRUE(opener.open(url));
    }
    ASSERT_EQ(opener.opened(), accepted);
    ASSERT_EQ(opener.launches().size(), accepted.size());
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        // Two entries, the program and the address: shell characters in the address must not split
        // it further.
        ASSERT_EQ(opener.launches()[i].size(), 2u);
        EXPECT_EQ(opener.launches()[i][0], "xdg-open");
        EXPECT_EQ(opener.launches()[i][1], accepted[i]);
    }
    EXPECT_EQ(opener.runningChildren(), 0u) << "record mode launches nothing";
}

// A stand-in for xdg-open that writes its argument count and arguments.
struct FakeOpener : ::testing::Test {
    svc_test::TempDir dir;
    std::string out;
    UrlOpener opener;

    void SetUp() override {
        out = dir.file("args.txt");
        const std::string script = dir.file("fake-open");
        // The script writes to a temporary name and then renames it, so args.txt appears only when
        // complete and a waiting test cannot read half of it. It must also be made executable
        // before it can be launched.
        svc_test::writeFile(script,
                            "#!/bin/sh\n"
                            "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$0.tmp\"\n"
                            "mv \"$0.tmp\" \"" + out + "\"\n");
        ::chmod(script.c_str(), 0755);
        opener.setMode(UrlOpener::Mode::Launch);
        opener.setProgram(script);
    }
};

TEST_F(FakeOpener, LaunchesWithTheAddressAsOneArgumentAndReapsTheChild) {
    const std::string url = "https://example.com/x;rm%20-rf&$(touch%20pwned)`id`|cat";
    ASSERT_TRUE(opener.open(url));
    // Each round reaps first and then checks. Both conditions are needed: the output can exist
    // while the child has yet to exit or be reaped.
    ASSERT_TRUE(svc_test::waitFor([&] { return std::filesystem::exists(out) && opener.runningChildren() == 0; },
                                  [&] { opener.reapChildren(); }));
    // The script prints the argument count, then each argument in brackets, so "1" and the
    // unchanged address show that nothing was split or expanded.
    EXPECT_EQ(svc_test::readFile(out), "1\n[" + url + "]\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
}

TEST_F(FakeOpener, RefusedAddressesNeverStartTheProgram) {
    for (const auto& c : refusedCases()) EXPECT_FALSE(opener.open(c.url));
    EXPECT_EQ(opener.runningChildren(), 0u);
    EXPECT_TRUE(opener.launches().empty());
    // Give a wrongly started child time to write.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(UrlOpenerLaunch, MissingProgramIsLoggedNotFatal) {
    UrlOpener opener;
    opener.setMode(UrlOpener::Mode::Launch);
    opener.setProgram("/nonexistent/sf-no-such-opener");
    Log::clear();
    // A program that cannot be started makes open() itself return false, and the address is not
    // listed as opened.
    EXPECT_FALSE(opener.open("https://example.com/"));
    EXPECT_TRUE(Log::contains("could not start")) << "logged";
    EXPECT_TRUE(opener.opened().empty());
}

}  // namespace
