/*
 * Checks how drawn sections become slices for the 3D view. Section builds a DataSet with a sloping
 * surface, so that expected heights follow from X by simple arithmetic, and Window gives it the
 * interface that RaccogliSliceFinestre calls. Collect wraps the sections, lets the parameter pass
 * and the data pass fill one SliceStore and returns it. The tests then look at slot order, cell
 * values, outline, corners and line ends; the scale is shared by all windows of one collection.
 */
#include "inversion/Aggiorna3D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

// A drawn section over electrodes 1..spacings + 1 with `cells` columns per spacing and
// two rows; electrode e stands at X = 10 (e - 1), Y = 1, Z = 100 + 4 (e - 1), ZB = Z - 20.
DataSet Section(int spacings, int cells, const std::string& root = "line")
{
    DataSet ds(0);
    ds.ResizeElectrodes(spacings + 1, Contents::Clear);
    for (int e = 1; e <= spacings + 1; ++e)
    {
        DatiElettrodo& el = ds.Elettrodi.At(e);
        el.X = 10.0 * (e - 1);
        el.Y = 1.0;
        el.Z = 100.0f + 4.0f * static_cast<float>(e - 1);
        el.ZB = el.Z - 20.0f;
        el.XGeo = 500000.0 + e;
        el.YGeo = 4500000.0 + e;
    }
    ds.ElettrodoInizialeCTL = 1;
    ds.ElettrodoFinaleCTL = static_cast<std::int16_t>(spacings + 1);
    ds.CelleXPasso = static_cast<std::int16_t>(cells);
    ds.NumColonne = static_cast<std::int16_t>(spacings * cells);
    ds.NumRighe = 2;
    ds.LimitiDati.At(2) = ds.NumColonne;
    // The indices are plane, column and row; the planes below 0 hold further quantities for the
    // same cells.
    ds.GrigliaSezione.Redim(-3, 2, 0, ds.NumColonne, 0, ds.NumRighe);
    ds.RadiceFile = root;
    ds.SezioneVisibile = true;
    return ds;
}

// A data-set window as the viewer's two passes see it.
class Window : public Aggiornamento3D
{
public:
    // Both arguments are held by reference, so the DataSet and the scale must outlive the window.
    Window(const DataSet& ds, std::int16_t& scala) : ds_(ds), scala_(scala) {}
    void AggiornaParametri3D(SliceStore& store) override
    {
        // The qualification is needed: inside the class the plain name finds the member function,
        // which hides the free one.
        resivo::AggiornaParametri3D(ds_, store);
    }
    void AggiornaDati3D(SliceStore& store) override { resivo::AggiornaDati3D(ds_, store, scala_); }

private:
    const DataSet& ds_;
    std::int16_t& scala_;
};

SliceStore Collect(const std::vector<const DataSet*>& sets, std::int16_t& scala)
{
    std::vector<Window> windows;
    for (const DataSet* ds : sets)
    {
        windows.emplace_back(*ds, scala);
    }
    // Pointers are taken only after the vector is complete, because growing it may move the
    // windows and leave earlier pointers dangling.
    std::vector<Aggiornamento3D*> calls;
    for (Window& w : windows)
    {
        calls.push_back(&w);
    }
    SliceStore store;
    RaccogliSliceFinestre(store, calls);
    return store;
}

