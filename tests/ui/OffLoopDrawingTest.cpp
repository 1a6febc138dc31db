// Sections and pseudosections whose cells are painted away from the window's thread: the
// picture, the drawn-cell records, the grid's node planes and the status texts are those of
// the same drawing made on the window's thread, and a drawing begun later wins.
#include "common/UniformRandom.h"
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

/// What a drawing leaves in a window, to compare two drawings of the same state.
struct Drawn
{
    QImage Picture;
    std::vector<CellaDisegnata> Records;
    std::vector<float> Grid;
    std::string Limits;
    std::string Info;
};

class OffLoopDrawingTest : public test::ProgramWindowTest
{
protected:
    OffLoopDrawingTest() : ProgramWindowTest("off_loop") {}

    ArrayEl& OpenShared(const std::string& file)
    {
        const fs::path copy = root_ / fs::path(file).filename();
        fs::copy_file(test::SamplesFolder() / file, copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
        platform_.Ask.AnswerInput("1");
        return Open(copy);
    }

    Drawn Take(ArrayEl& w) const
    {
        const DataSet& ds = w.Data();
        const Array3<float>& grid = ds.GrigliaSezione;
        return {w.PicBlock->Surface().Image().copy(),
                {ds.CelleDisegnate.begin(), ds.CelleDisegnate.end()},
                {grid.begin(), grid.end()},
                w.AStBar->Text(8),
                window_->InfoSB->Text(1)};
    }

    /// The contours' nudges start from the same draw for both drawings.
    void SameNudges() { context_.Random = std::make_unique<SeededRandom>(61); }

    static void ExpectSame(const Drawn& offLoop, const Drawn& onLoop)
    {
        EXPECT_EQ(offLoop.Picture, onLoop.Picture);
        ASSERT_EQ(offLoop.Records.size(), onLoop.Records.size());
        EXPECT_EQ(std::memcmp(offLoop.Records.data(), onLoop.Records.data(),
                              onLoop.Records.size() * sizeof(CellaDisegnata)),
                  0);
        ASSERT_EQ(offLoop.Grid.size(), onLoop.Grid.size());
        EXPECT_EQ(std::memcmp(offLoop.Grid.data(), onLoop.Grid.data(),
                              onLoop.Grid.size() * sizeof(float)),
                  0);
        EXPECT_EQ(offLoop.Limits, onLoop.Limits);
        EXPECT_EQ(offLoop.Info, "Plot OK");
        EXPECT_EQ(onLoop.Info, "Plot OK");
    }
};

TEST_F(OffLoopDrawingTest, PseudosectionsOfTheSharedLinesEqualThoseDrawnOnTheWindowsThread)
{
    RESIVO_REQUIRE_SAMPLES();
    for (const char* file : {"syscal-bin/reda-data_syscal_rollalong/profile_1.bin",
                             "syscal-bin/reda-02_data_normal_thinned/data.bin",
                             "res2dinv-dat/resipy-parser/res2dinv-dd.dat"})
    {
        SCOPED_TRACE(file);
        ArrayEl& w = OpenShared(file);
        const QImage before = w.PicBlock->Surface().Image().copy();
        SameNudges();
        window_->InfoSB->SetText(1, "");
        window_->MenuAction("dipolodipolo")->trigger();
        // The window shows its last picture until the painting comes back.
        ASSERT_TRUE(w.DrawingPending());
        EXPECT_EQ(w.PicBlock->Surface().Image(), before);
        EXPECT_EQ(window_->InfoSB->Text(1), "");
        test::FinishDrawings(*window_);
        EXPECT_FALSE(w.DrawingPending());
        const Drawn offLoop = Take(w);

        SameNudges();
        w.DisegnaSezione();
        ExpectSame(offLoop, Take(w));
        test::SavePng(w, "off-loop-" + fs::path(file).stem().string() + ".png");
    }
}

// The same control file inverted in the window twice, its section drawn after every
// iteration: the section painted away from the window's thread is the one drawn on it, and a
// drawing on the window's thread while a painting is under way is the one that stays.
TEST_F(OffLoopDrawingTest, TheRunsSectionEqualsTheOneDrawnOnTheWindowsThread)
{
    ArrayEl& w = OpenSample("L1.bin");
    test::MakeControlFile(*window_, w);
    test::LimitIterations(root_ / "L1.CTL", 2);
    test::InvertActiveWindow(*window_);
    ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    ASSERT_TRUE(w.Data().RisultatiPresenti);
    // The run's fit stays in the status bar until the user acts, as here.
    EXPECT_TRUE(window_->InfoSB->Text(1).starts_with("Inversion done, "))
        << window_->InfoSB->Text(1);
    window_->InfoSB->ReleaseNotices();

    SameNudges();
    w.DisegnaSezioneFuoriLoop();
    ASSERT_TRUE(w.DrawingPending());
    test::FinishDrawings(*window_);
    const Drawn offLoop = Take(w);
    SameNudges();
    w.DisegnaSezione();
    const Drawn onLoop = Take(w);
    ExpectSame(offLoop, onLoop);

    // A drawing on the window's thread begun while cells of another colour scale are
    // painted: the painting comes back out of date and is dropped.
    DataSet& ds = w.Data();
    const std::int16_t scale = ds.ScalaAttiva;
    ds.ScalaAttiva = static_cast<std::int16_t>(scale == 1 ? 2 : 1);
    w.DisegnaSezioneFuoriLoop();
    ASSERT_TRUE(w.DrawingPending());
    ds.ScalaAttiva = scale;
    SameNudges();
    w.DisegnaSezione();
    const Drawn later = Take(w);
    test::FinishDrawings(*window_);
    EXPECT_EQ(Take(w).Picture, later.Picture);
    EXPECT_EQ(Take(w).Limits, later.Limits);
    EXPECT_EQ(Take(w).Picture, onLoop.Picture);
}

} // namespace
} // namespace resivo
