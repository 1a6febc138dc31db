/*
 * Tests the reading of control files into a RunState, and the helpers that split fields and index
 * map letters. A ControlDescription becomes text lines, a test may edit these to get input the
 * description does not express, and LeggiCTL reads the resulting file. Bad input shows in two
 * ways: some faults set ParolaErrore and leave a partly filled state, others throw a RuntimeError
 * that names the file and usually the line and item. Indices into the line vectors count from 0
 * but line numbers in messages from 1, hence the additions of 1 in the expectations.
 */
#include "EngineFiles.h"
#include "support/DataEndCases.h"
#include "support/FileLines.h"
#include "support/GarbledDataLines.h"
#include "support/Samples.h"

#include "common/Error.h"
#include "engine/ControlFile.h"
#include "engine/Mesh.h"
#include "engine/RunState.h"
#include "engine/support/ControlFileGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

TEST(ControlFileTest, HandWrittenFileReadsToItsValues)
{
    const std::string path = FixturePath("ctl/four_electrodes_letter_map_ip.ctl").string();
    RunState s;
    LeggiCTL(s, path);
    ASSERT_EQ(s.ParolaErrore, 0);

    EXPECT_EQ(s.FlagInversione, 1);
    EXPECT_EQ(s.IterazioniIP, 5);
    EXPECT_EQ(s.NX, 8);
    EXPECT_EQ(s.NZ, 4);
    ASSERT_EQ(s.NumColonneChiave, 6);
    ASSERT_EQ(s.NumRigheChiave, 3);
    EXPECT_EQ(s.ColonneChiave(2), 3);
    EXPECT_EQ(s.RigheChiave(2), 3);
    EXPECT_EQ(s.XChiave(6, 3), 16);
    EXPECT_EQ(s.ZChiave(6, 3), 6);

    // Start model: codes 20, 100, 500 from the letter map, 1000 in the one rectangle.
    const auto rho = [&](int row, int column)
    { return 1 / s.Conducibilita(CellNumber(s, row, column)); };
    // 8 x 4 nodes give 7 x 3 cells. The table counts from 0 and the cells from 1, hence the shift
    // by one below. The state holds conductivity, so rho inverts it back, and the comparison
    // allows for the rounding of that.
    const double expected[3][7] = {{20, 20, 20, 100, 100, 20, 20},
                                   {20, 20, 100, 500, 500, 100, 20},
                                   {1000, 20, 20, 20, 20, 20, 20}};
    for (int r = 1; r <= 3; ++r)
    {
        for (int c = 1; c <= 7; ++c)
        {
            EXPECT_DOUBLE_EQ(rho(r, c), expected[r - 1][c - 1]) << r << ", " << c;
            EXPECT_DOUBLE_EQ(s.ModelloRiferimento(CellNumber(s, r, c)), 1.0 / 50);
            EXPECT_DOUBLE_EQ(s.ModelloPesi(CellNumber(s, r, c)), 0.5);
        }
    }
    // Chargeability: 0.01, 0.05 in cell columns 3-4 of rows 1-2, 0.2 in column 6 of row 2
    // (that rectangle is cut one short of the last cell column and row).
    const auto m = [&](int row, int column)
    { return s.CaricabilitaIniziale(CellNumber(s, row, column)); };
    // Cell (3, 4) lies just below the first rectangle, (2, 7) just right of the second and (3, 6)
    // just below it, so a rectangle painted one cell too far would show.
    EXPECT_DOUBLE_EQ(m(1, 3), 0.05);
    EXPECT_DOUBLE_EQ(m(2, 4), 0.05);
    EXPECT_DOUBLE_EQ(m(3, 4), 0.01);
    EXPECT_DOUBLE_EQ(m(2, 6), 0.2);
    EXPECT_DOUBLE_EQ(m(2, 7), 0.01);
    EXPECT_DOUBLE_EQ(m(3, 6), 0.01);

    ASSERT_EQ(s.NumElettrodi, 4);
    // These fit node numbers that run down columns of 4 nodes: 9 = 2 x 4 + 1 is the top of column
    // 3, and 21 = 5 x 4 + 1 the top of column 6.
    EXPECT_EQ(s.NodoElettrodo(1), 9);
    EXPECT_EQ(s.NodoElettrodo(4), 21);

    EXPECT_EQ(s.Alfa, 2);
    EXPECT_EQ(s.AlfaMinimo, 0.0001);
    EXPECT_EQ(s.ProveOccam, 4);
    EXPECT_EQ(s.IterazioniRho, 5);
    EXPECT_EQ(s.SensibilitaFinale, 1);
    EXPECT_EQ(s.EsponentePesi, 0.25);
    EXPECT_EQ(s.InizioRipesatura, 2);
    EXPECT_EQ(s.AlfaIP, 0.5);
    EXPECT_EQ(s.ProveOccamIP, 3);
    EXPECT_EQ(s.TolleranzaOccamIP, 0.02);
    EXPECT_EQ(s.PartizioneColonne(3), 6);
    EXPECT_EQ(s.PartizioneRighe(6), 2);
    EXPECT_EQ(s.FlagErrori, 0);

    // Field 2 of the fourth line is 0: three data.
    ASSERT_EQ(s.NumDati, 3);
    EXPECT_EQ(s.ElettrodoM(2), 4);
    EXPECT_EQ(s.ElettrodoN(2), 3);
    EXPECT_EQ(s.ElettrodoA(2), 2);
    EXPECT_EQ(s.ElettrodoB(2), 1);
    EXPECT_EQ(s.NodoM(3), 9);
    EXPECT_EQ(s.Dati(2), -0.25);
    // Own errors: the larger of the line's and the error line's.
    EXPECT_EQ(s.Pesi(1), std::sqrt(1e-10 + 0.01 * 0.01));
    EXPECT_EQ(s.Pesi(2), 0.05);
    EXPECT_EQ(s.MisureIP(1), 0.03);
    EXPECT_EQ(s.PesiIP(2), 0.004);
    EXPECT_DOUBLE_EQ(s.PesiIP(3), 0.000001);

    // CreaMaglia works from the key nodes that LeggiCTL read, so it comes second. The second key
    // column and the second key row are both 3, so node column 2 and node row 2 lie between key
    // lines and their coordinates have to be filled in.
    CreaMaglia(s);
    ASSERT_EQ(s.ParolaErrore, 0);
    EXPECT_DOUBLE_EQ(s.XNodo(NumeroNodo(s, 2, 2)), -2);
    EXPECT_DOUBLE_EQ(s.XNodo(NumeroNodo(s, 4, 7)), 8);
    EXPECT_DOUBLE_EQ(s.ZNodo(NumeroNodo(s, 2, 5)), 1);
    EXPECT_DOUBLE_EQ(s.ZNodo(NumeroNodo(s, 4, 5)), 6);
}

