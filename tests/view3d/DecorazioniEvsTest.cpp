/*
 * Checks what is drawn around the box of sections: graduated axes, corner labels and the north
 * arrow. A test loads a Scene, may turn it to the oblique view, runs a drawing routine and
 * compares the calls recorded by the scene's picture. Expected pixels come from the scene's own
 * rotation and projection routines, so RuotaAssi has to run between a change of view and the
 * projection of the corners. The axis records are shared state: drawing fills in their label
 * bounds and step, which the prompts then read and change.
 */
#include "view3d/AssiGraduati.h"
#include "view3d/NordEvs.h"

#include "ScenaFixture.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "platform/RecordingPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::Scene;
using Kind = RecordingPicture::CallKind;

const Colour kDarkGreen = Rgb(0, 128, 0);
const Colour kDarkBlue = Rgb(0, 0, 128);

// The scene turned to the oblique view of the pictures: Theta 150, Phi 30 degrees.
void Obliqua(Scene& scene)
{
    // The returned text carries a trailing point, so the comparison also proves the angle was
    // taken. A failed ASSERT_EQ leaves this helper alone; the calling test goes on.
    ASSERT_EQ(ImpostaAngoloTesto(scene.Vista.Theta, "150"), "150.");
    ASSERT_EQ(ImpostaAngoloTesto(scene.Vista.Phi, "30"), "30.");
}

// Gives the box corners in pixels for the present view. RuotaAssi comes first because the
// projection reads VerticiScatolaRuotati, which would otherwise hold the corners of an earlier
// view. Corners keep their numbers 1 to 8; place 0 stays at its default.
std::vector<PuntoPixel> Corners(Scene& scene)
{
    RuotaAssi(scene.Assi, scene.Vista, scene.Connessioni);
    std::vector<PuntoPixel> p(9);
    for (std::size_t k = 1; k <= 8; ++k)
    {
        ProiettaPunto(p[k], scene.Assi.VerticiScatolaRuotati[k],
                      Parametri(scene.Vista, scene.Modo));
    }
    return p;
}

std::vector<std::string> Printed(const RecordingPicture& picture)
{
    std::vector<std::string> texts;
    for (const auto& call : picture.CallsOf(Kind::Print))
    {
        texts.push_back(call.Text);
    }
    return texts;
}

