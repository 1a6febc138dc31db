/*
 * Checks the operations that change slice values on the user's answers, the slide show, and mesh
 * builders with a simpler picture routine. Scripted prompts stand in for the user, a counter for
 * the rebuild of the scene, and a recording picture for the screen. Store supplies small slices of
 * known size, so the expected results can be worked out by hand. Answers must be queued before the
 * operation that asks for them is called.
 */
#include "view3d/ValoriEvs.h"
#include "view3d/CostruttoriEvs.h"
#include "view3d/SlideShowEvs.h"

#include "common/LogScale.h"
#include "platform/RecordingPicture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

// A store of `slices` slices of nx x ny nodes, its corners along X at Y 0 from X 0 to 10 nx,
// top Z 0 and bottom Z -10; every node 1 unless `value` says otherwise.
SliceStore Store(int slices, int nx, int ny)
{
    SliceStore s;
    s.NumSlice = static_cast<std::int16_t>(slices);
    s.NumColonneSlice = static_cast<std::int16_t>(nx);
    s.NumRigheSlice = static_cast<std::int16_t>(ny);
    // Takes its sizes from the three counts, so they are set first. It also makes room for slice
    // 0, which the time-lapse tests use.
    DimensionaStorePerFinestre(s);
    for (int k = 1; k <= slices; ++k)
    {
        s.VerticiSlice.At(k, 0) = {float(nx), float(ny), 0, 0};
        s.VerticiSlice.At(k, 1) = {0, 0, 0, 0};
        s.VerticiSlice.At(k, 2) = {10.0f * nx, 0, 0, 0};
        for (int c = 1; c <= nx; ++c)
        {
            s.ValoriSlice.At(k, 0, c) = 0;
            s.ValoriSlice.At(k, -1, c) = -10;
            for (int r = 1; r <= ny; ++r)
            {
                s.ValoriSlice.At(k, r, c) = 1;
            }
        }
    }
    return s;
}

class ValoriEvsTest : public ::testing::Test
{
protected:
    // messaggi_ is already built when this body runs, since members are initialised before it.
    ValoriEvsTest() { ImpostaMessaggi(messaggi_); }

    // Queues the answers in the order they will be asked, X first and then Z, and counts the
    // rebuild that follows a change.
    bool Smooth(SliceStore& s, std::vector<std::string> answers)
    {
        for (std::string& a : answers)
        {
            prompts_.AnswerInput(std::move(a));
        }
        return SmoothI(s, prompts_, messaggi_, [this] { ++rebuilt_; });
    }

    ScriptedPrompts prompts_;
    TabellaMessaggi messaggi_ = NuovaTabellaMessaggi();
    int rebuilt_ = 0;
};

TEST_F(ValoriEvsTest, SmoothingWeighsTheNonZeroNeighboursByDistance)
{
    SliceStore s = Store(1, 3, 1);
    for (int c = 1; c <= 3; ++c)
    {
        s.ValoriSlice.At(1, 1, c) = static_cast<float>(c);
    }
    ASSERT_TRUE(Smooth(s, {"1", "0"}));
    // The figures fit a weight of 1 for the node itself and 1/2 for a neighbour one step away: (1
    // + 2 / 2) / 1.5 = 1.3333. The middle node stays at 2 because it is averaged from the old
    // values; with the new 1.3333 on its left it would come to 2.083.
    EXPECT_NEAR(s.ValoriSlice.At(1, 1, 1), 1.3333, 1e-4);
    EXPECT_NEAR(s.ValoriSlice.At(1, 1, 2), 2.0, 1e-6);
    EXPECT_NEAR(s.ValoriSlice.At(1, 1, 3), 2.6667, 1e-4);
    EXPECT_EQ(rebuilt_, 1);
    ASSERT_EQ(prompts_.History().size(), 2u);
    EXPECT_EQ(prompts_.History()[0].text, "N. point X");
    EXPECT_EQ(prompts_.History()[0].title, "X Amplitude");
    EXPECT_EQ(prompts_.History()[0].defaultText, "2");
    EXPECT_EQ(prompts_.History()[1].title, "Z Amplitude");

    // A zero stays zero and pulls nobody down; the tops and bottoms are not touched.
    SliceStore z = Store(1, 3, 1);
    // The values are now 1, 0, 4. If the empty node counted, the first would fall to 1 / 1.5 =
    // 0.67; since it does not, both outer nodes have just themselves to average.
    z.ValoriSlice.At(1, 1, 2) = 0;
    z.ValoriSlice.At(1, 1, 3) = 4;
    ASSERT_TRUE(Smooth(z, {"1", "0"}));
    EXPECT_FLOAT_EQ(z.ValoriSlice.At(1, 1, 1), 1);
    EXPECT_FLOAT_EQ(z.ValoriSlice.At(1, 1, 2), 0);
    EXPECT_FLOAT_EQ(z.ValoriSlice.At(1, 1, 3), 4);
    EXPECT_FLOAT_EQ(z.ValoriSlice.At(1, -1, 3), -10);
}

