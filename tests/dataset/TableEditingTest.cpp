/*
 * Checks the data table and the electrode table on their way from the data set into grid cells and
 * back. The Configura functions set up headers and columns, ScriviGrid or EditElectrodes fills the
 * rows, and the test then types into cells or sends key and mouse events before LeggiGrid or
 * ReadElectrodes reads the grid back. Cells show rounded text, so a cell left alone must give back
 * the stored value and not the shown one. A bad cell stops the whole read-back and leaves the data
 * set as it was. Some tests work on real Syscal files, the others on small lines made by MakeLine.
 */
#include "dataset/TableEditing.h"

#include "dataset/AnalisiFile.h"
#include "dataset/ArrayTypes.h"
#include "import/FormatRecognition.h"
#include "import/SyscalBinWriter.h"
#include "support/FakeChildren.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;

// Lists the electrodes as A, B, M, N, the order of the table's columns. DatiQuadripolo takes M and
// N first, so MakeLine swaps the pairs when it copies them.
struct Quad
{
    std::int16_t A, B, M, N, Type;
};

// A line of `electrodes` electrodes `step` metres apart with the quadrupoles given; datum i
// has V = 10 i, I = 2, M1 = i, XGeo = 1000 + i and raw bytes naming it.
DataSet MakeLine(std::int16_t electrodes, float step, const std::vector<Quad>& quads)
{
    DataSet ds(0);
    ds.ResizeElectrodes(electrodes, Contents::Clear);
    for (std::int16_t e = 1; e <= electrodes; ++e)
    {
        ds.Elettrodi(e).Numero = e;
        ds.Elettrodi(e).X = (e - 1) * static_cast<double>(step);
        ds.EL.Loaded.insert(e);
    }
    ds.NumElettrodi = electrodes;
    ds.PrimoElettrodo = 1;
    ds.UltimoElettrodo = electrodes;
    ds.PassoMedio = step;
    const auto n = static_cast<std::int32_t>(quads.size());
    ds.ResizeMeasurements(n, Contents::Clear);
    ds.NumMisure = n;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        // Data are numbered from 1 while the vector starts at 0.
        const Quad& q = quads[static_cast<std::size_t>(i - 1)];
        ds.Quadripoli(i) = {i, q.M, q.N, q.A, q.B, 1.0f, q.Type};
        DatiMisura& ms = ds.Misure(i);
        ms.Numero = i;
        ms.V = 10.0f * static_cast<float>(i);
        // A current other than 0 keeps V/I defined: datum 3 has 30 / 2 = 15.
        ms.I = 2.0f;
        ms.Rho = 3.0f * static_cast<float>(i);
        ms.M1 = static_cast<float>(i);
        ms.M2 = 2.0f * static_cast<float>(i);
        // Marks the even data as excluded, so comparisons after a deletion or a read-back cover
        // both states of the flag.
        ms.Escluso = i % 2 == 0 ? -1 : 0;
        ms.XGeo = 1000.0 + i;
        // The bytes name their datum, so a record left behind when its row moves or goes is
        // noticed.
        ds.RecordPro(i).Bytes = "record " + std::to_string(i);
    }
    return ds;
}

// A Syscal binary file (a path, or a sample below the samples' syscal-bin folder), read with
// the spacing answer given and analysed.
void LoadAnalysed(DataSet& ds, const std::string& file, const char* spacing)
{
    // An absolute path is used as it stands, which lets a test reload a file it has just written
    // to a temporary folder.
    ds.FileDati = fs::path(file).is_absolute()
                      ? file
                      : (test::SamplesFolder() / "syscal-bin" / file).string();
    ScriptedPrompts prompts;
    prompts.AnswerInput(spacing);
    // A failed ASSERT leaves just this function, not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(LeggiFile(ds, prompts).Status, LoadStatus::Loaded);
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    ASSERT_TRUE(AnalisiFile(ds, tables));
}

// Datum i uses electrodes i to i + 3, from 1-4 up to 10-13 of the 14. No two quadrupoles are
// alike, so a row paired with the wrong record shows up.
DataSet TenData()
{
    std::vector<Quad> quads;
    for (std::int16_t i = 1; i <= 10; ++i)
    {
        quads.push_back({i, static_cast<std::int16_t>(i + 1), static_cast<std::int16_t>(i + 2),
                         static_cast<std::int16_t>(i + 3), kArrayDipoleDipole});
    }
    return MakeLine(14, 5.0f, quads);
}

// Returns the texts of one grid row, number column included; row 0 gives the headers.
std::vector<std::string> Row(const GridTable& grid, std::int32_t r)
{
    std::vector<std::string> row;
    for (std::int32_t c = 0; c < grid.Columns(); ++c)
    {
        row.push_back(grid.Text(r, c));
    }
    return row;
}

