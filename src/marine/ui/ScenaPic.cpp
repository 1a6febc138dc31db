/*
 * Shows the scene's picture with its markers on top and turns raw Qt mouse events into signals,
 * either for a marker or for the bare picture. Painting and hit testing walk the same kPools order
 * in opposite directions, so the marker seen on top is the one that answers. A press on a marker
 * keeps the pointer for it until the release, and a click above a depth marker waits on
 * clickTimer_ so that a double click can still cancel it. The scene is only borrowed; while none
 * is set, no marker is drawn or hit.
 */
#include "marine/ui/ScenaPic.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <array>

namespace resivo
{

namespace
{

constexpr std::array kPools = {Pool::CableLbl, Pool::gpslbl, Pool::ptlbl, Pool::dptlbl};

// Red sits in the lowest byte and blue in the third: 0x0000FF is pure red, 0xFF0000 pure blue.
QColor ColourOf(Colour c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

ScenaPic::ScenaPic(QWidget* parent) : QWidget(parent), picture_(1, 1)
{
    // update() only schedules a repaint, so several changes to the picture can end in one paint
    // event.
    picture_.SetChangedHandler([this] { update(); });
    // Tells Qt not to erase the background first; the image then has to cover the whole widget,
    // which resizeEvent sees to.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking Qt sends moves only while a button is down, and plain hovering would go
    // unreported.
    setMouseTracking(true);
    clickTimer_.setSingleShot(true);
    connect(&clickTimer_, &QTimer::timeout, this,
            [this] { emit MarkerClick(clickPool_, clickIndex_); });
}

const PoolMarcatori* ScenaPic::PoolOf(Pool pool) const
{
    if (scene_ == nullptr)
    {
        return nullptr;
    }
    switch (pool)
    {
    case Pool::CableLbl:
        return &scene_->CableLbl;
    case Pool::gpslbl:
        return &scene_->gpslbl;
    case Pool::ptlbl:
        return &scene_->ptlbl;
    case Pool::dptlbl:
        return &scene_->dptlbl;
    }
    return nullptr;
}

// An index outside the pool gives an empty rectangle, which contains no point, so a release tested
// against it is not taken for a click.
QRect ScenaPic::MarkerRect(Pool pool, std::int32_t index) const
{
    const PoolMarcatori* p = PoolOf(pool);
    if (p == nullptr || index < 1 || index > p->Count())
    {
        return {};
    }
    const Marcatore& m = p->Elementi[static_cast<std::size_t>(index)];
    return QRect(m.Left, m.Top, p->Width, p->Height);
}

bool ScenaPic::MarkerOf(Pool pool, const QPoint& at, std::int32_t& index) const
{
    const PoolMarcatori* p = PoolOf(pool);
    if (p == nullptr)
    {
        return false;
    }
    // Later markers are painted over earlier ones, so the search runs from the last to the first.
    // On a miss the caller's index stays as it was.
    for (std::int32_t i = p->Count(); i >= 1; --i)
    {
        const Marcatore& m = p->Elementi[static_cast<std::size_t>(i)];
        if (m.Visible && QRect(m.Left, m.Top, p->Width, p->Height).contains(at))
        {
            index = i;
            return true;
        }
    }
    return false;
}

bool ScenaPic::MarkerAt(const QPoint& at, Pool& pool, std::int32_t& index) const
{
    for (Pool candidate : kPools)
    {
        if (MarkerOf(candidate, at, index))
        {
            pool = candidate;
            return true;
        }
    }
    return false;
}

void ScenaPic::FlushClick()
{
    if (clickTimer_.isActive())
    {
        // Stopped before the signal goes out, so the timeout cannot send the same click again.
        clickTimer_.stop();
        emit MarkerClick(clickPool_, clickIndex_);
    }
}

void ScenaPic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture_.Image());
    // The markers are drawn bottom to top, so the hit test's first is the one seen.
    for (auto it = kPools.rbegin(); it != kPools.rend(); ++it)
    {
        const PoolMarcatori* p = PoolOf(*it);
        if (p == nullptr)
        {
            continue;
        }
        for (std::int32_t i = 1; i <= p->Count(); ++i)
        {
            const Marcatore& m = p->Elementi[static_cast<std::size_t>(i)];
            if (!m.Visible)
            {
                continue;
            }
            const QRect box(m.Left, m.Top, p->Width, p->Height);
            painter.setPen(ColourOf(m.ForeColor));
            if (*it == Pool::CableLbl)
            {
                painter.setBrush(ColourOf(m.ForeColor));
                // A 12 by 12 marker gives a side of 8 and a radius of 4; the hit test still uses
                // the full rectangle.
                const int side = std::min(p->Width, p->Height) - 4;
                painter.drawEllipse(box.center(), side / 2, side / 2);
                painter.setBrush(Qt::NoBrush);
            }
            else
            {
                painter.drawText(box.adjusted(-2, -2, 2, 2), Qt::AlignCenter,
                                 QString::fromStdString(p->Caption));
            }
        }
    }
}

void ScenaPic::resizeEvent(QResizeEvent*)
{
    picture_.Resize(width(), height());
}

void ScenaPic::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Pool pool;
    std::int32_t index = 0;
    // pool has a value only after a hit, which is why the test below looks at onMarker first.
    const bool onMarker = MarkerAt(at, pool, index);
    // A held click stays held while the press may still become a double click on it.
    if (!onMarker || pool != clickPool_ || index != clickIndex_)
    {
        FlushClick();
    }
    if (onMarker)
    {
        onMarker_ = true;
        pressedPool_ = pool;
        pressedIndex_ = index;
        emit MarkerDown(pool, index, ButtonCode(event->button()), ShiftCode(event->modifiers()));
        return;
    }
    emit MouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void ScenaPic::mouseMoveEvent(QMouseEvent* event)
{
    // A drag that began on a marker is not reported to the picture as a move.
    if (onMarker_)
    {
        return;
    }
    const QPoint at = event->position().toPoint();
    emit MouseMove(ButtonCode(event->buttons()), ShiftCode(event->modifiers()),
                   static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void ScenaPic::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (onMarker_)
    {
        onMarker_ = false;
        const bool afterDouble = afterDouble_;
        // The flag covers just the release that ends a double click, so it is cleared here for the
        // next one.
        afterDouble_ = false;
        const int button = ButtonCode(event->button());
        emit MarkerUp(pressedPool_, pressedIndex_, button, ShiftCode(event->modifiers()));
        // The rectangle is looked up after MarkerUp has been sent, so a marker that its handler
        // moved or removed is judged by its present place.
        if (button == 1 && !afterDouble && MarkerRect(pressedPool_, pressedIndex_).contains(at))
        {
            // An older click still waiting goes out first, which keeps the clicks in the order
            // they were made.
            FlushClick();
            std::int32_t depth = 0;
            if (pressedPool_ != Pool::dptlbl && MarkerOf(Pool::dptlbl, at, depth))
            {
                // A depth marker lies under this one: the click may begin a double click
                // meant for it, so it waits for the double-click time.
                clickPool_ = pressedPool_;
                clickIndex_ = pressedIndex_;
                clickTimer_.start(QApplication::doubleClickInterval());
            }
            else
            {
                emit MarkerClick(pressedPool_, pressedIndex_);
            }
        }
        return;
    }
    emit MouseUp(ButtonCode(event->button()), ShiftCode(event->modifiers()),
                 static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void ScenaPic::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Pool pool = Pool::dptlbl;
    std::int32_t index = 0;
    const bool left = event->button() == Qt::LeftButton;
    if (left && MarkerOf(Pool::dptlbl, at, index))
    {
        // The depth markers alone act on a double click, so theirs wins over a marker on
        // top; the click held back at its first release is dropped.
        clickTimer_.stop();
    }
    else
    {
        FlushClick();
        if (!left || !MarkerAt(at, pool, index))
        {
            // Qt sends the double-click event in place of the second press, so here it is handled
            // as an ordinary press.
            mousePressEvent(event);
            return;
        }
    }
    // The release that follows belongs to the marker but is no second click.
    onMarker_ = true;
    afterDouble_ = true;
    pressedPool_ = pool;
    pressedIndex_ = index;
    emit MarkerDblClick(pool, index);
}

bool ScenaPic::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
    {
        auto* help = static_cast<QHelpEvent*>(event);
        Pool pool;
        std::int32_t index = 0;
        if (MarkerAt(help->pos(), pool, index))
        {
            const PoolMarcatori* p = PoolOf(pool);
            // The rectangle given last makes Qt hide the tip once the pointer leaves this marker.
            QToolTip::showText(
                help->globalPos(),
                QString::fromStdString(p->Elementi[static_cast<std::size_t>(index)].ToolTip), this,
                MarkerRect(pool, index));
        }
        else
        {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace resivo
