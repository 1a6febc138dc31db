/*
 * Runs LeggiSyscalPro3 on Syscal binary files written to a temporary folder, or on samples, and
 * checks the DataSet it fills. Scripted answers stand in for the user: the reader derives an
 * electrode step from the records, offers it, and turns positions into electrode numbers with the
 * step that comes back. A second read into the same DataSet appends or, on request, replaces the
 * values, so the order of reads matters in those tests. Refused and cancelled reads are compared
 * with a snapshot taken beforehand, since they must leave the data as they were.
 */
#include "import/SyscalBinReader.h"

#include "dataset/RecordSort.h"
#include "import/ImportTestSupport.h"
#include "import/SyscalBinLayout.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::FixtureRecord;
using test::SurfaceRecord;
using test::SyscalFixture;
using test::TempFolder;

// An electrode that is not used has this X; the reader takes larger values as absent too.
constexpr float kAbsent = 999999.0f;

// Dipole-dipole records over electrodes at X = 0, 2, ..., 2 (count - 1), each at elevation
// `z`, all at Y = `y`; record i has V = i.
std::vector<FixtureRecord> SurfaceLine(int count, float z = 0.0f, float y = 5.0f)
{
    std::vector<FixtureRecord> records;
    // The last record starts three electrodes before the end, so `count` electrodes give count - 3
    // records, 45 for 48, and none when count is below 4.
    for (int first = 0; first + 3 < count; ++first)
    {
        const auto x = [first](int k) { return 2.0f * static_cast<float>(first + k); };
        FixtureRecord r = SurfaceRecord(x(0), x(1), x(2), x(3));
        r.Y = {y, y, y, y};
        r.Z = {z, z, z, z};
        r.V = static_cast<float>(records.size() + 1);
        r.XGeo = 1000.0f + static_cast<float>(first);
        r.YGeo = 2000.0f;
        records.push_back(r);
    }
    return records;
}

// The reader finds its file through FileDati, so the path has to be set first. The options are, in
// order, the number added to electrode numbers, the distance added to X, and whether just the
// values are read.
LoadResult Read(DataSet& ds, ScriptedPrompts& prompts, const std::string& path,
                ReadOptions options = {})
{
    ds.FileDati = path;
    return LeggiSyscalPro3(ds, prompts, options);
}

TEST(SyscalBinReaderTest, FirstSurfaceFileNumbersElectrodesFromTheSpacing)
{
    TempFolder folder;
    const std::string path = folder.Write("line.bin", SyscalFixture(SurfaceLine(48)));
    DataSet ds(0);
    ScriptedPrompts prompts;
    // Answers are queued before the read and handed out in the order of the prompts. A read with
    // no answer queued takes the default shown in the prompt, which later tests rely on.
    prompts.AnswerInput("2");
    const LoadResult result = Read(ds, prompts, path);
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;

    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text, "Electrodes XY Step");
    EXPECT_EQ(prompts.History()[0].title, "SURFACE FILE");
    EXPECT_EQ(prompts.History()[0].defaultText, " 2");

    EXPECT_EQ(ds.NumMisure, 45);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 48);
    EXPECT_EQ(ds.NumElettrodi, 48);
    EXPECT_EQ(ds.NumColonne, 94);
    EXPECT_EQ(ds.PassoMedio, 2.0f);
    EXPECT_EQ(ds.PassoOriginale, 2.0f);
    EXPECT_EQ(ds.Elettrodi.Upper(), 48);
    EXPECT_EQ(ds.ElettrodiRilievo.Upper(), 48);
    for (std::int16_t e = 1; e <= 48; ++e)
    {
        EXPECT_EQ(ds.Elettrodi(e).Numero, e);
        EXPECT_EQ(ds.Elettrodi(e).X, 2.0 * (e - 1));
        EXPECT_EQ(ds.Elettrodi(e).Y, 5.0);
    }
    // Record 10 has its electrodes at X 18, 20, 22 and 24. A number is X divided by the step, plus
    // 1, so A is 18 / 2 + 1 = 10.
    const DatiQuadripolo& q = ds.Quadripoli(10);
    EXPECT_EQ(q.Numero, 10);
    EXPECT_EQ(q.A, 10);
    EXPECT_EQ(q.B, 11);
    EXPECT_EQ(q.M, 12);
    EXPECT_EQ(q.N, 13);
    EXPECT_EQ(ds.Misure(10).V, 10.0f);
    EXPECT_EQ(ds.Misure(10).Numero, 10);
    EXPECT_EQ(ds.Misure(10).XGeo, 1009.0);
    EXPECT_EQ(ds.TipoAcquisizione, 1);
    EXPECT_EQ(ds.FormatoBin, 2);
    EXPECT_TRUE(ds.DatiSuperficie);
    EXPECT_FALSE(ds.DatiCrossHole);
    EXPECT_EQ(ds.PotenzialeRemoto, 0);
    EXPECT_EQ(ds.RecordPro.Upper(), 45);
    EXPECT_EQ(ds.RecordPro(45).Bytes.size(), 304u);
    EXPECT_EQ(ds.SyscalBinHeader.substr(5, 7), "fixture");
    // The ends of the line pair an electrode with the map position of its record: A of the first
    // record, 1 at 1000, and B of the last, which lies at X 90 and so is 46, at 1044.
    EXPECT_EQ(ds.CoordinateEstremi.E1, 1);
    EXPECT_EQ(ds.CoordinateEstremi.X1, 1000.0);
    EXPECT_EQ(ds.CoordinateEstremi.E2, 46);
    EXPECT_EQ(ds.CoordinateEstremi.X2, 1044.0);
    EXPECT_EQ(ds.CoordinateEstremi.Y2, 2000.0);
    EXPECT_TRUE(ds.InfoSBPanel1.empty());
}

