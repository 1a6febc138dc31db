// The section drawing over a fake window: order of the steps, status texts, failures, the
// resize path, the zoom hand-over, the cell records and the axes.
#include "common/Error.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "platform/BusyCursor.h"
#include "section/DisegnaSezione.h"
#include "section/FakeSectionWindow.h"
#include "section/SectionMouse.h"
#include "section/SectionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace resivo
{
namespace
{

using Kind = RecordingPicture::CallKind;

using test::Elemento;
using test::ModelSection;

int FirstCall(const RecordingPicture& picture, Kind kind, const std::string& text = "")
{
    const auto& calls = picture.Calls();
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        if (calls[i].Kind == kind && (text.empty() || calls[i].Text == text))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The image core's first step: the white box over the picture's user area.
int FirstWhiteBox(const RecordingPicture& picture)
{
    const auto& calls = picture.Calls();
    for (std::size_t i = 0; i < calls.size(); ++i)
    {
        if (calls[i].Kind == Kind::Box && calls[i].Filled && calls[i].Painted == 0xFFFFFF &&
            calls[i].Coordinates[0] == picture.ScaleLeft() &&
            calls[i].Coordinates[1] == picture.ScaleTop())
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CountDashed(const RecordingPicture& picture)
{
    int n = 0;
    for (const auto& call : picture.CallsOf(Kind::Line))
    {
        n += call.Style == DrawStyle::Dash ? 1 : 0;
    }
    return n;
}

TEST(SectionDrawingTest, StepsRunInOrderAndEndWithPlotOk)
{
    test::FakeSectionWindow w;
    ModelSection(w);
    DataSet& ds = w.ds;
    ds.ElettrodiVisibili = true;
    ds.ModoGrigliaX = 1;
    ds.ContourAutomatico = true;
    ds.ContourAttivo = true;
    ds.NumLivelliContour = 2;
    ds.LivelliContour(1) = 1.5f;
    ds.LivelliContour(2) = 2.5f;
    SetBusyPointer(false);

    DisegnaSezione(w);

    // Layout and colour set-up before the image core.
    EXPECT_FLOAT_EQ(static_cast<float>(w.block.ScaleLeft()), -1.6f);
    EXPECT_EQ(w.scales[0].GraphContainer(), &w.block);
    const int core = FirstWhiteBox(w.block);
    const int electrodes = FirstCall(w.block, Kind::Circle);
    const int legend = FirstCall(w.block, Kind::PolygonPixels);
    const int depth = FirstCall(w.block, Kind::RotatedTextPixels, "Elevation [m]");
    const int distance = FirstCall(w.block, Kind::Print, "[m]");
    ASSERT_GE(core, 0);
    EXPECT_LT(core, electrodes);
    EXPECT_LT(electrodes, legend);
    EXPECT_LT(legend, depth);
    EXPECT_LT(depth, distance);
    EXPECT_GT(w.At("ContourP"), distance);
    ASSERT_EQ(w.Events("SingleContour").size(), 2u);
    EXPECT_EQ(w.Events("SingleContour")[0].rfind("SingleContour 1.5", 0), 0u);
    EXPECT_GT(CountDashed(w.block), 0);
    EXPECT_GT(w.At("labels"), w.At("ContourP"));
    // Records built from the placed nodes: 4 x 3 cells at 100 ohm m.
    ASSERT_EQ(ds.CelleDisegnate.size(), 21u);
    EXPECT_FLOAT_EQ(ds.CelleDisegnate[1].Valore, 100.0f);

    EXPECT_EQ(w.infoSB, std::vector<std::string>{"Plot OK"});
    EXPECT_TRUE(ds.SezioneVisibile);
    EXPECT_TRUE(w.picBlockVisible);
    EXPECT_TRUE(w.framePS0Hidden);
    EXPECT_FALSE(BusyPointer());
    EXPECT_EQ(w.astBar[8], "R(0): 1. ; 3.");
    EXPECT_EQ(w.gridFrameTag, "1");
    EXPECT_EQ(w.sp0Tag, " 2");
}

TEST(SectionDrawingTest, ColourLimitTextNamesTheScaleAndTheStoredLimits)
{
    struct Case
    {
        std::int16_t quantity;
        std::int16_t scale;
        UpperLower limits;
        std::string text;
    };
    for (const Case& c : {Case{2, 3, {12.5f, 1.25f}, "R(3): 1.25 ; 12.5"},
                          Case{0, 1, {3.0f, 1.0f}, "R(1): 1. ; 3."},
                          Case{4, 0, {-0.5f, -2.5f}, "R(0): -2.5 ; -0.5"},
                          // A limit below 1 keeps its leading 0: "." read as nothing.
                          Case{1, 1, {6.2f, 0.0f}, "R(1): 0. ; 6.2"},
                          Case{1, 1, {0.75f, -0.25f}, "R(1): -0.25 ; 0.75"}})
    {
        test::FakeSectionWindow w;
        ModelSection(w);
        w.ds.GrandezzaVisualizzata = c.quantity;
        w.ds.ScalaAttiva = c.scale;
        w.ds.LimitiScala(c.quantity) = c.limits;
        DisegnaSezione(w);
        EXPECT_EQ(w.astBar[8], c.text);
    }
}

TEST(SectionDrawingTest, AFailingAxisGivesErrorOnPlotAndALaterDrawingRecovers)
{
    test::FakeSectionWindow w;
    ModelSection(w);
    DataSet& ds = w.ds;
    w.astBar[8] = "before";
    // The distance axis's label texts overflow single precision.
    Elemento(ds, 7) = 3e38f;
    Elemento(ds, 9) = 3e38f;
    SetBusyPointer(true);
    DisegnaSezione(w);
    EXPECT_EQ(w.infoSB, std::vector<std::string>{"Error on Plot"});
    EXPECT_FALSE(ds.SezioneVisibile);
    EXPECT_EQ(w.astBar[8], "before");
    EXPECT_TRUE(w.picBlockVisible);
    EXPECT_TRUE(w.framePS0Hidden);
    EXPECT_FALSE(BusyPointer());
    // The depth axis was drawn before the failure.
    EXPECT_GE(FirstCall(w.block, Kind::RotatedTextPixels, "Elevation [m]"), 0);

    Elemento(ds, 7) = 0;
    ds.SezioneVisibile = true;
    DisegnaSezione(w);
    EXPECT_EQ(w.infoSB.back(), "Plot OK");
    EXPECT_TRUE(ds.SezioneVisibile);
    EXPECT_EQ(w.astBar[8], "R(0): 1. ; 3.");
}

TEST(SectionDrawingTest, WhileResizingOnlyTheRecordedBoxesAreRecoloured)
{
    test::FakeSectionWindow w;
    ModelSection(w);
    DataSet& ds = w.ds;
    ds.ContourAutomatico = true;
    ds.ModoGrigliaZ = 1;
    DisegnaSezione(w);
    const std::vector<CellaDisegnata> records = ds.CelleDisegnate;

    w.block.ClearCalls();
    w.events.clear();
    w.astBar.clear();
    ds.Ridimensionamento = true;
    DisegnaSezione(w);
    EXPECT_EQ(FirstWhiteBox(w.block), -1);
    EXPECT_TRUE(w.Events("ContourP").empty());
    EXPECT_EQ(CountDashed(w.block), 0);
    EXPECT_EQ(w.Events("labels").size(), 1u);
    EXPECT_EQ(w.astBar[8], "R(0): 1. ; 3.");
    // One filled box per recorded cell, in its colour.
    const Colour colour = (*w.scales[0].GetColour(records[1].Valore))[1];
    int boxes = 0;
    for (const auto& call : w.block.CallsOf(Kind::Box))
    {
        if (call.Filled && call.Coordinates[0] == records[1].X1 &&
            call.Coordinates[3] == records[1].Z2)
        {
            ++boxes;
            EXPECT_EQ(call.Painted, colour);
        }
    }
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(FirstCall(w.block, Kind::Refresh) >= 0, true);

    // The release draws once in full.
    w.block.ClearCalls();
    w.events.clear();
    ds.Ridimensionamento = false;
    DisegnaSezione(w);
    EXPECT_GE(FirstWhiteBox(w.block), 0);
    EXPECT_EQ(w.Events("ContourP").size(), 1u);
    EXPECT_GT(CountDashed(w.block), 0);
}

TEST(SectionDrawingTest, ZoomHandsOverToTheLayoutOnce)
{
    {
        test::FakeSectionWindow w;
        ModelSection(w);
        w.ds.ZoomX = 2;
        DisegnaSezione(w);
        EXPECT_EQ(w.layouts, 1);
        EXPECT_EQ(w.infoSB, std::vector<std::string>{"Plot OK"});
    }
    {
        // Exactly 2 counts as not zoomed.
        test::FakeSectionWindow w;
        ModelSection(w);
        DisegnaSezione(w);
        EXPECT_EQ(w.layouts, 0);
    }
    {
        // A layout that leaves Rcmd hidden: the nested drawing does not hand over again.
        test::FakeSectionWindow w;
        ModelSection(w);
        w.ds.ZoomZ = 4;
        w.layout = [&w]
        {
            DisegnaSezione(w);
            return true;
        };
        SetBusyPointer(true);
        DisegnaSezione(w);
        EXPECT_EQ(w.layouts, 1);
        EXPECT_TRUE(w.infoSB.empty());
        EXPECT_TRUE(w.picBlockVisible);
        EXPECT_FALSE(BusyPointer());
    }
    {
        // A layout that fails ends the drawing.
        test::FakeSectionWindow w;
        ModelSection(w);
        w.ds.ZoomX = 16;
        w.layout = [] { return false; };
        DisegnaSezione(w);
        EXPECT_EQ(w.layouts, 1);
        EXPECT_TRUE(w.infoSB.empty());
        EXPECT_TRUE(w.picBlockVisible);
    }
}

TEST(SectionDrawingTest, BadInputNeverCrashes)
{
    struct Case
    {
        const char* name;
        std::function<void(DataSet&)> change;
        const char* status;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"limits both 0",
         [](DataSet& ds) {
             ds.LimitiScala(0) = {0, 0};
         },
         "Plot OK"},
        {"flat line", [](DataSet& ds) { Elemento(ds, 3) = Elemento(ds, 4); }, "Plot OK"},
        {"NaN values", [nan](DataSet& ds) { ds.GrigliaSezione(0, 2, 2) = nan; }, "Plot OK"},
        {"no columns or rows",
         [](DataSet& ds)
         {
             ds.NumColonne = 0;
             ds.NumRighe = 0;
         },
         "Plot OK"},
        {"zero extents",
         [](DataSet& ds)
         {
             for (int e = 1; e <= 5; ++e)
             {
                 ds.Elettrodi(e).Progressiva = 0;
             }
             ds.PassoMedio = 0;
             Elemento(ds, 2) = 0;
         },
         "Error on Plot"},
        {"NaN elevation", [nan](DataSet& ds) { Elemento(ds, 4) = nan; }, "Error on Plot"},
        {"no active scale", [](DataSet& ds) { ds.ScalaAttiva = 6; }, "Error on Plot"},
        // A quantity without a value plane has no values to record.
        {"quantity 7", [](DataSet& ds) { ds.GrandezzaVisualizzata = 7; }, "Error on Plot"},
    };
    for (const Case& c : cases)
    {
        test::FakeSectionWindow w;
        ModelSection(w);
        c.change(w.ds);
        DisegnaSezione(w);
        EXPECT_EQ(w.infoSB, std::vector<std::string>{c.status}) << c.name;
        EXPECT_TRUE(w.picBlockVisible) << c.name;
    }
    // Limits both 0: the bar spans a logarithm either side of 1 ohm m.
    test::FakeSectionWindow w;
    ModelSection(w);
    w.ds.LimitiScala(0) = {0, 0};
    DisegnaSezione(w);
    EXPECT_DOUBLE_EQ(w.scales[0].colmin(), 0.1);
    EXPECT_DOUBLE_EQ(w.scales[0].colmax(), 10.0);
    // A zero column count is raised to 1.
    w.ds.NumColonne = 0;
    DisegnaSezione(w);
    EXPECT_EQ(w.ds.NumColonne, 1);
}

// A grid of 2 x 2 nodes (one cell) with its node planes and values set by hand.
struct OneCell
{
    float x00, z00, x10, z10, x01, z01, x11, z11;
    float v00, v11;
};

DataSet OneCellGrid(const OneCell& c, std::int16_t quantity)
{
    DataSet ds(0);
    ds.NumColonne = 2;
    ds.NumRighe = 2;
    ds.PassoMedio = 2;
    ds.GrandezzaVisualizzata = quantity;
    ds.GrigliaSezione.Redim(-3, 2, 0, 2, 0, 2);
    // (column, row): 00 top-left, 10 top-right, 01 bottom-left, 11 bottom-right.
    ds.GrigliaSezione(1, 1, 1) = c.x00;
    ds.GrigliaSezione(2, 1, 1) = c.z00;
    ds.GrigliaSezione(1, 2, 1) = c.x10;
    ds.GrigliaSezione(2, 2, 1) = c.z10;
    ds.GrigliaSezione(1, 1, 2) = c.x01;
    ds.GrigliaSezione(2, 1, 2) = c.z01;
    ds.GrigliaSezione(1, 2, 2) = c.x11;
    ds.GrigliaSezione(2, 2, 2) = c.z11;
    const int plane = quantity == 4 ? -3 : -quantity;
    ds.GrigliaSezione(plane, 1, 1) = c.v00;
    ds.GrigliaSezione(plane, 2, 2) = c.v11;
    ds.GrigliaSezione(plane, 2, 1) = 7;
    ds.GrigliaSezione(plane, 1, 2) = 7;
    return ds;
}

TEST(SectionDrawingTest, CellRecords)
{
    // Model layout: the box spans the higher upper corner down to the lower lower corner.
    DataSet model = OneCellGrid({0, 10, 2, 12, 0, 6, 2, 5, 1, 3}, 1);
    CostruisciCelleDisegnate(model, false, true);
    ASSERT_EQ(model.CelleDisegnate.size(), 5u);
    const CellaDisegnata& m = model.CelleDisegnate[1];
    EXPECT_EQ(m.X1, 0);
    EXPECT_EQ(m.Z1, 12);
    EXPECT_EQ(m.X2, 2);
    EXPECT_EQ(m.Z2, 5);
    EXPECT_EQ(m.Valore, 2);

    // Resistivity and conductivity: the mean of the physical values.
    for (std::int16_t q : {0, 4})
    {
        DataSet rho = OneCellGrid({0, 10, 2, 10, 0, 8, 2, 8, 1, 3}, q);
        CostruisciCelleDisegnate(rho, false, true);
        EXPECT_FLOAT_EQ(rho.CelleDisegnate[1].Valore, 505.0f) << q;
    }

    struct Case
    {
        const char* name;
        OneCell cell;
        bool recorded;
        float valore;
    };
    const std::vector<Case> pseudo = {
        {"exactly one spacing high", {0, 10, 2, 10, 0, 8, 2, 8, 1, 3}, true, 2},
        {"higher than one spacing", {0, 10, 2, 10, 0, 8, 2, 7.99f, 1, 3}, false, 0},
        {"running backwards", {2, 10, 2, 10, 0, 8, 2, 8, 1, 3}, false, 0},
        {"0 at the top left", {0, 10, 2, 10, 0, 8, 2, 8, 0, 3}, false, 0},
        {"0 at the bottom right", {0, 10, 2, 10, 0, 8, 2, 8, 1, 0}, false, 0},
    };
    for (const Case& c : pseudo)
    {
        DataSet ds = OneCellGrid(c.cell, 1);
        CostruisciCelleDisegnate(ds, true, true);
        const CellaDisegnata& r = ds.CelleDisegnate[1];
        EXPECT_EQ(r.X2 != 0, c.recorded) << c.name;
        EXPECT_EQ(r.Valore, c.valore) << c.name;
        if (!c.recorded)
        {
            EXPECT_EQ(r.X1, 0) << c.name;
            EXPECT_EQ(r.Z1, 0) << c.name;
            EXPECT_EQ(r.Z2, 0) << c.name;
        }
    }
}

std::vector<double> LabelValues(const AsseCartesiano& axis)
{
    std::vector<double> values;
    const auto& list = axis.ListaEtichette();
    for (std::size_t i = 1; i < list.size(); ++i)
    {
        values.push_back(list[i].Valore);
    }
    return values;
}

std::vector<double> LabelPlaces(const AsseCartesiano& axis, bool vertical)
{
    std::vector<double> places;
    const auto& list = axis.ListaEtichette();
    for (std::size_t i = 1; i < list.size(); ++i)
    {
        places.push_back(vertical ? list[i].YInizio : list[i].XInizio);
    }
    return places;
}

TEST(SectionDrawingTest, Axes)
{
    test::FakeSectionWindow w;
    ModelSection(w);
    DataSet& ds = w.ds;
    w.block.Resize(1400, 700);
    w.block.SetScale(-20, 20, 140, -70);
    // A model from -40 m to 10 m, first Z label 0, step 10.
    ds.AmpiezzaX = 8;
    ds.AmpiezzaZ = 50;
    Elemento(ds, 10) = 0;
    Elemento(ds, -2) = 10;
    Elemento(ds, -6) = 5;
    for (float offset : {0.0f, 100.0f})
    {
        Elemento(ds, 8) = offset;
        DisegnaAssiSezione(w, false);
        EXPECT_EQ(LabelValues(*w.asseZ), (std::vector<double>{offset, offset + 10})) << offset;
        EXPECT_EQ(LabelPlaces(*w.asseZ, true), (std::vector<double>{0, 10}));
        EXPECT_GT(w.asseZ->LabelStep(), 0);
        EXPECT_EQ(w.asseZ->LabelInt(), 1);
        EXPECT_EQ(w.asseX->LabelInt(), 1);
    }
    ds.DirezioneVerticale = -1;
    DisegnaAssiSezione(w, false);
    EXPECT_EQ(w.asseZ->LabelInt(), 2);
    EXPECT_EQ(w.asseX->LabelInt(), 1);

    // A first X label of 0 counts as set: positions 0..8, texts from the X offset.
    Elemento(ds, 1) = 4;
    Elemento(ds, 2) = 12;
    Elemento(ds, 9) = 0;
    Elemento(ds, 7) = 50;
    Elemento(ds, -1) = 4;
    DisegnaAssiSezione(w, false);
    EXPECT_EQ(w.asseX->LabelMinPos(), 0);
    EXPECT_EQ(w.asseX->LabelMaxPos(), 8);
    EXPECT_EQ(w.asseX->LabelMin(), 50);
    EXPECT_EQ(w.asseX->LabelMax(), 58);
    EXPECT_EQ(LabelPlaces(*w.asseX, false), (std::vector<double>{4, 8}));
    // A picture too narrow for a label every 4 m writes one every 8 m, the ticks staying.
    w.block.Resize(700, 700);
    w.block.SetScale(-20, 20, 140, -70);
    DisegnaAssiSezione(w, false);
    EXPECT_EQ(LabelPlaces(*w.asseX, false), (std::vector<double>{8}));
    EXPECT_EQ(w.asseX->MajorThickStep(), 4);
    w.block.Resize(1400, 700);
    w.block.SetScale(-20, 20, 140, -70);

    // The pseudosection layout's labels fall from the highest elevation.
    ds.DirezioneVerticale = 1;
    Elemento(ds, 8) = 0;
    Elemento(ds, 10) = 9999;
    ds.AmpiezzaZ = 20;
    DisegnaAssiSezione(w, true);
    EXPECT_LT(w.asseZ->LabelStep(), 0);
    EXPECT_EQ(LabelValues(*w.asseZ), (std::vector<double>{10, 0, -10}));

    // Without a first Z label the labels stand on whole multiples of their step, 0 among them,
    // whatever the section's bottom (they ran -15, -9, -3 up from a bottom at -15) or its top
    // (102.3, 97.3 ... down from the top of a pseudosection).
    Elemento(ds, 4) = 0;
    ds.AmpiezzaZ = 15;
    Elemento(ds, -2) = 6;
    Elemento(ds, -6) = 3;
    DisegnaAssiSezione(w, false);
    EXPECT_EQ(LabelValues(*w.asseZ), (std::vector<double>{-12, -6, 0}));
    EXPECT_EQ(w.asseZ->MajorThickMin(), -12);
    EXPECT_EQ(w.asseZ->MinorThickMin(), -15);
    Elemento(ds, 4) = 102.3f;
    ds.AmpiezzaZ = 12;
    Elemento(ds, -2) = 5;
    DisegnaAssiSezione(w, true);
    EXPECT_EQ(LabelValues(*w.asseZ), (std::vector<double>{100, 95}));
    // A section shorter than a step without a multiple in it keeps its start.
    Elemento(ds, 4) = 1.5f;
    ds.AmpiezzaZ = 1;
    DisegnaAssiSezione(w, false);
    EXPECT_EQ(LabelValues(*w.asseZ), (std::vector<double>{0.5}));
}

// A line whose file puts its electrodes at X 120 to 128: the section is drawn along the line
// from its first electrode (positions 0 to 8), and the distance axis reads the electrodes'
// positions, 120 to 128, the X offset added (it read 0 to 8), as do the pointer's read-out and
// map position.
TEST(SectionDrawingTest, TheDistanceAxisReadsTheElectrodesPositions)
{
    test::FakeSectionWindow w;
    ModelSection(w);
    DataSet& ds = w.ds;
    for (int e = 1; e <= 5; ++e)
    {
        ds.Elettrodi(e).X += 120.0;
    }
    for (const float offset : {0.0f, 10.0f})
    {
        Elemento(ds, 7) = offset;
        DisegnaAssiSezione(w, false);
        EXPECT_EQ(w.asseX->LabelMinPos(), 0);
        EXPECT_EQ(w.asseX->LabelMaxPos(), 8);
        EXPECT_EQ(w.asseX->LabelMin(), 120 + offset);
        EXPECT_EQ(w.asseX->LabelMax(), 128 + offset);
    }
    // The pointer's read-out says the same position.
    Elemento(ds, 7) = 0;
    PicBlock_MouseMove(w, 0, 0, 4.0, 9.0);
    EXPECT_EQ(w.astBar[7], "X = 124.  Z =9.");
    // And its map position is that of electrode 3, halfway between the two ends (it was taken
    // 120 m before the first electrode).
    ds.MostraCoordinateGeo = true;
    ds.CoordinateEstremi = {1, 1000, 2000, 5, 1008, 2004};
    PicBlock_MouseMove(w, 0, 0, 4.0, 9.0);
    EXPECT_EQ(ds.GeoLbl.Caption, "[Long. 1004.00 Lati. 2002.00 Z. 9.0]");
    ds.MostraCoordinateGeo = false;
    // Cross-hole data are drawn at the electrodes' X: the read-out adds nothing.
    ds.DatiSuperficie = false;
    ds.DatiCrossHole = true;
    PicBlock_MouseMove(w, 0, 0, 124.0, 9.0);
    EXPECT_EQ(w.astBar[7], "X = 124.  Z =9.");
}

TEST(SectionDrawingTest, AMisfitPseudosectionHasItsOwnLegendAndLimits)
{
    test::FakeSectionWindow w;
    ModelSection(w);
    DataSet& ds = w.ds;
    const bool base10 = w.InterruttoreLog();
    const auto lg = [base10](double v) { return static_cast<float>(*LogScala(v, base10)); };
    // Misfits of 0.5 % to 40 %; cells without a datum hold 0.
    for (int c = 1; c <= ds.NumColonne; ++c)
    {
        for (int r = 1; r <= ds.NumRighe; ++r)
        {
            ds.GrigliaSezione(0, c, r) = lg(5);
        }
    }
    ds.GrigliaSezione(0, 1, 1) = lg(40);
    ds.GrigliaSezione(0, 2, 2) = lg(0.5);
    ds.GrigliaSezione(0, 3, 3) = 0;
    ds.RisultatiPresenti = false;
    ds.PseudoVisibile = true;
    ds.PseudoMisfit = true;
    const UpperLower data = ds.LimitiScala(0);

    DisegnaSezione(w);
    const ScalaColori& scale = w.scales[0];
    EXPECT_EQ(scale.LegendR(), "[%]");
    EXPECT_NE(scale.LegendL().find("[Misfit]"), std::string::npos) << scale.LegendL();
    EXPECT_NEAR(scale.colmax(), 40, 1e-3);
    EXPECT_NEAR(scale.colmin(), 0.5, 1e-4);
    EXPECT_EQ(w.astBar[8], "R(0): " + FormatPattern(lg(0.5), "#####0.##") + " ; " +
                               FormatPattern(lg(40), "#####0.##"));
    // The data's own limits stay for their pictures.
    EXPECT_EQ(ds.LimitiScala(0).Upper, data.Upper);
    EXPECT_EQ(ds.LimitiScala(0).Lower, data.Lower);

    // The apparent values drawn again take the data's legend back.
    ds.PseudoMisfit = false;
    DisegnaSezione(w);
    EXPECT_EQ(scale.LegendR(), w.settings.UnitaGrandezze[0].Unita);
    EXPECT_NEAR(scale.colmax(), *AntiLogScala(data.Upper, base10), 1e-3);
}

// Limits of one value would map every cell to black under five equal labels: the bar spans
// half the value on either side of it (1 about 0), so that the value stands in its middle.
TEST(SectionDrawingTest, ARangeOfOneValueIsWidenedAboutIt)
{
    struct Case
    {
        std::int16_t quantity;
        float value;
        double colmin;
        double colmax;
        std::string text;
    };
    for (const Case& c :
         {Case{1, 0.0f, -1.0, 1.0, "R(0): -1. ; 1."}, Case{1, -4.0f, -6.0, -2.0, "R(0): -6. ; -2."},
          Case{2, 5.0f, 2.5, 7.5, "R(0): 2.5 ; 7.5"}, Case{0, 2.0f, 10.0, 1000.0, "R(0): 1. ; 3."}})
    {
        SCOPED_TRACE(c.text);
        test::FakeSectionWindow w;
        ModelSection(w);
        w.ds.GrandezzaVisualizzata = c.quantity;
        w.ds.ScalaAttiva = 0;
        w.ds.LimitiScala(c.quantity) = {c.value, c.value};
        DisegnaSezione(w);
        EXPECT_EQ(w.astBar[8], c.text);
        EXPECT_NEAR(w.scales[0].colmin(), c.colmin, 1e-3 * std::abs(c.colmin));
        EXPECT_NEAR(w.scales[0].colmax(), c.colmax, 1e-3 * std::abs(c.colmax));
        EXPECT_LT(w.scales[0].colmin(), w.scales[0].colmax());
    }
}

TEST(SectionDrawingTest, TheChargeabilityBarReachesTheNegativeCellsDrawn)
{
    struct Case
    {
        float Least;     // the least chargeability in the grid
        bool UserLimits; // the limits typed by the user
        double ColMin;
    };
    // The program's limits start at 0; a missing value (-9999) is no datum.
    for (const Case& c : {Case{-3.5f, false, -3.5}, Case{2.0f, false, 0.0}, Case{-3.5f, true, 0.0},
                          Case{-9999.0f, false, 0.0}})
    {
        test::FakeSectionWindow w;
        ModelSection(w);
        DataSet& ds = w.ds;
        ds.GrandezzaVisualizzata = kQuantityChargeability;
        ds.ValoreMancante = -9999.0f;
        for (int col = 1; col <= ds.NumColonne; ++col)
        {
            for (int r = 1; r <= ds.NumRighe; ++r)
            {
                ds.GrigliaSezione(-1, col, r) = 12.0f;
            }
        }
        ds.GrigliaSezione(-1, 2, 3) = c.Least;
        ds.LimitiScala(kQuantityChargeability) = {20.0f, 0.0f};
        if (c.UserLimits)
        {
            ds.UserScaleLimits(kQuantityChargeability) = ds.LimitiScala(kQuantityChargeability);
        }
        DisegnaSezione(w);
        EXPECT_EQ(w.scales[0].colmin(), c.ColMin) << c.Least;
        EXPECT_EQ(w.scales[0].colmax(), 20.0) << c.Least;
        EXPECT_EQ(w.scales[0].LegendR(), w.settings.UnitaGrandezze[1].Unita);
        // The stored limits stay the program's.
        EXPECT_EQ(ds.LimitiScala(kQuantityChargeability).Lower, 0.0f);
    }
}

TEST(SectionDrawingTest, TheVerticalAxisSaysWhetherItReadsDepthsOrElevations)
{
    // Only a line lying flat at 0 m, its texts not shifted, reads depths below the ground.
    struct Case
    {
        float lowest;
        float highest;
        float zOffset;
        bool pseudoLayout;
        const char* title;
    };
    for (const Case& c :
         {Case{0, 0, 0, false, "Depth [m]"}, Case{0, 0, 0, true, "Depth [m]"},
          Case{10, 10, 0, false, "Elevation [m]"}, Case{-24, 48, 0, false, "Elevation [m]"},
          Case{-24, 48, 0, true, "Elevation [m]"}, Case{-3, 0, 0, false, "Elevation [m]"},
          Case{0, 0, 100, false, "Elevation [m]"}})
    {
        test::FakeSectionWindow w;
        ModelSection(w);
        Elemento(w.ds, 3) = c.lowest;
        Elemento(w.ds, 4) = c.highest;
        Elemento(w.ds, 8) = c.zOffset;
        w.ds.AmpiezzaX = 8;
        w.ds.AmpiezzaZ = 80;
        DisegnaAssiSezione(w, c.pseudoLayout);
        EXPECT_EQ(w.asseZ->Unit(), c.title) << c.lowest << " " << c.highest << " " << c.zOffset;
    }
}

} // namespace
} // namespace resivo
