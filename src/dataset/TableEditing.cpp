/*
 * Shows the measurements or the electrodes as an editable grid and takes the edits back into the
 * data set. Both tables use the same Grid1, and opening one clears the flag of the other;
 * ToggleTable either writes the grid or reads it back and closes it. Each row carries the number
 * of its record, which ties it to its data after rows are deleted. Key, mouse and block operations
 * change only the grid, and a read-back converts every row into copies before it stores any, so a
 * bad cell leaves the data set untouched.
 */
#include "dataset/TableEditing.h"

#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "dataset/ArrayGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace resivo
{

namespace
{

constexpr std::int16_t kAlignRight = 6;

struct ColumnSpec
{
    const char* Header;
    std::int32_t Width;
};

// The order is a contract with DataRow, which fills the texts by position, and with LeggiGrid,
// which uses the column numbers directly; a new or moved column has to be changed in all three.
constexpr std::array<ColumnSpec, 14> kDataColumns = {{
    {"Num.", 600},
    {"A ", 600},
    {"B ", 600},
    {"M ", 600},
    {"N ", 600},
    {"V [mV] ", 1100},
    {"I [mA] ", 1100},
    {"V/I ", 1100},
    {"K ", 1100},
    {"Rho [ohm*m]", 1100},
    {"m ", 800},
    {"q ", 800},
    {"Array", 600},
    {"Skip", 500},
}};

// The same order is assumed by ElectrodeRow and ReadElectrodes; note that Z(b) comes before Z(t).
constexpr std::array<ColumnSpec, 8> kElectrodeColumns = {{
    {"Num.", 600},
    {"X [m] ", 1000},
    {"Y [m] ", 1000},
    {"Z [m] ", 1000},
    {"Z(b)", 1000},
    {"Z(t)", 1000},
    {"Mark", 600},
    {"Skip", 600},
}};

template <std::size_t N>
void Configure(GridTable& grid, const char* tag, const std::array<ColumnSpec, N>& columns)
{
    // The tag is how Grid1_KeyDown tells the electrode table from the data table.
    grid.Tag = tag;
    grid.Resize(grid.Rows(), static_cast<std::int32_t>(N));
    for (std::size_t c = 0; c < N; ++c)
    {
        const auto col = static_cast<std::int32_t>(c);
        grid.SetColAlignment(col, kAlignRight);
        grid.SetText(0, col, columns[c].Header);
        grid.SetColWidth(col, columns[c].Width);
    }
}

// Sets the row count and empties every data cell, so that nothing of an earlier table stays;
// the current cell is the first one that is not fixed.
void ClearDataRows(GridTable& grid, std::int32_t rows)
{
    grid.Resize(rows, grid.Columns());
    // With the header row alone the limit is row 0, so the current cell never points past the
    // grid.
    grid.Row = std::min<std::int32_t>(1, grid.Rows() - 1);
    grid.Col = std::min<std::int32_t>(1, grid.Columns() - 1);
    grid.RowSel = grid.Row;
    grid.ColSel = grid.Col;
    for (std::int32_t r = 1; r < grid.Rows(); ++r)
    {
        // Record 0 means that the row belongs to no record; LeggiGrid then starts from default
        // values and converts the row's cells instead of comparing them.
        grid.SetRowRecord(r, 0);
        for (std::int32_t c = 0; c < grid.Columns(); ++c)
        {
            grid.SetText(r, c, "");
        }
    }
}

// An absent or remote electrode, in every electrode column.
std::string ElectrodeCell(std::int16_t e)
{
    return e == 0 || e == -1000 ? "Rem." : std::to_string(e);
}

// A single-precision quotient with its digit pattern; empty when it is not a finite single.
std::string SingleCell(double x, const char* pattern)
{
    const auto single = static_cast<float>(x);
    return std::isfinite(single) ? FormatPattern(single, pattern) : std::string();
}

using DataRowTexts = std::array<std::string, kDataColumns.size()>;

// Builds the texts of one record both for writing the table and for finding edited cells at
// read-back. The two uses must give identical text for identical data, otherwise untouched cells
// would look edited and lose precision.
DataRowTexts DataRow(const DataSet& ds, std::int32_t i)
{
    const DatiQuadripolo& q = ds.Quadripoli.At(i);
    const DatiMisura& ms = ds.Misure.At(i);
    // Electrodes on a grid, or a floating cable measured in plan, have factors that no
    // electrode numbers give: the table shows the factor the data set uses.
    const float k = ds.DistanzeFattore == FactorDistances::AlongTheGround
                        ? KGeom(q.A, q.B, q.M, q.N, q.TipoArray, ds.PassoMedio, ds.Elettrodi)
                        : q.K;
    DataRowTexts t;
    t[0] = std::to_string(i);
    t[1] = ElectrodeCell(q.A);
    t[2] = ElectrodeCell(q.B);
    t[3] = ElectrodeCell(q.M);
    t[4] = ElectrodeCell(q.N);
    t[5] = PlainText(ms.V);
    t[6] = PlainText(ms.I);
    // Without current both quotients stay empty. Rho is worked out from the factor shown, not
    // taken from the stored value: K 62.8, V 50 and I 100 give 0.5 and 31.4.
    if (ms.I != 0.0f)
    {
        t[7] = SingleCell(static_cast<double>(ms.V) / ms.I, "####0.0###");
        t[9] = SingleCell(static_cast<double>(k) * ms.V / ms.I, "####0.0###");
    }
    t[8] = FormatPattern(k, "####.###");
    t[10] = FormatPattern(ms.M, "####.##");
    t[11] = FormatPattern(ms.Q, "####0.###");
    t[12] = std::to_string(q.TipoArray);
    // The Skip column holds the order of exclusion, not the -1 or 0 of Escluso.
    t[13] = std::to_string(ms.OrdineEsclusione);
    return t;
}

using ElectrodeRowTexts = std::array<std::string, kElectrodeColumns.size()>;

ElectrodeRowTexts ElectrodeRow(const DataSet& ds, std::int16_t e)
{
    const DatiElettrodo& el = ds.Elettrodi.At(e);
    // X and Y are shown at single precision, as the table always showed them.
    return {std::to_string(e),
            FormatPattern(static_cast<float>(el.X), "######0.00"),
            FormatPattern(static_cast<float>(el.Y), "######0.00"),
            FormatPattern(el.Z, "####0.0#"),
            PlainText(el.ZB),
            PlainText(el.ZTerreno),
            std::to_string(el.Mark),
            std::to_string(el.Skip)};
}

// A cell that does not convert: where it is and what it holds.
struct BadCell
{
    std::int32_t Row = 0;
    std::int32_t Column = 0;
};

// Tells the user which cell stops the read-back and puts the table's current cell on it.
bool RefuseCell(GridTable& grid, Prompts& prompts, const BadCell& bad)
{
    // The row as the table numbers it in its Num. column, which the user reads.
    const std::string number(TrimSpaces(grid.Text(bad.Row, 0)));
    // The Num. text can differ from the grid position: once row 3 is deleted, the row now third
    // still reads 4, and the message names 4.
    prompts.MessageBox("Row " + (number.empty() ? std::to_string(bad.Row) : number) +
                           ", column \"" + grid.Text(0, bad.Column) + "\": \"" +
                           grid.Text(bad.Row, bad.Column) +
                           "\" is not a valid value. Nothing was changed.",
                       "Warning", MessageButtons::Ok, MessageIcon::Exclamation);
    grid.Row = bad.Row;
    grid.Col = bad.Column;
    grid.RowSel = bad.Row;
    grid.ColSel = bad.Column;
    return false;
}

// The number a cell holds, blanks anywhere in it ignored; an empty cell reads 0. A cell
// that holds anything else ("abc", "1,5x", a decimal comma) raises, so that its row is
// refused rather than read as the number it begins with.
double CellNumber(const std::string& text)
{
    std::string compact;
    for (const char c : text)
    {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
        {
            compact += c;
        }
    }
    // A digit pattern without required digits shows 0 as a lone point, which reads back.
    const bool lonePoint = compact == "." || compact == "-." || compact == "+.";
    // Blanks are already gone, so "1 250.5" passes as 1250.5.
    if (!compact.empty() && !lonePoint && !IsNumberField(compact))
    {
        Raise(ErrorKind::InvalidArgument, "\"" + text + "\" is not a number");
    }
    return LeadingNumber(compact);
}

float CellSingle(const std::string& text)
{
    return ToSingle(CellNumber(text));
}

double CellDouble(const std::string& text)
{
    return CheckFinite(CellNumber(text), "cell");
}

std::int16_t CellElectrode(const std::string& text)
{
    // The reverse of ElectrodeCell, except that -1000 also shows as "Rem." and would come back as
    // 0; only the check for unchanged cells preserves it.
    return TrimSpaces(text) == "Rem." ? std::int16_t{0} : ToInt16(CellNumber(text));
}

// The block operations: the new value of a cell from its number and the value typed.
template <class Operation>
void BlockOperation(GridTable& grid, Prompts& prompts, std::int32_t r1, std::int32_t r2,
                    std::int32_t c1, std::int32_t c2, const char* prompt, const char* title,
                    const char* defaultText, Operation operation)
{
    const std::string answer = prompts.InputBox(prompt, title, defaultText);
    if (answer.empty())
    {
        return;
    }
    // A selection can be made upwards or to the left, so the corners are put in order before they
    // are limited to the grid.
    if (r1 > r2)
    {
        std::swap(r1, r2);
    }
    if (c1 > c2)
    {
        std::swap(c1, c2);
    }
    // The fixed header row and column hold no numbers.
    r1 = std::max(r1, 1);
    c1 = std::max(c1, 1);
    // If nothing is left after limiting, the loops do not run and no cell changes.
    r2 = std::min(r2, grid.Rows() - 1);
    c2 = std::min(c2, grid.Columns() - 1);
    // Every result is computed before any cell changes: a value beyond the double range
    // leaves the whole block as it was.
    std::vector<std::string> results;
    try
    {
        const double v = LeadingNumber(answer);
        for (std::int32_t r = r1; r <= r2; ++r)
        {
            for (std::int32_t c = c1; c <= c2; ++c)
            {
                // Cells are read by the number they begin with, without the strict check that
                // CellNumber makes at read-back.
                const double result = operation(LeadingNumber(grid.Text(r, c)), v);
                results.push_back(PlainText(CheckFinite(result, "cell")));
            }
        }
    }
    catch (const RuntimeError&)
    {
        prompts.Beep();
        return;
    }
    std::size_t k = 0;
    for (std::int32_t r = r1; r <= r2; ++r)
    {
        for (std::int32_t c = c1; c <= c2; ++c)
        {
            // Results were collected row by row, so this loop must visit the cells in the same
            // order.
            grid.SetText(r, c, results[k++]);
        }
    }
}

// Opens a table (its flag set, the window laid out, the table written) or reads it back and
// closes it; a read-back that fails leaves the table open.
template <class Read, class Open>
void ToggleTable(DataSetCommands& c, bool DataSet::*shown, Read read, Open open)
{
    DataSet& ds = c.ds;
    if (ds.*shown)
    {
        // The flag goes down before the read-back and up again if a cell is refused, so the user
        // finds the table still open at the bad cell.
        ds.*shown = false;
        if (!read())
        {
            ds.*shown = true;
            return;
        }
        c.Window.Call("RidisponiFinestra", {});
        return;
    }
    ds.*shown = true;
    // The flag is set first so that the layout already counts the table as shown; the texts are
    // written into the grid afterwards.
    c.Window.Call("RidisponiFinestra", {});
    open();
}

} // namespace

void ConfiguraEditData(GridTable& grid)
{
    Configure(grid, "dati", kDataColumns);
}

void ScriviGrid(const DataSet& ds, GridTable& grid)
{
    ClearDataRows(grid, ds.NumMisure + 1);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const DataRowTexts texts = DataRow(ds, i);
        // This link lets LeggiGrid find the original record after rows above it have been removed.
        grid.SetRowRecord(i, i);
        for (std::size_t c = 0; c < texts.size(); ++c)
        {
            grid.SetText(i, static_cast<std::int32_t>(c), texts[c]);
        }
    }
}

