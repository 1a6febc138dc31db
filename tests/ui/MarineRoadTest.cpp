// The marine road as a surveyor walks it: the towed cable's file read in pelagix, linked by
// time to the boat's GPS track, a stretch written as a binary file, and that file opened in
// resivo as a surface line whose dipole-dipole pseudosection draws.
#include "common/Fields.h"
#include "common/NumberText.h"
#include "dataset/ArrayTypes.h"
#include "marine/ui/SysMar.h"
#include "support/Samples.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

const FixedClock kClock({2026, 12, 14, 9, 5, 7});

// The boat's track: `fixes` fixes `step` seconds apart from 10:00:00 + `firstSecond`, heading
// north-north-east, the water getting deeper.
std::string Track(int firstSecond, int fixes, int step = 10)
{
    std::string text = "Date Time N Lon Lat Depth\r\n";
    for (int k = 0; k < fixes; ++k)
    {
        const int at = firstSecond + step * k;
        const auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
        text += "14/06/2021 " + two(10 + at / 3600) + ":" + two(at / 60 % 60) + ":" + two(at % 60) +
                " " + std::to_string(k + 1) + " " + PlainText(9.1 + 0.0001 * k) + " " +
                PlainText(45.0 + 0.0002 * k) + " " + PlainText(12.0 + 0.5 * k) + "\r\n";
    }
    return text;
}

// One row of the table pelagix writes beside the binary file.
struct Row
{
    std::array<float, 4> X{};
    float I = 0.0f;
    float V = 0.0f;
    float Rho = 0.0f;
};

std::vector<Row> ReadTable(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    std::vector<Row> rows;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (line.empty())
        {
            continue;
        }
        Row r;
        for (int e = 0; e < 4; ++e)
        {
            r.X[static_cast<std::size_t>(e)] = static_cast<float>(CampoNumerico(line, "\t", 2 + e));
        }
        r.I = static_cast<float>(CampoNumerico(line, "\t", 14));
        r.V = static_cast<float>(CampoNumerico(line, "\t", 15));
        r.Rho = static_cast<float>(CampoNumerico(line, "\t", 16));
        rows.push_back(r);
    }
    return rows;
}

// The geometric factor of a four-electrode arrangement on a line, from first principles.
double Factor(double a, double b, double m, double n)
{
    return 2.0 * std::numbers::pi /
           (1.0 / std::fabs(a - m) - 1.0 / std::fabs(a - n) - 1.0 / std::fabs(b - m) +
            1.0 / std::fabs(b - n));
}

// Every datum of the line resivo opened against the table pelagix wrote beside it: the same
// electrode positions (from the first), V, I and apparent resistivity, a K computed here from
// the positions, and the ground's own resistivity, 20 + 2 x datum + channel.
void ExpectPelagixRows(const DataSet& ds, const std::vector<Row>& table)
{
    ASSERT_EQ(static_cast<std::size_t>(ds.NumMisure), table.size());
    for (int i = 1; i <= ds.NumMisure; ++i)
    {
        SCOPED_TRACE(i);
        const DatiQuadripolo& q = ds.Quadripoli.At(i);
        const DatiMisura& m = ds.Misure.At(i);
        const Row& r = table[static_cast<std::size_t>(i - 1)];
        const std::array<std::int16_t, 4> numbers = {q.A, q.B, q.M, q.N};
        for (std::size_t e = 0; e < 4; ++e)
        {
            ASSERT_GT(numbers[e], 0);
            EXPECT_NEAR(ds.Elettrodi.At(numbers[e]).X - ds.Elettrodi.At(ds.PrimoElettrodo).X,
                        r.X[e] - table[0].X[0], 1e-3);
        }
        EXPECT_NE(q.M, q.N);
        EXPECT_NEAR(m.V, r.V, 5e-3);
        EXPECT_NEAR(m.I, r.I, 5e-3);
        const double k = Factor(r.X[0], r.X[1], r.X[2], r.X[3]);
        EXPECT_NEAR(q.K, k, std::fabs(k) * 1e-4);
        EXPECT_NEAR(m.Rho, r.Rho, std::fabs(r.Rho) * 1e-3);
        EXPECT_NEAR(m.Rho, k * m.V / m.I, std::fabs(m.Rho) * 1e-4);
        EXPECT_NEAR(m.Rho, 20 + 2 * ((i - 1) / 10 + 1) + (i - 1) % 10 + 1, 0.01);
    }
}

