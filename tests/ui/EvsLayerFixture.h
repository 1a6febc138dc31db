#pragma once

#include "view3d/ui/EvsLayer.h"

#include "UiTestSupport.h"

#include "platform/MessagePump.h"
#include "platform/PlatformServices.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace resivo::test
{

namespace fs = std::filesystem;

inline std::string Fixture(const char* name)
{
    return (fs::path(RESIVO_TEST_DATA) / "evs" / name).string();
}

class EvsLayerFixture : public ::testing::Test
{
protected:
    EvsLayerFixture()
    {
        for (int i = 0; i <= 256; ++i)
        {
            context_.TabellaColori.At(3, i) = Rgb(i, 255 - i, (3 * i) % 256);
        }
        context_.ScalaColoriCorrente = 3;
        infoSB_.AddPanel({});
        // No data-set window offers a section: the project dialog is cancelled.
        // Line A from (1000, 5000) to (1100, 5000), line B from (1050, 4950) to (1050, 5050).
        Apri({"line_a.evs", "line_b.evs"});
    }

    /// A new viewer in a container of 800 x 600 pixels, with the sections added in this
    /// order (the first row places the scene origin), at its load view.
    void Apri(std::initializer_list<const char*> names)
    {
        viewer_.reset();
        platform_.FileDialogs.Cancel();
        viewer_ = std::make_unique<EvsLayer>(context_, store_, infoSB_);
        viewer_->resize(806, 627);
        viewer_->show();
        for (const char* name : names)
        {
            platform_.FileDialogs.Choose(std::vector<std::string>{Fixture(name)}, 7);
            viewer_->AggiungiSezione();
        }
        viewer_->Reset();
    }

    ImagePicture& Picture() { return viewer_->TreDpic->Surface(); }

    void Enter(QLineEdit* box, const char* text)
    {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    bool held_ = false;
    ScopedLeftButtonQuery button_{[this] { return held_; }};
    ScriptedPlatform platform_;
    ProgramContext context_{platform_.Services()};
    SliceStore store_;
    StatusBar infoSB_;
    std::unique_ptr<EvsLayer> viewer_;
};

} // namespace resivo::test
