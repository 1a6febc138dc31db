/*
 * Runs the measurement exporters on small hand-made lines and on the example data set, and checks
 * the bytes written, the dialogs shown and the status text returned. A test fills ds_, queues a
 * dialog answer with Choose where the exporter asks for a name, runs the exporter with context_
 * and reads the file back, either with a small parser written here or with the program's own
 * loaders. The steps of a test share ds_, context_, folder_ and platform_, and later steps often
 * build on values changed by earlier ones, so their order matters.
 */
#include "common/Fields.h"
#include "common/NumberText.h"
#include "dataset/AnalisiFile.h"
#include "dataset/Topografia.h"
#include "export/ExportFixture.h"
#include "export/MeasurementExports.h"
#include "export/ModelTableExports.h"
#include "import/FormatRecognition.h"
#include "support/FullDisk.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

namespace fs = std::filesystem;

/// One datum of a published general-array file: x and z of C1, C2, P1, P2 and the value.
struct GeneralDatum
{
    // Index 0 to 3 stands for C1, C2, P1 and P2, the same order as A, B, M and N when the data are
    // compared with the quadrupoles they came from.
    double X[4] = {};
    double Z[4] = {};
    double Value = 0.0;
};

/// A measurement on a line of electrodes.
void Datum(DataSet& ds, std::int32_t i, std::int16_t tipo, std::int16_t a, std::int16_t b,
           std::int16_t m, std::int16_t n)
{
    // Measurements count from 1. A, B, M and N are electrode numbers, not positions, and a remote
    // electrode is passed as -1000 or 0. Only the quadrupole is filled here; the readings belong
    // in ds.Misure under the same number.
    DatiQuadripolo& q = ds.Quadripoli.At(i);
    q.TipoArray = tipo;
    q.A = a;
    q.B = b;
    q.M = m;
    q.N = n;
}

/// Eight electrodes 5 m apart with elevations 0, -2.5, 0, 0, 0, 0, 3, 20 and five data:
/// a Wenner (A 10 m, M 15, N 20, B 25), a dipole-dipole with I = 0, a pole-dipole with B
/// remote, a skipped Wenner-Schlumberger and a pole-pole with B and N remote.
void MixedLine(DataSet& ds)
{
    LineOfElectrodes(ds, 8, 5.0f);
    const float z[] = {0.0f, -2.5f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 20.0f};
    // Electrodes count from 1 and the z table from 0, hence e - 1. Z and ZTerreno get the same
    // value, and only electrode 8 stands off the line, at Y 1.5, so an exporter that drops Y shows
    // up in the comparison with the reference.
    for (int e = 1; e <= 8; ++e)
    {
        ds.Elettrodi.At(e).Z = z[e - 1];
        ds.Elettrodi.At(e).ZTerreno = z[e - 1];
        ds.Elettrodi.At(e).Y = e == 8 ? 1.5 : 0.0;
    }
    ds.ResizeMeasurements(5, Contents::Clear);
    ds.NumMisure = 5;
    // The type codes used throughout these tests: 6 Wenner, 3 dipole-dipole, 5 pole-dipole, 7
    // Wenner-Schlumberger, 2 pole-pole. The last datum marks its two remote electrodes in
    // different ways, B with 0 and N with -1000, so both forms pass through the exporters.
    Datum(ds, 1, 6, 3, 6, 4, 5);
    Datum(ds, 2, 3, 2, 1, 3, 4);
    Datum(ds, 3, 5, 1, -1000, 2, 3);
    Datum(ds, 4, 7, 1, 8, 4, 5);
    Datum(ds, 5, 2, 4, 0, 5, -1000);
    const struct
    {
        float v, i, rho, q, m;
        std::int16_t dipoloA;
        float livello, xPseudo;
    } values[] = {
        {100.0f, 50.0f, 123.456f, 0.5f, 0.0f, 1, 1.0f, 17.5f},
        {3.0f, 0.0f, 0.0f, 1.25f, 7.5f, 1, 1.0f, 8.75f},
        {1.0f, 3.0f, 45.5f, 0.0f, 12.25f, 1, 2.0f, 7.5f},
        {10.0f, 4.0f, 80.0f, 2.0f, 0.0f, 3, 1.0f, 17.5f},
        {-2.0f, 8.0f, 9.75f, 0.1f, 0.0f, 1, 1.0f, 7.5f},
    };
    for (int i = 1; i <= 5; ++i)
    {
        DatiMisura& m = ds.Misure.At(i);
        const auto& v = values[i - 1];
        m.V = v.v;
        m.I = v.i;
        m.Rho = v.rho;
        m.Q = v.q;
        m.M = v.m;
        m.DipoloA = v.dipoloA;
        m.Livello = v.livello;
        m.XPseudo = v.xPseudo;
    }
    // Marks datum 4 as skipped. The exporters are still expected to write it, so the line counts
    // in the tests include it.
    ds.Misure.At(4).Escluso = -1;
}

/// The example data set shipped with the program, loaded and analysed.
void ExampleLine(DataSet& ds, const FattoriProfondita& fattori)
{
    ds.FileDati = std::string(RESIVO_EXAMPLES) + "/two-layer-line_m.bin";
    ScriptedPrompts prompts;
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
    // check HasFailure right afterwards, before they use a set that may be only half loaded.
    ASSERT_EQ(LeggiFile(ds, prompts).Status, LoadStatus::Loaded);
    ASSERT_TRUE(AnalisiFile(ds, fattori));
}

/// The bytes of a file from its second line on (its first line is its own path).
std::string AfterFirstLine(const std::string& bytes)
{
    // The + 2 steps over the carriage return and line feed. The reference for the mixed line is
    // stored without its title line, so it can be compared with this result directly.
    return bytes.substr(bytes.find("\r\n") + 2);
}

/// The export fixture with a reader of the published general-array layout.
class MeasurementExportTest : public ExportTest
{
protected:
    /// Reads the general-array layout: title, spacing, 11, sub-array, the measurement-type line
    /// and its value, the count, the x-location and IP flags, then "4" with four x, z pairs and
    /// the value per datum.
    static std::vector<GeneralDatum> ReadGeneralArray(const std::string& bytes)
    {
        // Splits at line feeds and turns tabs and carriage returns into spaces, so that one parser
        // takes both the exporter's own files and those of another program, whatever separates
        // their items.
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < bytes.size())
        {
            // Without a final line feed the search finds nothing; substr then takes the rest of
            // the text, and start is set to the size below, which ends the loop.
            const std::size_t end = bytes.find('\n', start);
            std::string line = bytes.substr(start, end - start);
            std::replace(line.begin(), line.end(), '\t', ' ');
            std::replace(line.begin(), line.end(), '\r', ' ');
            lines.push_back(line);
            start = end == std::string::npos ? bytes.size() : end + 1;
        }
        EXPECT_GE(lines.size(), 9u);
        EXPECT_EQ(Items(lines[2]), std::vector<std::string>{"11"});
        EXPECT_EQ(Items(lines[4])[0], "Type");
        const auto count = static_cast<std::size_t>(LeadingNumber(lines[6]));
        std::vector<GeneralDatum> data;
        // Stops at the count or at the end of the text, whichever comes first. A count larger than
        // the lines present thus gives fewer data, which callers notice when they check the size.
        for (std::size_t k = 0; k < count && 9 + k < lines.size(); ++k)
        {
            const std::vector<std::string> f = Items(lines[9 + k]);
            EXPECT_EQ(f.size(), 10u) << lines[9 + k];
            // EXPECT_EQ only reports a wrong number of items and carries on, so the break is what
            // keeps the reads up to f[9] below within the vector.
            if (f.size() != 10u)
            {
                break;
            }
            EXPECT_EQ(f[0], "4");
            GeneralDatum d;
            // After the leading 4 come the pairs: electrode e has x at item 1 + 2e and z at item 2
            // + 2e, so P1, with e = 2, is read from items 5 and 6. The last pair ends at item 8
            // and the value follows at item 9.
            for (int e = 0; e < 4; ++e)
            {
                d.X[e] = LeadingNumber(f[1 + 2 * e]);
                d.Z[e] = LeadingNumber(f[2 + 2 * e]);
            }
            d.Value = LeadingNumber(f[9]);
            data.push_back(d);
        }
        return data;
    }
};

