#include "section/VistaSezione.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "platform/Twips.h"
#include "section/SectionInputs.h"

#include <algorithm>
#include <cmath>

namespace resivo
{

namespace
{

constexpr Colour kBianco = 0xFFFFFF;

float& Elemento(DataSet& ds, int element)
{
    return ds.LimitiDati.At(element + 6);
}

float Elemento(const DataSet& ds, int element)
{
    return ds.LimitiDati.At(element + 6);
}

// Sets a user scale after checking that every value is finite; a zero extent raises too.
void Scala(Picture& picture, double left, double top, double width, double height)
{
    for (double value : {left, top, width, height})
    {
        CheckFinite(value, "picture scale");
    }
    picture.SetScale(ToSingle(left), ToSingle(top), ToSingle(width), ToSingle(height));
}

void ScalaBianca(Picture& picture, double left, double top, double width, double height)
{
    Scala(picture, left, top, width, height);
    picture.Box(left, top, left + width, top + height, kBianco, true);
}

const DatiElettrodo& Elettrodo(const DataSet& ds, int number)
{
    return ds.Elettrodi.At(number);
}

// The pixels that the depth axis's labels and title take left of the axis line: the widest
// label the elevations from the highest to `p` below it can read (a sign, the whole metres
// and two decimals), the label's offsets and the rotated title beside them.
double SpazioEtichetteZ(const Picture& picture, const DataSet& ds, double p)
{
    const double offset = Elemento(ds, 8);
    const double top = static_cast<double>(Elemento(ds, 4)) + offset;
    int widest = 0;
    for (const double v : {top, top - p})
    {
        const std::string text =
            (v < 0.0 ? "-" : "") + FormatPattern(std::trunc(std::abs(v)), "#####0") + "88";
        widest = std::max(widest, picture.TextExtentPixels(text).Width);
    }
    const int w1 = picture.TextExtentPixels("_").Width;
    // The title is a 10-point line turned upright, a quarter again for its leading.
    constexpr double kTitolo = 200.0 / kTwipsPerPixel * 1.25;
    return widest + 1.5 * w1 + std::max(2, w1 / 2) + kTitolo + 2.0;
}

void ModelLayout(SectionWindow& window, double lunghezza)
{
    DataSet& ds = window.Data();
    ds.FattoreZPseudo = 1.0f;
    if (ds.CellePersonalizzate == 0)
    {
        ds.DimCellaZ = ds.PassoMedio;
        ds.DimCellaX = ds.PassoMedio;
    }
    ds.AmpiezzaX = ToSingle(lunghezza);
    if (ds.GrigliaDaFile)
    {
        const DatiElettrodo& first = Elettrodo(ds, ds.PrimoElettrodo);
        ds.DimCellaZ = ToSingle(Divide(std::abs(first.ZB - first.Z), ds.NumRighe));
    }
    const double ze = static_cast<double>(Elemento(ds, 4)) - Elemento(ds, 3);
    ds.AmpiezzaZ = ToSingle(std::abs(ze) + ds.NumRighe * static_cast<double>(ds.DimCellaZ));
    if (ds.DatiPseudoPronti && GridHoldsPseudosection(ds) && ds.PseudoDepth > 0.0f)
    {
        // A pseudosection's rows end at its deepest level below each electrode: its depth
        // axis and its frame end there too, not a row height per row further down.
        ds.AmpiezzaZ = ToSingle(std::abs(ze) + ds.PseudoDepth);
    }
    else if (!GridHoldsPseudosection(ds))
    {
        // A model's cells reach down to its electrodes' bottoms (ZB), which a few rows of
        // cells thinner than the spacing leave deeper than the rows' count says: the frame
        // reaches the deepest, so that no cell lies below the distance axis or on the bar.
        const double highest = Elemento(ds, 4);
        double deepest = 0.0;
        for (std::int32_t e = std::max<std::int32_t>(ds.PrimoElettrodo, ds.Elettrodi.Lower());
             e <= std::min<std::int32_t>(ds.UltimoElettrodo, ds.Elettrodi.Upper()); ++e)
        {
            const double zb = ds.Elettrodi.At(e).ZB;
            if (std::isfinite(zb))
            {
                deepest = std::max(deepest, highest - zb);
            }
        }
        ds.AmpiezzaZ = ToSingle(std::max<double>(std::abs(ds.AmpiezzaZ), deepest));
    }
    const double l = ds.AmpiezzaX;
    const double p = std::abs(ds.AmpiezzaZ);
    double largo = ds.RapportiLayout.At(0);
    const double alto = ds.RapportiLayout.At(1);
    double sinistro = ds.RapportiLayout.At(2);
    const double superiore = ds.RapportiLayout.At(3);
    {
        // The depth axis stands beside the section's first end (a sixtieth of its length
        // for the pseudosection, an eighth of the margin for a model); its labels and its
        // title need the room beyond it, which a narrow picture's margin may not give. That
        // margin then widens (the left one, or the right one in the mirrored view), the
        // other keeping its width.
        const double asse = ds.DatiPseudoPronti ? 1.0 / 60.0 : sinistro / 8.0;
        const double n = Divide(SpazioEtichetteZ(window.PicBlock(), ds, p),
                                std::max(window.PicBlock().PixelWidth(), 1));
        if (n < 0.5)
        {
            const double needed = (asse + n * (largo - sinistro)) / (1.0 - n);
            if (needed > sinistro)
            {
                largo += needed - sinistro;
                if (ds.DirezioneVerticale == 1)
                {
                    sinistro = needed;
                }
            }
        }
    }
    const double top = Elemento(ds, 4) + p * superiore;
    // A model made for a window of the line starts where the window does.
    const auto [first, last] = SectionDistances(ds);
    if (ds.DirezioneVerticale == 1)
    {
        Scala(window.PicBlock(), first - sinistro * l, top, largo * l, -p * alto);
    }
    else
    {
        Scala(window.PicBlock(), last + sinistro * l, top, -largo * l, -p * alto);
    }
}

// Applies new zooms, scrolls and lays out; puts the zooms (and PicBlock's size) back when the
// layout refuses them.
void NuovoZoom(SectionWindow& window, float zoomX, float zoomZ, const TwipsSize* size)
{
    DataSet& ds = window.Data();
    const float oldX = ds.ZoomX;
    const float oldZ = ds.ZoomZ;
    const TwipsSize oldSize = window.PicBlockSize();
    ds.ZoomX = zoomX;
    ds.ZoomZ = zoomZ;
    if (size != nullptr)
    {
        window.SetPicBlockSize(*size);
        window.PicBlock().Cls();
    }
    window.AggiustaFinestra();
    if (!window.RidisponiFinestra())
    {
        ds.ZoomX = oldX;
        ds.ZoomZ = oldZ;
        window.SetPicBlockSize(oldSize);
        window.AggiustaFinestra();
    }
}

// The size dialogue of the two picture-size commands; `fx` and `fz` the margins' factors.
void ImpostaDimensione(SectionWindow& window, const char* title, double fx, double fz)
{
    const TwipsSize block = window.PicBlockSize();
    const double w = RoundHalfEven(block.Width / (kTwipsPerPixel * fx));
    const double h = RoundHalfEven(block.Height / (kTwipsPerPixel * fz));
    const std::string answer =
        window.Ask().InputBox("W x H", title, SignedText(w) + ";" + SignedText(h));
    const std::size_t semicolon = answer.find(';');
    if (answer.empty() || semicolon == std::string::npos)
    {
        return;
    }
    const double newW = RoundHalfEven(LeadingNumber(answer.substr(0, semicolon)));
    const double newH = RoundHalfEven(LeadingNumber(answer.substr(semicolon + 1)));
    const TwipsSize size{newW * kTwipsPerPixel * fx, newH * kTwipsPerPixel * fz};
    const TwipsSize cont = window.PicContSize();
    // A size of 0 or less, or one beyond the largest picture, would leave a zoom of 0 or a
    // picture that cannot be made: refused.
    if (!(newW > 0) || !(newH > 0) || !(cont.Width > 0) || !(cont.Height > 0) ||
        !PictureSizeAllowed(std::round(size.Width / kTwipsPerPixel),
                            std::round(size.Height / kTwipsPerPixel)))
    {
        return;
    }
    NuovoZoom(window, static_cast<float>(size.Width / cont.Width),
              static_cast<float>(size.Height / cont.Height), &size);
}

float Dimezza(float zoom)
{
    const double halved = Int(RoundHalfEven(zoom) / 2.0);
    return halved <= 1.0 ? 1.0f : static_cast<float>(halved);
}

float Raddoppia(float zoom)
{
    return std::min(zoom * 2.0f, kZoomMassimo);
}

} // namespace

void ImpostaFinestreGrafiche(SectionWindow& window)
{
    DataSet& ds = window.Data();
    if (ds.NumColonne == 0)
    {
        ds.NumColonne = 1;
    }
    if (ds.NumRighe == 0)
    {
        ds.NumRighe = 1;
    }
    if (ds.Quadripoli.Contains({1}) && ds.Quadripoli(0).TipoArray == 0)
    {
        ds.Quadripoli(0).TipoArray = ds.Quadripoli(1).TipoArray;
    }
    Elemento(ds, 0) = ds.PassoMedio;
    const double xe = static_cast<double>(Elemento(ds, 2)) - Elemento(ds, 1);
    const double ze = static_cast<double>(Elemento(ds, 4)) - Elemento(ds, 3);
    const bool mirrored = ds.DirezioneVerticale != 1;
    Picture& block = window.PicBlock();

    if (ds.DatiPseudoPronti && ds.PseudoInterattivaVisibile)
    {
        const double x1 = ds.FinestraPseudoIA.At(0);
        const double z1 = ds.FinestraPseudoIA.At(2);
        const double w = ds.FinestraPseudoIA.At(1) - x1;
        const double h = ds.FinestraPseudoIA.At(3) - z1;
        if (ds.DatiCrossHole)
        {
            ScalaBianca(block, x1 - 0.08 * w, z1 - 0.05 * h, 1.14 * w, 1.3 * h);
        }
        else if (!mirrored)
        {
            ScalaBianca(block, x1 - 0.075 * w, z1 - 0.1 * h, 1.15 * w, 1.5 * h);
        }
        else
        {
            ScalaBianca(block, x1 + 1.075 * w, z1 - 0.1 * h, -1.15 * w, 1.5 * h);
        }
    }
    else if (ds.DatiPseudoPronti)
    {
        if (!ds.DatiCrossHole)
        {
            ModelLayout(window, std::abs(Elettrodo(ds, ds.UltimoElettrodo).X -
                                         Elettrodo(ds, ds.PrimoElettrodo).X));
        }
    }
    else if (ds.DatiCrossHole)
    {
        ScalaBianca(block, Elemento(ds, 1) - xe * ds.RapportiLayout.At(2),
                    Elemento(ds, 3) - 0.1 * ze, xe * ds.RapportiLayout.At(0), 1.5 * ze);
    }
    else if ((ds.RisultatiPresenti && ds.SezioneVisibile) ||
             ((!block.HasUserScale() || !ds.RisultatiPresenti) && ds.DatiCaricati &&
              ds.NumElettrodi > 0 && ds.Elettrodi.Contains({ds.PrimoElettrodo}) &&
              ds.Elettrodi.Contains({ds.UltimoElettrodo})))
    {
        // A model section shown takes the model layout; so does the frame of a window that
        // holds neither results nor a pseudosection, which has no scale of its own to keep:
        // its frame, electrodes and axes then stand where the data's section will, instead
        // of in the picture's pixels, and follow the electrodes when a new step moves them.
        const bool model = ds.RisultatiPresenti && ds.SezioneVisibile;
        const auto [first, last] = SectionDistances(ds);
        ModelLayout(window, model ? static_cast<double>(last) - first
                                  : std::abs(static_cast<double>(
                                                 Elettrodo(ds, ds.UltimoElettrodo).Progressiva) -
                                             Elettrodo(ds, ds.PrimoElettrodo).Progressiva));
    }
    ScalaStriscia(window);
}

void ScalaStriscia(SectionWindow& window)
{
    DataSet& ds = window.Data();
    const double xe = static_cast<double>(Elemento(ds, 2)) - Elemento(ds, 1);
    const double ze = static_cast<double>(Elemento(ds, 4)) - Elemento(ds, 3);
    const bool mirrored = ds.DirezioneVerticale != 1;
    const Picture& block = window.PicBlock();

    Picture& tom = window.PicTom();
    if (ds.DatiCrossHole)
    {
        Scala(tom, Elemento(ds, 1) - 0.05 * xe, Elemento(ds, 3) - 0.1 * ze, 1.1 * xe, 1.5 * ze);
        return;
    }
    const double lx = ds.AmpiezzaX > 0.0f ? static_cast<double>(ds.AmpiezzaX) : xe;
    double left = mirrored ? Elemento(ds, 1) + 1.075 * lx : Elemento(ds, 1) - 0.075 * lx;
    double width = mirrored ? -1.15 * lx : 1.15 * lx;
    // Above a section drawn in metres the strip shows the part of it in view, at its scale:
    // the strip is as wide as the section's container, and scrolls and zooms with it.
    const TwipsSize shown = window.PicBlockSize();
    const TwipsSize cont = window.PicContSize();
    // Once ImpostaFinestreGrafiche has given the section a scale in metres (the section
    // keeps it while nothing else is shown).
    const bool inMetri = block.HasUserScale();
    if (inMetri && shown.Width > 0 && cont.Width > 0)
    {
        const double perTwip = block.ScaleWidth() / shown.Width;
        left = block.ScaleLeft() + ds.ScostamentoX * perTwip;
        width = std::min(cont.Width, shown.Width) * perTwip;
    }
    // Both views take the normal view's rule for a flat profile.
    if (ze > 0.0001)
    {
        Scala(tom, left, Elemento(ds, 4) + 0.2 * ze, width, -1.8 * ze);
    }
    else
    {
        Scala(tom, left, Elemento(ds, 4) + ds.PassoMedio / 2.0, width, -ds.PassoMedio);
    }
}

void ZoomPIA(SectionWindow& window, std::int16_t index)
{
    const DataSet& ds = window.Data();
    float zoomX = ds.ZoomX;
    float zoomZ = ds.ZoomZ;
    switch (index)
    {
    case 1:
        zoomX = Raddoppia(zoomX);
        break;
    case 2:
        zoomX = Dimezza(zoomX);
        break;
    case 3:
        zoomZ = Raddoppia(zoomZ);
        break;
    case 4:
        zoomZ = Dimezza(zoomZ);
        break;
    default:
        return;
    }
    NuovoZoom(window, zoomX, zoomZ, nullptr);
}

void ResetZoom(SectionWindow& window)
{
    DataSet& ds = window.Data();
    ds.ZoomX = 1.0f;
    ds.ZoomZ = 1.0f;
    window.PicBlock().Cls();
    window.RidisponiFinestra();
}

void ImpostaBmp(SectionWindow& window)
{
    ImpostaDimensione(window, "Set Image dimension in pixel", 1.0, 1.0);
}

void ImpostaSection(SectionWindow& window)
{
    ImpostaDimensione(window, "Set Section dimension in pixel", 1.1, 1.5);
}

float MaxdiTre(float a, float b, float c)
{
    return std::max({a, b, c});
}

float MindiTre(float a, float b, float c)
{
    return std::min({a, b, c});
}

} // namespace resivo
