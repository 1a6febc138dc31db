/*
 * Checks how the 3D viewer gathers sections into one slice store and lists them in its grid.
 * Slices arrive from data-set windows in two passes, sizes first and data second, from .evs files
 * added one at a time, or from a project file offered when no window has a section. The tests
 * drive EvsLayerProcedures directly and then read the store, the viewer state and a log of calls.
 * Slice, column and row numbers start at 1, while index 0 and row -1 hold counts and Z values.
 * Form_Load has to run before a file is added or a cell is clicked.
 */
#include "view3d/EvsLayerProcedures.h"

#include "common/Error.h"
#include "common/LogScale.h"
#include "common/NumberText.h"
#include "export/EsportaEVS.h"
#include "export/ExportFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

std::string Fixture(const std::string& name)
{
    return std::string(RESIVO_TEST_DATA) + "/evs/" + name;
}

// A data-set window showing a section of `columns` x `rows` cells: its top edge at Z 100 and
// its bottom at Z 80, its line from (1000, 5000) to (1000 + 10 columns, 5000); value
// 1000 s + 100 row + column in slice s.
class FakeWindow : public Aggiornamento3D
{
public:
    FakeWindow(std::string name, int columns, int rows, std::vector<std::string>& log,
               bool shown = true)
        : name_(std::move(name)), columns_(columns), rows_(rows), log_(log), shown_(shown)
    {
    }

    // First pass: the window announces its slice and its size, so that the arrays can be
    // dimensioned before data is written. Taking the maximum keeps a smaller window from shrinking
    // the store: 20 x 10 and 35 x 8 give 35 columns and 10 rows.
    void AggiornaParametri3D(SliceStore& store) override
    {
        log_.push_back("Parametri " + name_);
        if (!shown_)
        {
            return;
        }
        ++store.NumSlice;
        store.NumColonneSlice = std::max<std::int16_t>(store.NumColonneSlice, columns_);
        store.NumRigheSlice = std::max<std::int16_t>(store.NumRigheSlice, rows_);
    }

    // Second pass: NumSlice is counted up again and its new value is the index this window writes
    // to. The counter therefore has to be back at 0 between the passes, or the slices would land
    // beyond the dimensioned range.
    void AggiornaDati3D(SliceStore& store) override
    {
        log_.push_back("Dati " + name_);
        if (!shown_)
        {
            return;
        }
        const int s = ++store.NumSlice;
        store.NomiSlice.At(s) = name_;
        const double x2 = 1000.0 + 10.0 * columns_;
        store.EstremiSlice.At(s) = {5000.0, 1000.0, 5000.0, x2};
        // Entry 0 is a header with the slice's own columns and rows, needed because the arrays are
        // as large as the largest slice. Entries 1 to 4 are the corners: top left, top right,
        // bottom right, bottom left.
        store.VerticiSlice.At(s, 0) = {static_cast<float>(columns_), static_cast<float>(rows_),
                                       0.0f, 0.0};
        store.VerticiSlice.At(s, 1) = {1000.0f, 5000.0f, 100.0f, 0.0};
        store.VerticiSlice.At(s, 2) = {static_cast<float>(x2), 5000.0f, 100.0f, 0.0};
        store.VerticiSlice.At(s, 3) = {static_cast<float>(x2), 5000.0f, 80.0f, 0.0};
        store.VerticiSlice.At(s, 4) = {1000.0f, 5000.0f, 80.0f, 0.0};
        for (int c = 1; c <= columns_; ++c)
        {
            // Rows 0 and -1 keep the top and bottom Z of the column, so the values proper start at
            // row 1.
            store.ValoriSlice.At(s, 0, c) = 100.0f;
            store.ValoriSlice.At(s, -1, c) = 80.0f;
            for (int r = 1; r <= rows_; ++r)
            {
                store.ValoriSlice.At(s, r, c) = static_cast<float>(1000 * s + 100 * r + c);
            }
            // The outline runs along the top and comes back along the bottom. With 20 columns,
            // column 1 has its top at 1 and its bottom at 40, and column 20 has them at 20 and 21.
            store.ContornoSlice.At(s, c) = {static_cast<float>(1000 + 10 * c), 5000.0f, 100.0f};
            store.ContornoSlice.At(s, 2 * columns_ + 1 - c) = {static_cast<float>(1000 + 10 * c),
                                                               5000.0f, 80.0f};
        }
        // The first point is repeated to close the outline, which makes 2 x 20 + 1 = 41 points for
        // 20 columns; the V of entry 0 holds that count.
        store.ContornoSlice.At(s, 2 * columns_ + 1) = store.ContornoSlice.At(s, 1);
        store.ContornoSlice.At(s, 0).V = 2.0 * columns_ + 1.0;
    }

private:
    std::string name_;
    std::int16_t columns_;
    std::int16_t rows_;
    // Shared with the other windows and the viewer's hooks, so one list shows the order of calls
    // across all of them. It must outlive the window.
    std::vector<std::string>& log_;
    bool shown_;
};