TEST(Aggiorna3D, ShownWindowsTakeSlotsInOrderAndOthersAddNothing)
{
    DataSet first = Section(2, 2, "first");
    first.ScalaAttiva = 2;
    DataSet hidden = Section(10, 2, "hidden");
    hidden.SezioneVisibile = false;
    DataSet flat = Section(10, 2, "flat");
    // No spacing lies between equal first and last electrodes, so there is nothing to draw.
    flat.ElettrodoFinaleCTL = flat.ElettrodoInizialeCTL;
    DataSet uneven = Section(10, 2, "uneven");
    // Ten spacings of one cell make 10 columns, which disagrees with the 20 in NumColonne.
    uneven.CelleXPasso = 1;
    DataSet second = Section(3, 1, "second");
    second.NumRighe = 1;
    second.ScalaAttiva = 4;
    std::int16_t scala = 0;

    const SliceStore store = Collect({&first, &hidden, &flat, &uneven, &second}, scala);

    EXPECT_EQ(store.NumSlice, 2);
    // The store takes the largest section that fits: 4 columns from the first against 3 from the
    // second. The skipped ones would have raised this to 20.
    EXPECT_EQ(store.NumColonneSlice, 4);
    EXPECT_EQ(store.NumRigheSlice, 2);
    EXPECT_EQ(store.NomiSlice.At(1), "first");
    EXPECT_EQ(store.NomiSlice.At(2), "second");
    EXPECT_EQ(store.ValoriSlice.Upper(0), 2) << "windows that do not fit are not counted";
    EXPECT_EQ(scala, 4) << "the last window handed over decides the scale";
    // Corner 0 is no point: its X holds the column count of the slice, its Y the row count and its
    // Z the quantity shown.
    EXPECT_EQ(store.VerticiSlice.At(2, 0).X, 3.0f);
    EXPECT_EQ(store.VerticiSlice.At(2, 0).Y, 1.0f);

    std::int16_t untouched = 9;
    // With no window to show, the scale must keep the value it had.
    const SliceStore none = Collect({&hidden, &flat}, untouched);
    EXPECT_EQ(none.NumSlice, 0);
    EXPECT_EQ(none.NumColonneSlice, 0);
    EXPECT_EQ(untouched, 9);
}

TEST(Aggiorna3D, CellValuesFollowTheQuantityShown)
{
    struct Case
    {
        std::int16_t quantity;
        int plane;
        float stored;
        float handed;
    };
    // Quantity 0 reads plane 0, 1 reads -1, 2 reads -2, and both 3 and 4 read -3. The missing
    // value turns into 0 for quantities 0 and 1 but is handed over unchanged for 2 and 3.
    const std::vector<Case> cases = {
        {0, 0, -9999.0f, 0.0f},      {0, 0, 0.0f, 0.0f},          {0, 0, 2.5f, 2.5f},
        {1, -1, -9999.0f, 0.0f},     {1, -1, 0.0f, 0.0f},         {1, -1, 3.0f, 3.0f},
        {2, -2, -9999.0f, -9999.0f}, {3, -3, -9999.0f, -9999.0f}, {4, -3, -1.5f, -1.5f},
    };
    for (const Case& c : cases)
    {
        DataSet ds = Section(1, 2);
        ds.ValoreMancante = -9999.0f;
        ds.GrandezzaVisualizzata = c.quantity;
        for (int plane = -3; plane <= 0; ++plane)
        {
            // A different number in the other planes makes a read from the wrong plane show up.
            ds.GrigliaSezione.At(plane, 2, 1) = 77.0f;
        }
        ds.GrigliaSezione.At(c.plane, 2, 1) = c.stored;
        std::int16_t scala = 0;
        const SliceStore store = Collect({&ds}, scala);
        // The store puts the row before the column, while the grid has the column first.
        EXPECT_EQ(store.ValoriSlice.At(1, 1, 2), c.handed)
            << "quantity " << c.quantity << " value " << c.stored;
        EXPECT_EQ(store.VerticiSlice.At(1, 0).Z, static_cast<float>(c.quantity));
    }
}

