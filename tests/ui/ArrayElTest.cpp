/*
 * Drives the data-set window ArrayEl inside a main window, from opening a file through layout,
 * drawing, picking, zooming and exporting to joining a second file. The fixture runs the main
 * window on a scripted platform: prompts and file dialogs take answers queued beforehand, so a
 * test queues them before the call that asks, and timers move only when told to. Seams() puts a
 * spy in place of the drawing and, by flags, of loading, analysis and the engine; the spies write
 * to one shared log whose order the tests compare. Tests on instrument samples skip themselves
 * when the samples folder is absent.
 */
#include "dataset/ui/ArrayEl.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/ReadWatch.h"
#include "import/FormatRecognition.h"
#include "platform/BusyCursor.h"
#include "platform/Twips.h"
#include "pseudo/PuntiPseudo.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"
#include "view3d/EvsLayerProcedures.h"
#include "view3d/SliceStore.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

// Without a samples folder the result is just the relative path, so a test calls
// RESIVO_REQUIRE_SAMPLES or checks the folder itself before it uses this.
std::string Sample(const std::string& relative)
{
    return (test::SamplesFolder() / relative).string();
}

/// What the window's seams saw, in order.
struct SeamLog
{
    // Loads, analyses and drawings share this one list, so that a test can compare their order
    // across the different seams.
    std::vector<std::string> Calls;
    /// RapportiLayout item 0 and AStBar panel 1 when each drawing step was called.
    std::vector<float> RatioAtDrawing;
    // Filled by Record together with RatioAtDrawing. Calls also receives loads and analyses, and
    // tests clear Calls alone, so the same index in these lists need not mean the same step.
    std::vector<std::string> PanelAtDrawing;
    // Counts calls of the spy loader; it stays 0 while a window reads with its own loader.
    int Loads = 0;
};

/// Logs the drawing steps; with `draw`, also draws them as the window does.
class SpyDrawing : public ArrayElDrawing
{
public:
    // Keeps a reference to the log, which must therefore outlive the window that owns this
    // drawing. With `draw` false the steps are logged and the picture is left as it was.
    explicit SpyDrawing(SeamLog& log, bool draw = false) : log_(log), draw_(draw) {}
    void DisegnaSezione(ArrayEl& window) override
    {
        // Logged before the drawing runs, so a drawing that starts another one appears ahead of it
        // in the log, and the recorded panel text is the one from before the step.
        Record(window, "DisegnaSezione");
        if (draw_)
        {
            real_.DisegnaSezione(window);
        }
    }
    void DisegnaTopografia(ArrayEl& window, bool flag) override
    {
        Record(window, flag ? "DisegnaTopografia(true)" : "DisegnaTopografia(false)");
        if (draw_)
        {
            real_.DisegnaTopografia(window, flag);
        }
    }

private:
    void Record(ArrayEl& window, const std::string& call)
    {
        log_.Calls.push_back(call);
        log_.RatioAtDrawing.push_back(window.Data().RapportiLayout.At(0));
        log_.PanelAtDrawing.push_back(window.Data().AStBarPanel(1));
    }
    SeamLog& log_;
    bool draw_;
    SectionDrawing real_;
};

