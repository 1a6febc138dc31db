// The in-process inversion of a data-set window: the run and the engine's events.
#include "common/Clock.h"
#include "common/Error.h"
#include "common/NumberText.h"
#include "dataset/ui/ArrayEl.h"
#include "platform/BusyCursor.h"
#include "platform/ui/QtText.h"
#include "shell/InversionBar.h"

#include <QMdiSubWindow>

namespace resivo
{

namespace
{

std::string TimeText(const TimeOfDay& tempo)
{
    return TimeOfDayText({.Hour = tempo.hour, .Minute = tempo.minute, .Second = tempo.second});
}

} // namespace

void ArrayEl::InversioneDati()
{
    if (!mOrvinta_)
    {
        Raise(ErrorKind::InvalidArgument, "the inversion engine is not available");
    }
    // The engine bears one run at a time.
    if (running_)
    {
        return;
    }
    FrameNonVisibili(ds_.NumMisure);
    const std::string base = ToUtf8(fnpathlbl->text()) + ToUtf8(fnrootlbl->text());
    mOrvinta_->CTLfile(base + ".CTL");
    mOrvinta_->ECHfile(base + ".ECH");
    mOrvinta_->IMAfile(base + ".IMA");
    InversionBar* bar = context_.RunBar;
    mOrvinta_->Full(bar != nullptr && bar->PanelInset(InversionBar::kFullMatrix));
    mOrvinta_->Echo(bar != nullptr && bar->PanelInset(InversionBar::kEchoFile));
    // A stop request of an earlier run would end this one at once.
    mOrvinta_->StopInve(false);
    running_ = true;
    mOrvinta_->Modeling2D();
    running_ = false;
    if (closeAfterRun_)
    {
        closeAfterRun_ = false;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        {
            sub->close();
        }
        else
        {
            close();
        }
    }
}

void ArrayEl::StopInversioneDati()
{
    if (mOrvinta_)
    {
        mOrvinta_->StopInve(true);
    }
}

void ArrayEl::SetRunPanel(int index, const std::string& text)
{
    if (context_.RunBar != nullptr)
    {
        context_.RunBar->SetPanelText(index, text);
    }
}

void ArrayEl::NuovoFile(const std::string& nfile, const TimeOfDay& tempo)
{
    SetRunPanel(4, "File: " + nfile);
    SetRunPanel(InversionBar::kTimeStart, TimeText(tempo));
}

void ArrayEl::NuovaIterazione(std::int16_t niter)
{
    SetRunPanel(5, "Rho Iter. n. " + SignedText(niter));
}

void ArrayEl::NuovaIterazioneIP(std::int16_t ipiter)
{
    SetRunPanel(5, "IP Iter. n. " + SignedText(ipiter));
}

void ArrayEl::NuovoAlpha(double alpha)
{
    SetRunPanel(6, "Alpha: " + FormatPattern(alpha, "#####0.####"));
}

void ArrayEl::NuovoChi(double chisqr)
{
    SetRunPanel(7, "Chi Sqr. :" + FormatPattern(chisqr, "#######0.##"));
}

void ArrayEl::StopUtente()
{
    SetRunPanel(8, "Inv. Break");
    if (context_.RunBar != nullptr)
    {
        context_.RunBar->StopClock();
    }
    SetBusyPointer(false);
}

void ArrayEl::TempoFine(const TimeOfDay& tempo)
{
    if (context_.RunBar != nullptr)
    {
        context_.RunBar->StopClock();
    }
    SetRunPanel(8, "Inv. Done");
    SetRunPanel(InversionBar::kTimeStop, TimeText(tempo));
    SetBusyPointer(false);
}

void ArrayEl::Informazione(const std::string& info)
{
    if (infoSB_ != nullptr)
    {
        infoSB_->SetText(1, info);
    }
}

} // namespace resivo
