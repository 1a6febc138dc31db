/*
 * Checks the axes, colour scale, array type prompt and resize path of the interactive
 * pseudosection on a fake window. Livelli fills the window's data with one known set of levels; a
 * test then overrides some values, calls the drawing functions and reads back the axis objects,
 * scales, prompts or recorded picture calls. The colour scale tests call
 * ImpostaScalaColoriPseudoIA first, then draw the axes, and draw the bar last.
 */
#include "section/PseudoIA.h"
#include "section/FakeSectionWindow.h"

#include "platform/BusyCursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::Elemento;
using test::FakeSectionWindow;

// NumLivelli 6, spacing 5, factor 0.5, label step 1 and minor step 0.5 on Z, the window
// 0..100 m across and 0..17.5 m down, nothing set by the user.
void Livelli(FakeSectionWindow& w)
{
    // A level is spacing times factor, 5 x 0.5 = 2.5 m, so levels 0 to 6 reach 15 m and the window
    // ends one level lower, at 17.5. The 9999 in elements 9 and 10 stands for a first label that
    // is not set.
    DataSet& ds = w.ds;
    ds.NumLivelli = 6;
    ds.PassoMedio = 5;
    ds.FattoreZPseudo = 0.5f;
    Elemento(ds, -2) = 1;
    Elemento(ds, -6) = 0.5f;
    Elemento(ds, -1) = 20;
    Elemento(ds, -5) = 10;
    Elemento(ds, 9) = 9999;
    Elemento(ds, 10) = 9999;
    ds.FinestraPseudoIA(0) = 0;
    ds.FinestraPseudoIA(1) = 100;
    ds.FinestraPseudoIA(2) = 0;
    ds.FinestraPseudoIA(3) = 17.5f;
    w.block.SetScale(-10, -2, 120, 30);
}

// Reads one column of an axis's label list: the place down the picture when y is true, otherwise
// the value written as text.
std::vector<double> Values(const std::vector<SegmentoAsse>& list, bool y)
{
    // Element 0 of the list holds the count.
    std::vector<double> values;
    for (std::size_t k = 1; k < list.size(); ++k)
    {
        values.push_back(y ? list[k].YInizio : list[k].Valore);
    }
    return values;
}

TEST(InteractiveAxes, LevelsAndTheirPlaces)
{
    FakeSectionWindow w;
    Livelli(w);
    DisegnaAssiPseudoIA(w);
    const AsseCartesiano& z = *w.asseZ;
    EXPECT_EQ(Values(z.ListaEtichette(), false), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Values(z.ListaEtichette(), true),
              (std::vector<double>{0, 2.5, 5, 7.5, 10, 12.5, 15}));
    // Half a level: 0.5 x 2.5 m.
    EXPECT_DOUBLE_EQ(z.MinorThickStep(), 1.25);
    EXPECT_EQ(z.Unit(), "Levels");
    EXPECT_EQ(z.LabelInt(), 1);
    // The Z axis runs 2 % past the window's bottom, to 17.85, and the X axis below is held to the
    // same value, so a change to this margin concerns both axes.
    EXPECT_FLOAT_EQ(z.Y2(), 1.02f * 17.5f);
    const AsseCartesiano& x = *w.asseX;
    EXPECT_FLOAT_EQ(x.y1(), 1.02f * 17.5f);
    EXPECT_EQ(x.Unit(), "[m]");
    EXPECT_EQ(x.LabelInt(), 2);
    EXPECT_EQ(Values(x.ListaEtichette(), false), (std::vector<double>{0, 20, 40, 60, 80, 100}));
}

