/*
 * Gives checked access to the texts of the section list: both forms of Testo run the same bounds
 * check before they index, so a row or column outside the table raises the subscript error instead
 * of reading past the vector.
 */
#include "view3d/ViewerState.h"

#include "common/Error.h"

namespace resivo
{

namespace
{

void ControllaCella(const SectionListModel& grid, int row, int col)
{
    if (row < 0 || row >= grid.Rows() || col < 0 || col >= kColonneGridFile)
    {
        Raise(ErrorKind::SubscriptOutOfRange, "cell (" + std::to_string(row) + ", " +
                                                  std::to_string(col) + ") of the section list");
    }
}

} // namespace

std::string& SectionListModel::Testo(int row, int col)
{
    ControllaCella(*this, row, col);
    return Righe[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

const std::string& SectionListModel::Testo(int row, int col) const
{
    ControllaCella(*this, row, col);
    return Righe[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

} // namespace resivo