TEST_F(MeasurementExportTest, Res2DInvGeneralArrayLayout)
{
    MixedLine(ds_);
    const std::string file = folder_.File("L1.DAT");
    // Choose queues the answer for the next file dialog, so it has to come before each export that
    // asks for a name.
    Choose(file);
    EXPECT_EQ(EsportaRS2DInv(ds_, context_).InfoSBPanel1, file + " Saved");
    EXPECT_EQ(LastDialog().PresetName, file);
    EXPECT_EQ(LastDialog().FilterIndex, 12);
    EXPECT_EQ(LastDialog().Title, "Export Measurements for Res2DInv (.dat)");
    const std::vector<std::string> lines = Lines(file);
    ASSERT_GE(lines.size(), 12u);
    // The title names the line, not the folders of the machine that wrote it.
    EXPECT_EQ(lines[0], "Line L1");
    // The count is 3 although the line holds five data: the pole-dipole and the pole-pole are left
    // out, which leaves measurements 1, 2 and 4.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 9),
              (std::vector<std::string>{" 5 ", "11", "0",
                                        "Type of measurement (0=app. resistivity,1=resistance)",
                                        "0", " 3 ", "1", "0"}));
    // The Wenner datum, items from columns 1, 15, 29 ... 127.
    const char* items[] = {"4", "10.", "0.", "25.", "0.", "15.", "0.", "20.", "0.", "123.46"};
    std::string wenner;
    for (const char* item : items)
    {
        wenner += item;
        // Pads to the next multiple of 14 after each item: the 4 fills up to 14, then "10." makes
        // 17 characters, and (17 + 13) / 14 * 14 gives 28. The padding after the last item is cut
        // off below, as the written line ends with the item itself.
        wenner.resize((wenner.size() + 13) / 14 * 14, ' ');
    }
    wenner.erase(wenner.find_last_not_of(' ') + 1);
    EXPECT_EQ(lines[9], wenner);
    // Elevation -2.5 in the dipole-dipole datum, 20 in the skipped one, which is written too.
    EXPECT_EQ(Items(lines[10]), (std::vector<std::string>{"4", "5.", "-2.5", "0.", "0.", "10.",
                                                          "0.", "15.", "0.", "0."}));
    EXPECT_EQ(Items(lines[11]), (std::vector<std::string>{"4", "0.", "0.", "35.", "20.", "15.",
                                                          "0.", "20.", "0.", "80."}));
    // The rest, topography list included, as the reference holds it.
    EXPECT_EQ(AfterFirstLine(ReadBytes(file)),
              ReadBytes(FixturePath("export/mixed_line.DAT").string()));

    // Only pole-pole and pole-dipole data: no datum, the topography part still written.
    ds_.Quadripoli.At(1).TipoArray = 2;
    ds_.Quadripoli.At(2).TipoArray = 5;
    // Code 0 is not written either. With measurements 3 and 5 already of codes 5 and 2, none of
    // the five is left to export.
    ds_.Quadripoli.At(4).TipoArray = 0;
    Choose(file);
    EsportaRS2DInv(ds_, context_);
    const std::vector<std::string> none = Lines(file);
    // Nine header lines, three lines that open the topography part, one line for each of the eight
    // electrodes and five closing lines, 25 in all. The first electrode is therefore at index 12.
    ASSERT_EQ(none.size(), 9u + 3 + 8 + 5);
    EXPECT_EQ(none[6], " 0 ");
    EXPECT_EQ(none[9], "Topography in separate list");
    EXPECT_EQ(none[11], " 8 ");
    EXPECT_EQ(none[12], " 0" + std::string(12, ' ') + " 0 ");
    EXPECT_EQ(none[13], " 5" + std::string(12, ' ') + "-2.5 ");
    EXPECT_EQ(std::vector<std::string>(none.end() - 5, none.end()),
              (std::vector<std::string>{"1", "0", "0", "0", "0"}));
}

TEST_F(MeasurementExportTest, Res2DInvTopographyListStartsAtTheFirstElectrode)
{
    MixedLine(ds_);
    // The line numbered 5..12: the list holds electrodes 5..12, not 1..8.
    DataSet shifted{0};
    shifted.ResizeElectrodes(12, Contents::Clear);
    for (int e = 1; e <= 8; ++e)
    {
        shifted.Elettrodi.At(e + 4) = ds_.Elettrodi.At(e);
    }
    // Electrode 1 lies outside the numbered range 5 to 12. Its X of 999 would appear in the file
    // if the list began at 1 instead of at PrimoElettrodo.
    shifted.Elettrodi.At(1).X = 999.0;
    shifted.PrimoElettrodo = 5;
    shifted.UltimoElettrodo = 12;
    shifted.NumElettrodi = 8;
    shifted.PassoMedio = 5.0f;
    shifted.CartellaDati = ds_.CartellaDati;
    shifted.RadiceFile = "L1";
    Choose(folder_.File("L1.DAT"));
    EsportaRS2DInv(shifted, context_);
    const std::string shiftedBytes = AfterFirstLine(ReadBytes(folder_.File("L1.DAT")));
    // The shifted set has no measurements, so those of ds_ are dropped as well. The two files can
    // then differ only through the electrode numbering, which the list must not show.
    ds_.NumMisure = 0;
    Choose(folder_.File("L1.DAT"));
    EsportaRS2DInv(ds_, context_);
    EXPECT_EQ(shiftedBytes, AfterFirstLine(ReadBytes(folder_.File("L1.DAT"))));
}

