// Positions and factors as a user reaches them through the data-set window: a grid of
// SuperSting rows, a GPS track, the published topography list and the program's own .dat.
#include "common/NumberText.h"
#include "dataset/ui/ArrayEl.h"
#include "plot/AsseCartesiano.h"
#include "section/SectionWindow.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QAction>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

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

// RB2 (72 electrodes, opened at 3 m) given a GPS track of its electrodes 2.89 m apart, "n
// easting northing elevation" to the centimetre, on a bearing of 30 degrees north of east and
// on one due north: each electrode's X is its distance along the surveyed points from
// electrode 1, the map position is the track's, and the control file's electrode nodes follow X.
TEST_F(PositionsTest, AGpsTrackLaysTheLineAlongItsPointsAndTheControlFileFollows)
{
    RESIVO_REQUIRE_SAMPLES();
    for (const double bearing : {30.0, 90.0})
    {
        SCOPED_TRACE(bearing);
        const std::string name = "rb2_" + std::to_string(static_cast<int>(bearing));
        ArrayEl& w = OpenShared("syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin",
                                name + ".bin", "3");
        const DataSet& ds = w.Data();
        ASSERT_EQ(ds.UltimoElettrodo, 72) << Status();
        const double angle = bearing * std::numbers::pi / 180.0;
        std::vector<double> east;
        std::vector<double> north;
        std::string track;
        for (int e = 1; e <= 72; ++e)
        {
            const std::string x =
                FormatPattern(500000.0 + 2.89 * (e - 1) * std::cos(angle), "0.00");
            const std::string y =
                FormatPattern(5000101.66 + 2.89 * (e - 1) * std::sin(angle), "0.00");
            east.push_back(LeadingNumber(x));
            north.push_back(LeadingNumber(y));
            track += std::to_string(e) + " " + x + " " + y + " " +
                     FormatPattern(100.0 + 0.1 * e, "0.0") + "\r\n";
        }
        const fs::path file = root_ / (name + "_gps.txt");
        std::ofstream(file, std::ios::binary) << track;
        platform_.FileDialogs.Choose({file.string()});
        window_->MenuAction("LoadGPS")->trigger();
        QCoreApplication::processEvents();

        double along = 0.0;
        for (int e = 1; e <= 72; ++e)
        {
            SCOPED_TRACE(e);
            const std::size_t k = static_cast<std::size_t>(e - 1);
            if (e > 1)
            {
                along += std::hypot(east[k] - east[k - 1], north[k] - north[k - 1]);
            }
            const DatiElettrodo& el = ds.Elettrodi.At(e);
            EXPECT_NEAR(el.X, along, 1e-6);
            EXPECT_EQ(el.Y, 0.0);
            EXPECT_NEAR(el.Progressiva, along, 1e-3);
            EXPECT_NEAR(el.XGeo, east[k], 1e-6);
            EXPECT_NEAR(el.YGeo, north[k], 1e-6);
            EXPECT_NEAR(el.Z, 100.0 + 0.1 * e, 1e-4);
        }
        EXPECT_NEAR(along, 71 * 2.89, 0.1);
        EXPECT_NE(Status().find("read as map positions"), std::string::npos) << Status();

        test::MakeControlFile(*window_, w);
        ASSERT_TRUE(fs::exists(root_ / (name + ".CTL"))) << Status();
        for (int e = 1; e <= 72; ++e)
        {
            EXPECT_NEAR(ds.NodiFMesh.At(1, e + 2).X, ds.Elettrodi.At(e).X, 1e-4) << e;
        }
    }
}