/// Two electrodes on an 8 x 3 node mesh: 7 x 2 cells, key columns 1, 2, 4, 5, 7, 8.
ControlDescription Tiny()
{
    ControlDescription d;
    d.electrodes = 2;
    // The width is 3 background cells, 1 cell between the two electrodes and 3 more background
    // cells: 7 cells or 8 node columns, with the electrodes on columns 4 and 5. The depth is 1 + 1
    // cells, so 3 node rows. Cases below edit the lines by index or by text and depend on these
    // numbers.
    d.celleXPasso = 1;
    d.celleBkgSinistra = 3;
    d.celleBkgDestra = 3;
    d.celleZPrimoPiano = 1;
    d.celleZBkg = 1;
    d.profonditaEsplorazione = 1;
    d.data = {Datum{1, 2, 2, 1, 0.5}, Datum{2, 1, 1, 2, 0.25}};
    return d;
}

// Letter map for the 7 x 2 cells of Tiny; `first` must hold three letters, which the four added
// here bring to 7.
std::vector<std::string> LetterRows(const std::string& first)
{
    return {first + ",1,1,1,1", "1,1,1,1,1,1,1"};
}

// A case runs through its functions in order: `describe` changes a fresh Tiny description, `edit`
// changes the text lines made from it, and `check` looks at the state read back. `edit` serves for
// what the description does not express, such as a data line naming group 2.
struct EdgeCase
{
    const char* name;
    std::function<void(ControlDescription&)> describe;
    std::function<void(std::vector<std::string>&)> edit; // may be empty
    std::function<void(const RunState&)> check;
};

double Cell(const Array1<double>& a, const RunState& s, int row, int column)
{
    return a(CellNumber(s, row, column));
}