TEST(Aggiorna3D, TwoCellsPerSpacingGiveQuarterPointsAndAClosedOutline)
{
    const DataSet ds = Section(1, 2);
    std::int16_t scala = 0;
    const SliceStore store = Collect({&ds}, scala);

    // Row 0 holds the surface height and row -1 the bottom height. The surface rises 0.4 per
    // metre, so X = 2.5 gives 100 + 1 = 101, and the bottom lies 20 lower at 81.
    EXPECT_EQ(store.ValoriSlice.At(1, 0, 1), 101.0f);
    EXPECT_EQ(store.ValoriSlice.At(1, 0, 2), 103.0f);
    EXPECT_EQ(store.ValoriSlice.At(1, -1, 1), 81.0f);
    EXPECT_EQ(store.ValoriSlice.At(1, -1, 2), 83.0f);
    const auto& outline = store.ContornoSlice;
    // Entry 0 carries the point count: 2 columns along the top, 2 along the bottom and 1 repeated
    // point, 5 in all.
    EXPECT_EQ(outline.At(1, 0).V, 5.0);
    EXPECT_EQ(outline.At(1, 1).X, 2.5f);
    EXPECT_EQ(outline.At(1, 1).Z, 101.0f);
    EXPECT_EQ(outline.At(1, 2).X, 7.5f);
    EXPECT_EQ(outline.At(1, 2).Z, 103.0f);
    EXPECT_EQ(outline.At(1, 3).X, 7.5f) << "bottom points run back";
    EXPECT_EQ(outline.At(1, 3).Z, 83.0f);
    EXPECT_EQ(outline.At(1, 4).X, 2.5f);
    EXPECT_EQ(outline.At(1, 4).Z, 81.0f);
    // The last point repeats the first, which closes the outline.
    EXPECT_EQ(outline.At(1, 5).X, outline.At(1, 1).X);
    EXPECT_EQ(outline.At(1, 5).Y, outline.At(1, 1).Y);
    EXPECT_EQ(outline.At(1, 5).Z, outline.At(1, 1).Z);

    // Corners stand at the end electrodes, not at the cell centres as the outline does. They run
    // top left, top right, bottom right, bottom left.
    const auto& corners = store.VerticiSlice;
    EXPECT_EQ(corners.At(1, 1).Z, 100.0f);
    EXPECT_EQ(corners.At(1, 2).X, 10.0f);
    EXPECT_EQ(corners.At(1, 2).Z, 104.0f);
    EXPECT_EQ(corners.At(1, 3).Z, 84.0f);
    EXPECT_EQ(corners.At(1, 4).Z, 80.0f);
}

TEST(Aggiorna3D, OtherCellCountsTakeTheCellCentres)
{
    const DataSet ds = Section(2, 3);
    std::int16_t scala = 0;
    const SliceStore store = Collect({&ds}, scala);
    // Electrode spacing 10 m: the centres of the three cells of each spacing.
    const std::vector<float> x = {10.0f / 6,         5.0f,  50.0f / 6,
                                  10.0f + 10.0f / 6, 15.0f, 10.0f + 50.0f / 6};
    for (int k = 1; k <= 6; ++k)
    {
        EXPECT_FLOAT_EQ(store.ContornoSlice.At(1, k).X, x[k - 1]) << "column " << k;
        EXPECT_FLOAT_EQ(store.ValoriSlice.At(1, 0, k), 100.0f + 0.4f * x[k - 1]);
        // Bottom points run backwards, so column k has its bottom point at 2 * 6 + 1 - k: column 1
        // at 12, column 6 at 7.
        EXPECT_EQ(store.ContornoSlice.At(1, 13 - k).X, store.ContornoSlice.At(1, k).X);
    }
    EXPECT_EQ(store.ContornoSlice.At(1, 0).V, 13.0);
}

TEST(Aggiorna3D, GeographicLineEndsAreEastingAndNorthingWhileCornersStayLocal)
{
    struct Case
    {
        bool geo;
        EstremiProfilo ends;
    };
    // Y comes ahead of X in these ends: electrode 1 at X = 0, Y = 1 is listed as 1, 0, and the
    // geographic pair starts with YGeo.
    const std::vector<Case> cases = {
        {false, {1.0, 0.0, 1.0, 10.0}},
        {true, {4500001.0, 500001.0, 4500002.0, 500002.0}},
    };
    for (const Case& c : cases)
    {
        DataSet ds = Section(1, 2);
        ds.CoordinateGeo = c.geo;
        std::int16_t scala = 0;
        const SliceStore store = Collect({&ds}, scala);
        const EstremiProfilo& ends = store.EstremiSlice.At(1);
        EXPECT_EQ(ends.X1, c.ends.X1) << c.geo;
        EXPECT_EQ(ends.Y1, c.ends.Y1) << c.geo;
        EXPECT_EQ(ends.X2, c.ends.X2) << c.geo;
        EXPECT_EQ(ends.Y2, c.ends.Y2) << c.geo;
        // The flag changes the line ends alone; corners and outline keep the local metres in both
        // cases.
        EXPECT_EQ(store.VerticiSlice.At(1, 2).X, 10.0f);
        EXPECT_EQ(store.ContornoSlice.At(1, 1).X, 2.5f);
    }
}

} // namespace
} // namespace resivo
