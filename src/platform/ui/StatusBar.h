#pragma once

#include <QFrame>
#include <QLabel>

#include <string>
#include <vector>

namespace resivo
{

/// The look of a status-bar panel: 1 inset, 2 raised (0 flat).
enum class PanelBevel
{
    None = 0,
    Inset = 1,
    Raised = 2,
};

/// The design values of one panel.
struct StatusPanelSpec
{
    std::string Text;
    std::string ToolTip;
    /// Width in twips (15 per pixel).
    int WidthTwips = 1440;
    PanelBevel Bevel = PanelBevel::Inset;
    /// The panel takes the room the fixed panels leave (at least its width).
    bool Stretch = false;
};

/// A status bar of clickable panels numbered from 1. Panel indices outside 1..PanelCount
/// raise the subscript error.
class StatusBar : public QFrame
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);

    /// Adds a panel at the right end; returns its index.
    int AddPanel(const StatusPanelSpec& spec);
    int PanelCount() const { return static_cast<int>(panels_.size()); }

    std::string Text(int index) const;
    void SetText(int index, const std::string& text);
    std::string ToolTip(int index) const;
    void SetToolTip(int index, const std::string& toolTip);
    int WidthTwips(int index) const;
    void SetWidthTwips(int index, int twips);
    PanelBevel Bevel(int index) const;
    void SetBevel(int index, PanelBevel bevel);

    /// The panel's widget, for tests and layout.
    QLabel* PanelWidget(int index) const;

signals:
    /// A panel was clicked (button released over it): its 1-based index.
    void PanelClick(int index);

private:
    struct Panel
    {
        QLabel* Label = nullptr;
        int WidthTwips = 0;
        PanelBevel Bevel = PanelBevel::Inset;
        bool Stretch = false;
    };

    Panel& At(int index);
    const Panel& At(int index) const;
    void Apply(const Panel& panel);

    std::vector<Panel> panels_;
};

} // namespace resivo
