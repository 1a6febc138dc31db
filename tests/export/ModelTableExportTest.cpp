/*
 * Checks the two text exports of the model section against reference files and hand-computed
 * cells. A test fills the section grid with values that follow from their place, runs the mesh
 * export and the column matrix export on the same data set, and reads the written files back. The
 * mesh goes straight to its file, while the path of the matrix has to be given to the test's file
 * dialogs before that export is called.
 */
#include "export/ExportFixture.h"
#include "export/ModelTableExports.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

/// A section grid whose cells tell their place: X = 2.5 c, Z = -1.5 r, and on plane p the
/// value p + c / 10 + r / 100 (resistivity held as its natural logarithm).
class ModelTableExportTest : public ExportTest
{
protected:
    void Grid(int columns, int rows)
    {
        SectionGrid(ds_, columns, rows);
        for (int c = 1; c <= columns; ++c)
        {
            for (int r = 1; r <= rows; ++r)
            {
                // Plane 1 holds X and plane 2 holds Z, so cell (2, 1) lies at 5.0 and -1.5.
                ds_.GrigliaSezione.At(1, c, r) = 2.5f * static_cast<float>(c);
                ds_.GrigliaSezione.At(2, c, r) = -1.5f * static_cast<float>(r);
                for (int p = -3; p <= 0; ++p)
                {
                    // The plane number is negated: cell (1, 1) holds 0.11, 1.11, 2.11 and 3.11 on
                    // planes 0, -1, -2 and -3. Plane 0 is a logarithm, so its 0.11 is written as
                    // e^0.11 = 1.12.
                    ds_.GrigliaSezione.At(p, c, r) = static_cast<float>(-p) + 0.1f * c + 0.01f * r;
                }
            }
        }
    }

    std::string Mesh() const { return folder_.File("L1.MSH"); }
    std::string Matrix() const { return folder_.File("L1.XYZ"); }
};

TEST_F(ModelTableExportTest, SmallGridMatchesTheReferences)
{
    Grid(3, 2);
    ds_.GrigliaSezione.At(0, 1, 1) = 2.4849066f;  // ln 12: written 12.0
    ds_.GrigliaSezione.At(0, 2, 1) = -2.0917981f; // ln 0.123456: written 0.12
    EXPECT_EQ(EsportaMesh(ds_, context_).InfoSBPanel1, Mesh() + " Saved");
    EXPECT_EQ(ReadBytes(Mesh()), ReadBytes(FixturePath("export/grid_3x2.MSH").string()));
    EXPECT_TRUE(platform_.FileDialogs.Requests().empty());
    // The column matrix goes through its Save dialog, preset with a name "&Load Matrix File"
    // reads, so that it replaces no Res2DInv file.
    platform_.FileDialogs.Choose({Matrix()});
    EXPECT_EQ(EsportaMatriceColonne(ds_, context_).InfoSBPanel1, Matrix() + " Saved");
    EXPECT_EQ(platform_.FileDialogs.Requests().back().PresetName, Matrix());
    EXPECT_EQ(platform_.FileDialogs.Requests().back().FilterIndex, 6);
    EXPECT_EQ(platform_.FileDialogs.Requests().back().Title,
              "Export Image Results as Column Matrix");
    EXPECT_EQ(ReadBytes(Matrix()), ReadBytes(FixturePath("export/grid_3x2.DAT").string()));
    const std::vector<std::string> lines = Lines(Matrix());
    EXPECT_EQ(lines[1], "2.5\t-1.5\t12.0");
    EXPECT_EQ(lines[3], "5.0\t-1.5\t0.12");
}

TEST_F(ModelTableExportTest, QuantitiesAndSizes)
{
    Grid(40, 12);
    // Quantities 3 and 4 both show the value of plane -3 in the mesh. A null matrixHeader marks a
    // quantity that yields no column matrix.
    const struct
    {
        std::int16_t quantity;
        const char* label;
        const char* matrixHeader;
        const char* cell; // value of cell (1, 1) in the mesh
    } cases[] = {
        {0, "Rho", "X [m]\tZ [m]\tRho [Ohm*m]", "1.12"},
        {1, "Par", "X [m]\tZ [m]\tm [mV/V]", "1.11"},
        {2, "Par", "X [m]\tZ [m]\tnIP ", "2.11"},
        {3, "Par", nullptr, "3.11"},
        {4, "Par", nullptr, "3.11"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quantity);
        ds_.GrandezzaVisualizzata = c.quantity;
        EsportaMesh(ds_, context_);
        const std::string bytes = ReadBytes(Mesh());
        const std::vector<std::string> mesh = Lines(Mesh());
        // One header plus 40 grid columns; the 12 rows lie side by side as pairs of Z and value.
        ASSERT_EQ(mesh.size(), 41u);
        for (const std::string& line : mesh)
        {
            ASSERT_EQ(line.back(), '\t');
        }
        const std::string header =
            std::string("X [m]\t\tZ1\t") + c.label + "1\tZ2\t" + c.label + "2\t";
        EXPECT_EQ(mesh[0].substr(0, header.size()), header);
        const std::string first = std::string("2.5\t\t-1.5\t") + c.cell + "\t-3.0\t";
        EXPECT_EQ(mesh[1].substr(0, first.size()), first);

        // Without this, the matrix left by quantity 2 would still be there when quantity 3 is
        // checked for writing no file.
        std::filesystem::remove(Matrix());
        platform_.FileDialogs.Choose({Matrix()});
        const EsitoEsportazione matrixResult = EsportaMatriceColonne(ds_, context_);
        const std::vector<std::string> matrix = Lines(Matrix());
        if (c.matrixHeader == nullptr)
        {
            // Nothing of this quantity goes into a column matrix: no file, and a word why.
            EXPECT_FALSE(std::filesystem::exists(Matrix()));
            ASSERT_TRUE(matrixResult.InfoSBPanel1.has_value());
            // rfind from position 0 matches at the start alone, so the rest of the message may
            // change freely.
            EXPECT_EQ(matrixResult.InfoSBPanel1->rfind("No column matrix written", 0), 0u);
            platform_.FileDialogs.Cancel();
            continue;
        }
        // One header plus 40 * 12 cells, a line per cell.
        ASSERT_EQ(matrix.size(), 481u);
        EXPECT_EQ(matrix[0], c.matrixHeader);
        EXPECT_EQ(matrix[1], "2.5\t-1.5\t" + std::string(c.cell));
    }
}

} // namespace
} // namespace resivo::test
