#include "platform/ui/StatusBar.h"

#include "common/Error.h"
#include "platform/Twips.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace resivo
{

namespace
{

/// Room between a panel's frame and its text, each side, in pixels (besides the margin).
constexpr int kTextPadding = 2;
/// Room around the panels and between them, in pixels.
constexpr int kBarMargin = 2;
constexpr int kBarSpacing = 2;

/// A panel label that reports a click, asks for the room its text needs and cuts the text
/// short with an ellipsis when it gets less.
class PanelLabel : public QLabel
{
public:
    PanelLabel(QWidget* parent, std::function<void()> clicked)
        : QLabel(parent), clicked_(std::move(clicked))
    {
    }

    /// The width the panel asks for while its text fits: the design width.
    void SetDesignWidth(int pixels)
    {
        designWidth_ = pixels;
        updateGeometry();
    }

    /// Shows `text`; the panel asks from now on for room for the longest text it has shown,
    /// so that a read-out that changes as the pointer moves does not make the bar jump.
    void SetPanelText(const QString& text)
    {
        setText(text);
        if (!fixed_)
        {
            widestText_ = std::max(widestText_, fontMetrics().horizontalAdvance(text));
        }
        updateGeometry();
        update();
    }

    /// From now on the panel asks for room for `longest` (or its design width when that is
    /// wider) whatever it shows: its width no longer follows its texts.
    void SetLongestText(const QString& longest)
    {
        fixed_ = true;
        longest_ = longest;
        updateGeometry();
    }

    /// Whether the panel's width no longer follows its texts (SetLongestText).
    bool Fixed() const { return fixed_; }

    /// Where a text cut short loses its characters: at its end, or in its middle (a file's
    /// name keeps its start and its end).
    void SetElideMode(Qt::TextElideMode mode)
    {
        elideMode_ = mode;
        update();
    }

    /// The room the panel's text asks for when the bar is short of room: the present text,
    /// or the longest expected one for a panel whose width does not follow its texts.
    int TextRoom() const
    {
        return fixed_ ? Chrome() + fontMetrics().horizontalAdvance(longest_) : TextWidthNeeded();
    }

    /// The width that shows the present text whole.
    int TextWidthNeeded() const { return Chrome() + fontMetrics().horizontalAdvance(text()); }

    bool Elided() const { return fontMetrics().horizontalAdvance(text()) > TextRect().width(); }

    QString ShownToolTip() const
    {
        if (!Elided())
        {
            return toolTip();
        }
        return toolTip().isEmpty() ? text() : toolTip() + "\n" + text();
    }

    QSize sizeHint() const override
    {
        const int text = fixed_ ? TextRoom() : widestText_ + Chrome();
        return {std::max(designWidth_, text), QLabel::sizeHint().height()};
    }

    QSize minimumSizeHint() const override
    {
        return {Chrome() + fontMetrics().horizontalAdvance(QStringLiteral("\u2026")),
                QLabel::minimumSizeHint().height()};
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ToolTip && Elided())
        {
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), ShownToolTip(), this);
            return true;
        }
        return QLabel::event(e);
    }

    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        const QRect r = TextRect();
        painter.setPen(palette().color(foregroundRole()));
        // Text that fits is drawn as it is: the ellipsis only where Elided says so.
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                         Elided() ? fontMetrics().elidedText(text(), elideMode_, r.width())
                                  : text());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        {
            clicked_();
        }
    }

private:
    /// Frame, margin and padding on both sides, and a pixel for the rounding of advances.
    int Chrome() const { return 2 * (frameWidth() + margin() + kTextPadding) + 1; }

    QRect TextRect() const
    {
        const int inset = margin() + kTextPadding;
        return contentsRect().adjusted(inset, 0, -inset - 1, 0);
    }

    std::function<void()> clicked_;
    int designWidth_ = 0;
    int widestText_ = 0;
    bool fixed_ = false;
    QString longest_;
    Qt::TextElideMode elideMode_ = Qt::ElideRight;
};

PanelLabel* AsPanel(QLabel* label)
{
    return static_cast<PanelLabel*>(label);
}

const PanelLabel* AsPanel(const QLabel* label)
{
    return static_cast<const PanelLabel*>(label);
}

} // namespace

StatusBar::StatusBar(QWidget* parent) : QFrame(parent) {}

