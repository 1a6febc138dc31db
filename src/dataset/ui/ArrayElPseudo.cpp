#include "dataset/ui/ArrayEl.h"

#include "pseudo/DisegnaPseudoSezione.h"
#include "pseudo/PseudoWindow.h"
#include "pseudo/PuntiPseudo.h"

namespace resivo
{

namespace
{

// The window as the pseudosection commands see it; the section is drawn by the window's
// own drawing.
class ArrayElPseudoWindow : public PseudoWindow
{
public:
    explicit ArrayElPseudoWindow(ArrayEl& window) : window_(window) {}

    DataSet& Data() override { return window_.Data(); }
    bool InterruttoreLog() const override { return window_.Context().InterruttoreLog; }
    Prompts& Ask() override { return window_.Context().Platform.Ask; }
    void DisegnaSezione() override { window_.DisegnaSezione(); }
    void FrameNonVisibili(std::int32_t n) override { window_.FrameNonVisibili(n); }

private:
    ArrayEl& window_;
};

} // namespace

void ArrayEl::ImpostaArray(std::int16_t code)
{
    resivo::ImpostaArray(Data(), code);
}

void ArrayEl::CreaDatiPseudoSezione()
{
    resivo::CreaDatiPseudoSezione(Data(), Context().InterruttoreLog);
}

void ArrayEl::DisegnaPseudoSezione(std::int16_t k)
{
    ArrayElPseudoWindow window(*this);
    resivo::DisegnaPseudoSezione(window, k);
}

void ArrayEl::DisegnaPseudoMod()
{
    ArrayElPseudoWindow window(*this);
    resivo::DisegnaPseudoMod(window);
}

void ArrayEl::DisegnaPseudoError()
{
    ArrayElPseudoWindow window(*this);
    resivo::DisegnaPseudoError(window);
}

} // namespace resivo
