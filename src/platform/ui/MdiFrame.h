#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <string>
#include <vector>

namespace resivo
{

/// A main window holding child windows in an MDI area, with a "Window" menu that lists the
/// children and activates the one chosen. Each child carries a tag, the text by which the
/// command routing tells the kinds of child apart.
class MdiFrame : public QMainWindow
{
    Q_OBJECT

public:
    explicit MdiFrame(QWidget* parent = nullptr);
    ~MdiFrame() override;

    QMdiArea* Area() const { return area_; }

    /// Docks a bar above the area (below the bars docked before) or below it.
    void DockTop(QWidget* bar);
    void DockBottom(QWidget* bar);

    /// How a child's activation treats the other children. A document follows the area's
    /// rule: activated while another child is maximised, it is maximised in that one's place
    /// and the other is restored. A tool window (a form shown and hidden beside the
    /// documents) comes up at its own size and leaves every other child as it is.
    enum class ChildRole
    {
        Document,
        Tool
    };

    /// Puts a widget into the area as a child window with a tag; the frame owns it and
    /// deletes it when it closes.
    QMdiSubWindow* AddChild(QWidget* widget, const std::string& tag,
                            ChildRole role = ChildRole::Document);

    /// One child window as the routing sees it.
    struct ChildEntry
    {
        QMdiSubWindow* Window = nullptr;
        std::string Tag;
        std::string Caption;
    };
    /// The children in the order they were created.
    std::vector<ChildEntry> Children() const;
    /// The widget of the active child (the area's current one, also while another top-level
    /// window has the focus), or nullptr when none is active or it is hidden.
    QWidget* ActiveChild() const;

    /// Makes the "Window" menu with this caption; it is filled with the children each time
    /// it opens. The caller places it in the menu bar.
    QMenu* CreateWindowMenu(const QString& caption);

    /// The tag of a child's widget ("" when it has none).
    static std::string Tag(const QWidget* widget);
    static void SetTag(QWidget* widget, const std::string& tag);

private:
    void FillWindowMenu(QMenu* menu);

    QMdiArea* area_;
    int topBars_ = 0;
};

} // namespace resivo
