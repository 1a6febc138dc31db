#include "import/SyscalBinReader.h"
#include "marine/ui/SysMar.h"
#include "platform/FileDialog.h"
#include "support/Samples.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace resivo
{
namespace
{

const FixedClock kClock({2026, 12, 14, 9, 5, 7});

struct MarineWindow
{
    ScriptedPrompts prompts;
    ScriptedFileDialog dialogs;
    SysMar window{prompts, dialogs, kClock};

    MarineWindow()
    {
        window.show();
        QApplication::processEvents();
    }

    // Reads the two three-data fixtures in decimal degrees.
    void ReadSixData()
    {
        window.LoadFiles_Click();
        window.ShowFolder(QString::fromStdString(test::FixturePath("marine-bin").string()));
        window.SelectFiles({"three_data_a.bin", "three_data_b.bin"});
        window.LatLonCmbx->setCurrentIndex(2);
        window.ConvertAsciiCmd_Click();
        QApplication::processEvents();
    }
};

TEST(MarineUiTest, StartsWithItsCaptionsMenusAndLayout)
{
    MarineWindow w;
    SysMar& s = w.window;
    EXPECT_EQ(s.windowTitle(), "Resivo - SysMar Data Pre-Process");
    QStringList menus;
    for (QAction* a : s.menuBar()->actions())
    {
        menus << a->text();
    }
    EXPECT_EQ(menus, (QStringList{"&File", "Operation", "Image", "?"}));
    EXPECT_EQ(s.LatLonCmbx->currentText(), "DDMM:MMM");
    EXPECT_EQ(s.InfoLbl->text(), "WGS 84 - UTM 32");
    EXPECT_TRUE(s.InfoLbl->isHidden());
    s.SHInfoLabel_Click();
    EXPECT_FALSE(s.InfoLbl->isHidden());
    s.SHInfoLabel_Click();
    EXPECT_TRUE(s.InfoLbl->isHidden());
    EXPECT_TRUE(s.FrameFileIn->isHidden());
    EXPECT_TRUE(s.FrameFileOut->isHidden());
    EXPECT_TRUE(s.FrameExtrema->isHidden());
    EXPECT_EQ(s.centralWidget()->size(), QSize(972, 659));
    EXPECT_EQ(s.Layout().PixelXMax, 972);
    EXPECT_EQ(s.Layout().PixelYMax, 610);
    EXPECT_EQ(s.CoordPic->geometry(), QRect(0, 0, 972, 610));
    EXPECT_EQ(s.Frame1->geometry().top(), 49);
}

TEST(MarineUiTest, ExitEndsTheProgramsEventLoop)
{
    MarineWindow w;
    QTimer::singleShot(0, w.window.Exit, &QAction::trigger);
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST(MarineUiTest, ReadFileThenSaveABinaryFileThatResivoOpens)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.ReadSixData();
    EXPECT_EQ(s.Donelbl->text(), "Read  6 meas.");
    EXPECT_TRUE(s.FrameFileIn->isHidden());
    EXPECT_EQ(s.E1Txt->text(), "1");
    EXPECT_EQ(s.E2txt->text(), " 6");
    EXPECT_EQ(s.PrimoLbl->text(), "Extreme 1");
    EXPECT_EQ(s.SecondoLbl->text(), "Extreme 2");
    EXPECT_TRUE(w.prompts.History().empty());

    s.SaveFileOut_Click();
    EXPECT_FALSE(s.FrameFileOut->isHidden());
    EXPECT_TRUE(s.BinChk->isChecked());
    EXPECT_FALSE(s.TxtChk->isChecked());
    EXPECT_FALSE(s.EchoZChk->isChecked());
    QApplication::processEvents();
    test::SavePng(s, "pelagix-read.png");

    test::TempFolder folder;
    s.E1Txt->setText("1");
    s.ExtremeEntered(s.E1Txt);
    s.E2txt->setText("6");
    s.ExtremeEntered(s.E2txt);
    EXPECT_EQ(s.State().StatoSelezione, 2);
    EXPECT_EQ(s.PrimoLbl->text().left(14), "File.1 Data. 1");
    s.FileOutTxt->setText(QString::fromStdString(folder.File("root")));
    w.prompts.AnswerInput("0");
    w.prompts.AnswerInput("0");
    s.SaveOutCmd_Click();
    EXPECT_TRUE(s.FrameFileOut->isHidden());
    EXPECT_EQ(std::filesystem::file_size(folder.File("root.bin")), 1029u + 60u * 280u);

    DataSet ds(0);
    ds.FileDati = folder.File("root.bin");
    ScriptedPrompts spacing;
    spacing.AnswerInput("5");
    ASSERT_EQ(LeggiSyscalPro3(ds, spacing).Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.NumMisure, 60);
}

TEST(MarineUiTest, NothingReadKeepsTheDataAndTheFrame)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.ReadSixData();
    s.LoadFiles_Click();
    s.SelectFiles({"no_position.bin"});
    QApplication::processEvents();
    test::SavePng(s, "pelagix-file-in.png");
    s.ConvertAsciiCmd_Click();
    ASSERT_FALSE(w.prompts.History().empty());
    EXPECT_NE(w.prompts.History().back().text.find("No data read"), std::string::npos);
    EXPECT_EQ(s.State().NumDati, 6);
    EXPECT_FALSE(s.FrameFileIn->isHidden());
}

TEST(MarineUiTest, GpsDialogCancelledLoadsNothing)
{
    MarineWindow w;
    w.dialogs.Cancel();
    w.window.LoadGPS_Click();
    ASSERT_EQ(w.dialogs.Requests().size(), 1u);
    EXPECT_EQ(w.dialogs.Requests()[0].Title, "Select GPS file (Lat, Lon, Depth)");
    EXPECT_EQ(w.window.State().NumGPS, 0);
}

TEST(MarineUiTest, MainRoadFromTimedDataThroughGpsAndCableToResivo)
{
    MarineWindow w;
    SysMar& s = w.window;
    test::TempFolder folder;
    // Fixes every ten seconds from 10:00:00, latitude 45.0, 45.1, ... in decimal degrees.
    std::string fixes = "Date Time N Lon Lat Depth\r\n";
    for (int k = 0; k < 8; ++k)
    {
        fixes += "14/06/2021 10:0" + std::to_string(k / 6) + ":" + std::to_string(k % 6) + "0 " +
                 std::to_string(k + 1) + " 9.1 45." + std::to_string(k) + " 12\r\n";
    }
    const std::string gps = folder.Write("track.txt", fixes);

    s.LoadFiles_Click();
    s.ShowFolder(QString::fromStdString(test::FixturePath("marine-bin").string()));
    s.SelectFiles({"timed_6_data.bin"});
    s.LatLonCmbx->setCurrentIndex(2);
    s.ConvertAsciiCmd_Click();
    ASSERT_EQ(s.State().NumDati, 6);
    w.dialogs.Choose({gps});
    s.LoadGPS_Click();
    ASSERT_EQ(s.State().NumGPS, 8);
    s.LinkToGPST_Click();
    EXPECT_NEAR(s.State().Dati[1].Latitudine, 45.02, 1e-9);

    w.prompts.AnswerInput(
        "C1 0 C2 5 E1 10 E2 15 E3 20 E4 25 E5 30 E6 35 E7 40 E8 45 E9 50 E10 55 E11 60");
    s.CableConf_Click();
    EXPECT_NEAR(s.State().FattoreK[1], -94.248f, 1e-3f);

    s.E1Txt->setText("1");
    s.ExtremeEntered(s.E1Txt);
    s.E2txt->setText("6");
    s.ExtremeEntered(s.E2txt);
    s.SaveFileOut_Click();
    s.FileOutTxt->setText(QString::fromStdString(folder.File("root")));
    w.prompts.AnswerInput("0");
    w.prompts.AnswerInput("0");
    s.SaveOutCmd_Click();
    EXPECT_TRUE(s.FrameFileOut->isHidden());
    ASSERT_TRUE(std::filesystem::exists(folder.File("root.bin")));
    EXPECT_EQ(std::filesystem::file_size(folder.File("root.bin")), 1029u + 60u * 280u);
    DataSet ds(0);
    ds.FileDati = folder.File("root.bin");
    ScriptedPrompts spacing;
    spacing.AnswerInput("5");
    ASSERT_EQ(LeggiSyscalPro3(ds, spacing).Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.NumMisure, 60);
}

TEST(MarineUiTest, BadInputLeavesTheWindowUsable)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.ReadSixData();
    for (const char* text : {"abc", "0", "1e400", "7"})
    {
        s.E1Txt->setText(text);
        s.ExtremeEntered(s.E1Txt);
        EXPECT_EQ(s.State().StatoSelezione, 0) << text;
    }
    s.State().MostraGPS2 = true;
    s.LinkToGPSP_Click();
    EXPECT_EQ(w.prompts.History().back().text,
              "You must define two connection before link data and gps");
    s.resize(1, 1);
    QApplication::processEvents();
    s.resize(600, 400);
    QApplication::processEvents();
    EXPECT_EQ(s.Layout().PixelXMax, 600);
    s.SaveOutCmd_Click();
    EXPECT_EQ(w.prompts.History().back().text, "No points selected");
    EXPECT_EQ(s.State().NumDati, 6);
}

TEST(MarineUiTest, ZoneAndCableCommandsReachTheirQuestions)
{
    MarineWindow w;
    SysMar& s = w.window;
    w.ReadSixData();
    const CablePositions cable = s.State().PosizioniCavo;
    w.prompts.CancelInput();
    s.CableConf_Click();
    EXPECT_EQ(w.prompts.History().back().text, "Set String");
    EXPECT_EQ(s.State().PosizioniCavo, cable);

    w.prompts.AnswerInput("33");
    s.SetUtmZone_Click();
    EXPECT_EQ(w.prompts.History().back().text, "UTM Zone n. ");
    EXPECT_EQ(s.State().ZonaUTM, 33);
    EXPECT_EQ(s.InfoLbl->text(), "WGS 84 - UTM 33");
    w.prompts.CancelInput();
    s.SetUtmZone_Click();
    EXPECT_EQ(s.State().ZonaUTM, 33);
}

} // namespace
} // namespace resivo