TEST(SyscalBinReaderTest, AppendedFileRollsAlong)
{
    TempFolder folder;
    const std::string first = folder.Write("first.bin", SyscalFixture(SurfaceLine(48)));
    const std::string second = folder.Write("second.bin", SyscalFixture(SurfaceLine(48, 1.0f)));
    DataSet ds(0);
    ScriptedPrompts prompts;
    prompts.AnswerInput("2");
    ASSERT_EQ(Read(ds, prompts, first).Status, LoadStatus::Loaded);
    const double x30 = ds.Elettrodi(30).X;

    // 24 is added to the numbers and 48 m to the X. The two have to agree with the step, 24 * 2 =
    // 48, or the electrodes shared by both files would have two positions.
    ASSERT_EQ(Read(ds, prompts, second, {24, 48.0f, false}).Status, LoadStatus::Loaded);
    EXPECT_EQ(prompts.History().size(), 1u) << "appending asks nothing";
    EXPECT_EQ(ds.NumMisure, 90);
    EXPECT_EQ(ds.UltimoElettrodo, 72);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.NumElettrodi, 72);
    EXPECT_EQ(ds.Quadripoli(46).A, 25);
    // The arrays run on at 46, but Numero is the number within its own file and starts again at 1.
    EXPECT_EQ(ds.Quadripoli(46).Numero, 1);
    EXPECT_EQ(ds.Misure(46).Numero, 1);
    EXPECT_EQ(ds.Quadripoli(90).N, 72);
    // Electrodes 49 to 72 are new to the line. Number 49 is the appended file's 25, at X 48, moved
    // by 48 to 96.
    for (std::int16_t e = 49; e <= 72; ++e)
    {
        EXPECT_EQ(ds.Elettrodi(e).X, 96.0 + 2.0 * (e - 49)) << e;
        EXPECT_EQ(ds.Elettrodi(e).Mark, 1) << e;
    }
    EXPECT_EQ(ds.Elettrodi(30).X, x30);
    // Electrode 30 occurs in both files, and the appended elevation replaces the earlier one.
    // Electrode 24 lies before the overlap, which starts at 25, and keeps its 0.
    EXPECT_EQ(ds.Elettrodi(30).Z, 1.0f);
    EXPECT_EQ(ds.Elettrodi(24).Z, 0.0f);
    // The ends of the line: the first stays, the last is the appended file's.
    EXPECT_EQ(ds.CoordinateEstremi.E1, 1);
    EXPECT_EQ(ds.CoordinateEstremi.E2, 70);
    EXPECT_EQ(ds.RecordPro.Upper(), 90);
}

TEST(SyscalBinReaderTest, ElectrodeNumbersRoundHalfToEvenAndTheTableGrowsToTheHighest)
{
    TempFolder folder;
    // Spacing 2: X 3 gives 2.5 -> 2, X 5 gives 3.5 -> 4, X 9 gives 5.5 -> 6.
    const std::string halves =
        folder.Write("halves.bin", SyscalFixture({SurfaceRecord(0.0f, 3.0f, 5.0f, 9.0f)}));
    DataSet ds(0);
    ScriptedPrompts prompts;
    prompts.AnswerInput("2");
    ASSERT_EQ(Read(ds, prompts, halves).Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.Quadripoli(1).A, 1);
    EXPECT_EQ(ds.Quadripoli(1).B, 2);
    EXPECT_EQ(ds.Quadripoli(1).M, 4);
    EXPECT_EQ(ds.Quadripoli(1).N, 6);

    // Numbers beyond the 4096 of a fixed table are fine: the table grows to the highest.
    const std::string far =
        folder.Write("far.bin", SyscalFixture({SurfaceRecord(0.0f, 1.0f, 4998.0f, 4999.0f)}));
    DataSet wide(0);
    prompts.AnswerInput("1");
    ASSERT_EQ(Read(wide, prompts, far).Status, LoadStatus::Loaded);
    EXPECT_EQ(wide.UltimoElettrodo, 5000);
    EXPECT_EQ(wide.Elettrodi.Upper(), 5000);
    EXPECT_EQ(wide.Elettrodi(5000).X, 4999.0);
    EXPECT_EQ(wide.NumElettrodi, 5000);
}

