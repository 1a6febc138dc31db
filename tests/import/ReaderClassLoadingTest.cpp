/*
 * Loads PASI, MAE and DAT text files into a DataSet and checks electrodes, measurements, status
 * texts and refusals. Most tests write a file with the fixture's Load, which lets LeggiFile pick
 * the reader; loads that need a ReadOptions call LeggiPasi or LeggiMae directly. PASI files make
 * the reader ask for the electrode spacing, so an answer is queued in the shared prompts first. A
 * refused or cancelled load must leave the data set equal to a snapshot taken beforehand.
 */
#include "import/ReaderClassLoading.h"

#include "dataset/AnalisiFile.h"
#include "import/FormatRecognition.h"
#include "import/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::TempFolder;

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\r\n";
    }
    return text;
}

// A PASI file of `count` Wenner data over electrodes first..first+3, then the trailer.
std::string PasiFile(int count, const std::string& firstLine = "")
{
    std::vector<std::string> lines = {"methode=wenner", "STEP= 2", "A;B;M;N"};
    if (!firstLine.empty())
    {
        lines.push_back(firstLine);
    }
    for (int e = 1; e <= count; ++e)
    {
        // The empty fields keep the values in their columns: 0.1 and 0.2 come back times 1000 as V
        // 100 and I 200, and 0.01 and 0.02 add up to Q 0.03.
        lines.push_back(std::to_string(e) + ";" + std::to_string(e + 3) + ";" +
                        std::to_string(e + 1) + ";" + std::to_string(e + 2) +
                        ";;0.1;0.2;;;0.01;0.02");
    }
    // The reader takes the last non-empty line as a trailer, so without END the last datum would
    // be lost.
    lines.push_back("END");
    return Join(lines);
}

std::string MaeFile(const std::vector<std::string>& data)
{
    std::vector<std::string> lines = {"FILE_MAE", "", "", "", "", "Spacing: 5", "", "", ""};
    lines.insert(lines.end(), data.begin(), data.end());
    return Join(lines);
}

class ReaderClassLoadingTest : public ::testing::Test
{
protected:
    ReaderClassLoadingTest() { ImpostaValoriArray(tables); }

    LoadResult Load(DataSet& ds, const std::string& name, const std::string& text)
    {
        ds.FileDati = folder.Write(name, text);
        return LeggiFile(ds, prompts);
    }

    TempFolder folder;
    // Shared by the loads of one test, so an answer left over from one load would be there for the
    // next question.
    ScriptedPrompts prompts;
    FattoriProfondita tables;
};

