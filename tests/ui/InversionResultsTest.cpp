/*
 * Runs inversions through the main window and checks that the results shown agree with the result
 * files, iteration by iteration. The fixture injects a drawing that counts section redraws, and
 * its run helper presses START, waits for the end and collects the iteration texts of the status
 * bar. The tests follow one chain: open a data file, write its control file, limit the iterations,
 * enter the inversion view, run, then compare grids, panels and counts. A derived fixture replaces
 * the window's control file with a generated one, which gives control over chargeability, failure
 * and stopping. Generated files stay in a scratch folder beside a copy of the input.
 */
#include "common/Fields.h"
#include "common/LogScale.h"
#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "engine/support/ControlFileGenerator.h"
#include "platform/BusyCursor.h"
#include "platform/MessagePump.h"
#include "shell/ui/Resy.h"
#include "support/Samples.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

/// Counts the section drawings and draws them as the window does.
class CountingDrawing : public ArrayElDrawing
{
public:
    // The count is held by reference because the window owns this object while the fixture reads
    // the number. The integer must therefore outlive the window, which the fixture ensures by
    // resetting the window in its destructor.
    explicit CountingDrawing(int& count) : count_(count) {}
    void DisegnaSezione(ArrayEl& window) override
    {
        ++count_;
        real_.DisegnaSezione(window);
    }
    // Passed on without counting, so that drawn_ stands for section drawings alone.
    void DisegnaTopografia(ArrayEl& window, bool flag) override
    {
        real_.DisegnaTopografia(window, flag);
    }

private:
    int& count_;
    SectionDrawing real_;
};

