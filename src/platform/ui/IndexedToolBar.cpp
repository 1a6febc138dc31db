/*
 * Keeps buttons and separators in one list, whose positions plus one are the indices that callers
 * and click signals use.
 */
#include "platform/ui/IndexedToolBar.h"

#include "common/Error.h"
#include "platform/ui/QtText.h"

namespace resivo
{

IndexedToolBar::IndexedToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent)
{
    setMovable(false);
}

int IndexedToolBar::AddButton(const QIcon& icon, const std::string& toolTip)
{
    // Taken before the push, so the third entry gets 3; the handler keeps its own copy.
    const int index = ButtonCount() + 1;
    QAction* action = addAction(icon, ToQString(toolTip));
    action->setToolTip(ToQString(toolTip));
    connect(action, &QAction::triggered, this, [this, index] { emit ButtonClick(index); });
    buttons_.push_back(action);
    return index;
}

int IndexedToolBar::AddSeparator()
{
    buttons_.push_back(addSeparator());
    // The separator is already in the list, so the count is its index.
    return ButtonCount();
}

QAction* IndexedToolBar::Button(int index) const
{
    if (index < 1 || index > ButtonCount())
    {
        Raise(ErrorKind::SubscriptOutOfRange, "toolbar button " + std::to_string(index));
    }
    return buttons_[static_cast<std::size_t>(index - 1)];
}

} // namespace resivo
