/*
 * Tests saving a 3D scene to a project file and loading it again, together with the coloured map
 * points that can go with it. A viewer fixture holds the store, the grid, the map and the axes,
 * and the load step reaches the reader through a hook. Slices come from section files or are built
 * by hand, are placed, saved through a scripted file dialog and read into a second, fresh viewer
 * for comparison. Saving adds the scene origin to the coordinates, and placing the slices takes an
 * origin off again. Damaged files check how much the reader keeps and what it reports.
 */
#include "view3d/CelleEvs.h"
#include "view3d/EvsLayerProcedures.h"
#include "view3d/MappaEvs.h"
#include "view3d/PosizioneSlice.h"
#include "view3d/Progetto3D.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "export/ExportFixture.h"
#include "platform/RecordingPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace resivo::test
{
namespace
{

std::string Fixture(const std::string& name)
{
    return std::string(RESIVO_TEST_DATA) + "/" + name;
}

// A view looking straight at the scene: no rotation, scene X 0..100 and Z 0..100 over a
// picture of 101 x 101 pixels.
VistaEvs VistaPiatta()
{
    // With 100 units over pixels 0 to 100, one scene unit is one pixel. Z grows upwards while rows
    // count downwards, so Z 30 lands on row 100 - 30 = 70.
    VistaEvs v;
    v.Theta = 0;
    v.VistaXMin = 0;
    v.VistaXMax = 100;
    v.VistaZMin = 0;
    v.VistaZMax = 100;
    v.PixelSinistra = 0;
    v.PixelDestra = 100;
    v.PixelAlto = 100;
    v.PixelBasso = 0;
    return v;
}

MappaEvs TrePunti()
{
    MappaEvs m;
    // The array must be sized before it is filled; its points count from 1.
    DimensionaPuntiMappa(m, 3);
    m.PuntiMappa.At(1) = {1010, 5020, 30, 255};
    m.PuntiMappa.At(2) = {1050, 5000, 30, 65280};
    m.PuntiMappa.At(3) = {1090, 5010, 30, 16711680};
    return m;
}

TEST(MappaEvsTest, RescalingTakesTheSceneOriginOffAndKeepsTheColour)
{
    MappaEvs m = TrePunti();
    AssiEvs assi;
    assi.OrigineX = 1000;
    assi.OrigineY = 5000;
    assi.OrigineZ = 0;
    RiscalaMappa(m, assi);
    // 1010 - 1000 = 10 and 5020 - 5000 = 20. The results go to a separate array, so the map
    // coordinates stay available for another origin.
    EXPECT_FLOAT_EQ(m.PuntiMappaScena.At(1).X, 10);
    EXPECT_FLOAT_EQ(m.PuntiMappaScena.At(1).Y, 20);
    EXPECT_FLOAT_EQ(m.PuntiMappaScena.At(3).X, 90);
    EXPECT_FLOAT_EQ(m.PuntiMappaScena.At(2).Z, 30);
    EXPECT_DOUBLE_EQ(m.PuntiMappaScena.At(2).V, 65280);
    // The index is left one past the last of the three points.
    EXPECT_EQ(m.IndicePuntoMappa, 4);

    EXPECT_THROW(DimensionaPuntiMappa(m, -1), RuntimeError);
    // The refused size must leave the earlier count as it was.
    EXPECT_EQ(m.NumPuntiMappa, 3);
}

TEST(MappaEvsTest, DrawingSetsOnePixelPerPointInItsColour)
{
    MappaEvs m = TrePunti();
    AssiEvs assi;
    assi.OrigineX = 1000;
    assi.OrigineY = 5000;
    // The drawing uses the rescaled points, so this has to come first; at 1010 the first point
    // would fall outside the view.
    RiscalaMappa(m, assi);
    RecordingPicture picture{101, 101};
    // A wide pen set beforehand shows two things: each point still covers a single pixel, so its
    // neighbour at 11 keeps the background colour, and the width of 3 is back afterwards.
    picture.SetDrawWidth(3);
    DisegnaMappa(picture, m, VistaPiatta(), Proiezione::Ortogonale);
    const auto points = picture.CallsOf(RecordingPicture::CallKind::PSet);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(picture.Point(10, 70), 255);
    EXPECT_EQ(picture.Point(50, 70), 65280);
    EXPECT_EQ(picture.Point(90, 70), 16711680);
    EXPECT_EQ(picture.Point(11, 70), picture.Point(0, 0));
    EXPECT_EQ(picture.DrawWidth(), 3);
}

// One 3D viewer's core over the test's program context.
struct Viewer
{
    // procs is given the hooks before this body fills them, so it has to refer to the viewer's own
    // object. The hook also captures this, so a copied viewer would go on loading into the
    // original; pass it by reference.
    explicit Viewer(ProgramContext& context) : procs(state, store, context, hooks)
    {
        hooks.CaricaProject3D = [this](const std::string& path)
        { CaricaProject3D(path, store, mappa, state); };
    }

    CellaGriglia Cella() const
    {
        // The text is looked up when the function is called, so later changes in the grid are
        // seen.
        return [this](std::int16_t r, std::int16_t c) { return state.GridFile.Testo(r, c); };
    }

    void Genera() { GeneraSlice(store, Cella(), assi, vista, Proiezione::Ortogonale, numColonne); }

    // mapchk is a tick box state: 1 writes the map, while 0 and the greyed 2 leave it out.
    ScenaProgetto3D Scena(std::int16_t mapchk = 0) const
    {
        return {assi, mappa, mapchk, state.Grandezza3D};
    }

    SliceStore store;
    ViewerState state;
    ViewerHooks hooks;
    MappaEvs mappa;
    AssiEvs assi;
    VistaEvs vista;
    std::int16_t numColonne = 0;
    // Must stay the last member, since its constructor takes the store, the state and the hooks
    // declared above.
    EvsLayerProcedures procs;
};

class ProgettoEvsTest : public ExportTest
{
protected:
    // The two EVS fixtures added to a viewer that opened without a project, then placed.
    void LoadTwo(Viewer& v)
    {
        // No file has been chosen, so the viewer opens empty and the sections below are the first
        // ones.
        v.procs.Form_Load({});
        for (const char* name : {"line_a.evs", "line_b.evs"})
        {
            // Each scripted choice answers one dialog, so it is queued immediately before the call
            // that opens it.
            platform_.FileDialogs.Choose({Fixture(std::string("evs/") + name)}, 7);
            v.procs.AggiungiSezione();
        }
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_EQ(v.store.NumSlice, 2);
        v.Genera();
    }

    // Opens a viewer whose load step is given the project `path`.
    void Reopen(Viewer& v, const std::string& path)
    {
        platform_.FileDialogs.Choose({path}, 9);
        v.procs.Form_Load({});
    }

    std::string Save(Viewer& v, const std::string& name, std::int16_t mapchk = 0)
    {
        const std::string path = folder_.File(name);
        // The choice must be queued before the save opens its dialog.
        Choose(path);
        SalvaProject3D(context_.DialogoFile, v.store, v.Cella(), v.Scena(mapchk), v.state);
        return path;
    }

    static void WriteText(const std::string& path, const std::string& text)
    {
        // Binary mode keeps the line ends as given. The stream is a temporary, closed at the end
        // of the statement, so the file is complete before it is read.
        std::ofstream(path, std::ios::binary) << text;
    }
};

// A store of two slices of 3 x 2 nodes: slice 1 shown, slice 2 hidden.
Viewer& TreperDue(Viewer& v)
{
    SliceStore& s = v.store;
    s.NumSlice = 2;
    s.NumColonneSlice = 3;
    s.NumRigheSlice = 2;
    // Sizes the arrays from the three counts above, so they have to be set first.
    DimensionaStorePerFinestre(s);
    for (std::int16_t k = 1; k <= 2; ++k)
    {
        s.NomiSlice.At(k) = k == 1 ? "a,b.evs" : "hidden";
        // Entry 0 holds the slice's own size, 3 columns and 2 rows. Entries 1 to 4 are the
        // corners, clockwise from the upper left.
        s.VerticiSlice.At(k, 0) = {3, 2, 0, 0};
        s.VerticiSlice.At(k, 1) = {0, 0, 10, 0};
        s.VerticiSlice.At(k, 2) = {30, 0, 10, 0};
        s.VerticiSlice.At(k, 3) = {30, 0, 0, 0};
        s.VerticiSlice.At(k, 4) = {0, 0, 0, 0};
        for (int i = 1; i <= 3; ++i)
        {
            // The outline runs along the top as points 1 to 3 and back along the bottom as 4 to 6.
            // With i = 1 the bottom point is 7 - 1 = 6, directly below point 1.
            s.ContornoSlice.At(k, i) = {10.0f * (i - 1), 0, 10};
            s.ContornoSlice.At(k, 7 - i) = {10.0f * (i - 1), 0, 0};
            for (int r = 1; r <= 2; ++r)
            {
                // Each node gets a value of its own, so swapped rows and columns would show: row
                // 2, column 3 holds 1 + 3 = 4.
                s.ValoriSlice.At(k, r, i) = 0.5f * r + i;
            }
        }
        // Point 7 = 2 x 3 + 1 repeats the first and closes the outline.
        s.ContornoSlice.At(k, 7) = s.ContornoSlice.At(k, 1);
    }
    v.state.GridFile.Righe.assign(3, {});
    // Grid row k belongs to slice k, and column 9 holds its tick: "[o]" is shown, "[  ]" is
    // hidden. The save goes by this text.
    v.state.GridFile.Righe[1][9] = "[o]";
    v.state.GridFile.Righe[2][9] = "[  ]";
    v.assi.OrigineX = 1000;
    v.assi.OrigineY = 5000;
    return v;
}

TEST_F(ProgettoEvsTest, WritesTheShownSlicesAsTheReferenceFile)
{
    Viewer v(context_);
    TreperDue(v);
    const std::string path = Save(v, "three_by_two.3DG");
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture("3dg/three_by_two.3DG")));
    const std::vector<std::string> lines = Lines(path);
    // Header, name, counts, 4 corners, 7 outline points and 2 rows of values: 16 lines for the one
    // shown slice.
    ASSERT_EQ(lines.size(), 1u + 1 + 1 + 4 + 7 + 2);
    // The header counts the slices written, 1, not the 2 in the store.
    EXPECT_EQ(lines[0].substr(0, 3), " 1 ");
    // Rows come before columns here. Each number fills a zone of 14 characters, its own blanks
    // included.
    EXPECT_EQ(lines[2], " 2 " + std::string(11, ' ') + " 3 ");
    EXPECT_EQ(v.state.NumColonne3D, 3);
    EXPECT_EQ(v.state.NumRighe3D, 2);
    // The panel text is unset after a successful save; a failure puts its message there.
    EXPECT_FALSE(v.state.InfoSBPanel1);
}

