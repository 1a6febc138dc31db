#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// The content of the window's table control Grid1: a rows x columns table of texts whose
/// row 0 and column 0 are fixed headers, a current cell and the far corner of the selection,
/// a tag naming its use ("dati", "elettrodi" or "modello"), and per column a width in twips
/// and an alignment code. The Qt view only shows it and turns clicks and keys into calls.
class GridTable
{
public:
    GridTable() { Resize(1, 1); }

    /// Sets the size, keeping the texts that stay inside; at least 1 x 1.
    void Resize(std::int32_t rows, std::int32_t columns);
    std::int32_t Rows() const { return rows_; }
    std::int32_t Columns() const { return columns_; }

    /// Text of cell (row, column); both 0-based. Outside the table: "" to read; writing
    /// raises the subscript error.
    const std::string& Text(std::int32_t row, std::int32_t column) const;
    void SetText(std::int32_t row, std::int32_t column, std::string text);

    /// Column width [twips] and alignment code (6 = centre-bottom, the block-model setting).
    std::int32_t ColWidth(std::int32_t column) const;
    void SetColWidth(std::int32_t column, std::int32_t twips);
    std::int16_t ColAlignment(std::int32_t column) const;
    void SetColAlignment(std::int32_t column, std::int16_t code);

    /// Current cell, and the far corner of the selection; both kept inside the table.
    std::int32_t Row = 0;
    std::int32_t Col = 0;
    std::int32_t RowSel = 0;
    std::int32_t ColSel = 0;
    /// Use of the table: "dati", "elettrodi", "modello", or "".
    std::string Tag;

    /// A click on cell (row, column): it becomes current; on the fixed column 0 the whole row
    /// is selected (the current cell goes to column 1, the far corner to the last column).
    void Click(std::int32_t row, std::int32_t column);

    /// The record a row stands for (0 until set); a row keeps it when rows above it are
    /// removed. Outside the table: 0 to read; writing raises the subscript error.
    std::int32_t RowRecord(std::int32_t row) const;
    void SetRowRecord(std::int32_t row, std::int32_t record);
    /// Removes data row `row` (1..Rows() - 1), moving the rows below up with their records;
    /// the current cell and the far corner stay inside the table. Raises the subscript error
    /// for another row.
    void RemoveRow(std::int32_t row);

private:
    std::size_t Offset(std::int32_t row, std::int32_t column) const;

    std::int32_t rows_ = 0;
    std::int32_t columns_ = 0;
    std::vector<std::string> cells_;
    std::vector<std::int32_t> records_;
    std::vector<std::int32_t> widths_;
    std::vector<std::int16_t> alignments_;
};

} // namespace resivo