// Seen along Y, as after loading, the box is a rectangle and its Y edges shrink to points, so two
// edges are left to graduate. Once turned, all three directions have length on screen.
TEST(DecorazioniEvsTest, OutlineEdgesChosenForGraduation)
{
    Scene scene;
    scene.Load();
    std::vector<std::int16_t> hull;
    EXPECT_EQ(LatiGraduati(Corners(scene), hull).size(), 2u);
    EXPECT_EQ(hull[0], 5);

    Obliqua(scene);
    const std::vector<LatoGraduato> lati = LatiGraduati(Corners(scene), hull);
    EXPECT_EQ(hull[0], 7);
    ASSERT_EQ(lati.size(), 3u);
    // One edge along each axis: its two corners differ in exactly that coordinate.
    std::set<int> axes;
    for (const LatoGraduato& l : lati)
    {
        const SlicePoint& a = scene.Assi.VerticiScatola[static_cast<std::size_t>(l.Primo)];
        const SlicePoint& b = scene.Assi.VerticiScatola[static_cast<std::size_t>(l.Secondo)];
        const int differ = (a.X != b.X) + (a.Y != b.Y) + (a.Z != b.Z);
        EXPECT_EQ(differ, 1);
        // With a single differing coordinate this gives 0 for X, 1 for Y and 2 for Z. The set
        // drops repeats, so three members prove that no axis was graduated twice.
        axes.insert(a.X != b.X ? 0 : a.Y != b.Y ? 1 : 2);
    }
    EXPECT_EQ(axes, (std::set<int>{0, 1, 2}));

    scene.Picture.ClearCalls();
    DisegnaAssiXYZ(scene.Picture, scene.Assi, scene.Vista, scene.Modo);
    EXPECT_EQ(scene.Picture.CallsOf(Kind::Line).size(), 3u);
    // Tenths give 11 labels an edge, both ends included: 11 for X, 11 for Z and, without 4950, 10
    // for Y, which makes 32.
    const auto prints = scene.Picture.CallsOf(Kind::Print);
    // X and Y in tenths of their 100 m, Z in tenths of its 20 m; of the two labels where
    // the X and Y edges meet, Y's "4950." is left out.
    EXPECT_EQ(prints.size(), 32u);
    for (const auto& call : prints)
    {
        EXPECT_EQ(call.ForeColor, kDarkGreen);
    }
    // No label covers one of another edge: X labels run 1000 to 1100, Y 4950 to 5050, Z 80
    // to 100.
    const auto edge = [&prints](std::size_t k)
    {
        const double v = LeadingNumber(prints[k].Text);
        // The comparison with 4950 has to come first, because Y labels also pass the one with
        // 1000. Z labels, 100 at most, fall through to 2.
        return v >= 4950 ? 1 : v >= 1000 ? 0 : 2;
    };
    for (std::size_t a = 0; a < prints.size(); ++a)
    {
        for (std::size_t b = a + 1; b < prints.size(); ++b)
        {
            if (edge(a) == edge(b))
            {
                continue;
            }
            const auto& p = prints[a];
            const auto& q = prints[b];
            // Two spans overlap when each starts before the other ends; the strict < lets labels
            // that merely touch pass. Coordinates hold a label's left and top.
            const bool across =
                p.Coordinates[0] < q.Coordinates[0] + scene.Picture.TextWidth(q.Text) &&
                q.Coordinates[0] < p.Coordinates[0] + scene.Picture.TextWidth(p.Text);
            const bool down =
                p.Coordinates[1] < q.Coordinates[1] + scene.Picture.TextHeight(q.Text) &&
                q.Coordinates[1] < p.Coordinates[1] + scene.Picture.TextHeight(p.Text);
            EXPECT_FALSE(across && down) << p.Text << " over " << q.Text;
        }
    }
    const std::vector<std::string> texts = Printed(scene.Picture);
    for (const char* label : {"1000.", "1100.", "4960.", "5050.", "80.", "98."})
    {
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    }
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "4950."), texts.end());

    // All corners on one horizontal line: the outline's first vertex is its lowest, and no
    // edge is chosen.
    std::vector<PuntoPixel> flat(9);
    for (int k = 1; k <= 8; ++k)
    {
        flat[static_cast<std::size_t>(k)] = {10 * k, 100};
    }
    EXPECT_TRUE(LatiGraduati(flat, hull).empty());
}

