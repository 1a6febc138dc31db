// Links the shared library orvintalib and nothing else: creates the engine by its registered
// name and runs the half-space forward file of the default mesh.
#include "HalfSpacePrototype.h"

#include "engine/Inversione2D.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace resivo;

// Checks add to this count instead of stopping, so one run can report several failing data, and
// main turns the count into the exit code.
int failures = 0;

void Check(bool ok, const std::string& what)
{
    if (!ok)
    {
        std::fprintf(stderr, "FAILED: %s\n", what.c_str());
        ++failures;
    }
}

// Turns the three events below into strings, so a single vector comparison in main covers their
// order, number and text. The times passed in are dropped because they differ from run to run.
class Recorder : public Inversione2DEvents
{
public:
    std::vector<std::string> log;

    void NuovoFile(const std::string& nfile, const TimeOfDay&) override
    {
        log.push_back("NuovoFile " + nfile);
    }
    void TempoFine(const TimeOfDay&) override { log.push_back("TempoFine"); }
    void Informazione(const std::string& info) override { log.push_back("Informazione " + info); }
};

/// Entry i of a 1-based array, read without the checks that live in the engine.
template <class T> T At(const Array1<T>& a, std::ptrdiff_t i)
{
    // Data() points at the element with index Lower(), so with a lower bound of 1, entry 1 is at
    // offset 0.
    return a.Data()[i - a.Lower()];
}

/// The engine's geometric factor of datum i: 12.56636 / G, with image electrodes mirrored
/// in z = 0.
double GeometricFactor(const RunState& s, std::int32_t i)
{
    const std::int32_t m = At(s.NodoM, i);
    const std::int32_t n = At(s.NodoN, i);
    // ElettrodoA and ElettrodoB hold electrode numbers that need a second lookup to reach a node,
    // while NodoM and NodoN hold nodes already.
    const std::int32_t a = At(s.NodoElettrodo, At(s.ElettrodoA, i));
    const std::int32_t b = At(s.NodoElettrodo, At(s.ElettrodoB, i));
    const auto distance = [&](std::int32_t p, std::int32_t q, double mirror)
    {
        const double dx = At(s.XNodo, p) - At(s.XNodo, q);
        const double dz = At(s.ZNodo, p) + mirror * At(s.ZNodo, q);
        return std::sqrt(dx * dx + dz * dz);
    };
    double g = 0;
    for (double mirror : {-1.0, 1.0})
    {
        // For electrodes at z = 0 both passes give the same sum. Equal spacing 1 in the order A,
        // M, N, B gives 1 + 1 - 0.5 - 0.5 = 1 per pass, so g = 2 and the factor is 6.28318.
        g += 1 / distance(a, m, mirror) + 1 / distance(b, n, mirror) - 1 / distance(a, n, mirror) -
             1 / distance(b, m, mirror);
    }
    return 12.56636 / g;
}

} // namespace

int main()
{
    Check(CreateComponent("ORVINTALIB.INVERSIONE2D") != nullptr, "upper-case name");
    Check(CreateComponent("Orvintalib.Other") == nullptr, "unknown name");
    const auto engine = CreateComponent("Orvintalib.inversione2d");
    if (!engine)
    {
        std::fprintf(stderr, "FAILED: no engine object\n");
        return 1;
    }

    Recorder events;
    const std::string path = std::string(RESIVO_TEST_DATA) + "/" + test::kHalfSpaceFixture;
    engine->SetEvents(&events);
    engine->CTLfile(path);
    engine->Modeling2D();
    Check(events.log == std::vector<std::string>{"NuovoFile " + path,
                                                 "Informazione Forward Modeling", "TempoFine"},
          "events of the forward run");

    const RunState& s = engine->State();
    Check(s.NumDati == 16, "16 data");
    // Check does not stop on a wrong count, so the bound of 16 keeps the index inside the
    // prototype table.
    for (std::int32_t i = 1; i <= s.NumDati && i <= 16; ++i)
    {
        const double rho = GeometricFactor(s, i) * At(s.RispostaModello, i);
        Check(std::abs(rho - test::kHalfSpacePrototype[i - 1]) <= 0.001,
              "datum " + std::to_string(i) + ": apparent resistivity " + std::to_string(rho));
    }
    if (failures == 0)
    {
        std::printf("orvintalib: engine created by name, forward run of %d data as expected\n",
                    static_cast<int>(s.NumDati));
    }
    return failures == 0 ? 0 : 1;
}