TEST(ControlFileTest, EdgeCasesOfTheReading)
{
    const std::vector<EdgeCase> cases = {
        {"key column count 2 reads four, the first and last forced", [](ControlDescription&) {},
         [](std::vector<std::string>& lines)
         {
             lines[6] = " 2 ";
             lines[7] = " 3  2  5  3 ";
             lines[11] = "-10.0,0.0     -1.0,0.0      1.0,0.0       11.0,0.0      ";
             lines[12] = "-10.0,1.0     -1.0,1.0      1.0,1.0       11.0,1.0      ";
             lines[13] = "-10.0,10.0    -1.0,10.0     1.0,10.0      11.0,10.0     ";
         },
         [](const RunState& s)
         {
             ASSERT_EQ(s.NumColonneChiave, 4);
             EXPECT_EQ(s.ColonneChiave(1), 1);
             EXPECT_EQ(s.ColonneChiave(2), 2);
             EXPECT_EQ(s.ColonneChiave(3), 5);
             EXPECT_EQ(s.ColonneChiave(4), 8);
             EXPECT_EQ(s.XChiave(4, 3), 11);
             EXPECT_EQ(s.NumDati, 2);
         }},
        {"a start block -1 0 keeps the reference",
         [](ControlDescription& d)
         {
             // Node columns 1 to 4 and node rows 1 to 2 bound cells 1 to 3 of row 1, so cell 3
             // holds 1 / 10 and cell 4 the 1 / 50 of the surroundings.
             d.reference = ModelBlock::Uniform(50, {{10, 1, 4, 1, 2}});
             d.start = ModelBlock::Keep();
         },
         {},
         [](const RunState& s)
         {
             EXPECT_DOUBLE_EQ(Cell(s.Conducibilita, s, 1, 3), 0.1);
             EXPECT_DOUBLE_EQ(Cell(s.Conducibilita, s, 1, 4), 0.02);
             for (int c = 1; c <= s.NumCelle; ++c)
             {
                 EXPECT_EQ(s.Conducibilita(c), s.ModelloRiferimento(c));
             }
         }},
        {"a rectangle over the whole mesh covers every cell, not in the chargeability block",
         [](ControlDescription& d)
         {
             d.iterazioniIP = 5;
             // The rectangle's 100 wins over the uniform 10 in every cell, so the conductivity is
             // 0.01. In the chargeability block the same bounds lose one cell column and one cell
             // row: 0.1 fills only columns 1 to 6 of row 1.
             d.start = ModelBlock::Uniform(10, {{100, 1, 8, 1, 3}});
             d.chargeability = ModelBlock::Uniform(0, {{0.1, 1, 8, 1, 3}});
         },
         {},
         [](const RunState& s)
         {
             for (int c = 1; c <= s.NumCelle; ++c)
             {
                 EXPECT_DOUBLE_EQ(s.Conducibilita(c), 0.01);
             }
             EXPECT_DOUBLE_EQ(Cell(s.CaricabilitaIniziale, s, 1, 6), 0.1);
             EXPECT_EQ(Cell(s.CaricabilitaIniziale, s, 1, 7), 0);
             EXPECT_EQ(Cell(s.CaricabilitaIniziale, s, 2, 1), 0);
         }},
        {"a uniform resistivity of 0 gives 1",
         [](ControlDescription& d) { d.start = ModelBlock::Uniform(0); },
         {},
         [](const RunState& s) { EXPECT_EQ(s.Conducibilita(5), 1); }},
        {"a uniform resistivity of 1e-25 gives 1",
         [](ControlDescription& d)
         {
             // The inverse of 1E-25 would still be finite, yet a resistivity this small is treated
             // like 0 and gives conductivity 1.
             d.start = ModelBlock::Uniform(0);
             d.start.valueText = "1E-25";
         },
         {},
         [](const RunState& s) { EXPECT_EQ(s.Conducibilita(5), 1); }},
        {"1,1,A with 36 codes gives codes 1, 1 and 36",
         [](ControlDescription& d)
         {
             // Code k holds 10 x k. The letter A has index 36, after 1 to 9 and a to z, so it
             // picks 360 and its cell gets 1 / 360; 36 codes are just enough for it.
             std::vector<double> codes(36);
             for (int k = 0; k < 36; ++k)
             {
                 codes[k] = 10.0 * (k + 1);
             }
             d.start = ModelBlock::LetterMap(codes, LetterRows("1,1,A"));
         },
         {},
         [](const RunState& s)
         {
             EXPECT_EQ(s.ParolaErrore, 0);
             EXPECT_DOUBLE_EQ(Cell(s.Conducibilita, s, 1, 2), 0.1);
             EXPECT_DOUBLE_EQ(Cell(s.Conducibilita, s, 1, 3), 1.0 / 360);
         }},
        {"1,1,A with 35 codes is error word 2",
         [](ControlDescription& d)
         { d.start = ModelBlock::LetterMap(std::vector<double>(35, 10.0), LetterRows("1,1,A")); },
         {},
         [](const RunState& s)
         {
             // A letter beyond the codes does not throw: it sets the error word and LeggiCTL
             // returns early. The electrodes come after the model blocks, so their count is still
             // 0.
             EXPECT_EQ(s.ParolaErrore, 2);
             EXPECT_EQ(s.NumElettrodi, 0); // the reading stopped there
         }},
        {"the letter 0 is error word 2",
         [](ControlDescription& d)
         { d.reference = ModelBlock::LetterMap({10}, LetterRows("1,0,1")); },
         {},
         [](const RunState& s) { EXPECT_EQ(s.ParolaErrore, 2); }},
        {"a bad chargeability letter is error word 3",
         [](ControlDescription& d)
         {
             // IndiceCodice gives -1 for #. A bad letter is error word 3 in this block, but 2 in
             // the start and reference blocks.
             d.iterazioniIP = 5;
             d.chargeability = ModelBlock::LetterMap({0.1, 0.2}, LetterRows("1,2,#"));
         },
         {},
         [](const RunState& s)
         {
             EXPECT_EQ(s.ParolaErrore, 3);
             EXPECT_EQ(s.NumElettrodi, 0);
         }},
        {"group 2 in a data line is error word 4",
         [](ControlDescription& d) {
             // This third datum only makes room: `edit` replaces its line by one whose third
             // group-position pair names group 2.
             d.data.push_back(Datum{1, 2, 2, 1});
         },
         [](std::vector<std::string>& lines)
         { lines.back() = " 3  1 1 1 2 2 2 1 1 0.5 1.0 1.0 0.0"; },
         [](const RunState& s)
         {
             EXPECT_EQ(s.ParolaErrore, 4);
             EXPECT_EQ(s.NumDati, 2); // the lines before it stay
         }},
        {"a position beyond the group's count is error word 4",
         [](ControlDescription& d) {
             d.data.push_back(Datum{1, 3, 2, 1});
         },
         {},
         [](const RunState& s) { EXPECT_EQ(s.ParolaErrore, 4); }},
        {"field 2 = 0 ends the data",
         [](ControlDescription& d)
         {
             // Four data are written, then the third line gets a 0 in field 2. The fourth line is
             // valid but comes after the end, so 2 data remain.
             d.data.push_back(Datum{1, 2, 2, 1});
             d.data.push_back(Datum{1, 2, 2, 1});
         },
         [](std::vector<std::string>& lines)
         { lines[lines.size() - 2] = " 3  0 1 1 2 1 2 1 1 0.5 1.0 1.0 0.0"; },
         [](const RunState& s)
         {
             EXPECT_EQ(s.ParolaErrore, 0);
             EXPECT_EQ(s.NumDati, 2);
         }},
        {"70 codes read as 61, the 62nd value starting the letter map",
         [](ControlDescription& d)
         {
             // 61 is the highest index a letter can have, that of Z, so no letter could pick a
             // later code. Only 61 values follow the announced count of 70. Code k is k, so Z
             // gives 1 / 61 and the letter 1 gives 1.
             std::vector<double> codes(61);
             for (int k = 0; k < 61; ++k)
             {
                 codes[k] = k + 1;
             }
             d.start = ModelBlock::LetterMap(codes, {"Z,Z,Z,Z,Z,Z,Z", "1,1,1,1,1,1,1"});
             d.start.codeCount = 70;
         },
         {},
         [](const RunState& s)
         {
             EXPECT_EQ(s.ParolaErrore, 0);
             EXPECT_DOUBLE_EQ(Cell(s.Conducibilita, s, 1, 7), 1.0 / 61);
             EXPECT_DOUBLE_EQ(Cell(s.Conducibilita, s, 2, 7), 1.0);
         }},
        {"no own errors: sigma of 10 with 0.1 and 0.05 is the root of 0.26",
         [](ControlDescription& d)
         {
             d.erroreAssoluto = "0.1";
             d.coefficienteErrore = 0.05f;
             // The absolute and the relative part add as squares: 0.1 squared is 0.01, and 0.05 x
             // 10 squared is 0.25, together 0.26.
             d.data = {Datum{1, 2, 2, 1, 10}};
         },
         {},
         [](const RunState& s) { EXPECT_EQ(s.Pesi(1), std::sqrt(0.26)); }},
        {"own errors: an own error of 1 is kept",
         [](ControlDescription& d)
         {
             d.flagErrori = 0;
             d.erroreAssoluto = "0.1";
             d.coefficienteErrore = 0.05f;
             d.data = {Datum{1, 2, 2, 1, 10}};
             // The error line alone would give the root of 0.26, about 0.51; the own error of 1 is
             // larger and is the one kept.
             d.data[0].error = 1;
         },
         {},
         [](const RunState& s) { EXPECT_EQ(s.Pesi(1), 1); }},
    };
    int k = 0;
    for (const EdgeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControlDescription d = Tiny();
        // `describe` has to run before the description becomes lines, and `edit` after that.
        // Calling an empty std::function throws, hence the condition around `edit`.
        c.describe(d);
        std::vector<std::string> lines = ControlFileLines(d);
        if (c.edit)
        {
            c.edit(lines);
        }
        // A failed ASSERT inside `check` leaves only that function, so the remaining cases still
        // run. The counter gives each case its own file.
        c.check(ReadLines(lines, "edge" + std::to_string(++k) + ".ctl"));
    }
}

