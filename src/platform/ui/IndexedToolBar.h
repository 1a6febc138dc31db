#pragma once

#include <QAction>
#include <QIcon>
#include <QToolBar>

#include <string>
#include <vector>

namespace resivo
{

/// A toolbar whose buttons are numbered from 1 in the order they were added; separators
/// count as buttons that carry no command. Button indices outside 1..ButtonCount raise the
/// subscript error.
class IndexedToolBar : public QToolBar
{
    Q_OBJECT

public:
    explicit IndexedToolBar(const QString& title, QWidget* parent = nullptr);

    /// Adds a button; returns its index.
    int AddButton(const QIcon& icon, const std::string& toolTip);
    /// Adds a separator; returns its index.
    int AddSeparator();
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    QAction* Button(int index) const;

signals:
    /// A button was pressed: its 1-based index.
    void ButtonClick(int index);

private:
    std::vector<QAction*> buttons_;
};

} // namespace resivo
