/*
 * Writes small Res2DInv texts into a temporary folder, loads them through LeggiFile and checks the
 * electrodes, values and elevations that come out, in many cases running AnalisiFile as well to
 * get the stated resistivity back. IndexFile and GeneralFile build the two kinds of layout, and
 * Load gives the text a name, since recognition depends on the extension as well as the contents.
 * Other tests read fixture files from disk through LoadFixture. The last test feeds in malformed
 * texts and expects a message naming the fault and a DataSet left as it was.
 */
#include "import/Res2DInvFile.h"

#include "common/TextInput.h"
#include "dataset/AnalisiFile.h"
#include "import/FileDAT.h"
#include "import/FormatRecognition.h"
#include "import/ImportTestSupport.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::TempFolder;
using Electrodes = std::array<std::int16_t, 4>; // A, B, M, N

// The ending follows the last line too, so another block can be added straight after the result.
// An empty list gives an empty text.
std::string Join(const std::vector<std::string>& lines, const std::string& end = "\n")
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + end;
    }
    return text;
}

// An index-array file: title, spacing, code, count, x-location, IP flag, then the data.
std::string IndexFile(const std::string& code, const std::string& xLocation,
                      const std::vector<std::string>& data, const std::string& spacing = "1")
{
    std::vector<std::string> lines = {"Line 1",  spacing, code, std::to_string(data.size()),
                                      xLocation, "0"};
    lines.insert(lines.end(), data.begin(), data.end());
    return Join(lines);
}

// A general-array file of the given measurement type.
std::string GeneralFile(const std::string& type, const std::vector<std::string>& data)
{
    std::vector<std::string> lines = {"General",
                                      "1",
                                      "11",
                                      "0",
                                      "Type of measurement (0=app. resistivity,1=resistance)",
                                      type,
                                      std::to_string(data.size()),
                                      "0",
                                      "0"};
    lines.insert(lines.end(), data.begin(), data.end());
    return Join(lines, "\r\n");
}

// Turns the four numbers into an array, so that one comparison covers the whole quadrupole.
Electrodes Of(const DatiQuadripolo& q)
{
    return {q.A, q.B, q.M, q.N};
}

// The test framework builds a new fixture for each test, so folder and prompts are not shared
// between tests. The depth tables are filled in the constructor because AnalisiFile needs them.
class Res2DInvFileTest : public ::testing::Test
{
protected:
    Res2DInvFileTest() { ImpostaValoriArray(tables); }

    // The default name ends in .dat, without which the text would not be recognised as Res2DInv.
    // No answer is queued in prompts.
    LoadResult Load(DataSet& ds, const std::string& text, const std::string& name = "line.dat")
    {
        ds.FileDati = folder.Write(name, text);
        return LeggiFile(ds, prompts);
    }

    TempFolder folder;
    ScriptedPrompts prompts;
    FattoriProfondita tables;
};

TEST_F(Res2DInvFileTest, RecognisedByExtensionSpacingAndArrayType)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool layout;
    };
    // A layout needs the .dat extension in either case, a second line that starts with a finite
    // number above 0, and a third line holding one whole number in range. So "2.5 m" and ",7, "
    // pass, while "step 1", "1e999", "3.0", "3 4" and 12 do not. Types 4 and 10 are recognised as
    // well and refused later by the reader, as the last test shows.
    const std::vector<Case> cases = {
        {"a.dat", "t\n1.0\n11\n", true},
        {"a.DAT", "t\r\n 3\r\n3\r\n", true},
        {"a.Dat", "t\n\t 2.5 m\n\t,7, \t\n", true},
        {"a.txt", "t\n1.0\n11\n", false},
        {"a.dat", "t\n1.0\n12\n", false},
        {"a.dat", "t\n1.0\n0\n", false},
        {"a.dat", "t\n1.0\n3 4\n", false},
        {"a.dat", "t\n1.0\n3.0\n", false},
        {"a.dat", "t\n1.0\nthree\n", false},
        {"a.dat", "t\n0\n3\n", false},
        {"a.dat", "t\n-1\n3\n", false},
        {"a.dat", "t\nstep 1\n3\n", false},
        {"a.dat", "t\n1e999\n3\n", false},
        {"a.dat", "t\n1\n", false},
        {"a.dat", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + ": " + c.text);
        EXPECT_EQ(IsRes2DInvLayout(folder.Write(c.name, c.text)), c.layout);
    }
    // A file that does not exist gives false rather than an exception.
    EXPECT_FALSE(IsRes2DInvLayout(folder.File("missing.dat")));

    // The files that are not laid out so still reach the Syscal binary reader and fail there.
    for (const Case& c : {cases[3], cases[4]})
    {
        // The two cases are the right text under a .txt name and a .dat file with array type 12.
        DataSet ds(0);
        EXPECT_EQ(Load(ds, c.text, c.name).Status, LoadStatus::Failed);
        EXPECT_NE(ds.InfoSBPanel1.find("bytes"), std::string::npos) << ds.InfoSBPanel1;
    }
}