class EvsLayerTest : public ExportTest
{
protected:
    EvsLayerTest()
    {
        hooks_.ImpostaScalaColori = [this] { log_.push_back("ImpostaScalaColori"); };
        hooks_.StatoIniziale = [this] { log_.push_back("StatoIniziale"); };
        hooks_.VistaIniziale = [this] { log_.push_back("VistaIniziale"); };
        hooks_.GeneraSlice = [this] { log_.push_back("GeneraSlice"); };
        hooks_.CreaFourArrayRaw2 = [this] { log_.push_back("CreaFourArrayRaw2"); };
        hooks_.DisegnaImmagineQ = [this] { log_.push_back("DisegnaImmagineQ"); };
    }

    // Loads the viewer over windows of these sizes, and one that shows no section.
    void LoadWith(const std::vector<std::pair<int, int>>& sizes, bool withHidden = false)
    {
        windows_.clear();
        for (std::size_t k = 0; k < sizes.size(); ++k)
        {
            windows_.emplace_back("w" + std::to_string(k + 1), sizes[k].first, sizes[k].second,
                                  log_);
        }
        if (withHidden)
        {
            // Larger than the other windows on purpose: if its size were counted, the store would
            // come out at 50 columns and 50 rows.
            windows_.emplace_back("hidden", 50, 50, log_, false);
        }
        // Addresses are taken after the last window is added, because emplace_back may move the
        // earlier ones to new storage.
        std::vector<Aggiornamento3D*> calls;
        for (FakeWindow& w : windows_)
        {
            calls.push_back(&w);
        }
        procs_.Form_Load(calls);
    }

    // Adds a section through "Select Data File".
    void Add(const std::string& path)
    {
        platform_.FileDialogs.Choose({path}, 7);
        procs_.AggiungiSezione();
    }

    std::vector<std::string> Row(int r) const
    {
        // at() throws for a row the grid does not have, so a short list fails the test and nothing
        // is read past its end.
        const auto& row = state_.GridFile.Righe.at(static_cast<std::size_t>(r));
        return {row.begin(), row.end()};
    }

    // The handler takes no arguments and finds its cell in Row and Col, which therefore have to be
    // set first.
    void DoubleClick(int row, int col)
    {
        state_.GridFile.Row = row;
        state_.GridFile.Col = col;
        procs_.GridFile_DblClick();
    }

    std::vector<std::string> log_;
    std::vector<FakeWindow> windows_;
    SliceStore store_;
    ViewerState state_;
    ViewerHooks hooks_;
    // Declared last because members are built in order of declaration and this one is given the
    // others. It keeps working on these same objects: a hook installed later in a test still takes
    // effect.
    EvsLayerProcedures procs_{state_, store_, context_, hooks_};
};

TEST_F(EvsLayerTest, LoadCollectsTheWindowsSlicesAndListsThem)
{
    // A third window shows no section and adds nothing.
    LoadWith({{20, 10}, {35, 8}}, true);

    EXPECT_EQ(store_.NumSlice, 2);
    EXPECT_EQ(store_.NumColonneSlice, 35);
    EXPECT_EQ(store_.NumRigheSlice, 10);
    // One column more than the widest slice has. The row range starts at -1 to make room for the
    // two Z rows below row 1.
    EXPECT_EQ(store_.ValoriSlice.Upper(2), 36);
    EXPECT_EQ(store_.ValoriSlice.Lower(1), -1);
    EXPECT_EQ(store_.ValoriSlice.Upper(1), 10);
    EXPECT_EQ(store_.VerticiSlice.At(1, 0).X, 20.0f);
    EXPECT_EQ(store_.VerticiSlice.At(1, 0).Y, 10.0f);
    EXPECT_EQ(state_.ColMinSlice.Upper(), 2);
    EXPECT_EQ(state_.SliceCorrente, 1);
    // All windows give their sizes before the first one writes data, with VistaIniziale between
    // the two passes. The hidden window is asked both times as well; it is the window that decides
    // to add nothing.
    EXPECT_EQ(log_, (std::vector<std::string>{"ImpostaScalaColori", "StatoIniziale", "Parametri w1",
                                              "Parametri w2", "Parametri hidden", "VistaIniziale",
                                              "Dati w1", "Dati w2", "Dati hidden"}));
    EXPECT_TRUE(platform_.FileDialogs.Requests().empty());

    ASSERT_EQ(state_.GridFile.Rows(), 3);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Set Name", "X1", "Y1", "Z1", "X2", "Y2", "Z2",
                                                "Z (depth)", "<>", "[o]"}));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"w1", "1000.00", "5000.00", "100.0", "1200.00",
                                                "5000.00", "100.0", "-20.", "<>", "[o]"}));
    EXPECT_EQ(Row(2)[4], "1350.00");
    EXPECT_EQ(state_.GridFile.Larghezze[0], 2000);
    EXPECT_EQ(state_.GridFile.Larghezze[7], 950);
    EXPECT_EQ(state_.GridFile.Larghezze[9], 300);
    EXPECT_EQ(state_.GridFile.Allineamenti[0], AllineamentoColonna::SinistraCentro);
    EXPECT_EQ(state_.GridFile.Allineamenti[5], AllineamentoColonna::DestraCentro);

    // Row k lists four corners linked to corner k; row 0 and column 0 are fillers and are not
    // compared. Links are mutual: row 1 names 4, 2, 5 and 7, and each of those rows names 1. The
    // last column pairs opposite corners, 1 with 7, 2 with 8, 3 with 5 and 4 with 6.
    const std::int16_t connessioni[9][5] = {{},
                                            {0, 4, 2, 5, 7},
                                            {0, 3, 1, 6, 8},
                                            {0, 2, 4, 7, 5},
                                            {0, 1, 3, 8, 6},
                                            {0, 8, 6, 1, 3},
                                            {0, 7, 5, 2, 4},
                                            {0, 6, 8, 3, 1},
                                            {0, 5, 7, 4, 2}};
    for (int k = 1; k <= 8; ++k)
    {
        for (int c = 1; c <= 4; ++c)
        {
            EXPECT_EQ(state_.Connessioni.At(k, c), connessioni[k][c]) << k << "," << c;
        }
    }

    // Closed and opened again: the counts start from 0.
    procs_.Form_Unload();
    // Windows add to these counters, so a second load can reach 2 slices again only from 0.
    EXPECT_EQ(store_.NumSlice, 0);
    EXPECT_EQ(store_.NumColonneSlice, 0);
    EXPECT_EQ(store_.NumRigheSlice, 0);
    // Set away from 1 so that the check after the load shows that Form_Load selects the first
    // slice again.
    state_.SliceCorrente = 2;
    LoadWith({{20, 10}, {35, 8}});
    EXPECT_EQ(store_.NumSlice, 2);
    EXPECT_EQ(state_.GridFile.Rows(), 3);
    EXPECT_EQ(state_.SliceCorrente, 1);
}

