/*
 * Checks how data-set windows are handed to a separate batch inversion program: which windows can
 * be listed, what the list file holds, and how the program is found and started. The fixture's
 * temporary folder plays the folder the program was started from, and most tests pass their
 * windows through Launch into LanciaInversioneBatch. Three doubles catch the results: the launcher
 * records starts, the scripted prompts record refusals, and info_ takes the message text. Windows
 * have to be made before Launch, because making one also writes its control file.
 */
#include "inversion/BatchHandOver.h"

#include "common/TextInput.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

// Records how programs are started; a start either succeeds or fails as set.
class RecordingLauncher : public ProcessLauncher
{
public:
    // The request is stored before the answer is given, so a start set to fail is recorded as
    // well.
    bool StartDetached(const ProcessRequest& request) override
    {
        detached.push_back(request);
        return starts;
    }
    // Kept apart from detached so that a test can show the batch start did not wait for the
    // program.
    std::optional<int> RunAndWait(const ProcessRequest& request, int) override
    {
        waited.push_back(request);
        return 0;
    }

    // Has to be set before Launch to have an effect; true lets each start succeed.
    bool starts = true;
    std::vector<ProcessRequest> detached;
    std::vector<ProcessRequest> waited;
};

class BatchListTest : public ::testing::Test
{
protected:
    // The folders exist from the outset, so that paths such as "a/../b/" lead somewhere on disk
    // and control files can be written into them.
    BatchListTest()
    {
        std::filesystem::create_directories(folder_.File("a"));
        std::filesystem::create_directories(folder_.File("b"));
    }

    // Names the list without making it; the file appears when a test writes it or Launch does.
    std::string List() const { return folder_.File("batch.ent"); }
    /// The folder the program was started from.
    std::string Start() const { return folder_.Path().string() + "/"; }
    /// A data-set window on `folder` & `root`; its control file made when `withControlFile`.
    FinestraBatch Window(const std::string& folder, const std::string& root,
                         bool withControlFile = true) const
    {
        if (withControlFile)
        {
            // Joining an absolute right-hand path discards the left one, so "a/" and the whole
            // path of a give the same control file.
            const std::filesystem::path ctl =
                std::filesystem::path(Start()) / (folder + root + ".CTL");
            // Write takes names below the temporary folder, so the whole path is turned back into
            // one, such as "b/q2.CTL".
            folder_.Write(std::filesystem::relative(ctl, folder_.Path()).string(), "control\r\n");
        }
        return {folder + root + ".bin", folder, root};
    }
    void Launch(const std::vector<FinestraBatch>& windows, const std::string& list)
    {
        LanciaInversioneBatch(windows, list, Start(), "/prog/", launcher_, ask_,
                              [this](const std::string& text) { info_ = text; });
    }

    test::TempFolder folder_;
    RecordingLauncher launcher_;
    ScriptedPrompts ask_;
    // The last message wins, and nothing clears it between two launches of one test.
    std::string info_;
};

// However its file was named (a whole path, a folder relative to where the program was
// started, a bare name), a window with a control file is listed by whole paths.
TEST_F(BatchListTest, EveryWindowWithAControlFileIsListedByWholePaths)
{
    const std::string start = Start();
    // The last two windows are the ones not to be listed: one lacks its control file, the other
    // has neither folder nor root.
    const struct
    {
        FinestraBatch window;
        std::string listed; ///< "" for none
    } cases[] = {
        {Window(start + "a/", "p1"), start + "a/p1"},
        {Window("b/", "q2"), start + "b/q2"},
        {Window("./b/", "r3"), start + "b/r3"},
        {Window("a/../b/", "s4"), start + "b/s4"},
        {Window("", "bare"), start + "bare"},
        {Window("a/", "no_control", false), ""},
        {{"3D", "", ""}, ""},
    };
    for (const auto& c : cases)
    {
        // No result is turned into "", so a single expected text serves both outcomes.
        const std::optional<std::string> radice = RadiceBatch(c.window, start);
        EXPECT_EQ(radice.value_or(""), c.listed) << c.window.Caption;
    }
}

TEST_F(BatchListTest, ListsEveryDataSetWindowAndStartsTheProgramDetached)
{
    // A list is already there, so the comparison of the whole file shows that it is replaced and
    // not added to.
    folder_.Write("batch.ent", "stale list that is longer than the new one\r\n");
    const std::string start = Start();
    Launch({Window(start + "a/", "p1"), Window("", "relative"), Window(start + "b/", "q2")},
           List());

    EXPECT_EQ(ReadFileBytes(List()), " 3 \r\n" + start + "a/p1.CTL\r\n" + start + "a/p1.ECH\r\n" +
                                         start + "a/p1.IMA\r\n" + start + "relative.CTL\r\n" +
                                         start + "relative.ECH\r\n" + start + "relative.IMA\r\n" +
                                         start + "b/q2.CTL\r\n" + start + "b/q2.ECH\r\n" + start +
                                         "b/q2.IMA\r\n");
    ASSERT_EQ(launcher_.detached.size(), 1u);
    EXPECT_EQ(launcher_.detached[0].Program, "/prog/orvinta");
    EXPECT_TRUE(launcher_.detached[0].Arguments.empty());
    EXPECT_TRUE(launcher_.waited.empty());
    EXPECT_TRUE(ask_.History().empty());
    EXPECT_TRUE(info_.empty());
}