TEST(ControlFileTest, DataEndAtTheEndOfTheFileWithOrWithoutALastLineEnd)
{
    const std::vector<std::string> lines = ControlFileLines(Tiny());
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\r\n";
    }
    for (const std::string& ending :
         {std::string(), std::string("\r\n   "), std::string("\r\n\r\n")})
    {
        // The last data line without its line end, then: nothing, a line of blanks, empty lines.
        const std::string body = text.substr(0, text.size() - 2) + ending;
        const std::string path = ScratchPath("ending.ctl");
        // Binary mode keeps the CR LF bytes as written. The stream is a temporary, so the file is
        // flushed and closed at the end of this statement, before LeggiCTL opens it.
        std::ofstream(path, std::ios::binary) << body;
        RunState s;
        LeggiCTL(s, path);
        EXPECT_EQ(s.NumDati, 2) << "ending \"" << ending << "\"";
        EXPECT_EQ(s.Dati(2), 0.25);
    }
}

TEST(ControlFileTest, RemotePositionsRoundHalfToEven)
{
    ControlDescription d;
    d.electrodes = 42;
    d.leftRemoteColumn = 2;
    d.rightRemoteColumn = 100;
    // Both halves go to the even neighbour: 42.5 down to 42 and 43.5 up to 44, where rounding
    // halves up would give 43 and 44. Position 44 is the right remote electrode, numbered after
    // the 42 of the line, and sits on column 100.
    d.data = {Datum{41, 42, 42.5, 43.5, 1}};
    const RunState s = ReadDescription(d, "remote_half.ctl");
    ASSERT_EQ(s.NumDati, 1);
    EXPECT_EQ(s.ElettrodoA(1), 42);
    EXPECT_EQ(s.ElettrodoB(1), 44);
    EXPECT_EQ(s.NodoElettrodo(44), NumeroNodo(s, 1, 100));
}

