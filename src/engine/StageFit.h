#pragma once

#include "common/NumberText.h"

#include <algorithm>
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

    /// The relative misfit within which the stage's search aims at its target, a chi-squared
    /// equal to Data (the Occam tolerance of the control file for that stage).
    double Tolerance = 0;
    /// Chargeability: the data of the file that carry no reading (their stated weight is 0)
    /// and so take no part in the stage.
    std::int32_t WithoutReading = 0;
    /// 0, or the iteration the stage ended at because the next one did not lower the misfit
    /// (that one was given up): the stage had stalled.
    std::int16_t EndedAt = 0;

    /// ChiSquare / Data; 0 without data.
    double PerDatum() const { return Data > 0 ? ChiSquare / Data : 0; }
    /// Whether the model fits the data within their errors: a chi-squared at most Data, give or
    /// take the stage's tolerance. A stage without data has nothing to fit.
    bool Fitted() const { return ChiSquare <= Data * (1 + Tolerance); }
};

/// The fit's chi-squared per datum as the stage's words give it: 0.0# below 10, else 0.0, with
/// as many more decimals (up to 6) as it takes for a stage that is not fitted never to read as
/// one that is, at most 1 + its tolerance.
inline std::string PerDatumText(const StageFit& fit)
{
    const double value = fit.PerDatum();
    if (value >= 10)
    {
        return FormatPattern(value, "#######0.0");
    }
    std::string text = FormatPattern(value, "##0.0#");
    const double fitted = 1 + fit.Tolerance;
    for (std::string digits = "##0.00#";
         !fit.Fitted() && digits.size() <= 10 && LeadingNumber(text) <= fitted; digits += "#")
    {
        text = FormatPattern(value, digits);
    }
    return text;
}

/// "Rho χ²/N 1.02, RMS 2.1 %" or "IP χ²/N 0.98, RMS 0.41 mV/V", followed by the iteration the
/// stage ended at because the next did not lower the misfit, and the count of chargeability
/// data without a reading.
inline std::string StageFitText(const StageFit& fit)
{
    const std::string name = fit.Chargeability ? "IP" : "Rho";
    std::string text;
    if (fit.Data == 0)
    {
        text = name + " without data";
    }
    else
    {
        text = name + " \u03c7\u00b2/N " + PerDatumText(fit) + ", RMS " +
               FormatPattern(fit.Rms, "##0.0#") + (fit.Chargeability ? " mV/V" : " %");
    }
    if (fit.EndedAt > 0)
    {
        text += ", ended at iteration " + std::to_string(fit.EndedAt) +
                ": the next did not lower the misfit";
    }
    if (fit.WithoutReading > 0)
    {
        text += ", " + std::to_string(fit.WithoutReading) + " data without IP left out";
    }
    return text;
}

/// Whether every stage fits its data within their errors.
inline bool AllFitted(const std::vector<StageFit>& fits)
{
    return std::all_of(fits.begin(), fits.end(), [](const StageFit& f) { return f.Fitted(); });
}

/// The stages' texts, separated by "; "; "" without stages.
inline std::string StagesText(const std::vector<StageFit>& fits)
{
    std::string stages;
    for (const StageFit& fit : fits)
    {
        stages += (stages.empty() ? "" : "; ") + StageFitText(fit);
    }
    return stages;
}

/// StagesText with "not fitted: " in front when a stage is not fitted; "" without stages.
inline std::string FitText(const std::vector<StageFit>& fits)
{
    const std::string stages = StagesText(fits);
    return stages.empty() || AllFitted(fits) ? stages : "not fitted: " + stages;
}

/// What follows the end word of a run: "" without stages, else " (" & FitText & ")".
inline std::string FitNote(const std::vector<StageFit>& fits)
{
    return fits.empty() ? std::string() : " (" + FitText(fits) + ")";
}

/// The fit of resistivity data d with responses F and stated weights w0, data 1..n.
StageFit ResistivityFit(std::int32_t n, const double* d, const double* F, const double* w0);

/// The fit of chargeability data d with responses F, stated weights w0 and transfer
/// resistances r, data 1..n.
StageFit ChargeabilityFit(std::int32_t n, const double* d, const double* F, const double* w0,
                          const double* r);

} // namespace resivo
