/*
 * Shows the line picker and forwards its events: a handler runs a CoordProcedures step on state_,
 * and MostraStato then copies the label, the new list entries and the status text to the widgets.
 * Mostra keeps a single picker through a QPointer, which turns null when the window is destroyed,
 * so the next call makes a new one.
 */
#include "view3d/ui/Coord.h"

#include "common/Error.h"
#include "platform/Twips.h"
#include "platform/ui/QtText.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace resivo
{

namespace
{

QRect Pixels(double left, double top, double width, double height)
{
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

} // namespace

Coord::Coord(ProgramContext& context, StatusBar& infoSB, QWidget* parent)
    : QWidget(parent), context_(context), infoSB_(infoSB)
{
    setWindowTitle("Line coordinate");
    Command1 = new QPushButton("Select", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(Pixels(100, 100, 1000, 300));
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(Pixels(1200, 100, 6000, 300));
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    MostraStato();
}

Coord* Coord::Mostra(QPointer<Coord>& picker, ProgramContext& context, MdiFrame& frame,
                     StatusBar& infoSB)
{
    if (picker == nullptr)
    {
        picker = new Coord(context, infoSB);
        QMdiSubWindow* sub = frame.AddChild(picker, "", MdiFrame::ChildRole::Tool);
        sub->resize(TwipsToPixels(5400), TwipsToPixels(3600));
    }
    // Once AddChild has wrapped the picker its parent is the sub-window; the cast gives null if it
    // sits anywhere else, and nothing is activated then.
    auto* sub = qobject_cast<QMdiSubWindow*>(picker->parentWidget());
    if (sub != nullptr)
    {
        sub->show();
        frame.Area()->setActiveSubWindow(sub);
    }
    return picker;
}

void Coord::Command1_Click()
{
    procedures_.Command1_Click();
    MostraStato();
}

void Coord::List1_Click()
{
    // The procedure takes no argument and works on the state, so the row goes there first;
    // currentRow is -1 when no item is current.
    state_.ListIndex = List1->currentRow();
    try
    {
        procedures_.List1_Click();
    }
    catch (const RuntimeError& e)
    {
        // A number beyond the range picks nothing.
        state_.InfoSBPanel1 = e.what();
    }
    MostraStato();
}

void Coord::MostraStato()
{
    Label1->setText(ToQString(state_.Label1));
    const int shown = List1->count();
    // Only entries past the shown count are added: with 3 shown and 5 held, entries 3 and 4. This
    // relies on the state's list growing at its end.
    for (std::size_t k = static_cast<std::size_t>(shown); k < state_.List1.size(); ++k)
    {
        List1->addItem(ToQString(state_.List1[k]));
    }
    if (state_.InfoSBPanel1)
    {
        infoSB_.SetText(1, *state_.InfoSBPanel1);
        // Cleared once shown, so a later refresh does not write the old text over a newer one.
        state_.InfoSBPanel1.reset();
    }
}

void Coord::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const PostoLista posto =
        CoordProcedures::Form_Resize(PixelsToTwips(width()), PixelsToTwips(height()));
    List1->setGeometry(Pixels(posto.Left, posto.Top, posto.Width, posto.Height));
}

void Coord::closeEvent(QCloseEvent* event)
{
    procedures_.Form_Unload();
    MostraStato();
    event->accept();
}

} // namespace resivo
