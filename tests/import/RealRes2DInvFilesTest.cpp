/*
 * Loads five real resistivity files through LeggiFile, runs AnalisiFile on each and compares both
 * stages with figures held in a table. Electrode range, spacing and elevations are checked between
 * the two calls, because the analysis can change PassoMedio. After it, chosen data are checked one
 * by one. Where the table says where the resistivities stand, FileValues reads that column again,
 * independently of the loader, so that every datum is compared.
 */
#include "import/FormatRecognition.h"

#include "common/NumberText.h"
#include "dataset/AnalisiFile.h"
#include "import/ImportTestSupport.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

std::string Sample(const std::string& relative)
{
    return (test::SamplesFolder() / "res2dinv-dat" / relative).string();
}

// Electrode numbers counted from 1; 0 stands for an electrode the array does not have, such as B
// and N in the pole-pole file.
struct Quadrupole
{
    std::int16_t a;
    std::int16_t b;
    std::int16_t m;
    std::int16_t n;
};

// A datum a person checks against the file: electrodes, and V (or the analysed Rho) and M.
struct Checked
{
    // Counted from 1, as Quadripoli.At and Misure.At are indexed here.
    std::int32_t index;
    Quadrupole q;
    const char* quantity; // "V" or "Rho"
    double value;
    double m;
};

struct RealFile
{
    const char* file;
    std::int32_t measurements;
    // Expected both as the highest electrode number and as the number of electrodes, since the
    // numbering starts at 1.
    std::int16_t last;
    float step;
    std::vector<Checked> data;
    // Elevations of the first and last electrode, and the range; all 0 for none.
    float zFirst;
    float zLast;
    float zLeast;
    float zGreatest;
    // Where the resistivities stand: first data line and 0-based item; 0 for a resistance.
    std::size_t firstLine;
    std::size_t column;
    // PassoMedio after the analysis.
    float analysedStep;
};

// The value column of the file for every datum: the resistivity, or the resistance x 1000.
std::vector<double> FileValues(const std::string& path, std::size_t firstLine, std::size_t column,
                               std::int32_t count)
{
    // A file that cannot be opened yields no lines, so the result is empty and the caller's size
    // check fails.
    std::ifstream in(path);
    std::string line;
    std::vector<double> values;
    for (std::size_t k = 1; std::getline(in, line); ++k)
    {
        // k counts lines from 1, so a firstLine of 7 skips six lines. The limit of count values
        // keeps out whatever follows the data.
        if (k >= firstLine && static_cast<std::int32_t>(values.size()) < count)
        {
            std::vector<std::string> tokens;
            std::size_t p = 0;
            while ((p = line.find_first_not_of(" \t\r", p)) != std::string::npos)
            {
                // At the last token e may be npos: substr then takes the rest of the line, and the
                // next search, starting from npos, ends the loop.
                const std::size_t e = line.find_first_of(" \t\r", p);
                tokens.push_back(line.substr(p, e - p));
                p = e;
            }
            // at() throws on a line with too few items instead of reading beyond the tokens.
            values.push_back(LeadingNumber(tokens.at(column)));
        }
    }
    return values;
}

