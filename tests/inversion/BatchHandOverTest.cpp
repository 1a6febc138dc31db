#include "inversion/BatchHandOver.h"

#include "common/TextInput.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    bool StartDetached(const ProcessRequest& request) override
    {
        detached.push_back(request);
        return starts;
    }
    std::optional<int> RunAndWait(const ProcessRequest& request, int) override
    {
        waited.push_back(request);
        return 0;
    }

    bool starts = true;
    std::vector<ProcessRequest> detached;
    std::vector<ProcessRequest> waited;
};

TEST(BatchHandOver, AbsoluteCaptionsAreListed)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/a/p1.bin", true},      {"C:\\a\\p1.bin", true}, {"d:/b/q2.bin", true}, {"p1.bin", false},
        {"ab\\c.bin", false},     {"C:p1.bin", false},     {"3D", false},         {"", false},
        {"Configuration", false},
    };
    for (const auto& [caption, listed] : cases)
    {
        EXPECT_EQ(CaptionAssoluta(caption), listed) << caption;
    }
}

class BatchListTest : public ::testing::Test
{
protected:
    std::string List() const { return folder_.File("batch.ent"); }
    void Launch(const std::vector<FinestraBatch>& windows, const std::string& list)
    {
        LanciaInversioneBatch(windows, list, "/prog/", launcher_, ask_,
                              [this](const std::string& text) { info_ = text; });
    }

    test::TempFolder folder_;
    RecordingLauncher launcher_;
    ScriptedPrompts ask_;
    std::string info_;
};

TEST_F(BatchListTest, ListsEveryDataSetWindowAndStartsTheProgramDetached)
{
    folder_.Write("batch.ent", "stale list that is longer than the new one\r\n");
    Launch(
        {{"/a/p1.bin", "/a/", "p1"}, {"relative.bin", "", "relative"}, {"/b/q2.bin", "/b/", "q2"}},
        List());

    EXPECT_EQ(ReadFileBytes(List()), " 2 \r\n/a/p1.CTL\r\n/a/p1.ECH\r\n/a/p1.IMA\r\n"
                                     "/b/q2.CTL\r\n/b/q2.ECH\r\n/b/q2.IMA\r\n");
    ASSERT_EQ(launcher_.detached.size(), 1u);
    EXPECT_EQ(launcher_.detached[0].Program, "/prog/orvinta");
    EXPECT_TRUE(launcher_.detached[0].Arguments.empty());
    EXPECT_TRUE(launcher_.waited.empty());
    EXPECT_TRUE(ask_.History().empty());
    EXPECT_TRUE(info_.empty());
}

TEST_F(BatchListTest, NoDataSetWindowWritesAnEmptyListAndStillStarts)
{
    folder_.Write("batch.ent", " 1 \r\n/old/x.CTL\r\n/old/x.ECH\r\n/old/x.IMA\r\n");
    Launch({{"3D", "", ""}}, List());

    EXPECT_EQ(ReadFileBytes(List()), " 0 \r\n");
    EXPECT_EQ(launcher_.detached.size(), 1u);
}

TEST_F(BatchListTest, AListThatCannotBeWrittenStartsNothing)
{
    std::filesystem::create_directory(folder_.File("taken"));
    // A plain file where the list's folder would be made.
    folder_.Write("plain", "x");
    for (const std::string& list :
         {folder_.File("taken"), folder_.File("plain/batch.ent"), std::string()})
    {
        ask_.ClearHistory();
        Launch({{"/a/p1.bin", "/a/", "p1"}}, list);

        ASSERT_EQ(ask_.History().size(), 1u) << list;
        EXPECT_EQ(ask_.History()[0].text, "Error creating list file");
        EXPECT_TRUE(launcher_.detached.empty()) << list;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_.File("taken")));
}

TEST_F(BatchListTest, AFreshHomeGetsTheListsFolder)
{
    // The user's settings folder of a home that never ran the program.
    const std::string list = folder_.File("home/.config/resivo/batch.ent");
    Launch({{"/a/p1.bin", "/a/", "p1"}}, list);

    EXPECT_TRUE(ask_.History().empty());
    EXPECT_EQ(ReadFileBytes(list), " 1 \r\n/a/p1.CTL\r\n/a/p1.ECH\r\n/a/p1.IMA\r\n");
    EXPECT_EQ(launcher_.detached.size(), 1u);
}

TEST(BatchProgram, FoundBesideTheProgramThenInTheBuildTreeThenOnThePath)
{
    namespace fs = std::filesystem;
    test::TempFolder folder;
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
    const std::string built = program("build/apps/orvinta/orvinta");
    const std::string onPath = program("bin/orvinta");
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
    launcher_.starts = false;
    Launch({}, List());
    EXPECT_EQ(info_, "Error starting /prog/orvinta");
    EXPECT_TRUE(ask_.History().empty());
}

} // namespace
} // namespace resivo