TEST_F(ReaderClassLoadingTest, PasiElectrodesPlacedAtTheStepTyped)
{
    DataSet ds(0);
    prompts.AnswerInput("2");
    ASSERT_EQ(Load(ds, "p.txt", PasiFile(45)).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    EXPECT_EQ(ds.NumMisure, 45);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    // The last of the 45 data starts at electrode 45 and its B is 45 + 3. The 94 columns are twice
    // the 47 intervals.
    EXPECT_EQ(ds.UltimoElettrodo, 48);
    EXPECT_EQ(ds.NumElettrodi, 48);
    EXPECT_EQ(ds.NumColonne, 94);
    EXPECT_EQ(ds.PassoMedio, 2.0f);
    EXPECT_TRUE(ds.DatiSuperficie);
    EXPECT_EQ(ds.AStBarPanel(1), "Elec. 48");
    EXPECT_EQ(ds.Elettrodi.Upper(), 48);
    for (std::int16_t e = 1; e <= 48; ++e)
    {
        EXPECT_EQ(ds.Elettrodi(e).Numero, e);
        EXPECT_EQ(ds.Elettrodi(e).X, 2.0 * (e - 1));
        EXPECT_EQ(ds.Elettrodi(e).ZB, 20.0f);
    }
    const DatiMisura& m = ds.Misure(45);
    EXPECT_EQ(ds.Quadripoli(45).A, 45);
    EXPECT_EQ(ds.Quadripoli(45).B, 48);
    EXPECT_EQ(m.Numero, 45);
    EXPECT_FLOAT_EQ(m.V, 100.0f);
    EXPECT_FLOAT_EQ(m.I, 200.0f);
    EXPECT_FLOAT_EQ(m.Q, 0.03f);
    ASSERT_TRUE(AnalisiFile(ds, tables)) << ds.InfoSBPanel1;
    EXPECT_EQ(ds.Quadripoli(1).TipoArray, 6);
}

TEST_F(ReaderClassLoadingTest, RollAlongCountRaisesEveryElectrodeButZero)
{
    DataSet ds(0);
    // With a shift of 24, electrodes 3, 4 and 5 become 27, 28 and 29, and B stays 0 because 0
    // marks a remote electrode. The range starts at 27, so the count is 29 - 27 + 1 = 3, while
    // positions still run from electrode 1: electrode 29 lies at 28 x 1.
    ds.FileDati = folder.Write("p.txt", Join({"METHODE=", "x", "x", "3;0;4;5;;1;1", "END"}));
    prompts.AnswerInput("1");
    ReadOptions options;
    options.RollAlongCount = 24;
    ASSERT_EQ(LeggiPasi(ds, prompts, options).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    EXPECT_EQ(ds.Quadripoli(1).A, 27);
    EXPECT_EQ(ds.Quadripoli(1).B, 0);
    EXPECT_EQ(ds.Quadripoli(1).N, 29);
    EXPECT_EQ(ds.PrimoElettrodo, 27);
    EXPECT_EQ(ds.UltimoElettrodo, 29);
    EXPECT_EQ(ds.NumElettrodi, 3);
    EXPECT_EQ(ds.Elettrodi(29).X, 28.0);
}

TEST_F(ReaderClassLoadingTest, PasiStepAnswers)
{
    struct Case
    {
        const char* answer; // "" is Cancel
        LoadStatus status;
    };
    // A number followed by a unit is accepted for its number, while zero, a negative number and a
    // plain word fail.
    const std::vector<Case> cases = {
        {"", LoadStatus::Cancelled},    {"0", LoadStatus::Failed},     {"-2", LoadStatus::Failed},
        {"metres", LoadStatus::Failed}, {"2.5 m", LoadStatus::Loaded},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        DataSet ds(0);
        // Taken before Load sets FileDati, which works because DataSnapshot leaves that name out.
        const std::string snapshot = test::DataSnapshot(ds);
        prompts.AnswerInput(c.answer);
        const LoadResult result = Load(ds, "p.txt", PasiFile(3));
        EXPECT_EQ(result.Status, c.status);
        if (c.status == LoadStatus::Loaded)
        {
            EXPECT_EQ(ds.PassoMedio, 2.5f);
            continue;
        }
        EXPECT_EQ(test::DataSnapshot(ds), snapshot);
        // Cancelling leaves the status text empty, while a failure fills it.
        EXPECT_EQ(ds.InfoSBPanel1.empty(), c.status == LoadStatus::Cancelled);
    }
}

TEST_F(ReaderClassLoadingTest, MaeLoadsItsChargeabilityAndIsChosenByInstrumentType)
{
    const std::string text =
        MaeFile({"1 1 2 3 4 10 -20 0 0 0.5 3.5", "", "2 2 0 4 5 10 30 0 0 0 1"});
    DataSet byHead(0);
    ASSERT_EQ(Load(byHead, "m.mae", text).Status, LoadStatus::Loaded) << byHead.InfoSBPanel1;
    // The spacing stands in the file, so nothing is asked. This has to be checked before the PASI
    // load below, which adds a question to the same history.
    EXPECT_TRUE(prompts.History().empty());

    DataSet byType(0);
    byType.FileDati = folder.Write("m.ctl", text);
    byType.EstensioneDati = "CTL";
    // The instrument type chooses the reader, whatever the extension.
    ASSERT_EQ(CaricaFileDati(byType, "MAE", prompts).Status, LoadStatus::Loaded)
        << byType.InfoSBPanel1;
    for (const DataSet* ds : {&byHead, &byType})
    {
        EXPECT_EQ(ds->NumMisure, 2);
        EXPECT_EQ(ds->PassoMedio, 5.0f);
        EXPECT_EQ(ds->UltimoElettrodo, 5);
        EXPECT_EQ(ds->Elettrodi(5).X, 20.0);
        EXPECT_EQ(ds->Quadripoli(2).B, 0);
        EXPECT_EQ(ds->Misure(1).V, -20.0f);
        EXPECT_EQ(ds->Misure(1).I, 10.0f);
        EXPECT_EQ(ds->Misure(1).Q, 0.5f);
        EXPECT_EQ(ds->Misure(1).M, 3.5f);
    }

    DataSet pasi(0);
    pasi.FileDati = folder.Write("p.bin", PasiFile(2));
    prompts.AnswerInput("1");
    EXPECT_EQ(CaricaFileDati(pasi, "PASI", prompts).Status, LoadStatus::Loaded);
    EXPECT_EQ(pasi.NumMisure, 2);
}

TEST_F(ReaderClassLoadingTest, SignatureFilesOfTheDatReader)
{
    // Dipole-dipole, spacing 1: A 1, B 2, M 3, N 4, K -18.85; the analysis gives back 100.
    DataSet dipole(0);
    ASSERT_EQ(
        Load(dipole, "d.dat", Join({"RES2DINV", "1", "3", "1", "0", "0", "0 1 1 100"})).Status,
        LoadStatus::Loaded)
        << dipole.InfoSBPanel1;
    ASSERT_TRUE(AnalisiFile(dipole, tables)) << dipole.InfoSBPanel1;
    const DatiQuadripolo& q = dipole.Quadripoli(1);
    EXPECT_EQ((std::array{q.A, q.B, q.M, q.N}), (std::array<std::int16_t, 4>{1, 2, 3, 4}));
    EXPECT_NEAR(q.K, -18.85, 0.005);
    EXPECT_EQ(dipole.Misure(1).I, 1000.0f);
    EXPECT_FLOAT_EQ(dipole.Misure(1).Rho, 100.0f);

    // The general layout with a spacing of 0: electrodes 1 m apart.
    DataSet general(0);
    // The positions 0, 1 and 2 become electrodes 1, 2 and 3 as B, M and N, with A remote. The
    // value 0.25 is stored times 1000 with its sign turned, as -250.
    ASSERT_EQ(Load(general, "g.txt",
                   Join({"\"FILEDAT", "0", "11", "", "", "0", "1", "", "", "4 x 0 y 1 z 2 w 0.25"}))
                  .Status,
              LoadStatus::Loaded)
        << general.InfoSBPanel1;
    EXPECT_EQ(general.PassoMedio, 1.0f);
    EXPECT_EQ(general.Elettrodi(3).X, 2.0);
    const DatiQuadripolo& g = general.Quadripoli(1);
    EXPECT_EQ((std::array{g.A, g.B, g.M, g.N}), (std::array<std::int16_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(general.Misure(1).V, -250.0f);
}

TEST_F(ReaderClassLoadingTest, BadInputIsRefusedNamingTheFileAndChangesNothing)
{
    struct Case
    {
        const char* what;
        const char* name;
        std::string text;
        const char* answer; // the PASI step
        const char* reason; // part of the failure text
    };
    const std::string huge =
        Join({"RES2DINV", "1", "3", "2000000000", "0", "0", "0 1 1 1", "0 1 2 1", "0 1 3 1"});
    // 1e300 is too large for a float and 40000 for a 16-bit number, and both are reported as
    // Overflow. A spacing of 0 fails for dipole-dipole, although the general layout in the test
    // above takes it as 1 m.
    const std::vector<Case> cases = {
        {"PASI line of one field", "p.txt", PasiFile(2, "3"), "1", "line 4: 1 fields"},
        {"PASI remote electrode -1000", "p.txt", PasiFile(2, "-1000;1;2;3;;1;1"), "1",
         "electrode number -1000 is below 1"},
        {"PASI electrode beyond 16 bits", "p.txt", PasiFile(2, "40000;1;2;3;;1;1"), "1",
         "Overflow: line 4"},
        {"PASI without data", "p.txt", PasiFile(0), "1", ": no data"},
        {"PASI of one line", "p.txt", "METHODE=\r\n", "", "line 2 is missing"},
        {"MAE header only", "m.txt", MaeFile({}), "", ": no data"},
        {"MAE cut in its header", "m.txt", "FILE_MAE\r\nx\r\n", "", "line 6 is missing"},
        {"MAE binary", "m.txt", "FILE_MAE" + std::string("\0\xff\x01\r\x80\xfe", 6), "",
         "line 6 is missing"},
        {"MAE value beyond a single", "m.txt", MaeFile({"1 1 2 3 4 1 1e300"}), "",
         "Overflow: line 10"},
        {"DAT count of 2e9, three lines", "d.dat", huge, "",
         "line 4: a count of 2000000000 runs past the end of the file"},
        {"DAT cut after line 2", "d.dat", "RES2DINV\r\n1", "", "line 3 is missing"},
        {"DAT without array type", "d.dat", "RES2DINV\r\n1\r\n", "", ": no data"},
        {"DAT x at the mid-point", "d.dat",
         Join({"RES2DINV", "1", "3", "1", "1", "0", "0 1 1 100"}), "", ": no data"},
        {"DAT pole-pole", "d.dat", Join({"RES2DINV", "1", "2", "1", "0", "0", "0 1 100"}), "",
         ": no data"},
        {"DAT zero spacing, dipole-dipole", "d.dat",
         Join({"RES2DINV", "0", "3", "1", "0", "0", "0 1 1 100"}), "", "Division by zero: line 7"},
        {"DAT general data missing", "d.dat", Join({"RES2DINV", "1", "11", "", "", "0", "3"}), "",
         "line 7: a count of 3 runs past"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DataSet ds(0);
        const std::string snapshot = test::DataSnapshot(ds);
        if (*c.answer)
        {
            prompts.AnswerInput(c.answer);
        }
        const LoadResult result = Load(ds, c.name, c.text);
        EXPECT_EQ(result.Status, LoadStatus::Failed);
        // Searching back from position 0 can match only at the start, so the text has to open with
        // these words and the file name.
        EXPECT_EQ(ds.InfoSBPanel1.rfind("Error Loading " + ds.FileDati + ": ", 0), 0u)
            << ds.InfoSBPanel1;
        EXPECT_NE(ds.InfoSBPanel1.find(c.reason), std::string::npos) << ds.InfoSBPanel1;
        EXPECT_EQ(test::DataSnapshot(ds), snapshot);
        // Shows that the PASI cases with an answer reach the question before they fail, and that
        // no answer spills into the next case.
        EXPECT_EQ(prompts.PendingAnswers(), 0u);
    }

    DataSet missing(0);
    missing.FileDati = folder.File("missing.mae");
    EXPECT_EQ(LeggiMae(missing, prompts).Status, LoadStatus::Failed);
    EXPECT_NE(missing.InfoSBPanel1.find("Cannot open file"), std::string::npos);
}

TEST_F(ReaderClassLoadingTest, SecondFileAppendsAndRebuildsTheElectrodes)
{
    DataSet ds(0);
    ASSERT_EQ(Load(ds, "m.txt", MaeFile({"1 1 2 3 4 1 1 0 0 0 0"})).Status, LoadStatus::Loaded);
    // A mark that has to vanish: it is 0 again below because the electrode table is built anew,
    // not extended.
    ds.Elettrodi(2).Z = 7.0f;
    // The second file names electrodes 1 to 4 again; the shift of 4 turns them into 5 to 8, and
    // the range then covers both files. Its datum becomes measurement 2 although its own number is
    // 1, and electrode 8 lies at 7 x 5 = 35.
    ds.FileDati = folder.Write("m2.txt", MaeFile({"1 1 2 3 4 2 2 0 0 0 0"}));
    ReadOptions options;
    options.RollAlongCount = 4;
    ASSERT_EQ(LeggiMae(ds, prompts, options).Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.NumMisure, 2);
    EXPECT_EQ(ds.Misure(2).Numero, 2);
    EXPECT_EQ(ds.Quadripoli(2).A, 5);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 8);
    EXPECT_EQ(ds.NumElettrodi, 8);
    EXPECT_EQ(ds.Elettrodi(8).X, 35.0);
    EXPECT_EQ(ds.Elettrodi(2).Z, 0.0f);
}

} // namespace
} // namespace resivo