/// The main window started offscreen with the scripted platform; its data-set windows are
/// made as the program makes them, with a spy drawing and a left button the test holds.
class ArrayElTest : public ::testing::Test
{
protected:
    ~ArrayElTest() override
    {
        // The log and the lambdas' members are declared after window_, so plain member destruction
        // would end them while the window could still call into them. Resetting the window here
        // ends it first.
        window_.reset();
        // No event loop runs at this point, so widgets handed to deleteLater would outlive the
        // test. This delivers their deletion while the context and the platform still stand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// Starts the main window with these arguments; the splash is gone and the first
    /// activation (which opens the command-line file) has run.
    void Start(std::vector<std::string> arguments = {})
    {
        // The factory is called for data-set windows the main window opens itself. It reads the
        // fixture's flags at that moment, so they must be set before Start when a file is on the
        // command line.
        window_ = test::StartProgramWindow(context_, platform_.Timers, root_, std::move(arguments),
                                           [this] { return Seams(); });
    }

    // Builds a new set for each window, since a set owns its drawing. The lambdas capture the
    // fixture, so a later change of held_ or spyLoad_ also reaches windows that are already open.
    ArrayElSeams Seams()
    {
        ArrayElSeams seams;
        seams.Drawing = std::make_unique<SpyDrawing>(log_, realDrawing_);
        seams.LeftButtonHeld = [this] { return held_; };
        if (spyLoader_)
        {
            // The read can run off the window's thread, as one test asserts, so spyLoad_ must not
            // touch widgets. The log has no lock: nothing else may write to it during a read.
            seams.Loading.Load = [this](DataSet& ds, std::string_view tipo, Prompts&)
            {
                ++log_.Loads;
                log_.Calls.push_back("load " + std::string(tipo));
                spyLoad_(ds);
                return LoadResult{};
            };
            seams.Loading.Analyse = [this](DataSet&, const FattoriProfondita&)
            {
                log_.Calls.push_back("AnalisiFile");
                // True reports success, so the window goes on to its layout and drawing. The test
                // of a failing analysis replaces this lambda with one that returns false.
                return true;
            };
        }
        if (nullEngine_)
        {
            // The window then has a null mOrvinta() and must still load, lay out and draw.
            seams.CreateEngine = [](std::string_view) { return nullptr; };
        }
        return seams;
    }

    /// Opens a data-set window for `path` as the command line does (no dialog title, the
    /// tag naming the file).
    ArrayEl& OpenFile(const std::string& path)
    {
        // ArrayEl::Open takes no path: the file reaches it through the shared dialog state, which
        // must be complete before the call. For "/survey/L1.bin" the tag is "L1.bin".
        context_.DialogoFile.SetFileName(path);
        context_.DialogoFile.SetFileTitle("");
        context_.DialogoFile.SetTag(fs::path(path).filename().string());
        return *ArrayEl::Open(context_, *window_, *window_->InfoSB, Seams());
    }

    static std::string Rb2Path()
    {
        return Sample("syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin");
    }

    /// Starts with the RB2 sample on the command line (spacing 3); its window is 1100 x
    /// `height` pixels in a main window of 1200 x 800.
    ArrayEl& StartWithRb2(int height)
    {
        // Queued before Start, because the file is opened inside Start and the prompt for the
        // electrode spacing takes its answer there.
        platform_.Ask.AnswerInput("3");
        Start({Rb2Path()});
        // Leaves a maximised state first, so that the fixed size below holds and the pixel
        // positions of the tests do not depend on the screen.
        window_->setWindowState(Qt::WindowNoState);
        window_->resize(1200, 800);
        const std::vector<ArrayEl*> windows = Windows();
        EXPECT_EQ(windows.size(), 1u);
        // EXPECT_EQ does not stop the function, and ASSERT_EQ cannot be used in one that returns a
        // value. at(0) throws when no window opened, which ends the test instead of reading past
        // the list.
        ArrayEl& w = *windows.at(0);
        SubWindow(w)->setGeometry(0, 0, 1100, height);
        // Delivers the events the resizing has queued, so the caller sees the window as laid out
        // for its new size.
        QCoreApplication::processEvents();
        return w;
    }

    // Keeps the order of the main window's child list and leaves out children of another kind,
    // which the cast turns into null. A test can thus take the second window opened as element 1.
    std::vector<ArrayEl*> Windows() const
    {
        std::vector<ArrayEl*> windows;
        for (const MdiFrame::ChildEntry& child : window_->Children())
        {
            if (auto* w = qobject_cast<ArrayEl*>(child.Window->widget()))
            {
                EXPECT_EQ(child.Tag, "array");
                windows.push_back(w);
            }
        }
        return windows;
    }

    static QMdiSubWindow* SubWindow(ArrayEl& w)
    {
        // A widget in an MDI area has its QMdiSubWindow as parent; this is the frame that tests
        // resize, activate and close.
        return qobject_cast<QMdiSubWindow*>(w.parentWidget());
    }

    // The order of these members matters: root_ copies the path of scratch_, and context_ takes
    // the services of platform_, so each source is declared before its user.
    test::TempFolder scratch_{"arrayel"};
    fs::path root_ = scratch_.Path();
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    std::unique_ptr<Resy> window_;
    SeamLog log_;
    // Read through a lambda whenever the window asks, so a test can press and release the button
    // while the window is open.
    bool held_ = false;
    // Like nullEngine_ and realDrawing_, this is read in Seams(), so it must be set before the
    // window it is meant for opens and has no effect on earlier ones.
    bool spyLoader_ = false;
    bool nullEngine_ = false;
    bool realDrawing_ = false;
    // Stands for the file reader: a test puts here what a read would leave in the data set. The
    // default leaves the data set as it is, for tests that need just an open window.
    std::function<void(DataSet&)> spyLoad_ = [](DataSet&) {};
};

TEST_F(ArrayElTest, FirstActivationLoadsAnalysesAndLaysOutInOrder)
{
    spyLoader_ = true;
    Start();
    ArrayEl& w = OpenFile("/survey/L1.bin");
    // The spy writes "load " and then the instrument kind, which is empty here. The import test
    // sets a kind and finds it after the blank.
    const std::vector<std::string> expected = {"load ", "AnalisiFile", "DisegnaTopografia(false)",
                                               "DisegnaSezione", "DisegnaTopografia(false)"};
    EXPECT_EQ(log_.Calls, expected);
    // The layout ran before the first drawing and once only.
    EXPECT_NEAR(log_.RatioAtDrawing.front(),
                1.0f + 1920.0f / (w.Places().PicCont.Box.Width - 1920.0f), 1e-5);
    EXPECT_TRUE(w.Data().DatiCaricati);
    EXPECT_EQ(w.windowTitle().toStdString(), "/survey/L1.bin");
    // The path is split after its last slash and the extension dropped: "/survey/L1.bin" gives the
    // folder "/survey/" and the root "L1".
    EXPECT_EQ(w.fnpathlbl->text().toStdString(), "/survey/");
    EXPECT_EQ(w.fnrootlbl->text().toStdString(), "L1");
    EXPECT_EQ(window_->InfoSB->Text(1), "/survey/L1.bin");
    EXPECT_EQ(w.AStBar->Text(4), "ErC. 0.01");
}

TEST_F(ArrayElTest, ImportPathShowsTheSizesAfterTheLayout)
{
    spyLoader_ = true;
    // Plays an importer that gives counts, spacing and the ends of the line. The window has to
    // derive the remaining limits from these.
    spyLoad_ = [](DataSet& ds)
    {
        ds.NumElettrodi = 24;
        ds.NumMisure = 120;
        ds.PassoMedio = 2.5f;
        // Entries 7 and 8 of the limits are the two ends of the line, here 0 and 1000.
        ds.LimitiDati.At(7) = 0.0f;
        ds.LimitiDati.At(8) = 1000.0f;
        ds.NumColonne = 30;
        ds.NumRighe = 8;
        ds.PseudoVisibile = true;
    };
    Start();
    context_.TipoStrumento = "MAE";
    ArrayEl& w = OpenFile("/survey/L1.tsv");
    ASSERT_FALSE(log_.Calls.empty());
    EXPECT_EQ(log_.Calls.front(), "load MAE");
    EXPECT_EQ(w.TipoStrumento(), "MAE");
    // Nothing was shown while the layout drew.
    for (const std::string& panel : log_.PanelAtDrawing)
    {
        EXPECT_EQ(panel, "");
    }
    EXPECT_EQ(w.AStBar->Text(1), "Elec. 24");
    EXPECT_EQ(w.AStBar->Text(2), "QP. 120");
    EXPECT_EQ(w.AStBar->Text(3), "Step. 2.5");
    const Array1<float>& limits = w.Data().LimitiDati;
    // For a line from 0 to 1000 entries 5 and 4 become 50 and 5, and entries 1 and 0 the same.
    // Entries 2 and 3 repeat the 30 columns and 8 rows that the loader gave.
    EXPECT_EQ(limits.At(5), 50.0f);
    EXPECT_EQ(limits.At(4), 5.0f);
    EXPECT_EQ(limits.At(1), 50.0f);
    EXPECT_EQ(limits.At(0), 5.0f);
    EXPECT_EQ(limits.At(2), 30.0f);
    EXPECT_EQ(limits.At(3), 8.0f);
    // The loader set this to true, so the false can come only from the window's own steps after
    // the read.
    EXPECT_FALSE(w.Data().PseudoVisibile);
}

TEST_F(ArrayElTest, TheWindowAnswersWhileItsFileIsRead)
{
    // The read waits for a timer of the window's thread: it ends only when the window's loop
    // runs during the read (else it gives up after five seconds).
    std::atomic<bool> ticked{false};
    bool tickedDuringRead = false;
    bool readOffTheWindowThread = false;
    spyLoader_ = true;
    spyLoad_ = [&](DataSet& ds)
    {
        // Compared on the reading thread itself; qApp lives in the window's thread, so a
        // difference proves that the read has a thread of its own.
        readOffTheWindowThread = QThread::currentThread() != qApp->thread();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!ticked && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Copied before the read ends. A look at ticked after OpenFile would also accept a timer
        // that fired too late.
        tickedDuringRead = ticked;
        ds.NumElettrodi = 480;
    };
    Start();
    // The window system asks the main window to close during the read.
    bool closedDuringRead = true;
    // closedDuringRead starts as true, so a timer that does not fire fails the test as well.
    // ticked is set last: the read is still waiting for it when the close is tried.
    QTimer::singleShot(20,
                       [&]
                       {
                           window_->close();
                           closedDuringRead = !window_->isVisible();
                           ticked = true;
                       });
    // Returns once the read, the analysis and the drawings are over, though the event loop has run
    // in between. That is why the checks below need no wait.
    ArrayEl& w = OpenFile("/survey/L1.bin");
    EXPECT_TRUE(readOffTheWindowThread);
    EXPECT_TRUE(tickedDuringRead);
    // The window carries on with what was read, as before.
    EXPECT_EQ(w.Data().NumElettrodi, 480);
    const std::vector<std::string> expected = {"load ", "AnalisiFile", "DisegnaTopografia(false)",
                                               "DisegnaSezione", "DisegnaTopografia(false)"};
    EXPECT_EQ(log_.Calls, expected);
    // The main window closed only once the read had ended.
    EXPECT_FALSE(closedDuringRead);
    // The close that was put off is carried out later from the event loop, hence a wait of up to
    // two seconds instead of a direct check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 2000));
}

TEST_F(ArrayElTest, EscapeStopsALongReadWhichLeavesNothingAndSaysHowLongItRan)
{
    // A read that would run five seconds, a step of it each millisecond.
    std::atomic<bool> stoppedAtAStep{false};
    spyLoader_ = true;
    spyLoad_ = [&](DataSet& ds)
    {
        // Written before the first step, so the data under construction already hold 480 when the
        // stop comes. The check at the end then shows that a part-finished read is dropped.
        ds.NumElettrodi = 480;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
        {
            try
            {
                // A stop reaches the reading thread here and nowhere else: ReadStep throws
                // ReadStopped. A reader that did not call it would run its full time.
                ReadStep();
            }
            catch (const ReadStopped&)
            {
                stoppedAtAStep = true;
                // The catch is there just to note where the stop arrived. It must pass on, since
                // the window learns from this exception that the read was stopped.
                throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    Start();
    // The user presses Escape while the status bar says how long the read has run.
    std::string noteDuringRead;
    // At 700 ms the status bar already shows the running time, and the stop still comes early
    // enough for the limit of three seconds below.
    QTimer::singleShot(700,
                       [&]
                       {
                           noteDuringRead = window_->InfoSB->Text(1);
                           QTest::keyClick(window_.get(), Qt::Key_Escape);
                       });
    const auto begun = std::chrono::steady_clock::now();
    ArrayEl& w = OpenFile("/survey/L1.bin");
    // Left alone the read takes five seconds, so an end within three shows that Escape ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(3));
    EXPECT_TRUE(stoppedAtAStep);
    // rfind with position 0 tests the start of the text alone, and 0 means that it begins so. The
    // number of seconds between this part and the ending varies and is left open.
    EXPECT_EQ(noteDuringRead.rfind("Reading /survey/L1.bin: ", 0), 0u) << noteDuringRead;
    EXPECT_TRUE(noteDuringRead.ends_with(" s (Esc stops the reading)")) << noteDuringRead;
    // Nothing of the read is kept, and the window says it stands for no file, as a refused
    // one does (the main window then closes it).
    EXPECT_NE(w.Data().NumElettrodi, 480);
    EXPECT_EQ(w.ReadingFailure(), "Reading stopped: /survey/L1.bin");
    EXPECT_EQ(window_->InfoSB->Text(1), "Reading stopped: /survey/L1.bin");
}

TEST_F(ArrayElTest, FormatsWithoutAReaderSayNotYetSupported)
{
    Start();
    struct Case
    {
        const char* file;
        // Null stands for the general message, which holds the full path of the file and so is put
        // together in the loop.
        const char* failure;
    };
    // Control files and matrices have their readers: these one-line files are too short.
    for (const Case& c : {Case{"x.CTL", nullptr}, Case{"a.asc", "Error Loading Matrix File"}})
    {
        SCOPED_TRACE(c.file);
        const std::string path = (root_ / c.file).string();
        std::ofstream(path) << "1 2 3\r\n";
        ArrayEl& w = OpenFile(path);
        const std::string failure = c.failure != nullptr
                                        ? std::string(c.failure)
                                        : "Error Loading " + path + ": Input past end of file";
        EXPECT_EQ(window_->InfoSB->Text(1).rfind(failure, 0), 0u) << window_->InfoSB->Text(1);
        EXPECT_EQ(w.Data().NumMisure, 0);
        // A failed read sets the flag too, so the file counts as dealt with and a later activation
        // does not try it again.
        EXPECT_TRUE(w.Data().DatiCaricati);
    }
}

// One sample file, the spacing to type when it is opened, and the texts the windows must then
// show.
struct RealFile
{
    const char* file;
    // The answer comes back in `step`: "3" is shown as "Step. 3.0".
    const char* answer;
    const char* electrodes;
    const char* quadrupoles;
    const char* step;
    // The electrode range stands here twice, as in "1 72 1 72". After a file is joined the two
    // halves can differ: the join test finds "1 72 1 48".
    const char* tag;
    const char* references;
};

TEST_F(ArrayElTest, EveryRealBinaryFileOpensFromTheCommandLine)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::vector<RealFile> files = {
        {"resipy-parser/syscal-bin.bin", "1", "Elec. 16", "QP. 68", "Step. 1.0", "1 16 1 16",
         "Ref. Electrodes: 1 - 12"},
        {"reda_testing-RB2_example/RB2_W3m_ab_raw.bin", "3", "Elec. 72", "QP. 636", "Step. 3.0",
         "1 72 1 72", "Ref. Electrodes: 1 - 72"},
        {"reda-02_data_normal_thinned/data.bin", "1", "Elec. 48", "QP. 16", "Step. 1.0",
         "1 48 1 48", "Ref. Electrodes: 1 - 45"},
        {"reda-07_tdip-data_syscal_ip/data_normal.bin", "1", "Elec. 48", "QP. 1249", "Step. 1.0",
         "1 48 1 48", "Ref. Electrodes: 1 - 8"},
        {"reda-data_syscal_rollalong/profile_1.bin", "1", "Elec. 48", "QP. 1460", "Step. 1.0",
         "1 48 1 48", "Ref. Electrodes: 1 - 46"},
        {"reda-data_syscal_rollalong/profile_2.bin", "1", "Elec. 48", "QP. 1460", "Step. 1.0",
         "1 48 1 48", "Ref. Electrodes: 1 - 46"},
    };
    for (const RealFile& f : files)
    {
        SCOPED_TRACE(f.file);
        const std::string path = Sample(std::string("syscal-bin/") + f.file);
        // One answer for each file; the check of the pending answers at the end of the loop shows
        // that the prompt took it.
        platform_.Ask.AnswerInput(f.answer);
        Start({path});
        const std::vector<ArrayEl*> windows = Windows();
        ASSERT_EQ(windows.size(), 1u);
        ArrayEl& w = *windows[0];
        EXPECT_EQ(w.AStBar->Text(1), f.electrodes);
        EXPECT_EQ(w.AStBar->Text(2), f.quadrupoles);
        EXPECT_EQ(w.AStBar->Text(3), f.step);
        EXPECT_EQ(w.AStBar->Text(4), "ErC. 0.01");
        EXPECT_EQ(w.PicBlockTag(), f.tag);
        EXPECT_EQ(window_->InfoSB->Text(2), f.references);
        EXPECT_EQ(window_->InfoSB->Text(1), path);
        EXPECT_EQ(w.windowTitle().toStdString(), path);
        EXPECT_EQ(w.ELTag(), std::to_string(w.Data().UltimoElettrodo));
        EXPECT_TRUE(w.PicBlock->toolTip().startsWith(" I:("));
        EXPECT_EQ(w.Grid1->toolTip(), w.PicBlock->toolTip());
        EXPECT_EQ(w.Data().FileIMARho, w.Data().CartellaDati + w.Data().RadiceFile + ".IMA");
        // Reaches the same name another way: the four characters ".bin" are cut from the path and
        // ".IMA" put in their place, so folder plus root must equal the path without its
        // extension.
        EXPECT_EQ(w.Data().FileIMARho, path.substr(0, path.size() - 4) + ".IMA");
        // One marker per electrode, hidden until the topography strip places them.
        EXPECT_EQ(w.EL.size(),
                  static_cast<std::size_t>(w.Data().UltimoElettrodo - w.Data().PrimoElettrodo + 2));
        // Key 0 is an entry besides those of the electrodes, which is why electrodes 1 to 72 make
        // 72 - 1 + 2 = 73 entries.
        for (const auto& [j, marker] : w.EL)
        {
            EXPECT_TRUE(j == 0 || (j >= w.Data().PrimoElettrodo && j <= w.Data().UltimoElettrodo));
            EXPECT_TRUE(marker->isHidden());
        }
        EXPECT_EQ(w.Rcmd->isVisible(), false);
        EXPECT_EQ(platform_.Ask.PendingAnswers(), 0u);
        // Start makes the new main window before it lets go of the old one, so without this reset
        // two of them would live on the same context for a while.
        window_.reset();
    }
}

TEST_F(ArrayElTest, FailedReadsLeaveTheMessageAndAnEmptyWorkingWindow)
{
    const std::string empty = (root_ / "empty.bin").string();
    // Opening the stream creates the file; nothing is written, so it stays at 0 bytes.
    std::ofstream(empty).flush();
    const std::string foreign = (root_ / "letter.bin").string();
    std::ofstream(foreign) << "Dear survey team, this is not a data file.\r\n";
    // Our own fixture cut inside its second record.
    const std::string truncated = (root_ / "truncated.bin").string();
    {
        std::ifstream in(test::FixturePath("syscal-bin/fixture_pro_m.bin"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Guards the cut: with 1430 bytes or fewer substr would return the whole fixture, and the
        // file would not be truncated.
        ASSERT_GT(bytes.size(), 1030u + 400u);
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 1030 + 400);
    }
    // A missing file, an empty one, a text under a data file's extension, a cut one, and a name
    // without extension that holds a blank and an accented letter.
    std::vector<std::string> paths = {(root_ / "missing.bin").string(), empty, foreign, truncated,
                                      (root_ / "Línea 1").string()};
    // back() is still the name without extension here. The sample must be added after this line,
    // or it would be overwritten.
    std::ofstream(paths.back()) << "x";
    // The sample adds one more case when it is there; the other cases need no samples, so the test
    // is not skipped without them.
    if (!test::SamplesFolder().empty())
    {
        paths.push_back(Sample("syscal-text/reda-02_data_normal_thinned/data.txt"));
    }
    Start();
    // The failed windows stay open in the main window, so these pointers still hold for the
    // activations after the loop.
    std::vector<ArrayEl*> opened;
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        ArrayEl& w = OpenFile(path);
        opened.push_back(&w);
        EXPECT_EQ(window_->InfoSB->Text(1).rfind("Error Loading " + path, 0), 0u)
            << window_->InfoSB->Text(1);
        EXPECT_EQ(w.Data().NumMisure, 0);
        EXPECT_TRUE(w.Data().DatiCaricati);
        EXPECT_TRUE(w.PicCont->isVisible());
    }
    // An empty history means that no prompt came up: the failures are told in the status bar, not
    // in a message box.
    EXPECT_TRUE(platform_.Ask.History().empty());
    // Working windows: later activations name them.
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        window_->Area()->setActiveSubWindow(SubWindow(*opened[i]));
        EXPECT_EQ(window_->InfoSB->Text(1), paths[i]);
    }
}

TEST_F(ArrayElTest, AnalysisFailureStaysInViewUntilTheNextActivation)
{
    Start();
    // Starts from the fixture's seams and replaces loading and analysis for this one window, since
    // the fixture's spy analysis reports success.
    ArrayElSeams seams = Seams();
    seams.Loading.Load = [](DataSet&, std::string_view, Prompts&) { return LoadResult{}; };
    seams.Loading.Analyse = [](DataSet& ds, const FattoriProfondita&)
    {
        // The analysis leaves its message in the data set and returns false. The window must show
        // this text in panel 1 instead of the file's name.
        ds.InfoSBPanel1 = "Error in " + ds.FileDati + " Data File";
        return false;
    };
    context_.DialogoFile.SetFileName("/a/bad.bin");
    context_.DialogoFile.SetTag("bad.bin");
    ArrayEl& bad = *ArrayEl::Open(context_, *window_, *window_->InfoSB, std::move(seams));
    EXPECT_EQ(window_->InfoSB->Text(1), "Error in /a/bad.bin Data File");
    // Set after the failing window has taken its own seams, so it reaches the second window alone.
    spyLoader_ = true;
    OpenFile("/a/good.bin");
    // Opening the second window made that one active, so this is a true change of activation, and
    // it replaces the error text by the file's name.
    window_->Area()->setActiveSubWindow(SubWindow(bad));
    EXPECT_EQ(window_->InfoSB->Text(1), "/a/bad.bin");
}

TEST_F(ArrayElTest, ActivationsNameEachWindowAndReadOnce)
{
    spyLoader_ = true;
    Start();
    ArrayEl& first = OpenFile("/a/one.bin");
    // Turned on between the two openings, so the false found below can come only from the opening
    // of the second window.
    context_.InterruttoreLog = true;
    ArrayEl& second = OpenFile("/b/two.bin");
    // Every new window puts the shared switch back on natural logarithms.
    EXPECT_FALSE(context_.InterruttoreLog);
    EXPECT_EQ(window_->InfoSB->Text(1), "/b/two.bin");
    window_->Area()->setActiveSubWindow(SubWindow(first));
    EXPECT_EQ(window_->InfoSB->Text(1), "/a/one.bin");
    window_->Area()->setActiveSubWindow(SubWindow(second));
    EXPECT_EQ(window_->InfoSB->Text(1), "/b/two.bin");
    // Two windows and two loads: the three changes of activation and the openings have read
    // nothing twice.
    EXPECT_EQ(log_.Loads, 2);

    // Each window keeps what it was made for, whatever the dialog holds later.
    EXPECT_EQ(first.Data().FileDati, "/a/one.bin");

    // Closing asks nothing, empties panel 1 and releases the engine.
    ASSERT_NE(second.mOrvinta(), nullptr);
    // Called directly instead of closing the window, so that the object is still there and can be
    // asked for its engine afterwards.
    second.Form_Unload();
    EXPECT_EQ(second.mOrvinta(), nullptr);
    // A text of the test's own, so that the empty panel below is certainly the work of the close.
    window_->InfoSB->SetText(1, "x");
    SubWindow(first)->close();
    EXPECT_EQ(window_->InfoSB->Text(1), "");
    EXPECT_TRUE(platform_.Ask.History().empty());
}

TEST_F(ArrayElTest, WindowWithoutAnEngineWorksAndScalesComeFromTheTables)
{
    nullEngine_ = true;
    spyLoader_ = true;
    Start();
    // Chosen before the window opens, since the window takes over the current scale at that time.
    context_.ScalaColoriCorrente = 3;
    ArrayEl& w = OpenFile("/a/one.bin");
    EXPECT_EQ(w.mOrvinta(), nullptr);
    EXPECT_TRUE(w.Data().DatiCaricati);
    EXPECT_EQ(w.Data().ScalaAttiva, 3);
    // LSCE points into the window's own scales and must agree with ScalaAttiva; here both stand
    // for scale 3.
    EXPECT_EQ(w.LSCE, &w.ScaleColori[3]);
    for (int s = 0; s < TabellaColori::kScales; ++s)
    {
        // The colours are numbered from 1 to 256, so this looks at the first, a middle and the
        // last one of each scale.
        for (int i : {1, 128, 256})
        {
            EXPECT_EQ(w.ScaleColori[static_cast<std::size_t>(s)].Colour(i),
                      context_.TabellaColori.At(s, i))
                << s << " " << i;
        }
    }
}

TEST_F(ArrayElTest, ResizeWithTheButtonHeldRedrawsOnceOnRelease)
{
    spyLoader_ = true;
    Start();
    ArrayEl& w = OpenFile("/a/one.bin");
    // Sets up the pick frames up to number 3. The next call shows them but leaves frame 0 hidden,
    // so their hiding during the resize can be seen.
    w.ScaricaCaricaFrame(3);
    EXPECT_EQ(w.framePSTag(), 3);
    w.FrameVisibili(1, 3);
    EXPECT_TRUE(w.Data().framePS[3].Visible);
    EXPECT_FALSE(w.Data().framePS[0].Visible);
    log_.Calls.clear();

    // With the button held the window takes the resize for a drag in progress: it lays out at
    // once, and Timer1 looks every 50 ms whether the button has been let go.
    held_ = true;
    const double widthBefore = w.Places().PicCont.Box.Width;
    SubWindow(w)->resize(SubWindow(w)->width() - 60, SubWindow(w)->height());
    EXPECT_TRUE(w.Data().Ridimensionamento);
    EXPECT_TRUE(w.Timer1->Enabled());
    EXPECT_EQ(w.Timer1->Interval(), 50);
    // Laid out at once, pick frames hidden.
    EXPECT_NEAR(w.Places().PicCont.Box.Width, widthBefore - 0.98 * PixelsToTwips(60), 20.0);
    for (int k = 0; k <= 3; ++k)
    {
        EXPECT_FALSE(w.Data().framePS[static_cast<std::size_t>(k)].Visible) << k;
    }
    const auto sections = [&]
    { return std::count(log_.Calls.begin(), log_.Calls.end(), "DisegnaSezione"); };
    // The count is taken after the resize, because the layout made at once may draw the section
    // itself; what matters is what the timer adds.
    const auto afterResize = sections();
    // Four periods of 50 ms with the button still held: the timer goes on and draws nothing.
    platform_.Timers.Advance(200);
    EXPECT_EQ(sections(), afterResize);
    EXPECT_TRUE(w.Timer1->Enabled());

    held_ = false;
    // One period after the release is enough for the single drawing, which also ends the resizing
    // state.
    platform_.Timers.Advance(50);
    EXPECT_EQ(sections(), afterResize + 1);
    EXPECT_FALSE(w.Data().Ridimensionamento);
    EXPECT_FALSE(w.Timer1->Enabled());
    // Ten more periods show that the timer has really stopped and does not draw at each tick.
    platform_.Timers.Advance(500);
    EXPECT_EQ(sections(), afterResize + 1);

    // Without the button held no timer runs.
    SubWindow(w)->resize(SubWindow(w)->width() + 60, SubWindow(w)->height());
    EXPECT_FALSE(w.Timer1->Enabled());
    EXPECT_FALSE(w.Data().Ridimensionamento);
}

TEST_F(ArrayElTest, ZoomedWindowScrollsItsPicture)
{
    spyLoader_ = true;
    Start();
    ArrayEl& w = OpenFile("/a/one.bin");
    // Set in the data directly, so the layout has to be asked for by hand in the next line.
    w.Data().ZoomX = 2.0f;
    w.RidisponiFinestra();
    ASSERT_TRUE(w.HSB->isVisible());
    const ArrayElPlaces& p = w.Places();
    // At zoom 2 the picture is twice as wide as its container of width W, so it can be scrolled by
    // 2W - W = W. At the bar's maximum its left edge therefore lies at -W.
    EXPECT_NEAR(p.PicBlock.Box.Width, 2.0 * p.PicCont.Box.Width, 1e-6);
    w.HSB->setValue(kScrollBarMaximum);
    EXPECT_NEAR(w.Data().ScostamentoX, p.PicCont.Box.Width, 0.01);
    EXPECT_NEAR(p.PicBlock.Box.Left, -p.PicCont.Box.Width, 0.01);
    // The layout is kept in twips and the widget is placed in pixels, so both sides are compared
    // after conversion.
    EXPECT_EQ(w.PicBlock->x(), TwipsToPixels(-p.PicCont.Box.Width));
    w.HSB->setValue(0);
    EXPECT_EQ(w.Data().ScostamentoX, 0.0f);
    EXPECT_EQ(w.PicBlock->x(), 0);
}

TEST_F(ArrayElTest, LayoutDoesNothingWhenItCannotOrAnotherKindIsActive)
{
    spyLoader_ = true;
    Start();
    ArrayEl& w = OpenFile("/a/one.bin");
    // A copy, because Places() shows the live layout; a reference would be compared with itself.
    const ArrayElPlaces before = w.Places();
    log_.Calls.clear();

    // Another kind of window active: nothing changes.
    window_->VisualizzaConfigurazione();
    // A changed zoom gives the layout something to do. If it ran while the other window is active,
    // its drawings would show in the log.
    w.Data().ZoomX = 2.0f;
    w.RidisponiFinestra();
    EXPECT_EQ(w.Places().PicCont.Box.Width, before.PicCont.Box.Width);
    EXPECT_TRUE(log_.Calls.empty());

    // A window a few pixels wide: the layout fails, the pointer comes back, nothing drawn.
    window_->Area()->setActiveSubWindow(SubWindow(w));
    // Undoes the zoom of the first part, so that the narrow window alone makes the layout fail.
    w.Data().ZoomX = 1.0f;
    log_.Calls.clear();
    // Cleared beforehand, so that the check after the resize sees what the failed layout left
    // behind and not an earlier state.
    SetBusyPointer(false);
    SubWindow(w)->resize(40, SubWindow(w)->height());
    EXPECT_FALSE(BusyPointer());
    EXPECT_EQ(std::count(log_.Calls.begin(), log_.Calls.end(), "DisegnaSezione"), 0);
    EXPECT_EQ(w.Places().PicCont.Box.Width, before.PicCont.Box.Width);
}

TEST_F(ArrayElTest, OpenNewDataFileOpensASecondWindow)
{
    spyLoader_ = true;
    Start();
    OpenFile("/a/one.bin");
    // The dialog state is shared by the program's commands, so the command must put back the
    // filters it found, even when the user cancels.
    const std::string filters = context_.DialogoFile.Filter();

    // A kind left from an import. The command has to clear it, also on a cancel, or the next file
    // would go to the loader under this kind.
    context_.TipoStrumento = "PASI";
    platform_.FileDialogs.Cancel();
    window_->MenuAction("Apri")->trigger();
    EXPECT_EQ(Windows().size(), 1u);
    EXPECT_EQ(context_.TipoStrumento, "");
    ASSERT_EQ(platform_.FileDialogs.Requests().size(), 1u);
    EXPECT_EQ(platform_.FileDialogs.Requests()[0].Title, "Open New Data File");
    EXPECT_EQ(platform_.FileDialogs.Requests()[0].FilterIndex, 1);
    EXPECT_EQ(context_.DialogoFile.Filter(), filters);

    context_.TipoStrumento = "MAE";
    platform_.FileDialogs.Choose({"/survey/L2.bin"});
    // The toolbar's signal is sent by hand and must do the same as the menu entry used above.
    emit window_->UpToolBar->ButtonClick(2);
    const std::vector<ArrayEl*> windows = Windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->TipoStrumento(), "");
    EXPECT_EQ(context_.DialogoFile.Tag(), "L2.bin");
    EXPECT_EQ(windows[1]->Data().RadiceFile, "L2");
    EXPECT_EQ(window_->InfoSB->Text(1), "/survey/L2.bin");
    EXPECT_TRUE(window_->MenuAction("Apri")->isEnabled());
    EXPECT_TRUE(window_->UpToolBar->Button(2)->isEnabled());
}

TEST_F(ArrayElTest, BundledSampleOpensAsTheProgramOpensIt)
{
    // Taken from RESIVO_EXAMPLES and not from the samples folder, so this test needs no skip.
    const fs::path sample = fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin";
    // A new user takes the spacing offered.
    Start({sample.string()});
    const std::vector<ArrayEl*> windows = Windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->AStBar->Text(1), "Elec. 48");
    ASSERT_EQ(platform_.Ask.History().size(), 1u);
    EXPECT_EQ(platform_.Ask.History()[0].defaultText, " 2");
}