bool LeggiGrid(DataSet& ds, GridTable& grid, Prompts& prompts)
{
    // A grid with only its header has nothing to read; this counts as success, so the table can
    // close and the data stay.
    if (grid.Rows() < 2)
    {
        return true;
    }
    const std::int32_t n = grid.Rows() - 1;
    // Copies are needed because deletions shift records. If row 2 of 4 is removed, the rows hold
    // records 1, 3 and 4, and storing 3 into place 2 at once would mix old and new records. Row r
    // is element r - 1.
    std::vector<DatiQuadripolo> quadripoli(static_cast<std::size_t>(n));
    std::vector<DatiMisura> misure(static_cast<std::size_t>(n));
    std::vector<SyscalBinRecPro> recordPro(static_cast<std::size_t>(n));
    std::vector<SyscalBinRec> recordStandard(static_cast<std::size_t>(n));
    for (std::int32_t r = 1; r <= n; ++r)
    {
        const auto at = static_cast<std::size_t>(r - 1);
        const std::int32_t k = grid.RowRecord(r);
        const bool known = k >= 1 && k <= ds.NumMisure;
        DataRowTexts shown;
        if (known)
        {
            // The whole record is copied first, so fields without a column, such as the self
            // potential and the IP windows, move along with their row.
            quadripoli[at] = ds.Quadripoli.At(k);
            misure[at] = ds.Misure.At(k);
            // The instrument records may be fewer than the measurements, so each array is tested
            // against its own upper bound.
            if (k <= ds.RecordPro.Upper())
            {
                recordPro[at] = ds.RecordPro.At(k);
            }
            if (k <= ds.RecordStandard.Upper())
            {
                recordStandard[at] = ds.RecordStandard.At(k);
            }
            shown = DataRow(ds, k);
        }
        DatiQuadripolo& q = quadripoli[at];
        DatiMisura& ms = misure[at];
        std::int32_t column = 1;
        // A cell left as the table wrote it keeps the record's exact value.
        const auto unchanged = [&](std::int32_t c)
        { return known && grid.Text(r, c) == shown[static_cast<std::size_t>(c)]; };
        try
        {
            // The addresses follow the column order A, B, M, N, columns 1 to 4, not the member
            // order M, N, A, B of the structure.
            for (std::int16_t* e : {&q.A, &q.B, &q.M, &q.N})
            {
                if (!unchanged(column))
                {
                    *e = CellElectrode(grid.Text(r, column));
                }
                ++column;
            }
            for (const auto& [c, field] : {std::pair{5, &ms.V}, std::pair{6, &ms.I}})
            {
                // The column is noted before the conversion, because the handler below reports
                // whichever column was in progress.
                column = c;
                if (!unchanged(column))
                {
                    *field = CellSingle(grid.Text(r, column));
                }
            }
            // K takes the factor shown, recomputed from the geometry.
            column = 8;
            // Unlike the other columns it is converted even when unedited, so it takes the table's
            // rounding: 62.83185 is stored as 62.832. Column 7, V/I, is never read, being derived
            // from V and I.
            q.K = CellSingle(grid.Text(r, column));
            for (const auto& [c, field] :
                 {std::pair{9, &ms.Rho}, std::pair{10, &ms.M}, std::pair{11, &ms.Q}})
            {
                // An unedited Rho cell keeps the stored resistivity, even where the cell shows a
                // different K x V/I.
                column = c;
                if (!unchanged(column))
                {
                    *field = CellSingle(grid.Text(r, column));
                }
            }
            column = 12;
            if (!unchanged(column))
            {
                q.TipoArray = ToInt16(CellNumber(grid.Text(r, column)));
            }
            column = 13;
            if (!unchanged(column))
            {
                ms.OrdineEsclusione = ToInt32(CellNumber(grid.Text(r, column)));
            }
        }
        catch (const RuntimeError&)
        {
            // Nothing has been written to the data set yet, so leaving here discards only the
            // copies.
            return RefuseCell(grid, prompts, {r, column});
        }
    }
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const auto at = static_cast<std::size_t>(i - 1);
        ds.Quadripoli.At(i) = quadripoli[at];
        ds.Misure.At(i) = misure[at];
        if (i <= ds.RecordPro.Upper())
        {
            ds.RecordPro.At(i) = recordPro[at];
        }
        if (i <= ds.RecordStandard.Upper())
        {
            ds.RecordStandard.At(i) = recordStandard[at];
        }
        // Rows are tied to the new numbering, so that reading the same grid again does not look up
        // the old positions.
        grid.SetRowRecord(i, i);
    }
    // The row count becomes the number of measurements; this is how deleted rows leave the data
    // set.
    ds.NumMisure = n;
    ds.AStBarPanel.At(2) = "QP. " + SignedText(n);
    ds.PseudoInterattivaVisibile = false;
    return true;
}