TEST(DecorazioniEvsTest, AxisLabelLoop)
{
    struct Case
    {
        const char* Name;
        Asse3D Axis;
        // In order: the two ends of the axis, then first label, last label and step. All are
        // offsets from an origin, here 1000 for X, 5000 for Y and 100 for Z, so -19.875 on Z
        // prints as 80.125.
        DatiAsse3D Record;
        std::vector<std::string> First;
        std::size_t Count;
    };
    // Adding 0.1 three times gives slightly more than 0.3, so 1000.3 is not printed. A step of
    // 1e-9 over 1000 would take 10^12 labels and stops at 1000 of them. Equal ends leave a step of
    // 0, and a step of the wrong sign moves away from the last label: both print nothing.
    const std::vector<Case> cases = {
        {"extent in tenths", Asse3D::X, {0, 10, 0, 0, 0}, {"1000.", "1001.", "1002."}, 11},
        {"accumulated step overshoots",
         Asse3D::X,
         {0, 0, 0, 0.3, 0.1},
         {"1000.", "1000.1", "1000.2"},
         3},
        {"tiny step is bounded", Asse3D::Y, {0, 0, 0, 1000, 1e-9}, {"5000."}, 1000},
        {"equal extent", Asse3D::X, {5, 5, 0, 0, 0}, {}, 0},
        {"step leading away", Asse3D::X, {0, 0, 0, 10, -1}, {}, 0},
        {"going down", Asse3D::X, {0, 0, 2, 0, -1}, {"1002.", "1001.", "1000."}, 3},
        {"Z in thousandths", Asse3D::Z, {0, 0, -19.875, -19.875, 1}, {"80.125"}, 1},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        scene.Load();
        Obliqua(scene);
        RuotaAssi(scene.Assi, scene.Vista, scene.Connessioni);
        DatiAsse3D& record = c.Axis == Asse3D::X   ? scene.Assi.AsseX
                             : c.Axis == Asse3D::Y ? scene.Assi.AsseY
                                                   : scene.Assi.AsseZ;
        record = c.Record;
        scene.Picture.ClearCalls();
        DisegnaAsse(scene.Picture, scene.Assi, scene.Vista, scene.Modo, c.Axis, 1, 4, true, 1);
        EXPECT_EQ(scene.Picture.CallsOf(Kind::Line).size(), 1u) << c.Name;
        const std::vector<std::string> texts = Printed(scene.Picture);
        EXPECT_EQ(texts.size(), c.Count) << c.Name;
        for (std::size_t k = 0; k < c.First.size() && k < texts.size(); ++k)
        {
            EXPECT_EQ(texts[k], c.First[k]) << c.Name;
        }
    }

    Scene scene;
    scene.Load();
    // With a step of 0 the labels follow the ends: bounds 0 and 10, and a tenth of their distance,
    // 1, as step. DisegnaAsse writes these back into the record.
    scene.Assi.AsseX = {0, 10, 0, 0, 0};
    DisegnaAsse(scene.Picture, scene.Assi, scene.Vista, scene.Modo, Asse3D::X, 1, 4, false, -1);
    EXPECT_EQ(scene.Assi.AsseX.LabelMin, 0);
    EXPECT_EQ(scene.Assi.AsseX.LabelMax, 10);
    EXPECT_EQ(scene.Assi.AsseX.LabelStep, 1);
    // Left of and above its point when the box lies right of the edge and the edge is high.
    const auto last = scene.Picture.CallsOf(Kind::Print).back();
    SlicePoint end = scene.Assi.VerticiScatola[1];
    end.X = 10;
    PuntoPixel q;
    ProiettaPunto(q, RuotaVista(end, scene.Vista), Parametri(scene.Vista, scene.Modo));
    // The last label, "1010.", has 5 characters of 7 pixels, so starting 35 pixels to the left
    // makes it end at its point.
    EXPECT_DOUBLE_EQ(last.Coordinates[0], q.X - 5 * 7);
    EXPECT_DOUBLE_EQ(last.Coordinates[1], q.Y - 13);
}

