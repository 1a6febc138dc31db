// The view settings of the data-set window and the electrode editing on its topography strip.
#include "dataset/ui/ArrayEl.h"

#include "platform/ui/QtText.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <array>
#include <cmath>

namespace resivo
{

namespace
{

// Red sits in the low byte, as Marker relies on when it compares this with MarkerColour.
constexpr Colour kRosso = 0x0000FF;

// Packs the buttons into bits: left 1, right 2, both 3. A middle button alone gives 0.
int Buttons(Qt::MouseButtons buttons)
{
    return ((buttons & Qt::LeftButton) != 0 ? 1 : 0) + ((buttons & Qt::RightButton) != 0 ? 2 : 0);
}

// Shift counts 1, Control 2 and Alt 4, so Shift with Alt gives 5.
int Keys(Qt::KeyboardModifiers modifiers)
{
    return ((modifiers & Qt::ShiftModifier) != 0 ? 1 : 0) +
           ((modifiers & Qt::ControlModifier) != 0 ? 2 : 0) +
           ((modifiers & Qt::AltModifier) != 0 ? 4 : 0);
}

} // namespace

/// The data-set window as the strip's electrode editing sees it.
class ArrayElStrip : public StripWindow
{
public:
    explicit ArrayElStrip(ArrayEl& w) : w_(w) {}

