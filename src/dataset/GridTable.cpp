/*
 * Stores the table as one row-major vector of texts, beside parallel vectors holding a record
 * number per row and a width and alignment per column. Resize and RemoveRow change these vectors
 * together with the row and column counts, because Offset and the bounds checks rely on them
 * matching. Outside the table, reads give an empty or zero value, writes of text and records
 * raise, and clicks and column settings are ignored.
 */
#include "dataset/GridTable.h"

#include "common/Error.h"

#include <algorithm>

namespace resivo
{

namespace
{
// Text returns a reference, so its answer for a cell outside the table must outlive the call.
const std::string kEmpty;
constexpr std::int32_t kDefaultWidth = 960;
} // namespace

void GridTable::Resize(std::int32_t rows, std::int32_t columns)
{
    rows = std::max<std::int32_t>(rows, 1);
    columns = std::max<std::int32_t>(columns, 1);
    std::vector<std::string> cells(static_cast<std::size_t>(rows) * columns);
    // Texts move cell by cell because a new column count shifts their offsets: going from 3 to 4
    // columns, cell (1, 2) moves from 5 to 6. The old rows_ and columns_ must stay in place until
    // this loop ends, since Offset uses them.
    for (std::int32_t r = 0; r < std::min(rows, rows_); ++r)
    {
        for (std::int32_t c = 0; c < std::min(columns, columns_); ++c)
        {
            cells[static_cast<std::size_t>(r) * columns + c] = std::move(cells_[Offset(r, c)]);
        }
    }
    cells_ = std::move(cells);
    records_.resize(static_cast<std::size_t>(rows), 0);
    widths_.resize(columns, kDefaultWidth);
    alignments_.resize(columns, 0);
    rows_ = rows;
    columns_ = columns;
    Row = std::min(Row, rows_ - 1);
    Col = std::min(Col, columns_ - 1);
    RowSel = std::min(RowSel, rows_ - 1);
    ColSel = std::min(ColSel, columns_ - 1);
}

std::size_t GridTable::Offset(std::int32_t row, std::int32_t column) const
{
    return static_cast<std::size_t>(row) * columns_ + column;
}

const std::string& GridTable::Text(std::int32_t row, std::int32_t column) const
{
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_)
    {
        return kEmpty;
    }
    return cells_[Offset(row, column)];
}

void GridTable::SetText(std::int32_t row, std::int32_t column, std::string text)
{
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_)
    {
        Raise(ErrorKind::SubscriptOutOfRange,
              "table cell (" + std::to_string(row) + ", " + std::to_string(column) + ")");
    }
    cells_[Offset(row, column)] = std::move(text);
}

std::int32_t GridTable::ColWidth(std::int32_t column) const
{
    return column >= 0 && column < columns_ ? widths_[column] : 0;
}

void GridTable::SetColWidth(std::int32_t column, std::int32_t twips)
{
    if (column >= 0 && column < columns_)
    {
        widths_[column] = twips;
    }
}

std::int16_t GridTable::ColAlignment(std::int32_t column) const
{
    return column >= 0 && column < columns_ ? alignments_[column] : 0;
}

void GridTable::SetColAlignment(std::int32_t column, std::int16_t code)
{
    if (column >= 0 && column < columns_)
    {
        alignments_[column] = code;
    }
}

void GridTable::Click(std::int32_t row, std::int32_t column)
{
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_)
    {
        return;
    }
    Row = row;
    // In a 4-column table a click on column 0 gives Col 1 and ColSel 3; with a single column both
    // stay 0.
    Col = column == 0 ? std::min<std::int32_t>(1, columns_ - 1) : column;
    RowSel = row;
    ColSel = column == 0 ? columns_ - 1 : column;
}

std::int32_t GridTable::RowRecord(std::int32_t row) const
{
    return row >= 0 && row < rows_ ? records_[static_cast<std::size_t>(row)] : 0;
}

void GridTable::SetRowRecord(std::int32_t row, std::int32_t record)
{
    if (row < 0 || row >= rows_)
    {
        Raise(ErrorKind::SubscriptOutOfRange, "table row " + std::to_string(row));
    }
    records_[static_cast<std::size_t>(row)] = record;
}

void GridTable::RemoveRow(std::int32_t row)
{
    // Refusing row 0 keeps the header and leaves at least one row, so rows_ - 1 below cannot
    // become negative.
    if (row < 1 || row >= rows_)
    {
        Raise(ErrorKind::SubscriptOutOfRange, "table row " + std::to_string(row));
    }
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Offset(row, 0));
    cells_.erase(first, first + columns_);
    records_.erase(records_.begin() + row);
    --rows_;
    // The selection keeps its row number, not its record: after row 2 is removed, a current row 4
    // shows the former row 5, if there was one.
    Row = std::min(Row, rows_ - 1);
    RowSel = std::min(RowSel, rows_ - 1);
}

} // namespace resivo