TEST(DecorazioniEvsTest, AxisPromptsSetTheLabels)
{
    Scene scene;
    scene.Load();
    Obliqua(scene);
    RuotaAssi(scene.Assi, scene.Vista, scene.Connessioni);
    DisegnaAssiXYZ(scene.Picture, scene.Assi, scene.Vista, scene.Modo);
    const DatiAsse3D before = scene.Assi.AsseX;
    ASSERT_EQ(before.LabelStep, 10);

    ScriptedPrompts ask;
    for (int k = 0; k < 3; ++k)
    {
        ask.CancelInput();
    }
    ImpostaAsse(ask, scene.Assi, Asse3D::X);
    ASSERT_EQ(ask.History().size(), 3u);
    const std::vector<std::pair<const char*, const char*>> shown = {
        {"Set min label", " 1000"}, {"Set max label", " 1100"}, {"Set step label", " 10"}};
    for (std::size_t k = 0; k < shown.size(); ++k)
    {
        EXPECT_EQ(ask.History()[k].text, shown[k].first);
        EXPECT_EQ(ask.History()[k].title, "X axis ( 1000; 1100)");
        EXPECT_EQ(ask.History()[k].defaultText, shown[k].second);
    }
    EXPECT_EQ(scene.Assi.AsseX.LabelMin, before.LabelMin);
    EXPECT_EQ(scene.Assi.AsseX.LabelMax, before.LabelMax);
    EXPECT_EQ(scene.Assi.AsseX.LabelStep, before.LabelStep);

    // Letters read as 0: the first label shows 0; the step's default follows the new bounds.
    ask.ClearHistory();
    // "abc" gives 0, stored as 0 - 1000 = -1000, and the empty answer keeps the maximum at 1100.
    // The step offered, (1100 - 0) / 10 = 110, shows that the new bounds count before the third
    // prompt.
    ask.AnswerInput("abc");
    ask.AnswerInput("");
    ask.AnswerInput("550");
    ImpostaAsse(ask, scene.Assi, Asse3D::X);
    EXPECT_EQ(scene.Assi.AsseX.LabelMin, -1000);
    EXPECT_EQ(ask.History()[2].defaultText, " 110");
    EXPECT_EQ(scene.Assi.AsseX.LabelStep, 550);
    scene.Picture.ClearCalls();
    DisegnaAsse(scene.Picture, scene.Assi, scene.Vista, scene.Modo, Asse3D::X, 1, 4, true, 1);
    EXPECT_EQ(Printed(scene.Picture), (std::vector<std::string>{"0.", "550.", "1100."}));

    // Z's title; an answer beyond the number range ends the prompts, keeping the minimum.
    ask.ClearHistory();
    ask.AnswerInput("90");
    ask.AnswerInput("1e400");
    // 1e400 is beyond a double. The minimum, 90 - 100 = -10, was stored before the second prompt
    // failed, and the step is no longer asked for.
    EXPECT_THROW(ImpostaAsse(ask, scene.Assi, Asse3D::Z), RuntimeError);
    EXPECT_EQ(ask.History().size(), 2u);
    EXPECT_EQ(ask.History()[0].title, "Z axis ( 80; 100)");
    EXPECT_EQ(scene.Assi.AsseZ.LabelMin, -10);
    EXPECT_EQ(scene.Assi.AsseZ.LabelMax, 0);
}

TEST(DecorazioniEvsTest, NorthArrow)
{
    VistaEvs v;
    v.DimensioneScena = 100;
    v.AmpiezzaX = 100;
    v.AmpiezzaY = 0;
    NordEvs nord;
    GeneraNordG(nord, v);
    float minX = nord.NordG[1].X;
    float maxX = minX;
    for (std::size_t i = 1; i <= 18; ++i)
    {
        EXPECT_FLOAT_EQ(nord.NordG[i].Y, 145) << i;
        minX = std::min(minX, nord.NordG[i].X);
        maxX = std::max(maxX, nord.NordG[i].X);
    }
    EXPECT_FLOAT_EQ(maxX - minX, 6.25f);
    EXPECT_FLOAT_EQ(nord.CentroNordX, -45);
    EXPECT_FLOAT_EQ(nord.CentroNordY, 145);

    Scene scene;
    scene.Load();
    GeneraNordG(nord, scene.Vista);
    // The load view looks along Y: the arrow lies edge-on, a horizontal line.
    DisegnaNordG(scene.Picture, nord, scene.Vista);
    auto lines = scene.Picture.CallsOf(Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].Points.size(), 18u);
    EXPECT_EQ(lines[0].ForeColor, kDarkBlue);
    for (const UserPoint& p : lines[0].Points)
    {
        EXPECT_EQ(p.Y, lines[0].Points[0].Y);
    }

    // Turned, the arrow shows; zoom and perspective leave its pixels alone.
    Obliqua(scene);
    // Draws the arrow for the view as it is at the time of the call, the scene being captured by
    // reference. Clearing first makes entry 0 the arrow just drawn; at(0) throws if there is none.
    const auto pixels = [&]
    {
        scene.Picture.ClearCalls();
        DisegnaNordG(scene.Picture, nord, scene.Vista);
        return scene.Picture.CallsOf(Kind::Polyline).at(0).Points;
    };
    const std::vector<UserPoint> seen = pixels();
    EXPECT_NE(seen[2].Y, seen[0].Y);
    for (const float zoom : {0.1f, 10.0f})
    {
        scene.Vista.Zoom = zoom;
        AggiornaZoom(scene.Vista);
        const std::vector<UserPoint> again = pixels();
        for (std::size_t k = 0; k < seen.size(); ++k)
        {
            EXPECT_EQ(again[k].X, seen[k].X);
            EXPECT_EQ(again[k].Y, seen[k].Y);
        }
    }
    ImpostaProspettiva(scene.Vista, 400, 300);
    EXPECT_EQ(pixels()[5].X, seen[5].X);

    // An overflow while sizing keeps the model's points from there on.
    VistaEvs huge = scene.Vista;
    // 1e300 fits a double but not the arrow's float coordinates, which end near 3.4e38. The values
    // 12 and 13 also show that sizing starts again from the model and not from the points sized
    // earlier.
    huge.AmpiezzaX = 1e300;
    GeneraNordG(nord, huge);
    EXPECT_FLOAT_EQ(nord.NordG[1].X, 12);
    EXPECT_FLOAT_EQ(nord.NordG[18].Y, 13);
}