class MarineRoadTest : public test::ProgramWindowTest
{
protected:
    MarineRoadTest() : ProgramWindowTest("marineroad") {}

    // Shows pelagix and reads one of the marine fixtures in decimal degrees.
    static void ReadInPelagix(SysMar& s, const char* file)
    {
        s.show();
        QApplication::processEvents();
        s.LoadFiles_Click();
        s.ShowFolder(QString::fromStdString(test::FixturePath("marine-bin").string()));
        s.SelectFiles({file});
        s.LatLonCmbx->setCurrentIndex(2);
        s.ConvertAsciiCmd_Click();
    }

    ScriptedPrompts prompts_;
    ScriptedFileDialog dialogs_;
};

TEST_F(MarineRoadTest, AStretchPelagixWritesOpensInResivoAsASurfaceLine)
{
    SysMar s(prompts_, dialogs_, kClock);
    ReadInPelagix(s, "even_cable_6_data.bin");
    ASSERT_EQ(s.State().NumDati, 6);
    EXPECT_EQ(s.StatusSB->currentMessage(), "Read 6 data from 1 file");
    EXPECT_EQ(s.State().StringaCavo, "C1  0 C2  5 E1  10 E2  15 E3  20 E4  25 E5  30 E6  35 "
                                     "E7  40 E8  45 E9  50 E10  55 E11  60");
    // The instrument's own resistivities come back from V, I and the cable.
    for (int d = 1; d <= 6; ++d)
    {
        for (int c = 1; c <= 10; ++c)
        {
            EXPECT_NEAR(s.State().Dati[d].RhoCanale[static_cast<std::size_t>(c)], 20 + 2 * d + c,
                        1e-3)
                << d << "," << c;
        }
    }

    dialogs_.Choose({(root_ / "track.txt").string()});
    std::ofstream(root_ / "track.txt", std::ios::binary) << Track(0, 9);
    s.LoadGPS_Click();
    ASSERT_EQ(s.State().NumGPS, 9);
    EXPECT_EQ(s.StatusSB->currentMessage().toStdString(),
              "GPS: 9 points read from " + (root_ / "track.txt").string());
    s.LinkToGPST_Click();
    EXPECT_EQ(s.StatusSB->currentMessage(), "Linked 6 data to the GPS track by time");
    EXPECT_NEAR(s.State().Dati[1].Latitudine, 45.0 + 0.0002 * 0.2, 1e-9);

    // The extremes as typed, without Enter; the save takes what the boxes show.
    s.SelFirst_Click();
    s.E1Txt->setText("1");
    s.E2txt->setText("6");
    s.SaveFileOut_Click();
    s.TxtChk->setChecked(true);
    s.FileOutTxt->setText(QString::fromStdString((root_ / "run1").string()));
    prompts_.AnswerInput("0");
    prompts_.AnswerInput("0");
    s.SaveOutCmd_Click();
    EXPECT_EQ(s.StatusSB->currentMessage().toStdString(),
              "Written: " + (root_ / "run1.bin").string() + ", " + (root_ / "run1.txt").string());
    const std::vector<Row> table = ReadTable(root_ / "run1.txt");
    ASSERT_EQ(table.size(), 60u);

    // Resivo: a surface line, numbered at the grid step it proposes.
    platform_.Ask.AnswerInput("5");
    ArrayEl& w = Open(root_ / "run1.bin");
    const DataSet& ds = w.Data();
    ASSERT_EQ(ds.NumMisure, 60);
    EXPECT_TRUE(ds.DatiSuperficie);
    EXPECT_FALSE(ds.DatiCrossHole);
    ASSERT_FALSE(platform_.Ask.History().empty());
    EXPECT_EQ(platform_.Ask.History().back().title, "SURFACE FILE");
    EXPECT_EQ(platform_.Ask.History().back().defaultText, " 5");
    ExpectPelagixRows(ds, table);
    for (int i = 1; i <= 60; ++i)
    {
        EXPECT_EQ(ds.Quadripoli.At(i).TipoArray, kArrayDipoleDipole) << i;
    }

    w.ImpostaArray(kArrayDipoleDipole);
    w.CreaDatiPseudoSezione();
    w.DisegnaPseudoSezione(0);
    EXPECT_TRUE(ds.PseudoVisibile);
    EXPECT_NE(window_->InfoSB->Text(1), "Error on Plot");
    QApplication::processEvents();
    test::SavePng(w, "marine-road-pseudosection.png");
}