TEST_F(ArrayElTest, RendersTheWindowOfARealFile)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::string path = Rb2Path();
    ArrayEl& w = StartWithRb2(600);
    EXPECT_EQ(w.AStBar->Text(1), "Elec. 72");
    EXPECT_EQ(w.AStBar->Text(2), "QP. 636");
    EXPECT_EQ(w.AStBar->Text(3), "Step. 3.0");
    EXPECT_EQ(w.AStBar->Text(4), "ErC. 0.01");
    EXPECT_EQ(window_->InfoSB->Text(1), path);
    EXPECT_FALSE(w.HSB->isVisible());
    EXPECT_FALSE(w.VSB->isVisible());
    EXPECT_TRUE(w.PicTom->isVisible());
    // The topography strip must end above the section's container; pixel rows grow downwards, so
    // its bottom is the smaller number.
    EXPECT_LT(w.PicTom->geometry().bottom(), w.PicCont->y());
    const ImagePicture& block = w.PicBlock->Surface();
    EXPECT_EQ(block.PixelWidth(), w.PicCont->width());
    // realDrawing_ is off in this test, so the middle of the picture must still show the white
    // background.
    EXPECT_EQ(block.Image().pixelColor(block.PixelWidth() / 2, block.PixelHeight() / 2),
              QColor(255, 255, 255));
    // Written for a person to look at; the test compares nothing with it.
    test::SavePng(*window_, "arrayel.png");
}

