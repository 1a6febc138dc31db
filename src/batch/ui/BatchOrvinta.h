#pragma once

#include "batch/BatchEngine.h"
#include "batch/BatchRun.h"
#include "common/Clock.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <string>

namespace resivo
{

/// The box of the engine's latest message and of each file's fit: two lines of words wrapped
/// at the box's width, the text read with text() and written with setText() as a text box's.
class MessageTextBox : public QPlainTextEdit
{
public:
    explicit MessageTextBox(QWidget* parent);
    QString text() const { return toPlainText(); }
    /// Shows `text` from its beginning.
    void setText(const QString& text);
};

/// The batch program's window, captioned "Inversion": Start inverts every entry of the batch
/// list in turn on the one engine object, STOP asks the engine to stop, Exit ends the program.
/// The labels follow the position in the batch, the file with its start and end times, the
/// iteration, the regularisation factor and the squared error; `Text1` shows the engine's
/// latest message. The engine pumps the window's messages during a run, so the buttons stay
/// live; Start and the check boxes are disabled while a batch runs.
class BatchOrvinta : public QWidget, private BatchObserver
{
    Q_OBJECT

public:
    /// The message box text, and the latest message at load, when there is no engine object.
    static constexpr const char* kNoEngine = "Inversion engine not available";

    /// Loads the window (`Form_Load`). The engine may be null (no run is possible then); the
    /// prompts and the clock must outlive the window. `listPath` is the batch list that Start
    /// reads ("" when the user has no place for it).
    BatchOrvinta(std::unique_ptr<BatchEngine> engine, Prompts& ask, const Clock& clock,
                 std::string listPath, QWidget* parent = nullptr);
    ~BatchOrvinta() override;

    /// Start: reads the list and runs its entries; returns when the batch has ended. Ignored
    /// while a batch runs.
    void Command1_Click();
    /// STOP: sets the engine's stop request, at any time.
    void Command2_Click();
    /// Exit: closes the window, which ends the program; during a batch it asks the engine to
    /// stop and closes once the running inversion has returned.
    void Command3_Click();

    /// True while Start's batch runs.
    bool Running() const { return runner_ && runner_->Running(); }

    /// Full-matrix solution and echo file of the batch, read from the check boxes at Start.
    bool OpzioneFull = false;
    bool OpzioneEcho = false;

    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QLabel* TStartLbl;
    QLabel* TstopLbl;
    QCheckBox* FullChk;
    QCheckBox* EchoChk;
    QFrame* Frame1;
    QLabel* Label7;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label6;
    QLabel* Label5;
    MessageTextBox* Text1;

protected:
    void closeEvent(QCloseEvent* event) override;

public:
    /// Handlers of the engine's events, raised on the window's thread during a run.
    void mOrvinta_NuovoFile(const std::string& nfile, const TimeOfDay& tempo);
    void mOrvinta_NuovaIterazione(std::int16_t niter);
    void mOrvinta_NuovaIterazioneIP(std::int16_t ipiter);
    void mOrvinta_NuovoAlpha(double alpha);
    void mOrvinta_NuovoChi(double chisqr);
    void mOrvinta_StopUtente();
    void mOrvinta_TempoFine(const TimeOfDay& tempo);
    void mOrvinta_Informazione(const std::string& info);

private:
    void EntryStarting(std::int32_t i, std::int32_t count, const BatchEntry& entry) override;
    /// A completed entry's fit goes to the box, as the command-line batch writes it.
    void EntryEnded(std::int32_t i, const EntryOutcome& outcome) override;
    void NuovoFile(const std::string& nfile, const TimeOfDay& tempo) override
    {
        mOrvinta_NuovoFile(nfile, tempo);
    }
    void NuovaIterazione(std::int16_t niter) override { mOrvinta_NuovaIterazione(niter); }
    void NuovaIterazioneIP(std::int16_t ipiter) override { mOrvinta_NuovaIterazioneIP(ipiter); }
    void NuovoAlpha(double alpha) override { mOrvinta_NuovoAlpha(alpha); }
    void NuovoChi(double chisqr) override { mOrvinta_NuovoChi(chisqr); }
    void StopUtente() override { mOrvinta_StopUtente(); }
    void TempoFine(const TimeOfDay& tempo) override { mOrvinta_TempoFine(tempo); }
    void Informazione(const std::string& info) override { mOrvinta_Informazione(info); }
    /// Written on the standard error, where the command-line batch writes it too.
    void LockNotice(const std::string& notice) override;

    /// Start, STOP and the check boxes as a batch begins or ends.
    void SetRunning(bool running);
    std::string Now() const;

    std::unique_ptr<BatchEngine> mOrvinta;
    std::unique_ptr<BatchRunner> runner_;
    Prompts& ask_;
    const Clock& clock_;
    std::string listPath_;
    /// Exit or a close came during a batch: the window closes when the batch returns.
    bool exitRequested_ = false;
    /// A run of the current batch ended on the stop request.
    bool stopSeen_ = false;
    // The iteration text of the iteration the engine last began, and of the last one whose
    // misfit came: an entry whose stage gives up its last iteration ends on the one before.
    std::string begunIteration_;
    std::string savedIteration_;
    /// The control file of the entry that runs.
    std::string entryFile_;
    /// "file: fit" of each completed entry of the current batch.
    std::vector<std::string> fitLines_;
};

} // namespace resivo