// Configures the grid before writing it, the order a table needs to get its headers and its rows.
GridTable OpenData(const DataSet& ds)
{
    GridTable grid;
    ConfiguraEditData(grid);
    ScriviGrid(ds, grid);
    return grid;
}

// Makes from the anchor row and to the far end, over every column but the number column 0. With
// from greater than to, the selection runs upwards, and the delete key treats that differently.
void SelectRows(GridTable& grid, std::int32_t from, std::int32_t to)
{
    grid.Row = from;
    grid.RowSel = to;
    grid.Col = 1;
    grid.ColSel = grid.Columns() - 1;
}

// Compares floats exactly, on purpose: a cell nobody touched must bring back its value to the last
// bit, not the rounded text it showed.
bool SameMeasurement(const DatiMisura& a, const DatiMisura& b)
{
    return a.Numero == b.Numero && a.V == b.V && a.I == b.I && a.Rho == b.Rho && a.Q == b.Q &&
           a.SP == b.SP && a.M == b.M && a.M1 == b.M1 && a.M2 == b.M2 && a.M3 == b.M3 &&
           a.IPUsato == b.IPUsato && a.Escluso == b.Escluso &&
           a.OrdineEsclusione == b.OrdineEsclusione && a.XGeo == b.XGeo && a.YGeo == b.YGeo &&
           a.XPseudo == b.XPseudo && a.ZPseudo == b.ZPseudo;
}

// Leaves K out, because reading the table back replaces it with the factor shown.
bool SameQuadrupole(const DatiQuadripolo& a, const DatiQuadripolo& b)
{
    return a.Numero == b.Numero && a.A == b.A && a.B == b.B && a.M == b.M && a.N == b.N &&
           a.TipoArray == b.TipoArray;
}

TEST(DataTable, HeadersWidthsAndCellTexts)
{
    DataSet ds = MakeLine(8, 5.0f,
                          {{1, 2, 3, 4, kArrayDipoleDipole},
                           {0, 2, -1000, 4, kArrayDipoleDipole},
                           {1000, 2, 1000, 4, kArrayDipoleDipole}});
    // The stored 7 must not appear. Electrodes 1, 2, 3, 4 at 5 m give distances AM 10, BM 5, AN 15
    // and BN 10, so K = 2 pi / (1/10 - 1/5 - 1/15 + 1/10) = -94.248.
    ds.Quadripoli(1).K = 7.0f;
    ds.Misure(1).I = 0.0f;
    // The m column shows this as ".5", without the leading zero, while the q column shows 0.25 as
    // "0.25".
    ds.Misure(1).M = 0.5f;
    ds.Misure(1).Q = 0.25f;
    // The Skip column shows this order of exclusion, so the 2 appears at the end of row 1.
    ds.Misure(1).OrdineEsclusione = 2;
    const GridTable grid = OpenData(ds);
    EXPECT_EQ(grid.Tag, "dati");
    EXPECT_EQ(Row(grid, 0),
              (std::vector<std::string>{"Num.", "A ", "B ", "M ", "N ", "V [mV] ", "I [mA] ",
                                        "V/I ", "K ", "Rho [ohm*m]", "m ", "q ", "Array", "Skip"}));
    const std::vector<std::int32_t> widths = {600,  600,  600,  600, 600, 1100, 1100,
                                              1100, 1100, 1100, 800, 800, 600,  500};
    for (std::int32_t c = 0; c < grid.Columns(); ++c)
    {
        EXPECT_EQ(grid.ColWidth(c), widths[static_cast<std::size_t>(c)]) << c;
        EXPECT_EQ(grid.ColAlignment(c), 6);
    }
    EXPECT_EQ(grid.Rows(), 4);
    // I = 0 empties V/I and Rho; K is recomputed whatever is stored.
    EXPECT_EQ(Row(grid, 1), (std::vector<std::string>{"1", "1", "2", "3", "4", "10", "0", "",
                                                      "-94.248", "", ".5", "0.25", "3", "2"}));
    // Datum 2 has A = 0 and M = -1000, and both show as "Rem.". The +1000 in datum 3 is shown as a
    // number.
    EXPECT_EQ(grid.Text(2, 1), "Rem.");
    EXPECT_EQ(grid.Text(2, 3), "Rem.");
    EXPECT_EQ(grid.Text(3, 1), "1000");
    EXPECT_EQ(grid.Text(3, 3), "1000");
    EXPECT_EQ(grid.Text(3, 7), "15.0");

    // A factor of 0.5 shows without its leading zero.
    DataSet half = MakeLine(4, 0.0795775f, {{1, 0, 2, 0, kArrayPolePole}});
    // A and M are one step of 0.0795775 m apart, so 2 pi times that distance is 0.5. The check
    // accepts either sign, as it is about the missing zero.
    const std::string k = OpenData(half).Text(1, 8);
    EXPECT_TRUE(k == ".5" || k == "-.5") << k;
}