int StatusBar::AddPanel(const StatusPanelSpec& spec)
{
    const int index = PanelCount() + 1;
    Panel panel;
    panel.Label = new PanelLabel(this, [this, index] { emit PanelClick(index); });
    panel.Label->setTextFormat(Qt::PlainText);
    panel.Label->setMargin(2);
    AsPanel(panel.Label)->SetPanelText(ToQString(spec.Text));
    panel.Label->setToolTip(ToQString(spec.ToolTip));
    panel.WidthTwips = spec.WidthTwips;
    panel.Bevel = spec.Bevel;
    panel.Stretch = spec.Stretch;
    panel.Label->show();
    panels_.push_back(panel);
    Apply(panels_.back());
    return index;
}

void StatusBar::SetWrapping(bool wrap)
{
    wrap_ = wrap;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
    Changed();
}

int StatusBar::RowHeight() const
{
    int h = 0;
    for (const Panel& panel : panels_)
    {
        h = std::max(h, panel.Label->sizeHint().height());
    }
    return h;
}

std::vector<std::vector<int>> StatusBar::Rows(int width) const
{
    const int room = std::max(width - 2 * kBarMargin, 1);
    std::vector<std::vector<int>> rows(1);
    int used = 0;
    for (int i = 0; i < PanelCount(); ++i)
    {
        const int w = panels_[static_cast<std::size_t>(i)].Label->sizeHint().width();
        const int needed = rows.back().empty() ? w : used + kBarSpacing + w;
        if (wrap_ && !rows.back().empty() && needed > room)
        {
            rows.emplace_back();
            used = w;
        }
        else
        {
            used = needed;
        }
        rows.back().push_back(i);
    }
    return rows;
}

namespace
{

/// Takes `deficit` pixels off `widths`, each giving its share of what it has above `floor`;
/// the rounding's leftover comes off the last ones that can still give.
void Narrow(std::vector<int>& widths, const std::vector<int>& floor, int deficit)
{
    int giving = 0;
    for (std::size_t k = 0; k < widths.size(); ++k)
    {
        giving += widths[k] - floor[k];
    }
    deficit = std::min(deficit, giving);
    if (deficit <= 0)
    {
        return;
    }
    const std::vector<int> before = widths;
    for (std::size_t k = 0; k < widths.size(); ++k)
    {
        widths[k] -=
            static_cast<int>(static_cast<long long>(deficit) * (before[k] - floor[k]) / giving);
    }
    int over = deficit;
    for (std::size_t k = 0; k < widths.size(); ++k)
    {
        over -= before[k] - widths[k];
    }
    for (std::size_t k = widths.size(); k-- > 0 && over > 0;)
    {
        const int give = std::min(over, widths[k] - floor[k]);
        widths[k] -= give;
        over -= give;
    }
}

} // namespace

std::vector<int> StatusBar::RowWidths(const std::vector<int>& row, int room) const
{
    std::vector<int> widths;
    std::vector<int> texts;
    std::vector<int> least;
    int total = 0;
    for (int i : row)
    {
        const QLabel* label = panels_[static_cast<std::size_t>(i)].Label;
        widths.push_back(label->sizeHint().width());
        least.push_back(label->minimumSizeHint().width());
        if (panels_[static_cast<std::size_t>(i)].KeptWhole)
        {
            least.back() =
                std::min(widths.back(), std::max(least.back(), AsPanel(label)->TextWidthNeeded()));
        }
        texts.push_back(std::clamp(AsPanel(label)->TextRoom(), least.back(), widths.back()));
        total += widths.back();
    }
    // The stretching panel, while its text is cut short, takes the room that the panels of
    // fixed width right after it hold beyond their present texts: what it takes they give, so
    // the panels before and after them keep their places whatever the texts.
    const auto stretched = [&](std::vector<int> w)
    {
        for (std::size_t k = 0; k < row.size(); ++k)
        {
            if (!panels_[static_cast<std::size_t>(row[k])].Stretch)
            {
                continue;
            }
            const int wanted =
                AsPanel(panels_[static_cast<std::size_t>(row[k])].Label)->TextWidthNeeded();
            if (w[k] < wanted)
            {
                std::vector<int> floor = w;
                for (std::size_t j = k + 1;
                     j < row.size() &&
                     AsPanel(panels_[static_cast<std::size_t>(row[j])].Label)->Fixed();
                     ++j)
                {
                    const QLabel* fixed = panels_[static_cast<std::size_t>(row[j])].Label;
                    floor[j] =
                        std::min(w[j], std::max(least[j], AsPanel(fixed)->TextWidthNeeded()));
                }
                const int before = std::accumulate(w.begin(), w.end(), 0);
                Narrow(w, floor, wanted - w[k]);
                w[k] += before - std::accumulate(w.begin(), w.end(), 0);
            }
            break;
        }
        return w;
    };
    const int spare = room - total;
    if (spare >= 0)
    {
        // The stretching panel takes what the others leave.
        for (std::size_t k = 0; k < row.size(); ++k)
        {
            if (panels_[static_cast<std::size_t>(row[k])].Stretch)
            {
                widths[k] += spare;
                break;
            }
        }
        return stretched(widths);
    }
    // Short of room: the panels give up the room they have beyond their texts first, and
    // only then cut their texts short.
    const int beyondTexts = total - std::accumulate(texts.begin(), texts.end(), 0);
    if (-spare <= beyondTexts)
    {
        Narrow(widths, texts, -spare);
        return stretched(widths);
    }
    // The longest texts are cut first: every panel is held to one common width (the most
    // that fits), short texts below it stay whole.
    const auto capped = [&](int cap)
    {
        int sum = 0;
        for (std::size_t k = 0; k < texts.size(); ++k)
        {
            sum += std::max(least[k], std::min(texts[k], cap));
        }
        return sum;
    };
    int lo = 0;
    int hi = *std::max_element(texts.begin(), texts.end());
    while (lo < hi)
    {
        const int mid = (lo + hi + 1) / 2;
        if (capped(mid) <= room)
        {
            lo = mid;
        }
        else
        {
            hi = mid - 1;
        }
    }
    for (std::size_t k = 0; k < texts.size(); ++k)
    {
        widths[k] = std::max(least[k], std::min(texts[k], lo));
    }
    return stretched(widths);
}

