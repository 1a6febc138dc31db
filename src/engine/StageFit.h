#pragma once

#include "common/NumberText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace resivo
{

/// How well the final model of one stage of an inversion fits the data, measured against the
/// errors the control file states (the weights before any reweighting).
struct StageFit
{
    /// False: the resistivity stage; true: the chargeability stage.
    bool Chargeability = false;
    /// The data that take part: those whose stated weight is above 0.
    std::int32_t Data = 0;
    /// The sum over those data of (d - F)^2 / sigma^2.
    double ChiSquare = 0;
    /// Resistivity: the RMS of (d - F) / d in percent. Chargeability: the RMS of the residuals
    /// as apparent chargeabilities, 100 (d - F) / R in mV/V with R the datum's transfer
    /// resistance (the data lines hold R x M / 100).
    double Rms = 0;

    /// ChiSquare / Data; 0 without data.
    double PerDatum() const { return Data > 0 ? ChiSquare / Data : 0; }
};

/// A stage whose chi-squared per datum is above this is not fitted within its errors.
inline constexpr double kFittedChiSquare = 2.0;

/// "Rho χ²/N 1.02, RMS 2.1 %" or "IP χ²/N 0.98, RMS 0.41 mV/V".
inline std::string StageFitText(const StageFit& fit)
{
    const std::string digits = fit.PerDatum() < 10 ? "##0.0#" : "#######0.0";
    return std::string(fit.Chargeability ? "IP" : "Rho") + " \u03c7\u00b2/N " +
           FormatPattern(fit.PerDatum(), digits) + ", RMS " +
           (fit.Chargeability ? FormatPattern(fit.Rms, "##0.0#") + " mV/V"
                              : FormatPattern(fit.Rms, "##0.0#") + " %");
}

/// What follows the end word of a run: "" without stages, else " (" & the stages & ")", with
/// "not fitted: " in front when a stage's chi-squared per datum is above kFittedChiSquare.
inline std::string FitNote(const std::vector<StageFit>& fits)
{
    if (fits.empty())
    {
        return {};
    }
    bool fitted = true;
    std::string stages;
    for (const StageFit& fit : fits)
    {
        fitted = fitted && fit.PerDatum() <= kFittedChiSquare;
        stages += (stages.empty() ? "" : "; ") + StageFitText(fit);
    }
    return std::string(" (") + (fitted ? "" : "not fitted: ") + stages + ")";
}

/// The fit of resistivity data d with responses F and stated weights w0, data 1..n.
StageFit ResistivityFit(std::int32_t n, const double* d, const double* F, const double* w0);

/// The fit of chargeability data d with responses F, stated weights w0 and transfer
/// resistances r, data 1..n.
StageFit ChargeabilityFit(std::int32_t n, const double* d, const double* F, const double* w0,
                          const double* r);

} // namespace resivo