TEST(SyscalBinReaderTest, UnmarkedElectrodesTakeTheMeanOfTheirNeighbours)
{
    // Spacing 2: electrodes 1, 3, 5, 7 are named with Z 10, 12, 14 and 0; 2, 4 and 6 are not.
    FixtureRecord r = SurfaceRecord(0.0f, 4.0f, 8.0f, 12.0f);
    r.Z = {10.0f, 12.0f, 14.0f, 0.0f};
    TempFolder folder;
    const std::string path = folder.Write("gaps.bin", SyscalFixture({r}));
    DataSet ds(0);
    ScriptedPrompts prompts;
    // The smallest separation in the record is 4 m; answering 2 leaves one free number between
    // each two named electrodes.
    prompts.AnswerInput("2");
    ASSERT_EQ(Read(ds, prompts, path).Status, LoadStatus::Loaded);
    const auto& el = ds.Elettrodi;
    EXPECT_EQ(el(1).Z, 10.0f);
    EXPECT_EQ(el(1).Mark, 1);
    EXPECT_EQ(el(1).ZTerreno, 10.0f);
    EXPECT_EQ(el(2).Z, 11.0f);
    EXPECT_EQ(el(2).Mark, 0);
    EXPECT_EQ(el(2).ZTerreno, 11.0f);
    EXPECT_EQ(el(4).Z, 13.0f);
    // Electrode 6 lies between 14 and the highest electrode, whose Z of 0 stays 0.
    EXPECT_EQ(el(6).Z, 7.0f);
    EXPECT_EQ(el(7).Z, 0.0f);
    // Electrode 7 is named by the record, but an elevation of 0 leaves it unmarked.
    EXPECT_EQ(el(7).Mark, 0);
}

TEST(SyscalBinReaderTest, UnplacedElectrodesLieOnTheLineBetweenThePlacedOnes)
{
    // Spacing 1: electrodes 1 and 5 at 8.1, 6 at 9.1, 7 at 10.1; 2 to 4 are named by no record.
    FixtureRecord r = SurfaceRecord(0.0f, 4.0f, 5.0f, 6.0f);
    r.Z = {8.1f, 8.1f, 9.1f, 10.1f};
    TempFolder folder;
    DataSet ds(0);
    ScriptedPrompts prompts;
    ASSERT_EQ(Read(ds, prompts, folder.Write("gap.bin", SyscalFixture({r}))).Status,
              LoadStatus::Loaded);
    // Both placed ends are at 8.1, so the line between them is flat; an unfilled neighbour taken
    // as 0 would pull 2 to 4 away from it. The float comparison leaves room for rounding in the
    // interpolation.
    for (int e = 1; e <= 5; ++e)
    {
        EXPECT_FLOAT_EQ(ds.Elettrodi(e).Z, 8.1f) << e;
    }
    EXPECT_EQ(ds.Elettrodi(3).Mark, 0);
}

// A cable whose current dipole is 5 m and whose potential dipoles are 2 m: its electrodes lie
// on a 1 m grid, which is the step to offer; a step that gives two of them one number is
// refused.
TEST(SyscalBinReaderTest, TheStepOfferedPlacesEveryElectrodeAndAStepThatMergesThemIsRefused)
{
    TempFolder folder;
    const std::string path =
        folder.Write("cable.bin", SyscalFixture({SurfaceRecord(0.0f, 5.0f, 10.0f, 12.0f),
                                                 SurfaceRecord(0.0f, 5.0f, 12.0f, 14.0f),
                                                 SurfaceRecord(0.0f, 5.0f, 9.0f, 11.0f)}));
    DataSet ds(0);
    ScriptedPrompts prompts;
    // No answer is queued, so the offered step is used. Electrodes within a record are at least 2
    // m apart, but x 5, 9 and 11 do not lie on a 2 m grid from 0, so 1 is offered.
    ASSERT_EQ(Read(ds, prompts, path).Status, LoadStatus::Loaded);
    ASSERT_FALSE(prompts.History().empty());
    EXPECT_EQ(prompts.History()[0].defaultText, " 1");
    EXPECT_EQ(ds.Quadripoli(1).B, 6);
    EXPECT_EQ(ds.Quadripoli(3).M, 10);
    EXPECT_EQ(ds.Quadripoli(3).N, 12);

    // With 2, x 9 (5.5) and x 11 (6.5) both round to electrode 6.
    DataSet typed(0);
    prompts.AnswerInput("2");
    const LoadResult refused = Read(typed, prompts, path);
    EXPECT_EQ(refused.Status, LoadStatus::Failed);
    EXPECT_EQ(refused.Reason, "the electrodes at x 9 (record 3) and x 11 (record 3) both get "
                              "number 6 with the step 2 m: the step is larger than the distance "
                              "between electrodes");
    EXPECT_EQ(typed.NumMisure, 0);

    // An electrode a kilometre away at an odd metre lies off the 2 m grid too.
    DataSet far(0);
    prompts.ClearHistory();
    ASSERT_EQ(
        Read(far, prompts,
             folder.Write("far.bin", SyscalFixture({SurfaceRecord(0.0f, 2.0f, 4.0f, 1001.0f)})))
            .Status,
        LoadStatus::Loaded);
    // The smallest separation is 2 m, but 1001 / 2 is 500.5, so a step of 2 would not place the
    // far electrode exactly.
    EXPECT_EQ(prompts.History()[0].defaultText, " 1");

    // The smallest separation stays the offer where every electrode lies on its grid.
    DataSet even(0);
    prompts.ClearHistory();
    ASSERT_EQ(Read(even, prompts, folder.Write("even.bin", SyscalFixture(SurfaceLine(12)))).Status,
              LoadStatus::Loaded);
    EXPECT_EQ(prompts.History()[0].defaultText, " 2");
}

