#include "platform/ui/MdiFrame.h"

#include "platform/ui/QtText.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QVariant>

namespace resivo
{

namespace
{

constexpr const char* kTagProperty = "resivoTag";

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
}

void MdiFrame::DockTop(QWidget* bar)
{
    static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(topBars_++, bar);
}

void MdiFrame::DockBottom(QWidget* bar)
{
    centralWidget()->layout()->addWidget(bar);
}

QMdiSubWindow* MdiFrame::AddChild(QWidget* widget, const std::string& tag)
{
    SetTag(widget, tag);
    QMdiSubWindow* window = area_->addSubWindow(widget);
    window->setAttribute(Qt::WA_DeleteOnClose);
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
