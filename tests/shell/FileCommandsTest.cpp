/*
 * Checks the file commands of the main window: what each one shows in the open dialog and leaves
 * behind, and how a chosen file name is then judged. A scripted dialog answers in place of the
 * user, so one command can be run with both OK and Cancel. Project files are written to a
 * temporary folder, because finding their data file depends on which files exist there. The last
 * two cases look at names alone and need no file.
 */
#include "shell/FileCommands.h"
#include "shell/StartUp.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace resivo
{
namespace
{

// Gives each test a dialog already set up with the main filter list. dialog_ is built on backend_,
// so backend_ has to be declared before it.
class FileCommandsTest : public ::testing::Test
{
protected:
    FileCommandsTest() { ImpostaDialogoPrincipale(dialog_, "/opt/resivo/"); }

    ScriptedFileDialog backend_;
    SaveOpen dialog_{backend_};
    std::string tipo_;
};

TEST_F(FileCommandsTest, EachCommandSetsItsDialogTagAndInstrumentKind)
{
    struct Row
    {
        const char* command;
        const char* title;
        int filter;
        /// The first entry of the list the dialog showed.
        const char* firstFilter;
        // When true, OK puts the chosen file's name without its folder into the dialog's tag; when
        // false, the tag keeps what it had. Cancel leaves the tag alone in both cases.
        bool tagFromTitle;
        /// TipoStrumento after OK and after Cancel, starting from "PASI".
        const char* tipoAfterOk;
        const char* tipoAfterCancel;
    };
    const std::vector<Row> rows = {
        {"Apri_Click", "Open New Data File", 1, "Binary IRIS Files [BIN]", true, "", ""},
        {"LoadTextSequence_Click", "Open New Data File (Sequence)", 11, "Binary IRIS Files [BIN]",
         false, "", ""},
        {"CaricaUnCTL", "Load New CTL File", 2, "Binary IRIS Files [BIN]", true, "", ""},
        {"Leggigrimis_Click", "Select GridMeasurement File", 5, "Binary IRIS Files [BIN]", false,
         "", ""},
        {"LoadMatrix_Click", "Select Matrix File (X,Z, V)", 6, "Binary IRIS Files [BIN]", false, "",
         ""},
        {"FileMAE_Click", "Open New Data File (.TSV)", 1, "MAE [TSV]", true, "MAE", "PASI"},
        {"FilePASI_Click", "Open New Data File (.PAS)", 1, "PASI [PAS]", true, "PASI", "PASI"},
        {"OpenRsvx_Click", "Select Resivo File", 3, "Binary IRIS Files [BIN]", false, "", ""},
    };
    // Taken before any command runs, because a command such as FileMAE_Click shows a list of its
    // own and must put this one back.
    const std::string mainList = dialog_.Filter();
    ASSERT_EQ(dialog_.Filters().size(), 14u);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.command);
        const FileCommand* command = FindFileCommand(row.command);
        ASSERT_NE(command, nullptr);
        // OK runs before Cancel on the same dialog, so the empty file name expected after Cancel
        // also shows that the name from the OK run has been cleared.
        for (const bool ok : {true, false})
        {
            // Tag and kind are set again for each run, so a value left by the run before cannot
            // pass for one this command set.
            tipo_ = "PASI";
            dialog_.SetTag("before");
            if (ok)
            {
                backend_.Choose({"/survey/L 1.dat"});
            }
            else
            {
                backend_.Cancel();
            }
            EXPECT_EQ(ChooseFile(*command, dialog_, tipo_), ok);
            const FileDialogRequest& shown = backend_.Requests().back();
            EXPECT_EQ(shown.Title, row.title);
            EXPECT_EQ(shown.FilterIndex, row.filter);
            EXPECT_EQ(shown.Filters.front().Description, row.firstFilter);
            EXPECT_EQ(dialog_.Tag(), ok && row.tagFromTitle ? "L 1.dat" : "before");
            EXPECT_EQ(tipo_, ok ? row.tipoAfterOk : row.tipoAfterCancel);
            EXPECT_EQ(dialog_.FileName(), ok ? "/survey/L 1.dat" : "");
            // The main filter list is the same after every command.
            EXPECT_EQ(dialog_.Filter(), mainList);
        }
    }
}

