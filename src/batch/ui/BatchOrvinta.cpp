#include "batch/ui/BatchOrvinta.h"

#include "batch/BatchLabels.h"
#include "batch/BatchList.h"
#include "engine/EarlierResult.h"
#include "platform/MessagePump.h"
#include "platform/Twips.h"
#include "platform/ui/QtText.h"

#include <QCloseEvent>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace resivo
{
namespace
{

constexpr const char* kTitle = "Orvinta";

/// Places a control at a position and size given in twips.
void Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                   TwipsToPixels(height));
}

/// Places a label that sizes itself to its caption.
void Place(QLabel* label, int left, int top)
{
    label->move(TwipsToPixels(left), TwipsToPixels(top));
    label->adjustSize();
}

/// Places a check box; it is widened to show its whole caption when the screen font is wider
/// than the layout's.
void Place(QCheckBox* box, int left, int top, int width, int height)
{
    Place(static_cast<QWidget*>(box), left, top, width, height);
    box->resize(std::max(box->width(), box->sizeHint().width()), box->height());
}

void SetCaption(QLabel* label, const std::string& text)
{
    label->setText(ToQString(text));
    label->adjustSize();
}

QFont BoldFont(const QFont& base, double points, bool italic = false)
{
    QFont font = base;
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

} // namespace

BatchOrvinta::BatchOrvinta(std::unique_ptr<BatchEngine> engine, Prompts& ask, const Clock& clock,
                           std::string listPath, QWidget* parent)
    : QWidget(parent), mOrvinta(std::move(engine)), ask_(ask), clock_(clock),
      listPath_(std::move(listPath))
{
    setObjectName("BatchOrvinta");
    setWindowTitle("Inversion");
    setFixedSize(TwipsToPixels(9435), TwipsToPixels(3045));

    const auto button = [this](const char* name, const char* text)
    {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFont(BoldFont(font(), 12));
        return b;
    };
    const auto label = [](const char* name, const char* text, QWidget* parent)
    {
        auto* l = new QLabel(text, parent);
        l->setObjectName(name);
        return l;
    };

    Command1 = button("Command1", "Start");
    Place(Command1, 135, 90, 1290, 465);
    Command2 = button("Command2", "STOP");
    Place(Command2, 120, 630, 1290, 465);
    Command3 = button("Command3", "Exit");
    Place(Command3, 120, 1170, 1290, 465);
    TStartLbl = label("TStartLbl", "TStart", this);
    Place(TStartLbl, 90, 1800);
    TStartLbl->hide();
    TstopLbl = label("TstopLbl", "TStop", this);
    Place(TstopLbl, 90, 2100);
    TstopLbl->hide();
    FullChk = new QCheckBox("Full Mat. Res.", this);
    FullChk->setObjectName("FullChk");
    FullChk->setToolTip("Default: unchecked (Fast Matrix Inversion) ");
    Place(FullChk, 120, 2460, 1275, 195);
    EchoChk = new QCheckBox("Echo File", this);
    EchoChk->setObjectName("EchoChk");
    EchoChk->setToolTip("Default: Unchecked (no echo file saved)");
    Place(EchoChk, 120, 2760, 1035, 195);

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    Place(Frame1, 1500, 15, 7845, 2970);
    Label7 = label("Label7", "File n. of N.", Frame1);
    Place(Label7, 150, 225);
    Label1 = label("Label1", "File Name", Frame1);
    Place(Label1, 150, 510);
    Label2 = label("Label2", "Iteration", Frame1);
    Place(Label2, 150, 795);
    Label3 = label("Label3", "Reg. F.:", Frame1);
    Place(Label3, 150, 1065);
    Label4 = label("Label4", "Sq. Er.:", Frame1);
    Place(Label4, 150, 1365);
    Label6 = label("Label6", "Inversion Done", Frame1);
    Label6->setFont(BoldFont(font(), 13.5));
    Place(Label6, 150, 1605);
    Label6->hide();
    Label5 = label("Label5", "Inversion Stop", Frame1);
    Label5->setFont(BoldFont(font(), 12, true));
    Place(Label5, 5820, 1650);
    Label5->hide();
    Text1 = new MessageTextBox(Frame1);
    Text1->setObjectName("Text1");
    Place(Text1, 150, 2040, 7560, 570);
    // A widened check box may reach the frame: its caption stays in front.
    FullChk->raise();
    EchoChk->raise();

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    // Form_Load: the one engine object of the program, kept until the window goes.
    if (mOrvinta)
    {
        runner_ = std::make_unique<BatchRunner>(*mOrvinta);
        mOrvinta->SetYield([] { PumpMessages(); });
        mOrvinta->SetPoll([] { PumpMessages(); });
    }
    else
    {
        Text1->setText(kNoEngine);
    }
}