TEST_F(Res2DInvFileTest, IndexArraysPlaceTheirElectrodesAndGiveBackTheirResistivity)
{
    struct Case
    {
        const char* what;
        const char* code;
        const char* xLocation;
        const char* datum;
        Electrodes electrodes;
    };
    // Electrodes are numbered from the leftmost one used. Dipole-dipole "0 1 2 100" has x 0, a 1
    // and n 2, which puts A, B, M, N at 0, 1, 3, 4 and gives 1, 2, 4, 5; with x-location 1 the
    // same array is named by its middle, 2. A negative n reverses a pole-dipole: x 5 is then the N
    // electrode, with M at 6 and A at 8, hence 4, 0, 2, 1.
    const std::vector<Case> cases = {
        {"Wenner", "1", "0", "0 1 100", {1, 4, 2, 3}},
        {"Wenner at the mid-point", "1", "1", "1.5 1 100", {1, 4, 2, 3}},
        {"pole-pole", "2", "0", "0 2 100", {1, 0, 3, 0}},
        {"pole-pole at the mid-point", "2", "1", "1 2 100", {1, 0, 3, 0}},
        {"dipole-dipole", "3", "0", "0 1 2 100", {1, 2, 4, 5}},
        {"dipole-dipole at the mid-point", "3", "1", "2 1 2 100", {1, 2, 4, 5}},
        {"pole-dipole", "6", "0", "0 1 2 100", {1, 0, 3, 4}},
        {"pole-dipole at the mid-point", "6", "1", "1.5 1 2 100", {1, 0, 3, 4}},
        {"pole-dipole reversed", "6", "0", "5 1 -2 100", {4, 0, 2, 1}},
        {"pole-dipole reversed at the mid-point", "6", "1", "3.5 1 -2 100", {4, 0, 2, 1}},
        {"Wenner-Schlumberger", "7", "0", "0 1 2 100", {1, 6, 3, 4}},
        {"Wenner-Schlumberger at the mid-point", "7", "1", "2.5 1 2 100", {1, 6, 3, 4}},
        {"spacing 2, commas", "3", "0", "0,2,1,100", {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataSet ds(0);
        // The label itself selects the spacing, so renaming that case would change what it tests.
        const std::string spacing = std::string(c.what).find("spacing 2") == 0 ? "2" : "1";
        ASSERT_EQ(Load(ds, IndexFile(c.code, c.xLocation, {c.datum}, spacing)).Status,
                  LoadStatus::Loaded)
            << ds.InfoSBPanel1;
        EXPECT_EQ(Of(ds.Quadripoli(1)), c.electrodes);
        EXPECT_EQ(ds.Misure(1).I, 1000.0f);
        // These files carry no topography, so the electrodes stay unmarked.
        EXPECT_EQ(ds.Elettrodi(ds.UltimoElettrodo).Mark, 0);
        ASSERT_TRUE(AnalisiFile(ds, tables)) << ds.InfoSBPanel1;
        // The resistivity survives the way through V and back. For the Wenner case the factor is 2
        // pi, so V is 1000 x 100 / (2 pi) = 15915.5 and the analysis returns 100.
        EXPECT_FLOAT_EQ(ds.Misure(1).Rho, 100.0f);
    }
}

TEST_F(Res2DInvFileTest, RemoteBlockAndChargeability)
{
    DataSet poles(0);
    // The lines on the remote electrodes stand between the array code and the count, so the reader
    // has to get past them to find the 2, the x-location and the IP flag.
    ASSERT_EQ(Load(poles, Join({"Blocks Model", "1.00", "2", "Remote electrodes included",
                                "C2 remote electrode X, Y and Z location", "-25.000,10.000,0.0",
                                "P2 remote electrode X, Y and Z location", "60.000,0.000,0.0",
                                "Exact Geometric factor used", "2", "1", "0", "0.5 1 10",
                                "1.5 1 20", "0", "0"},
                               "\r\n"))
                  .Status,
              LoadStatus::Loaded)
        << poles.InfoSBPanel1;
    EXPECT_EQ(poles.NumMisure, 2);
    // The datum "1.5 1 20" is placed by its middle, so its electrodes are at 1 and 2, numbers 2
    // and 3. The remote ones stay 0 although the file gives their positions.
    EXPECT_EQ(Of(poles.Quadripoli(2)), (Electrodes{2, 0, 3, 0}));

    DataSet ip(0);
    // An IP flag of 1 brings three more lines before the data and one more number at the end of
    // each datum.
    ASSERT_EQ(Load(ip, Join({"IP", "1", "3", "1", "0", "1", "Chargeability", "mV/V", "0.1,1.0",
                             "0 1 1 100 7.5"}))
                  .Status,
              LoadStatus::Loaded)
        << ip.InfoSBPanel1;
    // The last number of the datum goes to M and leaves Q at 0.
    EXPECT_EQ(ip.Misure(1).M, 7.5f);
    EXPECT_EQ(ip.Misure(1).Q, 0.0f);
}

TEST_F(Res2DInvFileTest, TopographyListGoesOntoTheElectrodes)
{
    // Two dipole-dipole data with a 1 and n 1, the second one step further on, so together they
    // use electrodes 1 to 5 at x 0 to 4.
    const std::vector<std::string> data = {"0 1 1 100", "1 1 1 100"};
    struct Case
    {
        const char* what;
        std::vector<std::string> trailer;
        std::vector<float> z; // electrodes 1..5; empty for none
    };
    // Elevations between listed points are interpolated: x 3 lies halfway between 12 at x 2 and 16
    // at x 4, which gives 14. In the unsorted list the first point is at x 1, and the electrode at
    // x 0 before it takes the same 10.
    const std::vector<Case> cases = {
        {"list", {"1", "3", "0 10", "2 12", "4 16", "1", "0"}, {10, 11, 12, 14, 16}},
        {"titled list, unsorted",
         {"Topography in separate list", "1", "2", "4 16", "1 10", "1", "0"},
         {10, 10, 12, 14, 16}},
        {"flag 0", {"0", "0", "0"}, {}},
        {"nothing after the data", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = IndexFile("3", "0", data);
        text += Join(c.trailer);
        DataSet ds(0);
        ASSERT_EQ(Load(ds, text).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
        // Has to hold before the loop below asks for electrodes 1 to 5.
        ASSERT_EQ(ds.UltimoElettrodo, 5);
        for (std::int16_t e = 1; e <= 5; ++e)
        {
            const DatiElettrodo& el = ds.Elettrodi(e);
            const float z = c.z.empty() ? 0.0f : c.z[static_cast<std::size_t>(e - 1)];
            EXPECT_FLOAT_EQ(el.Z, z) << e;
            EXPECT_EQ(el.ZTerreno, el.Z) << e;
            // Mark is 2 on each electrode once there is topography, including those whose
            // elevation was interpolated.
            EXPECT_EQ(el.Mark, c.z.empty() ? 0 : 2) << e;
        }
    }
}

// Loads a fixture of tests/data/res2dinv and analyses it.
void LoadFixture(DataSet& ds, const char* name, const FattoriProfondita& tables)
{
    ds.FileDati = test::FixturePath(std::string("res2dinv/") + name).string();
    ScriptedPrompts prompts;
    const LoadResult result = LeggiFile(ds, prompts);
    // A failing ASSERT leaves only this function, and needs it to return void; the calling test
    // then goes on with its own checks.
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    ASSERT_TRUE(AnalisiFile(ds, tables)) << ds.InfoSBPanel1;
}

TEST_F(Res2DInvFileTest, ReversePoleDipoleLiesOnTheForwardDataElectrodes)
{
    DataSet ds(0);
    LoadFixture(ds, "reverse_pole_dipole.dat", tables);
    // Six electrodes 7 m apart hold the forward and the reverse data, x at the leftmost.
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 6);
    EXPECT_EQ(ds.Elettrodi(6).X, 35.0);
    // The first three have the current electrode on the left, the last three on the right with M
    // nearer to it than N. Both directions must share one numbering, otherwise the reverse data
    // would lie on electrodes of their own.
    const std::vector<Electrodes> expected = {{1, 0, 2, 3}, {2, 0, 4, 5}, {3, 0, 4, 5},
                                              {6, 0, 5, 4}, {6, 0, 4, 3}, {5, 0, 2, 1}};
    const std::vector<float> rho = {100, 110, 120, 130, 140, 150};
    for (std::int32_t i = 1; i <= 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Of(ds.Quadripoli(i)), expected[static_cast<std::size_t>(i - 1)]);
        EXPECT_NEAR(ds.Misure(i).Rho, rho[static_cast<std::size_t>(i - 1)], 1e-3);
    }
}

TEST_F(Res2DInvFileTest, ForwardModelFileWithErrorEstimatesLoadsWithItsTopography)
{
    DataSet ds(0);
    LoadFixture(ds, "forward_model_with_errors.dat", tables);
    EXPECT_EQ(ds.NumMisure, 4);
    // A and B stand outside M and N, two spacings away on either side.
    EXPECT_EQ(Of(ds.Quadripoli(3)), (Electrodes{1, 7, 3, 5}));
    EXPECT_EQ(Of(ds.Quadripoli(4)), (Electrodes{3, 6, 4, 5}));
    // The error column is read past: the value stays the apparent resistivity.
    EXPECT_NEAR(ds.Misure(4).V, 1000.0 * 99.0 / (2.0 * 3.14159265358979), 1e-2);
    // The error estimate does not go into Q either.
    EXPECT_EQ(ds.Misure(4).Q, 0.0f);
    // An even rise from 10 to 12 over six intervals, one third for each.
    const std::vector<float> z = {10, 10.333333f, 10.666667f, 11, 11.333333f, 11.666667f, 12};
    for (std::int16_t e = 1; e <= 7; ++e)
    {
        EXPECT_NEAR(ds.Elettrodi(e).Z, z[static_cast<std::size_t>(e - 1)], 1e-5) << e;
        EXPECT_EQ(ds.Elettrodi(e).Mark, 2) << e;
    }

    // An error type other than 0 is refused with its line.
    std::string text = ReadFileBytes(ds.FileDati);
    // The search text includes the start of the first datum, so it finds the 0 directly before the
    // data and not another line holding 0. Only the first three characters, the line break and the
    // 0, are replaced.
    text.replace(text.find("\r\n0\r\n0.0 1.0"), 3, "\r\n1");
    DataSet other(0);
    const LoadResult result = Load(other, text);
    EXPECT_EQ(result.Status, LoadStatus::Failed);
    EXPECT_NE(result.Reason.find("line 9: error type 1 is not read"), std::string::npos)
        << result.Reason;
    // The refused file leaves no measurements behind.
    EXPECT_EQ(other.NumMisure, 0);
}

TEST_F(Res2DInvFileTest, TopographyAlongTheGroundKeepsTheFilesFactors)
{
    DataSet ds(0);
    LoadFixture(ds, "topography_along_the_ground.dat", tables);
    ASSERT_EQ(ds.UltimoElettrodo, 7);
    // Neighbours lie 5 m apart along the slope: across, what 5 m leave beside each rise.
    const std::vector<double> rise = {1.0, 1.5, 0.5, 1.5};
    double x = 0.0;
    for (std::int16_t e = 2; e <= 5; ++e)
    {
        const double r = rise[static_cast<std::size_t>(e - 2)];
        // A rise of 1 leaves the square root of 24, 4.899 m, across; the next, 1.5, leaves 4.770
        // m, so electrode 3 lies at 9.669 m instead of 10.
        x += std::sqrt(25.0 - r * r);
        EXPECT_NEAR(ds.Elettrodi(e).X, x, 1e-9) << e;
    }
    // The positions of the data lines, along the ground, give the file's own factors.
    // Wenner data x, a: C1 x, P1 x + a, P2 x + 2a, C2 x + 3a.
    const std::vector<std::array<double, 5>> data = {
        {0, 15, 5, 10, 100}, {5, 20, 10, 15, 120}, {0, 30, 10, 20, 140}};
    for (std::int32_t i = 1; i <= 3; ++i)
    {
        SCOPED_TRACE(i);
        const auto& d = data[static_cast<std::size_t>(i - 1)];
        // The first four numbers of a row are A, B, M and N along the ground. For the first datum
        // a is 5, and a Wenner factor is 2 pi a = 31.42.
        const double k = FattoreGeometricoLinea(d[0], d[1], d[2], d[3]);
        // K has to come from the distances along the ground. Taken from the shortened X values it
        // would differ, and Rho would no longer be the one in the file.
        EXPECT_NEAR(ds.Quadripoli(i).K, k, std::abs(k) * 1e-6);
        EXPECT_NEAR(ds.Misure(i).Rho, d[4], d[4] * 1e-6);
    }
}

TEST_F(Res2DInvFileTest, GeneralArrayOfFourThreeAndTwoElectrodes)
{
    DataSet ds(0);
    // A datum gives its number of electrodes, an x and z for each, and then the value: 10, 8 or 6
    // numbers. The order is A, B, M, N; with three electrodes B is left out, with two B and N.
    ASSERT_EQ(Load(ds, GeneralFile(
                           "1", {"4 0 0 1 0 2 0 3 0 0.5", "3 0 0 2 0 3 0 0.25", "2 0 0 3 0 0.125"}))
                  .Status,
              LoadStatus::Loaded)
        << ds.InfoSBPanel1;
    EXPECT_EQ(Of(ds.Quadripoli(1)), (Electrodes{1, 2, 3, 4}));
    EXPECT_EQ(Of(ds.Quadripoli(2)), (Electrodes{1, 0, 3, 4}));
    EXPECT_EQ(Of(ds.Quadripoli(3)), (Electrodes{1, 0, 4, 0}));
    // A resistance is taken as it stands: V = 1000 R with I = 1000.
    EXPECT_EQ(ds.Misure(1).V, 500.0f);
    EXPECT_EQ(ds.Misure(2).V, 250.0f);
    EXPECT_EQ(ds.Misure(3).V, 125.0f);
    EXPECT_EQ(ds.Elettrodi(4).Mark, 0);

    // Inline elevations; electrode 4 (x 3) is in no datum and lies between its neighbours.
    DataSet topo(0);
    ASSERT_EQ(
        Load(topo, GeneralFile("0", {"4 0 5 1 6 2 7 4 9 100", "4 1 6 0 5 2 7 4 9 100"})).Status,
        LoadStatus::Loaded)
        << topo.InfoSBPanel1;
    // Electrode 4 gets 8, halfway between 7 at x 2 and 9 at x 4.
    const std::vector<float> z = {5, 6, 7, 8, 9};
    for (std::int16_t e = 1; e <= 5; ++e)
    {
        EXPECT_FLOAT_EQ(topo.Elettrodi(e).Z, z[static_cast<std::size_t>(e - 1)]) << e;
        EXPECT_EQ(topo.Elettrodi(e).Mark, 2) << e;
    }
    // The second datum names x 1 before x 0, and A and B keep that order instead of being sorted.
    EXPECT_EQ(Of(topo.Quadripoli(2)), (Electrodes{2, 1, 3, 5}));
}

TEST_F(Res2DInvFileTest, OwnExportReadsBack)
{
    // The layout of the program's own Res2DInv export: the path as title, "general number
    // form" spacing, data in print zones and the topography as a separate list.
    auto zones = [](const std::vector<std::string>& items)
    {
        std::string line;
        for (const std::string& item : items)
        {
            // Pads each item to a zone of 14 characters. An item must not be longer, because 14 -
            // size is unsigned and would wrap round.
            line += item + std::string(14 - item.size(), ' ');
        }
        // Cuts the padding after the last item, so the line ends with the value.
        return line.substr(0, line.find_last_not_of(' ') + 1);
    };
    const std::string text =
        Join({"C:\\data\\line1.DAT",
              " 2 ",
              "11",
              "0",
              "Type of measurement (0=app. resistivity,1=resistance)",
              "0",
              " 2 ",
              "1",
              "0",
              zones({"4", "0.", "0.", "6.", "0.", "2.", "0.", "4.", "0.", "123.46"}),
              zones({"4", "2.", "0.", "8.", "0.", "4.", "0.", "6.", "0.", "50."}),
              "Topography in separate list",
              "2",
              " 5 ",
              " 0             0 ",
              " 2             0 ",
              " 4             0 ",
              " 6             0 ",
              " 8             0 ",
              "1",
              "0",
              "0",
              "0",
              "0"},
             "\r\n");
    DataSet ds(0);
    ASSERT_EQ(Load(ds, text, "line1.DAT").Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    EXPECT_EQ(ds.PassoMedio, 2.0f);
    EXPECT_EQ(ds.UltimoElettrodo, 5);
    // A, B, M, N are at x 0, 6, 2, 4; divided by the spacing of 2 and counted from 1 they are 1,
    // 4, 2, 3.
    EXPECT_EQ(Of(ds.Quadripoli(1)), (Electrodes{1, 4, 2, 3}));
    EXPECT_EQ(Of(ds.Quadripoli(2)), (Electrodes{2, 5, 3, 4}));
    ASSERT_TRUE(AnalisiFile(ds, tables)) << ds.InfoSBPanel1;
    EXPECT_FLOAT_EQ(ds.Misure(1).Rho, 123.46f);
    EXPECT_FLOAT_EQ(ds.Misure(2).Rho, 50.0f);
    // Read after AnalisiFile has run.
    EXPECT_EQ(ds.Quadripoli(1).TipoArray, 6);
}

TEST_F(Res2DInvFileTest, BadFilesAreRefusedNamingTheLine)
{
    struct Case
    {
        const char* what;
        std::string text;
        // A part of the message, without the file's path in front of it.
        const char* reason;
    };
    // Each text breaks one rule, and the line number is that of the faulty line: 7 for the first
    // index datum, 10 for the first general one. The electrode at x 40000 with spacing 1 would get
    // number 40001, beyond the 32767 a 16-bit number holds. The count of 2000000000 is refused on
    // its own line, 4, and not at a datum.
    const std::vector<Case> cases = {
        {"short datum", IndexFile("3", "0", {"0 1 100"}),
         "line 7: a datum needs 4 numbers, the line holds 3"},
        {"off the grid", IndexFile("3", "0", {"0 1 1 100", "0.5 1 1 100"}),
         "line 8: the electrode at x 0.5 lies off the grid of spacing 1"},
        {"word for a number", IndexFile("3", "0", {"0 1 a 100"}), "line 7: \"a\" is not a number"},
        {"array type 4", IndexFile("4", "0", {"0 1 100"}), "line 3: array type 4 is not read"},
        {"array type 10", IndexFile("10", "0", {"0 1 100"}), "array type 10 is not read"},
        {"x-location 2", IndexFile("1", "2", {"0 1 100"}), "line 5: x-location type 2"},
        {"count of 2e9, three data lines",
         Join({"t", "1", "3", "2000000000", "0", "0", "0 1 1 1", "1 1 1 1", "2 1 1 1"}),
         "line 4: a count of 2000000000 runs past the end of the file"},
        {"negative count", Join({"t", "1", "3", "-3", "0", "0"}), "line 4: a count of -3"},
        {"electrode beyond 16 bits", IndexFile("3", "0", {"0 1 1 1", "40000 1 1 1"}),
         "Overflow: line 8"},
        {"zero dipole", IndexFile("3", "0", {"0 0 1 100"}), "Division by zero: line 7"},
        {"five electrodes", GeneralFile("0", {"5 0 0 1 0 2 0 3 0 4 0 1"}),
         "line 10: a datum of 5 electrodes"},
        {"general datum short", GeneralFile("0", {"4 0 0 1 0 2 0 3 0"}),
         "line 10: a datum needs 10 numbers, the line holds 9"},
        {"measurement type 2", GeneralFile("2", {"4 0 0 1 0 2 0 3 0 1"}),
         "line 6: measurement type 2"},
        {"topography list short", IndexFile("3", "0", {"0 1 1 100"}) + "2\n5\n0 1\n",
         "line 9: a count of 5 runs past"},
        {"topography flag 3", IndexFile("3", "0", {"0 1 1 100"}) + "3\n", "topography flag 3"},
        {"IP lines missing", Join({"t", "1", "3", "1", "0", "1", "Chargeability"}),
         "line 9 is missing"},
        {"no data", IndexFile("3", "0", {}), ": no data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataSet ds(0);
        // Taken before Load sets FileDati, and still expected to match afterwards, so it stands
        // for the survey data and not for the path or the panel text.
        const std::string snapshot = test::DataSnapshot(ds);
        EXPECT_EQ(Load(ds, c.text).Status, LoadStatus::Failed);
        // rfind with start 0 can only match at the beginning, so the message has to open with this
        // text and the path.
        EXPECT_EQ(ds.InfoSBPanel1.rfind("Error Loading " + ds.FileDati + ": ", 0), 0u)
            << ds.InfoSBPanel1;
        EXPECT_NE(ds.InfoSBPanel1.find(c.reason), std::string::npos) << ds.InfoSBPanel1;
        // A refused load must leave nothing half read in the DataSet, even when the fault comes
        // after a good datum, as in "off the grid".
        EXPECT_EQ(test::DataSnapshot(ds), snapshot);
    }
}

} // namespace
} // namespace resivo