TEST_F(EvsLayerTest, WithoutSectionsTheLoadOffersAProjectFile)
{
    LoadWith({});
    ASSERT_EQ(platform_.FileDialogs.Requests().size(), 1u);
    const FileDialogRequest& request = platform_.FileDialogs.Requests()[0];
    EXPECT_EQ(request.Title, "Load 3D File [3DG]");
    EXPECT_EQ(request.FilterIndex, 9);
    // FilterIndex counts from 1 and the vector from 0, so filter 9 is element 8.
    EXPECT_EQ(request.Filters.at(8).Pattern, "*.3DG");
    EXPECT_EQ(store_.NumSlice, 0);
    EXPECT_EQ(state_.GridFile.Rows(), 1);
    EXPECT_EQ(state_.SliceCorrente, 1);
    EXPECT_FALSE(state_.InfoSBPanel1);

    // A chosen project file, while projects cannot be read: an empty viewer that says why.
    platform_.FileDialogs.Choose({"/data/site.3DG"}, 9);
    LoadWith({});
    EXPECT_EQ(state_.InfoSBPanel1, "3D project files are not yet supported: /data/site.3DG");
    EXPECT_EQ(store_.NumSlice, 0);
    // The arrays are dimensioned even without a slice, so index 1 exists.
    EXPECT_EQ(store_.VerticiSlice.Upper(0), 1);
    EXPECT_EQ(store_.VerticiSlice.Upper(1), 1);
    EXPECT_EQ(state_.GridFile.Rows(), 1);

    // A project that yields a slice lists it with its corners.
    hooks_.CaricaProject3D = [this](const std::string& path)
    {
        // The hook stands for a project reader: it sizes the store, sets the count and fills the
        // names and corners, which is what the list is built from.
        DimensionaStorePerFinestre(store_);
        store_.NumSlice = 1;
        store_.NomiSlice.Redim(0, 1);
        store_.NomiSlice.At(1) = path;
        store_.VerticiSlice.Redim(0, 1, 0, 4);
        store_.VerticiSlice.At(1, 1) = {12.5f, 3.0f, 100.0f, 0.0};
        store_.VerticiSlice.At(1, 2) = {40.0f, 3.0f, 98.25f, 0.0};
        store_.VerticiSlice.At(1, 3) = {40.0f, 3.0f, 90.0f, 0.0};
    };
    platform_.FileDialogs.Choose({"/data/site.3DG"}, 9);
    LoadWith({});
    // The depth is corner 3 less corner 2, 90 - 98.25 = -8.25; measured from corner 1 it would be
    // -10.
    EXPECT_EQ(Row(1), (std::vector<std::string>{"/data/site.3DG", "12.5", "3.0", "100.0", "40.0",
                                                "3.0", "98.25", "-8.25", "<>", "[o]"}));
}

