// Commands that cannot act say why in the status bar, and Exit asks before edits that no file
// holds are lost.
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"
#include "ui/ProgramWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace resivo
{
namespace
{

class CommandFeedbackTest : public test::ProgramWindowTest
{
protected:
    CommandFeedbackTest() : ProgramWindowTest("commandfeedback") {}

    std::string Status() const { return window_->InfoSB->Text(1); }
};

TEST_F(CommandFeedbackTest, ExitAsksOnlyWhileAWindowHoldsEditsThatNoFileHolds)
{
    ArrayEl& w = OpenSample("L1.bin");
    EXPECT_FALSE(w.EditsNotWritten());

    // Electrodes 1 to 4 flipped: an edit of the window only.
    platform_.Ask.AnswerInput("1;4");
    w.FlipElectrodes();
    EXPECT_TRUE(w.EditsNotWritten());
    platform_.Ask.ClearHistory();
    platform_.Ask.AnswerMessage(MessageResult::No);
    window_->MenuAction("Esci")->trigger();
    ASSERT_EQ(platform_.Ask.History().size(), 1u);
    const std::string question = platform_.Ask.History()[0].text;
    EXPECT_NE(question.find("edits not written to any file"), std::string::npos) << question;
    EXPECT_NE(question.find(w.Caption()), std::string::npos) << question;
    EXPECT_EQ(Status(), "Exit cancelled: edits not written to any file");
    ASSERT_EQ(test::DataSetWindows(*window_).size(), 1u);

    // Written to a data file, the edit is no longer the window's alone.
    const std::string dat = (root_ / "L1 flipped.DAT").string();
    platform_.FileDialogs.Choose({dat});
    w.EsportaRS2DInv();
    EXPECT_EQ(Status(), dat + " Saved");
    EXPECT_FALSE(w.EditsNotWritten());
    // An export that does not write (cancelled) does not count.
    platform_.Ask.AnswerInput("1;4");
    w.FlipElectrodes();
    platform_.FileDialogs.Cancel();
    w.EsportaRS2DInv();
    EXPECT_TRUE(w.EditsNotWritten());
}

TEST_F(CommandFeedbackTest, LoadResultsFromEvsSaysWhichFileItLookedFor)
{
    ArrayEl& w = OpenSample("L1.bin");
    const DataSet before = w.Data();
    window_->MenuAction("CaricadaEVS")->trigger();
    EXPECT_EQ(Status(), "Error Loading " + (root_ / "L1.EVS").string() + ": no such file");
    EXPECT_FALSE(w.Data().RisultatiPresenti);
    EXPECT_EQ(w.Data().NumColonne, before.NumColonne);
}

} // namespace
} // namespace resivo