std::string Slurp(const fs::path& path)
{
    // Binary mode keeps the "\r\n" line ends that the tests search for. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The main window started offscreen as the program starts it, with a counting drawing.
class InversionResultsTest : public ::testing::Test
{
protected:
    // Cleared here and again on destruction, so that a busy pointer set in one test does not carry
    // over to the next.
    InversionResultsTest() { SetBusyPointer(false); }
    ~InversionResultsTest() override
    {
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetBusyPointer(false);
    }

    void Start()
    {
        // The defaults go into the context before the window that uses it is created.
        ImpostaUnitaDefault(context_);
        window_ = test::StartProgramWindow(context_, platform_.Timers, root_, {},
                                           [this]
                                           {
                                               ArrayElSeams seams;
                                               // Each call makes a new drawing object, but they all
                                               // add to the same drawn_, so tests with several
                                               // windows get one total.
                                               seams.Drawing =
                                                   std::make_unique<CountingDrawing>(drawn_);
                                               return seams;
                                           });
        window_->setWindowState(Qt::WindowNoState);
        window_->resize(1200, 800);
    }

    ArrayEl& Open(const fs::path& path)
    {
        return test::OpenDataFile(*window_, platform_.FileDialogs, path);
    }

    /// "Make the Control File (.CTL)" with the panel confirmed, chargeability off.
    void MakeControlFile(ArrayEl& w) { test::MakeControlFile(*window_, w); }

    // Emits the status bar's own signal, as a press on that panel would. In these tests panel 2 is
    // START and panel 3 is STOP.
    void Click(int panel) { emit window_->InvSB->PanelClick(panel); }

    /// The inverted line opened from its control file, its results loaded, with contours,
    /// scale 3 and a palette of its own: saved as a project, closed, and reopened through
    /// "Open Resivo Project", the new window shows what was saved.
    void ExpectProjectReopens(const fs::path& ctl)
    {
        ArrayEl& w = Open(ctl);
        w.CaricaRisultatoIMA("");
        DataSet& ds = w.Data();
        // Without at least one resistivity iteration there would be no result to save, and the
        // comparisons below would mean nothing.
        ASSERT_GT(ds.IterazioneRhoMax, 0);
        ds.ContourAttivo = true;
        ds.ContourAutomatico = false;
        ds.NumLivelliContour = 2;
        // Levels are numbered from 1. Both values are exact in binary, so the comparison after
        // reopening can ask for equality.
        ds.LivelliContour[1] = 1.5f;
        ds.LivelliContour[2] = 3.0f;
        ds.ScalaAttiva = 3;
        // 257 entries because colours are numbered 1 to 256 and entry 0 stays unused.
        std::vector<std::int32_t> palette(257, 0);
        for (std::int32_t i = 1; i <= 256; ++i)
        {
            // 65793 is 1 + 256 + 65536, so i is repeated in the three bytes of the colour: i = 2
            // gives 131586 and i = 255 gives 16777215. At i = 256 the product 16843008 passes 24
            // bits and the remainder is 65792. The 256 colours are thus all different, and a
            // shifted palette would be noticed.
            palette[static_cast<std::size_t>(i)] = i * 65793 % 16777216;
        }
        w.ScaleColori[3].SetColours(256, palette);
        window_->MenuAction("SaveRsvx")->trigger();
        const fs::path project = ctl.parent_path() / (ctl.stem().string() + ".RSVX");
        ASSERT_TRUE(fs::exists(project));
        // A copy, since ds refers to data inside the window that is closed next.
        const DataSet saved = ds;
        qobject_cast<QMdiSubWindow*>(w.parentWidget())->close();
        // Carries out the deletion that closing posted; otherwise the old window could still be
        // counted when exactly one is expected below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        platform_.FileDialogs.Choose({project.string()});
        window_->MenuAction("OpenRsvx")->trigger();
        ASSERT_EQ(test::DataSetWindows(*window_).size(), 1u);
        ArrayEl& reopened = *test::DataSetWindows(*window_).back();
        const DataSet& back = reopened.Data();
        EXPECT_EQ(back.IterazioneRho, saved.IterazioneRho);
        EXPECT_TRUE(back.ContourAttivo);
        EXPECT_FALSE(back.ContourAutomatico);
        ASSERT_EQ(back.NumLivelliContour, 2);
        EXPECT_EQ(back.LivelliContour[1], 1.5f);
        EXPECT_EQ(back.LivelliContour[2], 3.0f);
        // The limits travel as printed numbers of seven significant digits.
        for (int q : {0, 1, 2, 4})
        {
            // Rounding to seven significant digits changes a value by at most 5 parts in 10
            // million, so one part in a million is enough. The tolerance is relative, so a limit
            // of 0 must come back as exactly 0.
            EXPECT_NEAR(back.LimitiScala[q].Upper, saved.LimitiScala[q].Upper,
                        1e-6 * std::fabs(saved.LimitiScala[q].Upper))
                << q;
            EXPECT_NEAR(back.LimitiScala[q].Lower, saved.LimitiScala[q].Lower,
                        1e-6 * std::fabs(saved.LimitiScala[q].Lower))
                << q;
        }
        EXPECT_EQ(back.ScalaAttiva, 3);
        for (std::int32_t i = 1; i <= 256; ++i)
        {
            EXPECT_EQ(reopened.ScaleColori[3].Colour(i), palette[static_cast<std::size_t>(i)]) << i;
        }
        // The cells come from the same result file; loading jitters each logarithm by at
        // most 0.0005 so that equal values do not meet on a contour level.
        ASSERT_EQ(back.NumColonne, saved.NumColonne);
        ASSERT_EQ(back.NumRighe, saved.NumRighe);
        for (int r = 1; r <= back.NumRighe; ++r)
        {
            for (int c = 1; c <= back.NumColonne; ++c)
            {
                // Each of the two loads may shift a logarithm by 0.0005 in either direction, so
                // the same cell can differ by up to 0.001.
                EXPECT_NEAR(back.GrigliaSezione.At(0, c, r), saved.GrigliaSezione.At(0, c, r), 1e-3)
                    << c << ", " << r;
            }
        }
        qobject_cast<QMdiSubWindow*>(reopened.parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// START on the active window, to the run's end; returns the iteration texts of panel 5
    /// seen after each of the run's events, in order. `atEvent` runs after each event too.
    std::vector<std::string> Run(const std::function<void()>& atEvent = {})
    {
        std::vector<std::string> seen;
        auto* w = dynamic_cast<ArrayEl*>(window_->ActiveChildWindow());
        EXPECT_NE(w, nullptr);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // above and an empty list is returned.
        if (w == nullptr || w->RunThread() == nullptr)
        {
            return seen;
        }
        // Set before START is pressed, so that the first event is not missed.
        w->RunThread()->SetAfterEvent(
            [&]
            {
                const std::string text = window_->InvSB->Text(5);
                // Repeats in a row are stored once: the texts A, A, B give A, B. Several events
                // may pass while the panel shows the same iteration.
                if (seen.empty() || seen.back() != text)
                {
                    seen.push_back(text);
                }
                // Calling an empty std::function would throw, and most callers pass none.
                if (atEvent)
                {
                    atEvent();
                }
            });
        Click(2);
        test::WaitForRun(*window_);
        // The hook refers to local variables of this function and must be removed before they go
        // out of scope.
        w->RunThread()->SetAfterEvent({});
        return seen;
    }

    // Members are destroyed in reverse, so the scratch folder and the platform outlast what is
    // built on them.
    test::TempFolder scratch_{"inversionresults"};
    fs::path root_ = scratch_.Path();
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    std::unique_ptr<Resy> window_;
    int drawn_ = 0;
};

// Takes two lines from the instrument file to the misfit picture; the bundled one is also saved
// and reopened as a project.
TEST_F(InversionResultsTest, RealFileRunsAndShowsEveryIteration)
{
    RESIVO_REQUIRE_SAMPLES();
    Start();
    struct Case
    {
        fs::path source;
        const char* spacing;
        const char* picture;
    };
    // An empty spacing means that no question is expected for that file. It also marks the case
    // that goes on to the project check at the end.
    const std::vector<Case> cases = {
        {test::SamplesFolder() / "syscal-bin/reda-02_data_normal_thinned/data.bin", "1",
         "inversion-section.png"},
        {fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", "", "inversion-section-sample.png"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source.string());
        const fs::path copy = root_ / c.source.filename();
        // Works on a copy, because the control, result and echo files are written beside the data
        // file.
        fs::copy_file(c.source, copy, fs::copy_options::overwrite_existing);
        if (*c.spacing != '\0')
        {
            platform_.Ask.AnswerInput(c.spacing);
        }
        ArrayEl& w = Open(copy);
        DataSet& ds = w.Data();
        ASSERT_GT(ds.NumMisure, 0);
        w.ImpostaArray(ds.Quadripoli.At(1).TipoArray);
        w.CreaDatiPseudoSezione();
        w.DisegnaPseudoSezione(0);
        ASSERT_TRUE(ds.PseudoVisibile);

        MakeControlFile(w);
        const fs::path ctl = root_ / (copy.stem().string() + ".CTL");
        ASSERT_TRUE(fs::exists(ctl));
        // Caps the run at 4 iterations; the file has to exist already, since this changes what the
        // menu command wrote.
        test::LimitIterations(ctl, 4);

        window_->InvertiDatiInt();
        // Clicked only when it is not already pressed in, so both cases start their run with the
        // panel in the same state.
        if (window_->InvSB->Bevel(13) != PanelBevel::Inset)
        {
            Click(13);
        }
        // Reset just before the run, so that only the drawings it causes are counted.
        drawn_ = 0;
        const std::vector<std::string> seen = Run();
        StatusBar& bar = *window_->InvSB;
        EXPECT_TRUE(bar.Text(8).starts_with("Inv. Done")) << bar.Text(8);
        EXPECT_TRUE(std::regex_match(bar.Text(5), std::regex(R"(Rho Iter\. n\.  \d+)")))
            << bar.Text(5);
        // The digits before the point are optional in this pattern, so a value such as ".05" is
        // accepted.
        EXPECT_TRUE(std::regex_match(bar.Text(6), std::regex(R"(Alpha: \d*\.\d{0,4})")))
            << bar.Text(6);
        EXPECT_TRUE(std::regex_match(bar.Text(7), std::regex(R"(Chi Sqr\. :\d+\.\d{0,2})")))
            << bar.Text(7);

        // One NuovaIterazione per iteration in the file; one drawing per event from the
        // second, and one at the end.
        std::set<std::string> iterations;
        for (const std::string& text : seen)
        {
            // The panel may hold other texts during a run; only the resistivity iterations are
            // kept, and the set removes repeats.
            if (text.rfind("Rho Iter. n. ", 0) == 0)
            {
                iterations.insert(text);
            }
        }
        const int events = static_cast<int>(iterations.size());
        ASSERT_GE(events, 1);
        EXPECT_EQ(ds.IterazioneRhoMax, events);
        // With 4 iterations, events 2 to 4 draw three times and the end of the run once more: 3 +
        // 1 = 4. The sum therefore equals the number of iterations.
        EXPECT_EQ(drawn_, events);
        EXPECT_EQ(ds.IterazioneRho, ds.IterazioneRhoMax);
        for (int r = 1; r <= ds.NumRighe; ++r)
        {
            for (int c = 1; c <= ds.NumColonne; ++c)
            {
                // Results are indexed by row, column and iteration and hold resistivities; the
                // section grid is indexed by column and row and holds their natural logarithms. A
                // value must be above 0 for its logarithm to exist, hence the assertion first.
                const float v = ds.RisultatiIterazioni.At(r, c, ds.IterazioneRhoMax);
                ASSERT_GT(v, 0.0f);
                EXPECT_NEAR(ds.GrigliaSezione.At(0, c, r), std::log(v), 1e-3) << r << " " << c;
            }
        }
        EXPECT_TRUE(ds.EcoCaricato);
        EXPECT_TRUE(fs::exists(root_ / (copy.stem().string() + ".ECH")));

        qobject_cast<QMdiSubWindow*>(w.parentWidget())->setGeometry(0, 0, 1100, 650);
        QCoreApplication::processEvents();
        w.DisegnaSezione();
        test::SavePng(w, c.picture);

        // The modelled and the misfit pseudosections draw the echo file's values.
        const std::int16_t type = ds.Quadripoli.At(1).TipoArray;
        // The command asks which array to draw, so the answer is queued before the call; the
        // misfit command below asks again and needs its own.
        platform_.Ask.AnswerInput(std::to_string(type));
        w.DisegnaPseudoMod();
        bool some = false;
        for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
        {
            const PuntoPseudo& p = ds.PuntiPseudo.At(i);
            const float last = p.RhoCalcolata.at(static_cast<std::size_t>(ds.IterazioneRhoMax));
            some = some || last > 0.0f;
            if (p.Rho != 0.0f)
            {
                // The misfit is a percentage of the measured value: 100 measured and 90 calculated
                // give 10. Points with a measured value of 0 are skipped, as they would divide by
                // zero.
                EXPECT_NEAR(p.ScartoRho, 100.0f * std::fabs(p.Rho - last) / std::fabs(p.Rho),
                            0.01f);
            }
        }
        // Guards against a loop that passed although no calculated value was ever loaded.
        EXPECT_TRUE(some);
        EXPECT_TRUE(ds.PseudoVisibile);
        platform_.Ask.AnswerInput(std::to_string(type));
        w.DisegnaPseudoError();
        EXPECT_TRUE(ds.PseudoVisibile);
        // The misfits carry their own legend, unit and limits (the least and greatest misfit).
        const ScalaColori& legend = w.ScaleColori[static_cast<std::size_t>(ds.ScalaAttiva)];
        EXPECT_EQ(legend.LegendR(), "[%]");
        EXPECT_NE(legend.LegendL().find("[Misfit]"), std::string::npos) << legend.LegendL();
        // Starting values beyond any expected misfit, so that the first valid point replaces both.
        float least = 1e30f;
        float greatest = 0.0f;
        for (std::int32_t i = ds.PrimoPuntoPseudo; i <= ds.UltimoPuntoPseudo; ++i)
        {
            const PuntoPseudo& p = ds.PuntiPseudo.At(i);
            if (p.Rho > 0.0f && p.ScartoRho > 0.0f)
            {
                least = std::min(least, p.ScartoRho);
                greatest = std::max(greatest, p.ScartoRho);
            }
        }
        // Points measured twice share a cell, the later one drawn.
        EXPECT_LE(legend.colmax(), greatest * (1 + 1e-3));
        // The legend may span less than the full range, because a hidden point can hold an
        // extreme; it may not reach beyond it by more than one part in a thousand.
        EXPECT_GE(legend.colmin(), least * (1 - 1e-3));
        EXPECT_LT(legend.colmin(), legend.colmax());
        test::SavePng(w, "misfit-" + std::string(c.picture));
        qobject_cast<QMdiSubWindow*>(w.parentWidget())->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (*c.spacing == '\0')
        {
            // Comes after this case's window has been closed, since the project check expects to
            // find one data-set window only.
            ExpectProjectReopens(ctl);
        }
    }
}

TEST_F(InversionResultsTest, ControlFileOfARealLineOpensAsADataSetAndWritesAgain)
{
    RESIVO_REQUIRE_SAMPLES();
    Start();
    const fs::path bin = root_ / "RB2_W3m_ab_raw.bin";
    fs::copy_file(test::SamplesFolder() / "syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin",
                  bin);
    platform_.Ask.AnswerInput("3");
    ArrayEl& source = Open(bin);
    MakeControlFile(source);
    const fs::path ctl = root_ / "RB2_W3m_ab_raw.CTL";
    ASSERT_TRUE(fs::exists(ctl));
    // Kept in memory now, because the second control file is written over this one under the same
    // name.
    const std::string written = Slurp(ctl);

    ArrayEl& w = Open(ctl);
    const DataSet& ds = w.Data();
    EXPECT_EQ(w.AStBar->Text(1), "Elec. 72");
    EXPECT_EQ(w.AStBar->Text(2), "QP. 590");
    EXPECT_EQ(w.AStBar->Text(3), "Step. 3.0");
    EXPECT_EQ(ds.InfoSBPanel1, ctl.string() + " Loaded");
    for (std::int16_t e = 1; e <= 72; ++e)
    {
        // With a spacing of 3 the positions run from 0 at electrode 1 to 213 at electrode 72.
        EXPECT_DOUBLE_EQ(ds.Elettrodi.At(e).X, 3.0 * (e - 1)) << e;
    }

    MakeControlFile(w);
    const std::string again = Slurp(ctl);
    // The same file but line 1; a data line's value (V / I) may differ in its last digit,
    // since the file keeps V to four decimals while the instrument's had more.
    const std::vector<std::string> a = SplitFileLines(written);
    const std::vector<std::string> b = SplitFileLines(again);
    ASSERT_EQ(a.size(), b.size());
    // Starts at the second line; the first, which names the file, is checked on its own after the
    // loop.
    for (std::size_t i = 1; i < a.size(); ++i)
    {
        if (a[i] == b[i])
        {
            continue;
        }
        const std::string_view x = TrimSpaces(a[i]);
        const std::string_view y = TrimSpaces(b[i]);
        ASSERT_EQ(ContaCampi(x, ""), ContaCampi(y, "")) << a[i];
        for (int f = 1; f <= ContaCampi(x, ""); ++f)
        {
            // Field 10 is the measured value and is compared as a ratio, so the tolerance is the
            // same for small and large readings. The other fields must match as text.
            if (f == 10)
            {
                EXPECT_NEAR(CampoNumerico(x, "", f) / CampoNumerico(y, "", f), 1.0, 1e-5) << a[i];
            }
            else
            {
                EXPECT_EQ(CampoTesto(x, "", f), CampoTesto(y, "", f)) << a[i];
            }
        }
    }
    EXPECT_EQ(again.substr(0, again.find("\r\n")), "FILE " + ctl.string());

    w.ImpostaArray(w.Data().Quadripoli.At(1).TipoArray);
    w.CreaDatiPseudoSezione();
    w.DisegnaPseudoSezione(0);
    test::SavePng(w, "ctl-pseudosection.png");
    // The .bin's own pseudosection, for comparison.
    source.ImpostaArray(source.Data().Quadripoli.At(1).TipoArray);
    source.CreaDatiPseudoSezione();
    source.DisegnaPseudoSezione(0);
    test::SavePng(source, "bin-pseudosection.png");
}

TEST_F(InversionResultsTest, AfterARunOfBothQuantitiesEachShowsItsLastIteration)
{
    // The bundled line with its chargeability, inverted for both (3 and 2 iterations).
    Start();
    const fs::path copy = root_ / "L1.bin";
    fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", copy);
    ArrayEl& w = Open(copy);
    // The last argument keeps the chargeability in the control file, which the fixture's own
    // helper leaves out.
    test::MakeControlFile(*window_, w, true);
    test::LimitIterations(root_ / "L1.CTL", 3, 2);
    window_->InvertiDatiInt();
    Run();
    ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    DataSet& ds = w.Data();
    ASSERT_GE(ds.IterazioneRhoMax, 2);
    ASSERT_GE(ds.IterazioneIPMax, ds.IterazioneIPMin);
    // Chargeability is inverted after resistivity, so it is the quantity on view when the run
    // ends.
    EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityChargeability);
    EXPECT_EQ(ds.IterazioneIP, ds.IterazioneIPMax);

    // "Rho" shows the last resistivity iteration, and so do the pictures taken from it.
    emit w.AStBar->PanelClick(13);
    EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityResistivity);
    EXPECT_EQ(ds.IterazioneRho, ds.IterazioneRhoMax);
    const std::string last = std::to_string(ds.IterazioneRhoMax);
    EXPECT_EQ(w.AStBar->Text(11), "Iter. " + last + "/" + last);
    for (int r = 1; r <= ds.NumRighe; ++r)
    {
        for (int c = 1; c <= ds.NumColonne; ++c)
        {
            const float v = ds.RisultatiIterazioni.At(r, c, ds.IterazioneRhoMax);
            ASSERT_GT(v, 0.0f);
            ASSERT_NEAR(ds.GrigliaSezione.At(0, c, r), std::log(v), 1e-3) << r << " " << c;
        }
    }
    qobject_cast<QMdiSubWindow*>(w.parentWidget())->setGeometry(0, 0, 1100, 650);
    QCoreApplication::processEvents();
    w.DisegnaSezione();
    test::SavePng(w, "run-ends-on-last-iteration.png");
    emit w.AStBar->PanelClick(14);
    EXPECT_EQ(ds.IterazioneIP, ds.IterazioneIPMax);
}

/// A data-set window on a copy of the bundled sample whose model region matches a control
/// file written by the engine tests' generator (24 electrodes, Wenner-Schlumberger).
class GeneratedRunTest : public InversionResultsTest
{
protected:
    void SetUp() override
    {
        fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", root_ / "L1.bin");
        Start();
        // The pointer is borrowed from the main window, so it is valid only while this data-set
        // window stays open.
        w_ = &Open(root_ / "L1.bin");
        d_.electrodes = 24;
        d_.data = test::Quadrupoles(test::ArrayKind::WennerSchlumberger, 24, 3, 1);
        // Values that no smooth model fits at once, so that a run goes on iterating.
        for (std::size_t i = 0; i < d_.data.size(); ++i)
        {
            // The values swing between 70 and 130: i = 0 gives 100, i = 1 gives 125.2 and i = 4
            // gives 77.3.
            d_.data[i].value = 100.0 * (1.0 + 0.3 * std::sin(static_cast<double>(i)));
            d_.data[i].ip = 0.02;
        }
        DataSet& ds = w_->Data();
        const std::array<int, 7> x = test::ColumnPartition(d_);
        const std::array<int, 7> z = test::RowPartition(d_);
        // The window's horizontal range is the generator's range drawn in by celleXPasso at both
        // ends: if x[1] were 5 and celleXPasso 4, the range would begin at 9. Change these lines
        // together with the generator, or the results no longer fit the window's region.
        ds.ModFNX = static_cast<std::int16_t>(d_.celleXPasso + x[1]);
        ds.ModTNX = static_cast<std::int16_t>(x[2] - d_.celleXPasso);
        ds.NumNodiXInversione = static_cast<std::int16_t>(x[3]);
        ds.ModTNZ = static_cast<std::int16_t>(z[2]);
    }

    // Everything else in d_ is kept, so settings made earlier apply to each file written. The
    // records passed by the tests differ only in their sixth number.
    void Write(const std::string& record)
    {
        d_.inversionRecord = record;
        test::WriteControlFile((root_ / "L1.CTL").string(), d_);
    }

    test::ControlDescription d_;
    ArrayEl* w_ = nullptr;
};

TEST_F(GeneratedRunTest, ChargeabilityIterationsReloadAndMarkMissingValues)
{
    d_.iterazioniIP = 2;
    Write("1 0.00005 5 0.001 11 3 1 1 2 0 5 0.125 1 1 3 0");
    window_->InvertiDatiInt();
    // A missing value of 0 is what the load of chargeability results is expected to replace with
    // -9999.
    w_->Data().ValoreMancante = 0.0f;
    // Both starting values differ from the expected ones, so the checks fail if the second
    // chargeability iteration is never seen.
    float missingAtIP2 = 1.0f;
    std::int16_t quantityAtIP2 = -1;
    const std::vector<std::string> seen = Run(
        [&]
        {
            // Records the state once, at the first event that shows this text; the negative
            // quantity serves as the "not yet seen" mark.
            if (window_->InvSB->Text(5) == "IP Iter. n.  2" && quantityAtIP2 < 0)
            {
                missingAtIP2 = w_->Data().ValoreMancante;
                quantityAtIP2 = w_->Data().GrandezzaVisualizzata;
            }
        });
    EXPECT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    EXPECT_EQ(quantityAtIP2, kQuantityChargeability);
    EXPECT_FLOAT_EQ(missingAtIP2, -9999.0f);
    EXPECT_TRUE(w_->Data().RisultatoIPCaricato);
    EXPECT_EQ(w_->Data().IterazioneIP, w_->Data().IterazioneIPMax);
    // The panel counts chargeability iterations from 1, but their index goes on after the
    // resistivity iterations.
    EXPECT_GT(w_->Data().IterazioneIPMax, w_->Data().IterazioneRhoMax);
    // Turning to resistivity after the run shows its last iteration.
    emit w_->AStBar->PanelClick(13);
    EXPECT_EQ(w_->Data().GrandezzaVisualizzata, kQuantityResistivity);
    EXPECT_EQ(w_->Data().IterazioneRho, w_->Data().IterazioneRhoMax);

    // Any other missing value stays as it is.
    w_->Data().ValoreMancante = -1.0f;
    // Set back by hand, because the click above had turned the window to resistivity.
    w_->Data().GrandezzaVisualizzata = kQuantityChargeability;
    w_->CaricaRisultatoIMA("JOIN");
    EXPECT_FLOAT_EQ(w_->Data().ValoreMancante, -1.0f);
}

TEST_F(GeneratedRunTest, FailedStoppedAndOneIterationRuns)
{
    // A run of one iteration reloads once, at the end.
    Write("1 0.00005 5 0.001 11 1 1 1 2 0 5 0.125 1 1 3 0");
    window_->InvertiDatiInt();
    drawn_ = 0;
    Run();
    EXPECT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
    // A first iteration draws nothing when it is announced, which leaves the single drawing at the
    // end.
    EXPECT_EQ(drawn_, 1);
    EXPECT_EQ(w_->Data().IterazioneRhoMax, 1);
    ASSERT_TRUE(fs::exists(root_ / "L1.IMA"));
    // A copy taken before the failing run, to compare with the grid afterwards.
    const Array3<float> shown = w_->Data().GrigliaSezione;

    // A control file with a bad letter fails; the older result file beside it is not
    // reloaded.
    test::ControlDescription bad = d_;
    // The "#" is the letter the engine has to reject. Only the copy is spoilt, so d_ can still
    // write a valid file for the last part.
    bad.start = test::ModelBlock::LetterMap({10}, {"1,1,#,1,1", "1,1,1,1,1,1,1"});
    test::WriteControlFile((root_ / "L1.CTL").string(), bad);
    // Makes the old result file at least as recent as the control file just written, so that its
    // age cannot be the reason for leaving it alone.
    fs::last_write_time(root_ / "L1.IMA", fs::file_time_type::clock::now());
    drawn_ = 0;
    Run();
    EXPECT_EQ(window_->InvSB->Text(8), "Inv. Error");
    EXPECT_EQ(window_->InfoSB->Text(1), "Error in control file " + (root_ / "L1.CTL").string() +
                                            ": bad resistivity code letter");
    EXPECT_EQ(drawn_, 0);
    for (int r = 1; r <= w_->Data().NumRighe; ++r)
    {
        for (int c = 1; c <= w_->Data().NumColonne; ++c)
        {
            // Exact equality on purpose: a reload would jitter the logarithms, so even reading the
            // same file again would show up here.
            EXPECT_EQ(w_->Data().GrigliaSezione.At(0, c, r), shown.At(0, c, r));
        }
    }

    // STOP at the second iteration: the first stays shown.
    Write("1 0.00005 5 0.001 11 5 1 1 2 0 5 0.125 1 1 3 0");
    drawn_ = 0;
    bool stopped = false;
    {
        // The run waits inside iteration 2 until STOP has been pressed.
        test::RunGate gate(*w_->mOrvinta(),
                           [](const RunState& s) { return s.ContatoreIterazioni == 2; });
        Run(
            [&]
            {
                // The hook runs after every event, so the flag limits the press of STOP and the
                // release to one time.
                if (!stopped && window_->InvSB->Text(5) == "Rho Iter. n.  2")
                {
                    stopped = true;
                    // STOP is pressed while the engine is still held, and only then is it
                    // released; the other way round, iteration 2 could finish before the request
                    // arrived.
                    Click(3);
                    gate.Release();
                }
            });
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(window_->InvSB->Text(8), "Inv. Break");
    // Iteration 2 was announced but cut short, so iteration 1 remains the last complete one, drawn
    // once.
    EXPECT_EQ(w_->Data().IterazioneRho, 1);
    EXPECT_EQ(drawn_, 1);
}

} // namespace
} // namespace resivo
