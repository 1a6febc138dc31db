/*
 * Drives the strip's mouse, key and focus handlers against a fake window and checks what they
 * leave in the data set, the markers and the edit box. The FakeStrip constructor lays out a line
 * and draws it once; the handlers then work through the window interface, while the fake keeps box
 * text, positions and call counters for the assertions. Editing by text needs a double click
 * before Enter, because the electrode number travels in CEtxtTag. Dragging needs press, move and
 * release in that order, with the gesture held in the data set between the calls.
 */
#include "section/StripEditing.h"

#include "section/Decorazioni.h"
#include "section/FakeSectionWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

/// The strip of a fake window: 12 electrodes 3 m apart at elevation 0 (electrode 5 at 0.5 m,
/// electrode 4 centred at 10 m and 2 m), markers of 2 x 1 placed on a strip (0, 10, 100, -20),
/// Label 8 x 2 and CEtxt 10 wide.
class FakeStrip : public StripWindow
{
public:
    FakeStrip()
    {
        DataSet& ds = section.ds;
        test::PlaceElectrodes(ds, 12, 3, 0, -10, 1);
        for (int e = 1; e <= 12; ++e)
        {
            ds.Elettrodi(e).Z = 0;
        }
        ds.Elettrodi(5).Z = 0.5f;
        ds.Elettrodi(4).Progressiva = 10;
        ds.Elettrodi(4).Z = 2;
        // The limits agree with the line laid out above: last position 11 x 3 = 33, lowest
        // elevation 0, highest elevation 2 at electrode 4.
        ds.LimitiDati(8) = 33;
        ds.LimitiDati(9) = 0;
        ds.LimitiDati(10) = 2;
        // The negative height makes values grow upwards: the top edge is 10 and the bottom edge 10
        // - 20 = -10.
        section.tom.SetScale(0, 10, 100, -20);
        // Coordinates and scale must be set by now, since the markers are placed from them. The
        // qualified name is needed because the member DisegnaTopografia hides the free function,
        // and the member would only count the call.
        resivo::DisegnaTopografia(section, 1);
    }

    SectionWindow& Section() override { return section; }
    MarkerPlace Marker(int e) const override { return section.markers.at(e); }
    MarkerSize LabelSize(const std::string&) const override { return {8, 2}; }
    void ShowStrip() override { ++strips; }
    std::string CEtxtText() const override { return ceText; }
    double CEtxtWidth() const override { return 10; }
    void ShowCEtxt(const std::string& text, double left, double top) override
    {
        ceText = text;
        ceLeft = left;
        ceTop = top;
        ceVisible = true;
        ++focus;
    }
    void FocusCEtxt() override { ++focus; }
    void HideCEtxt() override { ceVisible = false; }
    void SetKeyPreview(bool on) override { keyPreview = on; }
    void DisegnaTopografia() override { ++topografie; }
    void PopupElecTools() override { ++popups; }

    DataSet& Ds() { return section.ds; }

    test::FakeSectionWindow section;
    std::string ceText;
    double ceLeft = 0.0;
    double ceTop = 0.0;
    bool ceVisible = false;
    int focus = 0;
    bool keyPreview = true;
    int strips = 0;
    int topografie = 0;
    int popups = 0;
};

TEST(StripEditingTest, DoubleClickOpensTheBoxOnTheElectrodesCoordinates)
{
    FakeStrip w;
    EL_DblClick(w, 5);
    EXPECT_EQ(w.ceText, "(12.0;0.5)");
    // The number carries a leading space in place of a sign. Enter later reads the electrode from
    // this text.
    EXPECT_EQ(w.Ds().CEtxtTag, " 5");
    EXPECT_FALSE(w.keyPreview);
    EXPECT_TRUE(w.ceVisible);
    EXPECT_EQ(w.ceLeft, 12.0);
    EXPECT_EQ(w.ceTop, 0.5);
    // Near the right end the box ends at the strip's edge.
    w.Ds().Elettrodi(12).X = 95;
    // A box 10 wide at 95 would end at 105, beyond the strip's 100, so its left edge becomes 100 -
    // 10 = 90.
    EL_DblClick(w, 12);
    EXPECT_EQ(w.ceLeft, 90.0);
    CEtxt_LostFocus(w);
    EXPECT_TRUE(w.keyPreview);
    CEtxt_GotFocus(w);
    EXPECT_FALSE(w.keyPreview);
    // A marker that is not loaded opens nothing.
    w.ceVisible = false;
    EL_DblClick(w, 13);
    EL_DblClick(w, 0);
    EXPECT_FALSE(w.ceVisible);
}