void EditaDati(DataSetCommands& c)
{
    DataSet& ds = c.ds;
    // Remembered before it is cleared: if the data table is refused below, the window must still
    // be laid out again to take the electrode table away.
    const bool electrodeTable = ds.TabellaElettrodi;
    ds.TabellaElettrodi = false;
    if (ds.NumMisure > kMaxTableRows)
    {
        c.Ask.MessageBox("N. of quadrupoles exceeded 32000!", "Warning", MessageButtons::Ok);
        if (electrodeTable)
        {
            c.Window.Call("RidisponiFinestra", {});
        }
        return;
    }
    ToggleTable(
        c, &DataSet::PannelloTabella, [&] { return LeggiGrid(ds, c.Grid1, c.Ask); },
        [&]
        {
            ConfiguraEditData(c.Grid1);
            ScriviGrid(ds, c.Grid1);
        });
}

void ConfiguraEditElec(GridTable& grid)
{
    Configure(grid, "elettrodi", kElectrodeColumns);
}

void EditElectrodes(const DataSet& ds, GridTable& grid)
{
    ClearDataRows(grid, ds.NumElettrodi + 1);
    for (std::int32_t e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        // Rows count from the first electrode in use: with a range starting at 5, electrode 5 is
        // in row 1 and electrode 7 in row 3.
        const std::int32_t r = e - ds.PrimoElettrodo + 1;
        // The grid is sized by NumElettrodi, so a longer electrode range is cut off at its last
        // row.
        if (r >= grid.Rows())
        {
            break;
        }
        const ElectrodeRowTexts texts = ElectrodeRow(ds, static_cast<std::int16_t>(e));
        grid.SetRowRecord(r, e);
        for (std::size_t c = 0; c < texts.size(); ++c)
        {
            grid.SetText(r, static_cast<std::int32_t>(c), texts[c]);
        }
    }
}

