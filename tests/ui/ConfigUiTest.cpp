/*
 * Drives the configuration form through the running main window: clicks, keys and scripted dialogs
 * go in, and the shared settings, the colour table, the form's strips and the bytes of the
 * configuration files are compared afterwards. A test puts its configuration file in place first,
 * then calls Start, which loads the settings and the hidden form, and then works on the form.
 * Edits take effect at different moments, and the tests pin these down: the RGB scroll bars change
 * row 5 of the colour table at once, a cell box applies its number on Enter, and the other text
 * boxes and loaded strips wait for Save.
 */
#include "common/TextInput.h"
#include "shell/ConfigTestSupport.h"
#include "shell/ui/Config.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

/// The main window started offscreen with the scripted platform; the program folder, the
/// user's configuration folder and the work folder are scratch folders of the test.
class ConfigUiTest : public ::testing::Test
{
protected:
    // The program folder must exist before a test copies or writes a file into it. The user's
    // folder is not created here, yet the tests save into it.
    ConfigUiTest()
    {
        fs::create_directories(root_ / "program");
        launch_.CurrentFolder = root_.string();
        launch_.ProgramFolder = (root_ / "program").string();
        context_.UserConfigurationFile = UserFile();
    }
    // The window goes first, and the deletions it has posted are carried out while the context and
    // the scripted platform, which it was built on, still exist.
    ~ConfigUiTest() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::string ProgramFile() const { return (root_ / "program" / "Resivo.cnf").string(); }
    // The file that Save writes. It stays apart from ProgramFile, so a test can tell which of the
    // two was touched.
    std::string UserFile() const { return (root_ / "user" / "resivo" / "Resivo.cnf").string(); }

    /// Writes the program's file with these settings and the built-in strips.
    void WriteProgramFile(const SharedSettings& settings)
    {
        SalvaConfigurazione(ProgramFile(), settings, BuiltInStrips());
    }

