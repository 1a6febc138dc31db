// Positions and factors as a user reaches them through the data-set window: a grid of
// SuperSting rows, a GPS track, the published topography list and the program's own .dat.
#include "common/NumberText.h"
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QAction>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

class PositionsTest : public test::ProgramWindowTest
{
protected:
    PositionsTest() : ProgramWindowTest("positions") {}

    std::string Status() const { return window_->InfoSB->Text(1); }

    void ClickPanel(ArrayEl& w, int panel)
    {
        QTest::mouseClick(w.AStBar->PanelWidget(panel), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

// Three rows of eight electrodes 1 m apart, read with the grid answer: a dipole-dipole along a
// row has K = 2 pi / (1/2 - 1/3 - 1 + 1/2) = -6 pi, a square of side 1 across two rows
// K = 2 pi / (sqrt 2 - 2); the file's readings are 56 ohm m over those factors.
TEST_F(PositionsTest, AGridOfRowsKeepsItsFactorsInTheTableAndNoControlFileStacksItsRows)
{
    const fs::path copy = root_ / "grid.stg";
    fs::copy_file(test::FixturePath("supersting/grid_of_three_rows.stg"), copy);
    platform_.Ask.AnswerInput("1;1;8;0;0");
    ArrayEl& w = Open(copy);
    const DataSet& ds = w.Data();
    ASSERT_EQ(ds.NumMisure, 8) << Status();
    ASSERT_EQ(ds.UltimoElettrodo, 24);
    EXPECT_EQ(ds.Elettrodi.At(9).X, 0.0);
    EXPECT_EQ(ds.Elettrodi.At(9).Y, 1.0);
    const double row = -6.0 * std::numbers::pi;
    const double square = 2.0 * std::numbers::pi / (std::sqrt(2.0) - 2.0);

    ClickPanel(w, 2);
    ASSERT_TRUE(w.Data().PannelloTabella);
    for (int r = 1; r <= 8; ++r)
    {
        SCOPED_TRACE(r);
        const double k = r <= 6 ? row : square;
        EXPECT_NEAR(ds.Quadripoli.At(r).K, k, 1e-4);
        EXPECT_NEAR(ds.Misure.At(r).Rho, 56.0, 1e-3);
        EXPECT_NEAR(LeadingNumber(w.Grid1->item(r, 8)->text().toStdString()), k, 1e-3);
        EXPECT_NEAR(LeadingNumber(w.Grid1->item(r, 9)->text().toStdString()), 56.0, 1e-3);
    }
    ClickPanel(w, 2);
    ASSERT_FALSE(w.Data().PannelloTabella);
    EXPECT_NEAR(ds.Misure.At(7).Rho, 56.0, 1e-2) << "the table read back keeps the factors";

    test::MakeControlFile(*window_, w);
    EXPECT_FALSE(fs::exists(root_ / "grid.CTL"));
    EXPECT_NE(Status().find("electrode 9 (X 0.0, Y 1.0) does not stand beyond electrode 8 (X 7.0, "
                            "Y 0.0): the electrodes lie on no one 2-D line"),
              std::string::npos)
        << Status();
}

} // namespace
} // namespace resivo
