/*
 * Tests how mouse presses, moves and releases on the 3D picture turn, zoom and shift the view or
 * set its vanishing point. The fixture wires the navigation object to real drawing and placement
 * procedures through a set of callbacks, and counts the full redraws among them. A drag is played
 * as one press and one move, so a test can look at the state in mid-drag before it sends the
 * release. Moves change the view and draw outlines; the release normally brings the full picture
 * back.
 */
#include "view3d/MouseEvs.h"

#include "ScenaFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace resivo
{
namespace
{

using test::Scene;
using Kind = RecordingPicture::CallKind;

// The two-section scene at its load view with the drag wired to the core procedures; counts
// the full redraws and remembers the panels' visibility.
struct Drag
{
    Scene S;
    MouseEvs Mouse;
    bool SliceGenerate = false;
    int Redraws = 0;
    bool Panels = true;
    // Declared last because its initialiser uses the members above. The tests read Mouse, the view
    // and the layout directly after each event, so Nav works on these objects themselves.
    NavigazioneEvs Nav{Mouse, S.Vista, S.Layout, SliceGenerate, Passi()};

    Drag()
    {
        S.Load();
        S.Caselle.AxesChk = 1;
    }

    PassiMouse Passi()
    {
        PassiMouse p;
        p.GeneraSlice = [this]
        { GeneraSlice(S.Store, S.Cella(), S.Assi, S.Vista, S.Modo, S.NumColonne3D); };
        // The zoom is applied after the window is set, since the visible range is derived from the
        // window's.
        p.ImpostaFinestra = [this]
        {
            ImpostaFinestra(S.Vista);
            AggiornaZoom(S.Vista);
        };
        p.CreaFourArrayRaw2 = [this] { S.Build(); };
        p.RuotaSlices = [this] { RuotaSlices(S.Store, S.Vista); };
        p.DisegnaSlices = [this] { DisegnaSlices(S.Picture, S.Store, S.Cella(), S.Vista, S.Modo); };
        p.RuotaAssi = [this] { RuotaAssi(S.Assi, S.Vista, S.Connessioni); };
        p.DisegnaAssiDietro = [this]
        { DisegnaAssiDietro(S.Picture, S.Assi, S.Vista, S.Modo, S.Connessioni); };
        p.DisegnaAssiAvanti = [this]
        { DisegnaAssiAvanti(S.Picture, S.Assi, S.Vista, S.Modo, S.Connessioni); };
        p.DisegnaImmagineQ = [this]
        {
            // Counts full redraws alone; the outlines drawn during a drag go through the separate
            // steps above.
            ++Redraws;
            ImmagineEvs immagine = S.Immagine();
            DisegnaImmagineQ(immagine);
        };
        p.Pulisci = [this] { S.Picture.Box(0, 0, 800, 600, Rgb(255, 255, 255), true); };
        // Panels starts as true, so finding it false proves that the code asked for the panels to
        // be hidden.
        p.MostraPannelli = [this](bool shown) { Panels = shown; };
        return p;
    }

    void Run(std::int16_t button, std::int16_t shift, float x0, float y0, float x1, float y1)
    {
        // Nav has its own copy of the tick boxes, so the scene's axes setting is carried over
        // before each drag. The other controls keep what the test gave them.
        Nav.Controlli.AxesChk = S.Caselle.AxesChk;
        // No release is sent here; a test that wants the full redraw sends it afterwards.
        Nav.TreDpic_MouseDown(button, shift, x0, y0);
        Nav.TreDpic_MouseMove(button, shift, x1, y1);
    }
};

TEST(MouseEvsTest, RotationDragTurnsTheAngles)
{
    struct Case
    {
        const char* Name;
        std::int16_t Shift;
        std::int16_t PhiChk;
        float X0, Y0, X1, Y1;
        double Theta, Gamma, Phi;
    };
    const double pi = kPiVista;
    const std::vector<Case> cases = {
        {"across the width", 0, 1, 0, 300, 800, 300, pi, 0, pi},
        {"phi not allowed", 0, 0, 0, 300, 800, 300, pi, 0, 0},
        {"300 px down", 0, 1, 400, 100, 400, 400, pi / 2, 0, 0},
        {"300 px down with Alt", kAlt, 1, 400, 100, 400, 400, pi, pi / 2, 0},
        {"Shift turns nothing", kMaiuscole, 1, 0, 100, 800, 400, pi, 0, 0},
        {"out of the picture, no wrap", 0, 1, 400, 0, 400, 2400, pi - 4 * pi, 0, 0},
    };
    // The loaded view has Theta at pi. A full width of 800 pixels turns Phi by pi, a full height
    // of 600 takes pi off Theta: 300 pixels down leave pi / 2, and 2400 pixels leave pi - 4 pi,
    // not folded back into one turn. Alt sends the vertical movement to Gamma, and a cleared
    // PhiChk blocks the horizontal one.
    for (const Case& c : cases)
    {
        Drag d;
        d.Nav.Controlli.PhiChk = c.PhiChk;
        d.Run(kTastoSinistro, c.Shift, c.X0, c.Y0, c.X1, c.Y1);
        EXPECT_NEAR(d.S.Vista.Theta, c.Theta, 1e-12) << c.Name;
        EXPECT_NEAR(d.S.Vista.Gamma, c.Gamma, 1e-12) << c.Name;
        EXPECT_NEAR(d.S.Vista.Phi, c.Phi, 1e-12) << c.Name;
        // Outlines only while dragging, the picture redrawn all the same.
        EXPECT_TRUE(d.S.Picture.CallsOf(Kind::PolygonPixels).empty()) << c.Name;
        EXPECT_FALSE(d.S.Picture.CallsOf(Kind::Polyline).empty()) << c.Name;
        EXPECT_FALSE(d.Panels);
        d.Nav.TreDpic_MouseUp(kTastoSinistro, 0, c.X1, c.Y1);
        EXPECT_EQ(d.Redraws, 1) << c.Name;
        // The count is the same in each case, even with Shift, where no angle changed: the release
        // draws the coloured cells whatever the drag did.
        EXPECT_EQ(d.S.Picture.CallsOf(Kind::PolygonPixels).size(), 352u) << c.Name;
        EXPECT_FALSE(d.Mouse.AngoliVisibili);
    }

    Drag d;
    d.Run(kTastoSinistro, 0, 400, 100, 400, 400);
    // The labels show degrees, so the pi / 2 reached here reads 90 with its decimal point kept.
    EXPECT_EQ(d.Mouse.thetalbl, "Theta= 90.");
    EXPECT_EQ(d.Mouse.philbl, "Phi= 0.");
    EXPECT_EQ(d.Mouse.Thetatxt, "90.");
    EXPECT_TRUE(d.Mouse.AngoliVisibili);
    // The flag starts as false in the fixture, so the drag itself has set it.
    EXPECT_TRUE(d.SliceGenerate);
}

TEST(MouseEvsTest, ZoomPanAndPerspectiveDrags)
{
    // 600 is the picture's lower edge and 5000 lies far outside; both must stop at the upper limit
    // of 10.
    for (const float to : {600.0f, 5000.0f})
    {
        Drag d;
        d.Run(kTastoDestro, 0, 400, 300, 400, to);
        EXPECT_FLOAT_EQ(d.S.Vista.Zoom, 10) << to;
        EXPECT_EQ(d.Mouse.Zoomlbl, "Zoom= 10.");
        EXPECT_EQ(d.Mouse.Zoomtxt, "10.");
        EXPECT_TRUE(d.Mouse.ZoomlblVisibile);
        // The visible range is the window's multiplied by the zoom, so it must be ten times as
        // wide.
        EXPECT_FLOAT_EQ(d.S.Vista.VistaXMax - d.S.Vista.VistaXMin,
                        10 * (d.S.Vista.FinestraXMax - d.S.Vista.FinestraXMin));
        d.Nav.TreDpic_MouseUp(kTastoDestro, 0, 400, to);
        EXPECT_EQ(d.Redraws, 1);
    }

    // Two Ctrl-drags of 80 px each start again from the centred window.
    Drag d;
    for (int k = 0; k < 2; ++k)
    {
        d.Run(kTastoSinistro, kControllo, 100, 100, 180, 100);
        EXPECT_EQ(d.Mouse.MousePointer, PuntatoreEvs::Spostamento);
        d.Nav.TreDpic_MouseUp(kTastoSinistro, kControllo, 180, 100);
        EXPECT_EQ(d.Mouse.MousePointer, PuntatoreEvs::Croce);
    }
    // Read after the second drag. If the shifts added up, the edge would have moved by 160 pixels'
    // worth instead of 80, a tenth of the width.
    EXPECT_NEAR(d.S.Vista.FinestraXMin, -26.6667, 1e-4);
    EXPECT_EQ(d.Redraws, 2);

    // Hovering at the top shows the list and the panel, lower hides them.
    d.Nav.TreDpic_MouseMove(0, 0, 300, 10);
    EXPECT_TRUE(d.Panels);
    d.Nav.TreDpic_MouseMove(0, 0, 300, 20);
    EXPECT_FALSE(d.Panels);

    // Perspective: Shift+left moves the guides; releasing with Shift sets the vanishing point
    // and draws nothing.
    d.Nav.Controlli.Popt = true;
    const float centre = d.S.Vista.PuntoFugaX;
    d.Run(kTastoSinistro, kMaiuscole, 400, 300, 200, 150);
    EXPECT_TRUE(d.S.Layout.Xln.Visible);
    // The guides cross at the pointer, 200 across and 150 down, and the vertical one reaches the
    // picture's lower edge at 600.
    EXPECT_EQ(d.S.Layout.Yln.X1, 200);
    EXPECT_EQ(d.S.Layout.Yln.Y2, 600);
    EXPECT_EQ(d.S.Layout.Xln.Y1, 150);
    d.Nav.TreDpic_MouseUp(kTastoSinistro, kMaiuscole, 200, 150);
    EXPECT_NE(d.S.Vista.PuntoFugaX, centre);
    // Still the two redraws of the Ctrl-drags: setting the vanishing point adds none.
    EXPECT_EQ(d.Redraws, 2);
    EXPECT_FALSE(d.S.Layout.Xln.Visible);
    // In the orthogonal view the same release is an ordinary one.
    d.Nav.Controlli.Popt = false;
    const float fuga = d.S.Vista.PuntoFugaX;
    d.Run(kTastoSinistro, kMaiuscole, 400, 300, 200, 150);
    d.Nav.TreDpic_MouseUp(kTastoSinistro, kMaiuscole, 200, 150);
    EXPECT_EQ(d.S.Vista.PuntoFugaX, fuga);
    EXPECT_EQ(d.Redraws, 3);

    // A picture of no size: the drag stops quietly at its first division.
    Drag none;
    // The pixel span becomes 0, and the drag divides by it to turn pixels into angles or shifts.
    none.S.Vista.PixelDestra = none.S.Vista.PixelSinistra;
    none.Run(kTastoSinistro, 0, 0, 300, 80, 300);
    EXPECT_EQ(none.S.Vista.Phi, 0);
    none.Run(kTastoSinistro, kControllo, 0, 300, 80, 300);
    none.Nav.TreDpic_MouseUp(kTastoSinistro, 0, 0, 0);
    // Neither drag reached an angle or a shift, yet the single release still makes its full
    // redraw.
    EXPECT_EQ(none.Redraws, 1);

    // An empty store: every drag runs through and draws nothing but the box.
    Drag empty;
    empty.S.Store.NumSlice = 0;
    // One row is left, the heading, so the list agrees with the store, which now holds no slices.
    empty.S.Grid.resize(1);
    for (const std::int16_t button : {kTastoSinistro, kTastoDestro})
    {
        // The end point lies far outside the picture, so limits and an empty scene are tested
        // together.
        empty.Run(button, 0, 10, 10, 5000, -5000);
        empty.Nav.TreDpic_MouseUp(button, 0, 5000, -5000);
    }
    EXPECT_EQ(empty.Redraws, 2);
}

} // namespace
} // namespace resivo