TEST(ControlFileTest, CommaInTheTitlePathReadsAsWithoutOne)
{
    ControlDescription plain = Tiny();
    ControlDescription comma = Tiny();
    // Read up to a comma, this title would break into three parts and shift whatever is read after
    // it; values from further down the file are therefore compared with those of the plain one.
    comma.dataPath = "C:\\Data\\line 1, repeat, final.dat";
    const RunState a = ReadDescription(plain, "title_plain.ctl");
    const RunState b = ReadDescription(comma, "title_comma.ctl");
    EXPECT_EQ(b.ParolaErrore, 0);
    EXPECT_EQ(b.NX, a.NX);
    EXPECT_EQ(b.NumElettrodi, a.NumElettrodi);
    EXPECT_EQ(b.Alfa, a.Alfa);
    ASSERT_EQ(b.NumDati, a.NumDati);
    EXPECT_EQ(b.Dati(2), a.Dati(2));
}

TEST(ControlFileTest, IndiceCodiceAndSeparaCampi)
{
    // Indices run from 1 to 9 for the digits, 10 to 35 for a to z and 36 to 61 for A to Z. The
    // results 0 and -1 name no code.
    EXPECT_EQ(IndiceCodice("1"), 1);
    EXPECT_EQ(IndiceCodice("a"), 10);
    EXPECT_EQ(IndiceCodice("Z"), 61);
    EXPECT_EQ(IndiceCodice("0"), 0);
    EXPECT_EQ(IndiceCodice("Abc"), 36); // only the first character counts
    EXPECT_EQ(IndiceCodice("#"), -1);
    EXPECT_EQ(IndiceCodice(""), -1);

    struct Case
    {
        const char* line;
        const char* separator;
        int n;
        double value;
    };
    // Fields count from 1, and only when not empty: 7;;12; 3.5 has three. A missing field, an
    // empty line and a field that is not a number all give 0, so the result alone does not tell a
    // written 0 from bad text.
    const Case cases[] = {
        {"  7;;12; 3.5", "", 3, 3.5}, // the empty field does not count
        {"  7;;12; 3.5", "", 4, 0},
        {"  7;;12; 3.5", "", 1, 7},
        {"1 2 3", "", 2, 2},
        {"1    2   3  ", "", 3, 3},
        {";5;6", "", 1, 5}, // a leading separator is dropped
        {"1\t2\t-3.5e1", "", 3, -35},
        {"4 x 6", "", 2, 0}, // a field that is not a number
        {"", "", 1, 0},
        {"   ", "", 1, 0},
        {"1 2 3", " ", 4, 0},
        {"8,9", ",", 2, 9},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SeparaCampi(c.line, c.separator, c.n), c.value)
            << "\"" << c.line << "\" field " << c.n;
    }
}

/// 1-based number of the first line that reads `text`.
int LineOf(const std::vector<std::string>& lines, const std::string& text)
{
    // A text that is absent gives lines.size() + 1, one past the last line, so a caller that
    // indexes with the result must check it first.
    return static_cast<int>(std::find(lines.begin(), lines.end(), text) - lines.begin()) + 1;
}

// `edit` damages the lines of a good file; `line` is the number, counted from 1, that the message
// must give, and `item` a piece of text it must contain.
struct BadFile
{
    const char* name;
    std::function<void(std::vector<std::string>&)> edit;
    ErrorKind kind;
    int line;
    const char* item;
};