// The records the marine program writes: array code 9, no self potential, the datum's map
// position, and the water depth under each electrode in its Z.
TEST(SyscalBinReaderTest, WaterDepthsPutTheElectrodesOnTheBottomBelowTheSurface)
{
    const auto marine = [](float a, float b, float m, float n, std::array<float, 4> depth)
    {
        FixtureRecord r = SurfaceRecord(a, b, m, n);
        r.Code = 9;
        r.SP = 0.0f;
        r.Z = depth;
        r.YGeo = 4983000.0f;
        r.XGeo = 508000.0f;
        return r;
    };
    TempFolder folder;
    const std::string path = folder.Write(
        "towed.bin",
        SyscalFixture({marine(0.0f, 5.0f, 10.0f, 15.0f, {8.0f, 8.5f, 9.0f, 9.5f}),
                       marine(20.0f, 25.0f, 30.0f, 35.0f, {10.0f, 10.5f, 11.0f, 11.5f})}));
    DataSet ds(0);
    ScriptedPrompts prompts;
    ASSERT_EQ(Read(ds, prompts, path).Status, LoadStatus::Loaded);
    ASSERT_EQ(ds.UltimoElettrodo, 8);
    for (int e = 1; e <= 8; ++e)
    {
        // Eight electrodes 5 m apart start at depth 8 and go down by 0.5 each. The reader turns a
        // depth into a negative elevation, so electrode 3 at depth 9 gets -9, and ZTerreno takes
        // the same value.
        EXPECT_FLOAT_EQ(ds.Elettrodi(e).Z, -(8.0f + 0.5f * static_cast<float>(e - 1))) << e;
        EXPECT_EQ(ds.Elettrodi(e).ZTerreno, ds.Elettrodi(e).Z) << e;
        EXPECT_EQ(ds.Elettrodi(e).X, 5.0 * (e - 1)) << e;
    }

    // The same depths written by another program, with a self potential: elevations.
    FixtureRecord land = marine(0.0f, 5.0f, 10.0f, 15.0f, {8.0f, 8.5f, 9.0f, 9.5f});
    // Apart from the second record, which is left out, this is the one difference from the file
    // above, so a self potential that is not 0 is what makes the reader keep Z as an elevation.
    land.SP = 12.5f;
    DataSet elevations(0);
    ASSERT_EQ(Read(elevations, prompts, folder.Write("land.bin", SyscalFixture({land}))).Status,
              LoadStatus::Loaded);
    EXPECT_EQ(elevations.Elettrodi(2).Z, 8.5f);
    EXPECT_EQ(elevations.Elettrodi(2).ZTerreno, 8.5f);
}

// Every real line keeps the step it was offered (its smallest separation, on which all its
// electrodes lie) and reads its elevations as elevations.
TEST(SyscalBinReaderTest, RealLinesKeepTheirOfferedStep)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::vector<std::pair<const char*, const char*>> lines = {
        {"syscal-bin/reda-02_data_normal_thinned/data.bin", " 1"},
        {"syscal-bin/reda-07_tdip-data_syscal_ip/data_normal.bin", " 1"},
        {"syscal-bin/reda-data_syscal_rollalong/profile_1.bin", " 1"},
        {"syscal-bin/reda-data_syscal_rollalong/profile_2.bin", " 1"},
        {"syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin", " 3"},
        {"syscal-bin/resipy-parser/syscal-bin.bin", " 1"},
    };
    for (const auto& [file, offered] : lines)
    {
        SCOPED_TRACE(file);
        DataSet ds(0);
        ScriptedPrompts prompts;
        ASSERT_EQ(Read(ds, prompts, (test::SamplesFolder() / file).string()).Status,
                  LoadStatus::Loaded);
        // No answer is queued, so each line is read with the step offered here. `at` throws if the
        // reader asked nothing, where a plain index would read past the end.
        EXPECT_EQ(prompts.History().at(0).defaultText, offered);
        for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
        {
            EXPECT_EQ(ds.Elettrodi(e).ZTerreno, ds.Elettrodi(e).Z) << e;
        }
    }
}