TEST_F(ValoriEvsTest, SmoothingAnswers)
{
    struct Case
    {
        std::vector<std::string> answers;
        bool changed;
    };
    // "abc" reads as 0; "" cancels; "-2" and a number beyond 16 bits change nothing.
    const std::vector<Case> cases = {
        {{"0", "0"}, false}, {{"abc", "0"}, false},      {{""}, false},
        {{"2", ""}, false},  {{"-2", "1"}, false},       {{"99999", "1"}, false},
        {{"1", "0"}, true},  {{"30000", "30000"}, true},
    };
    for (const Case& c : cases)
    {
        SliceStore s = Store(1, 4, 3);
        s.ValoriSlice.At(1, 1, 1) = 5;
        // A full copy to compare with, since smoothing works in place.
        const SliceStore before = s;
        // New prompts for each case, so an answer left over from one case cannot serve the next.
        ScriptedPrompts prompts;
        for (const std::string& a : c.answers)
        {
            prompts.AnswerInput(a);
        }
        SmoothI(s, prompts, messaggi_, {});
        const bool changed =
            !std::equal(s.ValoriSlice.begin(), s.ValoriSlice.end(), before.ValoriSlice.begin());
        EXPECT_EQ(changed, c.changed) << c.answers[0];
    }
    // "30000" takes the whole slice, so every node gets a mean of all twelve.
    SliceStore s = Store(1, 4, 3);
    s.ValoriSlice.At(1, 1, 1) = 13;
    Smooth(s, {"30000", "30000"});
    // The node farthest from the 13. An even mean of the twelve would be (13 + 11) / 12 = 2, but
    // the 13 weighs least from here, so the result stays between 1 and 2.
    float last = s.ValoriSlice.At(1, 3, 4);
    EXPECT_GT(last, 1.0f);
    EXPECT_LT(last, 2.0f);
}

TEST_F(ValoriEvsTest, CellShapeCyclesAndTimeLapseTakesItsReference)
{
    StatoValoriEvs stato;
    std::vector<float> shapes;
    for (int k = 0; k < 5; ++k)
    {
        // Each call adds 0.5 and then redraws; after 2 the value goes back to 0, which makes a
        // round of five shapes.
        RettangoloTrapezio(stato, [&] { shapes.push_back(stato.RiduzioneTrapezio); });
    }
    EXPECT_EQ(shapes, (std::vector<float>{0.5f, 1, 1.5f, 2, 0}));

    // An answer outside 1 to 3 is moved to the nearest slice that exists, and a leading blank does
    // no harm.
    for (const auto& [answer, reference] :
         std::vector<std::pair<std::string, int>>{{"99", 3}, {"0", 1}, {"-4", 1}, {" 2", 2}})
    {
        // A new state for each answer, because a second call on the same one would switch the
        // display off.
        StatoValoriEvs t;
        SliceStore s = Store(3, 2, 2);
        prompts_.AnswerInput(answer);
        TmLps(t, s, prompts_, true, [this] { ++rebuilt_; });
        EXPECT_TRUE(t.ModoTimeLapse);
        EXPECT_EQ(t.SliceRiferimento, reference) << answer;
    }
    EXPECT_EQ(prompts_.History().back().text, "Slice n.");
    EXPECT_EQ(prompts_.History().back().title, "Set Reference");
    EXPECT_EQ(prompts_.History().back().defaultText, " 1");

    // Cancel leaves the display on without a rebuild; the next call switches it off.
    StatoValoriEvs t;
    SliceStore s = Store(3, 2, 2);
    rebuilt_ = 0;
    prompts_.CancelInput();
    TmLps(t, s, prompts_, true, [this] { ++rebuilt_; });
    EXPECT_TRUE(t.ModoTimeLapse);
    EXPECT_EQ(rebuilt_, 0);
    // No answer is queued for this call, as switching off asks nothing; it does rebuild the scene.
    TmLps(t, s, prompts_, true, [this] { ++rebuilt_; });
    EXPECT_FALSE(t.ModoTimeLapse);
    EXPECT_EQ(rebuilt_, 1);
}