TEST_F(ProgettoEvsTest, NamesAndFailuresOfTheSave)
{
    Viewer v(context_);
    TreperDue(v);
    // A name without an extension takes the chosen filter's, or "3DG" under "All Files".
    platform_.FileDialogs.Choose({folder_.File("scene")}, 9);
    SalvaProject3D(context_.DialogoFile, v.store, v.Cella(), v.Scena(), v.state);
    EXPECT_TRUE(std::filesystem::exists(folder_.File("scene.3DG")));
    EXPECT_EQ(LastDialog().Title, "Select 3D File Out");
    platform_.FileDialogs.Choose({folder_.File("other")}, 14);
    SalvaProject3D(context_.DialogoFile, v.store, v.Cella(), v.Scena(), v.state);
    EXPECT_TRUE(std::filesystem::exists(folder_.File("other.3DG")));
    platform_.FileDialogs.Choose({folder_.File("text")}, 11);
    SalvaProject3D(context_.DialogoFile, v.store, v.Cella(), v.Scena(), v.state);
    EXPECT_TRUE(std::filesystem::exists(folder_.File("text.TXT")));
    platform_.FileDialogs.Choose({folder_.File("named.dat")}, 9);
    SalvaProject3D(context_.DialogoFile, v.store, v.Cella(), v.Scena(), v.state);
    EXPECT_TRUE(std::filesystem::exists(folder_.File("named.dat")));

    // After a section file was chosen the dialog proposes its name as a 3D project.
    context_.DialogoFile.SetFileName(folder_.File("line_b.evs"));
    // Cancelling is enough here, because the proposed name is fixed before the dialog answers.
    platform_.FileDialogs.Cancel();
    SalvaProject3D(context_.DialogoFile, v.store, v.Cella(), v.Scena(), v.state);
    EXPECT_EQ(LastDialog().PresetName, folder_.File("line_b.3DG"));

    // A slice whose values lie outside the store fails the save: the old file stays whole.
    const std::string before = ReadBytes(folder_.File("scene.3DG"));
    // The slice now claims 40 rows in a store sized for 2.
    v.store.VerticiSlice.At(1, 0).Y = 40;
    Choose(folder_.File("scene.3DG"));
    SalvaProject3D(context_.DialogoFile, v.store, v.Cella(), v.Scena(), v.state);
    EXPECT_EQ(v.state.InfoSBPanel1, "Error Saving " + folder_.File("scene.3DG"));
    // Equal bytes prove that the failed save neither emptied nor partly overwrote the earlier
    // file.
    EXPECT_EQ(ReadBytes(folder_.File("scene.3DG")), before);
}

