#pragma once

#include "import/ReaderClass.h"

namespace resivo
{

/// Reader class of MAE files (first eight characters "FILE_MAE"): lines are cut at CR (at LF
/// in a file without any CR), the first nine lines are the header, and the sixth gives the
/// spacing after its first ":" (double quotes read as blanks; 0 or none gives 1.0). Every
/// later line longer than one character up to the last non-empty one is a datum.
class FileMAE : public ReaderClass
{
public:
    FileMAE() : ReaderClass(1.0f) {}

    /// Fields 2..5 are A, B, M, N; V = field 7, I = field 6, Q = field 10, M = field 11 (in
    /// value column 4), without unit conversion. Rows beyond Nquadrupoles stay 0.
    void ReadFile(TabellaQuadripoli& tabellaQuadripoli, TabellaValori& tabellaValori,
                  PosizioniElettrodi& posizioniElettrodi) override;
};

} // namespace resivo
