#pragma once

#include "common/NumberText.h"
#include "platform/RecordingPicture.h"
#include "section/DisegnaSezione.h"
#include "section/SectionTestSupport.h"
#include "section/SectionWindow.h"
#include "shell/SharedSettings.h"
#include "support/IndexScale.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace resivo::test
{

/// A data-set window for the section module's tests: recording pictures, six index scales,
/// and a log of the window operations the drawing calls, each with the number of PicBlock
/// calls made before it ("ContourP@12").
class FakeSectionWindow : public SectionWindow
{
public:
    FakeSectionWindow() : ds(0)
    {
        ImpostaUnitaDefault(settings);
        scales.fill(IndexScale());
        // The layout shows Rcmd and draws again, as the window's layout does.
        layout = [this]
        {
            rcmdVisible = true;
            DrawAgain();
            return true;
        };
    }

    DataSet ds;
    SharedSettings settings;
    TabellaColori colori;
    bool base10 = true;
    ScriptedPrompts prompts;
    RecordingPicture block{600, 400};
    RecordingPicture tom{600, 100};
    std::array<ScalaColori, 6> scales;
    std::unique_ptr<AsseCartesiano> asseX;
    std::unique_ptr<AsseCartesiano> asseZ;
    bool picBlockVisible = true;
    bool rcmdVisible = false;
    /// The layout RidisponiFinestra runs; counted in `layouts`.
    std::function<bool()> layout;
    /// What the layout draws with (set by the test: the section drawing).
    std::function<void()> DrawAgain = [] {};
    int layouts = 0;
    int aggiusta = 0;
    TwipsSize blockSize{12000, 6000};
    TwipsSize contSize{12000, 6000};
    std::map<int, std::string> astBar;
    std::vector<std::string> infoSB;
    bool framePS0Hidden = false;
    std::string sp0Tag;
    std::string gridFrameTag;
    MarkerSize markerSize{2, 1};
    std::map<int, MarkerPlace> markers;
    std::map<int, bool> markerVisible;
    std::vector<std::string> events;
    SeededRandom random{1};
    std::int16_t lsce = 0;
    /// Contours drawn by the window's own code as well as logged.
    bool realContours = false;

    DataSet& Data() override { return ds; }
    const SharedSettings& Settings() const override { return settings; }
    const TabellaColori& Colori() const override { return colori; }
    bool InterruttoreLog() const override { return base10; }
    Prompts& Ask() override { return prompts; }
    Picture& PicBlock() override { return block; }
    Picture& PicTom() override { return tom; }
    std::span<ScalaColori> ScaleColori() override { return scales; }
    std::unique_ptr<AsseCartesiano>& AsseXSezione() override { return asseX; }
    std::unique_ptr<AsseCartesiano>& AsseZSezione() override { return asseZ; }
    void SetPicBlockVisible(bool visible) override { picBlockVisible = visible; }
    bool RcmdVisible() const override { return rcmdVisible; }
    bool RidisponiFinestra() override
    {
        ++layouts;
        Log("layout");
        return layout();
    }
    TwipsSize PicBlockSize() const override { return blockSize; }
    TwipsSize PicContSize() const override { return contSize; }
    void SetPicBlockSize(TwipsSize size) override { blockSize = size; }
    void AggiustaFinestra() override { ++aggiusta; }
    void SetAStBarPanel(int panel, const std::string& text) override { astBar[panel] = text; }
    void SetInfoSBPanel1(const std::string& text) override { infoSB.push_back(text); }
    void HideFramePS0() override { framePS0Hidden = true; }
    void SetSP0Tag(const std::string& text) override { sp0Tag = text; }
    void SetGridFrameTag(const std::string& text) override { gridFrameTag = text; }
    bool HasMarker(int e) const override
    {
        return e >= ds.PrimoElettrodo && e <= ds.UltimoElettrodo;
    }
    MarkerSize ELSize(int) const override { return markerSize; }
    void PlaceMarker(int e, const MarkerPlace& place) override { markers[e] = place; }
    void SetMarkerVisible(int e, bool visible) override { markerVisible[e] = visible; }
    void ShowLabels() override { Log("labels"); }
    UniformRandom& Random() override { return random; }
    ScalaColori& LSCE() override { return scales[static_cast<std::size_t>(lsce)]; }
    void SetLSCE(std::int16_t scale) override { lsce = scale; }
    void ContourP() override
    {
        Log("ContourP");
        if (realContours)
        {
            SectionWindow::ContourP();
        }
    }
    void SingleContour(float level) override
    {
        Log("SingleContour " + PlainText(level));
        if (realContours)
        {
            SectionWindow::SingleContour(level);
        }
    }
    void CancellaLineeLivello() override { Log("CancellaLineeLivello"); }
    // The calls out of the section picture's mouse handlers.
    void ShowPointerLabels() override { Log("pointer"); }
    void CaricaRisultatoIMA(const std::string& kind) override { Log("CaricaRisultatoIMA " + kind); }
    void UnDoSkipDato() override { Log("UnDoSkipDato"); }
    void FrameNonVisibili(std::int32_t n) override { Log("FrameNonVisibili " + std::to_string(n)); }
    void DisegnaPseudoIAZoom(int zoom) override
    {
        Log("DisegnaPseudoIAZoom " + std::to_string(zoom));
    }

    void Log(const std::string& what)
    {
        events.push_back(what + "@" + std::to_string(block.Calls().size()));
    }
    /// The log entries whose name starts with `what`.
    std::vector<std::string> Events(const std::string& what) const
    {
        std::vector<std::string> found;
        for (const std::string& e : events)
        {
            if (e.rfind(what, 0) == 0)
            {
                found.push_back(e);
            }
        }
        return found;
    }
    /// The PicBlock call count logged with the first entry named `what`; -1 when none.
    int At(const std::string& what) const
    {
        const std::vector<std::string> found = Events(what);
        return found.empty() ? -1 : std::stoi(found[0].substr(found[0].find('@') + 1));
    }
};

/// Element `element` of LimitiDati counted from 6 (the spacing).
inline float& Elemento(DataSet& ds, int element)
{
    return ds.LimitiDati(element + 6);
}

/// A model section of 5 electrodes 2 m apart at 10 m, a grid of 5 x 4 nodes of 100 ohm m
/// (base-10 logarithms), shown after a loaded result.
inline void ModelSection(test::FakeSectionWindow& w)
{
    DataSet& ds = w.ds;
    test::PlaceElectrodes(ds, 5, 2, 10, 2, 1);
    for (int e = 1; e <= 5; ++e)
    {
        ds.Elettrodi(e).Z = 10;
    }
    test::MakeGrid(ds, 5, 4, 2.0f);
    ds.PassoMedio = 2;
    Elemento(ds, 1) = 0;
    Elemento(ds, 2) = 8;
    Elemento(ds, 3) = 10;
    Elemento(ds, 4) = 10;
    Elemento(ds, -1) = 2;
    Elemento(ds, -2) = 2;
    Elemento(ds, -5) = 1;
    Elemento(ds, -6) = 1;
    Elemento(ds, 9) = 9999;
    Elemento(ds, 10) = 9999;
    const float ratios[] = {1.5f, 3.0f, 0.2f, 0.1f};
    for (int i = 0; i < 4; ++i)
    {
        ds.RapportiLayout(i) = ratios[i];
    }
    ds.LimitiScala(0) = {3.0f, 1.0f};
    ds.RisultatiPresenti = true;
    ds.SezioneVisibile = true;
    ds.ContourAutomatico = false;
    w.DrawAgain = [&w] { DisegnaSezione(w); };
}

} // namespace resivo::test