void StatusBar::Arrange()
{
    const int rowHeight = RowHeight();
    int y = kBarMargin;
    for (const std::vector<int>& row : Rows(width()))
    {
        const int room =
            width() - 2 * kBarMargin - kBarSpacing * (static_cast<int>(row.size()) - 1);
        const std::vector<int> widths = RowWidths(row, room);
        int x = kBarMargin;
        for (std::size_t k = 0; k < row.size(); ++k)
        {
            panels_[static_cast<std::size_t>(row[k])].Label->setGeometry(x, y, widths[k],
                                                                         rowHeight);
            x += widths[k] + kBarSpacing;
        }
        y += rowHeight + kBarSpacing;
    }
}

void StatusBar::Changed()
{
    updateGeometry();
    Arrange();
    const int wanted = wrap_ ? heightForWidth(width()) : sizeHint().height();
    if (wanted != height())
    {
        emit HeightChanged();
    }
}

QSize StatusBar::sizeHint() const
{
    int w = 2 * kBarMargin;
    for (const Panel& panel : panels_)
    {
        w += panel.Label->sizeHint().width() + kBarSpacing;
    }
    return {w, RowHeight() + 2 * kBarMargin};
}

QSize StatusBar::minimumSizeHint() const
{
    int w = 0;
    for (const Panel& panel : panels_)
    {
        const int least = panel.Label->minimumSizeHint().width();
        w = wrap_ ? std::max(w, least) : w + least + kBarSpacing;
    }
    return {w + 2 * kBarMargin, RowHeight() + 2 * kBarMargin};
}

bool StatusBar::hasHeightForWidth() const
{
    return wrap_;
}

int StatusBar::heightForWidth(int width) const
{
    const int rows = static_cast<int>(Rows(width).size());
    return rows * RowHeight() + (rows - 1) * kBarSpacing + 2 * kBarMargin;
}

int StatusBar::RowCount() const
{
    return static_cast<int>(Rows(width()).size());
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    Arrange();
}

bool StatusBar::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
    {
        Changed();
        return true;
    }
    return QFrame::event(event);
}

StatusBar::Panel& StatusBar::At(int index)
{
    if (index < 1 || index > PanelCount())
    {
        Raise(ErrorKind::SubscriptOutOfRange, "status-bar panel " + std::to_string(index));
    }
    return panels_[static_cast<std::size_t>(index - 1)];
}

const StatusBar::Panel& StatusBar::At(int index) const
{
    return const_cast<StatusBar*>(this)->At(index);
}

