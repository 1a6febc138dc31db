/*
 * Checks the texts that describe a data set to the user after an edit. ContaDati summarises a data
 * set, TestoModificaDati turns the summaries from before and after into one report line, and
 * TestoQP gives the short panel text. The cases change one thing at a time against the same three
 * data, so each optional part of the report can be seen to come and go.
 */
#include "dataset/DataChange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

/// A data set of the apparent resistivities given, quadrupoles 1 2 3 4, 2 3 4 5 and so on.
DataSet Data(const std::vector<float>& rho)
{
    DataSet ds(0);
    ds.ResizeMeasurements(static_cast<std::int32_t>(rho.size()), Contents::Clear);
    ds.NumMisure = static_cast<std::int32_t>(rho.size());
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        DatiQuadripolo& q = ds.Quadripoli.At(i);
        q.A = static_cast<std::int16_t>(i);
        q.B = static_cast<std::int16_t>(i + 1);
        q.M = static_cast<std::int16_t>(i + 2);
        q.N = static_cast<std::int16_t>(i + 3);
        // The records count from 1 and the vector from 0; record 0 is left cleared.
        ds.Misure.At(i).Rho = rho[static_cast<std::size_t>(i) - 1];
    }
    return ds;
}

TEST(DataChangeTest, TheReportGivesTheCountsBeforeAndAfter)
{
    const DataSet before = Data({100.0f, 250.5f, 400.0f});
    struct Case
    {
        const char* name;
        DataSet after;
        std::string report;
    };
    DataSet skipped = Data({100.0f, 250.5f, 400.0f});
    // A skipped datum still counts among the data but leaves the resistivity range, so the maximum
    // falls from 400.0 to 250.5.
    skipped.Misure.At(3).Escluso = -1;
    DataSet ip = Data({100.0f, 250.5f, 400.0f});
    // One value other than 0 on either side is enough to bring the IP part into the report.
    ip.Misure.At(2).IPUsato = 3.5f;
    DataSet moved = Data({100.0f, 250.5f, 400.0f});
    moved.Quadripoli.At(1).N = 9;
    const std::vector<Case> cases = {
        {"unchanged", Data({100.0f, 250.5f, 400.0f}), ""},
        {"fewer", Data({120.0f, 300.0f}),
         "Data Interpolation: data 3 before, 2 after; apparent resistivity 100.0 to 400.0 "
         "before, 120.0 to 300.0 after"},
        {"skipped", skipped,
         "Data Interpolation: data 3 before, 3 after; skipped 0 before, 1 after; apparent "
         "resistivity 100.0 to 400.0 before, 100.0 to 250.5 after"},
        {"ip", ip,
         "Data Interpolation: data 3 before, 3 after; apparent resistivity 100.0 to 400.0 "
         "before, 100.0 to 400.0 after; IP in use 0.0 to 0.0 before, 0.0 to 3.5 after"},
        // A quadrupole that changed is a change, though no count or range did.
        {"moved", moved,
         "Data Interpolation: data 3 before, 3 after; apparent resistivity 100.0 to 400.0 "
         "before, 100.0 to 400.0 after"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TestoModificaDati("Data Interpolation", ContaDati(before), ContaDati(c.after)),
                  c.report)
            << c.name;
    }
}

TEST(DataChangeTest, PanelTwoShowsTheSkippedBesideTheData)
{
    DataSet ds = Data({100.0f, 200.0f, 300.0f});
    EXPECT_EQ(TestoQP(ds), "QP. 3");
    ds.Misure.At(1).Escluso = -1;
    ds.Misure.At(3).Escluso = -1;
    // The first number still includes the skipped data: 3 in all, 2 of them skipped.
    EXPECT_EQ(TestoQP(ds), "QP. 3  Skip. 2");
}

} // namespace
} // namespace resivo