TEST(StripEditingTest, EnterWritesTheTypedCoordinatesOrKeepsTheBoxOpen)
{
    struct Case
    {
        std::string Text;
        bool Accepted;
    };
    // Brackets and outer blanks are optional, but both numbers and the semicolon between them are
    // required. 1e40 is a valid number that does not fit the float holding Z, so it is refused
    // like malformed text.
    const std::vector<Case> cases = {
        {"(12.5;3.25)", true},
        {"12.5;3.25", true},
        {"  (12.5;3.25) ", true},
        {";3.25", false},
        {"(;3.25)", false},
        {"(12.5 3.25)", false},
        {"", false},
        {";", false},
        {"(;)", false},
        {std::string(10000, '7'), false},
        {"1;1e40", false},
    };
    for (const Case& c : cases)
    {
        FakeStrip w;
        EL_DblClick(w, 5);
        w.ceText = c.Text;
        // A copy, not a reference: a reference would follow the edit and make the comparison below
        // meaningless.
        const DatiElettrodo before = w.Ds().Elettrodi(5);
        CEtxt_KeyPress(w, kTastoInvio);
        const DataSet& ds = w.Ds();
        const DatiElettrodo& el = ds.Elettrodi(5);
        EXPECT_EQ(w.ceVisible, !c.Accepted) << c.Text.substr(0, 20);
        if (!c.Accepted)
        {
            EXPECT_EQ(el.X, before.X);
            EXPECT_EQ(el.Z, before.Z);
            EXPECT_EQ(w.topografie, 0);
            continue;
        }
        EXPECT_EQ(el.X, 12.5);
        EXPECT_EQ(el.Z, 3.25f);
        EXPECT_EQ(el.Mark, 1);
        EXPECT_TRUE(w.Marker(5).Red);
        // The marker is centred on the new point: 12.5 - 2 / 2 = 11.5 for the left edge and 3.25 +
        // 1 / 2 = 3.75 for the top.
        EXPECT_EQ(w.Marker(5).Left, 11.5);
        EXPECT_EQ(w.Marker(5).Top, 3.75);
        EXPECT_EQ(w.topografie, 1);
        // 3.25 exceeds the former highest elevation of 2, so this limit and QuotaMassima rise; the
        // lowest elevation and the last position are untouched.
        EXPECT_EQ(ds.LimitiDati(10), 3.25f);
        EXPECT_EQ(ds.LimitiDati(9), 0.0f);
        EXPECT_EQ(ds.LimitiDati(8), 33.0f);
        EXPECT_EQ(ds.QuotaMassima, 3.25f);
    }
}

TEST(StripEditingTest, OtherKeysAndElectrodesOutsideTheLineLeaveEverything)
{
    FakeStrip w;
    EL_DblClick(w, 5);
    w.ceText = "(12.5;3.25)";
    // The text in the box is acceptable, so only the key decides that nothing is written.
    CEtxt_KeyPress(w, '7');
    EXPECT_TRUE(w.ceVisible);
    EXPECT_EQ(w.Ds().QuotaMassima, 2.0f);
    for (const char* tag : {" 99", " 0", "", "abc", " 99999"})
    {
        w.Ds().CEtxtTag = tag;
        CEtxt_KeyPress(w, kTastoInvio);
        EXPECT_TRUE(w.ceVisible) << tag;
        EXPECT_EQ(w.Ds().Elettrodi(5).X, 12.0) << tag;
    }
}

TEST(StripEditingTest, DragMovesTheMarkerAndWritesItsCentreOnRelease)
{
    FakeStrip w;
    DataSet& ds = w.Ds();
    // Copied before the gesture, to show that a drag leaves the limits alone even though 40 and 5
    // exceed 33 and 2.
    const Array1<float> limits = ds.LimitiDati;
    ASSERT_EQ(w.Marker(12).Left, 32.0);
    ASSERT_EQ(w.Marker(12).Top, 0.5);
    EL_MouseDown(w, 12, 1, 0, 1.0, -0.5);
    // Pointer positions are relative to the marker. From (1, -0.5) to (8, 4.5) is a shift of 7 and
    // 5, which takes the corner from (32, 0.5) to (39, 5.5); the caption shows that corner, not
    // the centre.
    EL_MouseMove(w, 12, 1, 0, 8.0, 4.5);
    EXPECT_EQ(ds.LabelPS.Caption, "(39.0;5.5)");
    EXPECT_TRUE(ds.LabelPS.Visible);
    EXPECT_TRUE(ds.ElettrodoSpostato);
    EXPECT_EQ(w.Marker(12).Left, 39.0);
    // The release converts the corner to the centre: 39 + 1 = 40 and 5.5 - 0.5 = 5. The position
    // goes to Progressiva while X keeps 33, unlike typed coordinates, which go to X.
    EL_MouseUp(w, 12, 1, 0);
    const DatiElettrodo& el = ds.Elettrodi(12);
    EXPECT_EQ(el.Progressiva, 40.0f);
    EXPECT_EQ(el.Z, 5.0f);
    EXPECT_EQ(el.Mark, 1);
    EXPECT_EQ(el.X, 33.0);
    EXPECT_TRUE(w.Marker(12).Red);
    EXPECT_TRUE(std::equal(limits.begin(), limits.end(), ds.LimitiDati.begin()));
    EXPECT_EQ(ds.ElettrodoSelezionato, 0);
    EXPECT_EQ(ds.PresaX, 0.0f);
    EXPECT_FALSE(ds.ElettrodoSpostato);
    EXPECT_FALSE(ds.LabelPS.Visible);
    EXPECT_EQ(w.topografie, 0);
}