TEST_F(FileCommandsTest, ProjectFileNamesItsDataFileOnTheSecondLine)
{
    test::TempFolder folder("project");
    const std::string dataPath = "/survey/L 1.bin";
    struct Case
    {
        const char* name;
        std::string bytes;
        // No value means that the file names no data file at all. An empty second line is
        // different: it gives a value that holds an empty string.
        std::optional<std::string> dataFile;
    };
    // The binary case passes its length of 7 because the text holds zero bytes, and a plain
    // literal would end at the first one. It does have a second line, but one with a zero byte in
    // it, and that is not taken as a path.
    const std::vector<Case> cases = {
        {"crlf.rsvx", "RESIVO PROJECT\r\n" + dataPath + "\r\nmore\r\n", dataPath},
        {"lf.rsvx", "RESIVO PROJECT\n" + dataPath + "\n", dataPath},
        {"no_end.rsvx", "RESIVO PROJECT\r\n" + dataPath, dataPath},
        {"empty_second.rsvx", "RESIVO PROJECT\r\n\r\n", ""},
        {"one_line.rsvx", "RESIVO PROJECT\r\n", std::nullopt},
        {"empty.rsvx", "", std::nullopt},
        {"binary.rsvx", std::string("\x01\x00\x02\r\n\x00\x7F", 7), std::nullopt},
        // A project kept with its files names them from its own folder.
        {"relative.rsvx", "<DATA FILE>\r\nL1.bin\r\n", (folder.Path() / "L1.bin").string()},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ProjectDataFile(folder.Write(c.name, c.bytes)), c.dataFile) << c.name;
    }
    // A project file that cannot be found gives no value and does not raise.
    EXPECT_EQ(ProjectDataFile((folder.Path() / "missing.rsvx").string()), std::nullopt);
}

TEST_F(FileCommandsTest, AProjectHandedOnFindsItsDataBesideIt)
{
    test::TempFolder folder("handed");
    // The subfolder has to exist before L2.bin is written into it.
    std::filesystem::create_directories(folder.Path() / "data");
    const std::string beside = folder.Write("L1.bin", "data");
    const std::string below = folder.Write("data/L2.bin", "data");
    struct Case
    {
        const char* name;
        std::string stored;
        std::string dataFile;
    };
    // For a stored path that is gone, the last part of the name is looked for in the project's
    // folder, so C:\survey\L1.bin finds L1.bin there. This has to work for backslashes on every
    // platform.
    const std::vector<Case> cases = {
        // Written from the project's folder, as the program now writes it.
        {"relative.rsvx", "data/L2.bin", below},
        // Older projects: the path where the data was, gone on this machine.
        {"gone_absolute.rsvx", "/no/such/survey/L1.bin", beside},
        {"gone_windows.rsvx", "C:\\survey\\L1.bin", beside},
        {"gone_caption.rsvx", "no/such/folder/L1.bin", beside},
        // The stored path still there wins over a file beside the project.
        {"absolute_there.rsvx", below, below},
        // Nowhere to be found: the stored path, for the error to name.
        {"nowhere.rsvx", "/no/such/survey/L9.bin", "/no/such/survey/L9.bin"},
    };
    for (const Case& c : cases)
    {
        const std::string project =
            folder.Write(c.name, "<DATA FILE>\r\n" + c.stored + "\r\n<RESULTS FILES>\r\n");
        EXPECT_EQ(ProjectDataFile(project), c.dataFile) << c.name;
    }
}

TEST_F(FileCommandsTest, AProjectFileIsKnownByItsExtensionInAnyCase)
{
    for (const char* name : {"/a/L1.RSVX", "L1.rsvx", "x.RsVx"})
    {
        EXPECT_TRUE(IsProjectFileName(name)) << name;
    }
    // Only the last extension counts, so L1.RSVX.bin is no project, and RSVX without a dot is a
    // bare name with no extension.
    for (const char* name : {"/a/L1.bin", "RSVX", "L1.RSVX.bin", ""})
    {
        EXPECT_FALSE(IsProjectFileName(name)) << name;
    }
}

TEST_F(FileCommandsTest, AUrfFileIsRefusedByItsExtensionInAnyCase)
{
    for (const char* name : {"/a/L1.URF", "L1.urf", "x.UrF"})
    {
        EXPECT_EQ(NoReaderFor(name), "the program writes URF files but has no reader for them")
            << name;
    }
    // No value means that the name is not refused here.
    for (const char* name : {"/a/L1.bin", "URF", "L1.URF.bin", "/a/L1.STG", "L1.RSVX", ""})
    {
        EXPECT_EQ(NoReaderFor(name), std::nullopt) << name;
    }
}

} // namespace
} // namespace resivo