TEST(NomeProgetto3DTest, TheLastNameWithTheProjectExtension)
{
    // A dot counts as the start of an extension only in the last part of the path, so
    // "/data.old/scene" keeps its folder and gains ".3DG". Both kinds of separator are understood,
    // and a path with no file name proposes nothing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/data/line_b.evs", "/data/line_b.3DG"},
        {"/data/scene.3DG", "/data/scene.3DG"},
        {"/data.old/scene", "/data.old/scene.3DG"},
        {"C:\\rilievi\\L1.EVS", "C:\\rilievi\\L1.3DG"},
        {"", ""},
        {"/data/", ""},
    };
    for (const auto& [last, proposed] : cases)
    {
        EXPECT_EQ(NomeProgetto3D(last), proposed) << last;
    }
}

TEST_F(ProgettoEvsTest, EmptyViewerWritesTheHeaderAndReloadsEmpty)
{
    Viewer v(context_);
    v.procs.Form_Load({});
    const std::string path = Save(v, "empty.3DG");
    // One print zone: the number with a blank on either side, filled up to 14 characters. The
    // header has five fields, and the last is not padded.
    const std::string zone = std::string(" 0 ") + std::string(11, ' ');
    EXPECT_EQ(Lines(path), (std::vector<std::string>{zone + zone + zone + zone + " 0 "}));
    Viewer w(context_);
    Reopen(w, path);
    EXPECT_EQ(w.store.NumSlice, 0);
    // The one row left is the grid's heading.
    EXPECT_EQ(w.state.GridFile.Rows(), 1);
}