TEST_F(MeasurementExportTest, Res2DInvMatchesThePublishedLayoutAndReopens)
{
    ExampleLine(ds_, context_.FattoriProfondita);
    ASSERT_FALSE(HasFailure());
    const std::string file = folder_.File("L1.DAT");
    Choose(file);
    EsportaRS2DInv(ds_, context_);
    const std::vector<GeneralDatum> data = ReadGeneralArray(ReadBytes(file));
    // The sizes can match only if each datum of the example has a type that is written, so datum i
    // of the set is simply element i - 1 of the file.
    ASSERT_EQ(static_cast<std::int32_t>(data.size()), ds_.NumMisure);
    for (std::int32_t i = 1; i <= ds_.NumMisure; ++i)
    {
        const DatiQuadripolo& q = ds_.Quadripoli(i);
        const GeneralDatum& d = data[static_cast<std::size_t>(i - 1)];
        const std::int16_t order[] = {q.A, q.B, q.M, q.N};
        for (int e = 0; e < 4; ++e)
        {
            // 0.005 is half of the last digit in a number with two decimals. The resistivity check
            // adds a relative part, because a large single-precision value carries an error that
            // grows with its size.
            ASSERT_NEAR(d.X[e], ds_.Elettrodi(order[e]).X, 0.005) << i;
        }
        ASSERT_NEAR(d.Value, ds_.Misure(i).Rho, 0.005 + 1e-6 * ds_.Misure(i).Rho) << i;
    }

    // The same reader takes the peer program's own file.
    if (!SamplesFolder().empty())
    {
        const std::vector<GeneralDatum> peer = ReadGeneralArray(
            ReadBytes((SamplesFolder() / "res2dinv-dat/resipy-parser/res2dinv-ga.dat").string()));
        ASSERT_EQ(peer.size(), 540u);
        EXPECT_EQ(peer[0].X[1], 30.0);
        EXPECT_EQ(peer[0].Z[1], 13.03);
        EXPECT_EQ(peer.back().Value, 1795.75);
    }

    // Opened as a data file, recognised by its layout (its title is its own path): the same
    // quadrupoles, electrodes and resistivities. A general-array file gives back its x
    // positions; its elevations here are all 0, so none are set.
    DataSet back{0};
    back.FileDati = file;
    // The extension is given in upper case and without its dot, the same form that OpenAnalysed
    // derives from a path.
    back.EstensioneDati = "DAT";
    ScriptedPrompts prompts;
    const LoadResult loaded = CaricaFileDati(back, "", prompts);
    ASSERT_EQ(loaded.Status, LoadStatus::Loaded) << loaded.Reason;
    ASSERT_EQ(back.NumMisure, ds_.NumMisure);
    EXPECT_EQ(back.PrimoElettrodo, ds_.PrimoElettrodo);
    EXPECT_EQ(back.UltimoElettrodo, ds_.UltimoElettrodo);
    for (std::int16_t e = back.PrimoElettrodo; e <= back.UltimoElettrodo; ++e)
    {
        EXPECT_NEAR(back.Elettrodi(e).X, ds_.Elettrodi(e).X, 0.005) << e;
        EXPECT_EQ(back.Elettrodi(e).Z, 0.0f) << e;
    }
    for (std::int32_t i = 1; i <= ds_.NumMisure; ++i)
    {
        const DatiQuadripolo& a = ds_.Quadripoli(i);
        const DatiQuadripolo& b = back.Quadripoli(i);
        ASSERT_EQ((std::vector<int>{b.A, b.B, b.M, b.N}), (std::vector<int>{a.A, a.B, a.M, a.N}))
            << i;
    }
    // The loaded set is analysed before its resistivities are compared. The values have by then
    // been rounded once in the file and put through the analysis, hence a wider tolerance than for
    // the text itself.
    ASSERT_TRUE(AnalisiFile(back, context_.FattoriProfondita));
    for (std::int32_t i = 1; i <= ds_.NumMisure; ++i)
    {
        ASSERT_NEAR(back.Misure(i).Rho, ds_.Misure(i).Rho, 0.01 + 1e-5 * ds_.Misure(i).Rho) << i;
    }
}

/// A data set read from `path` (the file recognised as the program opens it) and analysed.
void OpenAnalysed(DataSet& ds, const std::string& path, const FattoriProfondita& fattori,
                  const std::string& answer = "")
{
    ds.FileDati = path;
    // substr(1) drops the dot, so "data.Dat" gives "DAT". The path must have an extension: on an
    // empty string substr(1) throws std::out_of_range.
    ds.EstensioneDati = AsciiUpper(fs::path(path).extension().string().substr(1));
    ScriptedPrompts prompts;
    // An answer is queued only where the caller gives one. An empty string means that no question
    // is expected, not that a question is answered with nothing.
    if (!answer.empty())
    {
        prompts.AnswerInput(answer);
    }
    const LoadResult loaded = CaricaFileDati(ds, "", prompts);
    ASSERT_EQ(loaded.Status, LoadStatus::Loaded) << loaded.Reason;
    ASSERT_TRUE(AnalisiFile(ds, fattori)) << ds.InfoSBPanel1;
}

// Every line the program writes as a .dat, with topography or without, opens again with its
// electrodes where they stood, their elevations and the apparent resistivities written, to
// the digits written (x and z to the centimetre, the resistivity to two decimals): the
// shared .dat files (a published dipole-dipole with its topography list, a general array
// with elevations in its data lines, IP, pole-pole) and lines of other formats given a
// topography.
TEST_F(MeasurementExportTest, EveryLineExportedAsDatOpensAgainWhereItStood)
{
    RESIVO_REQUIRE_SAMPLES();
    struct Line
    {
        const char* file;
        const char* answer;
        // A topography file of distances and elevations to load first, or none.
        const char* topography;
    };
    // The .dat lines are opened without an answer, while the instrument files carry one for the
    // question asked on loading. One line also has its elevations in a separate file, which is
    // laid on before the export.
    const std::vector<Line> lines = {
        {"res2dinv-dat/resipy-parser/res2dinv-dd.dat", "", nullptr},
        {"res2dinv-dat/resipy-parser/res2dinv-ga.dat", "", nullptr},
        {"res2dinv-dat/resipy-parser/res2dinv-ipgeneral.dat", "", nullptr},
        {"res2dinv-dat/reda-02_data_normal_thinned/data.Dat", "", nullptr},
        {"syscal-bin/reda_testing-RB2_example/RB2_W3m_ab_raw.bin", "3",
         "syscal-bin/reda_testing-RB2_example/RB2_topo.txt"},
        {"syscal-bin/reda-data_syscal_rollalong/profile_1.bin", "1", nullptr},
        {"supersting-stg/resipy-parser/sting_2D_noIP.stg", "3", nullptr},
    };
    for (const Line& l : lines)
    {
        SCOPED_TRACE(l.file);
        DataSet before{0};
        ASSERT_NO_FATAL_FAILURE(OpenAnalysed(before, (SamplesFolder() / l.file).string(),
                                             context_.FattoriProfondita, l.answer));
        if (l.topography != nullptr)
        {
            // The distances have to be taken before the topography is laid on, because
            // AppendiTopografiaSuElettrodi changes the electrodes. InterpolaTopografia needs the
            // ground as it was before that change.
            const std::vector<double> ground = GroundDistances(before);
            std::vector<bool> numbers;
            // The reader fills numbers through the pointer, and the flags are stored next to the
            // points they belong to. Points and flags must both be in place before they are
            // applied to the electrodes.
            before.Topografia = ReadTopographyPoints(
                ReadBytes((SamplesFolder() / l.topography).string()), &numbers);
            before.TopografiaLetta = numbers;
            ASSERT_TRUE(AppendiTopografiaSuElettrodi(before));
            ASSERT_TRUE(InterpolaTopografia(before, ground));
            // The topography has moved the electrodes since the first analysis, so the set is
            // analysed again before it is exported and its resistivities serve as the expected
            // values.
            ASSERT_TRUE(AnalisiFile(before, context_.FattoriProfondita));
        }
        before.CartellaDati = folder_.Path().string() + "/";
        before.RadiceFile = "line";
        const std::string file = folder_.File("line_again.dat");
        Choose(file);
        ASSERT_EQ(EsportaRS2DInv(before, context_).InfoSBPanel1, file + " Saved");

        DataSet back{0};
        ASSERT_NO_FATAL_FAILURE(OpenAnalysed(back, file, context_.FattoriProfondita));
        // Collects the numbers of the measurements the exporter writes, those of types 3, 6, 7 and
        // 8. Datum k of the reloaded file belongs to written[k - 1]; for types 3, 5, 7 the list
        // would be 1, 3 and datum 2 of the file would be measurement 3.
        std::vector<std::int32_t> written;
        for (std::int32_t i = 1; i <= before.NumMisure; ++i)
        {
            const std::int16_t type = before.Quadripoli(i).TipoArray;
            if (type == 3 || type == 6 || type == 7 || type == 8)
            {
                written.push_back(i);
            }
        }
        ASSERT_EQ(back.NumMisure, static_cast<std::int32_t>(written.size()));
        ASSERT_GT(back.NumMisure, 0);
        for (std::int32_t k = 1; k <= back.NumMisure; ++k)
        {
            SCOPED_TRACE(k);
            const DatiQuadripolo& a = before.Quadripoli(written[static_cast<std::size_t>(k - 1)]);
            const DatiQuadripolo& b = back.Quadripoli(k);
            // Electrodes are compared by where they stand and not by number, since the loader
            // numbers them from the positions in the file and may begin elsewhere.
            const std::int16_t was[] = {a.A, a.B, a.M, a.N};
            const std::int16_t is[] = {b.A, b.B, b.M, b.N};
            for (int r = 0; r < 4; ++r)
            {
                const DatiElettrodo& e = before.Elettrodi(was[r]);
                const DatiElettrodo& f = back.Elettrodi(is[r]);
                // Half a centimetre is the largest rounding error of a value written to the
                // centimetre; the extra 0.0001 takes up what single precision adds.
                ASSERT_NEAR(f.X, e.X, 0.0051);
                ASSERT_NEAR(f.Z, e.Z, 0.0051);
            }
            const double rho = before.Misure(written[static_cast<std::size_t>(k - 1)]).Rho;
            ASSERT_NEAR(back.Misure(k).Rho, rho, 0.0051 + 2e-6 * std::abs(rho));
        }
    }
}