TEST_F(ArrayElTest, PseudosectionMenusBuildFillAndDrawThroughTheWindow)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::string path = Sample("syscal-bin/reda-07_tdip-data_syscal_ip/data_normal.bin");
    platform_.Ask.AnswerInput("1");
    Start({path});
    const std::vector<ArrayEl*> windows = Windows();
    ASSERT_EQ(windows.size(), 1u);
    ArrayEl& w = *windows[0];
    // Drops the calls made while the file opened, so that the log holds what the menu command
    // draws.
    log_.Calls.clear();
    window_->MenuAction("dipolodipolo")->trigger();
    EXPECT_EQ(log_.Calls, std::vector<std::string>{"DisegnaSezione"});
    EXPECT_TRUE(w.Data().DatiPseudoPronti);
    EXPECT_EQ(w.Data().TipoArrayRichiesto(), 3);
    EXPECT_EQ(w.Data().UltimoPuntoPseudo, 1249);
    // Two rows for each level: the drawing test finds 44 levels for this file, and 2 x 44 = 88.
    EXPECT_EQ(w.Data().NumRighe, 88);

    // Without results and their echo file the misfit and modelled commands say so through
    // the program's prompts and draw nothing.
    for (const char* command : {"PlotPseudosectionError", "PlotPSMOd"})
    {
        platform_.Ask.ClearHistory();
        window_->MenuAction(command)->trigger();
        ASSERT_EQ(platform_.Ask.History().size(), 1u) << command;
        EXPECT_EQ(platform_.Ask.History()[0].title, "Pseudosection");
        EXPECT_EQ(platform_.Ask.History()[0].text, kMessaggioSenzaEco);
        // Still the one drawing of the first command, so neither refused command has drawn.
        EXPECT_EQ(log_.Calls.size(), 1u);
        EXPECT_FALSE(BusyPointer());
    }
}

/// The elevations of the RB2 topography file, one per line (distance, elevation).
/// The elevation range of the line and the label steps of the section axes (first and
/// second Z step 20 and 5, X steps 10 and 5).
void SetSectionExtents(DataSet& ds, float lowest, float highest)
{
    // The indices are written as offsets from 6: the elevations go to entries 9 and 10, and the
    // steps below to entries 5, 1, 4 and 0.
    ds.LimitiDati(6 + 3) = lowest;
    ds.LimitiDati(6 + 4) = highest;
    ds.LimitiDati(6 - 1) = 20;
    ds.LimitiDati(6 - 5) = 5;
    ds.LimitiDati(6 - 2) = 10;
    ds.LimitiDati(6 - 6) = 5;
}

// Takes the second field of each line of the RB2 topography file. Element 0 belongs to electrode
// 1, and one drawing test checks that there are 72 of them. The samples folder must be present.
std::vector<float> Rb2Elevations()
{
    std::ifstream file(Sample("syscal-bin/reda_testing-RB2_example/RB2_topo.txt"));
    std::vector<float> elevations;
    std::string line;
    while (std::getline(file, line))
    {
        elevations.push_back(static_cast<float>(CampoNumerico(line, "", 2)));
    }
    return elevations;
}

/// The RB2 line over its terrain with a model of two layers (100 ohm m to 10 m deep, 10
/// below) and a 1000 ohm m block under electrodes 30 to 40 from 3 to 9 m, as natural
/// logarithms (the window's logarithm switch), shown on scale 1 with the electrodes.
void BlockOverTheRb2Terrain(DataSet& ds)
{
    const std::vector<float> elevations = Rb2Elevations();
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        DatiElettrodo& el = ds.Elettrodi(e);
        // Electrodes count from 1 and the list from 0. The list must be at least as long as the
        // last electrode's number, since the index is not checked.
        el.Z = elevations[static_cast<std::size_t>(e - 1)];
        el.ZTerreno = el.Z;
        // The section ends 20 m below the ground, which agrees with the last grid row: 2 x (11 -
        // 1) = 20 m.
        el.ZB = el.Z - 20;
        el.NodoTopografia = 1;
    }
    SetSectionExtents(ds, *std::min_element(elevations.begin(), elevations.end()),
                      *std::max_element(elevations.begin(), elevations.end()));

    constexpr int kColumns = 142;
    constexpr int kRows = 11;
    ds.NumColonne = kColumns;
    ds.NumRighe = kRows;
    // The first index picks the quantity of a node: 0 is the logarithm of resistivity and -1
    // chargeability, while the contour test reads the drawn positions x and z at 1 and 2.
    ds.GrigliaSezione.Redim(-3, 2, 0, kColumns, 0, kRows);
    ds.LimitiDati(2) = kColumns;
    for (int i = 1; i <= kColumns; ++i)
    {
        // The distance of column i along the line. The factor stretches the steps of 1.5 m so that
        // column 142 comes at 1.5 x 141 x 143 / 142 = 212.99 m, next to the last electrode at 71 x
        // 3 = 213 m.
        const double x = 1.5 * (i - 1) * 143 / 142;
        for (int j = 1; j <= kRows; ++j)
        {
            const double depth = 2.0 * (j - 1);
            // A depth of exactly 10 m still belongs to the upper layer: rows 1 to 6 (0 to 10 m)
            // get 100 and rows 7 to 11 get 10 ohm m.
            double rho = depth > 10 ? 10 : 100;
            // With 3 m between electrodes, number 30 stands at 29 x 3 = 87 m and number 40 at 39 x
            // 3 = 117 m. Of the rows, 3 to 5 fall inside, at 4, 6 and 8 m.
            if (x >= 87 && x <= 117 && depth >= 3 && depth <= 9)
            {
                rho = 1000;
            }
            ds.GrigliaSezione(0, i, j) = static_cast<float>(std::log(rho));
        }
    }
    ds.ValoreMancante = -9999;
    // The greatest value comes first and the least second, both as logarithms like the grid: 6.91
    // and 2.30.
    ds.LimitiScala(0) = {static_cast<float>(std::log(1000.0)), static_cast<float>(std::log(10.0))};
    ds.ScalaAttiva = 1;
    ds.RisultatiPresenti = true;
    ds.SezioneVisibile = true;
    ds.ElettrodiVisibili = true;
}

