/*
 * Turns a picture into coloured map points through two reference points. A press stores its
 * position, a double click hands that position to ImpostaCoordinateMappa, and the second accepted
 * point starts AnalisiMappa, which fills the pixel grid in rif_ and the points in mappa_. The
 * transparent colour takes a separate path: a Shift press sets the swatch, ImpostaTrasparenza
 * splits it into components, and the next analysis compares pixels with those. Loading, pasting
 * and changing the elevation request a redraw through the hook; the analysis itself does not.
 */
#include "view3d/MappaProcedures.h"

#include "common/ColourTable.h"
#include "common/Error.h"
#include "common/Fields.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "platform/BusyCursor.h"

#include <cstdlib>
#include <utility>

namespace resivo
{

namespace
{

// Filter number of the bitmaps in the program's file-type list.
constexpr std::int16_t kFiltroBMP = 13;

// A component this close to the transparent one counts as transparent.
constexpr int kTolleranzaTrasparenza = 5;

const std::string kTitoloCoordinate = "Set map coordinate";

struct PuntoDigitato
{
    float X = 0;
    float Y = 0;
};

// The two fields of an answer "X;Y"; a missing or non-numeric field is 0.
PuntoDigitato LeggiPunto(const std::string& answer)
{
    return {ToSingle(CampoNumerico(answer, ";", 1)), ToSingle(CampoNumerico(answer, ";", 2))};
}

// World coordinate of pixel `k` on one axis, from the two reference points on that axis.
float Scala(std::int32_t k, float pixel1, float pixel2, float mondo1, float mondo2)
{
    // Linear scale through the two reference points: with pixels 10 and 110 standing for 0 and 50,
    // pixel 60 gives 50 * 50 / 100 + 0 = 25. Pixels outside the pair are extrapolated, and an axis
    // whose world values fall as pixels grow works through the signs.
    return ToSingle(
        Divide((k - static_cast<double>(pixel1)) * (static_cast<double>(mondo2) - mondo1),
               static_cast<double>(pixel2) - pixel1) +
        mondo1);
}

} // namespace

void MappaProcedures::CaricaMappaBMP(Picture& mapPic)
{
    SaveOpen& dialog = context_.DialogoFile;
    dialog.SetDialogTitle("Select Map File (BMP)");
    dialog.SetFilterN(kFiltroBMP);
    dialog.FOpen();
    const std::string path = dialog.FileName();
    if (path.empty())
    {
        return;
    }
    try
    {
        mapPic.LoadImage(path, ImageFit::Resize);
    }
    catch (const RuntimeError&)
    {
        rif_.InfoSBPanel1 = "Error Loading " + path;
        throw;
    }
    if (hooks_.DisegnaImmagineQ)
    {
        hooks_.DisegnaImmagineQ();
    }
}

void MappaProcedures::MapPic_KeyPress(int keyAscii, Picture& mapPic)
{
    if (keyAscii != kTastoIncolla)
    {
        return;
    }
    if (!context_.Platform.Clipboard.CopyTo(mapPic))
    {
        return;
    }
    if (hooks_.DisegnaImmagineQ)
    {
        hooks_.DisegnaImmagineQ();
    }
}

void MappaProcedures::MapPic_MouseDown(int button, int shift, double x, double y,
                                       const Picture& mapPic)
{
    // Stored before the button test, so a press of whichever button sets the position that a later
    // double click uses.
    rif_.XMouseMappa = static_cast<float>(x);
    rif_.YMouseMappa = static_cast<float>(y);
    if (button != 1 || shift != 1)
    {
        return;
    }
    const Colour colore = mapPic.Point(x, y);
    // A negative colour means that the press lay outside the picture; the swatch then keeps its
    // colour.
    if (colore < 0)
    {
        return;
    }
    // Only the swatch changes here. Trasparente goes on using the old components until
    // ImpostaTrasparenza runs.
    rif_.ColoreSceltoMappa = colore;
    rif_.TraShape = colore;
    // Two blanks follow "=": the number carries the blank of its sign.
    rif_.InfoSBPanel1 = "Image Color Set To Transparent = " + SignedText(colore);
}

void MappaProcedures::MapPic_DblClick(const Picture& mapPic)
{
    ImpostaCoordinateMappa(rif_.XMouseMappa, rif_.YMouseMappa, mapPic);
}

void MappaProcedures::ImpostaTrasparenza()
{
    ScomponiRGB(rif_.TraShape, rif_.RossoTrasparente, rif_.VerdeTrasparente, rif_.BluTrasparente);
}

void MappaProcedures::ImpostaCoordinateMappa(float x, float y, const Picture& mapPic)
{
    Prompts& ask = context_.Platform.Ask;
    // Counted before the prompt, so a cancelled or failing answer still uses up the step: after a
    // cancelled first point the next double click is the second one, and the first keeps its
    // earlier world coordinates with the new pixel position.
    ++rif_.ContaPuntiMappa;
    const std::string preset = SignedText(x) + ";" + SignedText(y);
    if (rif_.ContaPuntiMappa == 1)
    {
        rif_.XPixelMappa1 = x;
        rif_.YPixelMappa1 = y;
        const std::string answer = ask.InputBox("First Point", kTitoloCoordinate, preset);
        if (!answer.empty())
        {
            // Both fields are converted before either is stored, so an overflow in Y cannot leave
            // a new X beside an old Y.
            const PuntoDigitato punto = LeggiPunto(answer);
            rif_.XMappa1 = punto.X;
            rif_.YMappa1 = punto.Y;
        }
    }
    else if (rif_.ContaPuntiMappa == 2)
    {
        rif_.XPixelMappa2 = x;
        rif_.YPixelMappa2 = y;
        const std::string answer = ask.InputBox("Second Point", kTitoloCoordinate, preset);
        if (answer.empty())
        {
            return;
        }
        const PuntoDigitato punto = LeggiPunto(answer);
        rif_.XMappa2 = punto.X;
        rif_.YMappa2 = punto.Y;
        // Each axis is scaled by the two points alone: equal world or pixel positions on
        // either axis leave that scale undefined.
        if (rif_.XMappa2 != rif_.XMappa1 && rif_.YMappa2 != rif_.YMappa1 &&
            rif_.XPixelMappa2 != rif_.XPixelMappa1 && rif_.YPixelMappa2 != rif_.YPixelMappa1)
        {
            AnalisiMappa(mapPic);
        }
        else
        {
            (void)ask.MessageBox("Bad points selection", "Warning!", MessageButtons::Ok);
        }
    }
    else
    {
        // The third double click is discarded, position included; the one after it counts as a
        // first point again.
        rif_.ContaPuntiMappa = 0;
    }
}

bool MappaProcedures::Trasparente(Colour colore) const
{
    std::int16_t rosso = 0;
    std::int16_t verde = 0;
    std::int16_t blu = 0;
    ScomponiRGB(colore, rosso, verde, blu);
    // The comparison is strict and all three components must pass: with 255 as the transparent
    // red, 251 matches and 250 does not.
    return std::abs(rosso - rif_.RossoTrasparente) < kTolleranzaTrasparenza &&
           std::abs(verde - rif_.VerdeTrasparente) < kTolleranzaTrasparenza &&
           std::abs(blu - rif_.BluTrasparente) < kTolleranzaTrasparenza;
}

void MappaProcedures::AnalisiMappa(const Picture& mapPic)
{
    // Held for the whole method, so its destructor also runs when a step below throws.
    const BusyCursor busy;
    // Pixels count from 0, so a width of 640 makes 639 the last column, and the loops cover 1 to
    // 639.
    const std::int32_t colonne = ToInt32(mapPic.ScaleWidth()) - 1;
    const std::int32_t righe = ToInt32(mapPic.ScaleHeight()) - 1;
    rif_.ColonneMappa = colonne;
    rif_.RigheMappa = righe;
    // An empty picture gives -1 here; the bound is held at 0 so that the arrays stay valid while
    // the loops run zero times.
    rif_.XColonnaMappa.Redim(0, std::max(colonne, 0));
    rif_.YRigaMappa.Redim(0, std::max(righe, 0));
    rif_.ColoriMappa.Redim(0, std::max(righe, 0), 0, std::max(colonne, 0));

    // A first pass counts the opaque pixels so that the point arrays are sized once, before they
    // are filled.
    std::int32_t opachi = 0;
    for (std::int32_t j = 1; j <= righe; ++j)
    {
        for (std::int32_t i = 1; i <= colonne; ++i)
        {
            const Colour colore = mapPic.Point(i, j);
            rif_.ColoriMappa(j, i) = colore;
            if (!Trasparente(colore))
            {
                ++opachi;
            }
        }
    }

    // The scales come before the point arrays are resized: a division error here leaves the
    // previous map points intact, although the pixel grid in rif_ has already been replaced.
    for (std::int32_t i = 1; i <= colonne; ++i)
    {
        rif_.XColonnaMappa(i) =
            Scala(i, rif_.XPixelMappa1, rif_.XPixelMappa2, rif_.XMappa1, rif_.XMappa2);
    }
    for (std::int32_t j = 1; j <= righe; ++j)
    {
        rif_.YRigaMappa(j) =
            Scala(j, rif_.YPixelMappa1, rif_.YPixelMappa2, rif_.YMappa1, rif_.YMappa2);
    }

    DimensionaPuntiMappa(mappa_, opachi);
    // Sizing set the count to the full number; it restarts from 0 to serve as the write index and
    // climbs back as points are stored.
    mappa_.NumPuntiMappa = 0;
    for (std::int32_t j = 1; j <= righe; ++j)
    {
        for (std::int32_t i = 1; i <= colonne; ++i)
        {
            const Colour colore = mapPic.Point(i, j);
            // The second test keeps the index inside the arrays, which hold exactly the number
            // counted in the first pass.
            if (Trasparente(colore) || mappa_.NumPuntiMappa >= opachi)
            {
                continue;
            }
            ++mappa_.NumPuntiMappa;
            PuntoMappa& punto = mappa_.PuntiMappa(mappa_.NumPuntiMappa);
            punto.X = rif_.XColonnaMappa(i);
            punto.Y = rif_.YRigaMappa(j);
            punto.Z = mappa_.QuotaMappa;
            punto.Colore = colore;
        }
    }
    RiscalaMappa(mappa_, assi_);
}

void MappaProcedures::ImpostaQuotaMappa()
{
    if (mappa_.NumPuntiMappa <= 0)
    {
        return;
    }
    const std::string answer = context_.Platform.Ask.InputBox("Quote z [m]", "Set Map Quote ",
                                                              SignedText(mappa_.QuotaMappa));
    if (answer.empty())
    {
        return;
    }
    // Converted before anything is stored, so an overflow leaves both the height and the points as
    // they were.
    const float quota = ToSingle(LeadingNumber(answer));
    mappa_.QuotaMappa = quota;
    for (std::int32_t n = 1; n <= mappa_.NumPuntiMappa; ++n)
    {
        mappa_.PuntiMappa.At(n).Z = quota;
    }
    // Drawing reads the scene copy, so it must be rebuilt from the new heights before the redraw.
    RiscalaMappa(mappa_, assi_);
    if (hooks_.DisegnaImmagineQ)
    {
        hooks_.DisegnaImmagineQ();
    }
}

} // namespace resivo
