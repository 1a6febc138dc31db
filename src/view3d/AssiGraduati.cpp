/*
 * Draws the graduated axes of a 3D box and lets the user set their labels. DisegnaAssiXYZ projects
 * the rotated corners, gets the outline's lower edges from LatiGraduati, matches each to an axis
 * by its corner pair and hands it to DisegnaAsse. The list of printed label boxes passes through
 * these calls in edge order, so a later edge gives way to an earlier one. Label limits are kept
 * relative to the axis origin, which is added for display and subtracted from typed answers.
 * ImpostaAsse changes just the axis record, and the next drawing shows the result.
 */
#include "view3d/AssiGraduati.h"

#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"

#include <algorithm>
#include <optional>
#include <string>

namespace resivo
{

namespace
{

const Colour kVerdeScuro = Rgb(0, 128, 0);

// What differs between the three axes, held as member pointers so that drawing and asking need one
// routine each instead of three.
struct Descrizione
{
    DatiAsse3D AssiEvs::*Record;
    double AssiEvs::*Origine;
    float SlicePoint::*Coordinata;
    const char* Formato;
    const char* Titolo;
};

Descrizione Descrivi(Asse3D asse)
{
    switch (asse)
    {
    case Asse3D::Y:
        return {&AssiEvs::AsseY, &AssiEvs::OrigineY, &SlicePoint::Y, "###0.#", "Y axis ("};
    case Asse3D::Z:
        return {&AssiEvs::AsseZ, &AssiEvs::OrigineZ, &SlicePoint::Z, "###0.###", "Z axis ("};
    case Asse3D::X:
    default:
        return {&AssiEvs::AsseX, &AssiEvs::OrigineX, &SlicePoint::X, "###0.#", "X axis ("};
    }
}

// Corners are numbered from 1 to 8; entry 0 of the array is not a corner and is refused like any
// other number outside that range.
const SlicePoint& Angolo(const std::array<SlicePoint, 9>& corners, std::int16_t k)
{
    if (k < 1 || k > 8)
    {
        Raise(ErrorKind::SubscriptOutOfRange, "box corner " + std::to_string(k));
    }
    return corners[static_cast<std::size_t>(k)];
}

// The axis of the box edge from corner p to corner q, by the code 10 p + q.
std::optional<Asse3D> AsseDelLato(std::int16_t p, std::int16_t q)
{
    // Both directions of an edge are listed: corners 2 and 6 give 26, corners 6 and 2 give 62, and
    // both are Z. A diagonal such as 1 to 3 gives 13, which is in no list, so the result is empty.
    const int code = 10 * p + q;
    for (const int c : {14, 23, 32, 41, 58, 67, 76, 85})
    {
        if (code == c)
        {
            return Asse3D::X;
        }
    }
    for (const int c : {12, 21, 34, 43, 56, 65, 78, 87})
    {
        if (code == c)
        {
            return Asse3D::Y;
        }
    }
    for (const int c : {15, 26, 37, 48, 51, 62, 73, 84})
    {
        if (code == c)
        {
            return Asse3D::Z;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<LatoGraduato> LatiGraduati(const std::vector<PuntoPixel>& p,
                                       std::vector<std::int16_t>& hull)
{
    InviluppoConvesso(p, 8, hull);
    const int count = hull[0];
    const auto y = [&](int position)
    { return p.at(static_cast<std::size_t>(hull.at(static_cast<std::size_t>(position)))).Y; };
    // The lowest vertex: the first position below position 1, replaced only by a lower one.
    int m = 0;
    // Pixel y grows downwards, so the largest y is the lowest vertex. With y values 10, 40, 25, 40
    // the result is position 2, because a tie keeps the earlier one.
    for (int k = 2; k <= count; ++k)
    {
        if (y(k) > (m == 0 ? y(1) : y(m)))
        {
            m = k;
        }
    }
    std::vector<int> positions;
    if (m == 0)
    {
        // All corners on one horizontal line: no lower edge to choose.
        return {};
    }
    // The outline repeats its first corner at the end, so four sides give a count of 5. As m is
    // strictly lower than position 1 it can't be that repeated corner either: m lies in 2 to 4,
    // and both neighbours exist.
    if (count == 5)
    {
        positions = {m - 1, m, m + 1};
    }
    else if (count == 7 && m + 1 != 7)
    {
        positions = {m - 1, m, m + 1, m + 2};
    }
    else if (count == 7)
    {
        // Here m is 6, and m + 2 would run past the last entry. The window moves back by one and
        // takes positions 4 to 7, still three edges around the lowest vertex.
        positions = {m - 2, m - 1, m, m + 1};
    }
    std::vector<LatoGraduato> lati;
    // Consecutive positions form the edges, so three positions give two edges and four give three.
    for (std::size_t k = 1; k < positions.size(); ++k)
    {
        lati.push_back({hull.at(static_cast<std::size_t>(positions[k - 1])),
                        hull.at(static_cast<std::size_t>(positions[k]))});
    }
    return lati;
}

std::int64_t MezzoInviluppo(const std::vector<PuntoPixel>& p, const std::vector<std::int16_t>& hull)
{
    const auto y = [&](int k)
    { return p.at(static_cast<std::size_t>(hull.at(static_cast<std::size_t>(k)))).Y; };
    std::int32_t yMin = y(1);
    std::int32_t yMax = yMin;
    for (int k = 2; k <= hull.at(0); ++k)
    {
        yMin = std::min(yMin, y(k));
        yMax = std::max(yMax, y(k));
    }
    // The sum is made in 64 bits because two large 32-bit pixel values could overflow. With 101
    // and 204 the result is 152.
    return (static_cast<std::int64_t>(yMin) + yMax) / 2;
}

void DisegnaAssiXYZ(Picture& treDpic, AssiEvs& assi, const VistaEvs& vista, Proiezione modo)
{
    const ParametriProiezione parametri = ParametriScatola(vista, modo);
    std::vector<PuntoPixel> p(9);
    for (std::int16_t k = 1; k <= 8; ++k)
    {
        ProiettaPunto(p[static_cast<std::size_t>(k)], Angolo(assi.VerticiScatolaRuotati, k),
                      parametri);
    }
    std::vector<std::int16_t> hull;
    const std::vector<LatoGraduato> lati = LatiGraduati(p, hull);
    const std::int64_t mezzo = MezzoInviluppo(p, hull);
    std::vector<RettangoloEtichetta> occupate;

    for (const LatoGraduato& lato : lati)
    {
        const PuntoPixel& a = p[static_cast<std::size_t>(lato.Primo)];
        const PuntoPixel& b = p[static_cast<std::size_t>(lato.Secondo)];
        const std::int64_t midX = (static_cast<std::int64_t>(a.X) + b.X) / 2;
        const std::int64_t midY = (static_cast<std::int64_t>(a.Y) + b.Y) / 2;
        // A probe three spaces' width to the right of the edge's midpoint. Whether it falls
        // outside the outline decides on which side of the edge the labels go.
        const PuntoPixel prova{
            ToInt32(static_cast<double>(midX) + RoundHalfEven(treDpic.TextWidth("   "))),
            ToInt32(static_cast<double>(midY))};
        // Outside the outline to the right: the box lies on the left of the edge.
        const bool fuori = PuntoInPoligono(prova, p, hull) == -1;
        // An edge whose midpoint is below the middle of the outline gets its labels below the
        // points, any other edge above them.
        const std::int16_t side = midY > mezzo ? 1 : -1;
        if (const std::optional<Asse3D> asse = AsseDelLato(lato.Primo, lato.Secondo))
        {
            DisegnaAsse(treDpic, assi, vista, modo, *asse, lato.Primo, lato.Secondo, fuori, side,
                        &occupate);
        }
    }
}

void DisegnaAsse(Picture& treDpic, AssiEvs& assi, const VistaEvs& vista, Proiezione modo,
                 Asse3D asse, std::int16_t a, std::int16_t b, bool fuori, std::int16_t lato,
                 std::vector<RettangoloEtichetta>* occupate)
{
    const Descrizione d = Descrivi(asse);
    DatiAsse3D& record = assi.*d.Record;
    // A step of 0 stands for labels not yet set. The values are written back to the record, so
    // later drawings and ImpostaAsse start from them. An extent from 0 to 50 gives a step of 5.
    if (record.LabelStep == 0)
    {
        record.LabelMin = record.AMin;
        record.LabelMax = record.AMax;
        record.LabelStep = (record.AMax - record.AMin) / 10;
    }
    const ParametriProiezione parametri = ParametriScatola(vista, modo);
    PuntoPixel pa;
    PuntoPixel pb;
    ProiettaPunto(pa, Angolo(assi.VerticiScatolaRuotati, a), parametri);
    ProiettaPunto(pb, Angolo(assi.VerticiScatolaRuotati, b), parametri);
    treDpic.SetForeColor(kVerdeScuro);
    treDpic.Line(pa.X, pa.Y, pb.X, pb.Y);
    // Still 0 when the extent is empty: the edge is drawn, but there is no step to label it by.
    if (record.LabelStep == 0)
    {
        return;
    }

    const double fine = record.LabelMax;
    const double passo = record.LabelStep;
    // Label points are built in the unrotated box: corner a with one coordinate replaced by the
    // label value, then rotated and projected like the corners, so they follow the perspective.
    const SlicePoint angolo = Angolo(assi.VerticiScatola, a);
    double v = record.LabelMin;
    // Only the labels of the edges drawn before are avoided; this edge's own follow its step.
    const std::ptrdiff_t altriLati =
        occupate == nullptr ? 0 : static_cast<std::ptrdiff_t>(occupate->size());
    // The values accumulate the step, as typed; a bound keeps a tiny step from running on.
    for (int n = 0; n < kMassimoEtichetteAsse && (passo > 0 ? v <= fine : v >= fine); ++n)
    {
        SlicePoint punto = angolo;
        punto.*d.Coordinata = ToSingle(v);
        PuntoPixel q;
        ProiettaPunto(q, RuotaVista(punto, vista), parametri);
        const std::string text = FormatPattern(CheckFinite(assi.*d.Origine + v), d.Formato);
        const double larghezza = treDpic.TextWidth(text);
        const double altezza = treDpic.TextHeight(text);
        // The text starts at the point when the outside is on the right; otherwise it ends there.
        const double x = fuori ? q.X : q.X - larghezza;
        const double y = lato == 1 ? q.Y : q.Y - altezza;
        const RettangoloEtichetta box{x, y, x + larghezza, y + altezza};
        const auto sovrapposta = [&box](const RettangoloEtichetta& o)
        {
            // The comparisons are strict, so boxes that just touch do not count as overlapping.
            return box.Sinistra < o.Destra && o.Sinistra < box.Destra && box.Alto < o.Basso &&
                   o.Alto < box.Basso;
        };
        if (occupate == nullptr ||
            std::none_of(occupate->begin(), occupate->begin() + altriLati, sovrapposta))
        {
            treDpic.SetCurrentX(x);
            treDpic.SetCurrentY(y);
            treDpic.Print(text);
            if (occupate != nullptr)
            {
                occupate->push_back(box);
            }
        }
        const double next = v + passo;
        // At large values a tiny step can be lost in rounding; without this stop the same label
        // would be printed until the bound.
        if (next == v)
        {
            break;
        }
        v = next;
    }
}

void ImpostaAsse(Prompts& ask, AssiEvs& assi, Asse3D asse)
{
    const Descrizione d = Descrivi(asse);
    DatiAsse3D& record = assi.*d.Record;
    const double origine = assi.*d.Origine;
    // The title shows the axis extent in world coordinates, the same ones the answers are typed
    // in.
    const std::string title = std::string(d.Titolo) + SignedText(origine + record.AMin) + ";" +
                              SignedText(origine + record.AMax) + ")";
    std::string answer =
        ask.InputBox("Set min label", title, SignedText(origine + record.LabelMin));
    if (!answer.empty())
    {
        // With an origin of 500, an answer of 510 is stored as 10.
        record.LabelMin = CheckFinite(LeadingNumber(answer) - origine);
    }
    answer = ask.InputBox("Set max label", title, SignedText(origine + record.LabelMax));
    if (!answer.empty())
    {
        record.LabelMax = CheckFinite(LeadingNumber(answer) - origine);
    }
    // The proposed step is a tenth of the range just set, not the step now in use. It is a
    // difference, so no origin is added or subtracted.
    answer =
        ask.InputBox("Set step label", title, SignedText((record.LabelMax - record.LabelMin) / 10));
    if (!answer.empty())
    {
        // A step of 0 makes the next DisegnaAsse take both limits and the step from the extent
        // again, replacing the limits entered above.
        record.LabelStep = LeadingNumber(answer);
    }
}

} // namespace resivo