bool ReadElectrodes(DataSet& ds, GridTable& grid, Prompts& prompts)
{
    const std::int16_t p = ds.PrimoElettrodo;
    const std::int16_t u = ds.UltimoElettrodo;
    // Rows beyond the table leave their electrodes as they are.
    const std::int32_t last = std::min<std::int32_t>(u, p + grid.Rows() - 2);
    std::vector<DatiElettrodo> read;
    for (std::int32_t e = p; e <= last; ++e)
    {
        const std::int32_t r = e - p + 1;
        const auto number = static_cast<std::int16_t>(e);
        // Starts from the stored electrode so that members without a column, such as mesh nodes
        // and geographic coordinates, survive.
        DatiElettrodo el = ds.Elettrodi.At(number);
        const bool known = grid.RowRecord(r) == e;
        const ElectrodeRowTexts shown = ElectrodeRow(ds, number);
        const auto unchanged = [&](std::int32_t c)
        { return known && grid.Text(r, c) == shown[static_cast<std::size_t>(c)]; };
        std::int32_t column = 1;
        try
        {
            for (double* x : {&el.X, &el.Y})
            {
                if (!unchanged(column))
                {
                    *x = CellDouble(grid.Text(r, column));
                }
                ++column;
            }
            for (float* z : {&el.Z, &el.ZB, &el.ZTerreno})
            {
                if (!unchanged(column))
                {
                    *z = CellSingle(grid.Text(r, column));
                }
                ++column;
            }
            column = 6;
            // Mark and Skip come back as 0 or 1 only: a 3 becomes 1 and a -1 becomes 0.
            el.Mark = CellNumber(grid.Text(r, 6)) > 0.0 ? 1 : 0;
            column = 7;
            el.Skip = CellNumber(grid.Text(r, 7)) > 0.0 ? 1 : 0;
        }
        catch (const RuntimeError&)
        {
            return RefuseCell(grid, prompts, {r, column});
        }
        read.push_back(el);
    }
    for (std::size_t k = 0; k < read.size(); ++k)
    {
        const auto e = static_cast<std::int16_t>(p + static_cast<std::int32_t>(k));
        ds.Elettrodi.At(e) = read[k];
        // The survey copy follows the edited elevations, while its X and Y keep their earlier
        // values.
        DatiElettrodo& surveyed = ds.ElettrodiRilievo.At(e);
        surveyed.Z = read[k].Z;
        surveyed.ZB = read[k].ZB;
        surveyed.ZTerreno = read[k].ZTerreno;
    }

    // Distances along the line, skipped electrodes included.
    float passo = 0.0f;
    ds.Elettrodi.At(p).Progressiva = 0.0f;
    for (std::int32_t e = p; e < u; ++e)
    {
        const DatiElettrodo& a = ds.Elettrodi.At(static_cast<std::int16_t>(e));
        DatiElettrodo& b = ds.Elettrodi.At(static_cast<std::int16_t>(e + 1));
        const double dz = static_cast<double>(b.Z) - a.Z;
        const double dx = b.X - a.X;
        const double dy = b.Y - a.Y;
        // The distance is measured in space: 3 m along X and 4 m in height make 5 m.
        const float d = ToSingle(std::sqrt(dz * dz + dx * dx + dy * dy));
        passo += d;
        b.Progressiva = a.Progressiva + d;
    }
    ds.PassoMedio = 0.0f;
    // A single electrode has no interval to average, so the step stays 0 and the division below is
    // avoided.
    if (u <= p)
    {
        return true;
    }
    // The mean is taken over the intervals, one fewer than the electrodes: four electrodes 15.1 m
    // apart in all give 5.0333, kept as 5.03.
    ds.PassoMedio = RoundToHundredths(ToSingle(static_cast<double>(passo) / (u - p)));
    ds.LimitiDati.At(6) = ds.PassoMedio;

    // Only skipped electrodes at the two ends leave the range. With 1, 2, 4 and 6 skipped out of 1
    // to 6, the range becomes 3 to 5 and electrode 4 stays inside it, still marked as skipped.
    std::int16_t j = p;
    while (j <= u && ds.Elettrodi.At(j).Skip != 0)
    {
        ++j;
    }
    // Every electrode skipped: there is no end to keep, so the range stays.
    if (j > u)
    {
        return true;
    }
    std::int16_t k = u;
    // Electrode j is known to be in use, so the search stops there at the latest.
    while (k > j && ds.Elettrodi.At(k).Skip != 0)
    {
        --k;
    }
    // Electrodes cut off at either end are also taken out of the loaded set, first below the new
    // range, then above it.
    for (std::int16_t e = p; e < j; ++e)
    {
        ds.EL.Loaded.erase(e);
    }
    for (std::int32_t e = k + 1; e <= u; ++e)
    {
        ds.EL.Loaded.erase(static_cast<std::int16_t>(e));
    }
    ds.PrimoElettrodo = j;
    ds.UltimoElettrodo = k;
    // An end has no neighbour beyond it to interpolate from, so both new ends count as fixed
    // positions.
    ds.Elettrodi.At(j).Mark = 1;
    ds.Elettrodi.At(k).Mark = 1;
    // Must follow the new range, because the limits are taken over the electrodes from first to
    // last.
    SezioneSuElettrodi(ds);
    return true;
}

