/*
 * Checks how a grid keeps text, widths and selection through resizes and clicks. Shrinking drops
 * the cells cut off and pulls the current column back inside, here from 3 to 2. A size of 0 by 0
 * still leaves one cell.
 */
#include "dataset/GridTable.h"

#include "common/Error.h"

#include <gtest/gtest.h>

namespace resivo
{
namespace
{

TEST(GridTableTest, ResizeKeepsTheCellsThatStayAndClicksSelect)
{
    GridTable g;
    g.Resize(3, 4);
    g.SetText(1, 2, "a");
    g.SetText(2, 3, "b");
    g.SetColWidth(2, 600);
    g.Click(2, 3);
    g.Resize(3, 3);
    EXPECT_EQ(g.Text(1, 2), "a");
    EXPECT_EQ(g.Text(2, 3), "");
    EXPECT_EQ(g.ColWidth(2), 600);
    EXPECT_EQ(g.Col, 2);
    EXPECT_THROW(g.SetText(3, 0, "x"), RuntimeError);

    // A click on the fixed column selects the whole row.
    g.Click(1, 0);
    EXPECT_EQ(g.Row, 1);
    EXPECT_EQ(g.Col, 1);
    EXPECT_EQ(g.RowSel, 1);
    EXPECT_EQ(g.ColSel, 2);
    g.Click(2, 2);
    EXPECT_EQ(g.ColSel, 2);
    EXPECT_EQ(g.Col, 2);

    g.Resize(0, 0);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.Columns(), 1);
    EXPECT_EQ(g.Row, 0);
}

} // namespace
} // namespace resivo