MessageTextBox::MessageTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box is two lines high: the frame and the document's margin take no more than they
    // must, so that both lines show whole.
    document()->setDocumentMargin(1);
    setFrameShape(QFrame::StyledPanel);
}

void MessageTextBox::setText(const QString& text)
{
    setPlainText(text);
    moveCursor(QTextCursor::Start);
}

BatchOrvinta::~BatchOrvinta()
{
    // The runner detaches itself from the engine before the engine goes.
    runner_.reset();
}

std::string BatchOrvinta::Now() const
{
    return TimeOfDayText(clock_.Now());
}

void BatchOrvinta::SetRunning(bool running)
{
    Command1->setEnabled(!running);
    FullChk->setEnabled(!running);
    EchoChk->setEnabled(!running);
}

void BatchOrvinta::Command1_Click()
{
    // Start stays live while the engine pumps messages: a second batch on the same engine
    // object cannot nest inside the first.
    if (Running())
    {
        return;
    }
    if (!runner_)
    {
        ask_.MessageBox(kNoEngine, kTitle, MessageButtons::Ok, MessageIcon::Critical);
        return;
    }
    SetCaption(Label1, "File: ");
    SetCaption(Label2, "Iteration n. ");
    SetCaption(Label3, "Reg. F. :");
    SetCaption(Label4, "Sq. Er. :");
    Label5->hide();
    Label6->hide();
    stopSeen_ = false;
    fitLines_.clear();
    TStartLbl->hide();
    TstopLbl->hide();
    OpzioneFull = FullChk->checkState() == Qt::Checked;
    OpzioneEcho = EchoChk->checkState() == Qt::Checked;
    SetCaption(TStartLbl, Now());
    TStartLbl->show();

    BatchList list;
    try
    {
        if (listPath_.empty())
        {
            throw BatchListError(listPath_, "there is no folder for the user's settings "
                                            "(neither XDG_CONFIG_HOME nor HOME is set)");
        }
        list = ReadBatchList(listPath_);
    }
    catch (const BatchListError& e)
    {
        ask_.MessageBox(e.what(), kTitle, MessageButtons::Ok, MessageIcon::Exclamation);
        return;
    }

    SetRunning(true);
    const std::optional<BatchSummary> summary =
        runner_->Run(list, {OpzioneFull, OpzioneEcho}, *this);
    SetRunning(false);

    SetCaption(TstopLbl, Now());
    TstopLbl->show();
    // After a stop or a failure the end label says how many entries really ran to the end.
    SetCaption(Label6, summary
                           ? BatchEndText(summary->Completed, summary->Count, summary->Stopped > 0)
                           : std::string("Inversion Done"));
    Label6->show();
    // A clean batch ends with the fit of each entry in the box; failures take its place.
    // A list whose count is negative, or that holds more than its count, runs what the count
    // says, and the box says so.
    const std::string mismatch = ListCountMismatch(list);
    std::string fits;
    for (const std::string& line : fitLines_)
    {
        fits += (fits.empty() ? "" : " | ") + line;
    }
    std::string last = summary && summary->Failed > 0
                           ? FailedEntriesText(summary->Failed, summary->FirstFailure)
                       : !mismatch.empty() ? std::string(BatchListError(listPath_, mismatch).what())
                                           : fits;
    // An entry that did not complete says where the result it began to replace is kept.
    if (summary && !summary->FirstKept.empty())
    {
        last += (last.empty() ? "" : " ") + KeptResultText(summary->FirstKept);
    }
    Text1->setText(ToQString(last));
    // The box wraps a long text over its lines; its tooltip gives each file's fit on a line.
    std::string each;
    for (const std::string& line : fitLines_)
    {
        each += (each.empty() ? "" : "\n") + line;
    }
    Text1->setToolTip(ToQString(last == fits ? each : last));
    if (exitRequested_)
    {
        close();
    }
}

