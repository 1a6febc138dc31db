/*
 * Checks that control files made by the writer load back as the same data set, that damaged ones
 * are refused without changing anything, and that the background grid is loaded, painted, averaged
 * and selected as expected. The usual path is to build a line and its readings in a WriterHarness,
 * write them with WriteFile, and let CaricaDaCTL read the path held in FileDati. Its outcome is
 * the returned status together with the text in InfoSBPanel1. A loaded data set goes through
 * AnalisiFile before it is written again. Many refusal tests edit the text of one good file, so
 * the fault they plant is the one reported.
 */
#include "inversion/ControlFileReader.h"

#include "InversionFixtures.h"
#include "common/Error.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "inversion/Background.h"
#include "support/DataEndCases.h"
#include "support/FileLines.h"
#include "support/GarbledDataLines.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace resivo
{
namespace
{

using test::TempFolder;
using test::WriterHarness;

// Binary mode keeps the CR LF pairs, which the tests search for and count. A file that cannot be
// opened gives an empty text.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::filesystem::path& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next read. Opening it also empties an older file, which lets loops reuse one name.
    std::ofstream(path, std::ios::binary) << text;
}

// The text after the first line.
std::string AfterLine1(const std::string& text)
{
    return text.substr(text.find("\r\n") + 2);
}

/// A writer harness whose data set lives in `folder` under the root "line".
void Place(WriterHarness& h, const TempFolder& folder)
{
    // The closing slash is needed because the folder and the root are joined as plain text.
    h.ds.CartellaDati = folder.Path().string() + "/";
    h.ds.RadiceFile = "line";
    h.ds.TipoAcquisizione = 12;
}

/// The dipole-dipole line of 48 electrodes of the writer's reference file, with I = 1, V of
/// four decimals, and a two-layer background in the start model.
void DipoleDipole48(WriterHarness& h)
{
    test::FlatLine(h.ds, 48);
    test::Measure(h.ds, test::DipoleDipole(48, 6));
    for (std::int32_t i = 1; i <= h.ds.NumMisure; ++i)
    {
        DatiMisura& m = h.ds.Misure.At(i);
        // Scaling by 1e4, rounding and scaling back turns 0.123456 into 0.1235, a value short
        // enough to come back unchanged from the decimals of the file.
        m.V = ToSingle(RoundHalfEven(m.V * 1e4) / 1e4);
    }
    // Rows are the layers, row 1 of 10 and row 2 of 100, over three columns: 2 * 3 = 6 cells, the
    // count the reader has to find again.
    h.ds.GrigliaBkg.Redim(1, 2, 1, 3);
    for (int c = 1; c <= 3; ++c)
    {
        h.ds.GrigliaBkg.At(1, c) = 10.0f;
        h.ds.GrigliaBkg.At(2, c) = 100.0f;
    }
    h.ds.BackgroundInCTL = true;
}

/// Writes the harness's control file, confirmed with `edit`, into `folder`.
std::filesystem::path WriteFile(WriterHarness& h, const TempFolder& folder,
                                std::function<void(PanelControls&)> edit = {})
{
    // The folder and root have to be set before CreaCtlArray, which writes the file under them;
    // the panel edit has to be in place by then too.
    Place(h, folder);
    h.ConfirmWith(std::move(edit));
    h.writer.CreaCtlArray();
    // The path is returned whether or not the writer made the file, so callers that depend on it
    // check that it exists.
    return folder.Path() / "line.CTL";
}

/// Opens `ctl` as a new data set and analyses it, as a window's first activation does.
void OpenAsDataSet(DataSet& ds, const std::filesystem::path& ctl)
{
    // The reader takes its path from FileDati. The two zeros are the electrode offset and the
    // start position, which matter when a file is appended to a line.
    ds.FileDati = ctl.string();
    // An ASSERT in a helper leaves the helper and not the test, so after a failure here the caller
    // still runs on.
    ASSERT_EQ(CaricaDaCTL(ds, 0, 0.0f).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    FattoriProfondita tables;
    // The depth tables are filled first because AnalisiFile takes them as input.
    ImpostaValoriArray(tables);
    ASSERT_TRUE(AnalisiFile(ds, tables));
}

// The panel holds its entries as text, hence "8" and not a number.
void DepthEight(PanelControls& c)
{
    c.DepthTxt = "8";
    c.CellZForegTxt = "8";
}

TEST(ControlFileReaderTest, WriterReaderWriterGivesTheSameFile)
{
    TempFolder first;
    WriterHarness h;
    DipoleDipole48(h);
    // The background goes into a file made again once the model region is set.
    h.ds.BackgroundInCTL = false;
    // The first writing serves to set the model region in the harness; its file is written over by
    // the next call.
    WriteFile(h, first, DepthEight);
    h.ds.BackgroundInCTL = true;
    const std::filesystem::path ctl = WriteFile(h, first);
    ASSERT_TRUE(std::filesystem::exists(ctl));

    WriterHarness again;
    again.ds.FileDati = ctl.string();
    ASSERT_EQ(CaricaDaCTL(again.ds, 0, 0.0f).Status, LoadStatus::Loaded);
    DataSet& ds = again.ds;
    EXPECT_EQ(ds.AStBarPanel.At(1), "Elec. 48");
    // 48 electrodes give 45 dipole pairs at the closest spacing and one fewer at each wider one:
    // 45 + 44 + 43 + 42 + 41 + 40 = 255.
    EXPECT_EQ(ds.AStBarPanel.At(2), "QP. 255");
    EXPECT_EQ(ds.AStBarPanel.At(3), "Step. 1.0");
    EXPECT_EQ(ds.AStBarPanel.At(4), "Er. C. 0.01");
    EXPECT_EQ(ds.InfoSBPanel1, ctl.string() + " Loaded");
    EXPECT_TRUE(ds.BackgroundInCTL);
    EXPECT_EQ(ds.NumCelleBkg, 6);
    EXPECT_FLOAT_EQ(ds.GrigliaBkg.At(2, 3), 100.0f);
    // A dipole-dipole reading has its four electrodes on the line, so neither side has a remote
    // one. The remote nodes carry values all the same.
    EXPECT_FALSE(ds.RemotoSinistro);
    EXPECT_FALSE(ds.RemotoDestro);
    EXPECT_EQ(ds.NodoRemotoSinistro, 2);
    EXPECT_EQ(ds.NodoRemotoDestro, ds.CelleBkgDestra);
    EXPECT_TRUE(ds.PannelloImpostato);
    EXPECT_TRUE(ds.IMeshCreata);
    EXPECT_TRUE(ds.GrigliaDaFile);
    // 47 gaps of 2 cells make 94, and 9 border cells on each side make 112 cells, which have 113
    // nodes.
    EXPECT_EQ(ds.NumNodiXInversione, 113);
    EXPECT_EQ(ds.CelleXPasso, 2);
    EXPECT_EQ(ds.CelleBkgSinistra, 9);
    EXPECT_EQ(ds.CelleBkgDestra, 9);
    // 48 electrodes at a step of 1 m span 47 m, and the border on each side is ten times that.
    EXPECT_FLOAT_EQ(ds.EstensioneBkgSinistra, 470.0f);
    EXPECT_FLOAT_EQ(ds.EstensioneBkgDestra, 470.0f);
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    ASSERT_TRUE(AnalisiFile(ds, tables));

    TempFolder second;
    const std::filesystem::path rewritten = WriteFile(again, second);
    ASSERT_TRUE(std::filesystem::exists(rewritten));
    const std::string a = ReadAll(ctl);
    const std::string b = ReadAll(rewritten);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
    EXPECT_TRUE(AfterLine1(b) == AfterLine1(a));
    EXPECT_EQ(b.substr(0, b.find("\r\n")), "FILE " + ctl.string());
}

// Runs three kinds of readings through writer and reader: chargeabilities, two remote electrodes
// and one remote electrode. The expected values are mostly those the writing harness ended with,
// not constants. A separate part at the end shortens the second title line.
TEST(ControlFileReaderTest, ChargeabilityRemotesAndAShortTitleLine)
{
    struct Case
    {
        const char* name;
        std::vector<test::Quad> quads;
        bool ip;
    };
    std::vector<test::Quad> polePole;
    std::vector<test::Quad> poleDipole;
    // i runs from 1 to 23, giving 23 readings between neighbours; each 0 stands for an electrode
    // that is not on the line.
    for (std::int16_t i = 1; i + 1 <= 24; ++i)
    {
        polePole.push_back({static_cast<std::int16_t>(i + 1), 0, i, 0});
    }
    // i stops at 22 so that i + 2 reaches electrode 24 and no further. A single 0 makes one remote
    // electrode.
    for (std::int16_t i = 1; i + 2 <= 24; ++i)
    {
        poleDipole.push_back(
            {static_cast<std::int16_t>(i + 1), static_cast<std::int16_t>(i + 2), 0, i});
    }
    const std::vector<Case> cases = {
        {"chargeability", test::DipoleDipole(24, 2), true},
        {"pole-pole", polePole, false},
        {"pole-dipole", poleDipole, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriterHarness h;
        test::FlatLine(h.ds, 24);
        test::Measure(h.ds, c.quads);
        for (std::int32_t i = 1; i <= h.ds.NumMisure; ++i)
        {
            DatiMisura& m = h.ds.Misure.At(i);
            m.V = ToSingle(RoundHalfEven(m.V * 1e4) / 1e4);
        }
        if (c.ip)
        {
            for (std::int32_t i = 1; i <= h.ds.NumMisure; ++i)
            {
                DatiMisura& m = h.ds.Misure.At(i);
                m.M = 2.5f;
                // The chargeability as a part of the resistance, M being in percent: V = 0.2, I =
                // 1 and M = 2.5 give 0.005.
                m.IPUsato = m.V / m.I * m.M / 100.0f;
            }
            // A reading of value 0 leaves nothing to divide by when M is worked out again; the
            // checks below expect 0 for it and not the quotient of two zeros.
            h.ds.Misure.At(1).V = 0.0f;
            h.ds.Misure.At(1).IPUsato = 0.0f;
            h.ds.DatiIP = 1;
        }
        const std::filesystem::path ctl = WriteFile(h, folder,
                                                    [&](PanelControls& p)
                                                    {
                                                        DepthEight(p);
                                                        // The box follows the data, so the other two cases
                                                        // are written without chargeability.
                                                        p.IPchk = c.ip ? 1 : 0;
                                                    });
        WriterHarness again;
        OpenAsDataSet(again.ds, ctl);
        const DataSet& ds = again.ds;
        EXPECT_EQ(ds.RemotoSinistro, h.ds.RemotoSinistro);
        EXPECT_EQ(ds.RemotoDestro, h.ds.RemotoDestro);
        // The remote positions come back as the panel showed them (to its 0.1 m).
        if (ds.RemotoSinistro)
        {
            EXPECT_NEAR(ds.PosRemotoSinistro, h.ds.PosRemotoSinistro, 0.05);
        }
        if (ds.RemotoDestro)
        {
            EXPECT_NEAR(ds.PosRemotoDestro, h.ds.PosRemotoDestro, 0.05);
        }
        if (c.ip)
        {
            EXPECT_EQ(ds.DatiIP, 1);
            EXPECT_FLOAT_EQ(ds.IPBkg, h.ds.IPBkg);
            EXPECT_FLOAT_EQ(ds.CoefficienteErroreIP, h.ds.CoefficienteErroreIP);
            EXPECT_FLOAT_EQ(ds.Misure.At(1).M, 0.0f);
            EXPECT_FLOAT_EQ(ds.Misure.At(1).V, 0.0f);
            EXPECT_FLOAT_EQ(ds.Misure.At(1).I, 1.0f);
            // Reading 2 is the first with a value other than 0. It is compared within 1e-4 because
            // its numbers have passed through decimal text.
            EXPECT_NEAR(ds.Misure.At(2).M, 2.5f, 1e-4);
            EXPECT_NEAR(ds.Misure.At(2).V, h.ds.Misure.At(2).V, 1e-4);

            // A file of the layout without own errors (error flag 1, ten positions, no error
            // fields) reads the same measurements.
            std::string text = ReadAll(ctl);
            // Changes the first occurrence and fails when there is none, so a changed file layout
            // is reported here. The ASSERT leaves the lambda, not the test.
            const auto replace = [&text](const std::string& from, const std::string& to)
            {
                const std::size_t at = text.find(from);
                ASSERT_NE(at, std::string::npos) << from;
                text.replace(at, from.size(), to);
            };
            // A lone 0 may occur on other lines too, so the search takes in the start of the next
            // line to hit the error flag.
            replace("\r\n0\r\n0.00001 ", "\r\n1\r\n0.00001 ");
            replace("2 3 4 5 6 7 8 9 10 11 12 13", "2 3 4 5 6 7 8 9 10 11");
            // Everything before the column line is kept as it stands; the rest is rebuilt line by
            // line.
            std::string older = text.substr(0, text.find("2 3 4 5 6 7 8 9 10 11"));
            for (const std::string& line : SplitText(text.substr(older.size()), "\r\n"))
            {
                std::vector<std::string> fields;
                for (const std::string& field : SplitText(line, " "))
                {
                    // Splitting at single blanks gives empty pieces wherever two blanks meet; they
                    // are no fields and must not shift the count.
                    if (!field.empty())
                    {
                        fields.push_back(field);
                    }
                }
                std::string kept = line.empty() ? "" : " ";
                for (std::size_t k = 0; k < fields.size(); ++k)
                {
                    // Fields 11 and 13, the errors, go.
                    kept += k == 10 || k == 12 ? "" : " " + fields[k];
                }
                // Data lines of a chargeability file are the ones with 14 fields and are left with
                // 12. The column line has ten by now, so it is copied unchanged.
                older += (fields.size() == 14 ? kept : line) + "\r\n";
            }
            const std::filesystem::path old = folder.Path() / "older.CTL";
            // The loop puts a line end after its last piece as well, so the final two characters
            // are taken off.
            WriteAll(old, older.substr(0, older.size() - 2));
            WriterHarness before;
            OpenAsDataSet(before.ds, old);
            // The loop below uses the same index for both data sets, so their counts have to agree
            // first.
            ASSERT_EQ(before.ds.NumMisure, ds.NumMisure);
            for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
            {
                // Exact equality is right here: both files carry the same digits for these fields.
                EXPECT_EQ(before.ds.Misure.At(i).M, ds.Misure.At(i).M) << i;
                EXPECT_EQ(before.ds.Misure.At(i).V, ds.Misure.At(i).V) << i;
                EXPECT_EQ(before.ds.Misure.At(i).I, ds.Misure.At(i).I) << i;
            }
        }
        else if (c.quads[0].B == 0 && c.quads[0].N == 0)
        {
            EXPECT_EQ(ds.DueRemoti, 1);
            EXPECT_TRUE(ds.RemotoSinistro && ds.RemotoDestro);
            // The remote electrodes do not count as further electrodes of the line, so the last
            // one stays 24.
            EXPECT_EQ(ds.UltimoElettrodo, 24);
        }
        else
        {
            EXPECT_EQ(ds.UnRemoto, 1);
            EXPECT_TRUE(ds.RemotoSinistro);
            EXPECT_EQ(ds.Quadripoli.At(1).A, 0);
            EXPECT_EQ(ds.NodoRemotoSinistro, h.ds.NodoRemotoSinistro);
        }
        if (ds.DueRemoti == 1)
        {
            // Compared for two remotes, the case in which the right-hand node belongs to an
            // electrode in use.
            EXPECT_EQ(ds.NodoRemotoDestro, h.ds.NodoRemotoDestro);
        }

        // Written again, the file keeps its mesh edges, remote nodes and data lines (the
        // chargeability case's value-0 line does not pass the writer's filter a second time).
        if (c.ip)
        {
            continue;
        }
        TempFolder second;
        const std::filesystem::path rewritten = WriteFile(again, second);
        ASSERT_TRUE(std::filesystem::exists(rewritten));
        EXPECT_FLOAT_EQ(again.ds.EstensioneBkgSinistra, h.ds.EstensioneBkgSinistra);
        EXPECT_FLOAT_EQ(again.ds.EstensioneBkgDestra, h.ds.EstensioneBkgDestra);
        EXPECT_TRUE(AfterLine1(ReadAll(rewritten)) == AfterLine1(ReadAll(ctl)));
    }

    // A title line 2 of fewer than six fields clears the coordinates.
    TempFolder folder;
    WriterHarness h;
    DipoleDipole48(h);
    h.ds.BackgroundInCTL = false;
    const std::filesystem::path ctl = WriteFile(h, folder, DepthEight);
    std::string text = ReadAll(ctl);
    const std::size_t start = text.find("\r\n") + 2;
    text.replace(start, text.find("\r\n", start) - start, "03-07-2026 12.5 1 2");
    WriteAll(ctl, text);
    DataSet ds(0);
    // Set by hand before loading, so that the checks show the values being cleared and not merely
    // left at their start.
    ds.CoordinateImpostate = true;
    ds.CoordinateEstremi.X1 = 5.0;
    OpenAsDataSet(ds, ctl);
    EXPECT_FALSE(ds.CoordinateImpostate);
    EXPECT_EQ(ds.CoordinateEstremi.X1, 0.0);
    EXPECT_EQ(ds.NumMisure, 255);
}

TEST(ControlFileReaderTest, BadFilesChangeNothing)
{
    TempFolder folder;
    WriterHarness h;
    DipoleDipole48(h);
    const std::filesystem::path ctl = WriteFile(h, folder, DepthEight);
    const std::string good = ReadAll(ctl);
    // Keeps what comes before the first occurrence. Were the text not found, the whole good file
    // would remain and load, and the case would fail visibly.
    const auto cut = [&](const char* at) { return good.substr(0, good.find(at)); };
    struct Case
    {
        const char* name;
        std::string text;
    };
    // 2147483648 is one more than a signed 32-bit number holds, and 70000 is above the 32767 of a
    // signed 16-bit one. 900 key rows still fit their type but run past the lines the file has.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"truncated in the key nodes", cut("-1.0,8.0")},
        {"truncated in the electrodes", cut(" 30,  1")},
        {"key columns 2^31", std::string(good).replace(good.find(" 52 \r\n"), 5, " 2147483648 ")},
        {"key rows beyond the lines", std::string(good).replace(good.find(" 3 \r\n"), 3, " 900")},
        {"more electrodes than 16 bits",
         std::string(good).replace(good.find(" 48 \r\n"), 4, " 70000")},
    };
    for (const Case& c : cases)
    {
        WriteAll(folder.Path() / "bad.CTL", c.text);
        // A new data set for each case, so that nothing left by the one before can hide a change.
        DataSet ds(0);
        ds.FileDati = (folder.Path() / "bad.CTL").string();
        const LoadResult result = CaricaDaCTL(ds, 0, 0.0f);
        EXPECT_EQ(result.Status, LoadStatus::Failed) << c.name;
        // rfind from position 0 finds the text only at the very start, so this asks whether the
        // message begins with it.
        EXPECT_EQ(ds.InfoSBPanel1.rfind("Error Loading " + ds.FileDati, 0), 0u) << c.name;
        // Counts still at 0 show that a file failing late leaves no part of its contents behind.
        EXPECT_EQ(ds.NumMisure, 0) << c.name;
        EXPECT_EQ(ds.NumColonneFMesh, 0) << c.name;
        EXPECT_FALSE(ds.PannelloImpostato) << c.name;
    }
}

// A file cut inside its last data line is refused with the line, not read as a datum of
// zeros.
TEST(ControlFileReaderTest, LastDataLineCutShortIsRefusedWithItsLine)
{
    DataSet ds(0);
    ds.FileDati = test::FixturePath("ctl/cut_last_data_line.ctl").string();
    EXPECT_EQ(CaricaDaCTL(ds, 0, 0.0f).Status, LoadStatus::Failed);
    EXPECT_EQ(ds.InfoSBPanel1.rfind("Error Loading " + ds.FileDati, 0), 0u) << ds.InfoSBPanel1;
    // Both counts have to be in the message, since the line number alone would not say what is
    // wrong with the line.
    EXPECT_NE(ds.InfoSBPanel1.find("line 140 holds 7 fields, 12 needed"), std::string::npos)
        << ds.InfoSBPanel1;
    EXPECT_EQ(ds.NumMisure, 0);
}

// A data field with no number in it (a file cut just after a minus sign, a point or a letter
// for a number) is refused naming the line and the field, not read as 0.
TEST(ControlFileReaderTest, ADataFieldWithoutANumberIsRefusedWithItsLineAndField)
{
    TempFolder folder;
    WriterHarness h;
    DipoleDipole48(h);
    const std::string good = ReadAll(WriteFile(h, folder, DepthEight));
    // The last data line, its fields, and the text before it.
    const std::size_t end = good.size() - 2;
    ASSERT_EQ(good.substr(end), "\r\n");
    // The search starts before the closing CR LF, so it finds the line end in front of the last
    // line; 2 more skips that pair.
    const std::size_t start = good.rfind("\r\n", end - 1) + 2;
    const std::string before = good.substr(0, start);
    std::vector<std::string> fields;
    for (std::size_t p = start; p < end;)
    {
        // A blank not found gives the largest size, which min brings down to the end of the line;
        // p then passes end and the loop stops.
        const std::size_t q = std::min(good.find(' ', p), end);
        // Two blanks in a row, or one at the start, give q == p and add no field.
        if (q > p)
        {
            fields.push_back(good.substr(p, q - p));
        }
        p = q + 1;
    }
    ASSERT_GE(fields.size(), 12u);
    // Takes the fields by value, so cutting them to keep entries leaves the caller's list whole.
    // Keeping 9 and adding " -" makes the minus sign field 10.
    const auto joined = [](std::vector<std::string> f, std::size_t keep)
    {
        f.resize(keep);
        std::string line;
        for (const std::string& field : f)
        {
            line += ' ' + field;
        }
        return line;
    };
    const int lineNumber = static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
    std::vector<std::string> letter = fields;
    // Index 4 is field 5, as the messages count fields from 1; index 10 below is field 11 in the
    // same way.
    letter[4] = "x";
    std::vector<std::string> point = fields;
    point[10] = ".";
    const struct
    {
        const char* name;
        std::string text;
        std::string reason;
    } cases[] = {
        {"cut after the minus sign of the value", before + joined(fields, 9) + " -",
         "field 10 is not a number (\"-\")"},
        {"a letter for an electrode", before + joined(letter, fields.size()) + "\r\n",
         "field 5 is not a number (\"x\")"},
        {"a point for the potential", before + joined(point, fields.size()) + "\r\n",
         "field 11 is not a number (\".\")"},
    };
    for (const auto& c : cases)
    {
        WriteAll(folder.Path() / "no_number.CTL", c.text);
        DataSet ds(0);
        ds.FileDati = (folder.Path() / "no_number.CTL").string();
        EXPECT_EQ(CaricaDaCTL(ds, 0, 0.0f).Status, LoadStatus::Failed) << c.name;
        EXPECT_NE(ds.InfoSBPanel1.find("line " + std::to_string(lineNumber) + ", " + c.reason),
                  std::string::npos)
            << c.name << ": " << ds.InfoSBPanel1;
        EXPECT_EQ(ds.NumMisure, 0) << c.name;
    }
}

// A data line that does not read as a datum is refused with its line, by the rule the engine
// reads the same file with: every field one number, however many the line holds.
TEST(ControlFileReaderTest, ALineThatDoesNotReadAsADatumIsRefusedWithItsLine)
{
    TempFolder folder;
    const std::string text = ReadFileBytes(test::FixturePath("batch/resistivity.CTL").string());
    // Has to match the fixture's line character for character; the ASSERT below stops the test
    // when it does not.
    const std::string datum = " 40  1 22 1 23 1 19 1 20 -1.3798921 0.0 1. 0.0";
    const std::size_t at = text.find(datum);
    ASSERT_NE(at, std::string::npos);
    const int lineNumber = static_cast<int>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
    std::vector<test::GarbledDataLine> cases = test::GarbledDataLines(datum);
    // Fields beyond those read are checked too, and a line of very many fields keeps only
    // those it reads.
    cases.push_back({"a word after the last field", datum + " x"});
    std::string many = datum;
    // The word at the very end of the long line still has to be found, although the fields before
    // it are beyond those the reader needs.
    for (int k = 0; k < 1'000'000; ++k)
    {
        many += " 1";
    }
    cases.push_back({"a million more fields, then a word", many + " y"});
    for (const test::GarbledDataLine& c : cases)
    {
        std::string garbled = text;
        // The datum's text is exchanged but its line end stays, so the line number worked out
        // above holds for cases that keep to one line.
        garbled.replace(at, datum.size(), c.line);
        WriteAll(folder.Path() / "garbled.CTL", garbled);
        DataSet ds(0);
        ds.FileDati = (folder.Path() / "garbled.CTL").string();
        EXPECT_EQ(CaricaDaCTL(ds, 0, 0.0f).Status, LoadStatus::Failed) << c.name;
        EXPECT_NE(ds.InfoSBPanel1.find("line " + std::to_string(lineNumber) + ", field "),
                  std::string::npos)
            << c.name << ": " << ds.InfoSBPanel1;
        // The garbled field is quoted in the message, but control characters must not reach it
        // raw. Byte C2 begins two-byte UTF-8 characters such as the no-break space.
        EXPECT_EQ(ds.InfoSBPanel1.find_first_of("\f\v\t\xC2"), std::string::npos)
            << c.name << ": " << ds.InfoSBPanel1;
    }
}

// The data end as the format has them end, by the engine's rule: at a line of words, or at an
// empty line that no data line follows; data lines after an empty line are refused naming the
// first. Before, a line of words was refused and data after an empty line were read on.
TEST(ControlFileReaderTest, TheDataEndAsTheFormatHasThemEnd)
{
    TempFolder folder;
    const std::vector<std::string> fixture =
        test::FileLines(test::FixturePath("batch/resistivity.CTL"));
    const std::size_t at = test::LineOfDatum(fixture, 40);
    // An index equal to the size would mean that the fixture has no datum 40.
    ASSERT_LT(at, fixture.size());
    for (const test::DataEndCase& c : test::DataEndCases())
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = fixture;
        // Each case edits its own copy of the lines around the datum, so one case does not carry
        // over into the next.
        c.edit(lines, at);
        std::string text;
        for (const std::string& line : lines)
        {
            text += line + "\r\n";
        }
        WriteAll(folder.Path() / "data_end.CTL", text);
        DataSet ds(0);
        ds.FileDati = (folder.Path() / "data_end.CTL").string();
        const LoadStatus status = CaricaDaCTL(ds, 0, 0.0f).Status;
        // A count of 0 or more is the number of readings expected from a file that loads; a
        // negative one marks a case to be refused.
        if (c.data >= 0)
        {
            ASSERT_EQ(status, LoadStatus::Loaded) << ds.InfoSBPanel1;
            EXPECT_EQ(ds.NumMisure, c.data);
            continue;
        }
        EXPECT_EQ(status, LoadStatus::Failed);
        const std::string line = "line " + std::to_string(static_cast<int>(at) + 1 + c.line);
        EXPECT_TRUE(ds.InfoSBPanel1.find(line + ":") != std::string::npos ||
                    ds.InfoSBPanel1.find(line + ",") != std::string::npos)
            << ds.InfoSBPanel1;
    }
}

// A FIFO or a link to a device given as a control file is refused at once with a message.
TEST(ControlFileReaderTest, SpecialFilesAreRefused)
{
    TempFolder folder;
    const std::string fifo = folder.File("fifo.CTL");
    // Opening a FIFO for reading normally waits until someone writes to it, so a reader that did
    // not look at the file type first would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string zeros = folder.File("zeros.CTL");
    // /dev/zero has no end, and the link gives it an ordinary name; the type has to be judged by
    // what the link leads to.
    std::filesystem::create_symlink("/dev/zero", zeros);
    for (const std::string& path : {fifo, zeros})
    {
        DataSet ds(0);
        ds.FileDati = path;
        EXPECT_EQ(CaricaDaCTL(ds, 0, 0.0f).Status, LoadStatus::Failed) << path;
        EXPECT_NE(ds.InfoSBPanel1.find("not a regular file"), std::string::npos) << ds.InfoSBPanel1;
    }
}

// The largest rectangle count a 16-bit count can hold is read to its last rectangle.
TEST(ControlFileReaderTest, TheLargestBackgroundRectangleCountIsRead)
{
    TempFolder folder;
    std::string text = ReadFileBytes(test::FixturePath("batch/resistivity.CTL").string());
    // The second number of the block's first line is the rectangle count, and 0 means that none
    // follow.
    const std::string block = "\r\n0  0\r\n100.\r\n";
    const std::size_t at = text.find(block);
    ASSERT_NE(at, std::string::npos);
    std::string rectangles = "\r\n0  32767\r\n100.\r\n";
    for (int k = 0; k < 32767; ++k)
    {
        // Value 50, columns 1 to 2, rows 1 to 2. The upper bounds are not painted, so each
        // rectangle covers one cell.
        rectangles += " 50  1  2  1  2 \r\n";
    }
    text.replace(at, block.size(), rectangles);
    WriteAll(folder.Path() / "many.CTL", text);
    DataSet ds(0);
    ds.FileDati = (folder.Path() / "many.CTL").string();
    ASSERT_EQ(CaricaDaCTL(ds, 0, 0.0f).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    // 32767 is the last value of a signed 16-bit number; a counter of that type could not step
    // past it to end a loop.
    EXPECT_EQ(ds.BlocchiBkg.Upper(0), 32767);
    EXPECT_EQ(ds.BlocchiBkg.At(32767, 1), 50.0f);
}

TEST(ControlFileReaderTest, AppendingRenumbersAndShiftsTheNewElectrodes)
{
    TempFolder folder;
    WriterHarness h;
    test::FlatLine(h.ds, 48);
    // The file's electrode k stands where the data set's electrode k + 24 stands, 2 m lower.
    for (std::int16_t i = 1; i <= 48; ++i)
    {
        // Electrode 1 of the file lies at 87.5 and electrode 25 of the data set, the same place on
        // the line, at 89.5.
        h.ds.Elettrodi.At(i).Z = 100.0f - 0.5f * (i + 24);
    }
    test::Measure(h.ds, test::DipoleDipole(48, 2));
    h.ds.NodoTopografiaZ = 1;
    const std::filesystem::path ctl = WriteFile(h, folder, DepthEight);
    ASSERT_TRUE(std::filesystem::exists(ctl));

    DataSet ds(0);
    test::FlatLine(ds, 48);
    for (std::int16_t i = 1; i <= 48; ++i)
    {
        ds.Elettrodi.At(i).Z = 102.0f - 0.5f * i;
    }
    test::Measure(ds, test::DipoleDipole(48, 1));
    // The data set was built by hand, so the last electrode and the step that appending goes by
    // are set here.
    ds.ElettrodoFinaleCTL = 48;
    ds.PassoOriginale = 1.0f;
    // The appended readings follow the existing ones, so the first of them is number before + 1.
    const std::int32_t before = ds.NumMisure;
    ds.FileDati = ctl.string();
    // 24 is added to each electrode number of the file and 60 m is where its first electrode goes:
    // 1 to 48 become 25 to 72, of which 25 to 48 overlap the line already there.
    ASSERT_EQ(CaricaDaCTL(ds, 24, 60.0f).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    EXPECT_EQ(ds.UltimoElettrodo, 72);
    EXPECT_EQ(ds.ElettrodoFinaleCTL, 72);
    EXPECT_EQ(ds.NumMisure, before + h.ds.NumMisure);
    const DatiQuadripolo& q = ds.Quadripoli.At(before + 1);
    EXPECT_EQ(q.A, 25);
    EXPECT_EQ(q.B, 26);
    EXPECT_EQ(q.M, 27);
    // Electrode 49 is the file's electrode 25, shifted by the mean difference of 2 m.
    EXPECT_NEAR(ds.Elettrodi.At(49).Z, 100.0f - 0.5f * 49 + 2.0f, 1e-3);
    // The file's electrode 25 stands 24 steps of 1 m behind its first, so it comes to 60 + 24 = 84
    // m.
    EXPECT_NEAR(ds.Elettrodi.At(49).X, 60.0 + 1.0 * 24, 1e-6);
    EXPECT_NEAR(ds.Elettrodi.At(25).X, 60.0, 1e-6);

    // A file cut before its column line, or whose numbers overflow after the offset, changes
    // nothing.
    const std::string good = ReadAll(ctl);
    for (const std::string& text : {good.substr(0, good.find("2 3 4 5")), good})
    {
        WriteAll(folder.Path() / "cut.CTL", text);
        // Loads into a copy, which leaves ds as the state to compare with.
        DataSet copy = ds;
        copy.FileDati = (folder.Path() / "cut.CTL").string();
        // The whole file is told from the cut one by its length. With 32760 added, electrode 8
        // would become 32768, one too many for 16 bits.
        const std::int16_t offset = text.size() == good.size() ? 32760 : 24;
        EXPECT_EQ(CaricaDaCTL(copy, offset, 0.0f).Status, LoadStatus::Failed);
        EXPECT_EQ(copy.NumMisure, ds.NumMisure);
        EXPECT_EQ(copy.UltimoElettrodo, ds.UltimoElettrodo);
        EXPECT_EQ(copy.Quadripoli.Upper(), ds.Quadripoli.Upper());
    }
}

TEST(BackgroundTest, PointFilesRoundTrip)
{
    TempFolder folder;
    DataSet ds(0);
    ds.GrigliaBkg.Redim(1, 2, 1, 3);
    for (int r = 1; r <= 2; ++r)
    {
        for (int c = 1; c <= 3; ++c)
        {
            // Each cell gets a value of its own, 11.25 in row 1, column 1 and 23.25 in row 2,
            // column 3, so exchanged rows and columns would show.
            ds.GrigliaBkg.At(r, c) = 10.0f * r + c + 0.25f;
        }
    }
    const std::filesystem::path path = folder.Path() / "bkg.evs";
    ScriviBackGround(ds, path.string());
    const std::string text = ReadAll(path);
    const std::string line1 = text.substr(0, text.find("\r\n"));
    // A point is the middle of its cell, 0.5 across and 0.5 down for the first one, with depth
    // counted negative. The tag gives the column after A and the row after B.
    EXPECT_EQ(line1, "0.5           0.0           -0.5          11.25         A1B1           0 ");
    // One line a cell: 2 * 3 = 6.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    EXPECT_NE(text.find("0.5           0.0           -1.5          21.25         A1B2"),
              std::string::npos);

    DataSet back(0);
    ASSERT_TRUE(CaricaBkgEvs(back, path.string()));
    EXPECT_EQ(back.GrigliaBkg.Lower(0), 1);
    EXPECT_EQ(back.GrigliaBkg.Upper(0), 2);
    EXPECT_EQ(back.GrigliaBkg.Upper(1), 3);
    EXPECT_FLOAT_EQ(back.GrigliaBkg.At(2, 3), 23.25f);

    // "A12B3" is column 12, row 3; odd tags parse as the reader reads them, and tags that
    // are negative or too large abandon the load.
    WriteAll(path, "1 0 0 7 A12B3 0\r\n\r\n1 0 0 8 B7 0\r\n");
    // The largest tags set the size, here 12 columns and 7 rows. The empty line is passed over,
    // and "B7" without an A serves as both column and row.
    ASSERT_TRUE(CaricaBkgEvs(back, path.string()));
    EXPECT_FLOAT_EQ(back.GrigliaBkg.At(3, 12), 7.0f);
    EXPECT_FLOAT_EQ(back.GrigliaBkg.At(7, 7), 8.0f);
    for (const char* bad : {"1 0 0 7 A-2B3 0\r\n", "1 0 0 7 A99999B99999 0\r\n", "1 0 0 7\r\n"})
    {
        WriteAll(path, bad);
        EXPECT_FALSE(CaricaBkgEvs(back, path.string())) << bad;
        // 12 columns are left from the last good load, so an abandoned one keeps the grid it
        // found. The third text fails for want of a tag.
        EXPECT_EQ(back.GrigliaBkg.Upper(1), 12) << bad;
    }
}

TEST(BackgroundTest, BlocksTwoLayersAveragesAndResults)
{
    DataSet ds(0);
    ds.BlocchiBkg.Redim(0, 1, 0, 5);
    // The value, then the first column and the one past the last, then the same for the rows:
    // columns 3 and 4 and rows 1 and 2 are painted.
    const float block[] = {100, 3, 5, 1, 3};
    for (int k = 0; k < 5; ++k)
    {
        ds.BlocchiBkg.At(1, k + 1) = block[k];
    }
    AnalizzaBkg(ds);
    EXPECT_EQ(ds.GrigliaBkg.Lower(0), 1);
    // The grid reaches one row and one column past the painted cells, to the bounds themselves,
    // and those border cells stay 0.
    EXPECT_EQ(ds.GrigliaBkg.Upper(0), 3);
    EXPECT_EQ(ds.GrigliaBkg.Lower(1), 3);
    EXPECT_EQ(ds.GrigliaBkg.Upper(1), 5);
    EXPECT_FLOAT_EQ(ds.GrigliaBkg.At(2, 4), 100.0f);
    EXPECT_FLOAT_EQ(ds.GrigliaBkg.At(3, 5), 0.0f);
    // Counts the painted cells, 2 * 2, and not the 3 * 3 of the grid.
    EXPECT_EQ(ds.NumCelleBkg, 4);

    // A block one cell wide down a million rows paints each of them, beside a wider block.
    DataSet tall(0);
    tall.BlocchiBkg.Redim(0, 2, 0, 5);
    // The first block fills column 2 in rows 1 to 1000000, the second columns 3 to 5 in rows 2 and
    // 3.
    const float blocks[2][5] = {{7, 2, 3, 1, 1000001}, {9, 3, 6, 2, 4}};
    for (int k = 0; k < 2; ++k)
    {
        for (int f = 0; f < 5; ++f)
        {
            tall.BlocchiBkg.At(k + 1, f + 1) = blocks[k][f];
        }
    }
    AnalizzaBkg(tall);
    EXPECT_EQ(tall.GrigliaBkg.Upper(0), 1000001);
    EXPECT_EQ(tall.GrigliaBkg.Upper(1), 6);
    // The cells are picked at the edges: the last painted row and the one behind it, and the rows
    // just above and below the second block.
    for (const auto& [r, c, value] : {std::tuple{1, 2, 7.0f},
                                      {1000000, 2, 7.0f},
                                      {1000001, 2, 0.0f},
                                      {2, 3, 9.0f},
                                      {3, 5, 9.0f},
                                      {4, 3, 0.0f},
                                      {1, 3, 0.0f}})
    {
        EXPECT_FLOAT_EQ(tall.GrigliaBkg.At(r, c), value) << r << ", " << c;
    }
    EXPECT_EQ(tall.NumCelleBkg, 1000000 + 6);

    // Two blocks over a grid of 16 million cells each repaint all of it: refused before any
    // cell is painted, the grid left as it was.
    DataSet over(0);
    over.BlocchiBkg.Redim(0, 2, 0, 5);
    for (int k = 1; k <= 2; ++k)
    {
        // 4000 columns by 4000 rows, so the two blocks together would paint 32 million cells.
        const float whole[] = {50, 1, 4001, 1, 4001};
        for (int f = 0; f < 5; ++f)
        {
            over.BlocchiBkg.At(k, f + 1) = whole[f];
        }
    }
    // A small grid is put in first, so that its size afterwards tells whether the refused call
    // touched it.
    over.GrigliaBkg.Redim(1, 2, 1, 2);
    EXPECT_THROW(AnalizzaBkg(over), RuntimeError);
    EXPECT_EQ(over.GrigliaBkg.Upper(0), 2);

    // The depth may be typed with either sign and has to give the same layers.
    for (const char* depth : {"5", "-5"})
    {
        DataSet t(0);
        t.PassoMedio = 2.0f;
        t.NumColonne = 4;
        t.NumRighe = 8;
        ScriptedPrompts ask;
        // The answers are used up in the order of the questions: depth, upper value, lower value.
        // Row 5 is the first one with the lower value.
        ask.AnswerInput(depth);
        ask.AnswerInput("10");
        ask.AnswerInput("100");
        EXPECT_EQ(TopografiaProfondità(t, ask), "Two Layer Model Set");
        EXPECT_FLOAT_EQ(t.GrigliaBkg.At(4, 1), 10.0f);
        EXPECT_FLOAT_EQ(t.GrigliaBkg.At(5, 1), 100.0f);
    }
    for (int cancelled = 0; cancelled < 3; ++cancelled)
    {
        DataSet t(0);
        ScriptedPrompts ask;
        for (int k = 0; k < cancelled; ++k)
        {
            // Answers the questions before the cancelled one, so the three rounds cancel at the
            // first, second and third question.
            ask.AnswerInput("5");
        }
        ask.CancelInput();
        EXPECT_EQ(TopografiaProfondità(t, ask), "");
        EXPECT_EQ(t.GrigliaBkg.Upper(0), 1);
    }

    DataSet avg(0);
    avg.NumColonne = 4;
    avg.GrigliaBkg.Redim(1, 2, 1, 2);
    avg.GrigliaBkg.At(1, 1) = 1.0f;
    avg.GrigliaBkg.At(1, 2) = 3.0f;
    avg.GrigliaBkg.At(2, 1) = 10.0f;
    avg.GrigliaBkg.At(2, 2) = 20.0f;
    // Each row is averaged by itself, (1 + 3) / 2 = 2 and (10 + 20) / 2 = 15, and the mean is
    // spread over all 4 columns, two more than the grid had.
    EXPECT_EQ(AverageBkg(avg), "Selected Region Averaged");
    EXPECT_FLOAT_EQ(avg.GrigliaBkg.At(1, 4), 2.0f);
    EXPECT_FLOAT_EQ(avg.GrigliaBkg.At(2, 3), 15.0f);

    // A result of 100 ohm m as background: resistivities, empty cells kept.
    DataSet r(0);
    r.NumColonne = 2;
    r.NumRighe = 1;
    r.GrigliaSezione.Redim(-3, 2, 0, 2, 0, 1);
    // Layer 0 of the section holds natural logarithms, so 4.605 has to come back as 100. The cell
    // left at 0 means empty and stays 0, where the exponential would give 1.
    r.GrigliaSezione.At(0, 1, 1) = static_cast<float>(std::log(100.0));
    ResultAsBkg(r, false);
    EXPECT_NEAR(r.GrigliaBkg.At(1, 1), 100.0f, 1e-3);
    EXPECT_FLOAT_EQ(r.GrigliaBkg.At(1, 2), 0.0f);
    // Each call turns the flag over, so the second one takes the background out again.
    CTLconBkg(r);
    EXPECT_TRUE(r.BackgroundInCTL);
    CTLconBkg(r);
    EXPECT_FALSE(r.BackgroundInCTL);
}

TEST(BackgroundTest, SelectionInEitherDirection)
{
    DataSet ds(0);
    ds.PassoMedio = 2.0f;
    ds.NumColonne = 4;
    ds.NumRighe = 2;
    ds.GrigliaSezione.Redim(-3, 2, 0, 4, 0, 2);
    for (int c = 1; c <= 4; ++c)
    {
        for (int r = 1; r <= 2; ++r)
        {
            // Layers 1 and 2 hold the position of each cell's centre, 1 m apart, and layer 0 the
            // logarithm of 10 times the column number.
            ds.GrigliaSezione.At(1, c, r) = (c - 1) * 1.0f;
            ds.GrigliaSezione.At(2, c, r) = (r - 1) * 1.0f;
            ds.GrigliaSezione.At(0, c, r) = static_cast<float>(std::log(10.0 * c));
        }
    }
    // Left, top, width and height, then whether the rectangle is shown; using the selection hides
    // it.
    ds.Shape1 = {0.0f, 0.0f, 3.0f, 1.0f, true};
    EXPECT_EQ(SelectionAsBkg(ds, false), "Selected Region Set as Background");
    EXPECT_FALSE(ds.Shape1.Visible);
    const Array2<float> leftToRight = ds.GrigliaBkg;
    // Background cell 2 spans x 1.5..2.5: the section cell whose centre is at 2.
    EXPECT_NEAR(leftToRight.At(1, 2), 30.0f, 1e-3);
    // The same rectangle drawn from its opposite corner: 3 - 3 = 0 and 1 - 1 = 0, so it covers the
    // same cells.
    ds.Shape1 = {3.0f, 1.0f, -3.0f, -1.0f, true};
    SelectionAsBkg(ds, false);
    ASSERT_EQ(ds.GrigliaBkg.Upper(1), leftToRight.Upper(1));
    EXPECT_EQ(ds.GrigliaBkg.At(1, 2), leftToRight.At(1, 2));
    // Hidden, it changes nothing but says its text.
    ds.GrigliaBkg.At(1, 2) = -1.0f;
    // The call before has hidden the shape, so the -1 put in as a mark has to survive although the
    // returned text is the same.
    EXPECT_EQ(SelectionAsBkg(ds, false), "Selected Region Set as Background");
    EXPECT_FLOAT_EQ(ds.GrigliaBkg.At(1, 2), -1.0f);
}

TEST(ControlFileReaderTest, ControlloMemoriaReadsTheDataFoldersFile)
{
    TempFolder folder;
    DataSet ds(0);
    // The file is found through the data folder and root; FileDati stays unset here.
    ds.CartellaDati = folder.Path().string() + "/";
    ds.RadiceFile = "line";
    ds.NumElettrodi = 2;
    std::string text;
    for (int i = 1; i <= 40; ++i)
    {
        if (i == 18)
        {
            text += "  21 , 14\r\n";
        }
        else if (i == 2 * 0 + 34 + 2 + 1)
        {
            text += "0.00001 .05 \r\n";
        }
        else if (i == 39)
        {
            text += " 2 3 4 5 6 \r\n";
        }
        else
        {
            // The filler holds no number, so values taken from a wrong line could not pass the
            // checks.
            text += "x\r\n";
        }
    }
    WriteAll(folder.Path() / "line.CTL", text);
    ControlloMemoria(ds);
    EXPECT_FLOAT_EQ(ds.DimensioneGrigliaCTL, 42.0f);
    EXPECT_FLOAT_EQ(ds.CoefficienteErrore, 0.05f);
    // The column line comes back without the blanks and the line end around it.
    EXPECT_EQ(ds.RigaColonneCTL, "2 3 4 5 6");
}

} // namespace
} // namespace resivo