TEST_F(MeasurementExportTest, TopographyFiles)
{
    // Dialog titles, filter and preset; Cancel writes nothing.
    LineOfElectrodes(ds_, 3, 2.0f);
    // The lambdas refer to the fixture's own ds_ and context_, so each run exports the data as
    // they stand at that moment.
    const struct
    {
        std::function<EsitoEsportazione()> run;
        std::string title;
    } dialogs[] = {
        {[&] { return EsportaTopografiaEZ(ds_, context_); },
         "Export Topography Coordinate File (El, Z)"},
        {[&] { return EsportaTopografiaEXYZ(ds_, context_); },
         "Export Topography Coordinate File (El, X, Y, Z)"},
    };
    for (const auto& d : dialogs)
    {
        platform_.FileDialogs.Cancel();
        // A cancelled dialog returns no status text at all, neither Saved nor an error.
        EXPECT_FALSE(d.run().InfoSBPanel1);
        EXPECT_EQ(LastDialog().Title, d.title);
        EXPECT_EQ(LastDialog().FilterIndex, 11);
        EXPECT_EQ(LastDialog().PresetName, ds_.CartellaDati + "L1.txt");
    }
    EXPECT_TRUE(FolderFiles().empty());

    // Electrodes 5..36: 32 lines from 5; electrode 12 at 101.5, the others at 0.
    ds_.ResizeElectrodes(36, Contents::Clear);
    ds_.PrimoElettrodo = 5;
    ds_.UltimoElettrodo = 36;
    ds_.Elettrodi.At(12).Z = 101.5f;
    ds_.Elettrodi.At(6).X = 10.0;
    const std::string ez = folder_.File("ez.txt");
    Choose(ez);
    EXPECT_EQ(EsportaTopografiaEZ(ds_, context_).InfoSBPanel1, ez + " Saved");
    std::vector<std::string> lines = Lines(ez);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0], " 5 " + std::string(11, ' ') + " 0 ");
    // Index 7 is electrode 12, as the first line holds electrode 5. The elevation column starts
    // after 14 characters whatever the width of the number: " 5 " is followed by 11 spaces and "
    // 12 " by 10.
    EXPECT_EQ(lines[7], " 12 " + std::string(10, ' ') + " 101.5 ");
    const std::string xyz = folder_.File("xyz.txt");
    Choose(xyz);
    EsportaTopografiaEXYZ(ds_, context_);
    lines = Lines(xyz);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(Items(lines[1]), (std::vector<std::string>{"6", "10.0", "0.0", "0.0"}));

    // Geographic form: 2 m steps give 0.00, 2.00, 4.00; the bend at electrode 8 still adds.
    // The elevation is the electrode's own, not the surveyed copy's (drawn straight between
    // the electrodes given map positions, as on a marine line).
    ds_.CoordinateGeo = true;
    // Electrodes 5 to 8 run east and 9 to 36 north, each 2 m from the last. The final column has
    // to add up the steps: electrode 9 is at 8.00 although it lies only about 6.3 m from electrode
    // 5 in a straight line, and electrode 36 is at 31 x 2 = 62.00.
    for (int e = 5; e <= 36; ++e)
    {
        DatiElettrodo& r = ds_.ElettrodiRilievo.At(e);
        r.XGeo = e <= 8 ? 500000.0 + 2.0 * (e - 5) : 500006.0;
        r.YGeo = e <= 8 ? 4000000.0 : 4000000.0 + 2.0 * (e - 8);
        r.Z = 7.5f;
        // Each electrode lies 0.25 m lower than the one before, so the last is at -10 - 0.25 x 31
        // = -17.75. A distance measured down the slope would be 2.02 per step, so the 2.00
        // expected below shows that the column is horizontal distance.
        ds_.Elettrodi.At(e).Z = -10.0f - 0.25f * static_cast<float>(e - 5);
    }
    Choose(xyz);
    EsportaTopografiaEXYZ(ds_, context_);
    lines = Lines(xyz);
    EXPECT_EQ(Items(lines[0]),
              (std::vector<std::string>{"5", "500000.00", "4000000.00", "-10.00", "0.00"}));
    EXPECT_EQ(Items(lines[1])[3], "-10.25");
    EXPECT_EQ(Items(lines[31])[3], "-17.75");
    EXPECT_EQ(Items(lines[1])[4], "2.00");
    EXPECT_EQ(Items(lines[2])[4], "4.00");
    EXPECT_EQ(Items(lines[4])[4], "8.00");
    EXPECT_EQ(Items(lines[31])[4], "62.00");
}

