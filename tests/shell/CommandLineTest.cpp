/*
 * Checks how program arguments become one path and how that path is opened once. TakeCommandLine
 * stores the path and raises FileDaAprire if it is not empty; OpenCommandLineFile then hands the
 * path to the file dialog and runs the opening action. The flag is what links the two, so the
 * first must run before the second, and a repeated activation finds it cleared.
 */
#include "shell/CommandLine.h"
#include "common/Error.h"
#include "shell/SaveOpen.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

TEST(CommandLineTest, ArgumentsGiveOnePath)
{
    // Arguments are joined with one blank, which restores a path that was split at its space.
    // Quotes and the blanks around or just inside them are then removed, and what remains may be
    // empty.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"\"/d/L 1.bin\""}, "/d/L 1.bin"},
        {{"/d/L", "1.bin"}, "/d/L 1.bin"},
        {{"/d/a.bin"}, "/d/a.bin"}, // unquoted: opens whole
        {{"a"}, "a"},               // a one-character name is a name
        {{"  \"/d/x.bin\"  "}, "/d/x.bin"},
        {{"\" /d/y.bin \""}, "/d/y.bin"},
        {{"/dati/città.bin"}, "/dati/città.bin"},
        {{}, ""},
        {{"   ", " "}, ""},
        {{"\""}, ""}, // a lone quote
        {{"\"\""}, ""},
    };
    for (const auto& [arguments, expected] : cases)
    {
        EXPECT_EQ(CommandLinePath(arguments), expected) << expected;
        CommandLineState state;
        TakeCommandLine(state, arguments);
        EXPECT_EQ(state.RigaComando, expected);
        EXPECT_EQ(state.FileDaAprire, expected.empty() ? 0 : 1);
    }
}

TEST(CommandLineTest, FirstActivationOpensTheFileOnce)
{
    ScriptedFileDialog backend;
    SaveOpen dialogoFile(backend);
    CommandLineState state;
    TakeCommandLine(state, {"/d/L", "1.bin"});
    int opened = 0;
    OpenCommandLineFile(state, dialogoFile, [&] { ++opened; });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(dialogoFile.FileName(), "/d/L 1.bin");
    EXPECT_EQ(dialogoFile.Tag(), "L 1.bin");
    EXPECT_EQ(state.FileDaAprire, 0);
    // The same state is passed again: only the cleared flag prevents a second opening, as the path
    // itself is still stored.
    OpenCommandLineFile(state, dialogoFile, [&] { ++opened; });
    EXPECT_EQ(opened, 1);
}

TEST(CommandLineTest, TagIsTheTextAfterTheLastSeparator)
{
    ScriptedFileDialog backend;
    SaveOpen dialogoFile(backend);
    dialogoFile.SetTag("old");
    CommandLineState state;
    TakeCommandLine(state, {"C:\\d\\a.bin"});
    // An empty action is accepted: the dialog still receives the name and the tag.
    OpenCommandLineFile(state, dialogoFile, {});
    EXPECT_EQ(dialogoFile.Tag(), "a.bin");

    // A bare name leaves Tag as it was.
    TakeCommandLine(state, {"\"b.bin\""});
    OpenCommandLineFile(state, dialogoFile, {});
    EXPECT_EQ(dialogoFile.Tag(), "a.bin");
    EXPECT_EQ(dialogoFile.FileName(), "b.bin");
}

TEST(CommandLineTest, AFailingOpeningStillClearsTheFlag)
{
    ScriptedFileDialog backend;
    SaveOpen dialogoFile(backend);
    CommandLineState state;
    TakeCommandLine(state, {"/d/a.bin"});
    int activations = 0;
    // The inner call finds the flag already down, so it must be cleared before the action runs,
    // not after it. The error raised next stays inside OpenCommandLineFile, since nothing here
    // catches it.
    OpenCommandLineFile(state, dialogoFile,
                        [&]
                        {
                            // An activation while the file opens opens nothing more.
                            OpenCommandLineFile(state, dialogoFile, [&] { ++activations; });
                            Raise(ErrorKind::CannotOpen, "missing", "/d/a.bin");
                        });
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(state.FileDaAprire, 0);
    // Nothing waits: an empty command line opens nothing.
    CommandLineState none;
    TakeCommandLine(none, {" "});
    OpenCommandLineFile(none, dialogoFile, [&] { ++activations; });
    EXPECT_EQ(activations, 0);
}

} // namespace
} // namespace resivo
