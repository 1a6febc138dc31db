#pragma once

#include "dataset/AnalisiFile.h"
#include "dataset/DataSet.h"
#include "import/FormatRecognition.h"
#include "platform/Picture.h"
#include "platform/Prompts.h"
#include "plot/ScalaColori.h"
#include "section/DisegnaImmagineSezione.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <span>
#include <string>

namespace resivo::test
{

/// The value the node planes hold before a drawing, to tell which nodes it placed.
inline constexpr float kUnplacedNode = -7777.0f;

/// Electrodes 1..count along a flat line, `spacing` apart, each with its terrain at
/// `zTerreno`, its base at `zB` and the topography row `nodoTopografia`. PicBlock's tag names
/// them all, LimitiDati holds the spacing (element 0) and the highest elevation (element 4).
inline void PlaceElectrodes(DataSet& ds, int count, float spacing, float zTerreno, float zB,
                            std::int16_t nodoTopografia)
{
    ds.ResizeElectrodes(count, Contents::Clear);
    for (int e = 1; e <= count; ++e)
    {
        DatiElettrodo& el = ds.Elettrodi(e);
        el.Numero = static_cast<std::int16_t>(e);
        el.X = spacing * (e - 1.0);
        el.Progressiva = spacing * (e - 1.0f);
        el.ZTerreno = zTerreno;
        el.ZB = zB;
        el.NodoTopografia = nodoTopografia;
    }
    ds.PrimoElettrodo = 1;
    ds.UltimoElettrodo = static_cast<std::int16_t>(count);
    ds.NumElettrodi = static_cast<std::int16_t>(count);
    const std::string n = std::to_string(count);
    ds.PicBlockTag = "1 " + n + " 1 " + n;
    ds.LimitiDati(6) = spacing;
    ds.LimitiDati(10) = zTerreno;
}

/// A section grid of `columns` x `rows` nodes with every value plane at `value` and the node
/// planes at kUnplacedNode; LimitiDati element -4 is the column count.
inline void MakeGrid(DataSet& ds, int columns, int rows, float value)
{
    ds.NumColonne = static_cast<std::int16_t>(columns);
    ds.NumRighe = static_cast<std::int16_t>(rows);
    ds.GrigliaSezione.Redim(-3, 2, 0, columns, 0, rows);
    for (int plane = -3; plane <= 0; ++plane)
    {
        for (int i = 1; i <= columns; ++i)
        {
            for (int j = 1; j <= rows; ++j)
            {
                ds.GrigliaSezione(plane, i, j) = value;
            }
        }
    }
    for (int plane = 1; plane <= 2; ++plane)
    {
        for (int i = 0; i <= columns; ++i)
        {
            for (int j = 0; j <= rows; ++j)
            {
                ds.GrigliaSezione(plane, i, j) = kUnplacedNode;
            }
        }
    }
    ds.LimitiDati(2) = static_cast<float>(columns);
}

/// How the window draws its section besides the data set: plot mode, carrier flag and the
/// shared settings.
struct SectionDrawing
{
    std::int16_t ModoPlot = kModoPlotFine;
    std::int16_t GridFrame = 1;
    std::int16_t SuddivisioniCella = 2;
    std::int16_t SuddivisioniCorrenti = -1;
    bool InterruttoreLog = true;
};

/// Draws the data set's section grid on `picture` as its window does.
inline void DrawSection(Picture& picture, DataSet& ds, std::span<const ScalaColori> scales,
                        SectionDrawing& drawing)
{
    const UpperLower limits = ds.LimitiScala(std::clamp<int>(ds.GrandezzaVisualizzata, 0, 4));
    DisegnaImmagineSezione(
        picture, ds.PicBlockTag, ds.GrigliaSezione, ds.GrandezzaVisualizzata, limits.Upper,
        limits.Lower, ds.NumColonne, ds.NumRighe, ds.LimitiDati, ds.Elettrodi, ds.FattoreTrapezio,
        scales, ds.ScalaAttiva, ds.ValoreMancante, drawing.ModoPlot, drawing.GridFrame,
        drawing.SuddivisioniCella, drawing.SuddivisioniCorrenti, drawing.InterruttoreLog);
}

/// Columns and rows of the model laid under the real line of LoadRb2Section.
inline constexpr int kRb2Columns = 142;
inline constexpr int kRb2Rows = 11;

/// The RB2 sample of the shared samples (72 electrodes 3 m apart, 0 to 213 m), loaded and
/// analysed, with every electrode's base 20 m below its terrain and a grid of kRb2Columns x
/// kRb2Rows nodes, as many model columns, under it. The caller skips without the samples.
inline void LoadRb2Section(DataSet& ds)
{
    ds.FileDati =
        (SamplesFolder() / "syscal-bin" / "reda_testing-RB2_example" / "RB2_W3m_ab_raw.bin")
            .string();
    ScriptedPrompts prompts;
    prompts.AnswerInput("3");
    const LoadResult loaded = LeggiFile(ds, prompts);
    ASSERT_EQ(loaded.Status, LoadStatus::Loaded) << loaded.Reason;
    FattoriProfondita factors;
    ImpostaValoriArray(factors);
    ASSERT_TRUE(AnalisiFile(ds, factors)) << ds.InfoSBPanel1;
    for (int e = ds.PrimoElettrodo; e <= ds.UltimoElettrodo; ++e)
    {
        DatiElettrodo& el = ds.Elettrodi(e);
        el.ZTerreno = el.Z;
        el.ZB = el.Z - 20;
        el.NodoTopografia = 1;
    }
    MakeGrid(ds, kRb2Columns, kRb2Rows, 0);
}

/// The one-column-per-spacing flag the window hands over: 1 when the grid has no more
/// columns than there are electrodes.
inline std::int16_t GridFrameFlag(const DataSet& ds)
{
    return ds.NumColonne <= ds.NumElettrodi ? 1 : 0;
}

} // namespace resivo::test