TEST_F(EvsLayerTest, EvsFileBecomesASliceWithItsOutlineAndCorners)
{
    LoadWith({});
    Add(Fixture("tags_30x12.evs"));
    ASSERT_EQ(store_.NumSlice, 1);
    EXPECT_EQ(state_.NumColonne3D, 30);
    EXPECT_EQ(state_.NumRighe3D, 12);
    const NodoSlice header = store_.VerticiSlice.At(1, 0);
    EXPECT_EQ(header.X, 30.0f);
    EXPECT_EQ(header.Y, 12.0f);
    EXPECT_EQ(header.Z, 0.0f);
    // The outline count for 30 columns: 2 x 30 + 1 = 61.
    EXPECT_EQ(header.V, 61.0);
    EXPECT_EQ(store_.ContornoSlice.At(1, 0).V, 61.0);
    EXPECT_EQ(store_.ContornoSlice.Upper(1), 61);
    EXPECT_EQ(store_.ValoriSlice.Upper(2), 30);
    EXPECT_EQ(store_.ValoriSlice.Upper(1), 12);
    EXPECT_EQ(store_.NomiSlice.At(1), Fixture("tags_30x12.evs"));
    EXPECT_EQ(state_.ColMinSlice.Upper(), 1);
    EXPECT_FALSE(state_.InfoSBPanel1);

    // Node (i, j) lies at X i, Y 2j, Z -(10 + j) in the file, under ground at -10: Z keeps its
    // size below the ground.
    for (int i = 1; i <= 30; ++i)
    {
        // The top is row 1, with Y 2 x 1 and Z -(10 + 1) = -11; the bottom is row 12, with Y 24
        // and Z -22. Bottom points run backwards, from column 30 at 31 to column 1 at 60.
        const NodoSlice& top = store_.ContornoSlice.At(1, i);
        EXPECT_EQ(top.X, static_cast<float>(i));
        EXPECT_EQ(top.Y, 2.0f);
        EXPECT_EQ(top.Z, -11.0f);
        const NodoSlice& bottom = store_.ContornoSlice.At(1, 61 - i);
        EXPECT_EQ(bottom.X, static_cast<float>(i));
        EXPECT_EQ(bottom.Y, 24.0f);
        EXPECT_EQ(bottom.Z, -22.0f);
        EXPECT_EQ(store_.ValoriSlice.At(1, 0, i), -11.0f);
        EXPECT_EQ(store_.ValoriSlice.At(1, -1, i), -22.0f);
    }
    // The corners are the outline's turning points: 1 and 30 on the top, 31 and 60 on the bottom.
    const auto corner = [this](int k) { return store_.VerticiSlice.At(1, k); };
    EXPECT_EQ(corner(1).X, 1.0f);
    EXPECT_EQ(corner(2).X, 30.0f);
    EXPECT_EQ(corner(2).Z, -11.0f);
    EXPECT_EQ(corner(3).X, 30.0f);
    EXPECT_EQ(corner(3).Z, -22.0f);
    EXPECT_EQ(corner(4).X, 1.0f);
    EXPECT_EQ(corner(4).Y, 24.0f);

    // Resistivity is kept as its logarithm; values not above 0 mean no value.
    EXPECT_EQ(store_.ValoriSlice.At(1, 1, 1), 0.0f);
    // This node holds -5 in the file, as the load with Grandezza3D at 1 shows further down, and
    // has no logarithm.
    EXPECT_EQ(store_.ValoriSlice.At(1, 1, 2), 0.0f);
    EXPECT_FLOAT_EQ(store_.ValoriSlice.At(1, 1, 3), static_cast<float>(std::log(3.0)));
    // From column 3 on, the checked nodes hold row times column: 12 x 30 = 360 here, 5 x 7 = 35
    // and 10 x 10 = 100 below.
    EXPECT_FLOAT_EQ(store_.ValoriSlice.At(1, 12, 30), static_cast<float>(std::log(360.0)));

    // Other quantities are kept as they are, and the log switch picks the base.
    state_.Grandezza3D = 1;
    Add(Fixture("tags_30x12.evs"));
    EXPECT_EQ(store_.ValoriSlice.At(2, 1, 2), -5.0f);
    EXPECT_EQ(store_.ValoriSlice.At(2, 5, 7), 35.0f);
    state_.Grandezza3D = 0;
    context_.InterruttoreLog = true;
    Add(Fixture("tags_30x12.evs"));
    // The switch selects base 10, and the logarithm of 100 is 2.
    EXPECT_FLOAT_EQ(store_.ValoriSlice.At(3, 10, 10), 2.0f);
    EXPECT_EQ(state_.GridFile.Rows(), 4);
}