TEST(StripEditingTest, PressesWithoutAMoveOrWithTheRightButtonChangeNothing)
{
    FakeStrip w;
    DataSet& ds = w.Ds();
    // Unmoved on the marker centred at 10 m, 2 m.
    EL_MouseDown(w, 4, 1, 0, 1.0, -0.5);
    // The pointer stays where it was pressed, so the shift is zero and the release must not set
    // Mark.
    EL_MouseMove(w, 4, 1, 0, 1.0, -0.5);
    EL_MouseUp(w, 4, 1, 0);
    EXPECT_EQ(ds.Elettrodi(4).Progressiva, 10.0f);
    EXPECT_EQ(ds.Elettrodi(4).Z, 2.0f);
    EXPECT_EQ(ds.Elettrodi(4).Mark, 0);
    // A right-button drag, a stray release and presses on markers that are not loaded.
    EL_MouseDown(w, 12, 2, 0, 1.0, -0.5);
    EL_MouseMove(w, 12, 2, 0, 8.0, 4.5);
    EL_MouseUp(w, 12, 2, 0);
    EL_MouseUp(w, 7, 1, 0);
    EL_MouseDown(w, 13, 1, 0, 0, 0);
    EL_MouseMove(w, 13, 1, 0, 5, 5);
    EL_MouseDown(w, -1, 1, 0, 0, 0);
    // Zero means that no electrode is held, so none of the calls above may have started a gesture.
    EXPECT_EQ(ds.ElettrodoSelezionato, 0);
    EXPECT_EQ(ds.Elettrodi(12).Progressiva, 33.0f);
    EXPECT_EQ(ds.Elettrodi(12).Z, 0.0f);
    EXPECT_EQ(w.Marker(12).Left, 32.0);
    // A press on the strip ends a gesture; the right one pops up the menu.
    EL_MouseDown(w, 12, 1, 0, 1.0, -0.5);
    PicTom_MouseDown(w, 1);
    EXPECT_EQ(ds.ElettrodoSelezionato, 0);
    EXPECT_EQ(w.popups, 0);
    PicTom_MouseDown(w, 2);
    EXPECT_EQ(w.popups, 1);
}

TEST(StripEditingTest, ReadOutStaysInsideTheStrip)
{
    struct Case
    {
        double X;
        double Z;
        bool CrossHole;
        float Left;
        float Top;
    };
    // The label is 8 wide and centred on the pointer: 50 - 4 = 46. At 98 it would start at 94 and
    // overrun the strip, so it starts at 100 - 8 = 92; at 2 it would start at -2, so it starts at
    // 0. Cross-hole data changes only the top, for example from 3 to -3 at elevation 0.
    const std::vector<Case> cases = {
        {98, 9, false, 92, 8}, {2, 0, false, 0, 3},   {50, 0, false, 46, 3},
        {50, 9, true, 46, 10}, {50, 0, true, 46, -3},
    };
    for (const Case& c : cases)
    {
        FakeStrip w;
        w.Ds().DatiCrossHole = c.CrossHole;
        PicTom_MouseMove(w, 0, 0, c.X, c.Z);
        EXPECT_EQ(w.Ds().LabelPS.Left, c.Left) << c.X << " " << c.Z;
        EXPECT_EQ(w.Ds().LabelPS.Top, c.Top) << c.X << " " << c.Z;
        EXPECT_TRUE(w.Ds().LabelPS.Visible);
        PicTom_MouseUp(w);
        EXPECT_FALSE(w.Ds().LabelPS.Visible);
    }
}

TEST(StripEditingTest, GraphicAndNumericMarkersTradeTexts)
{
    FakeStrip w;
    ElettrodiGraficiNUmerici(w);
    EXPECT_EQ(w.Marker(12).Caption, " 12");
    EXPECT_EQ(w.Marker(12).Tag, kPuntoElettrodo);
    // The second call must undo the first exactly, as Caption and Tag are swapped and neither text
    // is rebuilt differently.
    ElettrodiGraficiNUmerici(w);
    for (int e = 1; e <= 12; ++e)
    {
        EXPECT_EQ(w.Marker(e).Caption, kPuntoElettrodo) << e;
        EXPECT_EQ(w.Marker(e).Tag, SignedText(e)) << e;
    }
}

} // namespace
} // namespace resivo
