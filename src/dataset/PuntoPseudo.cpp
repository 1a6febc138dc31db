/*
 * Lets callers address a point's measured value, modelled values and misfit by one running number,
 * for resistivity and chargeability alike. Both pairs of accessors pass their own three members to
 * Word, which holds the numbering and the range check.
 */
#include "dataset/PuntoPseudo.h"

#include "common/Error.h"

#include <string>

namespace resivo
{

namespace
{

float& Word(float& measured, std::array<float, kIterazioniPunto>& modelled, float& misfit, int k)
{
    if (k == -1)
    {
        return measured;
    }
    if (k >= 0 && k < kIterazioniPunto)
    {
        return modelled[static_cast<std::size_t>(k)];
    }
    if (k == kIterazioniPunto)
    {
        return misfit;
    }
    Raise(ErrorKind::SubscriptOutOfRange,
          "word " + std::to_string(k) + " of a pseudosection point block (-1 to 11)");
}

} // namespace

float& ParolaRho(PuntoPseudo& punto, int k)
{
    return Word(punto.Rho, punto.RhoCalcolata, punto.ScartoRho, k);
}

float ParolaRho(const PuntoPseudo& punto, int k)
{
    // The cast only reuses the lookup; the float is returned by value, so the const point stays
    // unmodified.
    return ParolaRho(const_cast<PuntoPseudo&>(punto), k);
}

float& ParolaIP(PuntoPseudo& punto, int k)
{
    return Word(punto.Caricabilita, punto.IPCalcolato, punto.ScartoIP, k);
}

float ParolaIP(const PuntoPseudo& punto, int k)
{
    return ParolaIP(const_cast<PuntoPseudo&>(punto), k);
}

} // namespace resivo
