#pragma once

#include "dataset/Records.h"
#include "shell/FattoriProfondita.h"

#include <cstdint>
#include <optional>

namespace resivo
{

// Electrode numbers: 0 is an absent electrode (only 0: callers map remote numbers such as
// -1000 to 0 first). Positions along the line count electrode steps from electrode 1.

/// Array-type code of a quadrupole (0, 2, 3, 5, 6, 7 or 8).
std::int16_t RiconosciArray(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n);

/// The electrode spread that a quadrupole gives its data set, in electrode numbers, by array
/// type: (N + M) - (A + B) for pole-pole, M - B for dipole-dipole, |N - B| for pole-dipole,
/// B - A for the Wenner family; none for a general geometry. A quadrupole measured or written
/// the other way round gets the spread of its normal twin: each pair in ascending order, and
/// the current and potential pairs exchanged where the current electrodes lie inside the
/// potential pair, the potential pair comes first, a current dipole is measured against a
/// potential pole, or a current pole lies beyond its potential pole; the twin is classified
/// anew. A quadrupole so written keeps its own spread. 16-bit arithmetic: an overflow raises
/// the overflow error.
std::optional<std::int16_t> QuadrupoleSpread(std::int16_t a, std::int16_t b, std::int16_t m,
                                             std::int16_t n);

/// Dipole length a in electrode steps, at least 1.
std::int16_t LunghezzaDipolo(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n,
                             std::int16_t code);

/// Separation level n. A zero divisor (A = B for dipole-dipole, M = N for codes 7 and 8)
/// raises the division-by-zero error.
float LivelloN(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n, std::int16_t code);

/// Depth-of-investigation factor of level `level` (interpolated between whole levels).
/// Beyond level 200 the tables' slope of 0.25 a level goes on; a negative level raises the
/// subscript error.
float FattoreProfondita(std::int16_t code, float level, const FattoriProfondita& tables);

/// Pseudo-depth [m] of a datum of dipole length `dipole` and level `level`.
float ProfonditaPseudo(std::int16_t code, std::int16_t dipole, float level, float spacing,
                       const FattoriProfondita& tables);

/// Abscissa of the datum in the pseudosection [m], from electrode numbers and the spacing.
float PosizioneXPseudo(const DatiQuadripolo& q, float spacing, std::int16_t code);

/// Geometric factor from the electrode positions; an electrode whose Numero is not above 0
/// is absent. 0 instead of a division by zero.
float FattoreGeometricoSuperficie(const DatiElettrodo& a, const DatiElettrodo& b,
                                  const DatiElettrodo& m, const DatiElettrodo& n);

/// Geometric factor of buried electrodes with image sources mirrored in Z = 0; 0 instead of a
/// division by zero.
float FattoreGeometricoImmagini(const DatiElettrodo& a, const DatiElettrodo& b,
                                const DatiElettrodo& m, const DatiElettrodo& n);

/// Geometric factor from electrode numbers on a regular line of step `passoMedio` [m];
/// numbers below 1 are absent or remote. 0 when every term cancels or is left out.
float Kappa(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n, float passoMedio);

/// Geometric factor K of quadrupole A, B, M, N of array type `code` on a line of electrodes
/// `spacing` metres apart, distances counted in electrode numbers (0 is a remote electrode,
/// -1000 a position like any other). Type 0 takes the electrodes' coordinates from
/// `elettrodi` (looked up by number) and ignores the spacing. Every failure (a 16-bit
/// difference that overflows, a zero divisor, a type-0 electrode with no record) gives 0.
float KGeom(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n, std::int16_t code,
            float spacing, const Array1<DatiElettrodo>& elettrodi);

/// Whether the electrodes that array type `code` uses lie inside electrode numbers
/// first..last (dipole-dipole tests only A and N; unknown codes never fit).
bool VerificaABMN(std::int16_t a, std::int16_t b, std::int16_t m, std::int16_t n, std::int16_t code,
                  std::int16_t first, std::int16_t last);

/// Geometric factor of one level of aperture `a` and order `n` of array type `t` on a
/// line `s` metres apart: 1 for type 0, s for types 1, 4, 8 and unknown codes. A zero
/// aperture or order of types 3, 5, 7 raises the division-by-zero error; a result beyond
/// single precision raises the overflow error.
float KGeomLivello(double a, float n, std::int16_t t, float s);

/// Distance in space between two electrodes.
float DistanzaElettrodi(const DatiElettrodo& p, const DatiElettrodo& q);

/// Distance from p to the image of q mirrored in the plane Z = 0.
float DistanzaImmagine(const DatiElettrodo& p, const DatiElettrodo& q);

/// Distance in a plane.
float Distanza2D(float x1, float z1, float x2, float z2);

/// Shortest of the six distances between A, B, M, N, or the second shortest when the
/// shortest is 0. Callers give an absent electrode a far coordinate (999999). 0 when the
/// arithmetic overflows.
float DistanzaMinima(float xA, float xB, float xM, float xN, float yA, float yB, float yM, float yN,
                     float zA, float zB, float zM, float zN);

} // namespace resivo