TEST_F(MeasurementExportTest, TopographyFilesReloadOntoAFlatLine)
{
    MixedLine(ds_);
    for (int e = 1; e <= 8; ++e)
    {
        // Moves each electrode off the regular 5 m grid, number 4 from 15 to 16 m for example, so
        // that positions read back from the file cannot be mistaken for those of the flat copy.
        ds_.Elettrodi.At(e).X += 0.25 * e;
        ds_.Elettrodi.At(e).Y = 0.5 * e;
    }
    const std::string ez = folder_.File("ez.txt");
    const std::string xyz = folder_.File("xyz.txt");
    Choose(ez);
    EsportaTopografiaEZ(ds_, context_);
    Choose(xyz);
    EsportaTopografiaEXYZ(ds_, context_);
    const struct
    {
        std::string file;
        // Tells whether the file holds x and y. The form with elevations alone cannot restore
        // them, so only Z is compared for it.
        bool planar;
    } cases[] = {{ez, false}, {xyz, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The copy is flattened to regular X and zero Y and Z before the file is read, so the
        // values compared below can come only from the file.
        DataSet flat = ds_;
        for (int e = 1; e <= 8; ++e)
        {
            flat.Elettrodi.At(e).X = 5.0 * (e - 1);
            flat.Elettrodi.At(e).Y = 0.0;
            flat.Elettrodi.At(e).Z = 0.0f;
        }
        flat.Topografia = ReadTopographyPoints(ReadBytes(c.file));
        ASSERT_TRUE(AppendiTopografiaSuElettrodi(flat));
        for (int e = 1; e <= 8; ++e)
        {
            EXPECT_NEAR(flat.Elettrodi(e).Z, ds_.Elettrodi(e).Z, 1e-6) << e;
            if (c.planar)
            {
                EXPECT_NEAR(flat.Elettrodi(e).X, ds_.Elettrodi(e).X, 1e-6) << e;
                EXPECT_NEAR(flat.Elettrodi(e).Y, ds_.Elettrodi(e).Y, 1e-6) << e;
            }
        }
    }
}

TEST_F(MeasurementExportTest, UrfFile)
{
    MixedLine(ds_);
    ds_.Elettrodi.At(1).Z = 95.3f;
    const std::string file = folder_.File("L1.URF");
    // No dialog answer is queued: this export goes straight to a fixed name in the data folder.
    EXPECT_EQ(EsportaURF(ds_, context_).InfoSBPanel1, file + " Saved");
    EXPECT_EQ(ReadBytes(file), ReadBytes(FixturePath("export/mixed_line.URF").string()));
    const std::vector<std::string> lines = Lines(file);
    EXPECT_EQ(lines[14], " 1 , 0.00, 0.00, 95.30");
    // Electrodes start at index 14 and measurements at 14 + 8 + 3 = 25. After the four electrode
    // numbers come V / I, I, Q and M; the second datum shows the 0.0 that stands for a ratio with
    // no current.
    EXPECT_EQ(lines[25], " 3 ,  6 ,  4 ,  5 , 2.0, 50.0, 0.5, 0.0");
    EXPECT_EQ(lines[26], " 2 ,  1 ,  3 ,  4 , 0.0, 0.0, 1.25, 7.5");
    EXPECT_EQ(lines[27].substr(0, 22), " 1 , -1000 ,  2 ,  3 ,");

    // A test-side reader of the sections gives back every electrode and measurement.
    std::map<std::string, std::vector<std::vector<double>>> sections;
    std::string section;
    for (const std::string& line : lines)
    {
        if (line.empty() || line[0] == ';')
        {
            continue;
        }
        if (line[0] == ':')
        {
            section = std::string(TrimSpaces(line.substr(1)));
            continue;
        }
        std::vector<double> values;
        std::size_t at = 0;
        while (at <= line.size())
        {
            const std::size_t end = std::min(line.find(',', at), line.size());
            // The last value has no comma after it, so its end is the end of the line. That puts
            // at one past the size, and the loop stops.
            values.push_back(LeadingNumber(line.substr(at, end - at)));
            at = end + 1;
        }
        sections[section].push_back(values);
    }
    ASSERT_EQ(sections["Geometry"].size(), 8u);
    ASSERT_EQ(sections["measurements"].size(), 5u);
    for (int e = 1; e <= 8; ++e)
    {
        const std::vector<double>& g = sections["Geometry"][e - 1];
        EXPECT_EQ(g[0], e);
        EXPECT_NEAR(g[1], ds_.Elettrodi(e).X, 0.005);
        EXPECT_NEAR(g[2], ds_.Elettrodi(e).Y, 0.005);
        EXPECT_NEAR(g[3], ds_.Elettrodi(e).Z, 0.005);
    }
    for (int i = 1; i <= 5; ++i)
    {
        const std::vector<double>& m = sections["measurements"][i - 1];
        const DatiQuadripolo& q = ds_.Quadripoli(i);
        const DatiMisura& v = ds_.Misure(i);
        // The last four entries are taken from m itself, so this line checks the electrode numbers
        // and that there are exactly eight values. The readings follow with their own tolerances.
        EXPECT_EQ(m, (std::vector<double>{static_cast<double>(q.A), static_cast<double>(q.B),
                                          static_cast<double>(q.M), static_cast<double>(q.N), m[4],
                                          m[5], m[6], m[7]}));
        EXPECT_NEAR(m[4], v.I == 0.0f ? 0.0 : v.V / v.I, 1e-6) << i;
        EXPECT_NEAR(m[5], v.I, 1e-4) << i;
        EXPECT_NEAR(m[6], v.Q, 1e-4) << i;
        EXPECT_NEAR(m[7], v.M, 1e-4) << i;
    }

    // Electrodes numbered from 5: the geometry begins with electrode 5.
    ds_.PrimoElettrodo = 5;
    EsportaURF(ds_, context_);
    EXPECT_EQ(Lines(file)[14].substr(0, 4), " 5 ,");
}

TEST_F(MeasurementExportTest, StgFile)
{
    MixedLine(ds_);
    const std::string file = context_.PercorsoCorrente + "L1.STG";
    EXPECT_EQ(EsportaSTG(ds_, context_).InfoSBPanel1, file + " Saved");
    EXPECT_TRUE(FolderFiles().empty()); // written in the start-up folder only
    EXPECT_EQ(ReadBytes(file), ReadBytes(FixturePath("export/mixed_line.STG").string()));
    const std::vector<std::string> lines = Lines(file);
    // Three header lines, five records and the closing END. Record i is therefore at index i + 2.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], "Software version: 1.2.7betaA Survey period: 941029-941029 Records:  5 ");
    // The pole-pole datum with B and N remote: they stand far out along X; of the distances
    // only A-M is written, the others are 0.
    EXPECT_EQ(lines[7], " 5 , POL-POL, 05-01-15,12:30:00, -2.500E-01, 1.000E-01, 8.000E+00, "
                        "9.750E+00, , 1.50000E+01, 0.00000E+00, 0.00000E+00, 9.99999E+05, "
                        "0.00000E+00, 0.00000E+00, 2.00000E+01, 0.00000E+00, 0.00000E+00, "
                        "9.99999E+05, 0.00000E+00, 0.00000E+00, 0.000E+00, 5.000E+00, 0.000E+00");
    // Electrode 2 below the ground and 8 beside the line: z and y as they stand.
    EXPECT_EQ(lines[4].substr(lines[4].find(", , ")),
              ", , 5.00000E+00, 0.00000E+00, -2.50000E+00, 0.00000E+00, 0.00000E+00, "
              "0.00000E+00, 1.00000E+01, 0.00000E+00, 0.00000E+00, 1.50000E+01, 0.00000E+00, "
              "0.00000E+00, 5.000E+00, 5.000E+00, 8.750E+00");
    // A remote electrode that the data set places is written where it stands.
    DataSet placed = ds_;
    // Index 1 is B in the order A, B, M, N. Its position replaces the far-out 9.99999E+05 in the
    // second group of three coordinates, while N, which has no position of its own, is not looked
    // at here.
    placed.RemotePositions[1] = RemotePoint{-200.0, 3.0, 1.5};
    EsportaSTG(placed, context_);
    EXPECT_NE(Lines(file)[7].find(", 1.50000E+01, 0.00000E+00, 0.00000E+00, -2.00000E+02, "
                                  "3.00000E+00, 1.50000E+00, 2.00000E+01"),
              std::string::npos)
        << Lines(file)[7];
    // lines still holds the first export, read before the file was overwritten by the set with the
    // placed electrode.
    EXPECT_EQ(lines[8], "END");

    // The Wenner example: level 2, spacing 5.
    LineOfElectrodes(ds_, 7, 5.0f, 6);
    ds_.NumMisure = 1;
    Datum(ds_, 1, 6, 1, 7, 3, 5);
    DatiMisura& w = ds_.Misure.At(1);
    w.V = 100.0f;
    w.I = 50.0f;
    w.Q = 0.5f;
    w.Rho = 125.66f;
    w.DipoloA = 2;
    EsportaSTG(ds_, context_);
    // A at 0 m, B at 30, M at 10, N at 20.
    const std::string placesWenner =
        ", , 0.00000E+00, 0.00000E+00, 0.00000E+00, 3.00000E+01, 0.00000E+00, 0.00000E+00, "
        "1.00000E+01, 0.00000E+00, 0.00000E+00, 2.00000E+01, 0.00000E+00, 0.00000E+00, ";
    // The expected numbers follow from the readings: 100 / 50 gives 2.000E+00, and 125.66 is
    // rounded to four digits as 1.257E+02. The closing 1.000E+01 agrees with the 10 m between
    // neighbouring electrodes of this array.
    EXPECT_EQ(Lines(file)[3], " 1 , WENNER, 05-01-15,12:30:00, 2.000E+00, 5.000E-01, "
                              "5.000E+01, 1.257E+02" +
                                  placesWenner + "1.000E+01");
    // Codes 8 and 0: "USER" with the four X.
    for (const std::int16_t code : {8, 0})
    {
        ds_.Quadripoli.At(1).TipoArray = code;
        EsportaSTG(ds_, context_);
        EXPECT_EQ(Lines(file)[3], " 1 , USER, 05-01-15,12:30:00, 2.000E+00, 5.000E-01, 5.000E+01, "
                                  "1.257E+02" +
                                      placesWenner + "0.000E+00, 3.000E+01, 1.000E+01, 2.000E+01")
            << code;
    }

    // 120 measurements: the count line.
    ds_.ResizeMeasurements(120, Contents::Keep);
    ds_.NumMisure = 120;
    EsportaSTG(ds_, context_);
    EXPECT_EQ(Lines(file)[1].substr(Lines(file)[1].size() - 14), "Records:  120 ");
}

TEST_F(MeasurementExportTest, StgOfTheExampleReadsBackThroughRecognition)
{
    ExampleLine(ds_, context_.FattoriProfondita);
    ASSERT_FALSE(HasFailure());
    EsportaSTG(ds_, context_);
    DataSet back{0};
    back.FileDati = context_.PercorsoCorrente + "L1.STG";
    ScriptedPrompts prompts;
    // The reader asks a question that the file alone does not settle, and the electrode spacing of
    // the exported line is queued as its answer before the file is read.
    prompts.AnswerInput(ListText(ds_.PassoMedio));
    // Its records place the electrodes where a SuperSting file does: the reader numbers them
    // as they were and the analysis finds the same apparent resistivities.
    const LoadResult loaded = LeggiFile(back, prompts);
    ASSERT_EQ(loaded.Status, LoadStatus::Loaded) << loaded.Reason;
    EXPECT_EQ(FirmaMaiuscola(back.FirmaFile), "ADVANCED");
    ASSERT_TRUE(AnalisiFile(back, context_.FattoriProfondita));
    ASSERT_EQ(back.NumMisure, ds_.NumMisure);
    ASSERT_EQ(back.PrimoElettrodo, ds_.PrimoElettrodo);
    ASSERT_EQ(back.UltimoElettrodo, ds_.UltimoElettrodo);
    for (std::int32_t e = ds_.PrimoElettrodo; e <= ds_.UltimoElettrodo; ++e)
    {
        EXPECT_NEAR(back.Elettrodi(e).X, ds_.Elettrodi(e).X, 1e-4) << e;
        EXPECT_NEAR(back.Elettrodi(e).Z, ds_.Elettrodi(e).Z, 1e-4) << e;
    }
    // Values written with four significant digits are off by at most 0.05 percent, so a relative
    // 0.1 percent is enough. The test is relative to y, so a y of 0 accepts nothing but 0; for
    // that reason Q has its own exception for values that are practically zero.
    const auto near = [](double x, double y) { return std::abs(x - y) <= 1e-3 * std::abs(y); };
    for (std::int32_t i = 1; i <= ds_.NumMisure; ++i)
    {
        const DatiQuadripolo& q = ds_.Quadripoli(i);
        const DatiQuadripolo& r = back.Quadripoli(i);
        ASSERT_EQ((std::vector<int>{r.A, r.B, r.M, r.N}), (std::vector<int>{q.A, q.B, q.M, q.N}))
            << i;
        const DatiMisura& a = ds_.Misure(i);
        const DatiMisura& b = back.Misure(i);
        ASSERT_TRUE(near(b.V, a.V)) << i;
        ASSERT_TRUE(near(b.I, a.I)) << i;
        ASSERT_TRUE(near(b.Q, a.Q) || std::abs(a.Q) < 1e-30) << i;
        ASSERT_TRUE(near(b.Rho, a.Rho)) << i << ": " << b.Rho << " against " << a.Rho;
    }

    // A single record: no electrode moves over the file, so the reader cannot number them
    // and refuses it.
    DataSet wenner{0};
    LineOfElectrodes(wenner, 7, 5.0f, 6);
    wenner.CartellaDati = ds_.CartellaDati;
    wenner.RadiceFile = "W";
    Datum(wenner, 1, 6, 1, 7, 3, 5);
    wenner.NumMisure = 1;
    wenner.Misure.At(1).I = 1.0f;
    EsportaSTG(wenner, context_);
    DataSet refused{0};
    refused.FileDati = context_.PercorsoCorrente + "W.STG";
    // The answer is queued here too, so that the refusal comes from the single record and not from
    // a question left open.
    prompts.AnswerInput("1");
    EXPECT_EQ(LeggiFile(refused, prompts).Status, LoadStatus::Failed);
}

TEST_F(MeasurementExportTest, StrativFile)
{
    MixedLine(ds_);
    const FixedClock clock({2024, 1, 15, 9, 30, 0});
    const std::string file = context_.PercorsoCorrente + "L1_m.data";
    EXPECT_EQ(SalvaStrativData(ds_, context_, clock).InfoSBPanel1, file + " Saved");
    EXPECT_EQ(ds_.FileCTL, file);
    // Nothing was queued for the cable number, so the default 1 is taken, and the file begins its
    // electrode lines with it.
    ASSERT_EQ(Inputs().size(), 1u);
    EXPECT_EQ(Inputs()[0].text, "Cable Number");
    EXPECT_EQ(Inputs()[0].title, "Set Cable Number");
    EXPECT_EQ(Inputs()[0].defaultText, "1");
    EXPECT_EQ(ReadBytes(file), ReadBytes(FixturePath("export/mixed_line_m.data").string()));
    std::vector<std::string> lines = Lines(file);
    EXPECT_EQ(lines[2], "#date=15/01/2024");
    EXPECT_EQ(lines[74].substr(0, 4), " 1\t ");
    EXPECT_EQ(lines.back(), "#data_end");

    // Reading the blocks by the columns their keys name gives back every value.
    std::map<std::string, int> keys;
    for (const std::string& line : lines)
    {
        // Collects the header lines of the form "#name= number". The date line has no space after
        // its equals sign and is passed over. Looking columns up by these names checks that the
        // header describes the blocks correctly.
        const std::size_t eq = line.find("= ");
        if (line.rfind('#', 0) == 0 && eq != std::string::npos)
        {
            keys[line.substr(1, eq - 1)] = static_cast<int>(LeadingNumber(line.substr(eq + 2)));
        }
    }
    // Columns count from 1: k - 1 tabs are stepped over and the number is read up to the next tab
    // or the end of the line.
    const auto column = [](const std::string& line, int k)
    {
        std::size_t at = 0;
        for (int c = 1; c < k; ++c)
        {
            at = line.find('\t', at) + 1;
        }
        return LeadingNumber(line.substr(at, line.find('\t', at) - at));
    };
    // One heading line stands between the marker and the first electrode, so electrode e is at
    // start + 1 + e. The measurement block is laid out in the same way.
    const auto start = std::find(lines.begin(), lines.end(), "#elec_start") - lines.begin();
    for (int e = 1; e <= 8; ++e)
    {
        const std::string& line = lines[static_cast<std::size_t>(start + 1 + e)];
        EXPECT_EQ(column(line, keys["elec_cable_col"]), 1.0);
        EXPECT_EQ(column(line, keys["elec_id_col"]), e);
        EXPECT_NEAR(column(line, keys["elec_x_col"]), ds_.Elettrodi(e).X, 0.005);
        EXPECT_NEAR(column(line, keys["elec_y_col"]), ds_.Elettrodi(e).Y, 0.005);
        EXPECT_NEAR(column(line, keys["elec_z_col"]), ds_.Elettrodi(e).Z, 0.005);
        EXPECT_NEAR(column(line, keys["elec_elev_col"]), ds_.Elettrodi(e).ZTerreno, 0.005);
        EXPECT_EQ(column(line, keys["elec_type_col"]), 2.0);
    }
    const auto data = std::find(lines.begin(), lines.end(), "#data_start") - lines.begin();
    for (int i = 1; i <= 5; ++i)
    {
        const std::string& line = lines[static_cast<std::size_t>(data + 1 + i)];
        const DatiQuadripolo& q = ds_.Quadripoli(i);
        const DatiMisura& m = ds_.Misure(i);
        EXPECT_EQ(column(line, keys["data_id_col"]), i);
        EXPECT_EQ(column(line, keys["data_a_elec_col"]), q.A);
        EXPECT_EQ(column(line, keys["data_b_elec_col"]), q.B);
        EXPECT_EQ(column(line, keys["data_m_elec_col"]), q.M);
        EXPECT_EQ(column(line, keys["data_n_elec_col"]), q.N);
        EXPECT_EQ(column(line, keys["data_n_cable_col"]), 1.0);
        EXPECT_NEAR(column(line, keys["data_res_col"]), m.I == 0.0f ? 0.0 : m.V / m.I, 1e-6);
    }

    // The cable answers; a number beyond 16 bits writes nothing.
    const struct
    {
        const char* answer;
        // Shows how an answer becomes a number: an empty one falls back to 1, the sign of -3 is
        // dropped, a half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and text
        // without a number gives 0.
        const char* cable;
    } answers[] = {{"", " 1"}, {"-3", " 3"}, {"2.5", " 2"}, {"3.5", " 4"}, {"abc", " 0"}};
    for (const auto& a : answers)
    {
        platform_.Ask.AnswerInput(a.answer);
        SalvaStrativData(ds_, context_, clock);
        lines = Lines(file);
        EXPECT_EQ(lines[74].substr(0, lines[74].find('\t')), a.cable) << a.answer;
        // The line before the end marker is measurement 5. The cable number is repeated before
        // each of the four electrodes, and the remote ones keep their 0 and -1000.
        EXPECT_EQ(lines[lines.size() - 2], std::string(" 5 \t") + a.cable + "\t 4 \t" + a.cable +
                                               "\t 0 \t" + a.cable + "\t 5 \t" + a.cable +
                                               "\t-1000 \t-0.25")
            << a.answer;
    }
    const std::string before = ReadBytes(file);
    // A marker value: if the failed export touched FileCTL, it would no longer read "kept". The
    // file name may change only after a successful save.
    ds_.FileCTL = "kept";
    platform_.Ask.AnswerInput("99999");
    EXPECT_EQ(SalvaStrativData(ds_, context_, clock).InfoSBPanel1, "Error Saving " + file);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(ds_.FileCTL, "kept");

    // The electrode line and the V/I column.
    ds_.Elettrodi.At(7).X = 12.0;
    ds_.Elettrodi.At(7).Y = 0.0;
    ds_.Elettrodi.At(7).Z = 98.25f;
    ds_.Elettrodi.At(7).ZTerreno = 98.25f;
    SalvaStrativData(ds_, context_, clock);
    lines = Lines(file);
    EXPECT_EQ(lines[80], " 1\t 7 \t12.00\t0.00\t98.25\t98.25\t2");
    std::vector<std::string> ratios;
    for (std::size_t k = lines.size() - 6; k + 1 < lines.size(); ++k)
    {
        ratios.push_back(lines[k].substr(lines[k].rfind('\t') + 1));
    }
    EXPECT_EQ(ratios, (std::vector<std::string>{"2.0", "0.0", "0.333333", "2.5", "-0.25"}));
}

TEST_F(MeasurementExportTest, TheWindowsOwnDataFileIsNotReplacedUnasked)
{
    // A window on a Res2DInv file L1.DAT, read by the data-file loader.
    MixedLine(ds_);
    const std::string own = folder_.File("L1.DAT");
    Choose(own);
    EsportaRS2DInv(ds_, context_);
    const std::string bytes = ReadBytes(own);
    DataSet window{0};
    window.FileDati = own;
    window.EstensioneDati = "DAT";
    window.CartellaDati = ds_.CartellaDati;
    window.RadiceFile = "L1";
    ScriptedPrompts prompts;
    ASSERT_EQ(CaricaFileDati(window, "", prompts).Status, LoadStatus::Loaded);

    const struct
    {
        const char* name;
        std::function<EsitoEsportazione()> run;
    } exports[] = {
        {"Res2DInv", [&] { return EsportaRS2DInv(window, context_); }},
    };
    for (const auto& e : exports)
    {
        SCOPED_TRACE(e.name);
        // The preset in the dialog is the window's own data file, so accepting it would overwrite
        // that file. Cancelling must leave its bytes as they were.
        platform_.FileDialogs.Cancel();
        EXPECT_FALSE(e.run().InfoSBPanel1);
        EXPECT_EQ(LastDialog().PresetName, own);
        EXPECT_EQ(LastDialog().FilterIndex, 12);
        EXPECT_EQ(ReadBytes(own), bytes);
    }
    // Another name chosen: written there, the data file untouched.
    Choose(folder_.File("copy.DAT"));
    EsportaRS2DInv(window, context_);
    EXPECT_EQ(Lines(folder_.File("copy.DAT"))[0], "Line copy");
    EXPECT_EQ(ReadBytes(own), bytes);
    // A file whose name begins as another format's signature reads back as itself.
    Choose(folder_.File("filename.DAT"));
    EsportaRS2DInv(ds_, context_);
    DataSet again{0};
    again.FileDati = folder_.File("filename.DAT");
    again.EstensioneDati = "DAT";
    again.CartellaDati = ds_.CartellaDati;
    again.RadiceFile = "filename";
    ASSERT_EQ(CaricaFileDati(again, "", prompts).Status, LoadStatus::Loaded) << again.InfoSBPanel1;
    EXPECT_EQ(again.NumMisure,
              static_cast<std::int32_t>(LeadingNumber(Lines(folder_.File("filename.DAT"))[6])));

    // Any other fixed name that is the data file asks with the all-files filter.
    window.FileDati = context_.PercorsoCorrente + "L1.STG";
    // The folder start is the one PercorsoCorrente points to. An STG export normally goes there
    // without asking; here the fixed name is also the window's data file, and that makes it ask.
    folder_.Write("start/L1.STG", "own\r\n");
    platform_.FileDialogs.Cancel();
    EsportaSTG(window, context_);
    EXPECT_EQ(LastDialog().FilterIndex, 14);
    EXPECT_EQ(ReadBytes(window.FileDati), "own\r\n");
    // The Strativ file chosen under another name is the control-file name afterwards.
    window.FileDati = folder_.Write("start/L1_m.data", "own\r\n");
    Choose(folder_.File("other_m.data"));
    SalvaStrativData(window, context_, FixedClock({2024, 1, 15, 0, 0, 0}));
    EXPECT_EQ(LastDialog().PresetName, window.FileDati);
    EXPECT_EQ(window.FileCTL, folder_.File("other_m.data"));
    EXPECT_EQ(ReadBytes(window.FileDati), "own\r\n");
}

TEST_F(MeasurementExportTest, FailuresKeepTheOldFileAndSaySo)
{
    MixedLine(ds_);
    // The mesh and the column matrix are written from a section, so one has to exist before their
    // failures can be tested.
    SectionGrid(ds_, 2, 2);
    const FixedClock clock({2024, 1, 15, 0, 0, 0});
    const std::string start = context_.PercorsoCorrente;
    // Each entry names the file an export writes, whether a dialog has to be answered first, and
    // the call itself. The calls work on the live ds_, so the same table serves again after the
    // values are spoilt and after the set is emptied.
    const struct
    {
        std::string target;
        bool dialog;
        std::function<EsitoEsportazione()> run;
    } exports[] = {
        {folder_.File("L1.DAT"), true, [&] { return EsportaRS2DInv(ds_, context_); }},
        {folder_.File("ez.txt"), true, [&] { return EsportaTopografiaEZ(ds_, context_); }},
        {folder_.File("xyz.txt"), true, [&] { return EsportaTopografiaEXYZ(ds_, context_); }},
        {folder_.File("L1.URF"), false, [&] { return EsportaURF(ds_, context_); }},
        {start + "L1.STG", false, [&] { return EsportaSTG(ds_, context_); }},
        {folder_.File("L1.MSH"), false, [&] { return EsportaMesh(ds_, context_); }},
        {folder_.File("L1.XYZ"), true, [&] { return EsportaMatriceColonne(ds_, context_); }},
        {start + "L1_m.data", false, [&] { return SalvaStrativData(ds_, context_, clock); }},
    };
    for (const auto& e : exports)
    {
        SCOPED_TRACE(e.target);
        {
            // The inner block closes the stream, which puts the old bytes on disk before the
            // export runs.
            std::ofstream old(e.target, std::ios::binary);
            old << "old bytes";
        }
        if (e.dialog)
        {
            Choose(e.target);
        }
        {
            // The new file cannot be written, whoever runs the test.
            const test::ScopedFullDisk full;
            EXPECT_EQ(e.run().InfoSBPanel1, "Error Saving " + e.target);
        }
        EXPECT_EQ(ReadBytes(e.target), "old bytes");
    }

    // A value that is not finite fails the same way.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bad value is put into an electrode position, a voltage and the section grid, because the
    // exports read different parts of the set and each of them has to meet one.
    ds_.Elettrodi.At(2).X = nan;
    ds_.Elettrodi.At(2).Z = nan;
    ds_.Misure.At(1).V = nan;
    ds_.GrigliaSezione.At(0, 1, 1) = nan;
    for (const auto& e : exports)
    {
        SCOPED_TRACE(e.target);
        if (e.dialog)
        {
            Choose(e.target);
        }
        EXPECT_EQ(e.run().InfoSBPanel1, "Error Saving " + e.target);
        EXPECT_EQ(ReadBytes(e.target), "old bytes");
    }

    // An empty data set writes what little it has; without a section the column matrix has
    // nothing and says so.
    ds_ = DataSet{0};
    // Resetting the set also clears its folder and root name. Both are restored, otherwise the
    // fixed names would no longer match the targets in the table.
    ds_.CartellaDati = folder_.Path().string() + "/";
    ds_.RadiceFile = "L1";
    for (const auto& e : exports)
    {
        SCOPED_TRACE(e.target);
        if (e.target == folder_.File("L1.XYZ"))
        {
            // No dialog answer is queued for this one, as the missing section is reported before
            // any file is chosen.
            EXPECT_EQ(e.run().InfoSBPanel1, std::string(kNessunaSezione));
            EXPECT_EQ(ReadBytes(e.target), "old bytes");
            continue;
        }
        if (e.dialog)
        {
            Choose(e.target);
        }
        const std::optional<std::string> shown = e.run().InfoSBPanel1;
        // Either no message or Saved is accepted, but the file must have been replaced. shown is
        // dereferenced in the message only when the check fails, and then it does hold a text.
        EXPECT_TRUE(!shown || *shown == e.target + " Saved") << *shown;
        EXPECT_NE(ReadBytes(e.target), "old bytes");
    }
}

TEST_F(MeasurementExportTest, LargeSetsAreWrittenWhole)
{
    LineOfElectrodes(ds_, 4, 1.0f);
    // More than a 16-bit counter can hold, whose limit is 32767, so a loop or record number of
    // that width would break here.
    const std::int32_t count = 40000;
    ds_.ResizeMeasurements(count, Contents::Clear);
    ds_.NumMisure = count;
    for (std::int32_t i = 1; i <= count; ++i)
    {
        Datum(ds_, i, 3, 1, 2, 3, 4);
        ds_.Misure.At(i).I = 1.0f;
    }
    const auto countLines = [](const std::string& bytes)
    {
        std::size_t n = 0;
        for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
             at = bytes.find("\r\n", at + 2))
        {
            ++n;
        }
        return n;
    };
    EsportaURF(ds_, context_);
    const std::string urf = ReadBytes(folder_.File("L1.URF"));
    // 14 lines before the geometry data, 4 electrodes, 3 lines between the sections and one line
    // per measurement. The STG file below has 3 header lines, the records and END.
    EXPECT_EQ(countLines(urf), 14u + 4 + 3 + count);
    EsportaSTG(ds_, context_);
    const std::string stg = ReadBytes(context_.PercorsoCorrente + "L1.STG");
    EXPECT_EQ(countLines(stg), 3u + count + 1);
    EXPECT_NE(stg.find("\r\n 40000 , DIP-DIP"), std::string::npos);
}

} // namespace
} // namespace resivo::test
