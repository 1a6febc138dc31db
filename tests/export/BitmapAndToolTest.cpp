/*
 * Checks how labels and point frames are painted and saved as a bitmap, and how the plotting tools
 * are started and given their macros. The bitmap tests fill a data set, run the code on a
 * recording picture and read back its list of drawing calls. The tool tests queue answers for the
 * prompts, then compare what was shown, started and sent. Fixtures are reused over several cases,
 * so the recorded calls or the prompt history are cleared where a count must belong to one case.
 */
#include "export/EsportaBMP.h"
#include "export/ExportFixture.h"
#include "export/TransForm.h"
#include "platform/KeySender.h"
#include "platform/RecordingPicture.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

using Call = RecordingPicture::Call;
using CallKind = RecordingPicture::CallKind;

class BitmapExportTest : public ExportTest
{
protected:
    BitmapExportTest()
    {
        // The vertical scale falls from 10 downwards, so a bottom edge is the top minus the
        // height, not plus.
        picture_.SetScale(0, 10, 100, -20);
        ds_.RisultatiPresenti = true;
        // The hidden label sits between two visible ones: a loop that stopped at it would lose "7
        // " and the count of two prints would fail.
        ds_.rhoc = {Label("12.5 ", 10, 5, true), Label("hidden ", 40, 5, false),
                    Label("7 ", 60, -2, true)};
        ds_.UltimaEtichetta = 3;
    }

    // The size is fixed at 8 x 2 because the painting test works with its halves, 4 and 1.
    static EtichettaUtente Label(const char* caption, float left, float top, bool visible)
    {
        EtichettaUtente label;
        label.Caption = caption;
        label.Left = left;
        label.Top = top;
        label.Visible = visible;
        label.Width = 8.0f;
        label.Height = 2.0f;
        return label;
    }

    RecordingPicture picture_{200, 100};
};

TEST_F(BitmapExportTest, LabelsArePaintedCentredOnTheirControls)
{
    struct Case
    {
        std::int16_t direzione;
        std::int16_t stile;
    };
    // For the first label the centre lies at X 10 + 4 = 14 with direction 1 and at 10 - 4 = 6 with
    // direction -1, while Y is 5 - 1 = 4 both times. Style 1 adds a box per visible label, style 0
    // none.
    for (const Case& c : {Case{1, 1}, Case{-1, 0}})
    {
        SCOPED_TRACE(c.direzione);
        picture_.ClearCalls();
        ds_.DirezioneVerticale = c.direzione;
        ds_.StileEtichette = c.stile;
        DipingiEtichette(ds_, picture_, {});
        const std::vector<Call> prints = picture_.CallsOf(CallKind::Print);
        ASSERT_EQ(prints.size(), 2u);
        EXPECT_EQ(prints[0].Text, "12.5 ");
        EXPECT_EQ(prints[1].Text, "7 ");
        // Centre: left + sign x width / 2, top - height / 2; the text's top-left corner lies
        // half its measured size before it.
        const double w = picture_.TextWidth("12.5 ");
        const double h = picture_.TextHeight("12.5 ");
        EXPECT_NEAR(prints[0].Coordinates[0], 10 + c.direzione * 4.0 - w / 2, 1e-9);
        EXPECT_NEAR(prints[0].Coordinates[1], 5 - 1.0 - h / 2, 1e-9);
        const std::vector<Call> boxes = picture_.CallsOf(CallKind::Box);
        EXPECT_EQ(boxes.size(), c.stile == 1 ? 2u : 0u);
    }
    // Without results nothing is painted; labels beyond the count or the list are passed over.
    picture_.ClearCalls();
    ds_.RisultatiPresenti = false;
    DipingiEtichette(ds_, picture_, {});
    EXPECT_TRUE(picture_.Calls().empty());
    ds_.RisultatiPresenti = true;
    ds_.UltimaEtichetta = 9;
    DipingiEtichette(ds_, picture_, {});
    EXPECT_EQ(picture_.CallsOf(CallKind::Print).size(), 2u);
}

TEST_F(BitmapExportTest, PointFramesAreFilledInTheirColour)
{
    // With the results off, the fixture's three labels stay unpainted, so the boxes and prints
    // below come from the frames alone.
    ds_.RisultatiPresenti = false;
    ds_.PseudoInterattivaVisibile = true;
    ds_.PrimoPuntoPseudo = 1;
    ds_.UltimoPuntoPseudo = 3;
    // Points 1 to 3 are asked for but the list ends at index 2, so the missing third one is passed
    // over. Index 0 lies before the first point and must not be painted, although it is filled in
    // like the others.
    std::vector<RiquadroPunto> frames(3);
    frames[1] = {"33", 20, 6, 10, 4, true, Rgb(255, 0, 0)};
    frames[2] = {"", 50, 6, 10, 4, true, Rgb(0, 0, 255)};
    frames[0] = {"template", 0, 0, 10, 4, true, 0};
    DipingiEtichette(ds_, picture_, frames);
    const std::vector<Call> boxes = picture_.CallsOf(CallKind::Box);
    ASSERT_EQ(boxes.size(), 2u);
    // Left 20 plus width 10 gives 30, and top 6 minus height 4 gives 2.
    EXPECT_EQ(boxes[0].Coordinates, (std::vector<double>{20, 6, 30, 2}));
    EXPECT_TRUE(boxes[0].Filled);
    EXPECT_EQ(boxes[0].Painted, Rgb(255, 0, 0));
    EXPECT_EQ(boxes[1].Painted, Rgb(0, 0, 255));
    const std::vector<Call> prints = picture_.CallsOf(CallKind::Print);
    // The blue frame has an empty caption: it gets its box but no print.
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].Text, "33");
    // The filled frame shows at its centre.
    EXPECT_EQ(picture_.Point(21, 5), Rgb(255, 0, 0));
}