TEST_F(ArrayElTest, TheTrueCoordinateEvsOfARealLineHangsBelowItsTerrainInTheViewer)
{
    RESIVO_REQUIRE_SAMPLES();
    ArrayEl& w = StartWithRb2(700);
    DataSet& ds = w.Data();
    BlockOverTheRb2Terrain(ds);
    const std::string path = (root_ / "rb2-true.EVS").string();
    platform_.FileDialogs.Choose({path});
    platform_.Ask.AnswerInput("");
    w.EsportaEVS_Coordinate();
    ASSERT_TRUE(std::filesystem::exists(path));

    // The viewer's procedures run here without a viewer window, on a state and a store that belong
    // to the test.
    SliceStore store;
    ViewerState state;
    ViewerHooks hooks;
    EvsLayerProcedures viewer{state, store, context_, hooks};
    ASSERT_TRUE(viewer.CaricaFileEVS(path));
    ASSERT_EQ(store.NumSlice, 1);
    // Item 0 of a slice's vertices carries its size, not a point: X is the number of columns.
    const int columns = static_cast<int>(store.VerticiSlice.At(1, 0).X);
    ASSERT_GT(columns, 100);
    const std::vector<float> elevations = Rb2Elevations();
    const float lowest = *std::min_element(elevations.begin(), elevations.end());
    const float highest = *std::max_element(elevations.begin(), elevations.end());
    // Every column keeps the elevations the file gives: its top on the terrain, its bottom the
    // same depth below it as every other column's; no point is turned over.
    const float depth = store.ContornoSlice.At(1, 2 * columns).Z - store.ContornoSlice.At(1, 1).Z;
    // The outline runs along the top from point 1 and back along the bottom, so point 2 x columns
    // lies under point 1, and 2 x columns + 1 - i under point i. Depth is bottom minus top and
    // must be negative; a positive one would mean a section turned over.
    EXPECT_LT(depth, -10.0f);
    for (int i = 1; i <= columns; ++i)
    {
        const float top = store.ContornoSlice.At(1, i).Z;
        const float bottom = store.ContornoSlice.At(1, 2 * columns + 1 - i).Z;
        EXPECT_GE(top, lowest - 0.01f) << i;
        EXPECT_LE(top, highest + 0.01f) << i;
        EXPECT_NEAR(bottom - top, depth, 0.05f) << i;
    }
}

