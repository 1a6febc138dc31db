// The background-model commands of a data-set window.
#include "dataset/ui/ArrayEl.h"
#include "inversion/Background.h"

namespace resivo
{

namespace
{

// Puts a command's message in panel 1. An empty text leaves the last message standing instead of
// blanking it, and without a status bar the text is dropped.
void Show(StatusBar* infoSB, const std::string& text)
{
    if (infoSB != nullptr && !text.empty())
    {
        infoSB->SetText(1, text);
    }
}

} // namespace

void ArrayEl::ResultAsBkg()
{
    // Has no message to show, unlike the next three commands, which return one.
    resivo::ResultAsBkg(ds_, context_.InterruttoreLog);
}

void ArrayEl::SelectionAsBkg()
{
    Show(infoSB_, resivo::SelectionAsBkg(ds_, context_.InterruttoreLog));
}

void ArrayEl::AverageBkg()
{
    Show(infoSB_, resivo::AverageBkg(ds_));
}

void ArrayEl::TopografiaProfondità()
{
    Show(infoSB_, resivo::TopografiaProfondità(ds_, context_.Platform.Ask));
}

void ArrayEl::SalvaBackGround()
{
    resivo::SalvaBackGround(ds_, context_.DialogoFile);
}

void ArrayEl::CaricaBkgEvs()
{
    resivo::CaricaBkgEvs(ds_, context_.DialogoFile);
}

} // namespace resivo