TEST(DecorazioniEvsTest, CornerLabelsOutsideTheBox)
{
    Scene scene;
    scene.Load();
    EXPECT_EQ(EtichettaAngolo(scene.Assi, 1), " (1000.;4950.;100.) ");
    EXPECT_EQ(EtichettaAngolo(scene.Assi, 7), " (1100.;5050.;80.) ");

    // Turned: the leftmost outline corner would run into the box, so its label ends there;
    // the rightmost one starts at its corner. Upper corners are labelled above.
    Obliqua(scene);
    // Corners also rotates the scene's axes to the turned view. DisegnaLBL_Convex places its
    // labels by those rotated corners, so this call must stay ahead of it.
    std::vector<PuntoPixel> p = Corners(scene);
    DisegnaLBL_Convex(scene.Picture, scene.Assi, scene.Vista, scene.Modo);
    std::size_t leftmost = 1;
    std::size_t rightmost = 1;
    for (std::size_t k = 2; k <= 8; ++k)
    {
        leftmost = p[k].X < p[leftmost].X ? k : leftmost;
        rightmost = p[k].X > p[rightmost].X ? k : rightmost;
    }
    int checked = 0;
    for (const auto& call : scene.Picture.CallsOf(Kind::Print))
    {
        const double width = 7.0 * static_cast<double>(call.Text.size());
        for (const std::size_t k : {leftmost, rightmost})
        {
            if (call.Text == EtichettaAngolo(scene.Assi, static_cast<std::int16_t>(k)))
            {
                // A label of 20 characters, such as " (1000.;4950.;100.) ", is 140 pixels wide and
                // so starts 140 pixels left of the leftmost corner.
                EXPECT_DOUBLE_EQ(call.Coordinates[0], k == leftmost ? p[k].X - width : p[k].X);
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 2);

    // A corner that cannot be projected gets no label; the others are still written.
    EXPECT_EQ(scene.Picture.CallsOf(Kind::Print).size(), 7u);
    // Close to the largest float, so projecting this corner overflows. The value goes straight
    // into the rotated corner, since another RuotaAssi would replace it.
    scene.Assi.VerticiScatolaRuotati[7].X = 3e38f;
    scene.Picture.ClearCalls();
    EXPECT_NO_THROW(DisegnaLBL_Convex(scene.Picture, scene.Assi, scene.Vista, scene.Modo));
    const std::vector<std::string> texts = Printed(scene.Picture);
    EXPECT_FALSE(texts.empty());
    for (const std::string& t : texts)
    {
        EXPECT_NE(t, EtichettaAngolo(scene.Assi, 7));
    }
}

} // namespace
} // namespace resivo