    // Configuration files must be in place before this call, because the settings are read during
    // it. The scripted clock is moved on by hand, so work waiting on a timer runs without a real
    // delay; widgets released by then are deleted before the test looks at the window.
    void Start()
    {
        window_ = std::make_unique<Resy>(context_, launch_);
        window_->MDIForm_Load();
        window_->show();
        platform_.Timers.Advance(1000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Needs a loaded form, hidden or visible. After the close box has unloaded it, an earlier
    // reference is dead and the form has to be fetched again.
    Config& Form()
    {
        Config* form = window_->LoadedConfig();
        EXPECT_NE(form, nullptr);
        return *form;
    }

    // A live view of the context, not a snapshot: it shows the settings as they are at the moment
    // of the comparison.
    const SharedSettings& Settings() const { return context_; }

    // The order of these members matters: root_ is taken from scratch_ and context_ from
    // platform_, so each source must be declared before its user. window_ comes last and is
    // therefore destroyed first.
    test::TempFolder scratch_{"config"};
    fs::path root_ = scratch_.Path();
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    LaunchInfo launch_;
    std::unique_ptr<Resy> window_;
};

TEST_F(ConfigUiTest, StartUpLoadsTheFormHiddenAndBuildsTheTables)
{
    const std::string shipped = RESIVO_SHIPPED_CONFIGURATION;
    fs::copy_file(shipped, ProgramFile());
    Start();

    ASSERT_NE(window_->LoadedConfig(), nullptr);
    EXPECT_FALSE(window_->ConfigWindow()->isVisible());
    EXPECT_EQ(Form().windowTitle(), "Configuration");

    // The shipped file holds the defaults, scale 1 and the built-in strips.
    SharedSettings expected;
    ImpostaUnitaDefault(expected);
    expected.ScalaColoriCorrente = 1;
    expected.ValoriScalaRGB = {160, 0, 32, 224, 255, 96};
    test::ExpectSameSettings(Settings(), expected);
    EXPECT_EQ(Form().Strips(), BuiltInStrips());
    SharedSettings fromFile;
    ColourStrips shippedStrips;
    // The shipped file is also read directly, so the table is compared with the strips in the file
    // and not with what the form reports.
    LeggiConfigurazione({shipped, ""}, fromFile, shippedStrips);
    for (int i = 1; i <= 256; ++i)
    {
        // Table rows count from 1 and the strips from 0, so row 1 is shippedStrips[0]; columns run
        // from 1 to 256 in both.
        ASSERT_EQ(context_.TabellaColori.At(1, i), shippedStrips[0].Column(i)) << i;
        // Row 5 is not a strip but is computed from the three RGB pairs. Positions count from 0,
        // so column 1 uses position 0 and column 256 position 255.
        ASSERT_EQ(
            context_.TabellaColori.At(5, i),
            Rgb(TentValue(160, 0, i - 1), TentValue(32, 224, i - 1), TentValue(255, 96, i - 1)))
            << i;
    }
    EXPECT_EQ(context_.TabellaColori.At(0, 1), Rgb(55, 1, 254));
    EXPECT_TRUE(Form().ScaleOpts[0]->isChecked());
    // 224 is the second value of the green pair 32, 224: the bars ending in w hold the second end
    // of a colour's range.
    EXPECT_EQ(Form().HSBgreenw->value(), 224);
    EXPECT_EQ(Form().Text2->text(), "10000");

    // "Configuration" shows it; it is a child of the main window.
    ASSERT_TRUE(window_->MenuAction("Configurazione")->isEnabled());
    window_->MenuAction("Configurazione")->trigger();
    EXPECT_TRUE(window_->ConfigWindow()->isVisible());
    EXPECT_EQ(window_->ActiveChild(), &Form());
    EXPECT_TRUE(platform_.Ask.History().empty());
}

// A missing file is no error: the settings stay as default-constructed, while the form and the
// colour table are still built, from the built-in strips. Starting up must not create the user's
// file either.
TEST_F(ConfigUiTest, WithoutAFileTheSettingsStayEmptyAndTheStripsBuiltIn)
{
    Start();
    test::ExpectSameSettings(Settings(), SharedSettings{});
    EXPECT_EQ(Form().Strips(), BuiltInStrips());
    EXPECT_EQ(context_.TabellaColori.At(3, 97), BuiltInStrip(3).Column(97));
    EXPECT_EQ(Form().Text2->text(), "0");
    EXPECT_EQ(Form().RhoIpTxt[0]->text(), "");
    for (QRadioButton* option : Form().ScaleOpts)
    {
        EXPECT_FALSE(option->isChecked()) << "scale 0 selects no option";
    }
    EXPECT_FALSE(fs::exists(UserFile()));
}

TEST_F(ConfigUiTest, ResetDefaultsAndSaveWriteThePerUserFile)
{
    WriteProgramFile(test::SampleSettings());
    const std::string programBytes = ReadFileBytes(ProgramFile());
    Start();
    window_->VisualizzaConfigurazione();
    // The state the reference file was made from.
    Form().Text2->setText("1");
    Form().ErrCTxt->setText("3");
    Form().RhoIpTxt[0]->setText("x");

    // Set Defaults changes the boxes and writes no file; that takes the click on Command1 below.
    QTest::mouseClick(Form().SetDefCmd, Qt::LeftButton);
    EXPECT_EQ(Form().Text2->text(), "10000");
    EXPECT_EQ(Form().ErrCTxt->text(), " .01");
    EXPECT_FALSE(fs::exists(UserFile())) << "nothing is written before Save";
    QTest::mouseClick(Form().Command1, Qt::LeftButton);
    EXPECT_TRUE(platform_.Ask.History().empty());

    const std::string saved = ReadFileBytes(UserFile());
    // Compared byte for byte, so a change of number format, order or line ends in the written file
    // fails here too.
    EXPECT_EQ(saved, ReadFileBytes(test::FixturePath("config/reset_defaults.cnf").string()));
    EXPECT_EQ(ReadFileBytes(ProgramFile()), programBytes) << "the program's file is never written";
    EXPECT_TRUE(window_->ConfigWindow()->isVisible()) << "the form stays open";

    // Saving again without an edit must give the same bytes, so a save leaves nothing behind that
    // alters the next one.
    QTest::mouseClick(Form().Command1, Qt::LeftButton);
    EXPECT_EQ(ReadFileBytes(UserFile()), saved);
}

TEST_F(ConfigUiTest, ExitKeepsTheSettingsExceptCellBoxesAndTheRgbScale)
{
    WriteProgramFile(test::SampleSettings());
    Start();
    window_->VisualizzaConfigurazione();
    const TabellaColori before = context_.TabellaColori;
    Config& form = Form();

    // The first three edits wait for Save and are dropped by Exit.
    form.Text2->setText("77");
    form.Modelchk->setChecked(false);
    form.ScaleOpts[1]->setChecked(true);
    form.NCellXSpaceTxt->setText("4.5");
    // Return applies this box at once, and 4.5 is stored as the whole number 4, which therefore
    // survives Exit.
    QTest::keyClick(form.NCellXSpaceTxt, Qt::Key_Return);
    form.CellsBkgRgtTxt->setText("12");
    // An ordinary key does not apply the box, so the 12 never reaches the settings.
    QTest::keyClick(form.CellsBkgRgtTxt, Qt::Key_A);
    // Moving the bar updates its text box and row 5 of the table at once, without Save.
    form.HSBred->setValue(0);
    EXPECT_EQ(form.Redtxt->text(), "0");

    QTest::mouseClick(form.Command2, Qt::LeftButton);
    EXPECT_FALSE(window_->ConfigWindow()->isVisible());
    ASSERT_NE(window_->LoadedConfig(), nullptr) << "Exit only hides the form";

    SharedSettings expected = test::SampleSettings();
    expected.DefaultInversione.NCellXSpace = 4;
    test::ExpectSameSettings(Settings(), expected);
    EXPECT_NE(context_.TabellaColori.At(5, 60), before.At(5, 60)) << "scale 5 follows at once";
    // Column 60 is position 59. The red pair now starts at 0 instead of the sample's 40; the other
    // ends are the sample's.
    EXPECT_EQ(context_.TabellaColori.At(5, 60),
              Rgb(TentValue(0, 128, 59), TentValue(0, 255, 59), TentValue(200, 50, 59)));
    EXPECT_EQ(context_.TabellaColori.At(1, 60), before.At(1, 60));
}

// The text boxes beside the RGB bars do not feed back into them. Typing 9 after 40 makes the text
// 409, but the bar stays at 40, and the redraw takes its colours from the bar.
TEST_F(ConfigUiTest, TypingIntoAnRgbBoxRedrawsFromTheScrollBars)
{
    WriteProgramFile(test::SampleSettings());
    Start();
    window_->VisualizzaConfigurazione();
    Config& form = Form();
    const TabellaColori before = context_.TabellaColori;
    QTest::keyClicks(form.Redtxt, "9");
    EXPECT_EQ(form.Redtxt->text(), "409");
    EXPECT_EQ(form.HSBred->value(), 40);
    EXPECT_EQ(context_.TabellaColori.Colori, before.Colori);
    EXPECT_EQ(form.ScalaPic->Surface().Point(84, 125), Rgb(176, 255, 0));

    // The read-out of the preview's coordinates.
    QTest::mouseMove(form.ScalaPic, QPoint(128, 64));
    // Across, the read-out equals the pixel; down, it is scaled, so pixel row 64 reads as 127.5.
    EXPECT_EQ(form.xlbl->text(), "128.");
    EXPECT_EQ(form.ylbl->text(), "127.5");
}

// One bad number stops the whole save: 70000 lies above 32767, so the valid 5 in Text2 is not
// taken over either and no file appears.
TEST_F(ConfigUiTest, OutOfRangeIntegersAreRefusedAndNothingIsSaved)
{
    WriteProgramFile(test::SampleSettings());
    Start();
    Config& form = Form();
    form.CellZBkgTxt->setText("70000");
    form.Text2->setText("5");
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    ASSERT_EQ(platform_.Ask.History().size(), 1u);
    EXPECT_EQ(platform_.Ask.History()[0].text,
              "\"70000\" in Cells Z. Bkg. is not a whole number from -32768 to 32767; the "
              "setting keeps its value.");
    EXPECT_EQ(platform_.Ask.History()[0].title, "Configuration");
    test::ExpectSameSettings(Settings(), test::SampleSettings());
    EXPECT_FALSE(fs::exists(UserFile()));

    form.CellsBkgLftTxt->setText("-40000");
    // Enter applies a single box under the same range check: -40000 lies below -32768, so a second
    // message is added and the setting keeps the sample's 9.
    QTest::keyClick(form.CellsBkgLftTxt, Qt::Key_Enter);
    EXPECT_EQ(platform_.Ask.History().size(), 2u);
    EXPECT_EQ(Settings().DefaultInversione.CellsBkgLft, 9);
}

TEST_F(ConfigUiTest, AFailedSaveShowsTheFileAndChangesNothing)
{
    SharedSettings old = test::SampleSettings();
    SalvaConfigurazione(UserFile(), old, BuiltInStrips());
    const std::string oldBytes = ReadFileBytes(UserFile());
    Start();
    const TabellaColori before = context_.TabellaColori;
    // Made unwritable only after the old file has been written and read by Start, so that the save
    // is the one step that fails.
    test::MakeUnwritable(fs::path(UserFile()).parent_path(), "Resivo.cnf");

    Form().Text2->setText("5");
    Form().HSBredw->setValue(10);
    Form().HSBred->setValue(40);
    // Taken after the bars have moved, because their effect on the table is immediate and outlasts
    // the failed save. The strip loaded next must not show up in the table.
    const TabellaColori withRgb = context_.TabellaColori;
    std::int16_t strip = 1;
    const std::string colours = (root_ / "colours.txt").string();
    test::WriteBytes(colours, "255\r\n");
    platform_.FileDialogs.Choose({colours});
    Form().LoadColor(strip);
    QTest::mouseClick(Form().Command1, Qt::LeftButton);

    ASSERT_EQ(platform_.Ask.History().size(), 1u);
    const std::string& message = platform_.Ask.History()[0].text;
    // A search that may match only at position 0 tests the beginning; the reason after the colon
    // is left open because it depends on the system.
    EXPECT_EQ(message.rfind("The configuration could not be saved to " + UserFile() + ": ", 0), 0u)
        << message;
    test::ExpectSameSettings(Settings(), old);
    EXPECT_EQ(ReadFileBytes(UserFile()), oldBytes);
    EXPECT_EQ(context_.TabellaColori.Colori, withRgb.Colori);
    EXPECT_EQ(context_.TabellaColori.At(1, 1), before.At(1, 1));
    // Deleting a file needs write permission on its folder, so the owner's rights are given back
    // before the scratch folder is cleared away.
    fs::permissions(fs::path(UserFile()).parent_path(), fs::perms::owner_all,
                    fs::perm_options::add);
}

TEST_F(ConfigUiTest, LoadColorPaintsAStripFromAListOrAnImage)
{
    Start();
    Config& form = Form();
    const ColourStrip builtIn = BuiltInStrip(2);

    std::string text;
    for (int j = 1; j <= 100; ++j)
    {
        text += std::to_string(Rgb(j, 0, 255 - j)) + "\r\n";
    }
    const std::string list = (root_ / "hundred.dat").string();
    test::WriteBytes(list, text);
    platform_.FileDialogs.Choose({list});
    QTest::mouseClick(form.ColorCmds[1], Qt::LeftButton);

    ASSERT_EQ(platform_.FileDialogs.Requests().size(), 1u);
    const FileDialogRequest& request = platform_.FileDialogs.Requests()[0];
    EXPECT_EQ(request.Title, "Load New Colour Scale Data File");
    EXPECT_EQ(request.Filters.size(), 14u);
    // The index counts from 1, so 12 means Filters[11].
    EXPECT_EQ(request.FilterIndex, 12);
    EXPECT_EQ(request.Filters[11].Pattern, "*.DAT");
    const ColourStrip& strip = form.Strips()[1];
    EXPECT_EQ(strip.Column(100), Rgb(100, 0, 155));
    // The list ends with a line end, and the column right after its last colour becomes 0; from
    // column 102 on the strip keeps its former colours.
    EXPECT_EQ(strip.Column(101), 0);
    EXPECT_EQ(strip.Column(102), builtIn.Column(102));
    // Picture pixels count from 0, so column 100 is drawn at x = 99.
    EXPECT_EQ(form.RainbowPics[1]->Surface().Point(99, 10), Rgb(100, 0, 155));
    EXPECT_EQ(context_.TabellaColori.At(2, 100), builtIn.Column(100)) << "the table waits for Save";

    // An empty file falls back to the image load; this one is no image either.
    const std::string empty = (root_ / "empty.bmp").string();
    test::WriteBytes(empty, "");
    platform_.FileDialogs.Choose({empty});
    QTest::mouseClick(form.ColorCmds[1], Qt::LeftButton);
    EXPECT_EQ(strip.Column(100), Rgb(100, 0, 155));

    // An image 128 pixels wide: each pixel column gives two strip columns, taken one third
    // of the way down.
    QImage image(128, 30, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    // A third of the way down 30 rows is row 10, inside the coloured band of rows 5 to 24. The
    // rows outside it stay grey, so a sample taken at the top or bottom edge would fail.
    for (int x = 0; x < 128; ++x)
    {
        for (int y = 5; y < 25; ++y)
        {
            image.setPixelColor(x, y, QColor(2 * x, 255 - 2 * x, 40));
        }
    }
    const std::string bmp = (root_ / "scale.bmp").string();
    ASSERT_TRUE(image.save(QString::fromStdString(bmp), "BMP"));
    platform_.FileDialogs.Choose({bmp});
    QTest::mouseClick(form.ColorCmds[3], Qt::LeftButton);
    for (int i = 1; i <= 256; ++i)
    {
        // Columns 1 and 2 come from pixel 0, columns 255 and 256 from pixel 127, whose colour is
        // Rgb(254, 1, 40).
        const int x = (i - 1) / 2;
        ASSERT_EQ(form.Strips()[3].Column(i), Rgb(2 * x, 255 - 2 * x, 40)) << i;
    }

    // A file that is neither, and a cancelled dialog, change nothing.
    const ColourStrips now = form.Strips();
    const std::string metafile = (root_ / "scale.wmf").string();
    // The length 13 is given because the data contains zero bytes, at the first of which a plain
    // string literal would end.
    test::WriteBytes(metafile, std::string("\xd7\xcd\xc6\x9a\0\0garbage", 13));
    platform_.FileDialogs.Choose({metafile});
    QTest::mouseClick(form.ColorCmds[0], Qt::LeftButton);
    platform_.FileDialogs.Cancel();
    QTest::mouseClick(form.ColorCmds[2], Qt::LeftButton);
    EXPECT_EQ(form.Strips(), now);
    // The list chosen here loaded well before, so it is the strip number 5 that makes the call
    // change nothing. Row 5 of the table belongs to the RGB scale.
    std::int16_t outside = 5;
    platform_.FileDialogs.Choose({list});
    form.LoadColor(outside);
    EXPECT_EQ(form.Strips(), now);
}

// The close box differs from Exit, which only hides the form: here the form is destroyed, and the
// next use builds a new one from the file.
TEST_F(ConfigUiTest, TheCloseBoxUnloadsAndTheNextUseReadsTheFileAgain)
{
    WriteProgramFile(test::SampleSettings());
    Start();
    window_->VisualizzaConfigurazione();
    const std::string list = (root_ / "red.dat").string();
    test::WriteBytes(list, "255");
    platform_.FileDialogs.Choose({list});
    QTest::mouseClick(Form().ColorCmds[0], Qt::LeftButton);
    EXPECT_EQ(Form().Strips()[0].Column(1), 255);
    // Changed in memory only, so that finding 10000 again later proves a fresh read of the file.
    context_.LimitiFiltro.VMax = 5;

    window_->ConfigWindow()->close();
    // Qt deletes the closed window through a posted event; until that is handled the form could
    // still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window_->LoadedConfig(), nullptr);
    EXPECT_EQ(window_->ConfigWindow(), nullptr);

    window_->VisualizzaConfigurazione();
    ASSERT_NE(window_->LoadedConfig(), nullptr);
    EXPECT_TRUE(window_->ConfigWindow()->isVisible());
    EXPECT_EQ(Form().Strips()[0], BuiltInStrip(1)) << "the unsaved colours are lost";
    EXPECT_EQ(Settings().LimitiFiltro.VMax, 10000) << "the file is read again";
}

TEST_F(ConfigUiTest, OnASmallScreenTheFormScrollsAndItsButtonsStayInView)
{
    WriteProgramFile(test::SampleSettings());
    Start();
    // A maximised window would not reliably take the size asked for.
    window_->setWindowState(Qt::WindowNoState);
    window_->resize(1024, 720);
    // Lets the layout settle, so the form is fitted to the new room and not to the old one.
    QCoreApplication::processEvents();
    window_->VisualizzaConfigurazione();
    QCoreApplication::processEvents();
    Config& form = Form();
    const QWidget* viewport = window_->Area()->viewport();
    ASSERT_LT(viewport->height(), form.sizeHint().height())
        << "the test needs a form taller than its room";
    const QRect room = viewport->rect();
    // Positions are mapped into the viewport's coordinates, because the form and its buttons have
    // different parents.
    EXPECT_TRUE(room.contains(QRect(window_->ConfigWindow()->mapTo(viewport, QPoint(0, 0)),
                                    window_->ConfigWindow()->size())));
    for (const QPushButton* button : {form.SetDefCmd, form.Command1, form.Command2})
    {
        const QRect at(button->mapTo(viewport, QPoint(0, 0)), button->size());
        EXPECT_TRUE(room.contains(at)) << button->text().toStdString();
        EXPECT_TRUE(button->isVisible());
    }
    test::SavePng(*window_, "config-1024x720.png");

    // With room enough, the whole form shows without scrolling.
    window_->ConfigWindow()->hide();
    window_->resize(1600, 1200);
    QCoreApplication::processEvents();
    window_->VisualizzaConfigurazione();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->ConfigWindow()->size(), window_->ConfigWindow()->sizeHint());
}

// Makes pictures for looking at and compares nothing; the form is given its full preferred size so
// that no part is cut off.
TEST_F(ConfigUiTest, RendersTheForm)
{
    WriteProgramFile(test::SampleSettings());
    Start();
    window_->VisualizzaConfigurazione();
    Config& form = Form();
    form.resize(form.sizeHint());
    test::SavePng(form, "config.png");
    window_->setWindowState(Qt::WindowNoState);
    window_->resize(1400, 900);
    window_->ConfigWindow()->resize(window_->ConfigWindow()->sizeHint());
    test::SavePng(*window_, "resy_config.png");
}

} // namespace
} // namespace resivo