// 0 and -1000 share the text "Rem.", so the text alone can't restore them. The first row is left
// untouched and must keep 0, -1000, 1000 and -1000 as they were.
TEST(DataTable, RemoteElectrodesRoundTrip)
{
    DataSet ds = MakeLine(
        8, 5.0f,
        {{0, -1000, 1000, -1000, kArrayDipoleDipole}, {1, 2, 1000, 4, kArrayDipoleDipole}});
    GridTable grid = OpenData(ds);
    // Cells left as shown keep their numbers, +1000 and -1000 alike; a typed "Rem." is 0.
    grid.SetText(2, 1, "Rem.");
    // Typing 1000 over a cell that already shows it must give the same number as leaving the cell
    // alone.
    grid.SetText(2, 3, "1000");
    ScriptedPrompts prompts;
    ASSERT_TRUE(LeggiGrid(ds, grid, prompts));
    EXPECT_EQ(ds.Quadripoli(1).A, 0);
    EXPECT_EQ(ds.Quadripoli(1).B, -1000);
    EXPECT_EQ(ds.Quadripoli(1).M, 1000);
    EXPECT_EQ(ds.Quadripoli(1).N, -1000);
    EXPECT_EQ(ds.Quadripoli(2).A, 0);
    EXPECT_EQ(ds.Quadripoli(2).M, 1000);
}

TEST(DataTable, RealFileShowsItsRowsAndClosingKeepsEveryRecord)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ASSERT_NO_FATAL_FAILURE(LoadAnalysed(ds, "reda-02_data_normal_thinned/data.bin", "1"));
    ScriptedPrompts prompts;
    // Taken after loading and before the table opens, so the comparison covers what opening and
    // closing do and nothing else.
    const DataSet before = ds;
    GridTable grid = OpenData(ds);
    // 16 data and the header row.
    ASSERT_EQ(grid.Rows(), 17);
    EXPECT_EQ(Row(grid, 1),
              (std::vector<std::string>{"1", "1", "2", "4", "5", "-1270.656", "325.2503", "-3.9067",
                                        "-75.398", "294.5591", "1.52", "0.041", "3", "0"}));
    // No cell was edited, so any difference found below would come from reading a rounded text in
    // place of the stored value.
    ASSERT_TRUE(LeggiGrid(ds, grid, prompts));
    ASSERT_EQ(ds.NumMisure, 16);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        EXPECT_TRUE(SameMeasurement(ds.Misure(i), before.Misure(i))) << i;
        EXPECT_TRUE(SameQuadrupole(ds.Quadripoli(i), before.Quadripoli(i))) << i;
        EXPECT_EQ(ds.RecordPro(i).Bytes, before.RecordPro(i).Bytes) << i;
    }
    // K takes the factor shown.
    EXPECT_EQ(ds.Quadripoli(1).K, -75.398f);
    EXPECT_EQ(ds.AStBarPanel(2), "QP.  16");
}

TEST(DataTable, DeletedRowsTakeTheirWholeRecordsAway)
{
    DataSet ds = TenData();
    const DataSet before = ds;
    GridTable grid = OpenData(ds);
    ScriptedPrompts prompts;

    SelectRows(grid, 5, 3);
    Grid1_KeyDown(grid, prompts, kKeyDelete);
    EXPECT_EQ(grid.Rows(), 11) << "an upward selection removes nothing";

    // Takes out data 3, 4 and 5, so the 11 rows with the header become 8. Afterwards the selection
    // must have shrunk to a single cell.
    SelectRows(grid, 3, 5);
    Grid1_KeyDown(grid, prompts, kKeyDelete);
    EXPECT_EQ(grid.Rows(), 8);
    EXPECT_EQ(grid.RowSel, grid.Row);
    EXPECT_EQ(grid.ColSel, grid.Col);
    ASSERT_TRUE(LeggiGrid(ds, grid, prompts));
    EXPECT_EQ(ds.NumMisure, 7);
    for (std::int32_t i = 1; i <= 7; ++i)
    {
        // Data 1 and 2 stay where they are, and from 3 on each position holds the datum three
        // further down: 3 was 6, and 7 was 10. Numero is part of the comparison, so the remaining
        // data keep their old numbers.
        const std::int32_t old = i <= 2 ? i : i + 3;
        EXPECT_TRUE(SameMeasurement(ds.Misure(i), before.Misure(old))) << i;
        EXPECT_TRUE(SameQuadrupole(ds.Quadripoli(i), before.Quadripoli(old))) << i;
        EXPECT_EQ(ds.RecordPro(i).Bytes, before.RecordPro(old).Bytes) << i;
    }
}

