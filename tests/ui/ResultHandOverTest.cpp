#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "inversion/BatchHandOver.h"
#include "inversion/EVSResults.h"
#include "platform/BusyCursor.h"
#include "shell/ui/Resy.h"
#include "support/ScopedEnvironment.h"
#include "ui/InvertedWindow.h"
#include "ui/ProgramWindow.h"
#include "ui/UiTestSupport.h"
#include "view3d/SliceStore.h"
#include "view3d/ui/EvsLayer.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

/// The main window started as the program starts it, on copies of the bundled sample.
class ResultHandOverTest : public test::ProgramWindowTest
{
protected:
    ResultHandOverTest() : ProgramWindowTest("resulthandover") {}

    /// A model section as a result loader leaves it: two cells per spacing over the control
    /// file's electrodes, four rows down to a base 6 m below the electrodes, resistivity
    /// 10 column + row.
    static void ShowModel(ArrayEl& w)
    {
        DataSet& ds = w.Data();
        ds.ElettrodoInizialeCTL = ds.PrimoElettrodo;
        ds.ElettrodoFinaleCTL = ds.UltimoElettrodo;
        ds.CelleXPasso = 2;
        ds.NumColonne = static_cast<std::int16_t>(2 * (ds.UltimoElettrodo - ds.PrimoElettrodo));
        ds.NumRighe = 4;
        ds.LimitiDati.At(2) = ds.NumColonne;
        ds.LimitiDati.At(3) = ds.NumRighe;
        for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
        {
            DatiElettrodo& el = ds.Elettrodi.At(e);
            el.ZB = el.ZTerreno - 6.0f;
        }
        ds.GrigliaSezione.Redim(-3, 2, 0, ds.NumColonne, 0, ds.NumRighe);
        const double x0 = ds.Elettrodi.At(ds.PrimoElettrodo).X;
        for (int c = 1; c <= ds.NumColonne; ++c)
        {
            for (int r = 1; r <= ds.NumRighe; ++r)
            {
                ds.GrigliaSezione.At(1, c, r) =
                    static_cast<float>(x0 + (c - 0.5) * ds.PassoMedio / 2.0);
                ds.GrigliaSezione.At(2, c, r) = -1.5f * static_cast<float>(r);
                ds.GrigliaSezione.At(0, c, r) = static_cast<float>(std::log(10.0 * c + r));
            }
        }
        ds.GrandezzaVisualizzata = kQuantityResistivity;
        ds.ValoreMancante = -9999.0f;
        ds.RisultatiPresenti = true;
        w.DisegnaSezione();
    }

    /// The pseudosection drawn and the control file made as a user does it, for one
    /// iteration (the fewest that writes a result file).
    void MakeShortControlFile(ArrayEl& w)
    {
        DataSet& ds = w.Data();
        w.ImpostaArray(ds.Quadripoli.At(1).TipoArray);
        w.CreaDatiPseudoSezione();
        w.DisegnaPseudoSezione(0);
        test::MakeControlFile(*window_, w);
        test::LimitIterations(fs::path(ds.CartellaDati + ds.RadiceFile + ".CTL"), 1);
    }

    /// The window's data inverted in process; the result is shown.
    void Invert(ArrayEl& w)
    {
        MakeShortControlFile(w);
        test::InvertActiveWindow(*window_);
        ASSERT_TRUE(window_->InvSB->Text(8).starts_with("Inv. Done")) << window_->InvSB->Text(8);
        ASSERT_TRUE(w.Data().SezioneVisibile);
    }
    /// The window's section exported to root/L1.EVS along its line ends, as the user does
    /// before "Add Section".
    void ExportAlongLineEnds(ArrayEl& w)
    {
        const DataSet& ds = w.Data();
        const double x1 = ds.Elettrodi.At(ds.PrimoElettrodo).X;
        const double x2 = ds.Elettrodi.At(ds.UltimoElettrodo).X;
        platform_.FileDialogs.Choose({(root_ / "L1.EVS").string()});
        platform_.Ask.AnswerInput("");
        platform_.Ask.AnswerInput(PlainText(x1) + ";0");
        platform_.Ask.AnswerInput(PlainText(x2) + ";0");
        w.EsportaEVS();
        ASSERT_TRUE(fs::exists(root_ / "L1.EVS"));
    }
};

