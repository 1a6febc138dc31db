/*
 * Exercises the 3D view from its window arithmetic to its BMP export, with no real timer or file
 * dialog. A VistaEvs holds the view's state: ImpostaFinestra derives the window from the scene and
 * picture size, and the tests run it before AggiornaZoom and ImpostaProspettiva on the same scene.
 * CambiaIngrandimento changes the magnification in that state, and a following ConfiguraEVS
 * carries it into the LayoutEvs. The redraw and export tests pass callbacks that record or count
 * calls, so both order and number can be checked. Each test builds its own objects, so none
 * depends on another having run.
 */
#include "view3d/VistaEvs.h"
#include "view3d/EsportaImmagine3D.h"
#include "view3d/LayoutEvs.h"

#include "common/Error.h"
#include "platform/FileDialog.h"
#include "platform/RecordingPicture.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

// The scene of the two crossing fixtures: X 0..100, Y -50..50, Z -20..0, on an 800 x 600
// picture.
VistaEvs SceneOfTwoLines()
{
    VistaEvs v;
    v.ScenaXMin = 0;
    v.ScenaXMax = 100;
    v.ScenaYMin = -50;
    v.ScenaYMax = 50;
    v.ScenaZMin = -20;
    v.ScenaZMax = 0;
    // The centre must stay the midpoint of the extents above, for example (-20 + 0) / 2 = -10 for
    // Z, because the expected windows are symmetric around it.
    v.CentroX = 50;
    v.CentroY = 0;
    v.CentroZ = -10;
    v.PixelDestra = 800;
    v.PixelBasso = 600;
    return v;
}

TEST(VistaEvsTest, WindowsOfTheSceneAndTheirZoom)
{
    // The largest extent, 100, sets the window height: -10 ± 50 gives Z -60..40. The width follows
    // the picture's shape, 100 * 800 / 600 = 133.33, so X runs 50 ± 66.67.
    VistaEvs v = SceneOfTwoLines();
    int arrowSized = 0;
    ImpostaFinestra(v, [&] { ++arrowSized; });
    EXPECT_FLOAT_EQ(v.DimensioneScena, 100);
    EXPECT_FLOAT_EQ(v.DimensioneMin, 20);
    EXPECT_NEAR(v.FinestraXMin, -16.6667, 1e-4);
    EXPECT_NEAR(v.FinestraXMax, 116.6667, 1e-4);
    EXPECT_FLOAT_EQ(v.FinestraZMin, -60);
    EXPECT_FLOAT_EQ(v.FinestraZMax, 40);
    EXPECT_EQ(arrowSized, 1);
    EXPECT_TRUE(v.FinestraImpostata);

    AggiornaZoom(v);
    EXPECT_FLOAT_EQ(v.VistaZMin, -60);
    // The upper Z edge of the view lies 10 above FinestraZMax, while the other two edges checked
    // here equal those of the window.
    EXPECT_FLOAT_EQ(v.VistaZMax, 50);
    EXPECT_NEAR(v.VistaXMin, -16.6667, 1e-4);

    // A picture twice as wide as high gives a window twice DimensioneScena wide.
    v.PixelDestra = 1200;
    ImpostaFinestra(v);
    EXPECT_FLOAT_EQ(v.FinestraXMax - v.FinestraXMin, 200);

    // A picture of no height stops before the X edges and the arrow.
    VistaEvs flat = SceneOfTwoLines();
    flat.PixelBasso = 0;
    ImpostaFinestra(flat, [&] { ++arrowSized; });
    EXPECT_FLOAT_EQ(flat.FinestraZMin, -60);
    EXPECT_FLOAT_EQ(flat.FinestraXMin, 0);
    EXPECT_FALSE(flat.FinestraImpostata);
    EXPECT_EQ(arrowSized, 1);
}

TEST(VistaEvsTest, PerspectiveFromTheGuidesInTheMiddle)
{
    VistaEvs v = SceneOfTwoLines();
    ImpostaFinestra(v);
    // Pixel 400, 300 is the middle of the 800 x 600 picture. In X that maps to 50, the middle of
    // the window, but the expected Z is -20, ten below the window's middle of -10.
    ImpostaProspettiva(v, 400, 300);
    EXPECT_FLOAT_EQ(v.PuntoFugaX, 50);
    EXPECT_FLOAT_EQ(v.PuntoFugaZ, -20);
    EXPECT_FLOAT_EQ(v.DistanzaVista, 150);

    // No picture: nothing set, no failure.
    VistaEvs empty;
    ImpostaProspettiva(empty, 0, 0);
    EXPECT_EQ(empty.DistanzaVista, 0);
}