TEST_F(ProgettoEvsTest, EvsSceneRoundTripsThroughTheLoadStep)
{
    Viewer v(context_);
    LoadTwo(v);
    // Written as 0 and read into a viewer preset to 3, so a quantity that was not taken from the
    // file would be noticed.
    v.state.Grandezza3D = 0;
    const std::string path = Save(v, "scene.3DG");
    const std::vector<std::string> lines = Lines(path);
    // The header carries the largest slice, not the store's counts of 0.
    EXPECT_EQ(lines[0].substr(0, 3), " 2 ");
    EXPECT_EQ(lines[0].substr(14, 4), " 11 ");
    EXPECT_EQ(lines[0].substr(28, 3), " 5 ");

    Viewer w(context_);
    w.state.Grandezza3D = 3;
    Reopen(w, path);
    ASSERT_EQ(w.store.NumSlice, 2);
    EXPECT_EQ(w.state.Grandezza3D, 0);
    EXPECT_EQ(w.store.NomiSlice.At(2), Fixture("evs/line_b.evs"));
    // The reloaded slice has not been placed yet, so its corners are still in the file's map
    // coordinates.
    const NodoSlice& c1 = w.store.VerticiSlice.At(1, 1);
    EXPECT_FLOAT_EQ(c1.X, 1000);
    EXPECT_FLOAT_EQ(c1.Y, 5000);
    EXPECT_FLOAT_EQ(c1.Z, 100);
    for (std::int16_t s = 1; s <= 2; ++s)
    {
        for (int r = 1; r <= 5; ++r)
        {
            for (int c = 1; c <= 11; ++c)
            {
                EXPECT_FLOAT_EQ(w.store.ValoriSlice.At(s, r, c), v.store.ValoriSlice.At(s, r, c))
                    << s << " " << r << " " << c;
            }
        }
    }
    // Columns 1 to 3 of a section's row show its first corner, and the load ticks the section as
    // shown in column 9.
    const auto& row = w.state.GridFile.Righe.at(2);
    EXPECT_EQ((std::vector<std::string>(row.begin() + 1, row.begin() + 4)),
              (std::vector<std::string>{"1050.0", "4950.0", "100.0"}));
    EXPECT_EQ(row[9], "[o]");
    // The arrays of colour limits have to grow with the slices, since the mesh below is given
    // both.
    EXPECT_EQ(w.state.ColMinSlice.Upper(), 2);

    // Placement comes before the mesh, which is built from the reloaded store and state alone.
    w.Genera();
    MeshEvs mesh;
    CreaFourArrayRaw2(mesh, w.store, w.Cella(), {},
                      {w.state.Grandezza3D,
                       w.state.NumColonne3D,
                       w.state.NumRighe3D,
                       w.state.ColMinSlice,
                       w.state.ColMaxSlice,
                       {}});
    EXPECT_EQ(mesh.NumeroQuadrilateri, 88);
}

