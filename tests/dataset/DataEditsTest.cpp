/*
 * Exercises the editing commands on a loaded data set: cable and roll fit tests, the choice of IP
 * window, the skipping of duplicates and its undo, flipped electrodes, layout, map coordinates and
 * labels. The fit tests and IP functions work on a DataSet directly, while the other commands take
 * a FakeEditWindow, whose prompts are answered in advance and whose calls and frames are read
 * afterwards. Skipping is recorded twice, in Misure and in PuntiPseudo, and the tests require both
 * records to agree.
 */
#include "dataset/DataEdits.h"

#include "dataset/FakeEditWindow.h"
#include "import/FormatRecognition.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace resivo
{
namespace
{

// The order is A, B, M, N, the same as in the arguments of the fit tests, and 0 stands for an
// electrode the array does not use.
struct Quadrupole
{
    std::int16_t A;
    std::int16_t B;
    std::int16_t M;
    std::int16_t N;
};

// In the cable test, length is the cable length. The roll test reuses the field for the step, with
// 24 standing for a step of 8.
struct FitCase
{
    std::int16_t code;
    Quadrupole q;
    std::int16_t length;
    std::int16_t expected;
};

TEST(DataEditsTest, CableTestOnTwoCablesOfTwentyFour)
{
    DataSet ds(0);
    test::MakeLine(ds, 48, 1.0f);
    // The cables cover electrodes 1 to 24 and 25 to 48, and the used electrodes must share one: 5
    // and 7 fit, 5 and 30 do not. Types 2 and 5 also fail when an electrode that should be 0 is
    // given. A length of 0 accepts everything, even the otherwise refused type 0, while a negative
    // length refuses.
    const std::vector<FitCase> cases = {
        {2, {0, 5, 0, 7}, 24, 1},      {2, {5, 0, 7, 0}, 24, 1},     {2, {0, 5, 0, 30}, 24, 0},
        {2, {5, 6, 0, 7}, 24, 0},      {3, {20, 21, 22, 23}, 24, 1}, {3, {23, 24, 25, 26}, 24, 0},
        {5, {0, 20, 21, 22}, 24, 1},   {5, {20, 0, 21, 22}, 24, 1},  {5, {0, 23, 24, 25}, 24, 0},
        {5, {1, 2, 3, 4}, 24, 0},      {6, {25, 28, 26, 27}, 24, 1}, {7, {1, 24, 12, 13}, 24, 1},
        {8, {22, 25, 23, 24}, 24, 0},  {0, {1, 2, 3, 4}, 24, 0},     {1, {1, 2, 3, 4}, 24, 0},
        {4, {1, 2, 3, 4}, 24, 0},      {9, {1, 2, 3, 4}, 24, 0},     {0, {23, 24, 25, 26}, 0, 1},
        {3, {23, 24, 25, 26}, -24, 0},
    };
    for (const FitCase& c : cases)
    {
        EXPECT_EQ(VerificaCavo(ds, c.code, c.q.A, c.q.B, c.q.M, c.q.N, c.length), c.expected)
            << c.code << ": " << c.q.A << " " << c.q.B << " " << c.q.M << " " << c.q.N << " / "
            << c.length;
    }
    // The last cable ends at the last electrode, however short.
    ds.UltimoElettrodo = 50;
    // The third cable would run from 49 to 72 but is cut at 50, and electrodes 49 and 50 both
    // still lie on it.
    EXPECT_EQ(VerificaCavo(ds, 2, 49, 0, 50, 0, 24), 1);
    ds.UltimoElettrodo = 0;
    EXPECT_EQ(VerificaCavo(ds, 3, 1, 2, 3, 4, 24), 0);
}

TEST(DataEditsTest, RollTestOnWindowsOfTwentyFourEveryEight)
{
    DataSet ds(0);
    test::MakeLine(ds, 48, 1.0f);
    // Windows 1-24, 9-32, 17-40, 25-48; the array type is the data set's.
    const std::vector<FitCase> cases = {
        {2, {0, 10, 0, 30}, 24, 1},    {2, {0, 10, 30, 0}, 24, 1},   {2, {10, 0, 0, 30}, 24, 1},
        {2, {10, 0, 30, 0}, 24, 1},    {2, {0, 2, 0, 40}, 24, 0},    {2, {10, 11, 0, 30}, 24, 0},
        {3, {20, 21, 30, 35}, 24, 1},  {3, {2, 3, 29, 30}, 24, 0},   {5, {0, 10, 20, 30}, 24, 1},
        {5, {10, 0, 20, 30}, 24, 1},   {5, {2, 3, 20, 30}, 24, 0},   {6, {10, 30, 15, 20}, 24, 1},
        {7, {2, 30, 15, 16}, 24, 0},   {0, {10, 11, 12, 13}, 24, 0}, {1, {10, 11, 12, 13}, 24, 0},
        {4, {10, 11, 12, 13}, 24, 0},  {8, {10, 11, 12, 13}, 24, 0}, {8, {10, 11, 12, 13}, 0, 1},
        {3, {20, 21, 30, 35}, -24, 0},
    };
    for (const FitCase& c : cases)
    {
        ds.TipoArrayRichiesto() = c.code;
        // Lengths other than 24 pass through as the step itself: 0 accepts any quadrupole and -24
        // refuses it.
        const std::int16_t step = c.length == 24 ? 8 : c.length;
        EXPECT_EQ(VerificaRoll(ds, c.q.A, c.q.B, c.q.M, c.q.N, step, 24), c.expected)
            << c.code << ": " << c.q.A << " " << c.q.B << " " << c.q.M << " " << c.q.N << " / "
            << step;
    }
    ds.TipoArrayRichiesto() = 3;
    // A step of 0 accepts, but a window of 0 electrodes holds nothing and refuses.
    EXPECT_EQ(VerificaRoll(ds, 1, 2, 3, 4, 8, 0), 0);
    ds.UltimoElettrodo = 0;
    EXPECT_EQ(VerificaRoll(ds, 1, 2, 3, 4, 8, 24), 0);
}

TEST(DataEditsTest, TheIPWindowInUse)
{
    DataSet ds(0);
    ds.ResizeMeasurements(2, Contents::Clear);
    ds.NumMisure = 2;
    ds.Misure(1) = {.V = 10.0f, .I = 100.0f, .Rho = 3.0f, .M = 20.0f, .M2 = 50.0f};
    // With no current there is no resistivity, so choosing a window must zero Rho and IPUsato.
    // Both start from other values so that the reset shows.
    ds.Misure(2) = {.V = 10.0f, .I = 0.0f, .Rho = 3.0f, .M2 = 50.0f, .IPUsato = 1.0f};
    SelezionaM2(ds);
    // The window's 50 becomes 0.05, a factor of a thousand; going back to M below turns 20 into
    // 0.02 in the same way.
    EXPECT_FLOAT_EQ(ds.Misure(1).IPUsato, 0.05f);
    EXPECT_EQ(ds.DatiIP, 1);
    EXPECT_EQ(ds.Misure(1).Rho, 3.0f);
    EXPECT_EQ(ds.Misure(2).Rho, 0.0f);
    EXPECT_EQ(ds.Misure(2).IPUsato, 0.0f);
    RipristinaM(ds);
    EXPECT_FLOAT_EQ(ds.Misure(1).IPUsato, 0.02f);
    // A window that holds nothing leaves DatiIP as it was.
    ds.DatiIP = 0;
    SelezionaM3(ds);
    EXPECT_EQ(ds.Misure(1).IPUsato, 0.0f);
    EXPECT_EQ(ds.DatiIP, 0);
    // 3e38 still fits a single, and so would a thousandth of it, but together with a V of 1e6 the
    // calculation overflows and must throw instead of storing an infinity.
    ds.Misure(1).M1 = 3e38f;
    ds.Misure(1).V = 1e6f;
    EXPECT_THROW(SelezionaM1(ds), RuntimeError);
}

TEST(DataEditsTest, RealIPDataComeBackAfterAnotherWindow)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ds.FileDati =
        (test::SamplesFolder() / "syscal-bin/reda-07_tdip-data_syscal_ip/data_normal.bin").string();
    ScriptedPrompts prompts;
    prompts.AnswerInput("1");
    ASSERT_EQ(LeggiFile(ds, prompts).Status, LoadStatus::Loaded);
    FattoriProfondita factors;
    // The depth factors have to be filled before the analysis uses them.
    ImpostaValoriArray(factors);
    ASSERT_TRUE(AnalisiFile(ds, factors));
    std::vector<float> before;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        before.push_back(ds.Misure(i).IPUsato);
    }
    SelezionaM1(ds);
    int changed = 0;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        changed += ds.Misure(i).IPUsato != before[static_cast<std::size_t>(i - 1)] ? 1 : 0;
    }
    // Proves that the other window really replaced the values; otherwise the comparison after
    // RipristinaM would pass without anything having been restored.
    EXPECT_GT(changed, ds.NumMisure / 2);
    RipristinaM(ds);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        // Compared exactly, without a tolerance: the restored values must be the very ones the
        // analysis left.
        ASSERT_EQ(ds.Misure(i).IPUsato, before[static_cast<std::size_t>(i - 1)]) << i;
    }
}

