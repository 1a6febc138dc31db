/*
 * Works the data table of a data-set window with mouse and key events, and compares the grid with
 * the table behind it and with the data set. The fixture starts the main window on one sample file
 * and keeps a pointer to its data-set window. A test opens a table by a click on a status-bar
 * panel or by a named command. Edited values are looked for in the data set after a second click
 * on the panel has closed the table.
 */
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

/// The main window started offscreen on the bundled sample, its data-set window 1100 x 600.
class DataTableUiTest : public ::testing::Test
{
protected:
    DataTableUiTest()
    {
        // A copy opened by its name from the folder the program starts in, as a user types
        // it: the window's title (in the guide's picture) shows no folder of this machine.
        fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin",
                      scratch_.Path() / "two-layer-line_m.bin");
        window_ = test::StartProgramWindow(context_, platform_.Timers, scratch_.Path(),
                                           {"two-layer-line_m.bin"}, [] { return ArrayElSeams{}; });
        window_->setWindowState(Qt::WindowNoState);
        window_->resize(1200, 800);
        const std::vector<ArrayEl*> windows = test::DataSetWindows(*window_);
        // An ASSERT contains a return that a constructor does not allow; with no window, at(0)
        // throws and the test ends before w_ is used.
        EXPECT_EQ(windows.size(), 1u);
        w_ = windows.at(0);
        qobject_cast<QMdiSubWindow*>(w_->parentWidget())->setGeometry(0, 0, 1100, 600);
        // Handles queued resizes, so that the cell rectangles are settled before a test clicks on
        // them.
        QCoreApplication::processEvents();
    }

    ~DataTableUiTest() override
    {
        window_.reset();
        // No event loop runs here, so widgets waiting for a deferred delete are destroyed by this
        // call, while the context and platform still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void ClickPanel(int panel)
    {
        QTest::mouseClick(w_->AStBar->PanelWidget(panel), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // The point is in viewport coordinates, so clicks must go to the grid's viewport, not to the
    // grid.
    QPoint CellCentre(int row, int column) const
    {
        return w_->Grid1->visualRect(w_->Grid1->model()->index(row, column)).center();
    }

    test::TempFolder scratch_{"datatable"};
    const test::ScopedCurrentFolder here_{scratch_.Path()};
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    std::unique_ptr<Resy> window_;
    ArrayEl* w_ = nullptr;
};

TEST_F(DataTableUiTest, PanelTwoShowsTheTableAndTheEditorWritesItsCells)
{
    EXPECT_TRUE(window_->UpToolBar->Button(18)->isEnabled());
    EXPECT_TRUE(window_->UpToolBar->Button(19)->isEnabled());
    EXPECT_TRUE(window_->MenuAction("EditMisure")->isEnabled());
    EXPECT_TRUE(window_->MenuAction("EditElettrodi")->isEnabled());

    ClickPanel(2);
    DataSet& ds = w_->Data();
    ASSERT_TRUE(ds.PannelloTabella);
    EXPECT_TRUE(w_->Grid1->isVisible());
    EXPECT_FALSE(w_->PicBlock->isVisible());
    EXPECT_FALSE(w_->HSB->isVisible());
    // Row 0 holds the headings, so measurement n stands in row n.
    ASSERT_EQ(w_->Grid1->rowCount(), ds.NumMisure + 1);
    EXPECT_EQ(w_->Grid1->item(0, 5)->text().toStdString(), "V [mV] ");
    // Every heading is read whole ("Rho [Ohm*m]" was cut to "Rho ...").
    const QFontMetrics metrics = w_->Grid1->fontMetrics();
    for (int column = 0; column < w_->Grid1->columnCount(); ++column)
    {
        const QString heading = w_->Grid1->item(0, column)->text();
        // The item's text margins take about 3 pixels on each side.
        EXPECT_GE(w_->Grid1->columnWidth(column), metrics.horizontalAdvance(heading) + 6)
            << heading.toStdString();
    }
    test::SavePng(*window_, "data-table.png");

    const std::string shown = w_->Grid1Table().Text(1, 5);
    QTest::mouseClick(w_->Grid1->viewport(), Qt::LeftButton, {}, CellCentre(1, 5));
    test::DoubleClick(w_->Grid1->viewport(), Qt::LeftButton, {}, CellCentre(1, 5));
    ASSERT_TRUE(w_->grtxt->isVisible());
    EXPECT_TRUE(w_->grtxt->isEnabled());
    // The editor opens with the whole cell text selected, so the keys typed next replace it.
    EXPECT_EQ(w_->grtxt->selectedText().toStdString(), shown);
    QTest::keyClicks(w_->grtxt, "123.5");
    QTest::keyClick(w_->grtxt, Qt::Key_Return);
    EXPECT_FALSE(w_->grtxt->isVisible());
    EXPECT_EQ(w_->Grid1Table().Text(1, 5), "123.5");
    EXPECT_EQ(w_->Grid1->item(1, 5)->text().toStdString(), "123.5");

    // The keys reach the block commands: "=" on the current cell.
    QTest::mouseClick(w_->Grid1->viewport(), Qt::LeftButton, {}, CellCentre(2, 6));
    // Queued before the key, because the command asks for its value while the key is being
    // handled.
    platform_.Ask.AnswerInput("7");
    QTest::keyClick(w_->Grid1, '=');
    EXPECT_EQ(w_->Grid1Table().Text(2, 6), "7");
    EXPECT_EQ(w_->Grid1->item(2, 6)->text().toStdString(), "7");

    ClickPanel(2);
    EXPECT_FALSE(ds.PannelloTabella);
    // Column 5 of row 1 lands in V and column 6 of row 2 in I; 123.5 and 7 are exact in a float,
    // so plain equality holds.
    EXPECT_EQ(ds.Misure(1).V, 123.5f);
    EXPECT_EQ(ds.Misure(2).I, 7.0f);
    EXPECT_FALSE(w_->Grid1->isVisible());
    EXPECT_TRUE(w_->PicBlock->isVisible());
    // The table taken back says what it changed.
    const std::string n = std::to_string(ds.NumMisure);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(window_->InfoSB->Text(1).rfind(
                  "Edit Measurements: data " + n + " before, " + n + " after", 0),
              0u)
        << window_->InfoSB->Text(1);
}

TEST_F(DataTableUiTest, CommandsSwitchBetweenTheTables)
{
    window_->RunNamedCommand("EditElettrodi");
    DataSet& ds = w_->Data();
    EXPECT_TRUE(ds.TabellaElettrodi);
    EXPECT_EQ(w_->Grid1->rowCount(), ds.NumElettrodi + 1);
    EXPECT_EQ(w_->Grid1->item(0, 1)->text().toStdString(), "X [m] ");
    // Switches tables without closing the first one: the heading of column 1 changes from "X [m] "
    // to "A ".
    window_->RunNamedCommand("EditMisure");
    EXPECT_FALSE(ds.TabellaElettrodi);
    EXPECT_TRUE(ds.PannelloTabella);
    EXPECT_EQ(w_->Grid1->item(0, 1)->text().toStdString(), "A ");
    ClickPanel(14);
    EXPECT_EQ(w_->AStBar->Bevel(14), PanelBevel::Inset);
    EXPECT_EQ(w_->AStBar->Bevel(13), PanelBevel::Raised);
}

} // namespace
} // namespace resivo