TEST(VistaEvsTest, AngleButtonsStopOrWrapAtTheirLimits)
{
    VistaEvs v;
    v.Theta = 0;
    std::string shown;
    // 400 presses are more than enough to reach the limit, so the surplus ones show that Phi stays
    // at exactly minus one full turn instead of wrapping as Theta does.
    for (int i = 0; i < 400; ++i)
    {
        shown = PremiPulsanteAngolo(v, PulsanteAngolo::LeftPhi);
    }
    EXPECT_EQ(v.Phi, -kDuePiVista);
    EXPECT_EQ(shown, "-360.");

    // Theta going down wraps to 0 on the first step below -720 degrees.
    int steps = 0;
    // Theta starts at 0, the same value that ends the loop, so the first press has to come before
    // the test. The cap of 1000 ends the loop if the wrap never happens.
    do
    {
        PremiPulsanteAngolo(v, PulsanteAngolo::LeftTheta);
        ++steps;
    } while (v.Theta != 0 && steps < 1000);
    // About 720 steps of one degree, as the summed steps round.
    EXPECT_NEAR(steps, 720, 1);
    EXPECT_EQ(PremiPulsanteAngolo(v, PulsanteAngolo::RightGamma), "1.");
}

TEST(VistaEvsTest, TypedAnglesAndZoom)
{
    struct Case
    {
        const char* Text;
        const char* Shown;
        double Degrees;
    };
    // Text outside -360..360 and text that is no number both give 0, while the limit -360 itself
    // is kept and blanks around a number are ignored.
    const std::vector<Case> angles = {{"400", "0.", 0},
                                      {"-360", "-360.", -360},
                                      {"abc", "0.", 0},
                                      {"  90 ", "90.", 90},
                                      {"-400", "0.", 0}};
    for (const Case& c : angles)
    {
        // Starting from 1 rather than 0 makes the cases that expect 0 prove that the angle was
        // really written.
        double angle = 1;
        EXPECT_EQ(ImpostaAngoloTesto(angle, c.Text), c.Shown) << c.Text;
        EXPECT_NEAR(angle * 180 / kPiVista, c.Degrees, 1e-9) << c.Text;
    }
    double kept = 1;
    // 1e400 is beyond the range of a double, so it throws instead of becoming 0, and the angle
    // keeps its old value.
    EXPECT_THROW(ImpostaAngoloTesto(kept, "1e400"), RuntimeError);
    EXPECT_EQ(kept, 1);

    // Numbers are clamped to 0.1..10, and text that is no number ends at the lower limit.
    const std::vector<std::pair<const char*, const char*>> zooms = {
        {"0.05", "0.1"}, {"25", "10."}, {"abc", "0.1"}, {"2.5", "2.5"}};
    for (const auto& [text, shown] : zooms)
    {
        VistaEvs v;
        EXPECT_EQ(ImpostaZoomTesto(v, text), shown) << text;
    }
    VistaEvs v;
    v.Zoom = 3;
    EXPECT_THROW(ImpostaZoomTesto(v, "1e400"), RuntimeError);
    // 1e39 fits in a double but exceeds the largest float, about 3.4e38, so it must be refused as
    // well, leaving Zoom at 3.
    EXPECT_THROW(ImpostaZoomTesto(v, "1e39"), RuntimeError);
    EXPECT_EQ(v.Zoom, 3);

    VistaEvs z;
    EXPECT_EQ(DiminuisciZoom(z), "0.89");
    z.Zoom = 10;
    EXPECT_EQ(AumentaZoom(z), "10.");
    z.Zoom = 0.1f;
    DiminuisciZoom(z);
    EXPECT_NEAR(z.Zoom, 0.1f, 1e-6);
}

