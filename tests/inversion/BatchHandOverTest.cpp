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
    for (const std::string& list :
         {folder_.File("taken"), folder_.File("missing/batch.ent"), std::string()})
    {
        ask_.ClearHistory();
        Launch({{"/a/p1.bin", "/a/", "p1"}}, list);

        ASSERT_EQ(ask_.History().size(), 1u) << list;
        EXPECT_EQ(ask_.History()[0].text, "Error creating list file");
        EXPECT_TRUE(launcher_.detached.empty()) << list;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_.File("taken")));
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
