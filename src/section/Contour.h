#pragma once

#include "common/BoundedArray.h"
#include "common/UniformRandom.h"
#include "dataset/DataSet.h"
#include "platform/Picture.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace resivo
{

/// Colour of the single contours: dark blue, colour 1 of the standard 16-colour palette.
Colour ColoreContour();

/// The n automatic levels between two limits, ascending (limits given the wrong way round
/// give the same levels sorted); empty when the limits are equal or not finite, or n < 1.
std::vector<float> LivelliAutomatici(float upper, float lower, int n);

/// Draws n = numBandeColori automatic contours between the limits through the section grid
/// (planes 1 and 2 the drawn node X and Z, value plane -grandezza with 4 taken as 3), in the
/// picture's fore colour and line width, then refreshes the picture. Cells with a no-data or
/// non-finite corner are skipped; nothing is drawn for equal limits or a plane outside the
/// grid.
void DisegnaContour(Picture& picBlock, const Array3<float>& grigliaSezione,
                    std::int16_t grandezzaVisualizzata, float upper, float lower,
                    std::int16_t numColonne, std::int16_t numRighe, float fattoreTrapezio,
                    float valoreMancante, std::int16_t numBandeColori);

/// Traces one level through a triangle, drawing a dot or a segment in ColoreContour per pass.
/// Values equal to each other are nudged apart with `random` (at most 2.5 % each), so the
/// three values may change; a no-data or non-finite vertex draws nothing.
void ContornoTriangolo(Picture& picture, float x1, float x2, float x3, float z1, float z2, float z3,
                       float& v1, float& v2, float& v3, float level, float valoreMancante,
                       UniformRandom& random);

/// Draws one contour at `level` (in the units of the value plane) over the whole section of
/// `ds`; nothing for a quantity outside 0..4 or a grid without that plane.
void SingleContour(Picture& picBlock, const DataSet& ds, float level, UniformRandom& random);

/// What the contour setting asks for.
struct ContourSetting
{
    enum class Kind
    {
        /// Nothing to draw.
        None,
        /// Automatic levels between Upper and Lower (DisegnaContour).
        Automatic,
        /// The listed levels, already in the value plane's units (SingleContour each).
        List,
    };
    Kind Modo = Kind::None;
    float Upper = 0.0f;
    float Lower = 0.0f;
    std::vector<float> Livelli;
};

/// Most levels one range of the list gives; a longer range stops there.
inline constexpr int kMaxLivelliIntervallo = 32767;

/// Reads the contour setting `testoContour` for the shown quantity of `ds`: "AUTO" the colour
/// limits, "AUTOR" the value range (trimmed, any case), otherwise a list of items each ended
/// by ";" (a value, or start:step:end). List levels are logged (0 for a level of 0 or less)
/// for resistivity, the parameter and conductivity, whose planes may hold logarithms, and
/// taken as typed for chargeability and normalised IP. A zero step gives its start once; an
/// item with exactly one ":" ends the list. Quantities outside 0..4 give Kind::None.
ContourSetting LeggiTestoContour(const DataSet& ds, std::string_view testoContour, bool base10);

/// The contours of the setting over the section: the automatic ones through DisegnaContour
/// with the band count of `ds`, the listed ones through `singleContour`.
template <class SingleFn>
void ContourP(Picture& picBlock, const DataSet& ds, std::string_view testoContour, bool base10,
              SingleFn&& singleContour)
{
    const ContourSetting setting = LeggiTestoContour(ds, testoContour, base10);
    if (setting.Modo == ContourSetting::Kind::Automatic)
    {
        DisegnaContour(picBlock, ds.GrigliaSezione, ds.GrandezzaVisualizzata, setting.Upper,
                       setting.Lower, ds.NumColonne, ds.NumRighe, SectionTrapezium(ds),
                       ds.ValoreMancante, ds.NumBandeColori);
    }
    else if (setting.Modo == ContourSetting::Kind::List)
    {
        for (const float level : setting.Livelli)
        {
            singleContour(level);
        }
    }
}

} // namespace resivo
