#include "platform/ui/StatusBar.h"

#include "common/Error.h"
#include "platform/Twips.h"
#include "platform/ui/QtText.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace resivo
{

namespace
{

/// A panel label that reports a click.
class PanelLabel : public QLabel
{
public:
    PanelLabel(QWidget* parent, std::function<void()> clicked)
        : QLabel(parent), clicked_(std::move(clicked))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        {
            clicked_();
        }
    }

private:
    std::function<void()> clicked_;
};

} // namespace

StatusBar::StatusBar(QWidget* parent) : QFrame(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addStretch(1);
}

int StatusBar::AddPanel(const StatusPanelSpec& spec)
{
    const int index = PanelCount() + 1;
    Panel panel;
    panel.Label = new PanelLabel(this, [this, index] { emit PanelClick(index); });
    panel.Label->setText(ToQString(spec.Text));
    panel.Label->setToolTip(ToQString(spec.ToolTip));
    panel.Label->setTextFormat(Qt::PlainText);
    panel.Label->setMargin(2);
    panel.WidthTwips = spec.WidthTwips;
    panel.Bevel = spec.Bevel;
    panel.Stretch = spec.Stretch;
    auto* box = static_cast<QHBoxLayout*>(layout());
    // Before the closing stretch, which keeps fixed panels to the left.
    box->insertWidget(box->count() - 1, panel.Label, spec.Stretch ? 1 : 0);
    if (spec.Stretch)
    {
        box->setStretch(box->count() - 1, 0);
    }
    panels_.push_back(panel);
    Apply(panels_.back());
    return index;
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
    const int pixels = TwipsToPixels(panel.WidthTwips);
    if (panel.Stretch)
    {
        panel.Label->setMinimumWidth(pixels);
        panel.Label->setMaximumWidth(QWIDGETSIZE_MAX);
        panel.Label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    else
    {
        panel.Label->setFixedWidth(pixels);
    }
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
}

std::string StatusBar::Text(int index) const
{
    return ToUtf8(At(index).Label->text());
}

void StatusBar::SetText(int index, const std::string& text)
{
    At(index).Label->setText(ToQString(text));
}

std::string StatusBar::ToolTip(int index) const
{
    return ToUtf8(At(index).Label->toolTip());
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

QLabel* StatusBar::PanelWidget(int index) const
{
    return At(index).Label;
}

} // namespace resivo