void SezioneSuElettrodi(DataSet& ds)
{
    // Items of LimitiDati: least and greatest distance, Z and ZB.
    constexpr int kLeastDistance = 7;
    constexpr int kLeastZ = 9;
    constexpr int kLeastZB = 11;
    Array1<float>& limits = ds.LimitiDati;
    // Each quantity uses two neighbouring items, least then greatest: 7 and 8, 9 and 10, 11 and
    // 12. The first electrode overwrites both, so limits of an earlier range do not linger.
    const auto span = [&](int item, float value, bool first)
    {
        limits.At(item) = first ? value : std::min(limits.At(item), value);
        limits.At(item + 1) = first ? value : std::max(limits.At(item + 1), value);
    };
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        const DatiElettrodo& el = ds.Elettrodi.At(e);
        const bool first = e == ds.PrimoElettrodo;
        span(kLeastDistance, el.Progressiva, first);
        span(kLeastZ, el.Z, first);
        span(kLeastZB, el.ZB, first);
    }
    // The top elevation is the greatest Z, item 10, which the loop has just settled.
    ds.QuotaMassima = limits.At(kLeastZ + 1);
}

void EditaElettrodi(DataSetCommands& c)
{
    DataSet& ds = c.ds;
    ds.PannelloTabella = false;
    ToggleTable(
        c, &DataSet::TabellaElettrodi, [&] { return ReadElectrodes(ds, c.Grid1, c.Ask); },
        [&]
        {
            ConfiguraEditElec(c.Grid1);
            EditElectrodes(ds, c.Grid1);
        });
}

