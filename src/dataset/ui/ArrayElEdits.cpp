/*
 * Runs the window's edit commands on its data set: topography, electrode positions, measurement
 * selection, statistics and corrections. Each method passes either the DataSet or a short-lived
 * ArrayElEditWindow to the resivo procedure of the same name, and the resivo:: prefix is what
 * keeps the call from resolving to the method itself. Selections, duplicate removal and skip undo
 * go through ReportDataEdit, which counts the data on both sides of the edit and refreshes the
 * status panels. ResetTopografia and FlipElectrodes go through RedrawAfterElectrodeEdit instead.
 */
#include "dataset/ui/ArrayEl.h"

#include "dataset/AnalisiFile.h"
#include "dataset/DataChange.h"
#include "dataset/DataEdits.h"
#include "dataset/EditWindow.h"
#include "dataset/Statistica.h"
#include "dataset/Topografia.h"
#include "pseudo/PseudoInterattiva.h"

namespace resivo
{

namespace
{

// The window as the topography, edit and statistics commands see it.
class ArrayElEditWindow : public EditWindow
{
public:
    // Keeps only a reference, so the adapter must not outlive the window; the methods below build
    // one on the stack for each call.
    explicit ArrayElEditWindow(ArrayEl& window) : window_(window) {}

    DataSet& Data() override { return window_.Data(); }
    Prompts& Ask() override { return window_.Context().Platform.Ask; }
    SaveOpen& DialogoFile() override { return window_.Context().DialogoFile; }
    std::string PercorsoCorrente() const override { return window_.Context().PercorsoCorrente; }
    bool AnalisiFile() override
    {
        // Inside this class the bare name finds the member without parameters, so the prefix is
        // needed to reach the procedure.
        return resivo::AnalisiFile(window_.Data(), window_.Context().FattoriProfondita);
    }
    void DisegnaTopografia(bool flag) override { window_.DisegnaTopografia(flag); }
    void DisegnaSezione() override { window_.DisegnaSezione(); }
    bool RidisponiFinestra() override { return window_.RidisponiFinestra(); }
    void SetInfoSBPanel1(const std::string& text) override
    {
        window_.Section().SetInfoSBPanel1(text);
    }
    void SetFramePSVisible(std::int32_t i, bool visible) override
    {
        DataSet& ds = window_.Data();
        // Index 0 is refused along with negatives: with five boxes, 1 to 4 are accepted and any
        // other value is ignored.
        if (i > 0 && static_cast<std::size_t>(i) < ds.framePS.size())
        {
            ds.framePS[static_cast<std::size_t>(i)].Visible = visible;
            // The flag is set first because the drawing reads the box from ds; only this box is
            // drawn again.
            DisegnaRiquadro(window_.Section().PicBlock(), ds, i);
        }
    }
    void ShowLabelBackground() override
    {
        // Style 1 fills the label backgrounds, any other value leaves them see-through. Each rhoc
        // entry is dereferenced, so the list must hold no null.
        const bool opaque = window_.Data().LabelBackStyle == 1;
        for (QLabel* label : window_.rhoc)
        {
            label->setAutoFillBackground(opaque);
        }
    }

private:
    ArrayEl& window_;
};

} // namespace

void ArrayEl::CaricaTopoGLinear()
{
    ArrayElEditWindow window(*this);
    resivo::CaricaTopoGLinear(window);
}

void ArrayEl::CaricaTopoG()
{
    ArrayElEditWindow window(*this);
    resivo::CaricaTopoG(window);
}

void ArrayEl::AppendiTopografiaSuElettrodi()
{
    resivo::AppendiTopografiaSuElettrodi(Data());
}

void ArrayEl::InterpolaTopografia()
{
    resivo::InterpolaTopografia(Data());
}

void ArrayEl::ResetTopografia()
{
    ArrayElEditWindow window(*this);
    // The edit captures the local window by reference, so it has to run before this method
    // returns.
    RedrawAfterElectrodeEdit([&] { resivo::ResetTopografia(window); });
}

void ArrayEl::ReSetCoordinateElettrodi()
{
    resivo::ReSetCoordinateElettrodi(Data());
}

void ArrayEl::AppendiCoordinateElettrodiSuMisure()
{
    resivo::AppendiCoordinateElettrodiSuMisure(Data());
}

void ArrayEl::SelezionaM1()
{
    ReportDataEdit("Select m1", [this] { resivo::SelezionaM1(Data()); });
}

void ArrayEl::SelezionaM2()
{
    ReportDataEdit("Select m2", [this] { resivo::SelezionaM2(Data()); });
}

void ArrayEl::SelezionaM3()
{
    ReportDataEdit("Select m3", [this] { resivo::SelezionaM3(Data()); });
}

void ArrayEl::RipristinaM()
{
    ReportDataEdit("Reset m", [this] { resivo::RipristinaM(Data()); });
}

void ArrayEl::SupCrossHole()
{
    ArrayElEditWindow window(*this);
    resivo::SupCrossHole(window);
}

void ArrayEl::LabelTrOp()
{
    ArrayElEditWindow window(*this);
    resivo::LabelTrOp(window);
}

void ArrayEl::CutDuplicates()
{
    ArrayElEditWindow window(*this);
    ReportDataEdit("Remove Duplicates", [&] { resivo::CutDuplicates(window); });
}

void ArrayEl::FlipElectrodes()
{
    ArrayElEditWindow window(*this);
    RedrawAfterElectrodeEdit([&] { resivo::FlipElectrodes(window); });
}

void ArrayEl::UnDoSkipDato()
{
    ArrayElEditWindow window(*this);
    ReportDataEdit("Undo Skip", [&] { resivo::UnDoSkipDato(window); });
}

// Runs an edit and reports its effect under the command's name. If TestoModificaDati gives an
// empty text, the counts and the last message stay as they were.
void ArrayEl::ReportDataEdit(std::string_view command, const std::function<void()>& edit)
{
    // Must be taken before edit(), which changes ds_ in place; afterwards the old counts are gone.
    const ConteggioDati before = ContaDati(ds_);
    edit();
    const std::string text = TestoModificaDati(command, before, ContaDati(ds_));
    if (text.empty())
    {
        return;
    }
    ShowDataCounts();
    if (infoSB_)
    {
        infoSB_->SetText(1, text);
    }
}

// Writes the count text to ds_ and to the bar together, so the stored panel text and the visible
// one agree. AStBar must exist here, whereas infoSB_ may be null.
void ArrayEl::ShowDataCounts()
{
    ds_.AStBarPanel(2) = TestoQP(ds_);
    AStBar->SetText(2, ds_.AStBarPanel(2));
}

void ArrayEl::EditGeoCoord()
{
    ArrayElEditWindow window(*this);
    resivo::EditGeoCoord(window);
}

void ArrayEl::Statistica()
{
    ArrayElEditWindow window(*this);
    resivo::Statistica(window);
}

void ArrayEl::Correggi()
{
    ArrayElEditWindow window(*this);
    resivo::Correggi(window);
}

} // namespace resivo