// Follows a deletion through the binary export and a fresh load, because the windows M1 to M3 must
// come from the row's own record and not from the record formerly at that position.
TEST(DataTable, DeletedRowsExportWithTheirOwnIpWindows)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ASSERT_NO_FATAL_FAILURE(LoadAnalysed(ds, "reda-02_data_normal_thinned/data.bin", "1"));
    const DataSet before = ds;
    GridTable grid = OpenData(ds);
    ScriptedPrompts prompts;
    SelectRows(grid, 3, 5);
    Grid1_KeyDown(grid, prompts, kKeyDelete);
    ASSERT_TRUE(LeggiGrid(ds, grid, prompts));
    test::TempFolder folder("datatable");
    const std::string path = (folder.Path() / "thinned.bin").string();
    // A fixed seed makes the written file the same on every run.
    SeededRandom random(1);
    ASSERT_EQ(ScriviFileBin(ds, path, random).Status, SaveStatus::Saved);
    DataSet back(0);
    ASSERT_NO_FATAL_FAILURE(LoadAnalysed(back, path, "1"));
    ASSERT_EQ(back.NumMisure, 13);
    for (std::int32_t i = 1; i <= 13; ++i)
    {
        const std::int32_t old = i <= 2 ? i : i + 3;
        EXPECT_EQ(back.Misure(i).V, before.Misure(old).V) << i;
        EXPECT_EQ(back.Misure(i).M1, before.Misure(old).M1) << i;
        EXPECT_EQ(back.Misure(i).M2, before.Misure(old).M2) << i;
        EXPECT_EQ(back.Misure(i).M3, before.Misure(old).M3) << i;
    }
    // Makes sure the check above can fail. If data 3 and 6 had equal M1, a window taken from the
    // deleted datum would pass unnoticed.
    EXPECT_NE(before.Misure(3).M1, before.Misure(6).M1);
}

// A deletion that would empty the table is refused as a whole, with a beep, and does not stop at
// the last row. Deleting nine of the ten is accepted, and the tenth then resists the delete key.
TEST(DataTable, TheLastDataRowStaysAndIsReadBack)
{
    DataSet ds = TenData();
    GridTable grid = OpenData(ds);
    ScriptedPrompts prompts;
    SelectRows(grid, 1, 10);
    Grid1_KeyDown(grid, prompts, kKeyDelete);
    EXPECT_EQ(grid.Rows(), 11);
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].kind, ScriptedPrompts::Kind::Beep);

    SelectRows(grid, 1, 9);
    // Backspace arrives as a key press and not as a key down, but deletes the same way.
    Grid1_KeyPress(grid, prompts, kKeyBackspace);
    ASSERT_EQ(grid.Rows(), 2);
    SelectRows(grid, 1, 1);
    Grid1_KeyDown(grid, prompts, kKeyDelete);
    EXPECT_EQ(grid.Rows(), 2);
    grid.SetText(1, 5, "42");
    ASSERT_TRUE(LeggiGrid(ds, grid, prompts));
    EXPECT_EQ(ds.NumMisure, 1);
    // The survivor is the former tenth datum. It moves to position 1 but keeps its number.
    EXPECT_EQ(ds.Misure(1).Numero, 10);
    EXPECT_EQ(ds.Misure(1).V, 42.0f);
}

// The keys +, * and = ask for a value and apply it to each selected cell. An unusable result
// leaves the cells as they were and beeps, while an empty answer does nothing and makes no sound.
TEST(DataTable, BlockOperations)
{
    struct Case
    {
        const char* cell;
        int key;
        const char* answer;
        const char* expected;
        bool beep;
    };
    // "Rem." and "abc" count as 0. The product 0.1 * 3 must read "0.3", though in doubles it is
    // slightly more. 1e308 * 10 overflows a double and 1e400 can't be held by one, so those two
    // beep.
    const std::vector<Case> cases = {
        {"Rem.", '+', "0", "0", false},      {"1.5", '*', "2", "3", false},
        {"7", '=', "abc", "0", false},       {"0.1", '*', "3", "0.3", false},
        {"1e308", '*', "10", "1e308", true}, {"4", '+', "1e400", "4", true},
        {"4", '+', "", "4", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.cell) + " " + static_cast<char>(c.key) + " " + c.answer);
        GridTable grid;
        grid.Resize(4, 3);
        for (std::int32_t r = 1; r < 4; ++r)
        {
            grid.SetText(r, 1, c.cell);
            grid.SetText(r, 2, c.cell);
        }
        // The far corner above and left of the anchor: the block is the same.
        grid.Row = 3;
        grid.Col = 2;
        grid.RowSel = 2;
        grid.ColSel = 1;
        ScriptedPrompts prompts;
        prompts.AnswerInput(c.answer);
        Grid1_KeyPress(grid, prompts, c.key);
        for (std::int32_t r = 2; r < 4; ++r)
        {
            EXPECT_EQ(grid.Text(r, 1), c.expected);
            EXPECT_EQ(grid.Text(r, 2), c.expected);
        }
        // Row 1 lies outside the block of rows 2 and 3 and must keep its text.
        EXPECT_EQ(grid.Text(1, 1), c.cell);
        // A beep would be the last entry in the history; without one the last entry is the input
        // prompt.
        EXPECT_EQ(prompts.History().back().kind == ScriptedPrompts::Kind::Beep, c.beep);
    }
    ScriptedPrompts prompts;
    GridTable grid;
    grid.Resize(2, 2);
    prompts.AnswerInput("1");
    // Works on a cell that was never filled: the empty text counts as 0, so adding 1 gives "1".
    SommaFattore(grid, prompts, 1, 1, 1, 1);
    EXPECT_EQ(prompts.History()[0].text, "Add value to selected cells");
    EXPECT_EQ(prompts.History()[0].title, "Operation +");
    EXPECT_EQ(prompts.History()[0].defaultText, "0");
    EXPECT_EQ(grid.Text(1, 1), "1");
    // Cells are counted row by row from 0, so in a grid of two columns cell (1, 1) is 1 * 2 + 1 =
    // 3.
    EXPECT_EQ(IndiceCella(grid, 1, 1), 3);
}

