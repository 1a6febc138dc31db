#pragma once

#include "common/BoundedArray.h"

#include <cstdint>

namespace resivo
{

/// Least-squares straight line y = A + B x through the points j1..j2 of two arrays.
/// Keeps the results of its last fit until the next one. Arithmetic is in double; an
/// overflow or a division by zero raises the typed error to the caller, and an index
/// outside an array raises the subscript error.
class LinearFit
{
public:
    /// Intercept.
    double A() const { return a_; }
    void SetA(double value) { a_ = value; }
    /// Slope.
    double B() const { return b_; }
    void SetB(double value) { b_ = value; }
    /// Correlation coefficient between the errors of A and of B.
    double R() const { return r_; }
    /// Number of points of the last fit, rounded half to even.
    std::int32_t N() const;

    /// Fits the line to points j1..j2. j1 = j2 only sets A and B to 0. When j1 > j2 the two
    /// are exchanged, also for the caller. When every x is equal A, B, d2A, d2B and R become
    /// 0, Vertical becomes true and ChiSq is kept; otherwise ChiSq is the fit's residual.
    void LinFit(const Array1<double>& x, const Array1<double>& y, std::int32_t& j1,
                std::int32_t& j2);

    /// Fills f(j1..j2) with the fitted values and sets ChiSq to the sum of squared residuals.
    /// f must already hold j1..j2. When j1 > j2 the two are exchanged, also for the caller.
    void LinVal(const Array1<double>& x, const Array1<double>& y, Array1<double>& f,
                std::int32_t& j1, std::int32_t& j2);

    /// True once a fit found every x equal; a later good fit does not clear it.
    bool Vertical() const { return vertical_; }
    void SetVertical(bool value) { vertical_ = value; }
    /// Sum of squared residuals of the last evaluation.
    double ChiSq() const { return chiSq_; }
    void SetChiSq(double value) { chiSq_ = value; }
    /// Variance of A for unit data errors.
    double d2A() const { return d2A_; }
    /// Variance of B for unit data errors.
    double d2B() const { return d2B_; }

private:
    double a_ = 0.0;
    double b_ = 0.0;
    double d2A_ = 0.0;
    double d2B_ = 0.0;
    double r_ = 0.0;
    double n_ = 0.0;
    double chiSq_ = 0.0;
    bool vertical_ = false;
};

} // namespace resivo
