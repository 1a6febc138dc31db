#include "platform/ui/MdiFrame.h"

#include "platform/ui/QtText.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariant>

namespace resivo
{

namespace
{

constexpr const char* kTagProperty = "resivoTag";

// Hands the activation back to the child active before a tool window when that window is
// hidden while active: the area keeps a hidden child as its current one until the window
// system moves the focus, and the commands would find no window to act on.
class ActivationBackOnHide : public QObject
{
public:
    ActivationBackOnHide(QMdiSubWindow* window, QMdiArea* area) : QObject(window), area_(area)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous() &&
            area_->currentSubWindow() == watched)
        {
            const QList<QMdiSubWindow*> history =
                area_->subWindowList(QMdiArea::ActivationHistoryOrder);
            for (auto it = history.rbegin(); it != history.rend(); ++it)
            {
                if (*it != watched && !(*it)->isHidden())
                {
                    area_->setActiveSubWindow(*it);
                    break;
                }
            }
        }
        return false;
    }

private:
    QMdiArea* area_;
};

} // namespace

MdiFrame::MdiFrame(QWidget* parent) : QMainWindow(parent), area_(new QMdiArea(this))
{
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(area_, 1);
    setCentralWidget(central);
    // A tool window's activation has run once the area says which child is active.
    connect(area_, &QMdiArea::subWindowActivated, this,
            [this] { area_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false); });
}

MdiFrame::~MdiFrame()
{
    // The area outlives this part of the frame (the widget base deletes it later) and still
    // tells of its children's activations while they go: nothing of the frame may answer.
    disconnect(area_, nullptr, this, nullptr);
}

void MdiFrame::DockTop(QWidget* bar)
{
    static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(topBars_++, bar);
}

void MdiFrame::DockBottom(QWidget* bar)
{
    centralWidget()->layout()->addWidget(bar);
}

QMdiSubWindow* MdiFrame::AddChild(QWidget* widget, const std::string& tag, ChildRole role)
{
    SetTag(widget, tag);
    auto* window = new QMdiSubWindow;
    window->setWidget(widget);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (role == ChildRole::Tool)
    {
        // The area restores every maximised child when another one is about to be activated,
        // and then maximises that one. This handler runs first (the area connects its own
        // when the window is added below) and asks the area to leave the states alone; the
        // request ends with the activation.
        connect(window, &QMdiSubWindow::aboutToActivate, area_,
                [area = area_]
                { area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true); });
        new ActivationBackOnHide(window, area_);
    }
    area_->addSubWindow(window);
    return window;
}

std::vector<MdiFrame::ChildEntry> MdiFrame::Children() const
{
    std::vector<ChildEntry> children;
    for (QMdiSubWindow* window : area_->subWindowList(QMdiArea::CreationOrder))
    {
        const QWidget* widget = window->widget();
        children.push_back(
            {window, Tag(widget), ToUtf8(widget ? widget->windowTitle() : window->windowTitle())});
    }
    return children;
}

QWidget* MdiFrame::ActiveChild() const
{
    // The area's current child, also while another top-level window (a question box, the
    // splash) has the focus; a hidden child (the configuration form) is not active.
    QMdiSubWindow* window = area_->currentSubWindow();
    return window != nullptr && !window->isHidden() ? window->widget() : nullptr;
}

QMenu* MdiFrame::CreateWindowMenu(const QString& caption)
{
    auto* menu = new QMenu(caption, this);
    menu->setObjectName("Window");
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowMenu(menu); });
    return menu;
}

void MdiFrame::FillWindowMenu(QMenu* menu)
{
    menu->clear();
    QMdiSubWindow* active = area_->activeSubWindow();
    int number = 1;
    for (const ChildEntry& child : Children())
    {
        // A hidden child (the configuration form between uses) is not offered.
        if (child.Window->isHidden())
        {
            continue;
        }
        QAction* action =
            menu->addAction(QString("&%1 %2").arg(number++).arg(ToQString(child.Caption)));
        action->setCheckable(true);
        action->setChecked(child.Window == active);
        QPointer<QMdiSubWindow> window = child.Window;
        connect(action, &QAction::triggered, this,
                [this, window]
                {
                    if (window)
                    {
                        area_->setActiveSubWindow(window);
                    }
                });
    }
}

std::string MdiFrame::Tag(const QWidget* widget)
{
    return widget ? ToUtf8(widget->property(kTagProperty).toString()) : std::string();
}

void MdiFrame::SetTag(QWidget* widget, const std::string& tag)
{
    widget->setProperty(kTagProperty, ToQString(tag));
}

} // namespace resivo