TEST(SyscalBinReaderTest, ComparedPairsDecideBetweenSurfaceAndCrossHole)
{
    struct Case
    {
        const char* what;
        FixtureRecord record;
        bool crossHole;
    };
    // A and M share X 0 and Y but lie at Z 0 and -2, as two electrodes down one hole do; that pair
    // is enough for cross-hole data though B and N stand elsewhere.
    FixtureRecord sameAM = SurfaceRecord(0.0f, 2.0f, 0.0f, 4.0f);
    sameAM.Z = {0.0f, -1.0f, -2.0f, -3.0f};
    // A and B coincide here while M and N are absent; a current pair in one place does not make
    // cross-hole data by itself.
    FixtureRecord currentOnly = SurfaceRecord(3.0f, 3.0f, kAbsent, kAbsent);
    // B and N absent with the same stored position are never compared.
    FixtureRecord polePole = SurfaceRecord(0.0f, kAbsent, 2.0f, kAbsent);
    FixtureRecord polePoleSame = SurfaceRecord(1.0f, kAbsent, 1.0f, kAbsent);
    polePoleSame.Z = {0.0f, 0.0f, -1.0f, 0.0f};
    const std::vector<Case> cases = {
        {"A and M in one place", sameAM, true},
        {"only A and B, in one place", currentOnly, false},
        {"pole-pole apart", polePole, false},
        {"pole-pole A and M in one place", polePoleSame, true},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataSet ds(0);
        ScriptedPrompts prompts;
        prompts.AnswerInput("1");
        const LoadResult result =
            Read(ds, prompts, folder.Write("pairs.bin", SyscalFixture({c.record})));
        ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
        EXPECT_EQ(ds.DatiCrossHole, c.crossHole);
        EXPECT_EQ(ds.DatiSuperficie, !c.crossHole);
    }

    DataSet ds(0);
    ScriptedPrompts prompts;
    prompts.AnswerInput("2");
    ASSERT_EQ(Read(ds, prompts, folder.Write("pp.bin", SyscalFixture({polePole}))).Status,
              LoadStatus::Loaded);
    // An absent electrode gets number 0, while present ones start at 1. M at X 2 with the step 2
    // gives 2.
    EXPECT_EQ(ds.Quadripoli(1).B, 0);
    EXPECT_EQ(ds.Quadripoli(1).N, 0);
    EXPECT_EQ(ds.Quadripoli(1).M, 2);
    // Only an absent M marks a remote potential electrode here.
    EXPECT_EQ(ds.PotenzialeRemoto, 0);
    const FixtureRecord noM = SurfaceRecord(0.0f, kAbsent, kAbsent, 2.0f);
    ASSERT_EQ(Read(ds, prompts, folder.Write("nom.bin", SyscalFixture({noM}))).Status,
              LoadStatus::Loaded);
    EXPECT_EQ(ds.PotenzialeRemoto, 1);
}

// Cross-hole records between a hole at X = `xA` (A and M) and one at X = `xB` (B and N), with
// 16 electrodes at Z = 0, -1, ..., -15 in the first and `deep` in the second.
std::vector<FixtureRecord> CrossHole(float xA, float xB, int deep)
{
    std::vector<FixtureRecord> records;
    for (int k = 0; k + 1 < 16; ++k)
    {
        FixtureRecord r;
        // The depth in the second hole stops growing at deep - 2, so later records repeat the
        // lowest pair. With deep = 8, l stays at 6 from record 7 on, and the deepest electrode,
        // the eighth, is at Z -7.
        const int l = std::min(k, deep - 2);
        r.X = {xA, xB, xA, xB};
        r.Z = {-static_cast<float>(k), -static_cast<float>(l), -static_cast<float>(k + 1),
               -static_cast<float>(l + 1)};
        records.push_back(r);
    }
    return records;
}

TEST(SyscalBinReaderTest, CrossHoleElectrodesNumberedDownEachHole)
{
    TempFolder folder;
    // The first record's A lies in the hole at X = 10: after the read, hole 1 is the one at 0.
    const std::string path = folder.Write("holes.bin", SyscalFixture(CrossHole(10.0f, 0.0f, 16)));
    DataSet ds(0);
    ScriptedPrompts prompts;
    prompts.AnswerInput("1");
    ASSERT_EQ(Read(ds, prompts, path).Status, LoadStatus::Loaded);
    ASSERT_EQ(prompts.History().size(), 1u) << "equal holes ask no count";
    EXPECT_EQ(prompts.History()[0].text, "Electrodes Z Step");
    EXPECT_EQ(prompts.History()[0].title, "CROSS HOLE DATA");
    EXPECT_EQ(prompts.History()[0].defaultText, " 1");

    EXPECT_TRUE(ds.DatiCrossHole);
    EXPECT_FALSE(ds.DatiSuperficie);
    EXPECT_EQ(ds.Hole1Reference.X, 0.0f);
    EXPECT_EQ(ds.Hole2Reference.X, 10.0f);
    EXPECT_EQ(ds.ElettrodiForo1, 16);
    EXPECT_EQ(ds.ElettrodiForo2, 16);
    // Record 4: A at Z -3 in the hole at X 10 (hole 2), B at Z -3 in hole 1.
    EXPECT_EQ(ds.Quadripoli(4).B, 4);
    // Hole 2 is numbered after the 16 electrodes of hole 1. Depth 3 with step 1 is the fourth from
    // the top, so A is 16 + 4 = 20 and M, one deeper, is 21.
    EXPECT_EQ(ds.Quadripoli(4).A, 20);
    EXPECT_EQ(ds.Quadripoli(4).M, 21);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 32);
    EXPECT_EQ(ds.NumElettrodi, 32);
    EXPECT_EQ(ds.Elettrodi(4).X, 0.0);
    // Cross-hole Z is stored as a depth, positive downwards: -3 in the record becomes 3. Surface
    // elevations keep their sign.
    EXPECT_EQ(ds.Elettrodi(4).Z, 3.0f);
    EXPECT_EQ(ds.Elettrodi(4).InForo, 1);
    EXPECT_EQ(ds.Elettrodi(4).Mark, 1);
    EXPECT_EQ(ds.Elettrodi(20).X, 10.0);
    EXPECT_EQ(ds.Elettrodi(20).Z, 3.0f);
    EXPECT_EQ(ds.Elettrodi(20).InForo, 2);
    EXPECT_EQ(ds.FormatoBin, 2);
}

