/*
 * Checks how settings travel between SharedSettings and the text boxes, scroll bars and options of
 * a ConfigFormValues. CaricaDati fills a form and AggiornaDati reads it back; RiempiGridFrame1 and
 * LeggiGridFrame1 do the same for the inversion boxes alone. The tests compare exact strings, so a
 * leading blank or a trailing point in an expected value counts. Loose and oversized input then
 * shows what is rounded, cut short, ignored or refused with an error.
 */
#include "shell/ConfigForm.h"

#include "common/Error.h"
#include "shell/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

// ImpostaUnitaDefault sets the filter limits and inversion values as well as the units, but leaves
// the contour text, RGB values and colour scale alone, so tests that need those set them
// themselves.
SharedSettings Defaults()
{
    SharedSettings s;
    ImpostaUnitaDefault(s);
    return s;
}

TEST(ConfigFormTest, ControlsShowTheDefaults)
{
    SharedSettings s = Defaults();
    s.TestoContour = "1 2 3";
    s.ValoriScalaRGB = {40, 128, 0, 255, 300, -4};
    s.ScalaColoriCorrente = 2;
    ConfigFormValues form;
    CaricaDati(s, form);

    EXPECT_EQ(form.FilterBoxes,
              (std::array<std::string, 12>{"0", "10000", "0", "5000", "0", "1000", "-1000", "1000",
                                           "0", "100000", "-1000000", "1000000"}));
    EXPECT_FALSE(form.Modelchk);
    // Whole-number boxes keep a blank where a minus sign would stand, while the boxes with a fixed
    // pattern, such as the remote positions, have no blank and end in a point.
    EXPECT_EQ(form.NCellXSpaceTxt, " 2");
    EXPECT_EQ(form.CellsBkgLftTxt, " 9");
    EXPECT_EQ(form.RemoteLftPosTxt, "-100.");
    EXPECT_EQ(form.RemoteRgtPosTxt, "100.");
    EXPECT_EQ(form.RemNodeLeftTxt, " 2");
    EXPECT_EQ(form.DepthTxt, " 30");
    EXPECT_EQ(form.CellZForegTxt, " 15");
    EXPECT_EQ(form.CellZBkgTxt, " 5");
    EXPECT_EQ(form.HCelleZTxt, " 2");
    EXPECT_EQ(form.BkgRhoTxt, "50.");
    // The box shows the stored fraction times 100, so a BkgIP of 1 reads as a hundred.
    EXPECT_EQ(form.BkgIPtxt, "100.");
    EXPECT_EQ(form.ErrCTxt, " .01");
    EXPECT_EQ(form.ErrIPtxt, " .05");
    EXPECT_EQ(form.Text7, "5");
    EXPECT_EQ(form.contourtxt, "1 2 3");
    // Scroll bars hold 0..255: values outside stand at the nearer end.
    EXPECT_EQ(form.ScrollBars, (std::array<int, 6>{40, 128, 0, 255, 255, 0}));
    EXPECT_EQ(form.ScrollTexts, (std::array<std::string, 6>{"40", "128", "0", "255", "255", "0"}));
    EXPECT_EQ(form.ScaleOption, 2);
    EXPECT_EQ(form.NameBoxes[2], "[Norm. IP]");
    EXPECT_EQ(form.UnitBoxes[2], "[%/(V*A)]");
}

TEST(ConfigFormTest, PatternsOfTheInversionBoxes)
{
    // The member pointers let a row name both the field to set and the box to inspect, so a new
    // case needs only a new row.
    struct Case
    {
        float Value;
        std::string ConfigFormValues::*Box;
        float DefaultInversione::*Field;
        const char* Shown;
    };
    // BkgIP is scaled to a percentage with at most two decimals (0.12345 gives 12.35). Remote
    // positions keep one decimal and round halves away from zero (2.25 gives 2.3), and they drop a
    // leading zero that BkgRho keeps (.3 against 0.5).
    const Case cases[] = {
        {0.015f, &ConfigFormValues::BkgIPtxt, &DefaultInversione::BkgIP, "1.5"},
        {0.12345f, &ConfigFormValues::BkgIPtxt, &DefaultInversione::BkgIP, "12.35"},
        {-100, &ConfigFormValues::RemoteLftPosTxt, &DefaultInversione::RemoteLftPos, "-100."},
        {2.25f, &ConfigFormValues::RemoteRgtPosTxt, &DefaultInversione::RemoteRgtPos, "2.3"},
        {0.25f, &ConfigFormValues::RemoteRgtPosTxt, &DefaultInversione::RemoteRgtPos, ".3"},
        {0.01f, &ConfigFormValues::ErrCTxt, &DefaultInversione::ErrRho, " .01"},
        {-0.5f, &ConfigFormValues::ErrIPtxt, &DefaultInversione::ErrIP, "-.5"},
        {50, &ConfigFormValues::BkgRhoTxt, &DefaultInversione::BkgRho, "50."},
        {0.5f, &ConfigFormValues::BkgRhoTxt, &DefaultInversione::BkgRho, "0.5"},
        {1.5e7f, &ConfigFormValues::DepthTxt, &DefaultInversione::ExpDepth, " 1.5E+07"},
    };
    for (const Case& c : cases)
    {
        DefaultInversione d = Defaults().DefaultInversione;
        d.*c.Field = c.Value;
        ConfigFormValues form;
        RiempiGridFrame1(d, form);
        EXPECT_EQ(form.*c.Box, c.Shown) << c.Value;
    }

    // The percentage goes back as a fraction.
    DefaultInversione d = Defaults().DefaultInversione;
    d.BkgIP = 0.015f;
    ConfigFormValues form;
    RiempiGridFrame1(d, form);
    DefaultInversione back;
    LeggiGridFrame1(form, back);
    EXPECT_EQ(back.BkgIP, 0.015f);
}