// A slice at a map position (first corner 500000.12 E, 5000101.66 N) saved, reloaded and
// placed again, three times over: the corners stay where the first save put them and every
// outline point where the first placement put it, to the centimetre, and the section list
// shows the corners as written.
TEST_F(ProgettoEvsTest, MapCoordinatesKeepTheirCentimetresThroughSavesAndReloads)
{
    Viewer v(context_);
    TreperDue(v);
    // A float cannot hold these to the centimetre: near 5000101.66 neighbouring values are 0.5
    // apart, near 500000.12 about 0.03. The digits survive only if they take a more precise path
    // through loading and saving.
    v.assi.OrigineX = 500000.12;
    v.assi.OrigineY = 5000101.66;
    v.assi.OrigineZ = 0.0;
    const std::string first = Save(v, "map.3DG");
    // Read now, because the rounds below save over the same file.
    const std::vector<std::string> written = Lines(first);
    // The corner lines and the outline lines: lines 3 to 13.
    EXPECT_EQ(Items(written[3]), (std::vector<std::string>{"500000.12", "5000101.66", "10"}));
    // The upper right corner lies 30 units along X from the first.
    EXPECT_EQ(Items(written[4]), (std::vector<std::string>{"500030.12", "5000101.66", "10"}));
    std::vector<std::string> placed;
    for (int round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE(round);
        Viewer w(context_);
        // Each round loads what the previous one saved, so a small loss per pass would add up and
        // be seen.
        Reopen(w, folder_.File("map.3DG"));
        ASSERT_EQ(w.store.NumSlice, 1);
        const auto& row = w.state.GridFile.Righe.at(1);
        EXPECT_EQ(row[1], "500000.12");
        EXPECT_EQ(row[2], "5000101.66");
        EXPECT_EQ(row[4], "500030.12");
        w.Genera();
        Save(w, "map.3DG");
        const std::vector<std::string> again = Lines(folder_.File("map.3DG"));
        // The outline's reference is the first placed one. The hand-made outline ends at X 20
        // although its corner is at 30, so it cannot serve.
        if (placed.empty())
        {
            placed = again;
        }
        for (std::size_t k = 3; k <= 13; ++k)
        {
            const std::vector<std::string> a = Items(k <= 6 ? written[k] : placed[k]);
            const std::vector<std::string> b = Items(again[k]);
            ASSERT_EQ(a.size(), 3u);
            ASSERT_EQ(b.size(), 3u);
            for (std::size_t c = 0; c < 3; ++c)
            {
                EXPECT_NEAR(LeadingNumber(b[c]), LeadingNumber(a[c]), 0.005) << k << " " << c;
            }
        }
    }
}