TEST(InteractiveAxes, LevelLabelsOfAShortStepStandApart)
{
    // A 0.2 m line: its levels lie 0.1 m apart, a pixel or two in the picture. The labels
    // take a step of levels that leaves a line between them; the ticks keep every level.
    FakeSectionWindow w;
    // Livelli goes first because it sets several of the same fields. A level becomes 0.2 x 0.5 =
    // 0.1 m, and 20 levels end at 2 m, the bottom of the window.
    Livelli(w);
    DataSet& ds = w.ds;
    ds.NumLivelli = 20;
    ds.PassoMedio = 0.2f;
    ds.FinestraPseudoIA(1) = 10;
    ds.FinestraPseudoIA(3) = 2;
    w.block.SetScale(-1, -0.2, 12, 2.8);
    DisegnaAssiPseudoIA(w);
    const AsseCartesiano& z = *w.asseZ;
    const std::vector<double> levels = Values(z.ListaEtichette(), false);
    const std::vector<double> places = Values(z.ListaEtichette(), true);
    ASSERT_GE(levels.size(), 2u);
    EXPECT_EQ(levels.front(), 0);
    const int line = w.block.TextExtentPixels("0").Height;
    for (std::size_t k = 1; k < places.size(); ++k)
    {
        // Pixels grow downwards with depth here, as the scale runs from -0.2 at the top to 2.8, so
        // the difference is positive. It must exceed the height of a text line, not just equal it.
        EXPECT_GT(w.block.ToPixelY(places[k]) - w.block.ToPixelY(places[k - 1]), line)
            << levels[k - 1] << " and " << levels[k];
        // Labels may skip levels, but by the same number each time.
        EXPECT_EQ(levels[k] - levels[k - 1], levels[1] - levels[0]);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(z.MajorThickStep()), 0.1f);
}

TEST(InteractiveAxes, UserSettingsAndCrossHole)
{
    struct Case
    {
        const char* name;
        std::function<void(DataSet&)> set;
        std::vector<double> zTexts;
        std::vector<double> zPlaces;
        int labelInt;
        std::string zUnit;
        std::string xUnit;
        double xFirstText;
    };
    // The first case starts both lists at 2.5: the texts then rise by the label step of 1 up to
    // 8.5, the places by 2.5 m up to 17.5. Mirroring leaves texts and places alone and turns
    // LabelInt to 2. The X offset shows in the X texts only.
    const std::vector<Case> cases = {
        {"first Z label 2.5",
         [](DataSet& ds) { Elemento(ds, 10) = 2.5f; },
         {2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5},
         {2.5, 5, 7.5, 10, 12.5, 15, 17.5},
         1,
         "Levels",
         "[m]",
         0},
        {"mirrored",
         [](DataSet& ds) { ds.DirezioneVerticale = -1; },
         {0, 1, 2, 3, 4, 5, 6},
         {0, 2.5, 5, 7.5, 10, 12.5, 15},
         2,
         "Levels",
         "[m]",
         0},
        {"X offset 100",
         [](DataSet& ds) { Elemento(ds, 7) = 100; },
         {0, 1, 2, 3, 4, 5, 6},
         {0, 2.5, 5, 7.5, 10, 12.5, 15},
         1,
         "Levels",
         "[m]",
         100},
        {"cross-hole",
         [](DataSet& ds)
         {
             // Cross-hole labels are depths in metres, not levels, so each text equals its place
             // and the factor 0.5 plays no part.
             ds.DatiCrossHole = true;
             ds.DatiSuperficie = false;
             Elemento(ds, -1) = 5;
         },
         {0, 5, 10, 15},
         {0, 5, 10, 15},
         1,
         "Rx Depth [m]",
         "Tx Depth [m]",
         0},
    };
    for (const Case& c : cases)
    {
        FakeSectionWindow w;
        Livelli(w);
        // The change has to follow Livelli, which would otherwise overwrite elements 10 and -1.
        c.set(w.ds);
        DisegnaAssiPseudoIA(w);
        const AsseCartesiano& z = *w.asseZ;
        EXPECT_EQ(Values(z.ListaEtichette(), false), c.zTexts) << c.name;
        EXPECT_EQ(Values(z.ListaEtichette(), true), c.zPlaces) << c.name;
        EXPECT_EQ(z.LabelInt(), c.labelInt) << c.name;
        EXPECT_EQ(z.Unit(), c.zUnit) << c.name;
        EXPECT_EQ(w.asseX->Unit(), c.xUnit) << c.name;
        // Element 0 is the count, so a first label exists only when the size is above 1.
        ASSERT_GT(w.asseX->ListaEtichette().size(), 1u) << c.name;
        EXPECT_EQ(w.asseX->ListaEtichette()[1].Valore, c.xFirstText) << c.name;
        if (w.ds.DatiCrossHole)
        {
            // The cross-hole axis stops at the window's bottom, without the 2 % added for surface
            // data.
            EXPECT_FLOAT_EQ(z.Y2(), 17.5f) << c.name;
        }
    }
}