TEST(VistaEvsTest, MagnificationWithinItsLimitsAndThePictureLimit)
{
    struct Case
    {
        std::int16_t Start;
        std::int16_t Code;
        std::int16_t X;
    };
    // Code 1 doubles X up to 16 and code 2 halves it down to 1; code 5 leaves X alone. A step that
    // meets a limit still returns true, so false is not a sign of an unchanged value.
    for (const Case& c : std::vector<Case>{{1, 2, 1}, {16, 1, 16}, {4, 2, 2}, {2, 1, 4}, {3, 5, 3}})
    {
        VistaEvs v;
        v.IngrandimentoX = c.Start;
        EXPECT_TRUE(CambiaIngrandimento(v, c.Code, 100, 100));
        EXPECT_EQ(v.IngrandimentoX, c.X) << c.Start << " " << c.Code;
    }
    // 16 x 16 of a full-screen container would pass the picture limit: refused.
    VistaEvs v;
    v.IngrandimentoX = 16;
    v.IngrandimentoY = 8;
    // Code 3 would double Y from 8 to 16, asking for a picture of 30720 x 17280 pixels. The
    // refusal must leave the old factor in place.
    EXPECT_FALSE(CambiaIngrandimento(v, 3, 1920, 1080));
    EXPECT_EQ(v.IngrandimentoY, 8);

    RipristinaVista(v);
    AzzeraIngrandimento(v);
    EXPECT_EQ(v.Theta, kPiVista);
    EXPECT_EQ(v.IngrandimentoX, 1);
    EXPECT_EQ(v.ScorrimentoX, 0);
}

// A window whose container is 800 x 600 pixels when the picture is not magnified.
LayoutEvs Window800x600()
{
    LayoutEvs layout;
    // One pixel is 15 layout units. The extra 90 and 400 are the parts of the window that do not
    // belong to the container.
    layout.Width = 800 * 15 + 90;
    layout.Height = 600 * 15 + 400;
    return layout;
}

TEST(LayoutEvsTest, ScrollBarsOnlyWhileMagnified)
{
    LayoutEvs layout = Window800x600();
    VistaEvs v;
    ConfiguraEVS(layout, v);
    EXPECT_EQ(v.PixelDestra, 800);
    EXPECT_EQ(v.PixelBasso, 600);
    EXPECT_FALSE(layout.HSB.Visible);
    EXPECT_EQ(layout.GridFile.Top, 0);
    EXPECT_EQ(layout.GridFile.Height, 2040);
    // The guide lines are placed at the middle of the picture, in pixels: 600 / 2 and 800 / 2.
    EXPECT_EQ(layout.Xln.Y1, 300);
    EXPECT_EQ(layout.Yln.X1, 400);

    ASSERT_TRUE(CambiaIngrandimento(v, 1, 800, 600));
    ConfiguraEVS(layout, v);
    EXPECT_TRUE(layout.HSB.Visible);
    EXPECT_TRUE(layout.VSB.Visible);
    EXPECT_EQ(layout.TreDpic.Width, 2 * layout.TreDCont.Width);

    // At the end of the scroll range the picture's right edge meets the container's. With a
    // picture twice as wide, Left is then minus one container width.
    layout.HSBValue = kScorrimentoMassimo;
    AggiustaFinestra(layout, v);
    EXPECT_DOUBLE_EQ(layout.TreDpic.Left + layout.TreDpic.Width, layout.TreDCont.Width);

    // HSBValue was last set to its maximum here, yet without magnification the picture must return
    // to 0, 0, or part of it would stay out of sight with no bar to bring it back.
    AzzeraIngrandimento(v);
    ConfiguraEVS(layout, v);
    EXPECT_FALSE(layout.HSB.Visible);
    EXPECT_EQ(layout.TreDpic.Left, 0);
    EXPECT_EQ(layout.TreDpic.Top, 0);

    // A window shrunk to nothing gives sizes of 0, not negative ones.
    layout.Width = 0;
    layout.Height = 0;
    ConfiguraEVS(layout, v);
    EXPECT_EQ(layout.TreDCont.Width, 0);
    EXPECT_EQ(layout.TreDCont.Height, 0);
    EXPECT_EQ(v.PixelBasso, 0);
}

