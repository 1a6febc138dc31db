#pragma once

#include "dataset/DataSet.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace resivo
{

/// What a data set holds, as an edit's report compares it before and after.
struct ConteggioDati
{
    std::int32_t Dati = 0;      ///< measurements 1..NumMisure
    std::int32_t Esclusi = 0;   ///< of them, the skipped ones
    float RhoMinima = 0.0f;     ///< least apparent resistivity > 0 of the data not skipped
    float RhoMassima = 0.0f;    ///< greatest of the same; both 0 when there is none
    float IPMinimo = 0.0f;      ///< least IP value in use of the data not skipped
    float IPMassimo = 0.0f;     ///< greatest of the same
    std::uint64_t Impronta = 0; ///< fingerprint of every quadrupole and value, to tell a change
};

/// The counts and fingerprint of the measurements 1..NumMisure (as far as the arrays hold
/// them).
ConteggioDati ContaDati(const DataSet& ds);

/// A fingerprint of what the window's edits change: every quadrupole and value (as ContaDati
/// takes them) and the electrodes' positions and elevations.
std::uint64_t ImprontaModifiche(const DataSet& ds);

/// Status panel 2: "QP. " & the number of data, and "  Skip. " & the skipped ones when any
/// is skipped.
std::string TestoQP(const DataSet& ds);

/// What an edit did, for the main status bar: command & ": data " & before & " before, " &
/// after & " after", the skipped data the same way when some were skipped before or after,
/// the apparent-resistivity range before and after, and the range of the IP value in use when
/// it changed. "" when the data did not change (a
/// cancelled edit).
std::string TestoModificaDati(std::string_view command, const ConteggioDati& before,
                              const ConteggioDati& after);

} // namespace resivo