// A cable whose potential dipoles (2 m) are not whole multiples of its current dipole (5 m),
// written with the echo sounder's depths: resivo offers the 1 m grid pelagix wrote, every
// electrode keeps its own number, K and the apparent resistivities are pelagix's, and the
// electrodes lie on the water bottom below the surface.
TEST_F(MarineRoadTest, AnUnevenCableWithWaterDepthsKeepsItsPositionsAndFactors)
{
    SysMar s(prompts_, dialogs_, kClock);
    ReadInPelagix(s, "uneven_cable_6_data.bin");
    ASSERT_EQ(s.State().NumDati, 6);
    EXPECT_EQ(s.State().StringaCavo, "C1  0 C2  5 E1  10 E2  12 E3  14 E4  16 E5  18 E6  20 "
                                     "E7  22 E8  24 E9  26 E10  28 E11  30");
    // Channel 1 measures between E1 and E2 with C1 and C2: 2 pi / (1/10 - 1/12 - 1/5 + 1/7).
    const double k1 = 2.0 * std::numbers::pi / (1.0 / 10 - 1.0 / 12 - 1.0 / 5 + 1.0 / 7);
    EXPECT_NEAR(k1, -155.23, 0.005);
    EXPECT_NEAR(s.State().FattoreK[1], k1, 1e-3 * std::fabs(k1));

    std::ofstream(root_ / "track.txt", std::ios::binary) << Track(0, 9);
    dialogs_.Choose({(root_ / "track.txt").string()});
    s.LoadGPS_Click();
    s.LinkToGPST_Click();
    s.SelFirst_Click();
    s.E1Txt->setText("1");
    s.E2txt->setText("6");
    s.SaveFileOut_Click();
    s.TxtChk->setChecked(true);
    s.EchoZChk->setChecked(true);
    s.FileOutTxt->setText(QString::fromStdString((root_ / "uneven").string()));
    prompts_.AnswerInput("0");
    prompts_.AnswerInput("0");
    s.SaveOutCmd_Click();
    const std::vector<Row> table = ReadTable(root_ / "uneven.txt");
    ASSERT_EQ(table.size(), 60u);

    ArrayEl& w = Open(root_ / "uneven.bin");
    const DataSet& ds = w.Data();
    ASSERT_EQ(ds.NumMisure, 60);
    ASSERT_FALSE(platform_.Ask.History().empty());
    EXPECT_EQ(platform_.Ask.History().back().defaultText, " 1");
    ExpectPelagixRows(ds, table);
    EXPECT_NEAR(ds.Quadripoli.At(1).K, k1, 1e-4 * std::fabs(k1));
    // The track's water is 12 to 16 m deep and deepens along it: each electrode lies on the
    // bottom, no higher than the one before it.
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        const DatiElettrodo& el = ds.Elettrodi.At(e);
        EXPECT_LE(el.Z, -12.0f) << e;
        EXPECT_GE(el.Z, -16.0f) << e;
        EXPECT_EQ(el.ZTerreno, el.Z) << e;
        if (e > ds.PrimoElettrodo)
        {
            EXPECT_LE(el.Z, ds.Elettrodi.At(e - 1).Z + 1e-4f) << e;
        }
    }

    w.ImpostaArray(kArrayDipoleDipole);
    w.CreaDatiPseudoSezione();
    w.DisegnaPseudoSezione(0);
    EXPECT_NE(window_->InfoSB->Text(1), "Error on Plot");
    QApplication::processEvents();
    test::SavePng(w, "marine-road-uneven-cable.png");
}