TEST(LayoutEvsTest, FullRedrawWaitsForTheButtonRelease)
{
    ManualTimers timers;
    std::unique_ptr<Timer> timer2 = timers.CreateTimer();
    timer2->SetInterval(50);
    VistaEvs v;
    bool held = true;
    std::vector<std::string> steps;
    // The steps are, in order, layout, quick drawing, full drawing and the question whether the
    // button is held. The last reads held by reference, so changing that variable acts as the
    // release.
    PassiRidisegno passi{[&] { steps.push_back("layout"); }, [&] { steps.push_back("quick"); },
                         [&] { steps.push_back("full"); }, [&] { return held; }};
    timer2->SetTick([&] { Timer2_Timer(v, *timer2, passi); });

    Form_Resize(v, *timer2, passi);
    Form_Resize(v, *timer2, passi);
    // Four intervals of 50 pass with the button held; the ticks add no step, and
    // RidisegnoDifferito records that the full drawing is still owed.
    timers.Advance(200);
    EXPECT_EQ(steps, (std::vector<std::string>{"layout", "quick", "layout", "quick"}));
    EXPECT_TRUE(v.RidisegnoDifferito);

    held = false;
    timers.Advance(50);
    EXPECT_EQ(steps.back(), "full");
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "full"), 1);
    EXPECT_FALSE(v.RidisegnoDifferito);
    EXPECT_FALSE(timer2->Enabled());

    // A resize with the button up (a maximise, the window shown again) draws the quick
    // picture at once and the full one at the next tick, once.
    steps.clear();
    Form_Resize(v, *timer2, passi);
    timers.Advance(100);
    // The second layout belongs to the tick, which lays out again before the full drawing. The
    // timer was disabled before this resize, so Form_Resize has to start it, and the tick that
    // draws stops it.
    EXPECT_EQ(steps, (std::vector<std::string>{"layout", "quick", "layout", "full"}));
    EXPECT_FALSE(timer2->Enabled());
}

TEST(EsportaImmagine3DTest, NumbersNamesAndSavesThePicture)
{
    EXPECT_EQ(NomeImmagine3D(1), "3DIMG01.BMP");
    EXPECT_EQ(NomeImmagine3D(100), "3DIMG100.BMP");

    test::TempFolder folder;
    ScriptedFileDialog dialogs;
    SaveOpen dialogo(dialogs);
    dialogo.SetDialogTitle("Earlier title");
    std::string filters;
    // Fourteen filter entries are needed so that index 13, used below, names an existing one.
    for (int i = 1; i <= 14; ++i)
    {
        filters += "Type " + std::to_string(i) + " ; *.T" + std::to_string(i) + ";";
    }
    dialogo.SetFilter(filters);
    RecordingPicture picture(8, 6);
    std::int32_t numero = 0;
    int redraws = 0;
    dialogs.Cancel();
    // A cancelled dialog is not a failure, so the result is empty, as after a successful save. The
    // number is still used up, which is why the next proposed name is 3DIMG02.BMP, and the redraw
    // callback runs in both cases.
    EXPECT_FALSE(EsportaBMP(numero, dialogo, picture, [&] { ++redraws; }));
    const std::string path = (folder.Path() / "view.bmp").string();
    dialogs.Choose(std::vector<std::string>{path}, 13);
    EXPECT_FALSE(EsportaBMP(numero, dialogo, picture, [&] { ++redraws; }));
    ASSERT_EQ(dialogs.Requests().size(), 2u);
    EXPECT_EQ(dialogs.Requests()[0].PresetName, "3DIMG01.BMP");
    EXPECT_EQ(dialogs.Requests()[1].PresetName, "3DIMG02.BMP");
    EXPECT_EQ(dialogs.Requests()[1].FilterIndex, 13);
    EXPECT_EQ(dialogs.Requests()[1].Title, "Earlier title");
    EXPECT_EQ(redraws, 2);
    std::ifstream saved(path, std::ios::binary);
    std::string head(2, '\0');
    saved.read(head.data(), 2);
    EXPECT_EQ(head, "BM");
    // The file is 54 bytes of headers plus 6 rows of 8 pixels at 3 bytes each; 24 is already a
    // multiple of 4, so the rows need no padding.
    EXPECT_EQ(std::filesystem::file_size(path), 54u + 6u * 24u);

    // The folder does not exist, so the save fails and the error comes back as text rather than as
    // an exception. The empty redraw callback is accepted too.
    dialogs.Choose(std::vector<std::string>{(folder.Path() / "missing" / "x.bmp").string()}, 13);
    const auto failure = EsportaBMP(numero, dialogo, picture, {});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->rfind("Error Saving ", 0), 0u);
}

} // namespace
} // namespace resivo
