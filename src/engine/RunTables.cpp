/*
 * Fills the run state's quadrature table and moves its misfit and step history on to the step
 * chosen last.
 */
#include "engine/RunTables.h"

#include <algorithm>

namespace resivo
{

void ImpostaNumeriOnda(RunState& s)
{
    static constexpr double kNumeri[10] = {
        0.00114009162798957, 0.0286947699546411, 0.144924929079882, 0.383544789911852,
        0.689904156420906,   0.933609605831142,  1.322547689619,    2.745761101158,
        5.536620296921,      10.395070912301,
    };
    static constexpr double kPesi[10] = {
        0.00578481309963187, 0.0611113173361872, 0.178130188311808, 0.289783746260883,
        0.299650255711952,   0.165539679279538,  0.832739123838,    2.04810243845,
        3.63114630582,       6.48714508441,
    };
    s.NumeriOnda.Redim(1, 10);
    s.PesiOnda.Redim(1, 10);
    for (int k = 1; k <= 10; ++k)
    {
        // Point and weight pair up by index, so both lists must keep the same order.
        s.NumeriOnda(k) = kNumeri[k - 1];
        s.PesiOnda(k) = kPesi[k - 1];
    }
}

void InizializzaStoria(RunState& s)
{
    s.ParametriPrecedenti.Redim(1, s.NumParametri);
    std::copy(s.Parametri.begin(), s.Parametri.end(), s.ParametriPrecedenti.begin());
    const int k = s.IndicePasso;
    // Saved before entry 1 is overwritten. With k = 2, entry 1 takes entry 3, entry 5 takes entry
    // 8, and the old entry 1 ends in entry 2.
    const double t = s.StoriaMisfit(1);
    // Must precede the next line: with k = 4 it reads entry 5, which that line replaces.
    s.StoriaMisfit(1) = s.StoriaMisfit(k + 1);
    s.StoriaMisfit(5) = s.StoriaMisfit(k + 6);
    s.LunghezzePasso(1) = s.LunghezzePasso(k);
    s.StoriaMisfit(2) = t;
}

} // namespace resivo