    SectionWindow& Section() override { return w_.Section(); }
    // Widget pixels become the strip's user units here, so the electrode editing never handles
    // pixel positions.
    MarkerPlace Marker(int e) const override
    {
        const QLabel* marker = w_.EL.at(static_cast<std::int16_t>(e));
        const Picture& strip = w_.PicTom->Surface();
        MarkerPlace place;
        place.Left = strip.FromPixelX(marker->x());
        place.Top = strip.FromPixelY(marker->y());
        place.ToolTip = ToUtf8(marker->toolTip());
        place.Caption = ToUtf8(marker->text());
        place.Tag = ToUtf8(marker->property("Tag").toString());
        place.Red = w_.MarkerColour(e) == kRosso;
        return place;
    }
    // Measures by writing the caption into the window's Label and letting it resize, so each call
    // overwrites that label's text. The magnitude is taken because a conversion can carry the sign
    // of the axis direction.
    MarkerSize LabelSize(const std::string& caption) const override
    {
        w_.Label->setText(ToQString(caption));
        w_.Label->adjustSize();
        const Picture& strip = w_.PicTom->Surface();
        return {std::abs(strip.PixelsToUserX(w_.Label->width())),
                std::abs(strip.PixelsToUserY(w_.Label->height()))};
    }
    void ShowStrip() override { w_.ShowStrip(); }
    std::string CEtxtText() const override { return ToUtf8(w_.CEtxt->text()); }
    double CEtxtWidth() const override
    {
        return std::abs(w_.PicTom->Surface().PixelsToUserX(w_.CEtxt->width()));
    }
    // Setting the focus can raise the FocusIn that StripEvent passes to CEtxt_GotFocus, so text
    // and position are in place before it. Raising the box keeps it above the markers, which are
    // children of the same picture.
    void ShowCEtxt(const std::string& text, double left, double top) override
    {
        const Picture& strip = w_.PicTom->Surface();
        w_.CEtxt->setText(ToQString(text));
        w_.CEtxt->move(strip.ToPixelX(left), strip.ToPixelY(top));
        w_.CEtxt->show();
        w_.CEtxt->raise();
        w_.CEtxt->setFocus();
    }
    void FocusCEtxt() override { w_.CEtxt->setFocus(); }
    // Hiding the box while it has the focus takes the focus away, so CEtxt_LostFocus can run from
    // within this call.
    void HideCEtxt() override { w_.CEtxt->hide(); }
    void SetKeyPreview(bool on) override { w_.keyPreview_ = on; }
    void DisegnaTopografia() override { w_.DisegnaTopografia(false); }
    void PopupElecTools() override
    {
        if (w_.Context().PopupMenu)
        {
            w_.Context().PopupMenu("ElecTools");
        }
    }

private:
    // The window owns this object through strip_, so the reference stays valid as long as the
    // object is in use.
    ArrayEl& w_;
};

// PicTom must exist already, as it becomes the parent of CEtxt and the source of the signals.
// strip_ is made first because every handler connected here dereferences it.
void ArrayEl::BuildStrip()
{
    strip_ = std::make_unique<ArrayElStrip>(*this);
    CEtxt = new QLineEdit(PicTom);
    CEtxt->setObjectName("CEtxt");
    CEtxt->hide();
    CEtxt->installEventFilter(this);
    connect(PicTom, &PictureBox::MouseDown, this,
            [this](int button, double, double) { PicTom_MouseDown(button); });
    connect(PicTom, &PictureBox::MouseMove, this,
            [this](int button, double x, double z) { PicTom_MouseMove(button, x, z); });
    connect(PicTom, &PictureBox::MouseUp, this, [this](int, double, double) { PicTom_MouseUp(); });
}

// Returns true to consume the event and false to let the watched widget handle it as well. CEtxt
// is served first, then the electrode markers.
bool ArrayEl::StripEvent(QObject* watched, QEvent* event)
{
    if (watched == CEtxt)
    {
        switch (event->type())
        {
        // Focus events are passed on after the handler, since the line edit needs them itself, for
        // its cursor among other things.
        case QEvent::FocusIn:
            CEtxt_GotFocus(*strip_);
            return false;
        case QEvent::FocusOut:
            CEtxt_LostFocus(*strip_);
            return false;
        case QEvent::KeyPress:
        {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Qt reports the main Enter key and the one on the number pad as different keys.
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            const QString text = key->text();
            // Keys are handed over as character codes: "a" gives 97, and a key without text, such
            // as an arrow, gives 0. Enter is replaced by kTastoInvio whatever its text.
            CEtxt_KeyPress(enter ? kTastoInvio : (text.isEmpty() ? 0 : text.at(0).unicode()));
            // Only Enter is kept from the line edit; other keys still edit its text, after the
            // handler has seen them.
            return enter;
        }
        default:
            return false;
        }
    }
    auto* marker = qobject_cast<QLabel*>(watched);
    if (marker == nullptr || marker->parentWidget() != PicTom || marker->objectName() != "EL")
    {
        return false;
    }
    // Only the mouse reaches a marker's handlers: every other event (its paints among them)
    // passes without the search for its electrode.
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse == nullptr)
    {
        return false;
    }
    // 0 means that no marker matched, so the keys of EL must not be 0.
    int index = 0;
    for (const auto& [e, label] : EL)
    {
        index = label == marker ? e : index;
    }
    if (index == 0)
    {
        return false;
    }
    // The position is relative to the marker's own corner, not to the strip.
    const QPoint at = mouse->position().toPoint();
    const int shift = Keys(mouse->modifiers());
    switch (event->type())
    {
    // A press or release reports the button that caused it, while a move reports all buttons held.
    // With both held, a move gives 3, and letting go of the left one gives 1, although it is no
    // longer among the held buttons.
    case QEvent::MouseButtonPress:
        EL_MouseDown(index, Buttons(mouse->button()), shift, at.x(), at.y());
        return true;
    case QEvent::MouseMove:
        EL_MouseMove(index, Buttons(mouse->buttons()), shift, at.x(), at.y());
        return true;
    case QEvent::MouseButtonRelease:
        EL_MouseUp(index, Buttons(mouse->button()), shift);
        return true;
    // Qt sends this in place of the second press, so EL_MouseDown sees only the first click, but
    // the release after it still reaches EL_MouseUp.
    case QEvent::MouseButtonDblClick:
        EL_DblClick(index);
        return true;
    default:
        return false;
    }
}

// The offsets within the marker are converted as lengths, not as strip positions. The resivo::
// prefix is needed here and below, because the member hides the free function of the same name.
void ArrayEl::EL_MouseDown(int index, int button, int shift, int px, int py)
{
    const Picture& strip = PicTom->Surface();
    resivo::EL_MouseDown(*strip_, index, button, shift, strip.PixelsToUserX(px),
                         strip.PixelsToUserY(py));
}