TEST(RealRes2DInvFilesTest, EachFileLoadsThroughRecognitionAndAnalyses)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::vector<RealFile> files = {
        {"reda-02_data_normal_thinned/data.Dat",
         16,
         48,
         1.0f,
         // The export lists C1 at x 1 and C2 at x 0: datum 1 is A 2, B 1, whose Rho is negative.
         {{1, {2, 1, 4, 5}, "V", -3906.7, 1.52},
          {1, {2, 1, 4, 5}, "Rho", -294.56, 1.52},
          {16, {45, 44, 47, 48}, "V", -1793.85, 0.04}},
         0,
         0,
         0,
         0,
         0,
         0,
         1.0f},
        {"resipy-parser/res2dinv-dd.dat",
         591,
         61,
         3.0f,
         {{1, {1, 4, 22, 25}, "Rho", 1264.926766, 0},
          {591, {58, 59, 60, 61}, "Rho", 1204.414423, 0}},
         175.0f,
         114.488f,
         114.488f,
         175.0f,
         7,
         3,
         3.0f},
        {"resipy-parser/res2dinv-ga.dat",
         540,
         47,
         10.0f,
         {{1, {1, 4, 2, 3}, "Rho", 7366.8, 0}, {540, {44, 47, 45, 46}, "Rho", 1795.75, 0}},
         13.0f,
         21.89f,
         12.83f,
         23.51f,
         10,
         9,
         10.02f},
        {"resipy-parser/res2dinv-ipgeneral.dat",
         228,
         35,
         1.0f,
         {{1, {2, 1, 3, 4}, "Rho", 13.301, 12.5858},
          {228, {26, 25, 34, 35}, "Rho", 3.624, 102.3616}},
         0,
         0,
         0,
         0,
         13,
         9,
         1.0f},
        {"resipy-parser/res2dinv_PolePole.DAT",
         295,
         35,
         1.0f,
         {{1, {1, 0, 2, 0}, "Rho", 10.13, 0}, {295, {25, 0, 35, 0}, "Rho", 10.21, 0}},
         0,
         0,
         0,
         0,
         13,
         2,
         1.0f},
    };
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    for (const RealFile& f : files)
    {
        SCOPED_TRACE(f.file);
        // A new DataSet for each file, so that nothing left by the file before can satisfy a
        // check.
        DataSet ds(0);
        ds.FileDati = Sample(f.file);
        ScriptedPrompts prompts;
        const LoadResult result = LeggiFile(ds, prompts);
        ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
        EXPECT_TRUE(prompts.History().empty());
        EXPECT_EQ(ds.NumMisure, f.measurements);
        EXPECT_EQ(ds.PrimoElettrodo, 1);
        EXPECT_EQ(ds.UltimoElettrodo, f.last);
        EXPECT_EQ(ds.NumElettrodi, f.last);
        // This is the spacing as loaded: res2dinv-ga.dat gives 10 here and 10.02 after the
        // analysis.
        EXPECT_EQ(ds.PassoMedio, f.step);
        EXPECT_FLOAT_EQ(ds.Elettrodi.At(1).Z, f.zFirst);
        EXPECT_FLOAT_EQ(ds.Elettrodi.At(f.last).Z, f.zLast);
        float least = ds.Elettrodi.At(1).Z;
        // The extremes need not lie at the ends: res2dinv-ga.dat starts at 13 and ends at 21.89,
        // but reaches down to 12.83 and up to 23.51.
        float greatest = least;
        for (std::int16_t e = 1; e <= f.last; ++e)
        {
            const DatiElettrodo& el = ds.Elettrodi.At(e);
            least = std::min(least, el.Z);
            greatest = std::max(greatest, el.Z);
            EXPECT_EQ(el.ZTerreno, el.Z) << e;
            // A greatest elevation of 0 in the table means no topography, and such electrodes must
            // have Mark 0.
            EXPECT_EQ(el.Mark, f.zGreatest != 0.0f ? 2 : 0) << e;
        }
        EXPECT_FLOAT_EQ(least, f.zLeast);
        EXPECT_FLOAT_EQ(greatest, f.zGreatest);

        ASSERT_TRUE(AnalisiFile(ds, tables)) << ds.InfoSBPanel1;
        EXPECT_EQ(ds.PassoMedio, f.analysedStep);
        for (const Checked& c : f.data)
        {
            SCOPED_TRACE(c.index);
            const DatiQuadripolo& q = ds.Quadripoli.At(c.index);
            const DatiMisura& m = ds.Misure.At(c.index);
            EXPECT_EQ(q.A, c.q.a);
            EXPECT_EQ(q.B, c.q.b);
            EXPECT_EQ(q.M, c.q.m);
            EXPECT_EQ(q.N, c.q.n);
            EXPECT_EQ(m.I, 1000.0f);
            EXPECT_EQ(m.Q, 0.0f);
            // Every file keeps the apparent resistivities it states, on slopes too.
            const bool isV = std::string(c.quantity) == "V";
            // Datum 1 of the first file shows how V and Rho agree. With A, B, M, N at x 1, 0, 3, 4
            // the factor is 2 pi / (1/2 - 1/3 - 1/3 + 1/4) = 75.398, and 75.398 x -3906.7 / 1000 =
            // -294.56. The tolerance is relative, hence abs for negative values.
            EXPECT_NEAR(isV ? m.V : m.Rho, c.value, std::abs(c.value) * 1e-5);
            EXPECT_FLOAT_EQ(m.M, static_cast<float>(c.m));
        }
        if (f.firstLine != 0)
        {
            const std::vector<double> rho =
                FileValues(ds.FileDati, f.firstLine, f.column, f.measurements);
            ASSERT_EQ(rho.size(), static_cast<std::size_t>(f.measurements));
            std::int32_t differing = 0;
            for (std::int32_t i = 1; i <= f.measurements; ++i)
            {
                const double expected = rho[static_cast<std::size_t>(i - 1)];
                // The comparison adds 0 or 1, so a failure reports one count for the whole file.
                differing += std::abs(ds.Misure.At(i).Rho - expected) > std::abs(expected) * 1e-5;
            }
            EXPECT_EQ(differing, 0);
        }
    }
}

} // namespace
} // namespace resivo
