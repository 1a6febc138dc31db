#pragma once

#include <QFrame>
#include <QLabel>

#include <optional>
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
    /// Width in twips (15 per pixel): the panel's width while its text fits in it; a longer
    /// text widens it, and a bar short of room narrows it (its text then elided).
    int WidthTwips = 1440;
    PanelBevel Bevel = PanelBevel::Inset;
    /// The panel takes the room the fixed panels leave (at least its width).
    bool Stretch = false;
};

/// A status bar of clickable panels numbered from 1. Panel indices outside 1..PanelCount
/// raise the subscript error. A panel asks for its design width, or for the width of the
/// longest text it has shown when that is wider; when the bar has less room than its panels
/// ask for, they shrink and cut their texts short with an ellipsis, and the panel's tooltip
/// then holds the whole text. The bar never asks for more than a few pixels per panel.
class StatusBar : public QFrame
{
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);

    /// Adds a panel at the right end; returns its index.
    int AddPanel(const StatusPanelSpec& spec);
    int PanelCount() const { return static_cast<int>(panels_.size()); }

    /// The text the panel shows.
    std::string Text(int index) const;
    /// Shows `text`; while the panel holds a notice, the text waits and shows when the notice
    /// goes (the last text set in the meantime).
    void SetText(int index, const std::string& text);
    /// Shows `text` and keeps it until the user next presses a key or a mouse button anywhere
    /// in the program: the texts set meanwhile wait until then.
    void SetNotice(int index, const std::string& text);
    /// Whether a panel still holds a notice.
    bool NoticeHeld() const;
    /// The user acted (a key, a click, or a command of the menus, the toolbar or a bar's
    /// panel): every held notice goes and the last text set meanwhile shows.
    void ReleaseNotices();
    /// The panel asks from now on for the room of `longest` (at least its design width),
    /// whatever text it shows, so that the panels beside it keep their place as its text
    /// changes; a longer text is cut short with an ellipsis.
    void SetLongestText(int index, const std::string& longest);
    /// The panel's text is never cut short when the bar is short of room: the other panels
    /// give up theirs first.
    void SetKeptWhole(int index, bool whole);
    std::string ToolTip(int index) const;
    void SetToolTip(int index, const std::string& toolTip);
    int WidthTwips(int index) const;
    void SetWidthTwips(int index, int twips);
    PanelBevel Bevel(int index) const;
    void SetBevel(int index, PanelBevel bevel);
    /// Makes the panel an on/off switch: inset (on) it is drawn in the selection colours, so
    /// that its state shows at a glance; raised (off) as any panel.
    void SetToggle(int index, bool toggle);
    /// Whether the panel is a switch drawn as on.
    bool ShownOn(int index) const;

    /// The panel's widget, for tests and layout.
    QLabel* PanelWidget(int index) const;
    /// A wrapping bar puts the panels that do not fit on further rows rather than narrowing
    /// them, and asks for the height of its rows (heightForWidth).
    void SetWrapping(bool wrap);
    /// The rows the panels take at the bar's present width.
    int RowCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    /// Whether the panel shows its text cut short, for want of room.
    bool Elided(int index) const;
    /// The tooltip the panel shows now: its own, and the whole text while that is cut short.
    std::string ShownToolTip(int index) const;

signals:
    /// A panel was clicked (button released over it): its 1-based index.
    void PanelClick(int index);
    /// The height the bar asks for is no longer its height (a wrapping bar gained or lost a
    /// row, or the panels' text height changed).
    void HeightChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    /// Watches the program's input while a notice is held.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Panel
    {
        QLabel* Label = nullptr;
        int WidthTwips = 0;
        PanelBevel Bevel = PanelBevel::Inset;
        bool Stretch = false;
        /// The panel shows a notice until the user's next key or click.
        bool Held = false;
        /// The last text set while the notice was held.
        std::optional<QString> Deferred;
        bool Toggle = false;
        /// The panel's text is never cut short: the others give up room first.
        bool KeptWhole = false;
    };

    Panel& At(int index);
    const Panel& At(int index) const;
    void Apply(const Panel& panel);
    /// Places the panels for the bar's width, after a change of text, width or bevel.
    void Arrange();
    void Changed();
    int RowHeight() const;
    /// The panels (0-based) of each row at `width`.
    std::vector<std::vector<int>> Rows(int width) const;
    /// The widths of a row's panels in `room` pixels (without the spacing).
    std::vector<int> RowWidths(const std::vector<int>& row, int room) const;

    std::vector<Panel> panels_;
    bool wrap_ = false;
};

} // namespace resivo