// A window with these quadrupoles as measurements and pseudosection points (Q = 1).
void SetQuadrupoles(test::FakeEditWindow& w, const std::vector<Quadrupole>& list)
{
    DataSet& ds = w.ds;
    const auto n = static_cast<std::int32_t>(list.size());
    ds.ResizeMeasurements(n, Contents::Clear);
    // The points need the same upper bound as the measurements, since both are addressed by the
    // same datum number.
    ds.PuntiPseudo.Redim(0, n);
    ds.NumMisure = n;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const Quadrupole& q = list[static_cast<std::size_t>(i - 1)];
        // Designated initialisers have to follow the order of declaration, in which M and N come
        // before A and B; the names keep the two pairs from being swapped.
        ds.Quadripoli(i) = {.Numero = i, .M = q.M, .N = q.N, .A = q.A, .B = q.B, .TipoArray = 3};
        ds.Misure(i).Q = 1.0f;
        ds.PuntiPseudo(i).Q = 1.0f;
    }
}

TEST(DataEditsTest, DuplicateQuadrupoles)
{
    test::FakeEditWindow w;
    SetQuadrupoles(w, {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {2, 3, 4, 5}});
    // The pseudosection has been neither shown nor interpolated, so the command only says so and
    // marks nothing.
    CutDuplicates(w);
    ASSERT_EQ(w.prompts.History().size(), 1u);
    EXPECT_EQ(w.prompts.History()[0].text, "");
    EXPECT_EQ(w.prompts.History()[0].title, "PseudoSection Before!");
    EXPECT_EQ(w.ds.Misure(2).Escluso, 0);

    // Only neighbours are compared. In a run of equal quadrupoles the first is kept and the rest
    // are marked, whereas a repeat with another quadrupole in between, as in the third list, is
    // not found.
    for (const auto& [list, marked, title, text] : std::vector<
             std::tuple<std::vector<Quadrupole>, std::vector<int>, std::string, std::string>>{
             {{{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {2, 3, 4, 5}},
              {2, 3},
              " 2 Duplicate Quadrupoles",
              "2 duplicate quadrupoles skipped; Undo Skip does not restore duplicates"},
             {{{1, 2, 3, 4}, {2, 3, 4, 5}, {2, 3, 4, 5}},
              {3},
              " 1 Duplicate Quadrupoles",
              "1 duplicate quadrupole skipped; Undo Skip does not restore duplicates"},
             {{{1, 2, 3, 4}, {2, 3, 4, 5}, {1, 2, 3, 4}},
              {},
              " 0 Duplicate Quadrupoles",
              "No duplicate quadrupoles found"},
         })
    {
        test::FakeEditWindow v;
        SetQuadrupoles(v, list);
        v.ds.PseudoVisibile = true;
        // An order set beforehand must survive: duplicates get Escluso but no place in the undo
        // sequence, which is why Undo Skip cannot bring them back.
        v.ds.PuntiPseudo(2).OrdineEsclusione = 4;
        v.ds.Misure(2).OrdineEsclusione = 4;
        CutDuplicates(v);
        ASSERT_EQ(v.prompts.History().size(), 1u);
        EXPECT_EQ(v.prompts.History()[0].text, text);
        EXPECT_EQ(v.prompts.History()[0].title, title);
        for (std::int32_t i = 1; i <= v.ds.NumMisure; ++i)
        {
            const bool dup = std::find(marked.begin(), marked.end(), i) != marked.end();
            EXPECT_EQ(v.ds.Misure(i).Escluso, dup ? -1 : 0) << i;
            EXPECT_EQ(v.ds.PuntiPseudo(i).Escluso, dup ? -1 : 0) << i;
            EXPECT_EQ(v.ds.Misure(i).Q, dup ? 10000.0f : 1.0f) << i;
            EXPECT_EQ(v.ds.PuntiPseudo(i).Q, dup ? 10000.0f : 1.0f) << i;
            EXPECT_EQ(v.frames.count(i), dup ? 1u : 0u) << i;
        }
        for (const auto& [i, visible] : v.frames)
        {
            EXPECT_FALSE(visible) << i;
        }
        EXPECT_EQ(v.ds.PuntiPseudo(2).OrdineEsclusione, 4);
        EXPECT_EQ(v.ds.Misure(2).OrdineEsclusione, 4);
    }

    // The interpolated pseudosection will do too; points missing end it without a word.
    test::FakeEditWindow v;
    SetQuadrupoles(v, {{1, 2, 3, 4}, {1, 2, 3, 4}});
    v.ds.DatiInterpolati = true;
    // Leaves point 2 without a record although there are two data.
    v.ds.PuntiPseudo.Redim(0, 1);
    CutDuplicates(v);
    EXPECT_TRUE(v.prompts.History().empty());
    EXPECT_EQ(v.ds.Misure(2).Escluso, 0);
}

// Electrodes 1..7 at X 0, 5, ..., 30.
std::vector<double> Abscissae(const DataSet& ds)
{
    std::vector<double> x;
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        x.push_back(ds.Elettrodi(e).X);
    }
    return x;
}