TEST_F(ValoriEvsTest, TimeLapseSpreadInPercentOfTheReference)
{
    // Three slices of log10 values: node (1, 1) holds 1, 1.1 and 2 times 10; node (1, 2) is
    // empty everywhere; node (2, 1) holds 0.1 three times.
    SliceStore s = Store(3, 2, 2);
    // Multiples of 10 in slices 1 to 3. They are stored as logs, so the spread has to be taken
    // after turning them back into plain values.
    const std::array<double, 3> factor = {1, 1.1, 2};
    for (int k = 1; k <= 3; ++k)
    {
        s.ValoriSlice.At(k, 1, 1) = static_cast<float>(std::log10(10 * factor[k - 1]));
        s.ValoriSlice.At(k, 1, 2) = 0;
        s.ValoriSlice.At(k, 2, 1) = static_cast<float>(std::log10(0.1));
    }
    StatoValoriEvs t;
    prompts_.AnswerInput("1");
    TmLps(t, s, prompts_, true, [this] { ++rebuilt_; });
    EXPECT_EQ(rebuilt_, 1);
    const double mean = (10 + 11 + 20) / 3.0;
    // The deviation divides by the number of slices: the squares average 207, less 13.667 squared
    // leaves 20.22, and the root is 4.497. Against the reference value of 10 that is 44.97
    // percent.
    const double sd = std::sqrt((100 + 121 + 400) / 3.0 - mean * mean);
    EXPECT_NEAR(s.ValoriSlice.At(0, 1, 1), 100 * sd / 10, 1e-3);
    EXPECT_FLOAT_EQ(s.ValoriSlice.At(0, 1, 2), 0);
    // The log of 0.1 is -1, which still counts as a value. Three equal values have no spread, so
    // the result is 0 up to rounding.
    EXPECT_NEAR(s.ValoriSlice.At(0, 2, 1), 0, 1e-3);
    // Slice 0 receives the result and needs a shape of its own to be drawn, so bottoms, counts and
    // corners are checked there as well.
    EXPECT_FLOAT_EQ(s.ValoriSlice.At(0, -1, 1), -10);
    EXPECT_FLOAT_EQ(s.VerticiSlice.At(0, 0).X, 2);
    EXPECT_FLOAT_EQ(s.VerticiSlice.At(0, 2).X, 20);
}

// Plays single steps written as key, start, increment and end. Blanks and lower case in the key
// are accepted, and a step that cannot be read draws nothing.
TEST(SlideShowEvsTest, StepsPlayTheirValues)
{
    EXPECT_FALSE(LeggiPassoMovie("PHI"));
    const auto p = LeggiPassoMovie(" zoom ; 1 : 0.5 : 3");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Chiave, "ZOOM");
    EXPECT_FLOAT_EQ(p->Passo, 0.5f);

    struct Case
    {
        const char* step;
        int drawn;
    };
    // The end value is drawn too: 1 to 3 by 0.5 makes 5 frames, and 1 down to 0 by -0.5 makes 3.
    // An increment of 0 draws once instead of running for ever, and one that leads away from the
    // end draws none.
    const std::vector<Case> cases = {
        {kPassoMovie, 64},     {"zoom ; 1 : 0.5 : 3", 5}, {"ZOOM;1:0:3", 1},
        {"THETA;0:-1:5", 0},   {"FOO;1:1:2", 0},          {"PHI", 0},
        {"GAMMA;1:-0.5:0", 3},
    };
    for (const Case& c : cases)
    {
        VistaEvs vista;
        double th = 0.5;
        double ga = 0;
        double ph = 0;
        float zo = 1;
        std::int32_t numero = 0;
        std::string nome;
        std::vector<double> values;
        PassiMovie passi;
        // Reads the view at the moment of drawing, so the step's value must already be in it.
        // Theta is not part of the sum.
        passi.DisegnaImmagineQ = [&] { values.push_back(vista.Zoom + vista.Phi + vista.Gamma); };
        EXPECT_EQ(SlideShow(c.step, 0, th, ga, ph, zo, vista, numero, nome, passi), c.drawn)
            << c.step;
        EXPECT_EQ(values.size(), static_cast<std::size_t>(c.drawn)) << c.step;
        // No picture is given to save from here, and the frame number stays at 0.
        EXPECT_EQ(numero, 0);
        if (std::string(c.step) == kPassoMovie)
        {
            EXPECT_NEAR(ph, 64 * 0.05, 1e-6);
            EXPECT_DOUBLE_EQ(th, 0.5);
        }
        if (std::string(c.step) == "zoom ; 1 : 0.5 : 3")
        {
            EXPECT_EQ(values, (std::vector<double>{1, 1.5, 2, 2.5, 3}));
            // The variable stops one increment beyond the last frame drawn, 3 + 0.5.
            EXPECT_FLOAT_EQ(zo, 3.5f);
        }
        if (std::string(c.step) == "ZOOM;1:0:3")
        {
            EXPECT_FLOAT_EQ(zo, 1);
        }
    }
}

