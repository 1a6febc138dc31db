/*
 * Builds a small two-section scene in memory and keeps together the arrays, view, mesh and
 * recording picture that the drawing stages share. The constructor fills in the inputs only; Load
 * then computes placement, window and mesh in that order and has to run before a test projects or
 * draws. Build renews the mesh alone, and Corner and Immagine give the two ways of looking at the
 * result: single projected points, or a description to paint.
 */
#pragma once

#include "view3d/CelleEvs.h"
#include "view3d/ImmagineEvs.h"
#include "view3d/LayoutEvs.h"
#include "view3d/PosizioneSlice.h"
#include "view3d/ScatolaEvs.h"

#include "common/Error.h"
#include "platform/RecordingPicture.h"

#include <array>
#include <string>
#include <vector>

namespace resivo::test
{

using Row = std::array<std::string, 10>;

// Two sections of 11 x 5 nodes as the EVS loader stores them: line A from X 1000 to 1100 at
// Y 5000, line B from Y 4950 to 5050 at X 1050; tops at 100, bottoms at 80; values (logs of
// 10 to 1000) growing along the line and with depth.
struct Scene
{
    SliceStore Store;
    std::vector<Row> Grid;
    VistaEvs Vista;
    LayoutEvs Layout;
    AssiEvs Assi;
    MeshEvs Mesh;
    TabellaConnessioni Connessioni{0, 8, 0, 4};
    Array1<float> ColMin{0, 2};
    Array1<float> ColMax{0, 2};
    TabellaColori Tabella;
    CaselleEvs Caselle;
    Proiezione Modo = Proiezione::Ortogonale;
    std::int16_t Grandezza3D = 0;
    std::int16_t NumColonne3D = 0;
    std::int16_t NumRighe3D = 0;
    RecordingPicture Picture{800, 600};

    Scene()
    {
        const int nx = 11;
        const int ny = 5;
        Store.NumSlice = 2;
        // Row 0 holds the top and row -1 the bottom of each column, so node rows start at 1. Slice
        // 0 and column 0 exist but get no values here.
        Store.ValoriSlice.Redim(0, 2, -1, ny, 0, nx);
        Store.VerticiSlice.Redim(0, 2, 0, 4);
        Store.VerticiSliceRuotati.Redim(0, 2, 0, 4);
        Store.ContornoSlice.Redim(0, 2, 0, 2 * nx + 1);
        Store.ContornoSliceRuotato.Redim(0, 2, 0, 2 * nx + 1);
        for (int s = 1; s <= 2; ++s)
        {
            // Element 0 describes the slice: columns in X, rows in Y and the 2 * 11 + 1 = 23
            // outline points in V.
            Store.VerticiSlice(s, 0) = {float(nx), float(ny), 0.0f, 2.0 * nx + 1};
            Store.ContornoSlice(s, 0).V = 2 * nx + 1;
            for (int c = 1; c <= nx; ++c)
            {
                Store.ValoriSlice(s, 0, c) = 100;
                Store.ValoriSlice(s, -1, c) = 80;
                for (int r = 1; r <= ny; ++r)
                {
                    // Runs from 1 at the first node to 1 + 10 / 10 + 4 / 4 = 3 at the last. None
                    // is 0, which the mesh treats as a missing node.
                    Store.ValoriSlice(s, r, c) = 1.0f + (c - 1) / 10.0f + (r - 1) / 4.0f;
                }
            }
        }
        Grid = {Row{"Set Name", "X1", "Y1", "Z1", "X2", "Y2", "Z2", "Z (depth)", "<>", "[o]"},
                Row{"line_a.evs", "1000.0", "5000.0", "100.0", "1100.0", "5000.0", "100.0",
                    "-20.00", "<>", "[o]"},
                Row{"line_b.evs", "1050.0", "4950.0", "100.0", "1050.0", "5050.0", "100.0",
                    "-20.00", "<>", "[o]"}};
        const int table[8][4] = {{4, 2, 5, 7}, {3, 1, 6, 8}, {2, 4, 7, 5}, {1, 3, 8, 6},
                                 {8, 6, 1, 3}, {7, 5, 2, 4}, {6, 8, 3, 1}, {5, 7, 4, 2}};
        for (int k = 1; k <= 8; ++k)
        {
            for (int j = 1; j <= 4; ++j)
            {
                Connessioni(k, j) = static_cast<std::int16_t>(table[k - 1][j - 1]);
            }
        }
        for (int i = 0; i <= 256; ++i)
        {
            Tabella.At(1, i) = Rgb(i, 255 - i, 101);
        }
        // At 15 layout units a pixel this matches the 800 by 600 of Picture, on which the expected
        // pixels rest.
        Layout.Width = 800 * 15 + 90;
        Layout.Height = 600 * 15 + 400;
    }

    CellaGriglia Cella() const
    {
        // The reader looks into Grid when it is called, so a test can edit a row and place the
        // slices again. It holds a pointer to this Scene and must not outlive it.
        return [this](std::int16_t r, std::int16_t c)
        {
            if (r < 0 || r >= static_cast<int>(Grid.size()) || c < 0 || c > 9)
            {
                Raise(ErrorKind::SubscriptOutOfRange, "list cell");
            }
            return Grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
        };
    }

    // The placement and the window of the load view, then the mesh.
    void Load()
    {
        GeneraSlice(Store, Cella(), Assi, Vista, Modo, NumColonne3D);
        ConfiguraEVS(Layout, Vista);
        ImpostaFinestra(Vista);
        AggiornaZoom(Vista);
        Build();
    }

    // Enough after a change to node values or to a slice's counts; the placement and the window
    // stay as they are.
    void Build()
    {
        CreaFourArrayRaw2(Mesh, Store, Cella(), {},
                          {Grandezza3D, NumColonne3D, NumRighe3D, ColMin, ColMax, {}});
    }

    // Hooks set on the caller's own copy after this call do not reach the description.
    ImmagineEvs Immagine(StratiEvs strati = {})
    {
        return {Picture,
                Mesh,
                Assi,
                Vista,
                Modo,
                Connessioni,
                {Tabella, 1, ColMin, ColMax},
                Caselle,
                false,
                std::move(strati)};
    }

    PuntoPixel Pixel(const NodoSlice& node) const
    {
        SlicePoint p;
        p.X = node.X;
        p.Y = node.Y;
        p.Z = node.Z;
        PuntoPixel pixel;
        ProiettaPunto(pixel, p, Parametri(Vista, Modo));
        return pixel;
    }

    // Rotates all corners on each call, so the result follows the current angles and mode. k runs
    // from 1 to 4.
    PuntoPixel Corner(int s, int k)
    {
        RuotaSlices(Store, Vista);
        return Pixel(Store.VerticiSliceRuotati(s, k));
    }
};

} // namespace resivo::test