void ArrayEl::EL_MouseMove(int index, int button, int shift, int px, int py)
{
    const Picture& strip = PicTom->Surface();
    resivo::EL_MouseMove(*strip_, index, button, shift, strip.PixelsToUserX(px),
                         strip.PixelsToUserY(py));
}

// The release goes through RedrawAfterElectrodeEdit, so a click that moves no electrode does not
// cause its redraw.
void ArrayEl::EL_MouseUp(int index, int button, int shift)
{
    RedrawAfterElectrodeEdit([&] { resivo::EL_MouseUp(*strip_, index, button, shift); });
}

void ArrayEl::EL_DblClick(int index)
{
    resivo::EL_DblClick(*strip_, index);
}

void ArrayEl::PicTom_MouseDown(int button)
{
    resivo::PicTom_MouseDown(*strip_, button);
}

void ArrayEl::PicTom_MouseMove(int button, double x, double z)
{
    resivo::PicTom_MouseMove(*strip_, button, 0, x, z);
}

void ArrayEl::PicTom_MouseUp()
{
    resivo::PicTom_MouseUp(*strip_);
}

void ArrayEl::CEtxt_KeyPress(int keyAscii)
{
    RedrawAfterElectrodeEdit([&] { resivo::CEtxt_KeyPress(*strip_, keyAscii); });
}

// Runs the edit between two snapshots of the electrode coordinates and redraws only when they
// differ. The edit is called before this returns, so callers may capture their locals by
// reference.
void ArrayEl::RedrawAfterElectrodeEdit(const std::function<void()>& edit)
{
    const auto places = [this]
    {
        std::vector<std::array<double, 4>> p;
        for (int e = ds_.Elettrodi.Lower(); e <= ds_.Elettrodi.Upper(); ++e)
        {
            const DatiElettrodo& el = ds_.Elettrodi(e);
            p.push_back({el.X, el.Progressiva, el.Z, el.ZB});
        }
        return p;
    };
    const auto before = places();
    edit();
    // The comparison is exact: an X going from 10 to 10.001 redraws, and so does a change in the
    // number of electrodes.
    if (places() == before)
    {
        return;
    }
    // The edit's own word stays in the general status bar, not the drawing's "Plot OK".
    const std::string said = infoSB_ ? infoSB_->Text(1) : std::string();
    DisegnaTopografia(false);
    if (ds_.SezioneVisibile)
    {
        DisegnaSezione();
    }
    if (infoSB_)
    {
        infoSB_->SetText(1, said);
    }
}

// Carries out the redraws that a settings function asked for. The flags are independent, so
// several can apply in one call, in this fixed order.
void ArrayEl::Ridisegna(const ViewRedraws& redraws)
{
    if (redraws.Strip)
    {
        DisegnaTopografia(false);
    }
    if (redraws.Section)
    {
        DisegnaSezione();
    }
    if (redraws.Interactive)
    {
        DisegnaPseudoIAZoom(0);
    }
    if (redraws.Layout)
    {
        RidisponiFinestra();
    }
    // Set last, so the drawings above still run with the previous visibility.
    if (redraws.ShowSectionAfter)
    {
        ds_.SezioneVisibile = true;
    }
}

// This and the similar methods below share one pattern: the free function works on ds_ and answers
// which pictures are out of date, and Ridisegna draws them.
void ArrayEl::PersonalizzaCelle()
{
    Ridisegna(resivo::PersonalizzaCelle(ds_, context_.Platform.Ask, context_.Messaggi));
}

void ArrayEl::VertMirror()
{
    Ridisegna(resivo::VertMirror(ds_));
}

void ArrayEl::HorizMirror()
{
    Ridisegna(resivo::HorizMirror(ds_));
}

// Bypasses Ridisegna because it needs the result of the layout, and acts on the Layout flag alone.
void ArrayEl::ImpostaXZ()
{
    std::array<float, 4> before{};
    for (int i = 0; i < 4; ++i)
    {
        before[static_cast<std::size_t>(i)] = ds_.FinestraXZ.At(i);
    }
    const ViewRedraws redraws = resivo::ImpostaXZ(ds_, context_.Platform.Ask, context_.Messaggi);
    // Scales whose picture the layout cannot make would leave every later layout failing.
    if (redraws.Layout && !RidisponiFinestra())
    {
        // Puts all four scales back: if the second went from 2 to 5, it is 2 again. No further
        // layout is run.
        for (int i = 0; i < 4; ++i)
        {
            ds_.FinestraXZ.At(i) = before[static_cast<std::size_t>(i)];
        }
    }
}