TEST(InteractiveColourScale, LimitsMappingAndTitles)
{
    struct Case
    {
        const char* name;
        std::int16_t quantity;
        bool base10;
        std::string keyword;
        double colmin;
        double colmax;
        std::string left;
        std::string right;
    };
    // The limits of quantities 0 and 4 are logarithms: 1 and 3 give 10 and 1000 in base 10, but e
    // = 2.71828 and e^3 = 20.0855 in natural logarithms, and -2 and 0 give 0.01 and 1. The other
    // limits are used as they stand.
    const std::vector<Case> cases = {
        {"resistivity, base 10", 0, true, "", 10, 1000, "Resistivity", "[Ohm*m]"},
        {"resistivity, natural", 0, false, "", 2.71828, 20.0855, "Resistivity", "[Ohm*m]"},
        {"normalised IP on chargeability", 2, true, "", -1, 7, "", ""},
        {"keyword I", 3, true, "I", 4, 9, "  I", ""},
        {"conductivity", 4, true, "", 0.01, 1, "", ""},
    };
    for (const Case& c : cases)
    {
        FakeSectionWindow w;
        Livelli(w);
        w.base10 = c.base10;
        w.ds.GrandezzaVisualizzata = c.quantity;
        w.ds.CodiceGrandezzaPseudo = c.keyword;
        // A pair is upper, then lower. The pairs all differ, so a scale that reads the wrong one
        // shows: quantity 2 must give -1 to 7 from item 1, not 40 to 50 from item 2.
        w.ds.LimitiScala(0) = {3, 1};
        w.ds.LimitiScala(1) = {7, -1};
        w.ds.LimitiScala(2) = {50, 40};
        w.ds.LimitiScala(3) = {9, 4};
        w.ds.LimitiScala(4) = {0, -2};
        ImpostaScalaColoriPseudoIA(w);
        DisegnaAssiPseudoIA(w);
        DisegnaScalaColoriPseudoIA(w);
        const ScalaColori& s = w.scales[0];
        // The tolerances leave room for the natural values, which the table holds rounded.
        EXPECT_NEAR(s.colmin(), c.colmin, 1e-4) << c.name;
        EXPECT_NEAR(s.colmax(), c.colmax, 1e-3) << c.name;
        EXPECT_EQ(s.LogScaleV(), c.quantity == 0 || c.quantity == 4) << c.name;
        const auto& units = w.settings.UnitaGrandezze;
        // Quantity 4 takes its titles from item 3 of the units, not item 4, and quantity 2 from
        // item 2 although its limits come from item 1.
        const std::string left = c.quantity == 4   ? units[3].Nome
                                 : c.quantity == 2 ? units[2].Nome
                                                   : c.left;
        const std::string right = c.quantity == 4   ? units[3].Unita
                                  : c.quantity == 2 ? units[2].Unita
                                                    : c.right;
        if (c.quantity != 0)
        {
            EXPECT_EQ(s.LegendL(), left) << c.name;
            EXPECT_EQ(s.LegendR(), right) << c.name;
        }
        // A 600-pixel picture: the bar from 172 to 428.
        EXPECT_EQ(s.x1(), 172) << c.name;
        // The bar is 256 pixels wide and centred on the middle of the picture, at 300.
        EXPECT_EQ(s.x2(), 428) << c.name;
    }
}

TEST(InteractiveColourScale, HiddenScaleDrawsNoBar)
{
    FakeSectionWindow w;
    Livelli(w);
    w.ds.ScalaColoriVisibile = false;
    w.ds.LimitiScala(0) = {3, 1};
    ImpostaScalaColoriPseudoIA(w);
    DisegnaAssiPseudoIA(w);
    // Clears what the axes drew, so that any call found afterwards comes from the colour scale.
    w.block.ClearCalls();
    DisegnaScalaColoriPseudoIA(w);
    EXPECT_TRUE(w.block.Calls().empty());
    // Hiding the bar still leaves the scale with its limits: 10^3 = 1000.
    EXPECT_NEAR(w.scales[0].colmax(), 1000, 1e-9);
}

