#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

using namespace deepdeck;

namespace {

ParsedCommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "deepdeck");
    return readCommandLine(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(CommandLine, ParsesTheHeadlessFlags) {
    ParsedCommandLine p =
        parse({"--headless", "--store", "/tmp/x.sqlite", "--lang", "ko", "--seed", "12", "--assets", "/opt/dd"});
    ASSERT_FALSE(p.exitCode) << p.message;
    EXPECT_TRUE(p.commandLine.headless);
    EXPECT_EQ(p.commandLine.storePath, "/tmp/x.sqlite");
    EXPECT_EQ(p.commandLine.language, "ko");
    EXPECT_EQ(p.commandLine.seed, 12u);
    EXPECT_EQ(p.commandLine.assetsDir, "/opt/dd");
    EXPECT_FALSE(p.commandLine.scriptPath);
}

TEST(CommandLine, BadFlagsEndWithStatusTwoAndAClearMessage) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    for (const Case& c : {Case{{"--bogus"}, "--bogus"}, Case{{"--lang", "fr"}, "fr"},
                          Case{{"--seed", "many"}, "many"}, Case{{"--store"}, "--store"},
                          Case{{"--headless", "--script", "/no/such/file"}, "/no/such/file"},
                          Case{{"--render"}, "--render needs --headless"},
                          Case{{"--check", "/dev/null"}, "--check needs --headless"},
                          Case{{"--headless", "--check", "/dev/null", "--script", "/dev/null"}, "cannot go together"}}) {
        ParsedCommandLine p = parse(c.args);
        SCOPED_TRACE(c.mentions);
        ASSERT_TRUE(p.exitCode);
        EXPECT_EQ(*p.exitCode, 2);
        EXPECT_NE(p.message.find(c.mentions), std::string::npos) << p.message;
    }
}

TEST(CommandLine, HelpEndsWithStatusZeroAndListsTheFlags) {
    ParsedCommandLine p = parse({"--help"});
    ASSERT_TRUE(p.exitCode);
    EXPECT_EQ(*p.exitCode, 0);
    for (const char* flag : {"--headless", "--store", "--lang", "--seed", "--script", "--version"}) {
        EXPECT_NE(p.message.find(flag), std::string::npos) << flag;
    }
    // Each value by its name alone, without CLI11's description of the check beside it.
    EXPECT_NE(p.message.find("--script FILE "), std::string::npos) << p.message;
    EXPECT_NE(p.message.find("--lang en|ko "), std::string::npos) << p.message;
    EXPECT_EQ(p.message.find("FILE:"), std::string::npos) << p.message;
    EXPECT_EQ(p.message.find(":{"), std::string::npos) << p.message;
}

TEST(CommandLine, VersionEndsWithStatusZeroAndNamesTheRulesFingerprint) {
    ParsedCommandLine p = parse({"--version"});
    ASSERT_TRUE(p.exitCode);
    EXPECT_EQ(*p.exitCode, 0);
    EXPECT_TRUE(std::regex_match(p.message, std::regex(R"(deepdeck \d+\.\d+\.\d+ \(rules r\d+-[0-9a-f]{16}\))")))
        << p.message;
}
