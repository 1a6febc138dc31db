#pragma once

#include "import/ReaderClass.h"

#include <optional>

namespace resivo
{

/// Geometric factor of electrodes on a flat line at positions [m]: 6.283185 / (g(A, M) -
/// g(A, N) - g(B, M) + g(B, N)) with g(p, q) = 1 / |p - q|, 0 when p = q or when either
/// electrode is absent (empty). A sum of 0 raises the division-by-zero error.
double FattoreGeometricoLinea(std::optional<double> xA, std::optional<double> xB,
                              std::optional<double> xM, std::optional<double> xN);

/// Reader class of the files whose head is "RES2DINV" or "FILEDAT ": lines cut at LF, line 2
/// the spacing, line 3 the array type. Dipole-dipole (3) with x given at the first electrode
/// turns x, a, n and rho into electrode numbers (electrode 1 at the first datum's x) and a
/// resistance; the general layout (11) takes electrodes B, M, N from fields 3, 5 and 7 (A
/// absent) and V = -1000 x field 9. Other types and x-locations read no datum.
class fileDAT : public ReaderClass
{
public:
    fileDAT() : ReaderClass(1.0f) {}

    /// Value columns 1..3: V [mV], I = 1000 mA, Q = 0. A count larger than the lines that
    /// follow it raises the input-past-end-of-file error before anything is dimensioned.
    void ReadFile(TabellaQuadripoli& tabellaQuadripoli, TabellaValori& tabellaValori,
                  PosizioniElettrodi& posizioniElettrodi) override;

    /// Array type of line 3.
    std::int16_t ArrayType() const { return arrayType_; }

private:
    /// Geometric factor of the four positions of the datum being read.
    double FattoreGeometrico() const;

    std::int16_t arrayType_ = 0;
    std::int16_t headerFlag_ = 0;
    std::int16_t xLocation_ = 0;
    float x0_ = 0.0f;
    float xA_ = 0.0f;
    float xB_ = 0.0f;
    float xM_ = 0.0f;
    float xN_ = 0.0f;
};

} // namespace resivo