TEST(DataEditsTest, FlippingElectrodes)
{
    const std::vector<double> line = {0, 5, 10, 15, 20, 25, 30};
    const std::vector<double> middle = {0, 5, 25, 20, 15, 10, 30};
    const std::vector<double> whole = {30, 25, 20, 15, 10, 5, 0};
    // The limits may come in either order, are cut to the line's ends (0;100 becomes 1 to 7) and
    // may be separated by a space. For 3;6 the X values 10, 15, 20, 25 are reversed in place.
    // Cancelled, unreadable or overflowing answers change nothing.
    for (const auto& [answer, expected] : std::vector<std::pair<std::string, std::vector<double>>>{
             {"3;6", middle},
             {"6;3", middle},
             {"0;100", whole},
             {"", line},
             {"abc", line},
             {"1e40", line},
             {"4;4", line},
             {"2 3", {0, 10, 5, 15, 20, 25, 30}},
         })
    {
        test::FakeEditWindow w;
        test::MakeLine(w.ds, 7, 5.0f);
        answer.empty() ? w.prompts.CancelInput() : w.prompts.AnswerInput(answer);
        FlipElectrodes(w);
        EXPECT_EQ(Abscissae(w.ds), expected) << answer;
        ASSERT_EQ(w.prompts.History().size(), 1u);
        EXPECT_EQ(w.prompts.History()[0].text, "Electrodes Between ");
        EXPECT_EQ(w.prompts.History()[0].title, "Flip Electrodes X Coordinate");
        EXPECT_EQ(w.prompts.History()[0].defaultText, " 1 ;  7");
        EXPECT_TRUE(w.calls.empty());
    }
}