TEST(ControlFileTest, BadFilesGiveTheTypedErrorNamingFileLineAndItem)
{
    ControlDescription d = Tiny();
    d.iterazioniIP = 5;
    d.start = ModelBlock::LetterMap({10, 20}, LetterRows("1,2,2"));
    const std::vector<std::string> good = ControlFileLines(d);
    // The undamaged lines must read without error, otherwise a failure below could not be put down
    // to its edit.
    ASSERT_EQ(ReadLines(good, "bad_reference.ctl").ParolaErrore, 0);
    const auto cut = [](std::size_t keep)
    { return [keep](std::vector<std::string>& lines) { lines.resize(keep); }; };
    const std::vector<BadFile> cases = {
        {"empty file", [](std::vector<std::string>& lines) { lines.clear(); },
         ErrorKind::InputPastEndOfFile, 1, "title lines"},
        {"cut in the key nodes", cut(13), ErrorKind::InputPastEndOfFile, 14,
         "key-node coordinates, key row 3"},
        {"cut in a letter map", cut(22), ErrorKind::InputPastEndOfFile, 23,
         "start model block letter map, cell row 2"},
        {"cut in the data header", cut(good.size() - 6), ErrorKind::InputPastEndOfFile,
         static_cast<int>(good.size()) - 5, "data header"},
        {"cut before the line after the column line", cut(good.size() - 3),
         ErrorKind::InputPastEndOfFile, static_cast<int>(good.size()) - 2,
         "separator line after the column line"},
        {"an inversion cut before its data", cut(good.size() - 2), ErrorKind::InvalidArgument,
         static_cast<int>(good.size()) - 2, "data line 1"},
        {"NX = 1", [](std::vector<std::string>& lines) { lines[5] = " 1 , 3 "; },
         ErrorKind::InvalidArgument, 6, "mesh size line"},
        {"NX beyond 16 bits", [](std::vector<std::string>& lines) { lines[5] = " 40000 , 3 "; },
         ErrorKind::Overflow, 6, "mesh size line"},
        {"a band above 2^27 entries",
         [](std::vector<std::string>& lines) { lines[5] = " 30000 , 100 "; },
         ErrorKind::InvalidArgument, 6, "mesh size line"},
        {"FlagInversione 2", [](std::vector<std::string>& lines) { lines[3] = "2 0 0 0"; },
         ErrorKind::InvalidArgument, 4, "run line"},
        {"a negative IP iteration count",
         [](std::vector<std::string>& lines) { lines[3] = "1 -1 0 0"; }, ErrorKind::InvalidArgument,
         4, "run line"},
        {"more key columns than NX", [](std::vector<std::string>& lines) { lines[6] = " 9 "; },
         ErrorKind::InvalidArgument, 7, "key columns"},
        {"a negative key-row count", [](std::vector<std::string>& lines) { lines[8] = " -3 "; },
         ErrorKind::InvalidArgument, 9, "key rows"},
        {"an electrode on column NX + 1",
         [](std::vector<std::string>& lines)
         {
             // The second electrode stands on column 5 of 8; column 9 is the first one outside the
             // mesh. The expected line is looked up in the undamaged lines, which works because
             // the edit keeps the line count.
             for (std::string& line : lines)
             {
                 if (line == " 5,  1")
                 {
                     line = " 9,  1";
                 }
             }
         },
         ErrorKind::InvalidArgument, LineOf(good, " 5,  1"), "electrode 2 of group 1"},
        {"a zero standard deviation",
         [](std::vector<std::string>& lines)
         {
             for (std::string& line : lines)
             {
                 if (line.rfind("0.00001 ", 0) == 0)
                 {
                     line = "0  .01 ";
                 }
             }
             lines[lines.size() - 1] = " 2  1 2 1 1 1 1 1 2 0.0 0.0 0.0";
         },
         ErrorKind::InvalidArgument, static_cast<int>(good.size()), "data line 2"},
        {"a last data line cut after its electrodes",
         [](std::vector<std::string>& lines) { lines.back() = " 2  1 2 1 1 1 1 1 2"; },
         ErrorKind::InputPastEndOfFile, static_cast<int>(good.size()), "data line 2: 9 fields"},
        {"a last data line cut inside its electrodes",
         [](std::vector<std::string>& lines) { lines.back() = " 2  1 2 1"; },
         ErrorKind::InputPastEndOfFile, static_cast<int>(good.size()), "data line 2: 4 fields"},
        {"a last data line cut after the minus sign of its value",
         [](std::vector<std::string>& lines) { lines.back() = " 2  1 2 1 1 1 1 1 2 -"; },
         ErrorKind::InvalidArgument, static_cast<int>(good.size()),
         "data line 2: field 10 is not a number (\"-\")"},
        {"a point for a value",
         [](std::vector<std::string>& lines) { lines.back() = " 2  1 2 1 1 1 1 1 2 . 0.0 0.0"; },
         ErrorKind::InvalidArgument, static_cast<int>(good.size()),
         "data line 2: field 10 is not a number (\".\")"},
        {"a letter for an electrode index",
         [](std::vector<std::string>& lines) { lines.back() = " 2  1 2 1 x 1 1 1 2 5.0 0.0 0.0"; },
         ErrorKind::InvalidArgument, static_cast<int>(good.size()),
         "data line 2: field 5 is not a number (\"x\")"},
        {"a letter for an own error",
         [](std::vector<std::string>& lines) { lines.back() = " 2  1 2 1 1 1 1 1 2 5.0 e 0.0"; },
         ErrorKind::InvalidArgument, static_cast<int>(good.size()),
         "data line 2: field 11 is not a number (\"e\")"},
        {"a data value beyond the double range",
         [](std::vector<std::string>& lines)
         { lines[lines.size() - 1] = " 2  1 2 1 1 1 1 1 2 1E+999 0.0 0.0"; },
         ErrorKind::InvalidArgument, static_cast<int>(good.size()), "data line 2"},
    };
    int k = 0;
    for (const BadFile& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = good;
        c.edit(lines);
        const std::string path = ScratchPath("bad" + std::to_string(++k) + ".ctl");
        WriteControlLines(path, lines);
        RunState s;
        try
        {
            LeggiCTL(s, path);
            ADD_FAILURE() << "no error";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), c.kind) << e.what();
            EXPECT_EQ(e.FileName(), path);
            const std::string text = e.what();
            EXPECT_NE(text.find("line " + std::to_string(c.line) + ","), std::string::npos) << text;
            EXPECT_NE(text.find(c.item), std::string::npos) << text;
        }
    }

    // Rectangles that together cover more cells than a table may hold are refused before any
    // is painted: painting them one after another would take minutes.
    ControlDescription wide = Tiny();
    // 399 spacings of 10 cells and 6 background cells make 3996 cell columns, and with 2 rows 7992
    // cells. 20000 rectangles over the whole mesh thus cover 159,840,000 cells, above 2^27 =
    // 134,217,728. The sum is over the limit, not a single rectangle.
    wide.electrodes = 400;
    wide.celleXPasso = 10;
    wide.start = ModelBlock::Uniform(
        100, std::vector<ModelRectangle>(20000, ModelRectangle{50, 1, 32767, 1, 32767}));
    try
    {
        (void)ReadLines(ControlFileLines(wide), "wide_rectangles.ctl");
        ADD_FAILURE() << "no error";
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::InvalidArgument);
        EXPECT_NE(std::string(e.what()).find("rectangles together cover more than 2^27 cells"),
                  std::string::npos)
            << e.what();
    }

    RunState s;
    try
    {
        // The name must stay unused by tests that write scratch files, or the open would succeed.
        LeggiCTL(s, ScratchPath("missing.ctl"));
        ADD_FAILURE() << "no error";
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::CannotOpen);
        EXPECT_EQ(e.FileName(), ScratchPath("missing.ctl"));
    }
}