// A section of 11 columns added to a viewer already holding one of 30: it is placed over its
// own 11 columns between its two ends, and its outline, on screen and in the saved project,
// holds its own nodes only, none dropped to 0.
TEST_F(ProgettoEvsTest, ASmallerSectionKeepsItsOwnColumnsOnScreenAndInTheProject)
{
    Viewer v(context_);
    v.procs.Form_Load({});
    // The order matters: the wide section comes first, so the store already has 30 columns when
    // the one of 11 arrives.
    for (const char* name : {"tags_30x12.evs", "line_a.evs"})
    {
        platform_.FileDialogs.Choose({Fixture(std::string("evs/") + name)}, 7);
        v.procs.AggiungiSezione();
    }
    ASSERT_EQ(v.store.NumSlice, 2);
    v.Genera();
    const NodoSlice& first = v.store.VerticiSlice.At(2, 1);
    const NodoSlice& last = v.store.VerticiSlice.At(2, 2);
    // Eleven columns over 100 units stand 10 apart. Spread over the store's 30 they would lie
    // closer together.
    EXPECT_FLOAT_EQ(last.X - first.X, 100.0f);
    for (int i = 1; i <= 11; ++i)
    {
        const NodoSlice& top = v.store.ContornoSlice.At(2, i);
        EXPECT_FLOAT_EQ(top.X, first.X + 10.0f * static_cast<float>(i - 1)) << i;
        EXPECT_FLOAT_EQ(top.Z, first.Z) << i;
        // The outline has 22 points before it closes, so the point below top point i is 23 - i: 22
        // under 1, 12 under 11.
        const NodoSlice& bottom = v.store.ContornoSlice.At(2, 23 - i);
        EXPECT_FLOAT_EQ(bottom.X, top.X) << i;
        EXPECT_FLOAT_EQ(bottom.Z, first.Z - 20.0f) << i;
    }

    const std::vector<std::string> lines = Lines(Save(v, "smaller.3DG"));
    // The name line marks where the slice begins; the offsets below count from it.
    const auto at = std::find(lines.begin(), lines.end(), Fixture("evs/line_a.evs"));
    ASSERT_NE(at, lines.end());
    // Its counts, 5 rows of 11 columns, then 4 corners and 2 x 11 + 1 outline points.
    EXPECT_EQ(LeadingNumber(at[1].substr(0, 14)), 5.0);
    EXPECT_EQ(LeadingNumber(at[1].substr(14)), 11.0);
    for (int k = 2; k < 2 + 4 + 23; ++k)
    {
        const std::string& point = at[k];
        // The third field, from character 28, is Z. The section reaches from 100 down to 80, so a
        // node dropped to 0 fails here.
        EXPECT_GE(LeadingNumber(point.substr(28)), 80.0) << k << ": " << point;
    }
}

TEST_F(ProgettoEvsTest, ReaderKeepsWhatItCouldReadOfBadFiles)
{
    Viewer v(context_);
    TreperDue(v);
    // Ticks slice 2 as shown, so that both slices reach the file.
    v.state.GridFile.Righe[2][9] = "[o]";
    const std::string path = Save(v, "two.3DG");
    const std::string bytes = ReadBytes(path);

    // The name with its comma comes back whole; the quantity comes from the fifth field.
    Viewer w(context_);
    EXPECT_TRUE(CaricaProject3D(path, w.store, w.mappa, w.state));
    EXPECT_EQ(w.store.NumSlice, 2);
    EXPECT_EQ(w.store.NomiSlice.At(1), "a,b.evs");
    // 0.5 x 2 + 3 = 4, the last node of the second slice.
    EXPECT_FLOAT_EQ(w.store.ValoriSlice.At(2, 2, 3), 4);

    struct Case
    {
        const char* name;
        std::string text;
        std::int16_t slices;
        bool whole;
    };
    // Splitting the good file at the second name leaves slice 1 intact in the damaged versions.
    const std::size_t slice2 = bytes.find("hidden");
    // The reader keeps the slices completed before the damage and returns false. The huge header
    // numbers must not be believed: 32767 x 32767 nodes would need over a thousand million values.
    // In "count beyond the lines" the two real slices are kept, and in "bad item" a slice claiming
    // 99999 rows stops the reading after the first.
    const std::vector<Case> cases = {
        {"empty", "", 0, false},
        // Binary bytes read as a header of zeros: an empty project.
        {"binary", std::string("\x00\x01\xff\xfe\r\n\x07", 7), 0, true},
        {"huge count", " 1000000000    3    2    0    0\r\n", 0, false},
        {"huge extents",
         " 1    32767    32767    0    0\r\n" + bytes.substr(bytes.find("\r\n") + 2), 0, false},
        {"cut inside slice 2", bytes.substr(0, slice2 + 30), 1, false},
        {"count beyond the lines",
         " 30000    3    2    0 0\r\n" + bytes.substr(bytes.find("\r\n") + 2), 2, false},
        {"bad item", bytes.substr(0, slice2) + "hidden\r\n 99999 3\r\n" + bytes.substr(slice2), 1,
         false},
    };
    for (const Case& c : cases)
    {
        WriteText(folder_.File("bad.3DG"), c.text);
        Viewer b(context_);
        b.state.Grandezza3D = 4;
        EXPECT_EQ(CaricaProject3D(folder_.File("bad.3DG"), b.store, b.mappa, b.state), c.whole)
            << c.name;
        EXPECT_EQ(b.store.NumSlice, c.slices) << c.name;
        // The store may grow only with what was really read, not with what the header claims.
        EXPECT_LE(b.store.ValoriSlice.Size(), 1000u) << c.name;
    }

    // A four-field header keeps the quantity; a map flag of 2 reads no map.
    WriteText(folder_.File("four.3DG"),
              " 1    3    2    2\r\n" + bytes.substr(bytes.find("\r\n") + 2));
    Viewer f(context_);
    f.state.Grandezza3D = 4;
    // The header announces one slice, so the second one in the text is not read.
    CaricaProject3D(folder_.File("four.3DG"), f.store, f.mappa, f.state);
    EXPECT_EQ(f.state.Grandezza3D, 4);
    EXPECT_EQ(f.store.NumSlice, 1);
    // The flag is kept as found; points are read for a flag of 1.
    EXPECT_EQ(f.mappa.MappaInProgetto, 2);
    EXPECT_EQ(f.mappa.NumPuntiMappa, 0);

    // A slice larger than the header's extents enlarges the store.
    WriteText(folder_.File("small.3DG"),
              " 2    1    1    0    0\r\n" + bytes.substr(bytes.find("\r\n") + 2));
    Viewer g(context_);
    EXPECT_TRUE(CaricaProject3D(folder_.File("small.3DG"), g.store, g.mappa, g.state));
    EXPECT_EQ(g.store.NumSlice, 2);
    // The header said 1 x 1, but the slice's own counts of 3 columns and 2 rows decide.
    EXPECT_EQ(g.store.NumColonneSlice, 3);
    EXPECT_FLOAT_EQ(g.store.ValoriSlice.At(2, 2, 3), 4);
}

