/*
 * Runs flag lists through the command-line parser by way of one helper, then checks either the
 * filled options or the exit code and its message.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <vector>

using namespace deepdeck;

namespace {

ParsedOptions parse(std::vector<const char*> args) {
    // The parser takes main's argument layout, so a program name goes in at index 0 and is
    // counted: {"--help"} arrives as two arguments.
    args.insert(args.begin(), "deepdeck");
    return parseOptions(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(Options, ParsesTheHeadlessFlags) {
    ParsedOptions p =
        parse({"--headless", "--store", "/tmp/x.sqlite", "--lang", "ko", "--seed", "12", "--assets", "/opt/dd"});
    ASSERT_FALSE(p.exitCode) << p.message;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.storePath, "/tmp/x.sqlite");
    EXPECT_EQ(p.options.language, "ko");
    EXPECT_EQ(p.options.seed, 12u);
    EXPECT_EQ(p.options.assetsDir, "/opt/dd");
    EXPECT_FALSE(p.options.scriptPath);
}

TEST(Options, BadFlagsEndWithStatusTwoAndAClearMessage) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    // The expected text is the rejected value, or the flag itself when it is unknown or, like
    // --store here, has no value after it.
    for (const Case& c : {Case{{"--bogus"}, "--bogus"}, Case{{"--lang", "fr"}, "fr"},
                          Case{{"--seed", "many"}, "many"}, Case{{"--store"}, "--store"},
                          Case{{"--headless", "--script", "/no/such/file"}, "/no/such/file"},
                          Case{{"--render"}, "--render needs --headless"}}) {
        ParsedOptions p = parse(c.args);
        SCOPED_TRACE(c.mentions);
        // An ASSERT, because the next line dereferences exitCode and must not run when it is
        // empty.
        ASSERT_TRUE(p.exitCode);
        EXPECT_EQ(*p.exitCode, 2);
        EXPECT_NE(p.message.find(c.mentions), std::string::npos) << p.message;
    }
}

TEST(Options, HelpEndsWithStatusZeroAndListsTheFlags) {
    ParsedOptions p = parse({"--help"});
    ASSERT_TRUE(p.exitCode);
    EXPECT_EQ(*p.exitCode, 0);
    for (const char* flag : {"--headless", "--store", "--lang", "--seed", "--script"}) {
        EXPECT_NE(p.message.find(flag), std::string::npos) << flag;
    }
}