TEST_F(BitmapExportTest, SavedWithTheNextNumber)
{
    const std::string file = folder_.File("L100.BMP");
    Choose(file);
    EXPECT_EQ(EsportaBMP(ds_, context_, picture_, {}).InfoSBPanel1, file + " Saved");
    EXPECT_EQ(ds_.ContatoreBMP, 1);
    // A bitmap file opens with the characters BM, so an empty file would fail here.
    EXPECT_EQ(ReadBytes(file).substr(0, 2), "BM");
    // A folder that does not exist: the error text.
    const std::string missing = folder_.File("none/L101.BMP");
    Choose(missing);
    EXPECT_EQ(EsportaBMP(ds_, context_, picture_, {}).InfoSBPanel1, "Error Saving " + missing);
}

class PlottingToolTest : public ExportTest
{
protected:
    PlottingToolTest()
    {
        auto keys = std::make_unique<ScriptedKeySender>();
        // The raw pointer is taken before the move, since context_.Keys owns the sender
        // afterwards. It is valid only until that member is given another sender.
        keys_ = keys.get();
        context_.Keys = std::move(keys);
    }

    ScriptedKeySender* keys_ = nullptr;
};

TEST_F(PlottingToolTest, MacroNumbersOnlyGoToTheStartedProgram)
{
    ScopedEnvironment env;
    env.Set("RESIVO_TRANSFORM", "/opt/transform/trnsfrm3");
    struct Case
    {
        const char* answer;
        const char* keys; // nullptr: nothing sent
    };
    // In SendKeys notation % is the Alt key and braces name special keys, so an answer passed on
    // as typed could press more than a macro number: "%{F4}" is Alt+F4. Blanks around a number are
    // dropped.
    for (const Case& c : {Case{"3", "%M3"}, Case{" 12 ", "%M12"}, Case{"3{ENTER}", nullptr},
                          Case{"", nullptr}, Case{"%{F4}", nullptr}})
    {
        SCOPED_TRACE(c.answer);
        platform_.Ask.ClearHistory();
        // The key history is not cleared between cases, so a send shows as growth by one over this
        // count.
        const std::size_t before = keys_->History().size();
        platform_.Ask.AnswerInput(c.answer);
        EXPECT_FALSE(EspDT(context_).InfoSBPanel1);
        const std::vector<ScriptedPrompts::Shown> shown = Inputs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "N. Macros");
        EXPECT_EQ(shown[0].title, "Select Macro In TransForm");
        EXPECT_EQ(shown[0].defaultText, "1");
        if (c.keys != nullptr)
        {
            ASSERT_EQ(keys_->History().size(), before + 1);
            EXPECT_EQ(keys_->History().back().Keys, c.keys);
        }
        else
        {
            EXPECT_EQ(keys_->History().size(), before);
        }
    }
    const ProcessRequest& started = platform_.Processes.Requests().back();
    EXPECT_EQ(started.Program, "/opt/transform/trnsfrm3");
    EXPECT_TRUE(started.Arguments.empty());

    // A start that fails: nothing asked, nothing sent.
    platform_.Ask.ClearHistory();
    platform_.Processes.Answer(std::nullopt);
    EXPECT_FALSE(EspDT(context_).InfoSBPanel1);
    EXPECT_TRUE(Inputs().empty());

    // The program's own path when nothing names it; the default sender sends nothing.
    env.Set("RESIVO_TRANSFORM", nullptr);
    EXPECT_EQ(ProgrammaTransForm(), "C:\\FORTNER\\TRNSFRM3\\trnsfrm3.exe");
    EXPECT_FALSE(UnavailableKeySender().SendKeys(1, "%M1"));
}

TEST_F(PlottingToolTest, MacroFileIsLeftEmpty)
{
    // Folder and name are joined without a separator, so PercorsoCorrente has to end in one; the
    // missing folder below gets its slash for the same reason.
    const std::string file = context_.PercorsoCorrente + "MACROPS.TXT";
    folder_.Write("start/MACROPS.TXT", "old macro\r\n");
    // The second run meets a file that is already empty, and must end as quietly as the first.
    EXPECT_FALSE(EspPS(context_).InfoSBPanel1);
    EXPECT_FALSE(EspPS(context_).InfoSBPanel1);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ReadBytes(file), "");
    context_.PercorsoCorrente = folder_.File("missing") + "/";
    EXPECT_EQ(CreaMacroPS(context_).InfoSBPanel1,
              "Error Saving " + context_.PercorsoCorrente + "MACROPS.TXT");
}

} // namespace
} // namespace resivo::test