// A script's first four lines set zoom, theta, gamma and phi, and the lines after them are steps.
// Frames are saved under a running number that the caller keeps between scripts.
TEST(SlideShowEvsTest, ScriptsSaveNumberedFramesWithoutReplacingFiles)
{
    TempFolder folder{"slideshow"};
    const std::string frames = folder.Path().string() + "/";
    const std::string script = folder.File("movie.txt");
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before it is played. Binary mode keeps the line ends exactly as written.
    std::ofstream(script, std::ios::binary) << "zoom=1\r\ntheta=3.1416\r\ngamma=0.25\r\nphi="
                                               "0\r\nTHETA;0:1:1\r\nbad\r\nPHI;0:0.5:0.5\r\n";
    RecordingPicture picture{20, 10};
    PassiMovie passi{[] {}, &picture, frames};
    VistaEvs vista;
    std::int32_t numero = 0;
    std::string nome;
    double gamma = 0;
    // The 3 matches the three lines after the first four, the unreadable one among them. Frames
    // are counted apart: THETA gives two, at 0 and 1, and PHI two, at 0 and 0.5.
    EXPECT_EQ(CreaSlideShow(script, gamma, vista, numero, nome, passi), 3);
    EXPECT_DOUBLE_EQ(gamma, 0.25);
    EXPECT_EQ(numero, 4);
    EXPECT_EQ(nome, "img4");
    for (int n = 1; n <= 4; ++n)
    {
        EXPECT_TRUE(std::filesystem::exists(frames + "img" + std::to_string(n) + ".bmp")) << n;
    }
    // A second script goes on numbering; a file already there is passed over.
    std::ofstream(frames + "img5.bmp") << "keep";
    EXPECT_EQ(CreaSlideShow(script, gamma, vista, numero, nome, passi), 3);
    // The four new frames take 6 to 9, because 5 is occupied.
    EXPECT_EQ(numero, 9);
    std::ifstream kept(frames + "img5.bmp");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");

    // A missing script, or one of three lines, plays nothing.
    EXPECT_EQ(CreaSlideShow(folder.File("none.txt"), gamma, vista, numero, nome, passi), 0);
    // Three lines do not even complete the four opening values.
    std::ofstream(folder.File("short.txt"), std::ios::binary) << "zoom=1\r\ntheta=0\r\ngamma=0\r\n";
    EXPECT_EQ(CreaSlideShow(folder.File("short.txt"), gamma, vista, numero, nome, passi), 0);
    EXPECT_EQ(numero, 9);

    // The user's own configuration folder is looked in first.
    EXPECT_EQ(PercorsoScriptMovie(folder.File("Resivo.cnf"), "/prog/"), script);
    EXPECT_EQ(PercorsoScriptMovie(folder.File("sub/Resivo.cnf"), "/prog/"), "/prog/movie.txt");
    EXPECT_EQ(PercorsoScriptMovie("", "/prog/"), "/prog/movie.txt");
}