// Button 2 asks for a value and puts it in the selected block. The prompt speaks of Rho, but the
// fill goes to whichever columns are selected, here V and I.
TEST(DataTable, RightButtonFillsDownwardsOnly)
{
    DataSet ds = TenData();
    GridTable grid = OpenData(ds);
    ScriptedPrompts prompts;
    grid.Row = 2;
    grid.Col = 5;
    grid.RowSel = 3;
    grid.ColSel = 6;
    prompts.AnswerInput("2.5");
    Grid1_MouseDown(grid, prompts, 2);
    EXPECT_EQ(prompts.History()[0].text, "Rho Block =");
    EXPECT_EQ(prompts.History()[0].title, "Set Rho Value");
    EXPECT_EQ(grid.Text(3, 6), "2.5");
    EXPECT_EQ(grid.Text(2, 5), "2.5");

    // The anchor now lies below the far end. The prompt still appears and takes its answer, but
    // the cells keep 40 and 50.
    grid.Row = 5;
    grid.RowSel = 4;
    prompts.AnswerInput("9");
    Grid1_MouseDown(grid, prompts, 2);
    EXPECT_EQ(grid.Text(4, 5), "40");
    EXPECT_EQ(grid.Text(5, 5), "50");
    // Button 1 must not ask anything, so the history stays at the two prompts already shown.
    Grid1_MouseDown(grid, prompts, 1);
    EXPECT_EQ(prompts.History().size(), 2u);

    ASSERT_TRUE(LeggiGrid(ds, grid, prompts));
    EXPECT_EQ(ds.Misure(2).V, 2.5f);
    EXPECT_EQ(ds.Misure(3).I, 2.5f);
}