TEST_F(ProgettoEvsTest, MapPointsRoundTripAndFollowThePlacement)
{
    Viewer v(context_);
    TreperDue(v);
    v.mappa = TrePunti();
    v.mappa.PuntiMappa.At(1).X = 1000;
    const std::string path = Save(v, "map.3DG", 1);
    const std::vector<std::string> lines = Lines(path);
    // The 16 lines of the shown slice, then a blank line, the number of points and three point
    // lines.
    ASSERT_EQ(lines.size(), 16u + 5);
    EXPECT_EQ(lines[16], "");
    EXPECT_EQ(lines[17], " 3 ");
    EXPECT_EQ(lines[18].substr(0, 14), "1000.00       ");
    EXPECT_EQ(lines[18].substr(14, 7), "5020.00");
    // Unticked or greyed, no map is written.
    EXPECT_EQ(Lines(Save(v, "nomap.3DG", 2)).size(), 16u);

    Viewer w(context_);
    Reopen(w, path);
    EXPECT_EQ(w.mappa.NumPuntiMappa, 3);
    EXPECT_EQ(w.mappa.MappaInProgetto, 1);
    // The height shared by the three points comes back as the map's level.
    EXPECT_FLOAT_EQ(w.mappa.QuotaMappa, 30);
    EXPECT_DOUBLE_EQ(w.mappa.PuntiMappa.At(3).Colore, 16711680);
    // The placement takes the new origin off the points.
    w.assi.OrigineX = 1;
    // 1000 - 1 = 999: the reloaded points are still in map coordinates, so a new origin can be
    // taken off them.
    RiscalaMappa(w.mappa, w.assi);
    EXPECT_FLOAT_EQ(w.mappa.PuntiMappaScena.At(1).X, 999);

    // A map count beyond the lines reads no points.
    std::string bytes = ReadBytes(path);
    // Skips the two line ends, 4 characters, and changes the count from 3 to 9 without altering
    // the length of the file.
    bytes.replace(bytes.find("\r\n\r\n 3 ") + 4, 3, " 9 ");
    WriteText(folder_.File("badmap.3DG"), bytes);
    Viewer b(context_);
    EXPECT_FALSE(CaricaProject3D(folder_.File("badmap.3DG"), b.store, b.mappa, b.state));
    // The failure is reported, but the slice read before the map stays. Of the map, none of its
    // three points is kept.
    EXPECT_EQ(b.store.NumSlice, 1);
    EXPECT_EQ(b.mappa.NumPuntiMappa, 0);
}

} // namespace
} // namespace resivo::test