// Compares the ways of building a mesh. CreaFourArray makes one cell for each node, 9 here, while
// CreaFourArrayRaw makes one between each four nodes, 2 * 2 for a slice of 3 x 3.
TEST(CostruttoriEvsTest, NeverCalledBuildersAndPicture)
{
    // A 3 x 3 slice of values 1..9: the top-left cell follows the corner row of the table.
    SliceStore s = Store(1, 3, 3);
    for (int r = 1; r <= 3; ++r)
    {
        for (int c = 1; c <= 3; ++c)
        {
            s.ValoriSlice.At(1, r, c) = static_cast<float>(3 * (r - 1) + c);
        }
    }
    MeshEvs mesh;
    Array1<float> colMin(0, 1);
    Array1<float> colMax(0, 1);
    CreaFourArray(mesh, s, 0, colMin, colMax);
    ASSERT_EQ(mesh.NumeroQuadrilateri, 9);
    const SliceCell& cell = mesh.FourArray.At(1);
    // Vertex 1 keeps the corner node's own value. The others mix in its neighbours, with weights
    // that add up to 1: 0.6 + 0.4, or 0.4 + 3 * 0.2.
    EXPECT_NEAR(cell[1].V, 1, 1e-6);
    EXPECT_NEAR(cell[2].V, 0.6 * 1 + 0.4 * 2, 1e-6);
    EXPECT_NEAR(cell[3].V, 0.4 * 1 + 0.2 * (2 + 5 + 4), 1e-6);
    EXPECT_NEAR(cell[4].V, 0.6 * 1 + 0.4 * 4, 1e-6);
    EXPECT_EQ(cell[1].Slice, 0);
    // The range is that of vertex 1: the bottom-right cell's 0.4 x 9 + 0.2 x (8 + 5 + 6).
    EXPECT_FLOAT_EQ(colMax.At(1), 7.4f);

    // With the time-lapse display on, slice 0's cells follow, moved by -1 in Y.
    SliceStore t = Store(2, 3, 3);
    // Store fills slices from 1 on, so slice 0 gets its counts, corners, tops and bottoms by hand.
    // Its value of 50 makes its cells easy to tell from the 1 of the others.
    t.VerticiSlice.At(0, 0) = {3, 3, 0, 0};
    t.VerticiSlice.At(0, 1) = t.VerticiSlice.At(1, 1);
    t.VerticiSlice.At(0, 2) = t.VerticiSlice.At(1, 2);
    for (int c = 0; c <= 3; ++c)
    {
        t.ValoriSlice.At(0, 0, c) = 0;
        t.ValoriSlice.At(0, -1, c) = -10;
        for (int r = 1; r <= 3; ++r)
        {
            t.ValoriSlice.At(0, r, c) = 50;
        }
    }
    const CellaGriglia cella = [](std::int16_t, std::int16_t) { return std::string("[o]"); };
    OpzioniMesh opzioni;
    CreaFourArrayRaw(mesh, t, cella, opzioni);
    EXPECT_EQ(mesh.NumeroQuadrilateri, 8);
    opzioni.ModoTimeLapse = true;
    CreaFourArrayRaw(mesh, t, cella, opzioni);
    // Rows 1..3, columns 1..2 of slice 0.
    ASSERT_EQ(mesh.NumeroQuadrilateri, 14);
    EXPECT_FLOAT_EQ(mesh.FourArray.At(9)[1].Y, -1);
    EXPECT_DOUBLE_EQ(mesh.FourArray.At(9)[1].V, 50);
    EXPECT_FLOAT_EQ(mesh.FourArray.At(1)[1].Y, 0);

    // The one-pass picture paints four triangles per cell.
    opzioni.ModoTimeLapse = false;
    // Each build starts the mesh afresh, so this brings it back to 8 cells.
    CreaFourArrayRaw(mesh, t, cella, opzioni);
    RecordingPicture picture{200, 100};
    AssiEvs assi;
    VistaEvs vista;
    vista.Theta = 0;
    // The window just covers the slices, X 0 to 10 * 3 and Z -10 to 0, and maps them onto pixels 0
    // to 199 and 0 to 99 of the picture.
    vista.VistaXMin = 0;
    vista.VistaXMax = 30;
    vista.VistaZMin = -10;
    vista.VistaZMax = 0;
    vista.PixelDestra = 199;
    vista.PixelBasso = 99;
    TabellaConnessioni connessioni{0, 8, 0, 4};
    TabellaColori tabella;
    Array1<float> limMin(0, 2);
    Array1<float> limMax(0, 2);
    CaselleEvs caselle;
    ImmagineEvs immagine{picture,
                         mesh,
                         assi,
                         vista,
                         Proiezione::Ortogonale,
                         connessioni,
                         {tabella, 1, limMin, limMax},
                         caselle,
                         false,
                         {}};
    DisegnaImmagine(immagine);
    EXPECT_EQ(picture.CallsOf(RecordingPicture::CallKind::PolygonPixels).size(), 4u * 8);
}

} // namespace
} // namespace resivo::test