TEST_F(ResultHandOverTest, ExportedEvsLoadsBackIntoANewWindowOfTheSameData)
{
    ArrayEl& first = OpenSample("L1.bin");
    Invert(first);
    // Without the trapezoid cut every cell is drawn and exported with its value (a cut cell
    // is written as 9999.99).
    first.Data().FattoreTrapezio = 0.0f;
    first.DisegnaSezione();
    test::SavePng(first, "evs-result-exported.png");
    const DataSet& shown = first.Data();
    ExportAlongLineEnds(first);
    if (HasFatalFailure())
    {
        return;
    }
    const std::vector<std::string> exported =
        SplitFileLines(ReadTextFile((root_ / "L1.EVS").string()));

    ArrayEl& second = Open(root_ / "L1.bin");
    second.Data().FattoreTrapezio = 0.0f;
    const std::size_t dialogs = platform_.FileDialogs.Requests().size();
    window_->MenuAction("CaricadaEVS")->trigger();
    EXPECT_EQ(platform_.FileDialogs.Requests().size(), dialogs) << "no dialog";

    const DataSet& back = second.Data();
    ASSERT_EQ(back.NumColonne, shown.NumColonne);
    ASSERT_EQ(back.NumRighe, shown.NumRighe);
    for (const std::string& line : exported)
    {
        if (TrimSpaces(line).empty())
        {
            continue;
        }
        const std::string tag = CampoTesto(line, "", 5);
        const int c = std::atoi(tag.c_str() + 1);
        const int r = std::atoi(tag.c_str() + tag.find('B') + 1);
        EXPECT_FLOAT_EQ(back.GrigliaSezione.At(0, c, r),
                        static_cast<float>(std::log(CampoNumerico(line, "", 4))))
            << tag;
        const double v = std::exp(shown.GrigliaSezione.At(0, c, r));
        EXPECT_NEAR(std::exp(back.GrigliaSezione.At(0, c, r)), v, 0.5e-4 + 1e-6 * v) << tag;
    }
    // The loaded section is drawn where the first window drew its own: the drawing leaves
    // every node's place in planes 1 and 2.
    for (int c = 1; c <= back.NumColonne; ++c)
    {
        for (int r = 1; r <= back.NumRighe; ++r)
        {
            EXPECT_FLOAT_EQ(back.GrigliaSezione.At(1, c, r), shown.GrigliaSezione.At(1, c, r))
                << c << ", " << r;
            EXPECT_FLOAT_EQ(back.GrigliaSezione.At(2, c, r), shown.GrigliaSezione.At(2, c, r))
                << c << ", " << r;
        }
    }
    for (int e = back.PrimoElettrodo; e <= back.UltimoElettrodo; ++e)
    {
        EXPECT_FLOAT_EQ(back.Elettrodi.At(e).ZB, shown.Elettrodi.At(e).ZB) << e;
        EXPECT_FLOAT_EQ(back.Elettrodi.At(e).ZTerreno, shown.Elettrodi.At(e).ZTerreno) << e;
    }
    // The drawing writes its own range into panel 8 over the loader's "R: ".
    EXPECT_EQ(back.ValoreMancante, -9999.0f);
    EXPECT_TRUE(back.SezioneVisibile);
    EXPECT_TRUE(back.RisultatiPresenti);
    test::SavePng(second, "evs-result-loaded.png");

    // Both sections go to the 3D store; the second window's scale becomes the default.
    first.Data().ScalaAttiva = 2;
    second.Data().ScalaAttiva = 4;
    SliceStore store;
    ASSERT_TRUE(RaccogliSliceFinestre(store, {window_.get(), &first, &second}));
    EXPECT_EQ(store.NumSlice, 2);
    EXPECT_EQ(store.NumColonneSlice, shown.NumColonne);
    EXPECT_EQ(store.NomiSlice.At(1), "L1");
    EXPECT_EQ(context_.ScalaColoriCorrente, 4);
    EXPECT_FLOAT_EQ(store.ValoriSlice.At(2, 1, 1), back.GrigliaSezione.At(0, 1, 1));
    // Both slices stand on the same ground and base.
    for (int c = 1; c <= shown.NumColonne; ++c)
    {
        EXPECT_FLOAT_EQ(store.ValoriSlice.At(2, 0, c), store.ValoriSlice.At(1, 0, c)) << c;
        EXPECT_FLOAT_EQ(store.ValoriSlice.At(2, -1, c), store.ValoriSlice.At(1, -1, c)) << c;
    }
    EXPECT_LT(store.ValoriSlice.At(2, -1, 1), store.ValoriSlice.At(2, 0, 1));
}