TEST_F(MarineRoadTest, ATrackOutsideTheDataTimesLinksNothingAndSaysSo)
{
    SysMar s(prompts_, dialogs_, kClock);
    ReadInPelagix(s, "even_cable_6_data.bin");
    ASSERT_EQ(s.State().NumDati, 6);
    const double before = s.State().Dati[3].UTMx;

    // An hour later than the data.
    std::ofstream(root_ / "late.txt", std::ios::binary) << Track(3600, 5);
    dialogs_.Choose({(root_ / "late.txt").string()});
    s.LoadGPS_Click();
    ASSERT_EQ(s.State().NumGPS, 5);
    s.LinkToGPST_Click();
    ASSERT_FALSE(prompts_.History().empty());
    EXPECT_EQ(prompts_.History().back().text, "No datum was measured within the GPS times "
                                              "(11:00:00 to 11:00:40): nothing linked");
    EXPECT_EQ(s.StatusSB->currentMessage().toStdString(),
              "No datum within the GPS times (11:00:00 to 11:00:40): nothing linked");
    EXPECT_EQ(s.State().Dati[3].UTMx, before);
    EXPECT_TRUE(s.State().MostraGPS2);

    // A track that covers the first half of the data: the rest take its last fix.
    std::ofstream(root_ / "half.txt", std::ios::binary) << Track(0, 6, 5);
    dialogs_.Choose({(root_ / "half.txt").string()});
    s.LoadGPS_Click();
    ASSERT_EQ(s.State().NumGPS, 6) << s.StatusSB->currentMessage().toStdString();
    s.LinkToGPST_Click();
    EXPECT_EQ(s.StatusSB->currentMessage().toStdString(),
              "Linked 6 data to the GPS track by time; 3 of them measured outside its times "
              "(10:00:00 to 10:00:25) took its first or last fix");
    EXPECT_NEAR(s.State().Dati[6].Latitudine, 45.001, 1e-7);
    QApplication::processEvents();
    test::SavePng(s, "pelagix-half-linked.png");
}

TEST_F(MarineRoadTest, FramesStandApartAndExitAsksWhileDataAreUnsaved)
{
    SysMar s(prompts_, dialogs_, kClock);
    ReadInPelagix(s, "even_cable_6_data.bin");

    s.SelFirst_Click();
    s.SaveFileOut_Click();
    QApplication::processEvents();
    ASSERT_TRUE(s.FrameExtrema->isVisible());
    ASSERT_TRUE(s.FrameFileOut->isVisible());
    EXPECT_FALSE(s.FrameExtrema->geometry().intersects(s.FrameFileOut->geometry()));
    // The corner where the View frame appears, and the frame, lie under File Out, never over
    // its Save button.
    const auto inWindow = [&s](const QWidget* w)
    { return QRect(w->mapTo(s.centralWidget(), QPoint(0, 0)), w->size()); };
    EXPECT_FALSE(inWindow(s.FrameView).intersects(s.FrameFileOut->geometry()));
    EXPECT_FALSE(inWindow(s.Shape1).intersects(s.FrameFileOut->geometry()));
    EXPECT_FALSE(inWindow(s.FrameDataMove).intersects(s.FrameFileOut->geometry()));
    // Zoomed out once, as a user does to see the whole stretch: every datum's marker stands in
    // sight below the frames (the last one lay under File Out).
    s.MaxZoomcmd->click();
    QApplication::processEvents();
    const QRect frames = s.FrameExtrema->geometry().united(s.FrameFileOut->geometry());
    const PoolMarcatori& markers = s.Scene().ptlbl;
    ASSERT_EQ(markers.Count(), 6);
    for (std::int32_t i = 1; i <= markers.Count(); ++i)
    {
        const Marcatore& m = markers.Elementi[static_cast<std::size_t>(i)];
        EXPECT_TRUE(m.Visible) << i;
        const QRect marker(s.CoordPic->mapTo(s.centralWidget(), QPoint(m.Left, m.Top)),
                           QSize(markers.Width, markers.Height));
        EXPECT_FALSE(marker.intersects(frames)) << i;
        EXPECT_TRUE(s.CoordPic->rect().contains(QPoint(m.Left, m.Top))) << i;
    }
    test::SavePng(s, "pelagix-extrema-and-file-out.png");
    s.LoadFiles_Click();
    EXPECT_TRUE(s.FrameFileIn->isVisible());
    EXPECT_TRUE(s.FrameExtrema->isHidden());
    EXPECT_TRUE(s.FrameFileOut->isHidden());

    // Unsaved: Exit asks; No keeps the program.
    prompts_.AnswerMessage(MessageResult::No);
    s.Exit_Click();
    ASSERT_FALSE(prompts_.History().empty());
    EXPECT_EQ(prompts_.History().back().title, "Exit");
    EXPECT_TRUE(s.isVisible());

    // Saved: Exit asks nothing.
    const std::size_t asked = prompts_.History().size();
    s.SaveFileOut_Click();
    s.FileOutTxt->setText(QString::fromStdString((root_ / "saved").string()));
    prompts_.AnswerInput("0");
    prompts_.AnswerInput("0");
    s.SaveOutCmd_Click();
    ASSERT_TRUE(fs::exists(root_ / "saved.bin"));
    EXPECT_TRUE(s.close());
    EXPECT_EQ(prompts_.History().size(), asked + 2);
}

} // namespace
} // namespace resivo