// A file cut inside its last data line is refused naming that line; a line ended by an
// electrode field below 1 still ends the data.
TEST(ControlFileTest, LastDataLineCutShortIsRefusedWithItsLine)
{
    const std::string path = FixturePath("ctl/cut_last_data_line.ctl").string();
    RunState s;
    try
    {
        LeggiCTL(s, path);
        ADD_FAILURE() << "no error";
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::InputPastEndOfFile);
        EXPECT_EQ(e.FileName(), path);
        // The 10 fields are the datum's number, four group-position pairs and the value; 7 fields
        // end after the third pair.
        EXPECT_NE(std::string(e.what()).find("line 140, data line 78: 7 fields, 10 needed"),
                  std::string::npos)
            << e.what();
    }
}

// A data line that does not read as a datum is refused naming its line, wherever it stands:
// it used to end the data there, so that the run inverted the data before it and said it was
// done. The same holds for a number item of the set-up that holds more than one number.
TEST(ControlFileTest, ALineThatDoesNotReadAsADatumIsRefusedWithItsLine)
{
    const std::vector<std::string> good = FileLines(FixturePath("batch/resistivity.CTL"));
    ASSERT_EQ(ReadLines(good, "garbled_good.ctl").NumDati, 78);
    for (const int datum : {40, 2})
    {
        // The datum's line begins with its number.
        const int line = static_cast<int>(
            std::find_if(good.begin(), good.end(),
                         [&](const std::string& l)
                         { return l.rfind(" " + std::to_string(datum) + "  1 ", 0) == 0; }) -
            good.begin());
        // find_if gives the end when no line matches, and `line` would then equal the size; this
        // check keeps good[line] in range. `line` counts from 0, hence the line + 1 expected in
        // the message.
        ASSERT_LT(line, static_cast<int>(good.size()));
        for (const GarbledDataLine& c : GarbledDataLines(good[line]))
        {
            SCOPED_TRACE(std::string(c.name) + ", datum " + std::to_string(datum));
            std::vector<std::string> lines = good;
            lines[line] = c.line;
            try
            {
                const RunState s = ReadLines(lines, "garbled.ctl");
                ADD_FAILURE() << "read " << s.NumDati << " data, error word " << s.ParolaErrore;
            }
            catch (const RuntimeError& e)
            {
                const std::string text = e.what();
                EXPECT_NE(text.find("line " + std::to_string(line + 1) + ", data line " +
                                    std::to_string(datum) + ":"),
                          std::string::npos)
                    << text;
                // The file's bytes are quoted as printable text only.
                EXPECT_EQ(text.find_first_of("\f\v\t\xC2"), std::string::npos) << text;
            }
        }
    }

    // The inversion record written with semicolons: its first item is not one number.
    std::vector<std::string> record = good;
    const int recordLine = LineOf(good, "1 0.00005 5 0.001 11 2 1 1 2 0 5 0.125 1 1 3 0");
    // LineOf gives the size plus 1 for a missing record; this stops the test before recordLine - 1
    // is used as an index.
    ASSERT_LE(recordLine, static_cast<int>(good.size()));
    // With no blanks left the record is one run of text, 1;0.00005;5 and so on, which is not a
    // single number.
    std::replace(record[recordLine - 1].begin(), record[recordLine - 1].end(), ' ', ';');
    try
    {
        (void)ReadLines(record, "semicolon_record.ctl");
        ADD_FAILURE() << "no error";
    }
    catch (const RuntimeError& e)
    {
        EXPECT_NE(std::string(e.what()).find("line " + std::to_string(recordLine) +
                                             ", inversion record: the item is not a number"),
                  std::string::npos)
            << e.what();
    }
}

