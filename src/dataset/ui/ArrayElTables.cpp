// The data and electrode tables of the data-set window and the clicks on its status bar: the
// handlers decode the keys and buttons and call the core, then show what changed.
#include "dataset/StatusBarCommands.h"
#include "dataset/ui/ArrayEl.h"
#include "platform/Twips.h"
#include "platform/ui/GridAlignment.h"
#include "platform/ui/QtText.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace resivo
{

// Meant to run once per window: a second call would connect the signals twice, and each click
// would then be handled twice.
void ArrayEl::BuildTables()
{
    // A disabled grtxt means that no cell is being edited; grtxt_KeyPress ignores Enter in that
    // state.
    grtxt->setEnabled(false);
    connect(AStBar, &StatusBar::PanelClick, this, &ArrayEl::AStBar_PanelClick);
    connect(Grid1, &QTableWidget::cellPressed, this,
            [this](int row, int column)
            {
                pressRow_ = row;
                pressColumn_ = column;
            });
    connect(Grid1, &QTableWidget::itemSelectionChanged, this,
            [this]
            {
                const QList<QTableWidgetSelectionRange> ranges = Grid1->selectedRanges();
                // An empty selection or one of several blocks can't be expressed as one anchor and
                // one far corner, so the table keeps its last selection.
                if (!TableShown() || ranges.size() != 1)
                {
                    return;
                }
                // The anchor is the cell pressed; the far corner is the opposite one.
                const QTableWidgetSelectionRange& range = ranges.front();
                GridTable& t = grid1Table_;
                t.Row = pressRow_;
                // With row 5 pressed and the drag ending at row 2 the range is 2 to 5; its top is
                // not the pressed row, so RowSel becomes 2. Dragging from 2 to 5 gives RowSel 5.
                t.RowSel = range.topRow() == pressRow_ ? range.bottomRow() : range.topRow();
                // A press in the heading column takes the whole row: with 6 columns, Col is 1 and
                // ColSel is 5. The min keeps Col at 0 in a table of one column.
                if (pressColumn_ == 0)
                {
                    t.Col = std::min(1, t.Columns() - 1);
                    t.ColSel = t.Columns() - 1;
                }
                else
                {
                    t.Col = pressColumn_;
                    t.ColSel = range.leftColumn() == pressColumn_ ? range.rightColumn()
                                                                  : range.leftColumn();
                }
            });
    connect(Grid1, &QTableWidget::cellDoubleClicked, this,
            [this](int, int)
            {
                if (TableShown())
                {
                    Grid1_DblClick();
                }
            });
    grtxt->installEventFilter(this);
    Grid1->installEventFilter(this);
    // Mouse events of an item view arrive at its viewport, key events at the view itself, so both
    // need the filter.
    Grid1->viewport()->installEventFilter(this);
}

// The flag and the tag must agree, since grid1Table_ serves both tables and may hold the rows of
// the other one.
bool ArrayEl::TableShown() const
{
    return (ds_.PannelloTabella && grid1Table_.Tag == "dati") ||
           (ds_.TabellaElettrodi && grid1Table_.Tag == "elettrodi");
}

// Made anew for each command. The message callback captures this, so the result must not be kept
// beyond the window's life.
DataSetCommands ArrayEl::Commands()
{
    return {ds_,
            grid1Table_,
            context_.Platform.Ask,
            *this,
            context_.FattoriProfondita,
            [this](const std::string& text)
            {
                if (infoSB_ != nullptr)
                {
                    infoSB_->SetText(1, text);
                }
            }};
}

void ArrayEl::EditaDati()
{
    // Closing the table takes its rows back as the data: an edit like any other.
    ReportDataEdit("Edit Measurements",
                   [this]
                   {
                       const std::string before = ds_.InfoSBPanel2;
                       DataSetCommands c = Commands();
                       resivo::EditaDati(c);
                       ShowCommandResult(before);
                   });
}

// Follows the same steps as EditaDati but without ReportDataEdit. The panel text has to be read
// before the command runs, as the command may change it.
void ArrayEl::EditaElettrodi()
{
    const std::string before = ds_.InfoSBPanel2;
    DataSetCommands c = Commands();
    resivo::EditaElettrodi(c);
    ShowCommandResult(before);
}

void ArrayEl::AStBar_PanelClick(int panel)
{
    // One lambda serves both paths, so a click on panel 2 differs from the others only in being
    // reported as an edit.
    const auto click = [this, panel]
    {
        const std::string before = ds_.InfoSBPanel2;
        DataSetCommands c = Commands();
        resivo::AStBar_PanelClick(c, panel);
        ShowCommandResult(before);
    };
    // Panel 2 opens and closes the data table, as "Edit Measurements" does.
    if (panel == 2)
    {
        ReportDataEdit("Edit Measurements", click);
        return;
    }
    click();
}

void ArrayEl::ShowCommandResult(const std::string& infoSBPanel2Before)
{
    ShowAnalysis(infoSBPanel2Before);
    ShowStatusPanels();
    // Panels count from 1. A nonzero entry is drawn raised and zero inset.
    for (int i = 1; i <= ds_.AStBarPanelRaised.Upper(); ++i)
    {
        AStBar->SetBevel(i, ds_.AStBarPanelRaised(i) != 0 ? PanelBevel::Raised : PanelBevel::Inset);
    }
    if (TableShown())
    {
        ShowGrid1();
    }
}

// Rebuilds the whole widget from grid1Table_, which is the master copy; a change made only in the
// widget would be lost here.
void ArrayEl::ShowGrid1()
{
    const GridTable& t = grid1Table_;
    // Resizing and refilling can change the selection, and the handler in BuildTables would then
    // overwrite the table's Row and Col before SelectGrid1 has used them.
    const QSignalBlocker blocker(Grid1);
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    Grid1->verticalHeader()->setDefaultSectionSize(Grid1->fontMetrics().height() + 4);
    Grid1->setRowCount(t.Rows());
    Grid1->setColumnCount(t.Columns());
    const QFontMetrics metrics = Grid1->fontMetrics();
    for (int column = 0; column < t.Columns(); ++column)
    {
        // A column is at least as wide as its heading, so that no heading is cut ("Rho
        // [Ohm*m]" is wider than its column's design width in most fonts).
        const int heading = t.Rows() > 0 ? metrics.horizontalAdvance(ToQString(t.Text(0, column))) +
                                               2 * metrics.averageCharWidth()
                                         : 0;
        // The larger width wins: a heading of 70 pixels with an average character of 7 needs 84,
        // so a design width of 60 gives way to it.
        Grid1->setColumnWidth(column, std::max(TwipsToPixels(t.ColWidth(column)), heading));
        const Qt::Alignment alignment = GridAlignment(t.ColAlignment(column));
        for (int row = 0; row < t.Rows(); ++row)
        {
            auto* item = new QTableWidgetItem(ToQString(t.Text(row, column)));
            item->setTextAlignment(alignment);
            // Cells change through grtxt and the key commands only.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (row == 0 || column == 0)
            {
                item->setBackground(Grid1->palette().button());
            }
            // The widget takes ownership of the item and deletes the one that stood in the cell,
            // so repeated rebuilds don't pile up items.
            Grid1->setItem(row, column, item);
        }
    }
    SelectGrid1();
}

void ArrayEl::SelectGrid1()
{
    const GridTable& t = grid1Table_;
    const QSignalBlocker blocker(Grid1);
    // NoUpdate moves the current cell without touching the selection, which is then cleared and
    // set as a whole.
    Grid1->setCurrentCell(t.Row, t.Col, QItemSelectionModel::NoUpdate);
    Grid1->clearSelection();
    // The table may hold its corners in either order, but a range needs top-left first: Row 5 with
    // RowSel 2 selects rows 2 to 5.
    Grid1->setRangeSelected(
        QTableWidgetSelectionRange(std::min(t.Row, t.RowSel), std::min(t.Col, t.ColSel),
                                   std::max(t.Row, t.RowSel), std::max(t.Col, t.ColSel)),
        true);
    // With signals blocked the anchor must be set by hand, or the next extension of the selection
    // would start from an old cell.
    pressRow_ = t.Row;
    pressColumn_ = t.Col;
}

void ArrayEl::Grid1_DblClick()
{
    const GridTable& t = grid1Table_;
    // Row 0 and column 0 hold headings and can't be edited.
    if (t.Row < 1 || t.Col < 1)
    {
        return;
    }
    QRect cell = Grid1->visualRect(Grid1->model()->index(t.Row, t.Col));
    // visualRect answers in viewport coordinates; adding the viewport's position gives those of
    // Grid1, frame included.
    cell.translate(Grid1->viewport()->pos());
    const QString text = ToQString(t.Text(t.Row, t.Col));
    grtxt->setEnabled(true);
    grtxt->setGeometry(cell);
    grtxt->setText(text);
    grtxt->setSelection(0, static_cast<int>(text.size()));
    grtxt->show();
    grtxt->raise();
    grtxt->setFocus();
}

void ArrayEl::grtxt_KeyPress(int keyAscii)
{
    if (keyAscii != kKeyEnter || !grtxt->isEnabled())
    {
        return;
    }
    GridTable& t = grid1Table_;
    // The table may have changed since the editor opened, so the cell is checked against its
    // present size; outside it the text is dropped and the editor still closes.
    if (t.Row >= 1 && t.Col >= 1 && t.Row < t.Rows() && t.Col < t.Columns())
    {
        t.SetText(t.Row, t.Col, ToUtf8(grtxt->text()));
        if (QTableWidgetItem* item = Grid1->item(t.Row, t.Col))
        {
            const QSignalBlocker blocker(Grid1);
            item->setText(grtxt->text());
        }
    }
    grtxt->setEnabled(false);
    grtxt->hide();
    Grid1->setFocus();
}

// Returning true consumes the event. StripEvent has first call, even when no table is shown;
// without a table the rest goes on untouched.
bool ArrayEl::eventFilter(QObject* watched, QEvent* event)
{
    if (StripEvent(watched, event))
    {
        return true;
    }
    if (!TableShown())
    {
        return QWidget::eventFilter(watched, event);
    }
    Prompts& ask = context_.Platform.Ask;
    // Enter ends the editor here, before the key can reach the grid and open it again.
    if (watched == grtxt && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
        {
            grtxt_KeyPress(kKeyEnter);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == Grid1 && event->type() == QEvent::KeyPress)
    {
        const auto* key = static_cast<QKeyEvent*>(event);
        bool handled = true;
        if (key->key() == Qt::Key_Delete)
        {
            resivo::Grid1_KeyDown(grid1Table_, ask, kKeyDelete);
        }
        else if (key->key() == Qt::Key_Backspace)
        {
            resivo::Grid1_KeyPress(grid1Table_, ask, kKeyBackspace);
        }
        else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        {
            // Returns at once, because opening the editor changes no cell and the grid needs no
            // rebuild.
            Grid1_DblClick();
            return true;
        }
        else if (key->text() == "*" || key->text() == "+" || key->text() == "=")
        {
            resivo::Grid1_KeyPress(grid1Table_, ask, key->text().at(0).toLatin1());
        }
        else
        {
            // Other keys, such as the arrows, go on to the grid's own handling.
            handled = false;
        }
        if (handled)
        {
            ShowGrid1();
            return true;
        }
    }
    if (watched == Grid1->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    {
        // Only the right button gets here, passed on as 2. Consuming the press keeps the view from
        // changing the selection that the command works on.
        resivo::Grid1_MouseDown(grid1Table_, ask, 2);
        ShowGrid1();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace resivo