// Closes the main window, and the viewer in it, before the store the viewer empties.
struct FrameCloser
{
    std::unique_ptr<Resy>& Frame;
    ~FrameCloser() { Frame.reset(); }
};

// The 3D viewer as the program makes it, over the main window's children.
EvsLayer* OpenViewer(Resy& frame, ProgramContext& context, SliceStore& store,
                     QPointer<EvsLayer>& viewer)
{
    frame.SetViewerWindow(
        [&]
        {
            EvsLayer::Mostra(viewer, context, store, frame, *frame.InfoSB,
                             [&frame] { return EvsLayer::FinestreDi(frame); });
        });
    frame.AddChildKind(EvsLayer::Kind());
    frame.RunNamedCommand("show3d");
    return viewer;
}

TEST_F(ResultHandOverTest, SectionsOfTwoLinesWithMapCoordinatesStandApartInTheViewer)
{
    // Line 1 runs east from (500000, 4000000), line 2 north from 30 m east of its middle.
    ArrayEl& east = OpenSample("L1.bin");
    ArrayEl& north = OpenSample("L2.bin");
    for (ArrayEl* w : {&east, &north})
    {
        ShowModel(*w);
        DataSet& ds = w->Data();
        ds.CoordinateGeo = true;
        for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
        {
            const double along = ds.Elettrodi.At(e).X - ds.Elettrodi.At(ds.PrimoElettrodo).X;
            DatiElettrodo& el = ds.Elettrodi.At(e);
            el.XGeo = w == &east ? 500000.0 + along : 500030.0;
            el.YGeo = w == &east ? 4000000.0 : 3999990.0 + along;
        }
    }
    const DataSet& line = east.Data();
    const double length =
        line.Elettrodi.At(line.UltimoElettrodo).X - line.Elettrodi.At(line.PrimoElettrodo).X;
    ASSERT_GT(length, 40);

    SliceStore store;
    const FrameCloser closer{window_};
    QPointer<EvsLayer> viewer;
    ASSERT_NE(OpenViewer(*window_, context_, store, viewer), nullptr);
    ASSERT_EQ(store.NumSlice, 2);
    ASSERT_EQ(viewer->GridFile->rowCount(), 2);
    EXPECT_EQ(viewer->GridFile->item(0, 1)->text().toStdString(), "500000.00");
    EXPECT_EQ(viewer->GridFile->item(1, 2)->text().toStdString(), "3999990.00");

    // Placed at once, without a double click: line 2 crosses line 1 at right angles.
    EXPECT_GT(viewer->Mesh().NumeroQuadrilateri, 0);
    const NodoSlice& a1 = store.VerticiSlice.At(1, 1);
    const NodoSlice& a2 = store.VerticiSlice.At(1, 2);
    const NodoSlice& b1 = store.VerticiSlice.At(2, 1);
    const NodoSlice& b2 = store.VerticiSlice.At(2, 2);
    EXPECT_FLOAT_EQ(a1.X, 0);
    EXPECT_FLOAT_EQ(a1.Y, 0);
    EXPECT_NEAR(a2.X, length, 0.01);
    EXPECT_FLOAT_EQ(a2.Y, 0);
    EXPECT_FLOAT_EQ(b1.X, 30);
    EXPECT_FLOAT_EQ(b1.Y, -10);
    EXPECT_FLOAT_EQ(b2.X, 30);
    EXPECT_NEAR(b2.Y, length - 10, 0.01);
    // Both hang below their ground.
    EXPECT_LT(store.VerticiSlice.At(1, 4).Z, a1.Z);
    EXPECT_LT(store.VerticiSlice.At(2, 4).Z, b1.Z);

    auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->resize(1000, 700);
    viewer->ImpostaValore(viewer->AxesChk, 1);
    viewer->ImpostaValore(viewer->ScaleChk, 1);
    viewer->ImpostaValore(viewer->ColorChk, 1);
    viewer->Thetatxt->setText("150");
    QTest::keyClick(viewer->Thetatxt, Qt::Key_Return);
    viewer->Phitxt->setText("30");
    QTest::keyClick(viewer->Phitxt, Qt::Key_Return);
    const ImagePicture& picture = viewer->TreDpic->Surface();
    int coloured = 0;
    for (int y = 0; y < picture.PixelHeight(); y += 4)
    {
        for (int x = 0; x < picture.PixelWidth(); x += 4)
        {
            const Colour c = picture.Point(x, y);
            coloured += c != Rgb(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(coloured, 500);
    test::SaveImagePng(picture.Image(), "evs-two-placed-sections.png");
}

// Pixels of the viewer's picture that are not white, one in 16.
int ColouredPixels(const EvsLayer& viewer)
{
    const ImagePicture& picture = viewer.TreDpic->Surface();
    int coloured = 0;
    for (int y = 0; y < picture.PixelHeight(); y += 4)
    {
        for (int x = 0; x < picture.PixelWidth(); x += 4)
        {
            coloured += picture.Point(x, y) != Rgb(255, 255, 255) ? 1 : 0;
        }
    }
    return coloured;
}

TEST_F(ResultHandOverTest, TheViewerKeepsWhatWasPlacedAndTakesInWindowsOpenedLater)
{
    ArrayEl& first = OpenSample("L1.bin");
    ShowModel(first);
    SliceStore store;
    const FrameCloser closer{window_};
    QPointer<EvsLayer> viewer;
    ASSERT_NE(OpenViewer(*window_, context_, store, viewer), nullptr);
    ASSERT_EQ(store.NumSlice, 1);
    auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    ASSERT_NE(sub, nullptr);
    // Drawn when opened: the next tick of the redraw timer, no double click.
    platform_.Timers.Advance(60);
    EXPECT_GT(ColouredPixels(*viewer), 100);
    // A maximised window is drawn whole too.
    sub->showMaximized();
    QCoreApplication::processEvents();
    platform_.Timers.Advance(60);
    EXPECT_GT(ColouredPixels(*viewer), 100);
    sub->showNormal();

    // A placement typed into the list: the line starts 12.5 m further east.
    QTableWidget* list = viewer->GridFile;
    const QPoint cell = list->visualItemRect(list->item(0, 1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    test::DoubleClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    ASSERT_TRUE(viewer->Gridtext->isVisible());
    viewer->Gridtext->setText("12.5");
    QTest::keyClick(viewer->Gridtext, Qt::Key_Return);
    const NodoSlice placed = store.VerticiSlice.At(1, 1);
    EXPECT_EQ(viewer->GridFile->item(0, 1)->text().toStdString(), "12.5");

    // Closed: out of sight, nothing lost.
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(viewer);
    EXPECT_FALSE(sub->isVisible());

    // A window opened meanwhile joins the sections when the view is shown again.
    ArrayEl& second = OpenSample("L2.bin");
    ShowModel(second);
    window_->RunNamedCommand("show3d");
    EXPECT_TRUE(viewer->isVisible());
    ASSERT_EQ(store.NumSlice, 2);
    ASSERT_EQ(viewer->GridFile->rowCount(), 2);
    EXPECT_EQ(viewer->GridFile->item(0, 1)->text().toStdString(), "12.5");
    EXPECT_NE(store.NomiSlice.At(2), store.NomiSlice.At(1));
    EXPECT_FLOAT_EQ(store.VerticiSlice.At(1, 1).X, placed.X);
    EXPECT_FLOAT_EQ(store.VerticiSlice.At(1, 1).Y, placed.Y);
    platform_.Timers.Advance(60);
    EXPECT_GT(ColouredPixels(*viewer), 100);
    // Shown once more, the window already held adds nothing.
    window_->RunNamedCommand("show3d");
    EXPECT_EQ(store.NumSlice, 2);

    // "Load Project 3D" asks for its file also with windows open; a cancel keeps everything.
    const std::size_t asked = platform_.FileDialogs.Requests().size();
    platform_.FileDialogs.Cancel();
    window_->RunNamedCommand("Load3D");
    ASSERT_EQ(platform_.FileDialogs.Requests().size(), asked + 1);
    EXPECT_EQ(platform_.FileDialogs.Requests().back().Title, "Load 3D File [3DG]");
    EXPECT_EQ(store.NumSlice, 2);
    // A project saved and loaded back replaces the sections by its own.
    platform_.FileDialogs.Choose({(root_ / "two.3DG").string()}, 9);
    window_->RunNamedCommand("Save3D");
    ASSERT_TRUE(fs::exists(root_ / "two.3DG"));
    sub->close();
    platform_.FileDialogs.Choose({(root_ / "two.3DG").string()}, 9);
    window_->RunNamedCommand("Load3D");
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(store.NumSlice, 2);
    EXPECT_EQ(viewer->GridFile->rowCount(), 2);
    platform_.Timers.Advance(60);
    EXPECT_GT(ColouredPixels(*viewer), 100);
}

TEST_F(ResultHandOverTest, AnExportedSectionAddedToTheViewerHangsBelowItsGround)
{
    ArrayEl& w = OpenSample("L1.bin");
    ShowModel(w);
    const DataSet& ds = w.Data();
    ExportAlongLineEnds(w);
    if (HasFatalFailure())
    {
        return;
    }
    // The window shows no section now: the viewer starts empty.
    w.Data().SezioneVisibile = false;

    SliceStore store;
    const FrameCloser closer{window_};
    QPointer<EvsLayer> viewer;
    platform_.FileDialogs.Cancel();
    ASSERT_NE(OpenViewer(*window_, context_, store, viewer), nullptr);
    ASSERT_EQ(store.NumSlice, 0);
    platform_.FileDialogs.Choose({(root_ / "L1.EVS").string()}, 7);
    window_->RunNamedCommand("AddSection");
    ASSERT_EQ(store.NumSlice, 1);
    EXPECT_EQ(window_->InfoSB->Text(1), "Double-click the picture to place the sections");
    viewer->Reset();
    EXPECT_EQ(window_->InfoSB->Text(1), "");

    // Every cell lies at or below the line's ground (the top nodes on it), the depth runs
    // down.
    float ground = -1e30f;
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        ground = std::max(ground, ds.Elettrodi.At(e).Z);
    }
    const MeshEvs& mesh = viewer->Mesh();
    ASSERT_GT(mesh.NumeroQuadrilateri, 0);
    for (std::int32_t c = 1; c <= mesh.NumeroQuadrilateri; ++c)
    {
        for (int v = 1; v <= 4; ++v)
        {
            EXPECT_LE(mesh.FourArray.At(c)[v].Z + viewer->Assi().OrigineZ, ground) << c << "/" << v;
        }
    }
    EXPECT_LT(LeadingNumber(viewer->GridFile->item(0, 7)->text().toStdString()), 0);
    EXPECT_LT(store.VerticiSlice.At(1, 3).Z, store.VerticiSlice.At(1, 2).Z);
    EXPECT_LT(store.VerticiSlice.At(1, 3).Z + viewer->Assi().OrigineZ, ground - 5);
}

TEST_F(ResultHandOverTest, MatrixFilesOpenAsDataSets)
{
    for (const char* name : {"m.xyz", "m.ASC"})
    {
        const fs::path path = root_ / name;
        fs::copy_file(fs::path(RESIVO_TEST_DATA) / "matrix/border_x_fastest.xyz", path);
        ArrayEl& w = Open(path);
        const DataSet& ds = w.Data();
        EXPECT_EQ(ds.InfoSBPanel1, "Matrix File Loaded") << name;
        EXPECT_EQ(ds.NumColonne, 3) << name;
        EXPECT_EQ(ds.NumElettrodi, 4) << name;
        EXPECT_EQ(ds.PassoMedio, 2.0f) << name;
        EXPECT_EQ(ds.AStBarPanel.At(1), "Elec. 4") << name;
        EXPECT_EQ(ds.AStBarPanel.At(3), "Step. 2.0") << name;
        EXPECT_EQ(ds.GrandezzaVisualizzata, kQuantityChargeability) << name;
    }
    test::SavePng(*test::DataSetWindows(*window_).back(), "matrix-loaded.png");
}

TEST_F(ResultHandOverTest, ColumnMatrixExportOpensAgainAsAMatrix)
{
    ArrayEl& first = OpenSample("L1.bin");
    ShowModel(first);
    // Exported under the name the dialog proposes, it opens as it is, header line and all.
    platform_.FileDialogs.Choose({(root_ / "L1.XYZ").string()});
    first.EsportaMatriceColonne();
    EXPECT_EQ(platform_.FileDialogs.Requests().back().PresetName, (root_ / "L1.XYZ").string());
    EXPECT_EQ(window_->InfoSB->Text(1), (root_ / "L1.XYZ").string() + " Saved");
    EXPECT_FALSE(fs::exists(root_ / "L1.DAT"));

    // The matrix as read: the window re-places X and Z from its electrodes when it draws.
    DataSet read(0);
    read.FileDati = (root_ / "L1.XYZ").string();
    ASSERT_EQ(CaricaDaMatrixFile(read, platform_.Ask).Status, LoadStatus::Loaded);
    ArrayEl& matrix = Open(root_ / "L1.XYZ");
    // As the user loads it: "&Load Matrix File" asks for the file and opens it in a window.
    platform_.FileDialogs.Choose({(root_ / "L1.XYZ").string()});
    window_->MenuAction("LoadMatrix")->trigger();
    EXPECT_EQ(platform_.FileDialogs.Requests().back().Title, "Select Matrix File (X,Z, V)");
    ArrayEl& loaded = *test::DataSetWindows(*window_).back();
    ASSERT_NE(&loaded, &matrix);
    EXPECT_EQ(loaded.Data().InfoSBPanel1, "Matrix File Loaded");
    const DataSet& shown = first.Data();
    const auto printed = [](double v)
    { return static_cast<float>(LeadingNumber(FormatPattern(v, "#####0.0#"))); };
    for (const DataSet* back : {&read, &matrix.Data(), &loaded.Data()})
    {
        ASSERT_EQ(back->NumColonne, shown.NumColonne);
        ASSERT_EQ(back->NumRighe, shown.NumRighe);
        for (int c = 1; c <= back->NumColonne; ++c)
        {
            for (int r = 1; r <= back->NumRighe; ++r)
            {
                EXPECT_FLOAT_EQ(back->GrigliaSezione.At(-1, c, r), printed(10.0 * c + r));
            }
        }
    }
    for (int c = 1; c <= read.NumColonne; ++c)
    {
        for (int r = 1; r <= read.NumRighe; ++r)
        {
            EXPECT_FLOAT_EQ(read.GrigliaSezione.At(1, c, r),
                            printed(shown.GrigliaSezione.At(1, c, r)));
            EXPECT_FLOAT_EQ(read.GrigliaSezione.At(2, c, r),
                            printed(shown.GrigliaSezione.At(2, c, r)));
        }
    }
    // The picture's frame reaches as deep as the deepest row of the matrix, so no cell is
    // painted below the depth axis, over the distance labels and the colour bar.
    const DataSet& m = matrix.Data();
    float top = -1e30f;
    float deepest = 1e30f;
    for (int c = 1; c <= m.NumColonne; ++c)
    {
        top = std::max(top, m.GrigliaSezione.At(2, c, 1));
        deepest = std::min(deepest, m.GrigliaSezione.At(2, c, m.NumRighe));
    }
    EXPECT_GE(m.AmpiezzaZ, top - deepest - 1e-3f);
    test::SavePng(matrix, "column-matrix-reopened.png");
}

TEST_F(ResultHandOverTest, Res2DInvAndColumnMatrixExportsDoNotReplaceEachOther)
{
    ArrayEl& w = OpenSample("L1.bin");
    ShowModel(w);
    const struct
    {
        const char* command;
        fs::path preset;
        const char* firstLine;
    } exports[] = {
        {"ExpRs2DInv", root_ / "L1.DAT", nullptr},
        {"ExportColumnMatrix", root_ / "L1.XYZ", "X [m]\tZ [m]\tRho [Ohm*m]"},
    };
    for (const auto& e : exports)
    {
        SCOPED_TRACE(e.command);
        // The user takes the name each dialog proposes.
        platform_.FileDialogs.Choose({e.preset.string()});
        window_->MenuAction(e.command)->trigger();
        ASSERT_FALSE(platform_.FileDialogs.Requests().empty());
        EXPECT_EQ(platform_.FileDialogs.Requests().back().PresetName, e.preset.string());
        EXPECT_EQ(window_->InfoSB->Text(1), e.preset.string() + " Saved");
    }
    // Both files stand, each with what its export wrote.
    const std::vector<std::string> res2dinv =
        SplitFileLines(ReadTextFile((root_ / "L1.DAT").string()));
    ASSERT_FALSE(res2dinv.empty());
    EXPECT_EQ(res2dinv[0], "Line L1");
    const std::vector<std::string> matrix =
        SplitFileLines(ReadTextFile((root_ / "L1.XYZ").string()));
    ASSERT_FALSE(matrix.empty());
    EXPECT_EQ(matrix[0], exports[1].firstLine);
}

TEST_F(ResultHandOverTest, BatchCommandListsTheOpenWindowsAndStartsTheProgram)
{
    const std::string list = (root_ / "lists" / "batch.ent").string();
    fs::create_directories(root_ / "lists");
    // Put back however the test ends.
    test::ScopedEnvironment env;
    env.Set("RESIVO_BATCH_LIST", list.c_str());
    OpenSample("p1.bin");
    OpenSample("q2.bin");

    // Without a control file there is nothing to invert: the command says so and starts
    // nothing.
    platform_.Ask.ClearHistory();
    window_->MenuAction("EseguiInversione")->trigger();
    ASSERT_EQ(platform_.Ask.History().size(), 1u);
    EXPECT_EQ(platform_.Ask.History()[0].text, kNothingToInvert);
    EXPECT_TRUE(platform_.Processes.Requests().empty());
    EXPECT_FALSE(fs::exists(list));

    for (const char* ctl : {"p1.CTL", "q2.CTL"})
    {
        std::ofstream(root_ / ctl) << "a control file\r\n";
    }
    window_->MenuAction("EseguiInversione")->trigger();
    env.Set("RESIVO_BATCH_LIST", nullptr);

    const std::string folder = root_.string() + "/";
    EXPECT_EQ(ReadFileBytes(list), " 2 \r\n" + folder + "p1.CTL\r\n" + folder + "p1.ECH\r\n" +
                                       folder + "p1.IMA\r\n" + folder + "q2.CTL\r\n" + folder +
                                       "q2.ECH\r\n" + folder + "q2.IMA\r\n");
    ASSERT_EQ(platform_.Processes.Requests().size(), 1u);
    EXPECT_EQ(platform_.Processes.Requests()[0].Program, context_.PercorsoProgramma + "orvinta");
    EXPECT_TRUE(platform_.Processes.Requests()[0].Arguments.empty());
}

// One line opened by its whole path, one by a name relative to the folder the program was
// started in ("resivo sub/L2.bin", as ./run.sh opens its sample): both are listed by whole
// paths, the batch program runs both from a folder of its own, and each window loads its result.
TEST_F(ResultHandOverTest, BatchProgramRunsTheListAndEachWindowLoadsItsResult)
{
    const fs::path list = root_ / "batch.ent";
    test::ScopedEnvironment env;
    env.Set("RESIVO_BATCH_LIST", list.c_str());
    const test::ScopedCurrentFolder started(root_);
    ASSERT_EQ(context_.PercorsoCorrente, root_.string() + "/");
    fs::create_directories(root_ / "sub");
    fs::copy_file(fs::path(RESIVO_EXAMPLES) / "two-layer-line_m.bin", root_ / "sub" / "L2.bin");
    std::vector<ArrayEl*> windows{&OpenSample("L1.bin"), &Open("sub/L2.bin")};
    for (ArrayEl* w : windows)
    {
        MakeShortControlFile(*w);
    }
    window_->MenuAction("EseguiInversione")->trigger();
    env.Set("RESIVO_BATCH_LIST", nullptr);
    ASSERT_TRUE(fs::exists(list));
    ASSERT_EQ(platform_.Processes.Requests().size(), 1u);
    std::string listed = " 2 \r\n";
    for (const fs::path& stem : {root_ / "L1", root_ / "sub" / "L2"})
    {
        for (const char* extension : {".CTL\r\n", ".ECH\r\n", ".IMA\r\n"})
        {
            listed += stem.string() + extension;
        }
    }
    EXPECT_EQ(ReadFileBytes(list.string()), listed);

    // What the started program does, run here from the command line on the same list.
    QProcess orvinta;
    orvinta.setWorkingDirectory(QString::fromStdString((root_ / "program").string()));
    orvinta.start(ORVINTA_PROGRAM, {"--list", QString::fromStdString(list.string())});
    ASSERT_TRUE(test::WaitForProgram(orvinta)) << "the batch program did not end";
    EXPECT_EQ(orvinta.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(orvinta.exitCode(), 0) << orvinta.readAllStandardError().toStdString();

    for (ArrayEl* w : windows)
    {
        const DataSet& ds = w->Data();
        SCOPED_TRACE(ds.RadiceFile);
        ASSERT_TRUE(fs::exists(ds.CartellaDati + ds.RadiceFile + ".IMA"));
        window_->Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        window_->MenuAction("LoadResults")->trigger();
        ASSERT_EQ(ds.IterazioneRhoMax, 1);
        EXPECT_EQ(ds.IterazioneRho, ds.IterazioneRhoMax);
        EXPECT_TRUE(ds.RisultatiPresenti);
        EXPECT_TRUE(ds.SezioneVisibile);
        for (int r = 1; r <= ds.NumRighe; ++r)
        {
            for (int c = 1; c <= ds.NumColonne; ++c)
            {
                const float v = ds.RisultatiIterazioni.At(r, c, ds.IterazioneRhoMax);
                ASSERT_GT(v, 0.0f);
                EXPECT_NEAR(ds.GrigliaSezione.At(0, c, r), std::log(v), 1e-3) << r << " " << c;
            }
        }
    }
    test::SavePng(*windows.back(), "batch-result-loaded.png");
}

} // namespace
} // namespace resivo