void SommaFattore(GridTable& grid, Prompts& prompts, std::int32_t r1, std::int32_t r2,
                  std::int32_t c1, std::int32_t c2)
{
    BlockOperation(grid, prompts, r1, r2, c1, c2, "Add value to selected cells", "Operation +", "0",
                   [](double cell, double v) { return cell + v; });
}

void MoltiplicaFattore(GridTable& grid, Prompts& prompts, std::int32_t r1, std::int32_t r2,
                       std::int32_t c1, std::int32_t c2)
{
    BlockOperation(grid, prompts, r1, r2, c1, c2, "Multiply selected cells by", "Operation *", "1",
                   [](double cell, double v) { return cell * v; });
}

void AssegnaValore(GridTable& grid, Prompts& prompts, std::int32_t r1, std::int32_t r2,
                   std::int32_t c1, std::int32_t c2)
{
    // The operation ignores the old number, so the block takes the typed value in the same number
    // format as the other operations.
    BlockOperation(grid, prompts, r1, r2, c1, c2, "Set selected cells to", "Operation =", "1",
                   [](double, double v) { return v; });
}

std::int32_t IndiceCella(const GridTable& grid, std::int16_t row, std::int16_t column)
{
    // Counts cells row by row from 0: with 8 columns, row 2 and column 3 give 19.
    return grid.Columns() * static_cast<std::int32_t>(row) + column;
}