// The data end as the format has them end: at a line of words ("END OF DATA"), or at an empty
// line followed by nothing but empty lines and lines of words; the run knows where. Data lines
// after an empty line are refused, naming the first, and so is a line that begins as a datum
// and does not read as one. Before, a line of words was refused and the data after an empty
// line were read on.
TEST(ControlFileTest, TheDataEndAsTheFormatHasThemEnd)
{
    const std::vector<std::string> fixture = FileLines(FixturePath("batch/resistivity.CTL"));
    const std::size_t at = LineOfDatum(fixture, 40);
    ASSERT_LT(at, fixture.size());
    int k = 0;
    for (const DataEndCase& c : DataEndCases())
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines = fixture;
        c.edit(lines, at);
        // `at` counts from 0 and c.line is an offset from the line of datum 40: with `at` 99 and
        // an offset of 1 the expected line is 101. A negative offset means that no early end is
        // expected.
        const int line = static_cast<int>(at) + 1 + c.line;
        const std::string name = "data_end" + std::to_string(++k) + ".ctl";
        // c.data is the number of data that must be read; a negative one marks a file that must be
        // refused, which the try block below checks.
        if (c.data >= 0)
        {
            const RunState s = ReadLines(lines, name);
            EXPECT_EQ(s.NumDati, c.data);
            // DataEndLine and DataEndWhy go together: without an early end the line is 0 and the
            // reason empty, otherwise both are set.
            EXPECT_EQ(s.DataEndLine, c.line < 0 ? 0 : line);
            EXPECT_EQ(s.DataEndWhy.empty(), c.line < 0) << s.DataEndWhy;
            continue;
        }
        try
        {
            const RunState s = ReadLines(lines, name);
            ADD_FAILURE() << "read " << s.NumDati << " data";
        }
        catch (const RuntimeError& e)
        {
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(line) + ", data line"),
                      std::string::npos)
                << e.what();
        }
    }
}

// A value of 0, or one below the smallest normal number, is no measurement: refused with its
// line (the run went on to "RMS inf %" and said it was done). The smallest normal number and
// negative values read as before.
TEST(ControlFileTest, AValueNoMeasurementGivesIsRefusedWithItsLine)
{
    const std::vector<std::string> fixture = FileLines(FixturePath("batch/resistivity.CTL"));
    const std::size_t at = LineOfDatum(fixture, 40);
    ASSERT_LT(at, fixture.size());
    const std::string value = "-1.3798921";
    // If the text were absent, find would give npos and replace would throw std::out_of_range, so
    // the fixture is checked here before the loop.
    ASSERT_NE(fixture[at].find(value), std::string::npos);
    // The limit is the smallest normal double, about 2.225e-308: 1e-310 and -4e-320 are below it
    // in size and refused, while 2.3e-308 just above it is kept. `read` counts only in rows that
    // are not refused. The row -1.3798921 puts back the fixture's own value.
    const struct
    {
        const char* value;
        bool refused;
        double read;
    } cases[] = {
        {"0", true, 0},
        {"0.0", true, 0},
        {"-0", true, 0},
        {"1e-310", true, 0},
        {"-4e-320", true, 0},
        {"2.3e-308", false, 2.3e-308},
        {"-1.3798921", false, -1.3798921},
        {"1e150", false, 1e150},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        std::vector<std::string> lines = fixture;
        lines[at].replace(lines[at].find(value), value.size(), c.value);
        try
        {
            const RunState s = ReadLines(lines, "value.ctl");
            // A refused row must end in the catch block and the others here, with the value of
            // datum 40 read back exactly.
            EXPECT_FALSE(c.refused) << "read " << s.NumDati << " data";
            EXPECT_EQ(s.Dati(40), c.read);
        }
        catch (const RuntimeError& e)
        {
            EXPECT_TRUE(c.refused) << e.what();
            // The message has to quote the value as the file spells it, so -0 stays -0 and 1e-310
            // is not reformatted.
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(at + 1) +
                                                 ", data line 40: field 10, the value " + c.value +
                                                 ", is no measurement"),
                      std::string::npos)
                << e.what();
        }
    }
}

} // namespace
} // namespace resivo::test