TEST(InteractivePrompt, ArrayTypeQuestion)
{
    FakeSectionWindow w;
    w.ds.TipiArrayPresenti = "35";
    w.ds.TipoArrayCorrente = 3;
    EXPECT_EQ(DomandaTipoArray(w.ds), "2 pp, 3 dd, 5 pd, 6 w, 7 ws, 8 wm. ( 35)");
    // The codes are written like a number, with a blank in front, so the leading 0 is lost.
    w.ds.TipiArrayPresenti = "03";
    EXPECT_EQ(DomandaTipoArray(w.ds), "2 pp, 3 dd, 5 pd, 6 w, 7 ws, 8 wm. ( 3)");
    w.ds.TipiArrayPresenti = "";
    EXPECT_EQ(DomandaTipoArray(w.ds), "");
}

TEST(InteractivePrompt, AnswersKeywordAndCancel)
{
    struct Case
    {
        const char* answer;
        std::string codes;
        bool asked;
        std::string keyword;
    };
    // Text after a slash becomes the keyword, in capitals. An answer without a slash clears the
    // old keyword, even if it is no number or, like 1e40, too large for single precision; an empty
    // answer keeps it. Without codes there is no prompt, so the keyword stays too.
    const std::vector<Case> cases = {
        {"3/ip", "35", true, "IP"}, {"7", "35", true, ""},    {"", "35", true, "OLD"},
        {"abc", "35", true, ""},    {"1e40", "35", true, ""}, {"3", "", false, "OLD"},
        {"0", "35", true, ""},      {"-2", "35", true, ""},
    };
    for (const Case& c : cases)
    {
        FakeSectionWindow w;
        w.ds.TipiArrayPresenti = c.codes;
        w.ds.TipoArrayCorrente = 3;
        w.ds.CodiceGrandezzaPseudo = "OLD";
        w.prompts.AnswerInput(c.answer);
        // The pointer state is not part of the window and would carry over from an earlier case,
        // so it is set before the call.
        SetBusyPointer(false);
        DisegnaPseudoInterattiva(w, 0);
        EXPECT_EQ(w.prompts.History().size(), c.asked ? 1u : 0u) << c.answer;
        if (c.asked)
        {
            EXPECT_EQ(w.prompts.History()[0].defaultText, " 3") << c.answer;
            EXPECT_EQ(w.prompts.History()[0].title, "Select Array Type") << c.answer;
        }
        EXPECT_EQ(w.ds.CodiceGrandezzaPseudo, c.keyword) << c.answer;
        EXPECT_FALSE(BusyPointer()) << c.answer;
    }
}

// The section window that notes the full redraws of the interactive pseudosection.
class InteractiveSection : public test::FakeSectionWindow
{
public:
    // Counts the calls instead of drawing, so a full redraw leaves nothing in the picture.
    int redraws = 0;
    void DisegnaPseudoIAZoom(int) override { ++redraws; }
};

TEST(InteractiveSectionDrawing, FullRedrawOrRecolouringWhileResizing)
{
    for (const bool resizing : {false, true})
    {
        InteractiveSection w;
        Livelli(w);
        w.ds.PseudoInterattivaVisibile = true;
        w.ds.DatiPseudoPronti = true;
        w.ds.Ridimensionamento = resizing;
        w.ds.AmpiezzaX = 100;
        w.ds.AmpiezzaZ = 17.5f;
        w.ds.LimitiScala(0) = {3, 1};
        w.ds.PrimoPuntoPseudo = 1;
        w.ds.UltimoPuntoPseudo = 1;
        // Records count from 1: two entries hold one cell, and entry 0 stays empty.
        w.ds.CelleDisegnate.assign(2, CellaDisegnata{});
        // A box from (10, 2) to (12, 4) with the value 100, which lies within the scale's limits.
        w.ds.CelleDisegnate[1] = {10, 2, 12, 4, 100, 0};
        DisegnaSezione(w);
        EXPECT_EQ(w.redraws, resizing ? 0 : 1) << resizing;
        EXPECT_EQ(w.infoSB.back(), "Plot OK") << resizing;
        if (resizing)
        {
            EXPECT_EQ(w.asseZ->Unit(), "Levels");
            // The point (11, 3) is the middle of the recorded box. As no full redraw ran, its
            // colour can only come from the record.
            EXPECT_EQ(w.block.Point(11, 3), (*w.scales[0].GetColour(100))[1]);
        }
    }
}

} // namespace
} // namespace resivo
