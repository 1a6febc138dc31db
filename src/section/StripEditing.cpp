/*
 * Lets the user move electrodes on the topography strip by dragging their markers or by typing
 * coordinates. A drag runs from EL_MouseDown through EL_MouseMove, which hands the new corner to
 * PicTom_MouseMove, to EL_MouseUp, which stores the result. The steps share the selected
 * electrode, the grab offset and the moved flag in the data set, so they depend on that order.
 * Typing starts with EL_DblClick, which leaves the electrode number in CEtxtTag, and ends in
 * CEtxt_KeyPress, which reads it back and updates record, marker and limits.
 */
#include "section/StripEditing.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <optional>
#include <string_view>
#include <utility>

namespace resivo
{

namespace
{

constexpr const char* kFormatoCoordinata = "##0.0#";
// LimitiDati items of the line's end, its lowest and its highest elevation.
constexpr int kFineLinea = 8;
constexpr int kQuotaMinima = 9;
constexpr int kQuotaMassima = 10;

// Both halves are needed: the callers that pass this test go on to read or place the marker, and
// several also index Elettrodi with the same number.
bool Loaded(SectionWindow& section, int e)
{
    const DataSet& ds = section.Data();
    return section.HasMarker(e) && ds.Elettrodi.Contains({e});
}

// Leggi takes this same layout apart, so the semicolon and the brackets must change in both places
// together.
std::string Coordinate(double x, double z)
{
    return "(" + FormatPattern(x, kFormatoCoordinata) + ";" + FormatPattern(z, kFormatoCoordinata) +
           ")";
}

// Clearing the selection as well as the flag keeps later pointer moves over the strip from
// dragging the marker on.
void EndGesture(StripWindow& window)
{
    DataSet& ds = window.Section().Data();
    ds.ElettrodoSelezionato = 0;
    ds.PresaX = 0.0f;
    ds.PresaY = 0.0f;
    ds.ElettrodoSpostato = false;
    ds.LabelPS.Visible = false;
    window.ShowStrip();
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
    {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The electrode edited in CEtxt and its new coordinates; nothing when the text or the
// electrode does not give them.
struct Modifica
{
    int Elettrodo = 0;
    float X = 0.0f;
    float Z = 0.0f;
};

// Outer blanks go first, then at most one bracket at each end, so "(12.5;3)" and "12.5;3" both
// give X 12.5 and Z 3. A text such as "(;3)" is refused because nothing stands before the
// semicolon.
std::optional<Modifica> Leggi(const DataSet& ds, int k, std::string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '(')
    {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.back() == ')')
    {
        text.remove_suffix(1);
    }
    const std::size_t p = text.find(';');
    if (p == std::string_view::npos || p == 0)
    {
        return std::nullopt;
    }
    Modifica m;
    m.Elettrodo = k;
    m.X = ToSingle(LeadingNumber(text.substr(0, p)));
    m.Z = ToSingle(LeadingNumber(text.substr(p + 1)));
    if (k < ds.PrimoElettrodo || k > ds.UltimoElettrodo)
    {
        return std::nullopt;
    }
    return m;
}

} // namespace

void ElettrodiGraficiNUmerici(StripWindow& window)
{
    SectionWindow& section = window.Section();
    const DataSet& ds = section.Data();
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        if (section.HasMarker(e))
        {
            MarkerPlace place = window.Marker(e);
            // Position and colour travel unchanged in the same record, and a second call restores
            // the first state.
            std::swap(place.Caption, place.Tag);
            section.PlaceMarker(e, place);
        }
    }
}

void EL_MouseDown(StripWindow& window, int index, int /*button*/, int /*shift*/, double x, double z)
{
    SectionWindow& section = window.Section();
    if (!Loaded(section, index))
    {
        return;
    }
    DataSet& ds = section.Data();
    ds.ElettrodoSelezionato = static_cast<std::int16_t>(index);
    ds.PresaX = static_cast<float>(x);
    ds.PresaY = static_cast<float>(z);
}

void EL_MouseMove(StripWindow& window, int index, int button, int shift, double x, double z)
{
    SectionWindow& section = window.Section();
    const DataSet& ds = section.Data();
    if (button != 1 || ds.ElettrodoSelezionato <= 0 || !Loaded(section, index))
    {
        return;
    }
    // The offset was stored in single precision, so the new one is narrowed before comparing;
    // otherwise a still pointer could count as a move.
    if (static_cast<float>(x) == ds.PresaX && static_cast<float>(z) == ds.PresaY)
    {
        return;
    }
    const MarkerPlace place = window.Marker(index);
    // The pointer offset is relative to the marker, so only its change since the press shifts the
    // corner: corner 10, grabbed at 0.5, pointer now at 1.5, gives 11.
    PicTom_MouseMove(window, button, shift, place.Left + (x - ds.PresaX),
                     place.Top + (z - ds.PresaY));
}

void PicTom_MouseMove(StripWindow& window, int button, int /*shift*/, double x, double z)
{
    SectionWindow& section = window.Section();
    DataSet& ds = section.Data();
    const Picture& strip = section.PicTom();
    EtichettaStriscia& label = ds.LabelPS;
    label.Caption = Coordinate(x, z);
    const MarkerSize size = window.LabelSize(label.Caption);
    const double w = size.Width;
    const double h = size.Height;
    const double sl = strip.ScaleLeft();
    const double sw = strip.ScaleWidth();
    const double st = strip.ScaleTop();
    // Centred on the pointer, then pushed back at either end. With a strip from 0 to 100 and a
    // label 20 wide, x 95 gives left 80 and x 4 gives left 0.
    double left = x - w / 2;
    if (sl + sw < x + w / 2)
    {
        left = sl + sw - w;
    }
    else if (x - w / 2 < sl)
    {
        left = sl;
    }
    double top = 0.0;
    if (ds.DatiCrossHole)
    {
        top = z + 1.5 * h > st ? z + h / 2 : z - 1.5 * h;
    }
    else
    {
        top = z + 1.5 * h > st ? z - h / 2 : z + 1.5 * h;
    }
    label.Left = static_cast<float>(left);
    label.Top = static_cast<float>(top);
    label.Visible = true;
    window.ShowStrip();

    // Set again only if a marker really moves below, so EL_MouseUp stores nothing when the last
    // move placed none.
    ds.ElettrodoSpostato = false;
    const int k = ds.ElettrodoSelezionato;
    if (button == 1 && k > 0 && Loaded(section, k))
    {
        MarkerPlace place = window.Marker(k);
        place.Left = x;
        place.Top = z;
        section.PlaceMarker(k, place);
        ds.ElettrodoSpostato = true;
    }
}

void EL_MouseUp(StripWindow& window, int /*index*/, int button, int /*shift*/)
{
    SectionWindow& section = window.Section();
    DataSet& ds = section.Data();
    const int k = ds.ElettrodoSelezionato;
    if (button == 1 && k > 0 && ds.ElettrodoSpostato && Loaded(section, k))
    {
        MarkerPlace place = window.Marker(k);
        const MarkerSize size = section.ELSize(k);
        DatiElettrodo& el = ds.Elettrodi(k);
        // The marker is placed by its top-left corner and z grows upwards, hence plus half the
        // width and minus half the height: corner (10, 5) with size 0.4 by 0.2 stores 10.2 and
        // 4.9.
        el.Progressiva = static_cast<float>(place.Left + size.Width / 2);
        el.Z = static_cast<float>(place.Top - size.Height / 2);
        el.Mark = 1;
        place.Red = true;
        section.PlaceMarker(k, place);
        section.SetMarkerVisible(k, true);
    }
    EndGesture(window);
}

void PicTom_MouseDown(StripWindow& window, int button)
{
    // With no selection, a left-button move that starts on the bare strip updates the label but
    // drags nothing.
    window.Section().Data().ElettrodoSelezionato = 0;
    if (button == 2)
    {
        window.PopupElecTools();
    }
}

void PicTom_MouseUp(StripWindow& window)
{
    window.Section().Data().LabelPS.Visible = false;
    window.ShowStrip();
}

void EL_DblClick(StripWindow& window, int index)
{
    SectionWindow& section = window.Section();
    if (!Loaded(section, index))
    {
        return;
    }
    DataSet& ds = section.Data();
    const DatiElettrodo& el = ds.Elettrodi(index);
    const Picture& strip = section.PicTom();
    const double width = window.CEtxtWidth();
    const double right = strip.ScaleLeft() + strip.ScaleWidth();
    // The box starts at the electrode if it fits. With the right edge at 100 and a width of 15, X
    // 80 stays at 80, while X 90 is pulled back to 85.
    const double left = right > width + el.X ? el.X : right - width;
    window.SetKeyPreview(false);
    ds.CEtxtTag = SignedText(index);
    window.ShowCEtxt(Coordinate(el.X, el.Z), left, el.Z);
}

void CEtxt_GotFocus(StripWindow& window)
{
    window.SetKeyPreview(false);
}

void CEtxt_LostFocus(StripWindow& window)
{
    window.SetKeyPreview(true);
}

void CEtxt_KeyPress(StripWindow& window, int keyAscii)
{
    SectionWindow& section = window.Section();
    DataSet& ds = section.Data();
    try
    {
        // Read before the key is examined, so any key selects the electrode of the Tag; a
        // conversion that throws here leaves the selection as it was.
        const std::int16_t k = ToInt16(LeadingNumber(ds.CEtxtTag));
        ds.ElettrodoSelezionato = k;
        if (keyAscii != kTastoInvio)
        {
            ds.QuotaMassima = ds.LimitiDati.At(kQuotaMassima);
            return;
        }
        const std::optional<Modifica> m = Leggi(ds, k, window.CEtxtText());
        if (!m || !Loaded(section, k))
        {
            window.FocusCEtxt();
            ds.QuotaMassima = ds.LimitiDati.At(kQuotaMassima);
            return;
        }
        DatiElettrodo& el = ds.Elettrodi(k);
        el.X = m->X;
        el.Z = m->Z;
        el.Mark = 1;
        MarkerPlace place = window.Marker(k);
        const MarkerSize size = section.ELSize(k);
        // The inverse of the centre computed in EL_MouseUp: the typed point becomes the marker's
        // centre, so the corner lies half a size up and to the left.
        place.Top = el.Z + size.Height / 2;
        place.Left = el.X - size.Width / 2;
        place.Red = true;
        section.PlaceMarker(k, place);
        window.HideCEtxt();
        float& lowest = ds.LimitiDati.At(kQuotaMinima);
        float& highest = ds.LimitiDati.At(kQuotaMassima);
        // The range only widens here: with limits 10 and 20, Z 25 raises the highest to 25, and a
        // later Z 15 leaves it there.
        lowest = el.Z < lowest ? el.Z : lowest;
        highest = el.Z > highest ? el.Z : highest;
        // Taken from the last electrode whichever one was edited, after its X has been stored, and
        // before the strip is laid out again.
        ds.LimitiDati.At(kFineLinea) = ToSingle(ds.Elettrodi.At(ds.UltimoElettrodo).X);
        window.DisegnaTopografia();
        ds.QuotaMassima = highest;
    }
    catch (const RuntimeError&)
    {
        // A Tag or a number that does not fit ends the key quietly, the box open.
    }
}

} // namespace resivo