void ArrayEl::ImpostaFormatLR()
{
    Ridisegna(resivo::ImpostaFormatLR(ds_, context_.Platform.Ask));
}

void ArrayEl::ImpostaFormatHR()
{
    Ridisegna(resivo::ImpostaFormatHR(ds_, context_.Platform.Ask));
}

void ArrayEl::ImpostaFattPSx()
{
    Ridisegna(resivo::ImpostaFattPSx(ds_, context_.Platform.Ask));
}

void ArrayEl::ImpostaFattPSz()
{
    Ridisegna(resivo::ImpostaFattPSz(ds_, context_.Platform.Ask));
}

void ArrayEl::OffSetX()
{
    Ridisegna(resivo::OffSetX(ds_, context_.Platform.Ask));
}

void ArrayEl::Offsety()
{
    Ridisegna(resivo::Offsety(ds_, context_.Platform.Ask));
}

void ArrayEl::LabelMinx()
{
    Ridisegna(resivo::LabelMinx(ds_, context_.Platform.Ask));
}

void ArrayEl::LabelMinZ()
{
    Ridisegna(resivo::LabelMinZ(ds_, context_.Platform.Ask));
}

void ArrayEl::ToggleGridX()
{
    Ridisegna(resivo::ToggleGridX(ds_));
}

void ArrayEl::ToggleGridZ()
{
    Ridisegna(resivo::ToggleGridZ(ds_));
}

void ArrayEl::RettangoloTrapezio()
{
    Ridisegna(resivo::RettangoloTrapezio(ds_));
}

void ArrayEl::DrawDepthXZ()
{
    Ridisegna(resivo::DrawDepthXZ(ds_));
}

void ArrayEl::SetPlotFine()
{
    Ridisegna(resivo::SetPlotFine(ds_));
}

void ArrayEl::SetPlotCoarse()
{
    Ridisegna(resivo::SetPlotCoarse(ds_));
}

void ArrayEl::SetPlotFloat()
{
    Ridisegna(resivo::SetPlotFloat(ds_));
}

void ArrayEl::SetPlotFloatFixWater()
{
    Ridisegna(resivo::SetPlotFloatFixWater(ds_));
}

void ArrayEl::TogCoord()
{
    Ridisegna(resivo::TogCoord(ds_));
}

void ArrayEl::SwitchElettrodi()
{
    Ridisegna(resivo::SwitchElettrodi(ds_));
}

// Works through strip_ and returns no ViewRedraws, so Ridisegna has no part in it.
void ArrayEl::ElettrodiGraficiNUmerici()
{
    resivo::ElettrodiGraficiNUmerici(*strip_);
}

void ArrayEl::SetFontSize()
{
    ImagePicture& picture = PicBlock->Surface();
    const std::optional<std::int16_t> size =
        resivo::SetFontSize(ds_, context_.Platform.Ask, picture.Font().Size);
    // No size means that nothing is changed or redrawn.
    if (!size)
    {
        return;
    }
    PictureFont font = picture.Font();
    font.Size = *size;
    picture.SetFont(font);
    // The factor is relative to size 8 and uses the size the picture now holds: 8 gives 1.0 and 12
    // gives 1.5.
    ds_.FattoreFont = static_cast<float>(picture.Font().Size / 8.0);
    DisegnaSezione();
}

void ArrayEl::SetLabelFontSize()
{
    if (resivo::SetLabelFontSize(ds_, context_.Platform.Ask))
    {
        // rhoc must not be empty here. The size comes from ds_, which is read after the call above
        // has succeeded.
        QFont font = rhoc.front()->font();
        font.setPointSizeF(ds_.FontEtichette);
        rhoc.front()->setFont(font);
        DisegnaSezione();
    }
}

void ArrayEl::CopyToClipBoard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(PicBlock->Surface().Image());
}

} // namespace resivo