TEST(DataEditsTest, SwitchGeoCoordinatesAndLabels)
{
    // Both layout flags set: only the analysis and the layout run.
    test::FakeEditWindow w;
    test::MakeLine(w.ds, 7, 5.0f);
    // DatiSuperficie is already true in a new data set, so this line alone produces the state with
    // both flags.
    w.ds.DatiCrossHole = true;
    w.ds.Elettrodi(3).Z = 4.0f;
    SupCrossHole(w);
    EXPECT_TRUE(w.ds.DatiSuperficie && w.ds.DatiCrossHole);
    EXPECT_EQ(w.ds.Elettrodi(3).Z, 4.0f);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"AnalisiFile", "RidisponiFinestra"}));
    // Surface data become two boreholes.
    w.ds.DatiCrossHole = false;
    SupCrossHole(w);
    EXPECT_TRUE(!w.ds.DatiSuperficie && w.ds.DatiCrossHole);
    EXPECT_EQ(w.ds.Elettrodi(7).InForo, 2);
    EXPECT_EQ(w.ds.Elettrodi(7).X, 30.0);

    // The line ends' map coordinates: longitude into Y, latitude into X.
    test::FakeEditWindow g;
    test::MakeLine(g.ds, 72, 3.0f);
    g.prompts.AnswerInput("9.1;45");
    // Cancelling the second prompt leaves the last electrode at 0, yet the coordinates still count
    // as set.
    g.prompts.CancelInput();
    EditGeoCoord(g);
    ASSERT_EQ(g.prompts.History().size(), 2u);
    EXPECT_EQ(g.prompts.History()[0].text, "El 1 Coord (Lon; Lat) - (UTMx; UTMy)");
    EXPECT_EQ(g.prompts.History()[0].title, "Set First Electrode Coordinates");
    EXPECT_EQ(g.prompts.History()[0].defaultText, " 0 ;  0");
    EXPECT_EQ(g.prompts.History()[1].text, "El 72 Coord (Lon; Lat)- (UTMx; UTMy)");
    EXPECT_EQ(g.prompts.History()[1].title, "Set Last Electrode Coordinates");
    EXPECT_EQ(g.ds.CoordinateEstremi.Y1, 9.1);
    EXPECT_EQ(g.ds.CoordinateEstremi.X1, 45.0);
    EXPECT_EQ(g.ds.CoordinateEstremi.X2, 0.0);
    EXPECT_TRUE(g.ds.CoordinateImpostate);
    g.prompts.AnswerInput("abc");
    // 1e400 is beyond a double and spoils the whole pair: Y2 becomes 0, not 6. In the same way,
    // the unreadable first answer overwrites the stored 9.1 with 0.
    g.prompts.AnswerInput("6;1e400");
    EditGeoCoord(g);
    // The history runs on over both calls, so entry 2 is the first prompt of the second call; it
    // offers the pair stored by the first.
    EXPECT_EQ(g.prompts.History()[2].defaultText, " 9.1 ;  45");
    EXPECT_EQ(g.ds.CoordinateEstremi.Y1, 0.0);
    EXPECT_EQ(g.ds.CoordinateEstremi.Y2, 0.0);
    EXPECT_EQ(g.ds.CoordinateEstremi.E1, 0);

    // Labels: transparent, then opaque again.
    test::FakeEditWindow l;
    EXPECT_EQ(l.ds.LabelBackStyle, 1);
    LabelTrOp(l);
    EXPECT_EQ(l.ds.LabelBackStyle, 0);
    LabelTrOp(l);
    EXPECT_EQ(l.ds.LabelBackStyle, 1);
    EXPECT_EQ(l.calls, (std::vector<std::string>{"ShowLabelBackground", "ShowLabelBackground"}));
}