void StatusBar::Apply(const Panel& panel)
{
    AsPanel(panel.Label)->SetDesignWidth(TwipsToPixels(panel.WidthTwips));
    // Panels shrink below what they ask for only when the bar is short of room; the
    // stretching panel takes what the others leave.
    panel.Label->setSizePolicy(panel.Stretch ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                               QSizePolicy::Preferred);
    // The stretching panel shows what the others leave room for, such as a file's name: cut
    // short, its text keeps its start and its end.
    AsPanel(panel.Label)->SetElideMode(panel.Stretch ? Qt::ElideMiddle : Qt::ElideRight);
    switch (panel.Bevel)
    {
    case PanelBevel::None:
        panel.Label->setFrameStyle(QFrame::NoFrame);
        break;
    case PanelBevel::Inset:
        panel.Label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case PanelBevel::Raised:
        panel.Label->setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    }
    if (panel.Toggle)
    {
        // A sunken frame alone hardly differs from a raised one: a switch that is on takes
        // the selection colours.
        const bool on = panel.Bevel == PanelBevel::Inset;
        QPalette colours = palette();
        if (on)
        {
            colours.setColor(QPalette::Window, colours.color(QPalette::Highlight));
            colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
        }
        panel.Label->setPalette(colours);
        panel.Label->setAutoFillBackground(on);
    }
    Changed();
}

std::string StatusBar::Text(int index) const
{
    return ToUtf8(At(index).Label->text());
}

void StatusBar::SetText(int index, const std::string& text)
{
    Panel& panel = At(index);
    if (panel.Held)
    {
        panel.Deferred = ToQString(text);
        return;
    }
    AsPanel(panel.Label)->SetPanelText(ToQString(text));
    Changed();
}

void StatusBar::SetNotice(int index, const std::string& text)
{
    Panel& panel = At(index);
    panel.Held = false;
    panel.Deferred.reset();
    SetText(index, text);
    panel.Held = true;
    // Watched from the next turn of the event loop: the key or the click that led to the
    // notice is still being delivered and must not take it away.
    QTimer::singleShot(0, this,
                       [this]
                       {
                           if (NoticeHeld())
                           {
                               qApp->installEventFilter(this);
                           }
                       });
}

bool StatusBar::NoticeHeld() const
{
    return std::any_of(panels_.begin(), panels_.end(), [](const Panel& p) { return p.Held; });
}

void StatusBar::ReleaseNotices()
{
    if (!NoticeHeld())
    {
        return;
    }
    qApp->removeEventFilter(this);
    for (Panel& panel : panels_)
    {
        if (!panel.Held)
        {
            continue;
        }
        panel.Held = false;
        if (panel.Deferred)
        {
            AsPanel(panel.Label)->SetPanelText(*panel.Deferred);
            panel.Deferred.reset();
        }
    }
    Changed();
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        if (NoticeHeld())
        {
            ReleaseNotices();
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void StatusBar::SetLongestText(int index, const std::string& text)
{
    AsPanel(At(index).Label)->SetLongestText(ToQString(text));
    Changed();
}

std::string StatusBar::ToolTip(int index) const
{
    return ToUtf8(At(index).Label->toolTip());
}

void StatusBar::SetKeptWhole(int index, bool whole)
{
    At(index).KeptWhole = whole;
    Changed();
}

void StatusBar::SetToolTip(int index, const std::string& toolTip)
{
    At(index).Label->setToolTip(ToQString(toolTip));
}

int StatusBar::WidthTwips(int index) const
{
    return At(index).WidthTwips;
}

void StatusBar::SetWidthTwips(int index, int twips)
{
    Panel& panel = At(index);
    panel.WidthTwips = twips;
    Apply(panel);
}

PanelBevel StatusBar::Bevel(int index) const
{
    return At(index).Bevel;
}

void StatusBar::SetBevel(int index, PanelBevel bevel)
{
    Panel& panel = At(index);
    panel.Bevel = bevel;
    Apply(panel);
}

void StatusBar::SetToggle(int index, bool toggle)
{
    Panel& panel = At(index);
    panel.Toggle = toggle;
    if (!toggle)
    {
        panel.Label->setPalette(palette());
        panel.Label->setAutoFillBackground(false);
    }
    Apply(panel);
}

bool StatusBar::ShownOn(int index) const
{
    const Panel& panel = At(index);
    return panel.Toggle && panel.Bevel == PanelBevel::Inset && panel.Label->autoFillBackground();
}

QLabel* StatusBar::PanelWidget(int index) const
{
    return At(index).Label;
}

bool StatusBar::Elided(int index) const
{
    return AsPanel(At(index).Label)->Elided();
}

std::string StatusBar::ShownToolTip(int index) const
{
    return ToUtf8(AsPanel(At(index).Label)->ShownToolTip());
}

} // namespace resivo