TEST_F(EvsLayerTest, DepthsStayBelowTheGroundOfTheirLine)
{
    // One column of two nodes per case: the file's Z of both nodes and the ground (item 6).
    struct Case
    {
        const char* Name;
        const char* Top;
        const char* Bottom;
        const char* Ground;
        float StoredTop;
        float StoredBottom;
    };
    // Where the bottom number is the larger one, the pair is a depth and is taken from the ground:
    // with ground -10, 0.5 becomes -10.5 and 3 becomes -13. Where it is the smaller one, the pair
    // is an elevation and comes back unchanged, even above the ground, like 100.25 over 100. An
    // empty ground counts as 0 for depths.
    const std::vector<Case> cases = {
        {"flat line, elevations below zero", "-0.25", "-3.5", "0", -0.25f, -3.5f},
        {"flat line, depths written positive", "0.25", "3.5", "0", -0.25f, -3.5f},
        {"ground 100 m up, elevations", "99.75", "96.5", "100", 99.75f, 96.5f},
        {"ground 10 m up, base below sea level", "9.75", "-20", "10", 9.75f, -20.0f},
        {"no ground given", "-1", "-2", "", -1.0f, -2.0f},
        {"ground 10 m up, base 5 m below sea level", "9.75", "-5", "10", 9.75f, -5.0f},
        {"no ground given, elevations 250 m up", "250", "246.5", "", 250.0f, 246.5f},
        {"steep line, top cell above its column's ground", "100.25", "96", "100", 100.25f, 96.0f},
        {"ground below sea level, depths written positive", "0.5", "3", "-10", -10.5f, -13.0f},
        {"no ground given, depths written positive", "0.25", "3.5", "", -0.25f, -3.5f},
    };
    LoadWith({});
    for (const Case& c : cases)
    {
        const std::string path = folder_.File(std::string(c.Name) + ".evs");
        // The stream is a temporary, so the file is written out and closed at the end of the
        // statement, before Add reads it. Two columns, A1 and A2, with rows B1 and B2 make up the
        // section; binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary)
            << "0  0  " << c.Top << "  10  A1B1  " << c.Ground << "\r\n"
            << "0  0  " << c.Bottom << "  10  A1B2  " << c.Ground << "\r\n"
            << "5  0  " << c.Top << "  10  A2B1  " << c.Ground << "\r\n"
            << "5  0  " << c.Bottom << "  10  A2B2  " << c.Ground << "\r\n";
        Add(path);
        const int s = store_.NumSlice;
        // Had the file been refused, s would still point to the slice of the case before, and its
        // values would be compared by mistake.
        ASSERT_EQ(store_.NomiSlice.At(s), path) << c.Name;
        // Exact comparison works because the numbers in the table are multiples of a quarter,
        // which a float holds without rounding.
        EXPECT_EQ(store_.ValoriSlice.At(s, 0, 1), c.StoredTop) << c.Name;
        EXPECT_EQ(store_.ValoriSlice.At(s, -1, 1), c.StoredBottom) << c.Name;
        EXPECT_EQ(store_.VerticiSlice.At(s, 1).Z, c.StoredTop) << c.Name;
        EXPECT_EQ(store_.VerticiSlice.At(s, 3).Z, c.StoredBottom) << c.Name;
        // The list's depth runs down from the top.
        EXPECT_LT(LeadingNumber(Row(s)[7]), 0.0) << c.Name;
    }
}

TEST_F(EvsLayerTest, AWindowFailingToWriteItsSliceLeavesNoEmptyRow)
{
    // It counts a slice in the first pass, then fails half-way through writing it.
    class FailingWindow : public Aggiornamento3D
    {
    public:
        void AggiornaParametri3D(SliceStore& store) override { ++store.NumSlice; }
        // The count goes up before the error, as it does in a real window's second pass, so
        // Form_Load has to take it back. Otherwise the next window would write to slice 3 and
        // slice 2 would stay empty.
        void AggiornaDati3D(SliceStore& store) override
        {
            ++store.NumSlice;
            Raise(ErrorKind::SubscriptOutOfRange, "section grid");
        }
    };
    FakeWindow first("w1", 20, 10, log_);
    FailingWindow failing;
    FakeWindow last("w3", 35, 8, log_);
    procs_.Form_Load({&first, &failing, &last});

    EXPECT_EQ(store_.NumSlice, 2);
    ASSERT_EQ(state_.GridFile.Rows(), 3);
    EXPECT_EQ(Row(1)[0], "w1");
    EXPECT_EQ(Row(2)[0], "w3");
    // X2 is 1000 + 10 x 35 = 1350, which proves that row 2 carries the data of w3 and not just its
    // name.
    EXPECT_EQ(Row(2)[4], "1350.00");
    EXPECT_EQ(store_.VerticiSlice.At(2, 0).X, 35.0f);
    EXPECT_EQ(state_.SliceCorrente, 1);
}

