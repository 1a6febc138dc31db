/*
 * Turns Qt mouse and key events, and notices from the colour scales, into the button, key and
 * shift codes and picture coordinates that the section's handlers expect. ConnectSectionMouse must
 * run first: it creates the event filter that WatchLabel installs on each user label. The window's
 * handlers then pass Section() and the translated values to the resivo procedures. In the other
 * direction, ShowPointerLabels copies the label and rectangle state kept in ds_ onto the widgets.
 */
#include "dataset/ui/ArrayEl.h"

#include "platform/ui/QtText.h"
#include "section/SectionMouse.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace resivo
{

namespace
{

// Key codes of the window's key handlers: F1..F16 are 112..127, letters their capitals.
int KeyCode(int qtKey)
{
    // Qt numbers its function keys consecutively, so F5 gives 112 + 4 = 116. Other keys pass
    // unchanged, which suits letters because Qt's letter codes are already the capitals' codes.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F16)
    {
        return 112 + (qtKey - Qt::Key_F1);
    }
    return qtKey;
}

// Hands presses and double-clicks on the user labels rhoc to the window's label handlers.
class RhocEvents : public QObject
{
public:
    // The window becomes the QObject parent and so deletes the filter.
    explicit RhocEvents(ArrayEl& window) : QObject(&window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only mouse events look at the labels (other events reach here while the window
        // is being destroyed).
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick)
        {
            return false;
        }
        const auto found = std::find(window_.rhoc.begin(), window_.rhoc.end(), watched);
        // Slot 0 is not a user label, and end() means the object is not in the list; both let the
        // event carry on as usual.
        if (found == window_.rhoc.begin() || found == window_.rhoc.end())
        {
            return false;
        }
        const int index = static_cast<int>(found - window_.rhoc.begin());
        if (event->type() == QEvent::MouseButtonPress)
        {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The press arrives relative to the label and is moved to PicBlock's pixels before
            // conversion to picture units: a press at (5, 3) on a label placed at (100, 40)
            // becomes (105, 43). mapTo requires PicBlock to be an ancestor of the label.
            const QPoint at = (*found)->mapTo(window_.PicBlock, mouse->position().toPoint());
            const Picture& picture = window_.PicBlock->Surface();
            // The mask keeps the two lowest button bits, so a code of 7 arrives as 3.
            window_.rhoc_MouseDown(index, ButtonCode(mouse->buttons() | mouse->button()) & 3,
                                   ShiftCode(mouse->modifiers()), picture.FromPixelX(at.x()),
                                   picture.FromPixelY(at.y()));
            // Returning true ends the event here, so the label does not handle it as well.
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick)
        {
            // Qt sends the first click as an ordinary press, so rhoc_MouseDown has already run for
            // this label.
            window_.rhoc_DblClick(index);
            return true;
        }
        return false;
    }

private:
    ArrayEl& window_;
};

// Hands the active scale's ScaleChange to the window; the other scales' notices are not its.
class LsceEvents : public ScalaColoriEvents
{
public:
    explicit LsceEvents(ArrayEl& window) : window_(window) {}

    void ScaleChange(std::int16_t index, ScaleChangeCode action) override
    {
        // All the scales share this listener, so the index tells the active one from the rest;
        // LSCE may be null when none is active.
        if (window_.LSCE != nullptr && window_.LSCE->Index() == index)
        {
            window_.LSCE_ScaleChange(index, action);
        }
    }

private:
    ArrayEl& window_;
};

} // namespace

void ArrayEl::ConnectSectionMouse()
{
    // Without tracking, moves would arrive only while a button is held; without click focus, the
    // picture would not get keys after a click.
    PicBlock->setMouseTracking(true);
    PicBlock->setFocusPolicy(Qt::ClickFocus);
    Shape1->setFrameShape(QFrame::Box);
    // The outline and the two pointer labels lie over the picture and would otherwise take the
    // mouse events meant for it.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QLabel* label : {Rholbl, GeoLbl})
    {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        label->setPalette(palette);
    }
    rhocEvents_ = new RhocEvents(*this);
    lsceEvents_ = std::make_unique<LsceEvents>(*this);
    for (ScalaColori& scale : ScaleColori)
    {
        // The scales get a plain pointer while the window owns the listener, so it must stay alive
        // as long as they can send notices.
        scale.SetListener(lsceEvents_.get());
    }
    connect(PicBlock, &PictureBox::MouseMoveShift, this, &ArrayEl::PicBlock_MouseMove);
    // Keys are translated before the handler sees them; mouse moves need no translation and are
    // connected directly.
    connect(PicBlock, &PictureBox::KeyDown, this,
            [this](int key, int shift) { PicBlock_KeyDown(KeyCode(key), shift); });
}

// Call after ConnectSectionMouse, which creates the filter. The white set here shows only while
// the label's background is filled, which ShowLabelBackground switches.
void ArrayEl::WatchLabel(QLabel* label)
{
    label->installEventFilter(rhocEvents_);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    label->setPalette(palette);
}

void ArrayEl::ShowPointerLabels()
{
    const Picture& picture = PicBlock->Surface();
    const auto show = [&picture](QLabel* label, const EtichettaStriscia& state)
    {
        label->setText(ToQString(state.Caption));
        // The size depends on the text, so this has to follow setText.
        label->adjustSize();
        label->move(picture.ToPixelX(state.Left), picture.ToPixelY(state.Top));
        label->setVisible(state.Visible);
        label->raise();
    };
    show(Rholbl, ds_.Rholbl);
    show(GeoLbl, ds_.GeoLbl);
    const DataSet::Rettangolo& r = ds_.Shape1;
    const QPoint a(picture.ToPixelX(r.Left), picture.ToPixelY(r.Top));
    const QPoint b(picture.ToPixelX(r.Left + r.Width), picture.ToPixelY(r.Top + r.Height));
    // Width or Height may be negative: Left 80 with Width -30 gives corners at 80 and 50, which
    // normalized() puts in order. Without it the rectangle would be invalid and the outline would
    // not show.
    Shape1->setGeometry(QRect(a, b).normalized());
    Shape1->setVisible(r.Visible);
}

void ArrayEl::PicBlock_MouseDown(int button, int shift, double x, double y)
{
    resivo::PicBlock_MouseDown(Section(), button, shift, x, y);
}

void ArrayEl::PicBlock_MouseMove(int button, int shift, double x, double y)
{
    resivo::PicBlock_MouseMove(Section(), button, shift, x, y);
}

void ArrayEl::PicBlock_MouseUp(int button, int shift, double x, double y)
{
    resivo::PicBlock_MouseUp(Section(), button, shift, x, y);
}

void ArrayEl::PicBlock_DblClick()
{
    resivo::PicBlock_DblClick(Section());
}

void ArrayEl::PicBlock_KeyDown(int keyCode, int shift)
{
    resivo::PicBlock_KeyDown(Section(), keyCode, shift);
}

void ArrayEl::rhoc_DblClick(int index)
{
    resivo::rhoc_DblClick(Section(), index);
}

void ArrayEl::rhoc_MouseDown(int index, int button, int shift, double x, double y)
{
    resivo::rhoc_MouseDown(Section(), index, button, shift, x, y);
}

void ArrayEl::LSCE_ScaleChange(std::int16_t index, ScaleChangeCode code)
{
    resivo::LSCE_ScaleChange(Section(), index, code);
}

} // namespace resivo