TEST(SyscalBinReaderTest, HolesOfDifferentLengthAskTheirCounts)
{
    TempFolder folder;
    const std::string path = folder.Write("uneven.bin", SyscalFixture(CrossHole(0.0f, 10.0f, 8)));
    DataSet ds(0);
    ScriptedPrompts prompts;
    // The replies are used in order: the step, the count for hole 1, the count for hole 2.
    // Cancelling a count keeps the number offered, whereas cancelling the step ends the read.
    prompts.AnswerInput("1");
    prompts.CancelInput(); // keeps the 16 of hole 1
    prompts.AnswerInput("10");
    ASSERT_EQ(Read(ds, prompts, path).Status, LoadStatus::Loaded);
    ASSERT_EQ(prompts.History().size(), 3u);
    EXPECT_EQ(prompts.History()[1].text, "Electrodes in Hole 1");
    EXPECT_EQ(prompts.History()[1].defaultText, "16");
    EXPECT_EQ(prompts.History()[2].text, "Electrodes in Hole 2");
    EXPECT_EQ(prompts.History()[2].title, "CROSS HOLE DATA");
    EXPECT_EQ(prompts.History()[2].defaultText, "8");
    EXPECT_EQ(ds.ElettrodiForo1, 16);
    EXPECT_EQ(ds.ElettrodiForo2, 10);
    // B of record 1 is the top of hole 2, so its number follows directly from the count of hole 1:
    // 16 + 1.
    EXPECT_EQ(ds.Quadripoli(1).B, 17);
}

TEST(SyscalBinReaderTest, ValuesOnlyReadChangesOnlyTheValues)
{
    TempFolder folder;
    std::vector<FixtureRecord> line = SurfaceLine(33);
    ASSERT_EQ(line.size(), 30u);
    const std::string first = folder.Write("geometry.bin", SyscalFixture(line));
    for (FixtureRecord& r : line)
    {
        r.V *= 10.0f;
        r.M1 = 4.0f;
        // Moving A, B and N by 100 m and removing M would change numbers and positions if the
        // geometry were read, so a values-only read has to ignore them.
        r.X = {r.X[0] + 100.0f, r.X[1] + 100.0f, kAbsent, r.X[3] + 100.0f};
    }
    const std::string values = folder.Write("values.bin", SyscalFixture(line));

    DataSet ds(0);
    ScriptedPrompts prompts;
    prompts.AnswerInput("2");
    ASSERT_EQ(Read(ds, prompts, first).Status, LoadStatus::Loaded);
    const DataSet before = ds;
    ASSERT_EQ(Read(ds, prompts, values, {0, 0.0f, true}).Status, LoadStatus::Loaded);
    EXPECT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(ds.NumMisure, 30);
    EXPECT_EQ(ds.Misure(7).V, 70.0f);
    EXPECT_EQ(ds.Misure(7).M1, 4.0f);
    EXPECT_EQ(ds.Misure(7).Numero, 7);
    // The remote flag is the exception: it follows the absent M of the new file, though the
    // electrode numbers and positions checked below do not change.
    EXPECT_EQ(ds.PotenzialeRemoto, 1);
    // The raw record is replaced along with the decoded values, so a record encoded from the kept
    // bytes carries the new IP windows.
    EXPECT_EQ(DecodeSyscalRecord(ds.RecordPro(7)).M1, 4.0f);
    EXPECT_EQ(ds.RecordPro.Upper(), 30);
    for (std::int32_t i = 1; i <= 30; ++i)
    {
        EXPECT_EQ(ds.Quadripoli(i).N, before.Quadripoli(i).N);
    }
    EXPECT_EQ(ds.Elettrodi.Upper(), before.Elettrodi.Upper());
    EXPECT_EQ(ds.Elettrodi(33).X, before.Elettrodi(33).X);
    EXPECT_EQ(ds.UltimoElettrodo, before.UltimoElettrodo);

    // More records than quadrupoles: refused.
    DataSet small(0);
    // The DataSet is given 20 measurements without any file being read. The values file holds 30
    // records, and the refusal has to come before any value is written.
    small.ResizeMeasurements(20, Contents::Keep);
    small.NumMisure = 20;
    const std::string snapshot = test::DataSnapshot(small);
    const LoadResult refused = Read(small, prompts, values, {0, 0.0f, true});
    EXPECT_EQ(refused.Status, LoadStatus::Failed);
    EXPECT_NE(refused.Reason.find("30 records cannot go into 20 quadrupoles"), std::string::npos);
    EXPECT_EQ(test::DataSnapshot(small), snapshot);
}