TEST(DataTable, BadCellsAreReadLenientlyOrStopTheWholeReadBack)
{
    struct Case
    {
        const char* text;
        bool reads;
        std::int16_t a;
    };
    // A cell is one number, blanks anywhere ignored, or empty (0), or "Rem."; a text that
    // only begins with a number is refused with the rest.
    const std::vector<Case> cases = {{"", true, 0},      {" 1 2 ", true, 12}, {"abc", false, 0},
                                     {"1,5", false, 0},  {"1,5x", false, 0},  {" Rem.", true, 0},
                                     {"1e40", false, 0}, {"99999", false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        DataSet ds = TenData();
        const DataSet before = ds;
        GridTable grid = OpenData(ds);
        // A good edit in a row above the bad cell. If values were stored while reading, this 77
        // would reach the data set before row 4 is refused.
        grid.SetText(1, 5, "77");
        grid.SetText(4, 1, c.text);
        ScriptedPrompts prompts;
        ASSERT_EQ(LeggiGrid(ds, grid, prompts), c.reads);
        if (c.reads)
        {
            EXPECT_EQ(ds.Quadripoli(4).A, c.a);
            EXPECT_EQ(ds.Misure(1).V, 77.0f);
            continue;
        }
        ASSERT_EQ(prompts.History().size(), 1u);
        const std::string& message = prompts.History()[0].text;
        EXPECT_NE(message.find("Row 4"), std::string::npos) << message;
        EXPECT_NE(message.find("\"A \""), std::string::npos) << message;
        EXPECT_NE(message.find(c.text), std::string::npos) << message;
        EXPECT_EQ(ds.Misure(1).V, before.Misure(1).V);
        EXPECT_EQ(ds.Quadripoli(4).A, before.Quadripoli(4).A);
        // The cursor moves to the refused cell, so the user lands where the correction is needed.
        EXPECT_EQ(grid.Row, 4);
        EXPECT_EQ(grid.Col, 1);
    }
}

// EditaDati opens the table when it is closed, and reads it back and closes it when it is open.
// The grid starts unconfigured here, because opening sets it up.
TEST(DataTable, EditaDatiOpensClosesAndStaysOpenOnABadCell)
{
    DataSet ds = TenData();
    GridTable grid;
    ScriptedPrompts prompts;
    std::vector<std::string> log;
    test::FakeChild window("array", "w", log);
    FattoriProfondita tables;
    DataSetCommands c{ds, grid, prompts, window, tables, [](const std::string&) {}};

    EditaDati(c);
    EXPECT_TRUE(ds.PannelloTabella);
    EXPECT_EQ(log, (std::vector<std::string>{"w: RidisponiFinestra"}));
    // Too large for the 16-bit electrode number, so the read-back refuses it.
    grid.SetText(2, 1, "99999");
    EditaDati(c);
    EXPECT_TRUE(ds.PannelloTabella) << "the table stays open on the bad cell";
    EXPECT_EQ(grid.Row, 2);
    grid.SetText(2, 1, "7");
    EditaDati(c);
    EXPECT_FALSE(ds.PannelloTabella);
    EXPECT_EQ(ds.Quadripoli(2).A, 7);
    // One layout for the opening and one for the successful close; the refused close in between
    // must not lay the window out.
    EXPECT_EQ(log.size(), 2u);
}

TEST(DataTable, ThirtyTwoThousandRowsAtMost)
{
    std::vector<Quad> quads(32001, Quad{1, 2, 3, 4, kArrayDipoleDipole});
    DataSet ds = MakeLine(4, 1.0f, quads);
    GridTable grid;
    ScriptedPrompts prompts;
    std::vector<std::string> log;
    test::FakeChild window("array", "w", log);
    FattoriProfondita tables;
    DataSetCommands c{ds, grid, prompts, window, tables, [](const std::string&) {}};
    // Starts with the electrode table marked as shown, to check that the refusal still switches it
    // off although the data table doesn't open.
    ds.TabellaElettrodi = true;
    EditaDati(c);
    EXPECT_FALSE(ds.PannelloTabella);
    EXPECT_FALSE(ds.TabellaElettrodi);
    ASSERT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(prompts.History()[0].text, "N. of quadrupoles exceeded 32000!");
    EXPECT_EQ(prompts.History()[0].title, "Warning");

    // The arrays still hold 32001 data. The limit and the number of rows follow NumMisure, so
    // 32000 is accepted and gives 32001 rows with the header.
    ds.NumMisure = 32000;
    EditaDati(c);
    EXPECT_TRUE(ds.PannelloTabella);
    EXPECT_EQ(grid.Rows(), 32001);
}

// With no data the grid holds the header alone, and reading it back succeeds and keeps the count
// at 0.
TEST(DataTable, EmptyDataSetOpensAndClosesEmpty)
{
    DataSet ds = MakeLine(1, 0.0f, {});
    GridTable grid = OpenData(ds);
    EXPECT_EQ(grid.Rows(), 1);
    ScriptedPrompts prompts;
    EXPECT_TRUE(LeggiGrid(ds, grid, prompts));
    EXPECT_EQ(ds.NumMisure, 0);
}

// Electrode table.

GridTable OpenElectrodes(const DataSet& ds)
{
    GridTable grid;
    ConfiguraEditElec(grid);
    EditElectrodes(ds, grid);
    return grid;
}

TEST(ElectrodeTable, HeadersAndCells)
{
    DataSet ds = MakeLine(3, 2.0f, {});
    ds.Elettrodi(2).Z = 1.25f;
    ds.Elettrodi(2).ZB = -3.5f;
    ds.Elettrodi(2).Mark = 3;
    const GridTable grid = OpenElectrodes(ds);
    EXPECT_EQ(grid.Tag, "elettrodi");
    EXPECT_EQ(Row(grid, 0), (std::vector<std::string>{"Num.", "X [m] ", "Y [m] ", "Z [m] ", "Z(b)",
                                                      "Z(t)", "Mark", "Skip"}));
    // X, Y and Z are shown with two decimals, whereas Z(b) and Z(t) appear without padding, as
    // "-3.5" and "0".
    EXPECT_EQ(Row(grid, 2),
              (std::vector<std::string>{"2", "2.00", "0.00", "1.25", "-3.5", "0", "3", "0"}));
    EXPECT_EQ(grid.ColWidth(1), 1000);
    EXPECT_EQ(grid.ColWidth(7), 600);
}

// Reading back works out the distances along the line again. X = 0, 2, 4, 7 gives a last distance
// of 7 over three gaps, and 7 / 3 is kept as 2.33 in both PassoMedio and LimitiDati(6).
TEST(ElectrodeTable, ReadBackRecomputesTheLine)
{
    DataSet ds = MakeLine(4, 1.0f, {});
    GridTable grid = OpenElectrodes(ds);
    const char* xs[] = {"0", "2", "4", "7"};
    for (std::int32_t r = 1; r <= 4; ++r)
    {
        grid.SetText(r, 1, xs[r - 1]);
    }
    // Mark is kept as 0 or 1: the 3 typed here comes back as 1 and the -2 below as 0.
    grid.SetText(1, 6, "3");
    grid.SetText(2, 6, "-2");
    grid.SetText(3, 4, "1.5");
    ScriptedPrompts prompts;
    ASSERT_TRUE(ReadElectrodes(ds, grid, prompts));
    EXPECT_EQ(ds.Elettrodi(4).Progressiva, 7.0f);
    EXPECT_EQ(ds.Elettrodi(2).Progressiva, 2.0f);
    EXPECT_EQ(ds.PassoMedio, 2.33f);
    EXPECT_EQ(ds.LimitiDati(6), 2.33f);
    EXPECT_EQ(ds.Elettrodi(1).Mark, 1);
    EXPECT_EQ(ds.Elettrodi(2).Mark, 0);
    EXPECT_EQ(ds.Elettrodi(3).ZB, 1.5f);
    // Z(b) is passed on to ElettrodiRilievo, but X is not: electrode 3 moves to X = 4 while its
    // entry there stays at 0.
    EXPECT_EQ(ds.ElettrodiRilievo(3).ZB, 1.5f);
    EXPECT_EQ(ds.ElettrodiRilievo(3).X, 0.0);
}

// Near 5 million neighbouring floats are 0.5 apart, so 4982955.34 survives only if the coordinate
// stays a double from the cell to the data set. The Z of electrode 3 shows as two decimals, and
// unedited it must keep all its digits.
TEST(ElectrodeTable, MapCoordinatesSurviveViewingAndTyping)
{
    DataSet ds = MakeLine(3, 1.0f, {});
    ds.Elettrodi(1).Y = 4982955.34;
    ds.Elettrodi(2).Y = 4982956.34;
    ds.Elettrodi(3).Z = 0.123456789f;
    GridTable grid = OpenElectrodes(ds);
    grid.SetText(3, 1, "4982955.34");
    ScriptedPrompts prompts;
    ASSERT_TRUE(ReadElectrodes(ds, grid, prompts));
    EXPECT_EQ(ds.Elettrodi(1).Y, 4982955.34);
    EXPECT_EQ(ds.Elettrodi(2).Y, 4982956.34);
    EXPECT_EQ(ds.Elettrodi(3).Z, 0.123456789f);
    EXPECT_EQ(ds.Elettrodi(3).X, 4982955.34);
}

// Column 7 is Skip. Skipping 1, 2, 3 and 48 shrinks the range to 4-47 and takes those four out of
// EL.Loaded. The new ends, 4 and 47, come back with Mark 1 although nothing was typed there.
TEST(ElectrodeTable, SkippedEndsLeaveTheRange)
{
    DataSet ds = MakeLine(48, 1.0f, {});
    GridTable grid = OpenElectrodes(ds);
    for (std::int32_t r : {1, 2, 3, 48})
    {
        grid.SetText(r, 7, "1");
    }
    ScriptedPrompts prompts;
    ASSERT_TRUE(ReadElectrodes(ds, grid, prompts));
    EXPECT_EQ(ds.PrimoElettrodo, 4);
    EXPECT_EQ(ds.UltimoElettrodo, 47);
    for (std::int16_t e : {1, 2, 3, 48})
    {
        EXPECT_EQ(ds.EL.Loaded.count(e), 0u) << e;
    }
    EXPECT_EQ(ds.EL.Loaded.count(4), 1u);
    EXPECT_EQ(ds.Elettrodi(4).Mark, 1);
    EXPECT_EQ(ds.Elettrodi(47).Mark, 1);
    // The distance still runs over all 48 electrodes: 47 m over 47 gaps is 1.
    EXPECT_EQ(ds.PassoMedio, 1.0f) << "skipped electrodes count in the distances";
    EXPECT_EQ(ds.Elettrodi(48).Progressiva, 47.0f);

    // Reopened, the table still has 48 rows; only the range is written.
    grid = OpenElectrodes(ds);
    EXPECT_EQ(grid.Rows(), 49);
    // Row 1 now holds electrode 4, so the 44 electrodes up to 47 fill rows 1 to 44 and row 45
    // stays blank. A grid row is therefore not an electrode number.
    EXPECT_EQ(grid.Text(1, 0), "4");
    EXPECT_EQ(grid.Text(45, 0), "");
}

// Skipping every electrode would leave no range, so the skips are not applied and all three stay
// loaded.
TEST(ElectrodeTable, EveryElectrodeSkippedOrOnlyOne)
{
    DataSet ds = MakeLine(3, 1.0f, {});
    GridTable grid = OpenElectrodes(ds);
    for (std::int32_t r = 1; r <= 3; ++r)
    {
        grid.SetText(r, 7, "1");
    }
    ScriptedPrompts prompts;
    ASSERT_TRUE(ReadElectrodes(ds, grid, prompts));
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 3);
    EXPECT_EQ(ds.EL.Loaded.size(), 3u);

    DataSet one = MakeLine(1, 2.0f, {});
    GridTable single = OpenElectrodes(one);
    single.SetText(1, 1, "5");
    ASSERT_TRUE(ReadElectrodes(one, single, prompts));
    EXPECT_EQ(one.Elettrodi(1).X, 5.0);
    // A single electrode has no gap to average, so the earlier step of 2 becomes 0 and no division
    // by zero takes place.
    EXPECT_EQ(one.PassoMedio, 0.0f);
}