TEST_F(ArrayElTest, DrawsTheSectionOverTheTerrainOfARealLine)
{
    RESIVO_REQUIRE_SAMPLES();
    // Set before the window opens, because Seams() hands the flag to the drawing at that time.
    realDrawing_ = true;
    ArrayEl& w = StartWithRb2(700);
    DataSet& ds = w.Data();

    // BlockOverTheRb2Terrain indexes the elevations by electrode number up to 72 without a check,
    // so the count is made certain first.
    ASSERT_EQ(Rb2Elevations().size(), 72u);
    BlockOverTheRb2Terrain(ds);

    w.DisegnaSezione();
    // Places the electrode markers, which stay hidden until then; the marker checks further down
    // depend on it.
    w.DisegnaTopografia(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
    EXPECT_EQ(w.AStBar->Text(8).rfind("R(1): ", 0), 0u) << w.AStBar->Text(8);
    EXPECT_TRUE(w.PicBlock->isVisibleTo(&w));
    // The vertical axis reads the terrain's elevations (0 to 48 m at the ground).
    ASSERT_NE(w.Section().AsseZSezione(), nullptr);
    EXPECT_EQ(w.Section().AsseZSezione()->Unit(), "Elevation [m]");
    test::SavePng(w, "section.png");

    // The block's colour under electrode 35, 6 m deep.
    const ImagePicture& block = w.PicBlock->Surface();
    const ScalaColori& scale = w.ScaleColori[1];
    const double x35 = ds.Elettrodi(35).Progressiva;
    // Electrode 35 is the middle of 30 to 40 and 6 m the middle of 3 to 9 m, so a point that falls
    // into a neighbouring cell still lies in the block.
    const double z35 = ds.Elettrodi(35).Z - 6;
    // GetColour takes the resistivity itself although the grid holds logarithms. Element 1 of its
    // result is the packed colour that Point() can be compared with.
    EXPECT_EQ(block.Point(x35, z35), (*scale.GetColour(1000))[1]);
    // The two ends of the colour bar: blue at the left; at the right the last colour of scale
    // 1 (R255 G5 B0), the one before it (R255 G9 B0) next to it.
    const int barY = (scale.y1() + scale.Y2()) / 2;
    const QColor left = block.Image().pixelColor(scale.x1() + 1, barY);
    EXPECT_GT(left.blue(), left.red());
    EXPECT_EQ(block.Image().pixelColor(scale.x2() - 1, barY), QColor(255, 5, 0));
    EXPECT_EQ(block.Image().pixelColor(scale.x2() - 2, barY), QColor(255, 9, 0));
    // Markers: 72, red at both ends, above the section.
    int shown = 0;
    for (const auto& [e, marker] : w.EL)
    {
        shown += e != 0 && marker->isVisibleTo(&w) ? 1 : 0;
    }
    EXPECT_EQ(shown, 72);
    EXPECT_EQ(ds.Elettrodi(1).Mark, 1);
    EXPECT_EQ(ds.Elettrodi(72).Mark, 1);
    EXPECT_EQ(w.EL.at(72)->toolTip(), "Elect. n.  72");
    EXPECT_EQ(w.EL.at(72)->property("Tag").toString(), " 72");
    // The markers follow the terrain, and pixel rows grow downwards: the far end of the line lies
    // higher, so its y is smaller.
    EXPECT_LT(w.EL.at(72)->y(), w.EL.at(1)->y());
    // What a marker paints: the ends red, the others black; a colour given to one marker
    // (a pick's yellow) shows, and taking it back leaves it black again. The caption is a
    // small dot, smoothed into the strip's background at its edges.
    enum class Ink
    {
        Red,
        Yellow,
        Black,
    };
    // Grabs the marker as it is drawn and looks for a single pixel of the ink. The limits are wide
    // because smoothing mixes the dot's colour with the background.
    const auto paints = [&w](int e, Ink ink)
    {
        const QImage image = w.EL.at(static_cast<std::int16_t>(e))->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
        {
            for (int x = 0; x < image.width(); ++x)
            {
                const QColor c = image.pixelColor(x, y);
                const bool found =
                    ink == Ink::Red      ? c.red() > 180 && c.green() < 120 && c.blue() < 120
                    : ink == Ink::Yellow ? c.red() > 200 && c.green() > 200 && c.blue() < 120
                                         : c.red() < 100 && c.green() < 100 && c.blue() < 100;
                if (found)
                {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(paints(1, Ink::Red));
    EXPECT_FALSE(paints(36, Ink::Red));
    EXPECT_TRUE(paints(36, Ink::Black));
    w.SetMarkerColour(36, Rgb(255, 255, 0));
    EXPECT_TRUE(paints(36, Ink::Yellow));
    EXPECT_FALSE(paints(36, Ink::Black));
    w.SetMarkerColour(36, Rgb(0, 0, 0));
    EXPECT_FALSE(paints(36, Ink::Yellow));
    EXPECT_TRUE(paints(36, Ink::Black));
}

// A flat line at 100 m with 20 m of section, log-resistivity rising linearly with the column
// from 10 to 1000 ohm m, shown as inversion results in scale 1.
void FlatRisingSection(DataSet& ds)
{
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        DatiElettrodo& el = ds.Elettrodi(e);
        el.Z = 100;
        el.ZTerreno = 100;
        // 20 m under the flat ground at 100 m, so the section is a plain rectangle and positions
        // in it can be worked out by hand.
        el.ZB = 80;
        el.NodoTopografia = 1;
    }
    SetSectionExtents(ds, 100, 100);

    // Log-resistivity rising linearly with the column, 10 to 1000 ohm m.
    constexpr int kColumns = 142;
    constexpr int kRows = 11;
    const float low = static_cast<float>(std::log(10.0));
    const float high = static_cast<float>(std::log(1000.0));
    ds.NumColonne = kColumns;
    ds.NumRighe = kRows;
    ds.GrigliaSezione.Redim(-3, 2, 0, kColumns, 0, kRows);
    ds.LimitiDati(2) = kColumns;
    for (int i = 1; i <= kColumns; ++i)
    {
        for (int j = 1; j <= kRows; ++j)
        {
            // Column 1 gets ln 10 and column 142 ln 1000, and the rows of one column are alike.
            // Lines of equal value are therefore upright, and a level at the fraction f of the
            // range lies at the fraction f of the width.
            ds.GrigliaSezione(0, i, j) = low + (high - low) * (i - 1) / (kColumns - 1);
        }
    }
    ds.ValoreMancante = -9999;
    ds.LimitiScala(0) = {high, low};
    // Fifteen colour bands have 14 limits between them; these are the automatic contour levels
    // that the contour test looks for.
    ds.NumBandeColori = 15;
    ds.ScalaAttiva = 1;
    ds.RisultatiPresenti = true;
}

TEST_F(ArrayElTest, BitmapExportShowsTheVisibleLabelsOnly)
{
    RESIVO_REQUIRE_SAMPLES();
    realDrawing_ = true;
    ArrayEl& w = StartWithRb2(700);
    DataSet& ds = w.Data();
    FlatRisingSection(ds);
    // Two user labels placed by their tags (fields 4 and 5: x, z); the second one hidden.
    for (const auto& [caption, x, visible] :
         std::vector<std::tuple<const char*, const char*, bool>>{{"123.4 ", "60", true},
                                                                 {"55.5 ", "150", false}})
    {
        EtichettaUtente label;
        label.Caption = caption;
        // Writes the tag as one line of fields, the caption bringing its own blank: "123.4 0 0 60
        // 92 TRUE". A z of 92 m lies 8 m under the ground, inside the section.
        label.Tag = std::string(caption) + "0 0 " + x + " 92 " + (visible ? "TRUE" : "FALSE");
        label.Visible = visible;
        ds.rhoc.push_back(label);
    }
    // The number of the last label has to agree with the list, which was filled here without the
    // window's help.
    ds.UltimaEtichetta = 2;
    w.DisegnaSezione();
    QCoreApplication::processEvents();
    ASSERT_EQ(window_->InfoSB->Text(1), "Plot OK");

    const ImagePicture& block = w.PicBlock->Surface();
    std::vector<QPoint> centres;
    std::vector<QColor> before;
    for (const EtichettaUtente& label : ds.rhoc)
    {
        // The labels were given no size; the drawing must work it out. With a size of 0 the
        // centres below would not lie inside the boxes.
        ASSERT_GT(label.Width, 0.0f);
        ASSERT_GT(label.Height, 0.0f);
        // z grows upwards and Top is the upper edge, so the centre is Top minus half the height.
        centres.emplace_back(block.ToPixelX(label.Left + label.Width / 2),
                             block.ToPixelY(label.Top - label.Height / 2));
        // The labels are widgets above the picture and not part of it, so this is the bare
        // section. The export must paint the visible label into the file.
        before.push_back(block.Image().pixelColor(centres.back()));
    }

    const std::string path = (root_ / "L100.BMP").string();
    platform_.FileDialogs.Choose({path});
    w.EsportaBMP();
    EXPECT_EQ(platform_.FileDialogs.Requests().back().FilterIndex, 13);
    EXPECT_EQ(ds.ContatoreBMP, 1);
    QImage saved;
    ASSERT_TRUE(saved.load(QString::fromStdString(path), "BMP"));
    EXPECT_EQ(saved.width(), block.PixelWidth());
    EXPECT_EQ(saved.height(), block.PixelHeight());
    test::SaveImagePng(saved, "bitmap-export.png");
    // The opaque box of the visible label covers the section; the hidden one left it.
    EXPECT_NE(saved.pixelColor(centres[0]), before[0]);
    EXPECT_EQ(saved.pixelColor(centres[1]), before[1]);

    // Through the main window's command; a cancelled dialog keeps the number.
    platform_.FileDialogs.Cancel();
    // The counter stands at 1 after the first export, so the name offered ends in 01. It moves on
    // with a saved file and not with a cancelled dialog.
    window_->MenuAction("EsportaBMP")->trigger();
    EXPECT_EQ(platform_.FileDialogs.Requests().back().PresetName,
              ds.CartellaDati + "RB2_W3m_ab_raw01.BMP");
    EXPECT_EQ(ds.ContatoreBMP, 1);
}

TEST_F(ArrayElTest, TheChargeabilityBarReachesTheNegativeCellsOfAModel)
{
    // A chargeability model over the RB2 terrain, 6 mV/V with a block of -4 mV/V under
    // electrodes 30 to 40, its limits chosen by the program from 0 to its greatest value.
    RESIVO_REQUIRE_SAMPLES();
    realDrawing_ = true;
    ArrayEl& w = StartWithRb2(700);
    DataSet& ds = w.Data();
    BlockOverTheRb2Terrain(ds);
    for (int i = 1; i <= ds.NumColonne; ++i)
    {
        for (int j = 1; j <= ds.NumRighe; ++j)
        {
            // Finds the block again by its resistivity: ln 1000 = 6.91 lies above ln 500 = 6.21,
            // while ln 100 = 4.61 and ln 10 = 2.30 lie below.
            const bool block = ds.GrigliaSezione(0, i, j) > std::log(500.0f);
            ds.GrigliaSezione(-1, i, j) = block ? -4.0f : 6.0f;
        }
    }
    ds.GrandezzaVisualizzata = kQuantityChargeability;
    ds.LimitiScala(kQuantityChargeability) = {6.0f, 0.0f};
    // The colour bar's legend and the pointer's reading both take the unit from here.
    w.Context().UnitaGrandezze[kQuantityChargeability] = {"[Chargeability]", "[mV/V]"};
    w.DisegnaSezione();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
    const ScalaColori& scale = w.ScaleColori[1];
    // The lower limit was given as 0. The drawing must widen the bar to the least cell, -4, and
    // leave the upper end at 6.
    EXPECT_EQ(scale.colmin(), -4.0);
    EXPECT_EQ(scale.colmax(), 6.0);
    EXPECT_EQ(scale.LegendR(), "[mV/V]");
    test::SavePng(w, "chargeability-negative-cells.png");

    // The block takes the colour of -4, not that of 0; the pointer reads it in the bar's unit.
    const ImagePicture& block = w.PicBlock->Surface();
    const double x35 = ds.Elettrodi(35).Progressiva;
    const double z35 = ds.Elettrodi(35).Z - 6;
    EXPECT_EQ(block.Point(x35, z35), (*scale.GetColour(-4.0))[1]);
    // Makes the previous check count: if the bar still began at 0, the value -4 would share the
    // colour of 0 and that check could pass for the wrong reason.
    EXPECT_NE((*scale.GetColour(-4.0))[1], (*scale.GetColour(0.0))[1]);
    const QPoint at(block.ToPixelX(x35), block.ToPixelY(z35));
    QTest::mousePress(w.PicBlock, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(w.AStBar->Text(9).rfind("m[mV/V]: -4", 0), 0u) << w.AStBar->Text(9);
    QTest::mouseRelease(w.PicBlock, Qt::RightButton, Qt::NoModifier, at);
}

TEST_F(ArrayElTest, PicksPinsAndRecoloursOnTheSectionOfARealLine)
{
    RESIVO_REQUIRE_SAMPLES();
    realDrawing_ = true;
    ArrayEl& w = StartWithRb2(700);
    DataSet& ds = w.Data();
    BlockOverTheRb2Terrain(ds);
    // ScalaAttiva was written directly into the data, so the window's pointer to the scale in use
    // is moved by hand to match it.
    w.LSCE = &w.ScaleColori[1];
    ds.ContourAttivo = true;
    // Without automatic levels, the level typed further down is the single one in the list.
    ds.ContourAutomatico = false;
    w.Context().TestoContour = "";
    w.DisegnaSezione();
    QCoreApplication::processEvents();
    const ImagePicture& picture = w.PicBlock->Surface();
    const auto at = [&picture](double x, double z)
    { return QPoint(picture.ToPixelX(x), picture.ToPixelY(z)); };

    // Under electrode 35, 6 m deep, is the block; under electrode 10, 1 m deep, the upper layer.
    const double xBlock = ds.Elettrodi(35).Progressiva;
    const double zBlock = ds.Elettrodi(35).Z - 6;
    const double xLayer = ds.Elettrodi(10).Progressiva;
    const double zLayer = ds.Elettrodi(10).Z - 1;
    // A right click with Shift pins the value under the pointer as a label. The release is sent
    // too, so that the next press starts a new click.
    QTest::mousePress(w.PicBlock, Qt::RightButton, Qt::ShiftModifier, at(xBlock, zBlock));
    QTest::mouseRelease(w.PicBlock, Qt::RightButton, Qt::ShiftModifier, at(xBlock, zBlock));
    QTest::mousePress(w.PicBlock, Qt::RightButton, Qt::ShiftModifier, at(xLayer, zLayer));
    QTest::mouseRelease(w.PicBlock, Qt::RightButton, Qt::ShiftModifier, at(xLayer, zLayer));
    ASSERT_EQ(ds.rhoc.size(), 2u);
    EXPECT_EQ(ds.rhoc[0].Caption, "1000 ");
    EXPECT_EQ(ds.rhoc[1].Caption, "100 ");
    // One widget more than there are labels: element 0 belongs to no pin, so label k of the data,
    // counted from 0, is shown by widget k + 1.
    ASSERT_EQ(w.rhoc.size(), 3u);
    EXPECT_EQ(w.rhoc[1]->text(), "1000 ");
    EXPECT_TRUE(w.rhoc[2]->isVisibleTo(&w));

    // A typed contour between the layer and the block runs round the block.
    platform_.Ask.ClearHistory();
    // Queued before the click, since the press itself opens the prompt for the contour's value.
    platform_.Ask.AnswerInput("500");
    const auto shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    QTest::mousePress(w.PicBlock, Qt::LeftButton, shiftCtrl, at(xBlock, zBlock));
    QTest::mouseRelease(w.PicBlock, Qt::LeftButton, shiftCtrl, at(xBlock, zBlock));
    ASSERT_EQ(platform_.Ask.History().size(), 1u);
    EXPECT_EQ(platform_.Ask.History()[0].defaultText, "1000.");
    EXPECT_EQ(ds.NumLivelliContour, 1);
    // The user types a resistivity, but the level is kept as a natural logarithm like the grid it
    // is compared with: 500 becomes 6.21.
    EXPECT_FLOAT_EQ(ds.LivelliContour(1), static_cast<float>(std::log(500.0)));

    // The selection from below the block's left end to above its right end.
    w.PicBlock_MouseDown(2, 2, 84, zBlock - 5);
    w.PicBlock_MouseMove(2, 2, 120, zBlock + 5);
    EXPECT_TRUE(w.Shape1->isVisibleTo(&w));
    // The handlers take picture coordinates in metres, not pixels: from 84 to 120 the selection is
    // 36 wide and takes in the block's 87 to 117.
    EXPECT_FLOAT_EQ(ds.Shape1.Width, 36.0f);

    QTest::mousePress(w.PicBlock, Qt::RightButton, Qt::NoModifier, at(xBlock, zBlock));
    // The panel shows the stored logarithm, ln 1000 = 6.9, while the floating label shows the
    // resistivity itself.
    EXPECT_EQ(w.AStBar->Text(9), "Lg(R): 6.9");
    EXPECT_EQ(w.Rholbl->text(), "Rho: 1000.");
    EXPECT_TRUE(w.Rholbl->isVisibleTo(&w));
    EXPECT_LT(w.Rholbl->geometry().bottom(), at(xBlock, zBlock).y()) << "above the pointer";
    QCoreApplication::processEvents();
    test::SavePng(w, "section-picks.png");
    QTest::mouseRelease(w.PicBlock, Qt::RightButton, Qt::NoModifier, at(xBlock, zBlock));
    EXPECT_FALSE(w.Rholbl->isVisibleTo(&w));
    // On the labels themselves: Shift+right hides one, a double-click shows the exact value.
    QTest::mouseClick(w.rhoc[2], Qt::RightButton, Qt::ShiftModifier);
    EXPECT_FALSE(w.rhoc[2]->isVisibleTo(&w));
    // Hiding takes nothing out of the data, so the numbering of labels and widgets stays the same.
    EXPECT_EQ(ds.rhoc.size(), 2u);
    test::DoubleClick(w.rhoc[1], Qt::LeftButton);
    EXPECT_EQ(w.rhoc[1]->text(), "1000.");

    // A grab at the bar's centre dragged 40 pixels right re-maps the palette and recolours
    // the drawn cells; the release commits it with a full drawing.
    const ScalaColori& scale = w.ScaleColori[1];
    const int barX = (scale.x1() + scale.x2()) / 2;
    const int barY = (scale.y1() + scale.Y2()) / 2;
    const QColor barBefore = picture.Image().pixelColor(barX - 20, barY);
    const Colour cellBefore = picture.Point(xLayer, zLayer);
    // FromPixelX and FromPixelY turn the bar's pixel position into the picture coordinates that
    // the handler expects.
    w.PicBlock_MouseDown(3, 0, picture.FromPixelX(barX), picture.FromPixelY(barY));
    EXPECT_TRUE(ds.ScalaInModifica);
    w.PicBlock_MouseMove(3, 0, picture.FromPixelX(barX + 40), picture.FromPixelY(barY));
    QCoreApplication::processEvents();
    test::SavePng(w, "colour-bar-drag.png");
    // Looked at 20 pixels left of the grab, where the moved palette must already show another
    // colour before the button is released.
    EXPECT_NE(picture.Image().pixelColor(barX - 20, barY), barBefore);
    EXPECT_NE(picture.Point(xLayer, zLayer), cellBefore);
    w.PicBlock_MouseUp(3, 0, picture.FromPixelX(barX + 40), picture.FromPixelY(barY));
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
    // Entry 100 serves as a sample of the palette: after the release the base equals the current
    // palette, so the next drag starts from what is on view.
    EXPECT_EQ(scale.PaletteBase()[100].Packed, scale.PaletteCorrente()[100].Packed);
}

TEST_F(ArrayElTest, DrawsAutomaticAndManualContoursOverTheSection)
{
    RESIVO_REQUIRE_SAMPLES();
    realDrawing_ = true;
    ArrayEl& w = StartWithRb2(700);
    DataSet& ds = w.Data();
    FlatRisingSection(ds);
    // These four constants repeat those of FlatRisingSection and must change together with them.
    constexpr int kColumns = 142;
    constexpr int kRows = 11;
    const float low = static_cast<float>(std::log(10.0));
    const float high = static_cast<float>(std::log(1000.0));
    w.Context().TestoContour = "AUTO";
    ds.ContourAutomatico = true;
    ds.ContourAttivo = true;
    ds.NumLivelliContour = 1;
    // A manual level at a tenth of the range falls between the automatic ones at 1/15 = 0.067 and
    // 2/15 = 0.133, so the two kinds of line do not cover each other.
    ds.LivelliContour(1) = low + (high - low) * 0.1f;

    w.DisegnaSezione();
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
    test::SavePng(w, "contours.png");

    const ImagePicture& block = w.PicBlock->Surface();
    const QImage image = block.Image();
    // 11 / 2 + 1 = 6: the scanned pixel row lies halfway between the nodes of rows 6 and 7.
    const int row = kRows / 2 + 1;
    const double x0 = ds.GrigliaSezione(1, 1, row);
    const double x1 = ds.GrigliaSezione(1, kColumns, row);
    const int y =
        block.ToPixelY(0.5 * (ds.GrigliaSezione(2, 1, row) + ds.GrigliaSezione(2, 1, row + 1)));
    // Sorts the scanned pixels by colour: one of the scale's colours is a cell, dark blue is the
    // manual contour, and what is left counts as an automatic contour.
    std::set<Colour> palette;
    for (int i = 1; i <= 256; ++i)
    {
        palette.insert(w.ScaleColori[1].Colour(i));
    }
    std::vector<int> contour;
    std::vector<int> manual;
    // Two pixels are left out at each end, so that the edge of the section is not taken for a
    // contour.
    for (int px = block.ToPixelX(x0) + 2; px <= block.ToPixelX(x1) - 2; ++px)
    {
        const QColor c = image.pixelColor(px, y);
        const Colour packed = c.red() + 256 * c.green() + 65536 * c.blue();
        if (c == QColor(0, 0, 128))
        {
            manual.push_back(px);
        }
        else if (palette.count(packed) == 0)
        {
            contour.push_back(px);
        }
    }
    const auto near = [](const std::vector<int>& pixels, double target)
    {
        return std::any_of(pixels.begin(), pixels.end(),
                           [target](int p) { return std::abs(p - target) <= 1.0; });
    };
    std::vector<double> expected;
    for (int k = 1; k <= 14; ++k)
    {
        // Level k lies at k / 15 of the width because the logarithm rises evenly with the column;
        // level 3, for example, at a fifth.
        expected.push_back(block.ToPixelX(x0 + (x1 - x0) * k / 15.0));
        EXPECT_TRUE(near(contour, expected.back())) << "level " << k;
        // Halfway between two levels there must be no line. Without this, a section full of stray
        // pixels would pass the check above.
        EXPECT_FALSE(near(contour, block.ToPixelX(x0 + (x1 - x0) * (k - 0.5) / 15.0)))
            << "halfway before level " << k;
    }
    // The other direction: each pixel found must lie within one pixel of its nearest expected
    // level, so an extra line cannot go unnoticed.
    for (const int p : contour)
    {
        EXPECT_TRUE(near(std::vector<int>{p},
                         *std::min_element(expected.begin(), expected.end(),
                                           [p](double a, double b)
                                           { return std::abs(a - p) < std::abs(b - p); })))
            << "contour pixel at " << p;
    }
    ASSERT_FALSE(manual.empty());
    EXPECT_NEAR(manual.front(), block.ToPixelX(x0 + (x1 - x0) * 0.1), 1.5);
}

TEST_F(ArrayElTest, ZoomStaysWithinThePictureLimit)
{
    spyLoader_ = true;
    Start();
    ArrayEl& w = OpenFile("/a/one.bin");
    window_->setWindowState(Qt::WindowNoState);
    // Made very wide so that zoom 16 goes beyond the widest picture while zoom 8 still fits.
    window_->resize(2400, 500);
    SubWindow(w)->setGeometry(0, 0, 2300, 320);
    QCoreApplication::processEvents();
    // The main window's zoom commands reach the active window.
    window_->MenuAction("Zoomxp")->trigger();
    window_->MenuAction("Zoomzp")->trigger();
    EXPECT_EQ(w.Data().ZoomX, 2);
    EXPECT_EQ(w.Data().ZoomZ, 2);
    window_->UpToolBar->Button(25)->trigger();
    EXPECT_EQ(w.Data().ZoomX, 1);
    EXPECT_EQ(w.Data().ZoomZ, 1);

    // Zoom X 16 would make PicBlock wider than the widest picture: refused, the zoom and the
    // picture stay.
    w.Data().ZoomX = 8;
    ASSERT_TRUE(w.RidisponiFinestra());
    const ArrayElPlaces& p = w.Places();
    // Makes sure that the case arises at this width; if zoom 16 were allowed, the refusal below
    // would prove nothing.
    ASSERT_FALSE(PictureSizeAllowed(16 * p.PicCont.Box.Width / kTwipsPerPixel, 1));
    // Kept as a number, because p follows the live layout and would change with it.
    const double width = p.PicBlock.Box.Width;
    // Asks for the next step, from 8 to 16. The refused call must leave the zoom, the laid-out
    // width and the picture's own size as they were.
    w.ZoomPIA(1);
    EXPECT_EQ(w.Data().ZoomX, 8);
    EXPECT_EQ(p.PicBlock.Box.Width, width);
    EXPECT_EQ(w.PicBlock->Surface().PixelWidth(), TwipsToPixels(width));

    // The reset button puts both zooms back to 1.
    w.Rcmd->click();
    EXPECT_EQ(w.Data().ZoomX, 1);
    EXPECT_EQ(w.Data().ZoomZ, 1);
    EXPECT_FALSE(p.Rcmd.Visible);
}

TEST_F(ArrayElTest, ZoomHandsOverToTheLayoutAlsoWhileHidden)
{
    RESIVO_REQUIRE_SAMPLES();
    realDrawing_ = true;
    ArrayEl& w = StartWithRb2(600);
    // The outer drawing, and the one the layout makes once Rcmd is shown.
    window_->hide();
    log_.Calls.clear();
    // Set without a new layout, so the drawing is the first to find that the reset button has to
    // appear.
    w.Data().ZoomX = 2;
    w.DisegnaSezione();
    // The spy logs before it draws, so the outer drawing counts first and the one made by the
    // layout second. More than two would mean that drawing and layout keep starting each other.
    EXPECT_EQ(std::count(log_.Calls.begin(), log_.Calls.end(), "DisegnaSezione"), 2);
    // The layout's own flag is checked, since a widget's isVisible() is false as long as the main
    // window is hidden.
    EXPECT_TRUE(w.Places().Rcmd.Visible);
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
    EXPECT_FALSE(BusyPointer());
}

TEST_F(ArrayElTest, DrawsTheDipoleDipolePseudosectionOfARealLine)
{
    RESIVO_REQUIRE_SAMPLES();
    realDrawing_ = true;
    platform_.Ask.AnswerInput("1");
    Start({Sample("syscal-bin/reda-07_tdip-data_syscal_ip/data_normal.bin")});
    window_->setWindowState(Qt::WindowNoState);
    window_->resize(1200, 800);
    const std::vector<ArrayEl*> windows = Windows();
    ASSERT_EQ(windows.size(), 1u);
    ArrayEl& w = *windows[0];
    SubWindow(w)->setGeometry(0, 0, 1100, 600);
    QCoreApplication::processEvents();

    window_->MenuAction("dipolodipolo")->trigger();
    test::FinishDrawings(*window_);
    const DataSet& ds = w.Data();
    EXPECT_EQ(window_->InfoSB->Text(1), "Plot OK");
    EXPECT_EQ(ds.NumLivelli, 44);
    test::SavePng(w, "pseudosection.png");

    // The centre of the cell of point 1 (its block's top-left node is column c - 1, row r - 1)
    // has the active scale's colour of the resistivity written there last: every quadrupole of
    // this file was measured twice, and the repeat, later on the list, covers the first.
    const PuntoPseudo& p = ds.PuntiPseudo(ds.PrimoPuntoPseudo);
    const PuntoPseudo& repeat = ds.PuntiPseudo(ds.PrimoPuntoPseudo + 1);
    // Checks what the rest relies on: point 2 repeats the place of point 1, and point 3 lies
    // elsewhere, so the value of point 2 is the one written last.
    ASSERT_EQ(repeat.X, p.X);
    ASSERT_EQ(repeat.IndiceLivello, p.IndiceLivello);
    ASSERT_NE(ds.PuntiPseudo(ds.PrimoPuntoPseudo + 2).X, p.X);
    // The extra 0.01 keeps a whole number of spacings from dropping to the one below through
    // rounding. An offset of 3 spacings gives 2 x 4 = 8; on even levels the point lies one column
    // earlier, at 7.
    int c = 2 * static_cast<int>(std::floor((p.X - ds.Elettrodi(1).X) / ds.PassoMedio + 1.01));
    if (p.IndiceLivello % 2 == 0)
    {
        --c;
    }
    const int r = 2 * p.IndiceLivello;
    // Cells are stored row by row from 0. Level 1 gives r = 2, and with c = 8 the index is 0 x
    // NumColonne + 7.
    const CellaDisegnata& cell =
        ds.CelleDisegnate.at(static_cast<std::size_t>((r - 2) * ds.NumColonne + (c - 1)));
    EXPECT_NEAR(cell.Valore, repeat.Rho, 1e-3 * repeat.Rho);
    const ScalaColori& scale = w.ScaleColori[static_cast<std::size_t>(ds.ScalaAttiva)];
    const ImagePicture& block = w.PicBlock->Surface();
    EXPECT_EQ(block.Point((cell.X1 + cell.X2) / 2, (cell.Z1 + cell.Z2) / 2),
              (*scale.GetColour(repeat.Rho))[1]);
}

TEST_F(ArrayElTest, TopographyCommandsOnARealLine)
{
    RESIVO_REQUIRE_SAMPLES();
    realDrawing_ = true;
    ArrayEl& w = StartWithRb2(600);
    // The RB2 elevations by electrode number.
    std::string text;
    const std::vector<float> elevations = Rb2Elevations();
    for (std::size_t k = 0; k < elevations.size(); ++k)
    {
        // One line per electrode, its number and its elevation parted by a semicolon; the numbers
        // start at 1.
        text += std::to_string(k + 1) + ";" + PlainText(elevations[k]) + "\r\n";
    }
    const std::string path = (root_ / "topography.txt").string();
    std::ofstream(path, std::ios::binary) << text;
    platform_.FileDialogs.Choose({path});
    log_.Calls.clear();
    window_->MenuAction("CaricaTopo")->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(platform_.FileDialogs.Requests().size(), 1u);
    EXPECT_EQ(platform_.FileDialogs.Requests()[0].Title,
              "Open Topography Coordinate File (El, Z, ....)");
    EXPECT_EQ(log_.Calls, (std::vector<std::string>{"DisegnaTopografia(false)", "DisegnaSezione"}));
    const DataSet& ds = w.Data();
    EXPECT_EQ(ds.Elettrodi(36).Mark, 2);
    EXPECT_NEAR(ds.QuotaMassima, 50.8, 1e-5);
    // On flat ground the last electrode would stand at 71 x 3 = 213 m. Over the terrain its X is
    // smaller, since the spacing is measured along the slope.
    EXPECT_NEAR(ds.Elettrodi(72).X, 203.31, 0.01);
    test::SavePng(w, "topography.png");

    // The interpolation button and "Reset Topography".
    log_.Calls.clear();
    emit window_->UpToolBar->ButtonClick(6);
    EXPECT_EQ(log_.Calls, std::vector<std::string>{"DisegnaTopografia(false)"});
    window_->MenuAction("ResTopo")->trigger();
    EXPECT_EQ(window_->InfoSB->Text(1), "Topography Reset");
    // The reset must take back both the elevation and the mark of 2 that the loaded file had given
    // this electrode.
    EXPECT_EQ(ds.Elettrodi(36).Z, 0.0f);
    EXPECT_EQ(ds.Elettrodi(36).Mark, 0);
}

TEST_F(ArrayElTest, UndoSkipTakesOneStepPerCallAndLabelsChangeTheirBackground)
{
    spyLoader_ = true;
    spyLoad_ = [](DataSet& ds)
    {
        // Both arrays need their size before the loop writes to entries 2, 4 and 5; the
        // measurements and their points share one numbering.
        ds.ResizeMeasurements(5, Contents::Clear);
        ds.PuntiPseudo.Redim(0, 5);
        ds.NumMisure = 5;
        // Data 2, 4 and 5 skipped in this order.
        for (const auto& [i, order] : std::vector<std::pair<int, int>>{{2, 3}, {4, 2}, {5, 1}})
        {
            // A skipped datum is marked in both arrays, and its order counts back from the latest
            // skip: datum 5, skipped last, has 1, and datum 2, skipped first, has 3.
            ds.Misure(i).Escluso = -1;
            ds.PuntiPseudo(i).Escluso = -1;
            ds.Misure(i).OrdineEsclusione = order;
            ds.PuntiPseudo(i).OrdineEsclusione = order;
        }
    };
    Start();
    ArrayEl& w = OpenFile("/survey/L1.bin");
    // Makes the pick frames up to number 5, so that there is one to show for each datum that comes
    // back.
    w.ScaricaCaricaFrame(5);
    const DataSet& ds = w.Data();
    // Each undo frees the datum of order 1 and lowers the others by one: 0 3 0 2 1 becomes 0 2 0 1
    // 0 and then 0 1 0 0 0.
    for (const auto& [shown, order] :
         std::vector<std::pair<int, std::vector<int>>>{{5, {0, 2, 0, 1, 0}}, {4, {0, 1, 0, 0, 0}}})
    {
        window_->RunNamedCommand("UndoSkip");
        for (int i = 1; i <= 5; ++i)
        {
            EXPECT_EQ(ds.Misure(i).OrdineEsclusione, order[static_cast<std::size_t>(i - 1)]) << i;
        }
        EXPECT_EQ(ds.Misure(shown).Escluso, 0);
        EXPECT_EQ(ds.PuntiPseudo(shown).Escluso, 0);
        EXPECT_TRUE(ds.framePS[static_cast<std::size_t>(shown)].Visible);
        // Datum 2 is still skipped after both steps, so its frame must not appear.
        EXPECT_FALSE(ds.framePS[2].Visible);
    }

    // The command switches between 0, see-through, and 1, filled. The label widgets must follow
    // the stored value both times.
    window_->RunNamedCommand("LabelOpTs");
    EXPECT_EQ(ds.LabelBackStyle, 0);
    EXPECT_FALSE(w.rhoc[0]->autoFillBackground());
    window_->RunNamedCommand("LabelOpTs");
    EXPECT_EQ(ds.LabelBackStyle, 1);
    for (QLabel* label : w.rhoc)
    {
        EXPECT_TRUE(label->autoFillBackground());
    }
}

} // namespace
} // namespace resivo

namespace resivo
{
namespace
{

TEST_F(ArrayElTest, JoinNewDataFileAppendsOrKeepsEverything)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::string first = Sample("syscal-bin/reda-data_syscal_rollalong/profile_1.bin");
    const std::string second = Sample("syscal-bin/reda-data_syscal_rollalong/profile_2.bin");
    platform_.Ask.AnswerInput("1");
    Start({first});
    ArrayEl& w = *Windows().at(0);

    // A cancelled dialog and a file that cannot be appended keep the data set and its name.
    platform_.FileDialogs.Cancel();
    window_->MenuAction("Aggiungi")->trigger();
    const std::string dat = Sample("res2dinv-dat/reda-02_data_normal_thinned/data.Dat");
    platform_.FileDialogs.Choose({dat});
    // The reader of this file asks for two values, so two answers are queued; the append is
    // refused all the same.
    platform_.Ask.AnswerInput("0");
    platform_.Ask.AnswerInput("0");
    window_->MenuAction("Aggiungi")->trigger();
    EXPECT_EQ(window_->InfoSB->Text(1).rfind("Error Loading " + dat + ": ", 0), 0u);
    // Name and count must both still be those of the first file, though the second was already
    // being read when the append failed.
    EXPECT_EQ(w.Data().FileDati, first);
    EXPECT_EQ(w.Data().NumMisure, 1460);

    log_.Calls.clear();
    platform_.FileDialogs.Choose({second});
    // With 24 as the answer the second file's 48 electrodes end at 24 + 48 = 72, and the data add
    // up to 1460 + 1460 = 2920.
    platform_.Ask.AnswerInput("24");
    platform_.Ask.AnswerInput(" 24");
    window_->UpToolBar->Button(3)->trigger();
    EXPECT_EQ(platform_.Ask.PendingAnswers(), 0u);
    EXPECT_EQ(w.AStBar->Text(1), "Elec. 72");
    EXPECT_EQ(w.AStBar->Text(2), "QP. 2920");
    EXPECT_EQ(window_->InfoSB->Text(1).rfind("Join new data file: data 1460 before, 2920 after", 0),
              0u)
        << window_->InfoSB->Text(1);
    EXPECT_EQ(w.Data().FileDati, second);
    EXPECT_TRUE(w.Data().FileAccodato);
    // The analysis has run over the grown line: one marker per electrode.
    EXPECT_EQ(w.EL.size(), 73u);
    // The control file's range stays the first file's until the user sets it.
    EXPECT_EQ(w.PicBlockTag(), "1 72 1 48");
    // The section is drawn again at once, along the joined line (it kept the first file's
    // 0 to 47 m until the next drawing).
    EXPECT_EQ(log_.Calls, (std::vector<std::string>{"DisegnaTopografia(false)", "DisegnaSezione"}));
    // The last of 72 electrodes one metre apart stands at 71 m.
    EXPECT_FLOAT_EQ(w.Data().LimitiDati.At(8), 71.0f);
}

TEST_F(ArrayElTest, GpsTrackPutsTheSurveyedElectrodesOnTheLine)
{
    RESIVO_REQUIRE_SAMPLES();
    StartWithRb2(600);
    ArrayEl& w = *Windows().at(0);
    // Electrodes 1 and 72 are surveyed, 213 m apart to the east and 21.3 m in height. The header
    // and the last line with its five numbers are no survey points and must not move electrode 1.
    const std::string gps = scratch_.Write("track.txt", "header\n1 500000 4980000 0\n"
                                                        "72 500213 4980000 21.3\n1 2 3 4 5\n");
    log_.Calls.clear();
    platform_.FileDialogs.Choose({gps});
    window_->MenuAction("LoadGPS")->trigger();
    // The easting is the map position; the line runs along the surveyed points.
    EXPECT_EQ(w.Data().Elettrodi(72).XGeo, 500213.0);
    EXPECT_NEAR(w.Data().Elettrodi(72).X, 213.0, 1e-9);
    EXPECT_EQ(w.Data().Elettrodi(72).Mark, 4);
    // Electrode 36 was not surveyed. It lies 35 of the 71 steps along the line, so its elevation
    // is interpolated: 21.3 x 35 / 71 = 10.5 m.
    EXPECT_NEAR(w.Data().Elettrodi(36).Z, 21.3f * 35.0f / 71.0f, 0.1f);
    EXPECT_EQ(log_.Calls, (std::vector<std::string>{"DisegnaTopografia(false)", "DisegnaSezione"}));
}

} // namespace
} // namespace resivo