// Skips datum i as the interactive pseudosection does: every positive order goes up by one
// and the datum takes order 1 and Escluso -1, in both records.
void Skip(DataSet& ds, std::int32_t i)
{
    for (std::int32_t k = 1; k <= ds.NumMisure; ++k)
    {
        if (ds.PuntiPseudo(k).OrdineEsclusione > 0)
        {
            // The order is raised in the point and the result copied to the measurement, which
            // keeps the two records equal.
            ds.Misure(k).OrdineEsclusione = ++ds.PuntiPseudo(k).OrdineEsclusione;
        }
    }
    ds.PuntiPseudo(i).OrdineEsclusione = 1;
    ds.Misure(i).OrdineEsclusione = 1;
    ds.PuntiPseudo(i).Escluso = -1;
    ds.Misure(i).Escluso = -1;
}

TEST(DataEditsTest, UndoingSkipsOneStepAtATime)
{
    test::FakeEditWindow w;
    SetQuadrupoles(w, {{1, 2, 3, 4}, {2, 3, 4, 5}, {2, 3, 4, 5}, {3, 4, 5, 6}, {4, 5, 6, 7}});
    w.ds.PseudoVisibile = true;
    CutDuplicates(w);
    // Datum 3 is already marked as a duplicate, with order 0. Skipping 2, 4 and 5 in turn leaves
    // them with orders 3, 2 and 1, so the latest skip has order 1.
    for (std::int32_t i : {2, 4, 5})
    {
        Skip(w.ds, i);
    }
    struct Step
    {
        std::vector<std::int32_t> orders;
        std::vector<std::int16_t> escluso;
        std::map<std::int32_t, bool> frames;
    };
    // Each undo frees the datum of order 1 and lowers the others by one: first 5, then 4, then 2.
    // The fourth undo finds no positive order and changes nothing, and datum 3 stays skipped
    // throughout. The frames accumulate, beginning with the one CutDuplicates hid for datum 3.
    const std::vector<Step> steps = {
        {{0, 2, 0, 1, 0}, {0, -1, -1, -1, 0}, {{3, false}, {5, true}}},
        {{0, 1, 0, 0, 0}, {0, -1, -1, 0, 0}, {{3, false}, {4, true}, {5, true}}},
        {{0, 0, 0, 0, 0}, {0, 0, -1, 0, 0}, {{2, true}, {3, false}, {4, true}, {5, true}}},
        {{0, 0, 0, 0, 0}, {0, 0, -1, 0, 0}, {{2, true}, {3, false}, {4, true}, {5, true}}},
    };
    for (std::size_t k = 0; k < steps.size(); ++k)
    {
        SCOPED_TRACE("undo " + std::to_string(k + 1));
        UnDoSkipDato(w);
        for (std::int32_t i = 1; i <= 5; ++i)
        {
            const auto j = static_cast<std::size_t>(i - 1);
            EXPECT_EQ(w.ds.PuntiPseudo(i).OrdineEsclusione, steps[k].orders[j]) << i;
            EXPECT_EQ(w.ds.Misure(i).OrdineEsclusione, steps[k].orders[j]) << i;
            EXPECT_EQ(w.ds.PuntiPseudo(i).Escluso, steps[k].escluso[j]) << i;
            EXPECT_EQ(w.ds.Misure(i).Escluso, steps[k].escluso[j]) << i;
        }
        EXPECT_EQ(w.frames, steps[k].frames);
    }

    // Without a pseudosection there is nothing to undo.
    test::FakeEditWindow empty;
    // Data are counted but no points exist, so the undo has to stop before it reads any.
    empty.ds.NumMisure = 3;
    UnDoSkipDato(empty);
    EXPECT_TRUE(empty.frames.empty());
}

} // namespace
} // namespace resivo
