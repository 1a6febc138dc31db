#include "import/SyscalBinReader.h"

#include "common/Compare.h"
#include "common/Error.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/TextInput.h"
#include "dataset/ArrayGeometry.h"
#include "import/ReadGuard.h"
#include "import/SyscalBinLayout.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace resivo
{

namespace
{

// The smallest separation of a read starts here.
constexpr float kNoSeparation = 10000.0f;
// Array code of every record the marine program writes.
constexpr std::int16_t kMarineArrayCode = 9;
constexpr std::array<SyscalElectrode, 4> kElectrodes = {kSyscalA, kSyscalB, kSyscalM, kSyscalN};

// The pairs of a record in the order in which the borehole references are taken.
constexpr std::array<std::pair<SyscalElectrode, SyscalElectrode>, 6> kPairs = {{
    {kSyscalA, kSyscalB},
    {kSyscalM, kSyscalN},
    {kSyscalA, kSyscalM},
    {kSyscalB, kSyscalN},
    {kSyscalA, kSyscalN},
    {kSyscalB, kSyscalM},
}};

bool Present(const SyscalRecordFields& r, int e)
{
    return !IsSyscalAbsent(r.X[static_cast<std::size_t>(e)]);
}

float At(const std::array<float, 4>& values, int e)
{
    return values[static_cast<std::size_t>(e)];
}

// Two electrodes coincide in plan when their distance in plan is exactly 0.
bool SameSpot(const SyscalRecordFields& r, int p, int q)
{
    return Distanza2D(At(r.X, p), At(r.Y, p), At(r.X, q), At(r.Y, q)) == 0.0f;
}

bool InHole(const SyscalRecordFields& r, int e, const BoreholeReference& hole)
{
    return At(r.X, e) == hole.X && At(r.Y, e) == hole.Y;
}

float SmallestDistance(const SyscalRecordFields& r)
{
    return DistanzaMinima(r.X[0], r.X[1], r.X[2], r.X[3], r.Y[0], r.Y[1], r.Y[2], r.Y[3], r.Z[0],
                          r.Z[1], r.Z[2], r.Z[3]);
}

// The marine program writes the records of a towed cable with array code 9, no self
// potential, the true map position of the datum in every record and, in the Z of each
// electrode, the depth of the water under it (0 or above), not an elevation.
bool HoldsWaterDepths(const std::vector<SyscalRecordFields>& fields)
{
    bool anyDepth = false;
    for (const SyscalRecordFields& r : fields)
    {
        if (r.ArrayCode != kMarineArrayCode || r.SP != 0.0f || r.XGeo == 0.0f || r.YGeo == 0.0f)
        {
            return false;
        }
        for (const int e : {0, 1, 2, 3})
        {
            if (IsSyscalAbsent(r.X[static_cast<std::size_t>(e)]))
            {
                continue;
            }
            const float z = r.Z[static_cast<std::size_t>(e)];
            if (r.Y[static_cast<std::size_t>(e)] != 0.0f || z < 0.0f)
            {
                return false;
            }
            anyDepth = anyDepth || z > 0.0f;
        }
    }
    return anyDepth;
}

// Whether every present electrode of the file lies a whole number of `step` from `origin`
// along X: within a thousandth of a step, and what a single-precision position carries of
// rounding.
bool OnGrid(const std::vector<SyscalRecordFields>& fields, double step, float origin)
{
    for (const SyscalRecordFields& r : fields)
    {
        for (const float x : r.X)
        {
            if (IsSyscalAbsent(x))
            {
                continue;
            }
            const double steps = std::abs(static_cast<double>(x) - origin) / step;
            if (std::abs(steps - std::round(steps)) > 1e-3 + 1e-6 * steps)
            {
                return false;
            }
        }
    }
    return true;
}

// The step offered for a surface file. The electrodes are numbered by their X alone, so the
// step is the largest one (the smallest separation in space, else the smallest along X, or a
// whole fraction of either down to a tenth) on which every electrode lies a whole number of
// steps from the origin: a separation taken across a slope, or a cable whose dipoles are not
// whole multiples of the closest pair, would give two electrodes one number. Without such a
// step, the smallest separation.
float OfferedStep(const std::vector<SyscalRecordFields>& fields, float smallest, float origin)
{
    float alongX = kNoSeparation;
    for (const SyscalRecordFields& r : fields)
    {
        for (std::size_t p = 0; p < r.X.size(); ++p)
        {
            for (std::size_t q = p + 1; q < r.X.size(); ++q)
            {
                const float apart = std::abs(r.X[p] - r.X[q]);
                if (!IsSyscalAbsent(r.X[p]) && !IsSyscalAbsent(r.X[q]) && apart > 0.0f)
                {
                    alongX = std::min(alongX, apart);
                }
            }
        }
    }
    for (const float candidate : {smallest, alongX})
    {
        if (!(candidate > 0.0f) || candidate >= kNoSeparation)
        {
            continue;
        }
        for (int k = 1; k <= 10; ++k)
        {
            const double step = static_cast<double>(candidate) / k;
            if (OnGrid(fields, step, origin))
            {
                return ToSingle(step);
            }
        }
    }
    return smallest;
}

std::int16_t& NumberOf(DatiQuadripolo& q, int e)
{
    switch (e)
    {
    case kSyscalA:
        return q.A;
    case kSyscalB:
        return q.B;
    case kSyscalM:
        return q.M;
    default:
        return q.N;
    }
}

std::int16_t NumberOf(const DatiQuadripolo& q, int e)
{
    return NumberOf(const_cast<DatiQuadripolo&>(q), e);
}

LoadResult Refused(std::string reason)
{
    return {LoadStatus::Failed, std::move(reason)};
}

// The lowest and highest electrode number met.
struct NumberRange
{
    std::int16_t lowest;
    std::int16_t highest;
    bool any = false;

    void Widen(std::int16_t e)
    {
        if (e > 0)
        {
            lowest = MinVar(lowest, e);
            highest = MaxVar(highest, e);
            any = true;
        }
    }
};

// Length of a record of the standard variant.
constexpr std::size_t kStandardRecordLength = 248;

// One read of one file into a work copy of the data set.
class SyscalRead
{
public:
    SyscalRead(DataSet& ds, Prompts& prompts, const ReadOptions& options,
               std::vector<SyscalRecordFields> fields)
        : ds_(ds), prompts_(prompts), options_(options), fields_(std::move(fields)),
          before_(ds.NumMisure), count_(static_cast<std::int32_t>(fields_.size()))
    {
    }

    LoadResult Run(std::string header, std::vector<SyscalBinRecPro> records,
                   std::size_t recordLength)
    {
        if (!options_.ValuesOnly)
        {
            CheckMeasurementCount(std::int64_t{before_} + count_);

            ds_.ResizeMeasurements(AddInt32(before_, count_), Contents::Keep);
        }
        // A file of 248-byte records is the standard variant: its records are kept as read
        // too, so that a later save writes them back in their own layout.
        const bool standard = recordLength == kStandardRecordLength;
        for (std::int32_t i = 1; i <= count_; ++i)
        {
            SyscalBinRecPro& record = records[static_cast<std::size_t>(i - 1)];
            if (standard)
            {
                ds_.RecordStandard.At(Row(i)).Bytes = record.Bytes.substr(0, recordLength);
            }
            ds_.RecordPro.At(Row(i)) = std::move(record);
        }
        variant_ = standard && (before_ == 0 || options_.ValuesOnly || ds_.FormatoBin != 2) ? 1 : 2;
        ds_.SyscalBinHeader = std::move(header);
        DecideSurfaceOrCrossHole();
        return ds_.DatiCrossHole ? ReadCrossHole() : ReadSurface();
    }

private:
    const SyscalRecordFields& Record(std::int32_t i) const
    {
        return fields_[static_cast<std::size_t>(i - 1)];
    }

    // Measurement row of record i: after the measurements held, or i itself values-only.
    std::int32_t Row(std::int32_t i) const { return options_.ValuesOnly ? i : before_ + i; }

    // The Syscal binary variant read: 1 standard, 2 Pro (Pro once a Pro file joined in).
    std::int16_t variant_ = 2;

    bool AsksSpacing() const { return !options_.ValuesOnly && before_ == 0; }

    void DecideSurfaceOrCrossHole()
    {
        for (const SyscalRecordFields& r : fields_)
        {
            std::array<bool, 4> present{};
            int count = 0;
            for (const int e : kElectrodes)
            {
                present[static_cast<std::size_t>(e)] = Present(r, e);
                count += Present(r, e) ? 1 : 0;
            }
            // A record holding only the current or only the potential dipole compares nothing.
            if (count == 2 && ((present[kSyscalA] && present[kSyscalB]) ||
                               (present[kSyscalM] && present[kSyscalN])))
            {
                continue;
            }
            bool compared = false;
            bool coincide = false;
            for (const auto& [p, q] : kPairs)
            {
                if (present[p] && present[q])
                {
                    compared = true;
                    coincide = coincide || SameSpot(r, p, q);
                }
            }
            if (!compared)
            {
                continue;
            }
            if (!coincide)
            {
                ds_.DatiSuperficie = true;
                ds_.DatiCrossHole = false;
                continue;
            }
            ds_.DatiCrossHole = true;
            ds_.DatiSuperficie = false;
            for (const auto& [p, q] : kPairs)
            {
                if (present[p] && present[q] && !SameSpot(r, p, q))
                {
                    ds_.Hole1Reference = {At(r.X, p), At(r.Y, p), At(r.Z, p), At(r.Z, p)};
                    ds_.Hole2Reference = {At(r.X, q), At(r.Y, q), At(r.Z, q), At(r.Z, q)};
                    break;
                }
            }
            return;
        }
    }

    // Asks for the spacing; the result is empty when the read goes on.
    std::optional<LoadResult> AskSpacing(const char* prompt, const char* title, float smallest)
    {
        const std::string answer = prompts_.InputBox(prompt, title, SignedText(smallest));
        if (answer.empty())
        {
            return LoadResult{LoadStatus::Cancelled, {}};
        }
        const float spacing = ToSingle(LeadingNumber(answer));
        if (!(spacing > 0.0f))
        {
            return Refused("the electrode spacing must be above 0 (answer \"" + answer + "\")");
        }
        ds_.PassoMedio = spacing;
        ds_.PassoOriginale = spacing;
        return std::nullopt;
    }

    std::optional<LoadResult> CheckSpacing() const
    {
        if (!(ds_.PassoOriginale > 0.0f))
        {
            return Refused("the data set has no electrode spacing to number the electrodes by");
        }
        return std::nullopt;
    }

    void CopyValues(std::int32_t i)
    {
        const SyscalRecordFields& r = Record(i);
        DatiMisura& m = ds_.Misure.At(Row(i));
        m.SP = r.SP;
        m.V = r.V;
        m.I = r.I;
        m.Rho = r.Rho;
        m.M = r.M;
        m.M1 = r.M1;
        m.M2 = r.M2;
        m.M3 = r.M3;
        m.Q = r.Q;
        m.YGeo = r.YGeo;
        m.XGeo = r.XGeo;
        m.Numero = i;
    }

    void WidenSpread(const DatiQuadripolo& q)
    {
        ds_.TipoAcquisizione = MaxVar(ds_.TipoAcquisizione, SubInt16(q.B, q.A));
    }

    // PrimoElettrodo and UltimoElettrodo take in the range met; the table is sized to them.
    void TakeInRange(NumberRange& range)
    {
        if (ds_.PrimoElettrodo == 0)
        {
            ds_.PrimoElettrodo = 2048;
        }
        if (range.lowest == 0)
        {
            range.lowest = 1;
        }
        ds_.PrimoElettrodo = MinVar(ds_.PrimoElettrodo, range.lowest);
        ds_.UltimoElettrodo = MaxVar(ds_.UltimoElettrodo, range.highest);
        ds_.ResizeElectrodes(ds_.UltimoElettrodo, Contents::Keep);
    }

    void CountElectrodes()
    {
        ds_.NumElettrodi = AddInt16(SubInt16(ds_.UltimoElettrodo, ds_.PrimoElettrodo), 1);
    }

    // Electrode number along a hole, counted from its top.
    std::int16_t HoleNumber(float z, const BoreholeReference& hole, std::int16_t before) const
    {
        const double depth = std::abs(static_cast<double>(z) - hole.ZHighest);
        return ToInt16(Divide(depth, ds_.PassoOriginale) + before + 1.0 + options_.RollAlongCount);
    }

    // A non-empty answer replaces the count; an empty one keeps it.
    void AskHoleCount(const char* prompt, std::int16_t& count)
    {
        const std::string answer = prompts_.InputBox(prompt, "CROSS HOLE DATA", TrimmedText(count));
        if (!answer.empty())
        {
            count = ToInt16(LeadingNumber(answer));
        }
    }

    LoadResult ReadCrossHole()
    {
        BoreholeReference& hole1 = ds_.Hole1Reference;
        BoreholeReference& hole2 = ds_.Hole2Reference;
        if (hole1.X > hole2.X)
        {
            std::swap(hole1, hole2);
        }
        // Each hole's range starts again from its reference elevation, held in ZHighest.
        for (BoreholeReference* hole : {&hole1, &hole2})
        {
            hole->ZLowest = hole->ZHighest;
        }
        float smallest = kNoSeparation;
        for (const SyscalRecordFields& r : fields_)
        {
            for (const int e : kElectrodes)
            {
                for (BoreholeReference* hole : {&hole1, &hole2})
                {
                    if (InHole(r, e, *hole))
                    {
                        hole->ZHighest = MaxVar(hole->ZHighest, At(r.Z, e));
                        hole->ZLowest = MinVar(hole->ZLowest, At(r.Z, e));
                    }
                }
            }
            smallest = MinVar(smallest, SmallestDistance(r));
        }
        if (AsksSpacing())
        {
            if (auto stop = AskSpacing("Electrodes Z Step", "CROSS HOLE DATA", smallest))
            {
                return *stop;
            }
        }
        if (auto stop = CheckSpacing())
        {
            return *stop;
        }
        for (auto [hole, count] :
             {std::pair{&hole1, &ds_.ElettrodiForo1}, std::pair{&hole2, &ds_.ElettrodiForo2}})
        {
            const double extent = std::abs(static_cast<double>(hole->ZLowest) - hole->ZHighest);
            *count = AddInt16(ToInt16(Divide(extent, ds_.PassoOriginale)), 1);
        }
        if (ds_.ElettrodiForo1 != ds_.ElettrodiForo2)
        {
            AskHoleCount("Electrodes in Hole 1", ds_.ElettrodiForo1);
            AskHoleCount("Electrodes in Hole 2", ds_.ElettrodiForo2);
        }

        NumberRange range{10000, 0};
        if (!options_.ValuesOnly)
        {
            for (std::int32_t i = 1; i <= count_; ++i)
            {
                const SyscalRecordFields& r = Record(i);
                DatiQuadripolo& q = ds_.Quadripoli.At(Row(i));
                q.Numero = i;
                for (const int e : kElectrodes)
                {
                    std::int16_t& number = NumberOf(q, e);
                    if (!Present(r, e))
                    {
                        number = 0;
                    }
                    else if (InHole(r, e, hole1))
                    {
                        number = HoleNumber(At(r.Z, e), hole1, 0);
                    }
                    else if (e != kSyscalA || InHole(r, e, hole2))
                    {
                        number = HoleNumber(At(r.Z, e), hole2, ds_.ElettrodiForo1);
                    }
                    range.Widen(number);
                }
                WidenSpread(q);
            }
        }
        for (std::int32_t i = 1; i <= count_; ++i)
        {
            CopyValues(i);
        }
        if (!options_.ValuesOnly)
        {
            if (!range.any)
            {
                return Refused("no electrode of the file lies in either borehole");
            }
            TakeInRange(range);
            for (std::int32_t e = range.lowest; e <= range.highest; ++e)
            {
                DatiElettrodo& electrode = ds_.Elettrodi.At(e);
                if (electrode.InForo != 0)
                {
                    continue;
                }
                std::int16_t inHole = 0;
                float z = 0.0f;
                const BoreholeReference* hole = nullptr;
                if (e <= ds_.ElettrodiForo1)
                {
                    inHole = 1;
                    hole = &hole1;
                    z = std::abs(ds_.PassoMedio) * static_cast<float>(e - 1);
                }
                else if (e <= ds_.ElettrodiForo1 + ds_.ElettrodiForo2)
                {
                    inHole = 2;
                    hole = &hole2;
                    z = std::abs(ds_.PassoMedio) * static_cast<float>(e - ds_.ElettrodiForo1 - 1);
                }
                else
                {
                    continue;
                }
                electrode.Numero = static_cast<std::int16_t>(e);
                electrode.X = hole->X;
                electrode.Y = hole->Y;
                electrode.Z = z;
                electrode.ZTerreno = z;
                electrode.NodoElettrodo = ds_.NodoElettrodi;
                electrode.NodoTopografia = ds_.NodoTopografiaZ;
                electrode.Mark = 1;
                electrode.InForo = inHole;
            }
        }
        ds_.FormatoBin = variant_;
        ds_.DatiSuperficie = false;
        ds_.DatiCrossHole = true;
        if (!options_.ValuesOnly)
        {
            if (before_ == 0)
            {
                ds_.CoordinateEstremi.X1 = Record(1).XGeo;
                ds_.CoordinateEstremi.Y1 = Record(1).YGeo;
            }
            ds_.NumMisure = AddInt32(before_, count_);
            ds_.CoordinateEstremi.X2 = Record(count_).XGeo;
            ds_.CoordinateEstremi.Y2 = Record(count_).YGeo;
            CountElectrodes();
        }
        return {};
    }

    // Two positions of the file more than half a step apart that get one number are two
    // electrodes merged into one (a step larger than the cable's): the read is refused, naming
    // them, before a measurement lands on the wrong electrode.
    std::optional<LoadResult> OneElectrodePerNumber(std::int16_t number, float x, std::int32_t i)
    {
        const auto [it, added] = placed_.try_emplace(number, Placed{x, i, x, i});
        Placed& p = it->second;
        if (x < p.Least)
        {
            p.Least = x;
            p.LeastRecord = i;
        }
        if (x > p.Greatest)
        {
            p.Greatest = x;
            p.GreatestRecord = i;
        }
        if (static_cast<double>(p.Greatest) - p.Least <= 0.5 * ds_.PassoOriginale)
        {
            return std::nullopt;
        }
        return Refused("the electrodes at x " + PlainText(p.Least) + " (record " +
                       std::to_string(p.LeastRecord) + ") and x " + PlainText(p.Greatest) +
                       " (record " + std::to_string(p.GreatestRecord) + ") both get number " +
                       std::to_string(number) + " with the step " + PlainText(ds_.PassoOriginale) +
                       " m: the step is larger than the distance between electrodes");
    }

    LoadResult ReadSurface()
    {
        float smallest = kNoSeparation;
        for (std::int32_t i = 1; i <= count_; ++i)
        {
            const SyscalRecordFields& r = Record(i);
            smallest = MinVar(smallest, SmallestDistance(r));
            for (const int e : kElectrodes)
            {
                if (Present(r, e) && (i == 1 || At(r.X, e) < ds_.OrigineX))
                {
                    ds_.OrigineX = At(r.X, e);
                    ds_.OrigineY = At(r.Y, e);
                    ds_.OrigineZ = At(r.Z, e);
                    break;
                }
            }
        }
        if (AsksSpacing())
        {
            if (auto stop = AskSpacing("Electrodes XY Step", "SURFACE FILE",
                                       OfferedStep(fields_, smallest, ds_.OrigineX)))
            {
                return *stop;
            }
        }

        const std::int16_t start = AddInt16(ds_.UltimoElettrodo, options_.RollAlongCount);
        NumberRange range{start == 0 ? std::int16_t{2048} : start, 1};
        if (!options_.ValuesOnly)
        {
            if (auto stop = CheckSpacing())
            {
                return *stop;
            }
        }
        for (std::int32_t i = 1; i <= count_; ++i)
        {
            const SyscalRecordFields& r = Record(i);
            if (!Present(r, kSyscalM))
            {
                ds_.PotenzialeRemoto = 1;
            }
            if (!options_.ValuesOnly)
            {
                DatiQuadripolo& q = ds_.Quadripoli.At(Row(i));
                q.Numero = i;
                for (const int e : kElectrodes)
                {
                    std::int16_t number = 0;
                    if (Present(r, e))
                    {
                        const double offset =
                            std::abs(static_cast<double>(At(r.X, e)) - ds_.OrigineX);
                        number = ToInt16(Divide(offset, ds_.PassoOriginale) + 1.0 +
                                         options_.RollAlongCount);
                        if (auto stop = OneElectrodePerNumber(number, At(r.X, e), i))
                        {
                            return *stop;
                        }
                    }
                    NumberOf(q, e) = number;
                    range.Widen(number);
                }
                WidenSpread(q);
            }
            CopyValues(i);
        }
        if (!options_.ValuesOnly)
        {
            if (auto stop = BuildSurfaceElectrodes(range))
            {
                return *stop;
            }
        }
        ds_.FormatoBin = variant_;
        if (!options_.ValuesOnly)
        {
            LineEnds& ends = ds_.CoordinateEstremi;
            if (before_ == 0)
            {
                const DatiQuadripolo& first = ds_.Quadripoli.At(1);
                ends.E1 = MinVar(first.A, first.B);
                ends.X1 = Record(1).XGeo;
                ends.Y1 = Record(1).YGeo;
            }
            ds_.NumMisure = AddInt32(before_, count_);
            const DatiQuadripolo& last = ds_.Quadripoli.At(ds_.NumMisure);
            ends.E2 = MaxVar(last.A, last.B);
            ends.X2 = Record(count_).XGeo;
            ends.Y2 = Record(count_).YGeo;
            CountElectrodes();
            ds_.NumColonne = SubInt16(MulInt16(2, ds_.NumElettrodi), 2);
        }
        ds_.DatiSuperficie = true;
        ds_.DatiCrossHole = false;
        return {};
    }

    std::optional<LoadResult> BuildSurfaceElectrodes(NumberRange& range)
    {
        if (!range.any)
        {
            return Refused("no record names a present electrode");
        }
        // The table grows to the highest number met, then takes the elevations in record
        // order: a later record that names the same electrode overwrites it. A file of water
        // depths puts each electrode on the water bottom, its depth below the surface.
        const bool depths = HoldsWaterDepths(fields_);
        const float sign = depths ? -1.0f : 1.0f;
        if (depths && before_ == 0)
        {
            // The cable was measured floating, along itself: its factors are those of its
            // positions in plan, whatever the bottom does below it.
            ds_.DistanzeFattore = FactorDistances::InPlan;
        }
        ds_.ResizeElectrodes(
            MaxVar<std::int32_t>(static_cast<std::int32_t>(ds_.Elettrodi.Upper()), range.highest),
            Contents::Keep);
        for (std::int32_t i = 1; i <= count_; ++i)
        {
            const DatiQuadripolo& q = ds_.Quadripoli.At(Row(i));
            for (const int e : kElectrodes)
            {
                const std::int16_t number = NumberOf(q, e);
                if (number > 0)
                {
                    ds_.Elettrodi.At(number).Z = sign * At(Record(i).Z, e);
                }
            }
        }
        TakeInRange(range);
        const std::int32_t firstNumber = static_cast<std::int32_t>(options_.RollAlongCount) + 1;
        std::vector<std::int32_t> between;
        for (std::int32_t e = range.lowest; e <= range.highest; ++e)
        {
            DatiElettrodo& electrode = ds_.Elettrodi.At(e);
            if (electrode.X != 0.0)
            {
                continue;
            }
            electrode.Numero = static_cast<std::int16_t>(e);
            electrode.X = static_cast<float>(e - firstNumber) * ds_.PassoOriginale +
                          options_.RollDistance + ds_.OrigineX;
            electrode.Y = ds_.OrigineY;
            electrode.ZTerreno = electrode.Z;
            electrode.NodoElettrodo = ds_.NodoElettrodi;
            electrode.NodoTopografia = ds_.NodoTopografiaZ;
            if (electrode.Z != 0.0f)
            {
                electrode.Mark = 1;
            }
            else if (e > range.lowest && e < range.highest)
            {
                between.push_back(e);
            }
        }
        // An electrode that no record places (or places at 0) lies on the straight line
        // between the nearest placed electrodes on either side, and so does the ground under
        // it; without a placed electrode on a side it takes the mean of its neighbours. The
        // placed neighbours are found in one pass each way.
        const auto placed = [&](std::int32_t k) { return ds_.Elettrodi.At(k).Z != 0.0f; };
        std::vector<std::int32_t> left(between.size());
        std::vector<std::int32_t> right(between.size());
        std::int32_t last = range.lowest;
        std::size_t k = 0;
        for (std::int32_t e = range.lowest; e <= range.highest && k < between.size(); ++e)
        {
            if (e == between[k])
            {
                left[k++] = last;
            }
            else if (placed(e))
            {
                last = e;
            }
        }
        last = range.highest;
        k = between.size();
        for (std::int32_t e = range.highest; e >= range.lowest && k > 0; --e)
        {
            if (e == between[k - 1])
            {
                right[--k] = last;
            }
            else if (placed(e))
            {
                last = e;
            }
        }
        for (std::size_t i = 0; i < between.size(); ++i)
        {
            const std::int32_t e = between[i];
            const std::int32_t a = left[i];
            const std::int32_t b = right[i];
            const float za = ds_.Elettrodi.At(a).Z;
            const float zb = ds_.Elettrodi.At(b).Z;
            DatiElettrodo& electrode = ds_.Elettrodi.At(e);
            electrode.Z = placed(a) && placed(b)
                              ? ToSingle(za + (static_cast<double>(zb) - za) * (e - a) / (b - a))
                              : (ds_.Elettrodi.At(e - 1).Z + ds_.Elettrodi.At(e + 1).Z) / 2.0f;
            electrode.ZTerreno = electrode.Z;
        }
        return std::nullopt;
    }

    DataSet& ds_;
    Prompts& prompts_;
    const ReadOptions& options_;
    std::vector<SyscalRecordFields> fields_;
    std::int32_t before_;
    std::int32_t count_;
    // The least and greatest position that gave each electrode number of this file, and
    // their records.
    struct Placed
    {
        float Least;
        std::int32_t LeastRecord;
        float Greatest;
        std::int32_t GreatestRecord;
    };
    std::map<std::int16_t, Placed> placed_;
};

// Below this magnitude (a micrometre) a coordinate other than 0 is no surveyed position: it is
// what text or a run of repeated bytes reads as when taken for a float.
constexpr float kLeastPosition = 1e-6f;

// Why the positions of a record cannot be those of a measurement, or "" when they can. A
// pair of current or potential electrodes standing at one place in space has no geometric
// factor; a record holding only the current dipole compares nothing and is kept.
std::string PositionProblem(const SyscalRecordFields& r, std::size_t number)
{
    const std::string record = "record " + std::to_string(number);
    constexpr std::array<char, 4> names = {'A', 'B', 'M', 'N'};
    for (const int e : kElectrodes)
    {
        if (!Present(r, e))
        {
            continue;
        }
        for (const auto& [axis, c] :
             {std::pair{"x", At(r.X, e)}, std::pair{"y", At(r.Y, e)}, std::pair{"z", At(r.Z, e)}})
        {
            if (c != 0.0f && std::abs(c) < kLeastPosition)
            {
                return record + " gives electrode " + names[static_cast<std::size_t>(e)] + " the " +
                       axis + " " + PlainText(c) +
                       " m, which is no surveyed position (the record is damaged or not "
                       "Syscal binary)";
            }
        }
    }
    const bool potential = Present(r, kSyscalM) || Present(r, kSyscalN);
    const auto together = [&r](int p, int q)
    {
        return Present(r, p) && Present(r, q) && At(r.X, p) == At(r.X, q) &&
               At(r.Y, p) == At(r.Y, q) && At(r.Z, p) == At(r.Z, q);
    };
    const auto where = [&r](int e)
    {
        return "x " + PlainText(At(r.X, e)) + ", y " + PlainText(At(r.Y, e)) + ", z " +
               PlainText(At(r.Z, e));
    };
    if (together(kSyscalM, kSyscalN))
    {
        return record + " puts its potential electrodes M and N at one place (" + where(kSyscalM) +
               "), where no voltage can be measured between them";
    }
    if (potential && together(kSyscalA, kSyscalB))
    {
        return record + " puts its current electrodes A and B at one place (" + where(kSyscalA) +
               "), where no current can flow between them";
    }
    return {};
}

// Why a file's decoded records cannot be read, or "" when they can.
std::string CheckRecords(const std::vector<SyscalRecordFields>& fields)
{
    bool anyPresent = false;
    for (std::size_t k = 0; k < fields.size(); ++k)
    {
        const SyscalRecordFields& r = fields[k];
        if (std::string problem = SyscalRecordProblem(r, k + 1); !problem.empty())
        {
            return problem;
        }
        if (std::string problem = PositionProblem(r, k + 1); !problem.empty())
        {
            return problem;
        }
        for (const int e : kElectrodes)
        {
            anyPresent = anyPresent || Present(r, e);
        }
    }
    if (!anyPresent)
    {
        return "no record names a present electrode";
    }
    return {};
}

} // namespace

LoadResult LeggiSyscalPro3(DataSet& ds, Prompts& prompts, const ReadOptions& options)
{
    return ReadIntoCopy(
        ds,
        [&](DataSet& work)
        {
            std::error_code ec;
            if (std::filesystem::file_size(work.FileDati, ec) > kSyscalLargestFile && !ec)
            {
                return Refused("it holds more than " + std::to_string(kSyscalMostRecords) +
                               " records");
            }
            const std::string file = ReadFileBytes(work.FileDati);
            const SyscalBinFrame frame = MeasureSyscalFile(file);
            if (!frame.Fits())
            {
                return Refused(frame.Problem);
            }
            std::vector<SyscalBinRecPro> records = SyscalRecordsOf(file, frame);
            std::vector<SyscalRecordFields> fields;
            fields.reserve(records.size());
            for (const SyscalBinRecPro& record : records)
            {
                fields.push_back(DecodeSyscalRecord(record));
            }
            if (std::string problem = CheckRecords(fields); !problem.empty())
            {
                return Refused(std::move(problem));
            }
            if (options.ValuesOnly && work.NumMisure < frame.RecordCount)
            {
                return Refused("the values of " + std::to_string(frame.RecordCount) +
                               " records cannot go into " + std::to_string(work.NumMisure) +
                               " quadrupoles");
            }
            SyscalRead read(work, prompts, options, std::move(fields));
            return read.Run(SyscalHeaderOf(file), std::move(records), frame.RecordLength);
        });
}

} // namespace resivo