void BatchOrvinta::Command2_Click()
{
    if (runner_)
    {
        runner_->Stop();
    }
}

void BatchOrvinta::Command3_Click()
{
    close();
}

void BatchOrvinta::closeEvent(QCloseEvent* event)
{
    if (Running())
    {
        // The engine is inside Modeling2D below this handler: it must not go while it runs.
        // The batch stops at the engine's next check and the window closes when it returns.
        exitRequested_ = true;
        runner_->Stop();
        event->ignore();
        return;
    }
    event->accept();
}

void BatchOrvinta::EntryStarting(std::int32_t i, std::int32_t count, const BatchEntry& entry)
{
    entryFile_ = entry.CTLfile;
    // After a stop the later entries end at once without running: the counter stays on the
    // entry that was stopped.
    if (!stopSeen_)
    {
        SetCaption(Label7, FileCounterText(i, count));
    }
}

void BatchOrvinta::EntryEnded(std::int32_t, const EntryOutcome& outcome)
{
    if (outcome.Result != EntryResult::Completed || outcome.Fits.empty())
    {
        return;
    }
    const std::string line = std::filesystem::path(entryFile_).filename().string() + ": " +
                             (AllFitted(outcome.Fits) ? "fitted: " : "not fitted: ") +
                             StagesText(outcome.Fits) +
                             (outcome.Data.empty() ? std::string() : "; " + outcome.Data);
    fitLines_.push_back(line);
    Text1->setText(ToQString(line));
}

void BatchOrvinta::LockNotice(const std::string& notice)
{
    std::cerr << notice << std::endl;
}

void BatchOrvinta::mOrvinta_NuovoFile(const std::string& nfile, const TimeOfDay& tempo)
{
    begunIteration_.clear();
    savedIteration_.clear();
    SetCaption(Label1, FileNameText(nfile, tempo));
}

void BatchOrvinta::mOrvinta_NuovaIterazione(std::int16_t niter)
{
    begunIteration_ = IterationText(niter);
    SetCaption(Label2, begunIteration_);
}

void BatchOrvinta::mOrvinta_NuovaIterazioneIP(std::int16_t ipiter)
{
    begunIteration_ = IPIterationText(ipiter);
    SetCaption(Label2, begunIteration_);
}

void BatchOrvinta::mOrvinta_NuovoAlpha(double alpha)
{
    SetCaption(Label3, RegFactorText(alpha));
}

void BatchOrvinta::mOrvinta_NuovoChi(double chisqr)
{
    savedIteration_ = begunIteration_;
    SetCaption(Label4, SqErrorText(chisqr));
}

void BatchOrvinta::mOrvinta_StopUtente()
{
    stopSeen_ = true;
    Label5->show();
}

void BatchOrvinta::mOrvinta_TempoFine(const TimeOfDay& tempo)
{
    if (!savedIteration_.empty())
    {
        SetCaption(Label2, savedIteration_);
    }
    SetCaption(Label1, WithEndTime(ToUtf8(Label1->text()), tempo));
}

void BatchOrvinta::mOrvinta_Informazione(const std::string& info)
{
    Text1->setText(ToQString(info));
}

} // namespace resivo