// The published dipole-dipole line, 61 electrodes 3 m apart along the ground with its
// topography list (flag 2: distances along the ground), opens with each electrode at its
// listed elevation and the file's apparent resistivities; the program's own .dat of it opens
// again in a window with the same positions, elevations and resistivities.
TEST_F(PositionsTest, APublishedLineAndTheProgramsOwnDatOfItOpenWhereTheyStand)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = OpenShared("res2dinv-dat/resipy-parser/res2dinv-dd.dat", "dd.dat");
    const DataSet& a = w.Data();
    ASSERT_EQ(a.UltimoElettrodo, 61) << Status();
    // Electrode 2 stands 3 m from electrode 1 along a slope falling 2.092 m.
    EXPECT_FLOAT_EQ(a.Elettrodi.At(2).Z, 172.908f);
    EXPECT_NEAR(a.Elettrodi.At(2).X, std::sqrt(9.0 - 2.092 * 2.092), 1e-4);
    EXPECT_FLOAT_EQ(a.Elettrodi.At(61).Z, 114.488f);
    EXPECT_NEAR(a.Misure.At(1).Rho, 1264.926766, 1e-2);
    EXPECT_NEAR(a.Misure.At(591).Rho, 1204.414423, 1e-2);

    const fs::path file = root_ / "dd_again.dat";
    platform_.FileDialogs.Choose({file.string()});
    window_->MenuAction("ExpRs2DInv")->trigger();
    ASSERT_TRUE(fs::exists(file)) << Status();
    ArrayEl& again = Open(file);
    const DataSet& b = again.Data();
    ASSERT_EQ(b.NumMisure, a.NumMisure) << Status();
    ASSERT_EQ(b.UltimoElettrodo, a.UltimoElettrodo);
    for (std::int16_t e = 1; e <= a.UltimoElettrodo; ++e)
    {
        EXPECT_NEAR(b.Elettrodi.At(e).X, a.Elettrodi.At(e).X, 0.0051) << e;
        EXPECT_NEAR(b.Elettrodi.At(e).Z, a.Elettrodi.At(e).Z, 0.0051) << e;
    }
    for (std::int32_t i = 1; i <= a.NumMisure; ++i)
    {
        EXPECT_NEAR(b.Misure.At(i).Rho, a.Misure.At(i).Rho, 0.0051 + 2e-6 * a.Misure.At(i).Rho)
            << i;
    }
}

// A Wenner line whose file puts its 20 electrodes at x 120 to 215: the distance axis of its
// section reads 120 to 215, where the electrodes stand, not 0 to 95.
TEST_F(PositionsTest, TheDistanceAxisReadsWhereTheElectrodesStand)
{
    std::string text = "Wenner at 120\r\n5.0\r\n1\r\n17\r\n0\r\n0\r\n";
    for (int k = 0; k < 17; ++k)
    {
        text += std::to_string(120 + 5 * k) + " 5 " + std::to_string(100 + k) + "\r\n";
    }
    text += "0\r\n0\r\n0\r\n0\r\n";
    const fs::path file = root_ / "at120.dat";
    std::ofstream(file, std::ios::binary) << text;
    ArrayEl& w = Open(file);
    const DataSet& ds = w.Data();
    ASSERT_EQ(ds.UltimoElettrodo, 20) << Status();
    EXPECT_EQ(ds.Elettrodi.At(1).X, 120.0);
    EXPECT_EQ(ds.Elettrodi.At(20).X, 215.0);
    window_->MenuAction("wenner6")->trigger();
    test::FinishDrawings(*window_);
    const AsseCartesiano& axis = *w.Section().AsseXSezione();
    EXPECT_NEAR(axis.LabelMin(), 120.0, 1e-3);
    EXPECT_NEAR(axis.LabelMax(), 215.0, 1e-3);
    test::SavePng(w, "positions-axis-from-120.png");
}

// A SuperSting line of 48 electrodes 5 m apart that turns by 30 degrees at its middle cannot
// be numbered by distance: the file is refused with its reason and no empty window stays.
TEST_F(PositionsTest, ALineBentBeyondNumberingLeavesItsReasonAndNoWindow)
{
    const auto at = [](int e)
    {
        const double turn = std::numbers::pi / 6.0;
        const double along = 5.0 * (e - 23);
        return e < 24
                   ? std::array<double, 2>{5.0 * e, 0.0}
                   : std::array<double, 2>{115.0 + along * std::cos(turn), along * std::sin(turn)};
    };
    std::string text = "Advanced Geosciences, Inc. SuperSting R8-IP\r\nFirmware version: "
                       "01.03.41E Survey period: 20091124 Records: 45\r\nUnit: meter\r\n";
    for (int k = 0; k < 45; ++k)
    {
        text += std::to_string(k + 1) + ",USER   ,20091124,09:08:26, 2, 0.0,100, 1.1E+02,X0       ";
        for (int r = 0; r < 4; ++r)
        {
            const std::array<double, 2> p = at(k + r);
            text += ", " + PlainText(p[0]) + ", " + PlainText(p[1]) + ", 0";
        }
        text += ",Cmd=1,HV=346\r\n";
    }
    const fs::path file = root_ / "bent.stg";
    std::ofstream(file, std::ios::binary) << text;
    platform_.Ask.AnswerInput("5");
    platform_.FileDialogs.Choose({file.string()});
    window_->MenuAction("Apri")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(test::DataSetWindows(*window_).empty());
    EXPECT_EQ(Status().rfind("Error Loading " + file.string() +
                                 ": the line bends too much to be numbered: ",
                             0),
              0u)
        << Status();
}

} // namespace
} // namespace resivo