TEST(ConfigFormTest, ReadingBackGivesTheSameSettings)
{
    for (const SharedSettings& s : {Defaults(), test::SampleSettings()})
    {
        ConfigFormValues form;
        CaricaDati(s, form);
        // Starting from a fresh object rather than a copy of s makes a compared field that is lost
        // on either way show up, unless s holds its initial value.
        SharedSettings back;
        AggiornaDati(form, back);
        test::ExpectSameSettings(back, s);
    }
}

TEST(ConfigFormTest, BoxesAreReadLeniently)
{
    ConfigFormValues form;
    CaricaDati(Defaults(), form);
    // The number at the start counts and the text after it is dropped, blanks inside it are
    // skipped, an empty box gives 0, and halves go to the even neighbour: 1.5 and 2.5 both become
    // 2, and 6.5 becomes 6.
    form.NCellXSpaceTxt = "1.5";
    form.CellsBkgLftTxt = "2.5 cells";
    form.CellsBkgRgtTxt = "";
    form.RemoteLftPosTxt = " - 1 2 . 5x";
    form.FilterBoxes[1] = "1e3";
    form.Text7 = "6.5";
    form.Modelchk = true;
    form.ScaleOption = 5;
    SharedSettings s = Defaults();
    // A starting value of 3 tells an ignored option apart from one that was stored as 5 or reset
    // to 0.
    s.ScalaColoriCorrente = 3;
    AggiornaDati(form, s);
    EXPECT_EQ(s.DefaultInversione.NCellXSpace, 2);
    EXPECT_EQ(s.DefaultInversione.CellsBkgLft, 2);
    EXPECT_EQ(s.DefaultInversione.CellsBkgRgt, 0);
    EXPECT_EQ(s.DefaultInversione.RemoteLftPos, -12.5f);
    EXPECT_TRUE(s.DefaultInversione.UserModel);
    EXPECT_EQ(s.LimitiFiltro.VMax, 1000);
    EXPECT_EQ(s.PuntiPerCella, 6);
    EXPECT_EQ(s.ScalaColoriCorrente, 3) << "Scale 5 is not a default scale";
}

TEST(ConfigFormTest, ScaleZeroSelectsNoOption)
{
    SharedSettings s = Defaults();
    ConfigFormValues form;
    CaricaDati(s, form);
    EXPECT_EQ(form.ScaleOption, 0);
    SharedSettings back = s;
    AggiornaDati(form, back);
    EXPECT_EQ(back.ScalaColoriCorrente, 0);

    // An option already selected stays when the value is outside 1..4.
    form.ScaleOption = 3;
    s.ScalaColoriCorrente = 5;
    CaricaDati(s, form);
    EXPECT_EQ(form.ScaleOption, 3);
}

TEST(ConfigFormTest, ValuesThatDoNotFitTheirFieldAreRefused)
{
    // The first three cases break whole-number fields. 1e39 fits a double but not a float, and
    // 1e999 fits neither, yet both must give the same kind of message.
    const struct
    {
        std::string ConfigFormValues::*Box;
        const char* Text;
        const char* Message;
    } cases[] = {
        {&ConfigFormValues::CellZBkgTxt, "70000",
         "\"70000\" in Cells Z. Bkg. is not a whole number from -32768 to 32767"},
        {&ConfigFormValues::RemNodeLeftTxt, "-32769",
         "\"-32769\" in Rem. Node Lft. is not a whole number from -32768 to 32767"},
        {&ConfigFormValues::Text7, "1e9", "\"1e9\" in Pti. / cell is not a whole number"},
        {&ConfigFormValues::DepthTxt, "1e39", "\"1e39\" in Exp. Depth is too large"},
        {&ConfigFormValues::BkgIPtxt, "1e999", "\"1e999\" in Bkg. IP is too large"},
    };
    for (const auto& c : cases)
    {
        ConfigFormValues form;
        CaricaDati(Defaults(), form);
        form.*c.Box = c.Text;
        SharedSettings s = Defaults();
        try
        {
            AggiornaDati(form, s);
            // ADD_FAILURE does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.Text << " was taken";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::Overflow);
            // Searching backwards from position 0 matches only at the start: the description must
            // begin with the message but may go on after it.
            EXPECT_EQ(e.Description().rfind(c.Message, 0), 0u) << e.Description();
        }
    }
    // Rounding comes before the range check: 32767.4 rounds to 32767 and -32768.5 to the even
    // -32768, which both fit, while 32767.5 rounds to 32768 and is refused.
    EXPECT_EQ(IntegerBoxValue("32767.4", "x"), 32767);
    EXPECT_EQ(IntegerBoxValue("-32768.5", "x"), -32768);
    EXPECT_THROW(IntegerBoxValue("32767.5", "x"), RuntimeError);
}

} // namespace
} // namespace resivo