void Grid1_KeyDown(GridTable& grid, Prompts& prompts, int keyCode)
{
    // Delete works only on whole rows, selected from column 1 to the last one; with a smaller
    // selection the key does nothing.
    if (keyCode != kKeyDelete || grid.Col != 1 || grid.ColSel != grid.Columns() - 1)
    {
        return;
    }
    const std::int32_t r = grid.Row;
    const std::int32_t s = grid.RowSel;
    if (r >= 1 && r <= s)
    {
        // A row of the electrode table is an electrode, and the data table keeps one row.
        if (grid.Tag == "elettrodi" || s - r + 1 >= grid.Rows() - 1)
        {
            prompts.Beep();
            return;
        }
        for (std::int32_t k = r; k <= s; ++k)
        {
            // The row number stays r on purpose, since the rows below move up after each removal.
            grid.RemoveRow(r);
        }
    }
    grid.RowSel = grid.Row;
    grid.ColSel = grid.Col;
}

// Returns true for Enter alone. The operator keys ask for a value and work on the selected block,
// and Backspace acts as Delete; BlockOperation sorts the corners, so passing the selection end
// first does no harm.
bool Grid1_KeyPress(GridTable& grid, Prompts& prompts, int keyAscii)
{
    switch (keyAscii)
    {
    case kKeyBackspace:
        Grid1_KeyDown(grid, prompts, kKeyDelete);
        return false;
    case '*':
        MoltiplicaFattore(grid, prompts, grid.RowSel, grid.Row, grid.ColSel, grid.Col);
        return false;
    case '+':
        SommaFattore(grid, prompts, grid.RowSel, grid.Row, grid.ColSel, grid.Col);
        return false;
    case '=':
        AssegnaValore(grid, prompts, grid.RowSel, grid.Row, grid.ColSel, grid.Col);
        return false;
    case kKeyEnter:
        return true;
    default:
        return false;
    }
}

void Grid1_MouseDown(GridTable& grid, Prompts& prompts, int button)
{
    if (button != 2 || grid.RowSel < 1 || grid.ColSel <= 0)
    {
        return;
    }
    const std::string answer = prompts.InputBox("Rho Block =", "Set Rho Value", "0");
    if (answer.empty())
    {
        return;
    }
    // Only a selection that runs down and to the right is filled; in the other directions the
    // loops have nothing to do.
    for (std::int32_t r = std::max(grid.Row, 1); r <= grid.RowSel; ++r)
    {
        for (std::int32_t c = std::max(grid.Col, 1); c <= grid.ColSel; ++c)
        {
            // The answer is stored exactly as typed; whether it is a number is checked only when
            // the table is read back.
            grid.SetText(r, c, answer);
        }
    }
}

} // namespace resivo
