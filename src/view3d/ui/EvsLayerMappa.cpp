/*
 * Connects the viewer's map picture to the procedures that load, reference and analyse it. Mouse,
 * key and menu actions run as steps through PassoMappa, which then copies the shared reference
 * state back to the widgets. Loading takes its own path, because its error has to reach the
 * caller.
 */
#include "common/Error.h"
#include "view3d/ui/EvsLayer.h"

#include <QPalette>

namespace resivo
{

void EvsLayer::BuildMappa()
{
    MapPic->setFocusPolicy(Qt::ClickFocus);
    TraShape = new QFrame(OptFrame);
    TraShape->setObjectName("TraShape");
    TraShape->setFrameShape(QFrame::Box);
    TraShape->setAutoFillBackground(true);
    // The swatch is placed from mapchk's geometry, so the check box must already have its place. A
    // box 20 pixels high gives a swatch of 12; one 12 high gives the minimum, 6.
    const QRect box = mapchk->geometry();
    TraShape->setGeometry(box.right() + 4, box.top() + 4, 14, std::max(box.height() - 8, 6));
    mappaHooks_.DisegnaImmagineQ = [this] { DisegnaImmagineQ(); };

    connect(Mopt, &QRadioButton::clicked, this, [this] { Mopt_Click(); });
    connect(MapPic, &PictureBox::MouseDownShift, this,
            [this](int button, int shift, double x, double y) {
                PassoMappa(
                    [&]
                    { mappaProcedure_.MapPic_MouseDown(button, shift, x, y, MapPic->Surface()); });
            });
    connect(MapPic, &PictureBox::DoubleClick, this,
            [this] { PassoMappa([this] { mappaProcedure_.MapPic_DblClick(MapPic->Surface()); }); });
    connect(MapPic, &PictureBox::KeyDown, this,
            [this](int key, int shift)
            {
                // Ctrl+V arrives as the control character 22.
                if (key == Qt::Key_V && (shift & 2) != 0)
                {
                    PassoMappa(
                        [this]
                        { mappaProcedure_.MapPic_KeyPress(kTastoIncolla, MapPic->Surface()); });
                }
            });
    MostraMappa();
}

void EvsLayer::MostraMappa()
{
    const ImagePicture& map = MapPic->Surface();
    if (MapPic->size() != QSize(map.PixelWidth(), map.PixelHeight()))
    {
        MapPic->resize(map.PixelWidth(), map.PixelHeight());
    }
    QPalette palette = TraShape->palette();
    // Red is in the lowest byte: 0x0080FF gives red 255, green 128, blue 0.
    palette.setColor(QPalette::Window,
                     QColor(riferimento_.TraShape & 0xFF, (riferimento_.TraShape >> 8) & 0xFF,
                            (riferimento_.TraShape >> 16) & 0xFF));
    TraShape->setPalette(palette);
    // The text is cleared once reported, so a later refresh does not write it again over a newer
    // message.
    if (riferimento_.InfoSBPanel1)
    {
        Report(*riferimento_.InfoSBPanel1);
        riferimento_.InfoSBPanel1.reset();
    }
}

void EvsLayer::PassoMappa(const std::function<void()>& step)
{
    // The refresh must follow the step, which may change the picture's size, the swatch colour or
    // the pending text.
    Safely(step);
    MostraMappa();
}

void EvsLayer::CaricaMappaBMP()
{
    try
    {
        mappaProcedure_.CaricaMappaBMP(MapPic->Surface());
    }
    catch (const RuntimeError&)
    {
        // Shown before rethrowing, since the refresh after the try block is skipped on this path.
        MostraMappa();
        throw;
    }
    MostraMappa();
}

void EvsLayer::Mopt_Click()
{
    TreDpic->hide();
    // The state is cleared along with the widget because MostraLista shows the list as the state
    // holds it.
    state_.GridFile.Visible = false;
    GridFile->hide();
    OptFrame->hide();
    MapPic->show();
    MapPic->raise();
    VisualizzaCancellaLinee();
}

void EvsLayer::VisualizzaCancellaLinee() {}

void EvsLayer::ImpostaTrasparenza()
{
    PassoMappa([this] { mappaProcedure_.ImpostaTrasparenza(); });
}

void EvsLayer::ImpostaQuotaMappa()
{
    PassoMappa([this] { mappaProcedure_.ImpostaQuotaMappa(); });
}

void EvsLayer::AnalisiMappa()
{
    PassoMappa([this] { mappaProcedure_.AnalisiMappa(MapPic->Surface()); });
}

void EvsLayer::ImpostaCoordinateMappa(float x, float y)
{
    PassoMappa([&] { mappaProcedure_.ImpostaCoordinateMappa(x, y, MapPic->Surface()); });
}

void EvsLayer::mapchk_Click()
{
    DisegnaImmagineQ();
}

} // namespace resivo