TEST(SyscalBinReaderTest, CancelLeavesAnEmptyWindowEmpty)
{
    TempFolder folder;
    const std::string path = folder.Write("line.bin", SyscalFixture(SurfaceLine(10)));
    DataSet ds(0);
    const std::string snapshot = test::DataSnapshot(ds);
    ScriptedPrompts prompts;
    prompts.CancelInput();
    const LoadResult result = Read(ds, prompts, path);
    EXPECT_EQ(result.Status, LoadStatus::Cancelled);
    // Cancelling is not an error: there is no reason and no message in InfoSBPanel1, which a
    // failed read does fill.
    EXPECT_TRUE(result.Reason.empty());
    EXPECT_EQ(test::DataSnapshot(ds), snapshot);
    EXPECT_TRUE(ds.InfoSBPanel1.empty());
}

TEST(SyscalBinReaderTest, BadFilesAndAnswersAreRefusedAndChangeNothing)
{
    TempFolder folder;
    const std::string good = SyscalFixture(SurfaceLine(10));
    std::vector<FixtureRecord> nan = SurfaceLine(10);
    nan[3].Z[2] = std::numeric_limits<float>::quiet_NaN();
    std::vector<FixtureRecord> infinite = SurfaceLine(10);
    infinite[0].Y[0] = std::numeric_limits<float>::infinity();
    // Indexes start at 0 and messages count from 1, so [2] is reported as record 3 and [6] as
    // record 7.
    std::vector<FixtureRecord> nanV = SurfaceLine(10);
    nanV[2].V = std::numeric_limits<float>::quiet_NaN();
    std::vector<FixtureRecord> infiniteM = SurfaceLine(10);
    infiniteM[6].M = -std::numeric_limits<float>::infinity();
    // 40000 m with step 1 is number 40001, above the 32767 a signed 16-bit number can hold.
    const std::vector<FixtureRecord> far = {SurfaceRecord(0.0f, 1.0f, 2.0f, 40000.0f)};
    // X values of 1000000 and 2000000 are above the absent mark and count as absent as well, so
    // neither record names an electrode.
    const std::vector<FixtureRecord> none = {SurfaceRecord(kAbsent, kAbsent, kAbsent, kAbsent),
                                             SurfaceRecord(1e6f, kAbsent, 2e6f, kAbsent)};
    struct Case
    {
        const char* what;
        std::string path;
        std::string answer;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing", folder.File("missing.bin"), "1", "Cannot open"},
        {"empty", folder.Write("empty.bin", ""), "1", "too short"},
        {"1046 bytes", folder.Write("short.bin", good.substr(0, 1046)), "1", "too short"},
        {"cut short", folder.Write("cut.bin", good.substr(0, good.size() - 100)), "1",
         "whole records"},
        {"NaN elevation", folder.Write("nan.bin", SyscalFixture(nan)), "1", "not a number"},
        {"infinite Y", folder.Write("inf.bin", SyscalFixture(infinite)), "1", "not a number"},
        {"NaN V", folder.Write("nanv.bin", SyscalFixture(nanV)), "1",
         "record 3 holds a value of V that is not a number"},
        {"infinite M", folder.Write("infm.bin", SyscalFixture(infiniteM)), "1",
         "record 7 holds a value of M that is not a number"},
        {"number beyond 16 bits", folder.Write("far.bin", SyscalFixture(far)), "1", "Overflow"},
        {"no present electrode", folder.Write("none.bin", SyscalFixture(none)), "1",
         "no record names a present electrode"},
        {"spacing 0", folder.Write("zero.bin", good), "0", "spacing must be above 0"},
        {"negative spacing", folder.Write("negative.bin", good), "-2", "spacing must be above 0"},
        {"spacing not a number", folder.Write("text.bin", good), "abc", "spacing must be above 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataSet ds(0);
        const std::string snapshot = test::DataSnapshot(ds);
        ScriptedPrompts prompts;
        // The answer is queued in every case, also for files refused before the prompt. It decides
        // the last three, where the file is good and the answer is at fault.
        prompts.AnswerInput(c.answer);
        const LoadResult result = Read(ds, prompts, c.path);
        EXPECT_EQ(result.Status, LoadStatus::Failed);
        EXPECT_NE(result.Reason.find(c.reason), std::string::npos) << result.Reason;
        EXPECT_EQ(ds.InfoSBPanel1, "Error Loading " + c.path + ": " + result.Reason);
        // The read has changed FileDati and InfoSBPanel1 by now, so equal snapshots also mean that
        // the snapshot leaves those two out.
        EXPECT_EQ(test::DataSnapshot(ds), snapshot);
    }
}

// A Syscal text export: a heading, then one line per measurement.
std::string SyscalTextExport(int lines)
{
    std::string text = " El-array Spa.1 Spa.2 Spa.3 Spa.4 Rho  Dev.  M   Sp   Vp   In   Time\r\n";
    for (int k = 0; k < lines; ++k)
    {
        const std::string a = std::to_string(k) + ".00";
        text += " Dipole-dipole " + a + " 1.00 3.00 4.00 294.56 0.0 1.52 -59.4 -1270.656 " +
                "325.250 2000 " + std::to_string(k + 1) + " 16.08.2011 09:12:33\r\n";
    }
    return text;
}

// Bytes `run` written over record `record` (from 1) of a fixture of 304-byte records, from
// its byte `from` to its end.
std::string Overwritten(std::string file, int record, std::size_t from, char run)
{
    // For record 12 from byte 24 the start is 1029 + 304 * 11 + 24 = 4397. `from` must not exceed
    // 304, or the unsigned length below wraps.
    const std::size_t start = 1029 + 304 * static_cast<std::size_t>(record - 1) + from;
    // The replaced stretch and the run are equally long, so the file size holds and the frame
    // check passes; the damage has to be found in the record.
    file.replace(start, 304 - from, 304 - from, run);
    return file;
}

TEST(SyscalBinReaderTest, ADamagedFileIsRefusedNamingTheRecordAndWhatIsWrongInIt)
{
    TempFolder folder;
    // 29 records over 32 electrodes.
    const std::string good = SyscalFixture(SurfaceLine(32));
    // A text export cut to the length of a header and three 280-byte records.
    const std::string text = SyscalTextExport(40).substr(0, 1029 + 3 * 280);
    std::vector<FixtureRecord> sameMN = SurfaceLine(32);
    sameMN[4].X[3] = sameMN[4].X[2];
    std::vector<FixtureRecord> sameAB = SurfaceLine(32);
    sameAB[6].X[1] = sameAB[6].X[0];
    std::vector<FixtureRecord> tinyZ = SurfaceLine(32);
    // 3e-9 is a finite number and passes the not-a-number check; it is refused for being so small,
    // although an elevation of exactly 0 is accepted.
    tinyZ[9].Z[2] = 3e-9f;
    struct Case
    {
        const char* what;
        std::string file;
        const char* reason;
    };
    // Four '-' bytes read as a float of about 1e-11, refused like the tiny elevation. Four '9'
    // bytes give about 0.00018, which passes that check, but then all four electrodes coincide;
    // the message names M and N because that pair is looked at before A and B.
    const std::vector<Case> cases = {
        {"text cut to three records", text, "record 1 gives electrode A the x "},
        // Past the array code and the kind word, which keep the record's length.
        {"dashes over record 1", Overwritten(good, 1, 4, '-'), "record 1 gives electrode A"},
        {"nines over record 1", Overwritten(good, 1, 4, '9'),
         "record 1 puts its potential electrodes M and N at one place"},
        {"dashes over record 29", Overwritten(good, 29, 4, '-'), "record 29 gives electrode A"},
        {"nines over record 29", Overwritten(good, 29, 4, '9'),
         "record 29 puts its potential electrodes M and N at one place"},
        {"dashes over record 12 from the X of M", Overwritten(good, 12, 24, '-'),
         "record 12 gives electrode A the y "},
        {"M and N at one place", SyscalFixture(sameMN),
         "record 5 puts its potential electrodes M and N at one place (x 12, y 5, z 0)"},
        {"A and B at one place with M and N", SyscalFixture(sameAB),
         "record 7 puts its current electrodes A and B at one place (x 12, y 5, z 0)"},
        {"an elevation of 3e-9 m", SyscalFixture(tinyZ), "record 10 gives electrode M the z "},
    };
    // With dashes from byte 24 on, A keeps its X but has a damaged Y. The message names that Y and
    // not the X of M, so an electrode's coordinates are checked together before those of the next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataSet ds(0);
        const std::string snapshot = test::DataSnapshot(ds);
        ScriptedPrompts prompts;
        prompts.AnswerInput("2");
        const LoadResult result = Read(ds, prompts, folder.Write("damaged.bin", c.file));
        EXPECT_EQ(result.Status, LoadStatus::Failed);
        EXPECT_NE(result.Reason.find(c.reason), std::string::npos) << result.Reason;
        EXPECT_EQ(test::DataSnapshot(ds), snapshot);
    }
    // The file they were made from reads.
    DataSet ds(0);
    ScriptedPrompts prompts;
    prompts.AnswerInput("2");
    ASSERT_EQ(Read(ds, prompts, folder.Write("good.bin", good)).Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.NumMisure, 29);
}

TEST(SyscalBinReaderTest, AFailedAppendLeavesTheHeldDataWhole)
{
    TempFolder folder;
    DataSet ds(0);
    ScriptedPrompts prompts;
    prompts.AnswerInput("2");
    ASSERT_EQ(Read(ds, prompts, folder.Write("a.bin", SyscalFixture(SurfaceLine(12)))).Status,
              LoadStatus::Loaded);
    const std::string snapshot = test::DataSnapshot(ds);
    // A roll-along count that pushes the numbers beyond 16 bits fails half way.
    const LoadResult result =
        Read(ds, prompts, folder.Write("b.bin", SyscalFixture(SurfaceLine(12))), {32760, 0.0f});
    // Record i names numbers up to i + 3. Records 1 to 4 reach 32760 + 7 = 32767, which still
    // fits; N of record 5 would be 32768, so the failure comes after four good records, none of
    // which may stay.
    EXPECT_EQ(result.Status, LoadStatus::Failed);
    EXPECT_EQ(test::DataSnapshot(ds), snapshot);
}

} // namespace
} // namespace resivo