// A window without its control file is left out and named; with none left to list, no list is
// written (an older one stays), nothing starts, and the message says why.
TEST_F(BatchListTest, WindowsWithoutAControlFileAreLeftOutAndNoneLeftIsRefused)
{
    Launch({Window("a/", "p1"), Window("b/", "q2", false)}, List());
    EXPECT_EQ(info_, "Not in the batch list, no control file: b/q2.CTL");
    // The count covers the windows written, 1, and not the 2 handed over.
    EXPECT_EQ(SplitFileLines(ReadTextFile(List())).front(), " 1 ");
    ASSERT_EQ(launcher_.detached.size(), 1u);

    // The list of the successful launch is the reference that both refusals below must leave byte
    // for byte.
    const std::string older = ReadFileBytes(List());
    for (const std::vector<FinestraBatch>& windows :
         {std::vector<FinestraBatch>{}, std::vector<FinestraBatch>{Window("b/", "q2", false)}})
    {
        // Cleared each round, so the one entry expected belongs to this launch. The launcher's
        // record is kept, and its size stays at the 1 of the first launch.
        ask_.ClearHistory();
        Launch(windows, List());
        ASSERT_EQ(ask_.History().size(), 1u) << windows.size();
        EXPECT_EQ(ask_.History()[0].text, kNothingToInvert);
        EXPECT_EQ(launcher_.detached.size(), 1u) << "nothing more started";
        EXPECT_EQ(ReadFileBytes(List()), older);
    }
}

TEST_F(BatchListTest, AListThatCannotBeWrittenStartsNothing)
{
    std::filesystem::create_directory(folder_.File("taken"));
    // A plain file where the list's folder would be made.
    folder_.Write("plain", "x");
    // The window has its control file, so a refusal can come from the list alone.
    const FinestraBatch window = Window("a/", "p1");
    for (const std::string& list :
         {folder_.File("taken"), folder_.File("plain/batch.ent"), std::string()})
    {
        ask_.ClearHistory();
        Launch({window}, list);

        ASSERT_EQ(ask_.History().size(), 1u) << list;
        EXPECT_EQ(ask_.History()[0].text, "Error creating list file");
        EXPECT_TRUE(launcher_.detached.empty()) << list;
    }
    // The folder in the list's place must survive the attempt to write there.
    EXPECT_TRUE(std::filesystem::is_directory(folder_.File("taken")));
}

TEST_F(BatchListTest, AFreshHomeGetsTheListsFolder)
{
    // The user's settings folder of a home that never ran the program.
    const std::string list = folder_.File("home/.config/resivo/batch.ent");
    // None of the folders home, .config and resivo exists yet, so the whole chain has to be made
    // before the file.
    Launch({Window("a/", "p1")}, list);

    EXPECT_TRUE(ask_.History().empty());
    const std::string stem = Start() + "a/p1";
    EXPECT_EQ(ReadFileBytes(list),
              " 1 \r\n" + stem + ".CTL\r\n" + stem + ".ECH\r\n" + stem + ".IMA\r\n");
    EXPECT_EQ(launcher_.detached.size(), 1u);
}

TEST(BatchProgram, FoundBesideTheProgramThenInTheBuildTreeThenOnThePath)
{
    namespace fs = std::filesystem;
    test::TempFolder folder;
    // Makes the parent folders first, then the file, then its execute bit: permissions can be set
    // only on a file that exists.
    const auto program = [&](const std::string& relative, bool runnable = true)
    {
        fs::create_directories(fs::path(folder.File(relative)).parent_path());
        const std::string path = folder.Write(relative, "#!/bin/sh\n");
        if (runnable)
        {
            fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
        }
        return path;
    };
    const std::string installed = folder.File("installed") + "/";
    const std::string build = folder.File("build/apps/resivo") + "/";
    fs::create_directories(installed);
    fs::create_directories(build);
    program("installed/orvinta");
    // Lies in a sibling of the program's folder: from build/apps/resivo/ one level up, then
    // orvinta/orvinta.
    const std::string built = program("build/apps/orvinta/orvinta");
    const std::string onPath = program("bin/orvinta");
    // A file of the right name that may not be run has to be passed over in the search.
    program("notrun/orvinta", false);
    const std::string bin = folder.File("bin");
    const std::string notRun = folder.File("notrun");
    const std::string empty = folder.File("nothing") + "/";
    fs::create_directories(empty);

    struct Case
    {
        std::string percorsoProgramma;
        std::string searchPath;
        std::string found;
    };
    // The first two cases also offer bin, which must lose to the nearer program. With nothing
    // found, the answer is the name beside the program, whether or not such a file exists.
    const std::vector<Case> cases = {
        {installed, bin, installed + "orvinta"},
        {build, bin, built},
        {empty, notRun + ":" + bin, onPath},
        // Empty and relative entries of the search path name no folder.
        {empty, ":relative:" + notRun, empty + "orvinta"},
        {empty, "", empty + "orvinta"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ProgrammaBatch(c.percorsoProgramma, c.searchPath), c.found)
            << c.percorsoProgramma << " | " << c.searchPath;
    }
}

TEST_F(BatchListTest, AProgramThatCannotStartIsReported)
{
    // The list can be written here, so the failure comes from the start itself and is told through
    // the message callback, not through a prompt as an unwritable list is.
    launcher_.starts = false;
    Launch({Window("a/", "p1")}, List());
    EXPECT_EQ(info_, "Error starting /prog/orvinta");
    EXPECT_TRUE(ask_.History().empty());
}

} // namespace
} // namespace resivo