// The good X in row 1 comes before the bad Z in row 2 and must not be stored, as in the data
// table.
TEST(ElectrodeTable, BadCellChangesNothingAndRowsCannotBeDeleted)
{
    DataSet ds = MakeLine(3, 1.0f, {});
    GridTable grid = OpenElectrodes(ds);
    grid.SetText(1, 1, "9");
    grid.SetText(2, 3, "1e40");
    ScriptedPrompts prompts;
    EXPECT_FALSE(ReadElectrodes(ds, grid, prompts));
    EXPECT_EQ(ds.Elettrodi(1).X, 0.0);
    EXPECT_NE(prompts.History()[0].text.find("\"Z [m] \""), std::string::npos);
    EXPECT_EQ(grid.Row, 2);
    EXPECT_EQ(grid.Col, 3);

    // The delete key removes rows from the data table but beeps here, even though a single row is
    // selected and others would remain.
    SelectRows(grid, 1, 1);
    Grid1_KeyDown(grid, prompts, kKeyDelete);
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(prompts.History().back().kind, ScriptedPrompts::Kind::Beep);
}

TEST(ElectrodeTable, ACellThatIsNotANumberNamesTheRowByItsNumColumn)
{
    for (const auto& [row, column, text] : std::vector<std::tuple<int, int, std::string>>{
             {1, 3, "abc"}, {2, 4, "1,5x"}, {3, 6, "yes"}})
    {
        SCOPED_TRACE(text);
        DataSet ds = MakeLine(8, 1.0f, {});
        // Makes the table begin at electrode 5, so the Num column reads row + 4. The message must
        // quote that number, while the cursor goes to the grid row.
        ds.PrimoElettrodo = 5;
        GridTable grid = OpenElectrodes(ds);
        ASSERT_EQ(grid.Text(row, 0), std::to_string(row + 4));
        grid.SetText(row, column, text);
        ScriptedPrompts prompts;
        EXPECT_FALSE(ReadElectrodes(ds, grid, prompts));
        ASSERT_EQ(prompts.History().size(), 1u);
        const std::string& message = prompts.History()[0].text;
        // Finding the text at position 0 means the message starts with it.
        EXPECT_EQ(message.rfind("Row " + std::to_string(row + 4) + ", column", 0), 0u) << message;
        EXPECT_NE(message.find(text), std::string::npos) << message;
        EXPECT_EQ(grid.Row, row);
        EXPECT_EQ(grid.Col, column);
    }
}

TEST(ElectrodeTable, RealLine)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ASSERT_NO_FATAL_FAILURE(LoadAnalysed(ds, "reda_testing-RB2_example/RB2_W3m_ab_raw.bin", "3"));
    ScriptedPrompts prompts;
    GridTable grid = OpenElectrodes(ds);
    ASSERT_EQ(grid.Rows(), 73);
    // Electrode 72 is 71 steps of 3 m from the first: 213 m.
    EXPECT_EQ(grid.Text(72, 1), "213.00");
    ASSERT_TRUE(ReadElectrodes(ds, grid, prompts));
    for (std::int16_t e = 1; e <= 72; ++e)
    {
        // Allows a few units in the last place, unlike the exact checks elsewhere, since
        // coordinates from a real file needn't give exact multiples of 3.
        EXPECT_FLOAT_EQ(ds.Elettrodi(e).Progressiva, 3.0f * (e - 1)) << e;
    }
    EXPECT_EQ(ds.PassoMedio, 3.0f);
}

} // namespace
} // namespace resivo
