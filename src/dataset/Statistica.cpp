/*
 * Sorts the readings of each pseudosection level into those inside one cable and those across
 * cables, then uses the difference between the two sides to correct the inside ones. Statistica
 * stores one entry per level group, the cable length and a ready flag in the data set; Correggi
 * does nothing until that flag is set. Correggi builds the groups again and pairs them with the
 * stored entries by position alone, so types, depths and the point range must be unchanged since
 * the statistics were taken.
 */
#include "dataset/Statistica.h"

#include "common/BoundedArray.h"
#include "common/NumberText.h"
#include "common/Numeric.h"
#include "common/Statistics.h"
#include "common/TextWriter.h"
#include "dataset/DataEdits.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace resivo
{

namespace
{

constexpr const char* kStatisticsFile = "Statistica.txt";
constexpr float kSameLevel = 0.001f;

bool WennerFamily(std::int16_t code)
{
    return code == 6 || code == 7 || code == 8;
}

bool SameType(std::int16_t first, std::int16_t code)
{
    return WennerFamily(first) ? WennerFamily(code) : code == first;
}

// The readings of one side of a level: sums and the |V/I| list.
struct Side
{
    std::int32_t Count = 0;
    double SumI = 0.0;
    double SumV = 0.0;
    double SumR = 0.0;
    std::vector<float> Ratios;

    void Add(double i, double v, double r)
    {
        ++Count;
        SumI += i;
        SumV += v;
        SumR += r;
        Ratios.push_back(ToSingle(r));
    }
    double Mean(double sum) const { return Count > 0 ? sum / Count : 0.0; }
    double Median() const
    {
        // Slot 0 stays unused because the median is asked for over 1..Count; two ratios go into
        // slots 1 and 2.
        Array1<float> values(0, static_cast<std::ptrdiff_t>(Ratios.size()));
        for (std::size_t k = 0; k < Ratios.size(); ++k)
        {
            values(static_cast<std::ptrdiff_t>(k + 1)) = Ratios[k];
        }
        return Mediana(values, 1, Count, 2);
    }
};

std::string StatisticsLine(std::int16_t tipoArray, int level, const Side& side, std::int32_t total)
{
    return ListText(tipoArray) + "\t" + ListText(level) + "\t" +
           FormatPattern(side.Mean(side.SumI), "###0.##") + "\t" +
           FormatPattern(side.Mean(side.SumV), "#####0.##") + "\t" +
           FormatPattern(side.Mean(side.SumR), "####0.####") + "\t" + ListText(side.Count) + "\t" +
           ListText(total);
}

} // namespace

std::vector<LevelGroup> LevelGroups(const DataSet& ds)
{
    std::vector<LevelGroup> groups;
    const std::int32_t last = std::min(ds.UltimoPuntoPseudo, ds.NumMisure);
    std::int32_t s = std::max(ds.PrimoPuntoPseudo, 1);
    while (s <= last)
    {
        const std::int16_t type = ds.Quadripoli.At(s).TipoArray;
        const float depth = ds.Misure.At(s).ZPseudo;
        // Depths are compared with the group's first reading, not with the neighbour: 1.0000,
        // 1.0006 and 1.0012 split before the third, which is 0.0012 from the first.
        std::int32_t j = s + 1;
        while (j <= last && SameType(type, ds.Quadripoli.At(j).TipoArray) &&
               static_cast<float>(std::abs(static_cast<double>(ds.Misure.At(j).ZPseudo) - depth)) <
                   kSameLevel)
        {
            ++j;
        }
        groups.push_back({s, j - 1});
        s = j;
    }
    return groups;
}

void Statistica(EditWindow& window)
{
    DataSet& ds = window.Data();
    if (!ds.PseudoVisibile)
    {
        return;
    }
    const std::string answer = window.Ask().InputBox("N. electrode per cable", "Set Cable", "24");
    const std::int16_t cable = answer.empty() ? 0 : ToInt16(std::abs(LeadingNumber(answer)));

    TextFileWriter file(window.PercorsoCorrente() + kStatisticsFile, TextFileWriter::Mode::Replace);
    // Element 0 is a placeholder, so that level 1 sits at index 1, where Correggi looks for it.
    std::vector<StatisticaLivello> levels(1);
    std::int32_t total = 0;
    int level = 0;
    for (const LevelGroup& group : LevelGroups(ds))
    {
        ++level;
        Side inside;
        Side across;
        for (std::int32_t j = group.First; j <= group.Last; ++j)
        {
            const DatiQuadripolo& q = ds.Quadripoli.At(j);
            const DatiMisura& d = ds.Misure.At(j);
            // A reading without current has no V/I.
            if (d.I == 0.0f)
            {
                continue;
            }
            const double i = std::abs(d.I);
            const double v = std::abs(d.V);
            const bool oneCable = VerificaCavo(ds, q.TipoArray, q.A, q.B, q.M, q.N, cable) == 1;
            (oneCable ? inside : across).Add(i, v, v / i);
        }
        StatisticaLivello& s = levels.emplace_back();
        s.NumDentro = ToInt16(inside.Count);
        s.MediaIDentro = inside.Mean(inside.SumI);
        s.MediaVDentro = inside.Mean(inside.SumV);
        s.MediaRDentro = inside.Mean(inside.SumR);
        s.MedianaRDentro = inside.Median();
        s.NumFuori = ToInt16(across.Count);
        s.MediaIFuori = across.Mean(across.SumI);
        s.MediaVFuori = across.Mean(across.SumV);
        s.MediaRFuori = across.Mean(across.SumR);
        s.MedianaRFuori = across.Median();
        // The total runs on over the levels and counts both sides: 10 inside and 4 across print 14
        // on both lines of level 1, and 8 and 2 more print 24 on those of level 2.
        total = AddInt32(total, AddInt32(inside.Count, across.Count));
        const std::int16_t type = ds.Quadripoli.At(group.First).TipoArray;
        file.WriteLine(StatisticsLine(type, level, inside, total));
        file.WriteLine(StatisticsLine(type, level, across, total));
    }
    file.Commit();
    // The data set changes only after the file is committed, so a failed write leaves the earlier
    // levels, cable and flag consistent with each other.
    ds.StatisticheLivelli = std::move(levels);
    ds.StatisticsCable = cable;
    ds.StatisticaPronta = true;
}

void Correggi(EditWindow& window)
{
    DataSet& ds = window.Data();
    if (!ds.PseudoVisibile || !ds.StatisticaPronta)
    {
        return;
    }
    const std::string answer =
        window.Ask().InputBox("Average = 0 ; Median = 1", "Select Average or Median", "0");
    const std::int16_t mode = answer.empty() ? 0 : ToInt16(LeadingNumber(answer));

    const std::vector<LevelGroup> groups = LevelGroups(ds);
    for (std::size_t level = 1; level <= groups.size(); ++level)
    {
        if (level >= ds.StatisticheLivelli.size())
        {
            break;
        }
        const StatisticaLivello& s = ds.StatisticheLivelli[level];
        // An empty side has mean 0 and median -999, which would turn into a meaningless shift.
        if (s.NumFuori <= 0 || s.NumDentro <= 0)
        {
            continue;
        }
        const double shift =
            mode == 0 ? s.MediaRFuori - s.MediaRDentro : s.MedianaRFuori - s.MedianaRDentro;
        const LevelGroup& group = groups[level - 1];
        for (std::int32_t j = group.First; j <= group.Last; ++j)
        {
            const DatiQuadripolo& q = ds.Quadripoli.At(j);
            DatiMisura& d = ds.Misure.At(j);
            // The stored cable length picks the same readings that made up the inside statistics.
            if (d.I == 0.0f ||
                VerificaCavo(ds, q.TipoArray, q.A, q.B, q.M, q.N, ds.StatisticsCable) != 1)
            {
                continue;
            }
            const double v = std::abs(d.V);
            d.I = ToSingle(Divide(v, v / std::abs(d.I) + shift));
        }
    }
    window.AnalisiFile();
}

} // namespace resivo