TEST_F(EvsLayerTest, NewRowShowsTheCornersOfTheFile)
{
    LoadWith({});
    Add(Fixture("line_a.evs"));
    ASSERT_EQ(state_.GridFile.Rows(), 2);
    EXPECT_EQ(Row(1),
              (std::vector<std::string>{Fixture("line_a.evs"), "1000.0", "5000.0", "100.0",
                                        "1100.0", "5000.0", "100.0", "-20.00", "<>", "[o]"}));
    // The load has already asked for a project file, so the request for the section is the last
    // one.
    const FileDialogRequest& request = platform_.FileDialogs.Requests().back();
    EXPECT_EQ(request.Title, "Select Data File");
    EXPECT_EQ(request.FilterIndex, 7);

    // A cancelled dialog adds nothing.
    procs_.AggiungiSezione();
    EXPECT_EQ(store_.NumSlice, 1);
    EXPECT_EQ(state_.GridFile.Rows(), 2);
}

TEST_F(EvsLayerTest, UnreadableFilesAddNothing)
{
    LoadWith({});
    Add(Fixture("line_a.evs"));
    const auto before = store_.ValoriSlice;
    const std::string node = "1.0 2.0 3.0 4.0 ";
    struct Case
    {
        const char* name;
        std::string content;
    };
    // The explicit length 8 is needed because the binary content includes a zero byte, which would
    // otherwise end the string. A5000B5000 would span 25 million nodes and A-30000 to A30000 a
    // width of 60001 columns, so two short lines could demand a huge store; 1E999 is beyond a
    // double.
    const Case cases[] = {
        {"empty", ""},
        {"blank", "   \r\n\r\n  \r\n"},
        {"binary", std::string("\x01\xff\x00\x80\x7f\r\n\x02", 8)},
        {"digits_first", node + "1234\r\n" + node + "A1B1\r\n"},
        {"letter_only", node + "A\r\n"},
        {"negative_column", node + "A-3B2\r\n"},
        {"column_too_large", node + "A99999999B1\r\n"},
        {"too_many_nodes", node + "A1B1\r\n" + node + "A5000B5000\r\n"},
        {"too_wide", node + "A-30000B1\r\n" + node + "A30000B1\r\n"},
        {"infinite", "1.0 2.0 3.0 1E999 A1B1\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder_.File(std::string(c.name) + ".evs");
        std::ofstream(path, std::ios::binary) << c.content;
        // Emptied for each case, so the message checked below cannot be left over from the
        // previous file.
        state_.InfoSBPanel1.reset();
        EXPECT_FALSE(procs_.CaricaFileEVS(path));
        EXPECT_EQ(state_.InfoSBPanel1, "Error Loading " + path);
        EXPECT_EQ(store_.NumSlice, 1);
        EXPECT_EQ(store_.NomiSlice.Upper(), 1);
        EXPECT_EQ(state_.GridFile.Rows(), 2);
        EXPECT_EQ(store_.ValoriSlice.Upper(2), before.Upper(2));
    }
    EXPECT_FALSE(procs_.CaricaFileEVS(folder_.Path().string()));
    EXPECT_FALSE(procs_.CaricaFileEVS(folder_.File("missing.evs")));
    EXPECT_EQ(store_.NumSlice, 1);
    // The bounds were compared in the loop; this compares the contents, since a refused file must
    // not disturb slices already loaded.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), store_.ValoriSlice.begin()));

    // The valid nodes of a file whose tags run outside the section, or whose last line is
    // cut, are kept.
    const std::string path = folder_.File("partly.evs");
    // One good node, one with a negative column and one line that stops after two numbers. Unlike
    // the refused files, this one has a node to keep, so it becomes a slice of its own.
    std::ofstream(path, std::ios::binary) << node << "A1B1\r\n" << node << "A-3B2\r\n1.0 2.0";
    EXPECT_TRUE(procs_.CaricaFileEVS(path));
    EXPECT_EQ(store_.NumSlice, 2);
    EXPECT_FLOAT_EQ(store_.ValoriSlice.At(2, 1, 1), static_cast<float>(std::log(4.0)));
}

TEST_F(EvsLayerTest, TagWithoutAColumnIsPassedOver)
{
    LoadWith({});
    Add(Fixture("tag_ab7.evs"));
    ASSERT_EQ(store_.NumSlice, 1);
    // AB7 reads as column 0, row 7: four columns (0..3) and seven rows.
    EXPECT_EQ(store_.VerticiSlice.At(1, 0).X, 4.0f);
    EXPECT_EQ(store_.VerticiSlice.At(1, 0).Y, 7.0f);
    for (int r = -1; r <= 7; ++r)
    {
        // Column 0 exists because the tag widened the range, but no value or Z is written there,
        // from row -1 to row 7.
        EXPECT_EQ(store_.ValoriSlice.At(1, r, 0), 0.0f) << r;
    }
    EXPECT_FLOAT_EQ(store_.ValoriSlice.At(1, 2, 3), static_cast<float>(std::log(3.2)));
    EXPECT_EQ(store_.ValoriSlice.At(1, 7, 1), 0.0f);
}

TEST_F(EvsLayerTest, AddingAFileKeepsEveryEarlierSlice)
{
    LoadWith({{35, 10}, {20, 8}});
    // A full copy taken before the file is added, since adding resizes the arrays being compared.
    const SliceStore before = store_;
    Add(Fixture("line_a.evs"));
    ASSERT_EQ(store_.NumSlice, 3);
    for (int s = 1; s <= 2; ++s)
    {
        // These are the full bounds of the old store: rows -1 to 10 and columns 0 to 35 + 1. The
        // outline further down goes to 2 x 35 + 1 = 71.
        for (int r = -1; r <= 10; ++r)
        {
            for (int c = 0; c <= 36; ++c)
            {
                ASSERT_EQ(store_.ValoriSlice.At(s, r, c), before.ValoriSlice.At(s, r, c))
                    << s << "," << r << "," << c;
            }
        }
        for (int k = 0; k <= 4; ++k)
        {
            EXPECT_EQ(store_.VerticiSlice.At(s, k).Z, before.VerticiSlice.At(s, k).Z);
            EXPECT_EQ(store_.VerticiSlice.At(s, k).X, before.VerticiSlice.At(s, k).X);
        }
        for (int k = 0; k <= 71; ++k)
        {
            EXPECT_EQ(store_.ContornoSlice.At(s, k).X, before.ContornoSlice.At(s, k).X);
            EXPECT_EQ(store_.ContornoSlice.At(s, k).Z, before.ContornoSlice.At(s, k).Z);
            EXPECT_EQ(store_.ContornoSlice.At(s, k).V, before.ContornoSlice.At(s, k).V);
        }
        EXPECT_EQ(store_.NomiSlice.At(s), before.NomiSlice.At(s));
    }
    // The smaller file's slice reports its own columns and rows, and is 0 beyond its own nodes.
    EXPECT_EQ(store_.VerticiSlice.At(3, 0).X, 11.0f);
    EXPECT_EQ(store_.VerticiSlice.At(3, 0).Y, 5.0f);
    // 11 columns give 2 x 11 + 1 = 23, whatever the width of the store.
    EXPECT_EQ(store_.VerticiSlice.At(3, 0).V, 23.0);
    EXPECT_EQ(store_.ContornoSlice.At(3, 0).V, 23.0);
    EXPECT_FLOAT_EQ(store_.ValoriSlice.At(3, 5, 11), static_cast<float>(std::log(115.0)));
    EXPECT_EQ(store_.ValoriSlice.At(3, 5, 12), 0.0f);
    EXPECT_EQ(store_.ValoriSlice.At(3, 6, 1), 0.0f);
    EXPECT_EQ(store_.ContornoSlice.At(3, 23).X, 0.0f);

    // A larger file widens the store; the earlier slices' new cells are 0.
    Add(Fixture("tags_30x12.evs"));
    EXPECT_EQ(store_.VerticiSlice.At(4, 0).X, 30.0f);
    EXPECT_EQ(store_.VerticiSlice.At(4, 0).Y, 12.0f);
    EXPECT_EQ(state_.NumRighe3D, 12);
    // The old last cell, 1000 + 100 x 10 + 35 = 2035, stays in place while the rows grow from 10
    // to 12.
    EXPECT_EQ(store_.ValoriSlice.At(1, 10, 35), before.ValoriSlice.At(1, 10, 35));
    EXPECT_EQ(store_.ValoriSlice.At(1, 12, 35), 0.0f);
    EXPECT_EQ(state_.GridFile.Rows(), 5);
}

TEST_F(EvsLayerTest, ListHandlers)
{
    LoadWith({});
    Add(Fixture("line_a.evs"));
    // Drops the calls made while loading, leaving those of the double clicks.
    log_.clear();

    // "[o]" hides and shows again, placing, rebuilding and redrawing each time.
    DoubleClick(1, 9);
    EXPECT_EQ(Row(1)[9], "[  ]");
    DoubleClick(1, 9);
    EXPECT_EQ(Row(1)[9], "[o]");
    EXPECT_EQ(log_,
              (std::vector<std::string>{"GeneraSlice", "CreaFourArrayRaw2", "DisegnaImmagineQ",
                                        "GeneraSlice", "CreaFourArrayRaw2", "DisegnaImmagineQ"}));

    // "<>" copies the picked line once, lowering the tops by their own Z.
    DoubleClick(1, 8);
    // No line has been picked yet, so the double click leaves the row as it was.
    EXPECT_EQ(Row(1)[1], "1000.0");
    // After the flag come X1, Y1, X2, Y2 and the Z of the picked line. The new top is that Z less
    // the old top: -5 - 100 = -105. Copying clears Scelta, so a further double click does not
    // subtract again.
    context_.CoordProfilo = {true, 100.0, 200.0, 300.0, 400.0, -5.0};
    DoubleClick(1, 8);
    EXPECT_EQ(Row(1), (std::vector<std::string>{Fixture("line_a.evs"), "100", "200", "-105", "300",
                                                "400", "-105", "-20.00", "<>", "[o]"}));
    EXPECT_FALSE(context_.CoordProfilo.Scelta);
    DoubleClick(1, 8);
    EXPECT_EQ(Row(1)[3], "-105");
    // The same rule applied to the row as it now stands: 95 - (-105) = 200.
    context_.CoordProfilo = {true, 0.5, 0.0, 1.0, 0.0, 95.0};
    DoubleClick(1, 8);
    EXPECT_EQ(Row(1)[1], "0.5");
    EXPECT_EQ(Row(1)[3], " 200");

    // The editor opens on a cell; Enter writes into the cell clicked last. The header row
    // opens nothing.
    DoubleClick(0, 2);
    EXPECT_FALSE(state_.Gridtext.Visible);
    DoubleClick(1, 2);
    EXPECT_TRUE(state_.Gridtext.Visible);
    EXPECT_TRUE(state_.Gridtext.Enabled);
    EXPECT_TRUE(state_.Gridtext.TuttoSelezionato);
    EXPECT_EQ(state_.Gridtext.Text, "0");
    EXPECT_EQ(state_.Gridtext.Colonna, 2);
    state_.Gridtext.Text = "250";
    // The editor was opened on column 2, but the click moves the target to column 5. Enter
    // therefore writes 250 there and leaves column 2 at 0.
    state_.GridFile.Col = 5;
    procs_.GridFile_Click();
    EXPECT_FALSE(procs_.Gridtext_KeyPress('7'));
    EXPECT_TRUE(procs_.Gridtext_KeyPress(kTastoInvio));
    EXPECT_EQ(Row(1)[5], "250");
    EXPECT_EQ(Row(1)[2], "0");
    EXPECT_FALSE(state_.Gridtext.Visible);
    EXPECT_FALSE(state_.Gridtext.Enabled);
    EXPECT_EQ(state_.SliceCorrente, 1);

    // Enter on the list acts as a double click; other keys do nothing.
    state_.GridFile.Col = 9;
    procs_.GridFile_KeyPress('a');
    EXPECT_EQ(Row(1)[9], "[o]");
    procs_.GridFile_KeyPress(kTastoInvio);
    EXPECT_EQ(Row(1)[9], "[  ]");

    state_.SliceGenerate = true;
    procs_.GridFile_MouseDown();
    EXPECT_FALSE(state_.SliceGenerate);
    procs_.Coordinate();
    EXPECT_FALSE(state_.GridFile.Visible);
    procs_.Coordinate();
    EXPECT_TRUE(state_.GridFile.Visible);
}

TEST_F(EvsLayerTest, SectionExportedByADataSetWindowComesBack)
{
    // Electrodes 1-5 at X 0..40, 8 x 4 cells of 100 ohm m, Z -2.5 per row, offset 100.
    LineOfElectrodes(ds_, 5, 10.0f);
    // The grid is dimensioned here, before the loop fills it.
    SectionGrid(ds_, 8, 4);
    for (int c = 1; c <= 8; ++c)
    {
        for (int r = 1; r <= 4; ++r)
        {
            ds_.GrigliaSezione.At(2, c, r) = -2.5f * static_cast<float>(r);
            ds_.GrigliaSezione.At(0, c, r) = static_cast<float>(std::log(100.0));
        }
    }
    ds_.SezioneVisibile = true;
    const std::string path = folder_.File("L1.EVS");
    // The dialog and the prompts are answered in advance, in the order the export asks: file,
    // offset, then the two ends of the line.
    platform_.FileDialogs.Choose({path});
    platform_.Ask.AnswerInput("100");
    platform_.Ask.AnswerInput("0;0");
    platform_.Ask.AnswerInput("40;0");
    ASSERT_EQ(EsportaEVS(ds_, context_).InfoSBPanel1, "File EVS saved: " + path);

    LoadWith({});
    Add(path);
    ASSERT_EQ(store_.NumSlice, 1);
    EXPECT_EQ(store_.VerticiSlice.At(1, 0).X, 8.0f);
    EXPECT_EQ(store_.VerticiSlice.At(1, 0).Y, 4.0f);
    const NodoSlice& c1 = store_.VerticiSlice.At(1, 1);
    EXPECT_FLOAT_EQ(c1.X, 2.5f);
    EXPECT_FLOAT_EQ(c1.Y, 0.0f);
    // The first row lies at -2.5 and the offset raises it to 100 - 2.5 = 97.5.
    EXPECT_FLOAT_EQ(c1.Z, 97.5f);
    // The export writes 100 rather than its logarithm, and the viewer takes the logarithm again.
    // The expected value follows the same switch as the viewer, so both use one base.
    const float logValue = static_cast<float>(*LogScala(100.0, context_.InterruttoreLog));
    for (int c = 1; c <= 8; ++c)
    {
        for (int r = 1; r <= 4; ++r)
        {
            EXPECT_FLOAT_EQ(store_.ValoriSlice.At(1, r, c), logValue) << c << "," << r;
        }
    }
}

} // namespace
} // namespace resivo::test
