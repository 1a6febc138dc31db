#pragma once

#include "engine/Forward.h"
#include "engine/Inversione2D.h"
#include "engine/RunState.h"
#include "engine/StageFit.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace resivo::test
{

/// The least and greatest cell resistivity of a model and the share of its cells [%] more than
/// ten times beyond an apparent range.
struct ModelRange
{
    double least = 0;
    double greatest = 0;
    double beyond = 0;
};

/// The range of the cells of the parameter blocks for `parameters` (one per block) against the
/// apparent range `low` .. `high`.
inline ModelRange BlockRange(const RunState& s, const Array1<double>& parameters, double low,
                             double high)
{
    ModelRange r;
    std::int32_t cells = 0;
    std::int32_t out = 0;
    for (std::int32_t p = 1; p <= s.NumParametri; ++p)
    {
        ForEachCellOfBlock(s, p,
                           [&](std::int32_t cell)
                           {
                               const double rho = 1 / (s.ModelloRiferimento(cell) * parameters(p));
                               r.least = cells == 0 ? rho : std::min(r.least, rho);
                               r.greatest = cells == 0 ? rho : std::max(r.greatest, rho);
                               ++cells;
                               out += rho < low / 10 || rho > high * 10 ? 1 : 0;
                           });
    }
    r.beyond = cells > 0 ? 100.0 * out / cells : 0;
    return r;
}

/// The range of every cell of a run's final resistivity model against `low` .. `high`.
inline ModelRange FinalRange(const RunState& s, double low, double high)
{
    ModelRange r;
    std::int32_t out = 0;
    for (std::int32_t cell = 1; cell <= s.NumCelle; ++cell)
    {
        const double rho = 1 / s.Conducibilita(cell);
        r.least = cell == 1 ? rho : std::min(r.least, rho);
        r.greatest = cell == 1 ? rho : std::max(r.greatest, rho);
        out += rho < low / 10 || rho > high * 10 ? 1 : 0;
    }
    r.beyond = s.NumCelle > 0 ? 100.0 * out / s.NumCelle : 0;
    return r;
}

/// Follows a run: after each saved resistivity iteration, its fit against the stated errors
/// and its model's range; the chargeability iterations' misfits; the end and its report.
class RunWatch : public Inversione2DEvents
{
public:
    /// `low` .. `high`: the data's apparent range that the models are measured against.
    RunWatch(const Inversione2D& engine, double low, double high)
        : engine_(engine), low_(low), high_(high)
    {
    }
    void NuovaIterazione(std::int16_t) override { ++RhoBegun; }
    void NuovaIterazioneIP(std::int16_t) override
    {
        ip_ = true;
        ++IPBegun;
    }
    void NuovoChi(double chi) override
    {
        const RunState& s = engine_.State();
        if (ip_)
        {
            IPMisfits.push_back(chi);
            return;
        }
        const StageFit fit = ResistivityFit(s.NumDati, s.Dati.Data(), s.RispostaModello.Data(),
                                            s.PesiOriginali.Data());
        Fits.push_back(fit.PerDatum());
        Ranges.push_back(BlockRange(s, s.Parametri, low_, high_));
    }
    void TempoFine(const TimeOfDay&) override { Ended = true; }
    void Informazione(const std::string& text) override
    {
        if (Ended)
        {
            Failure = text;
        }
    }

    /// The lowest chi-squared per datum of a saved iteration whose every block cell lies
    /// within ten times the apparent range, with that iteration (1-based); 0 and 0 for none.
    std::pair<double, int> BestWithinTenTimes() const
    {
        std::pair<double, int> best{0, 0};
        for (std::size_t k = 0; k < Fits.size(); ++k)
        {
            const ModelRange& r = Ranges[k];
            if (r.least >= low_ / 10 && r.greatest <= high_ * 10 &&
                (best.second == 0 || Fits[k] < best.first))
            {
                best = {Fits[k], static_cast<int>(k) + 1};
            }
        }
        return best;
    }

    std::vector<double> Fits;       ///< chi-squared per datum of each saved Rho iteration
    std::vector<ModelRange> Ranges; ///< the model range of each saved Rho iteration
    std::vector<double> IPMisfits;  ///< the misfit of each saved IP iteration
    int RhoBegun = 0;
    int IPBegun = 0;
    bool Ended = false;
    std::string Failure;

private:
    const Inversione2D& engine_;
    double low_;
    double high_;
    bool ip_ = false;
};

/// The lowest and highest positive apparent resistivity of a data set's measurements.
template <class DataSetType> std::pair<double, double> ApparentRange(const DataSetType& ds)
{
    double low = 0;
    double high = 0;
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const double rho = ds.Misure(i).Rho;
        if (rho > 0)
        {
            low = low > 0 ? std::min(low, rho) : rho;
            high = std::max(high, rho);
        }
    }
    return {low, high};
}

} // namespace resivo::test
