#pragma once

#include "marine/Scena3D.h"
#include "platform/ui/ImagePicture.h"

#include <QTimer>
#include <QWidget>

namespace resivo
{

/// The marker pools of the picture, in the order they are hit-tested (the topmost first).
enum class Pool
{
    CableLbl,
    gpslbl,
    ptlbl,
    dptlbl,
};

/// The 3D picture of the marine window: shows an ImagePicture as large as itself and, over
/// it, the markers of the scene as glyphs in their colours with their tool tips. Mouse
/// events on a marker go to that marker; the others are the picture's own. A depth marker
/// (the only kind that acts on a double click) takes the double click even where another
/// marker lies over it; there a click waits for the double-click time, so that the first
/// click of a double click picks nothing. Buttons are 1 left, 2 right, 4 middle (their sum
/// for a move), modifiers 1 Shift, 2 Ctrl, 4 Alt.
class ScenaPic : public QWidget
{
    Q_OBJECT

public:
    explicit ScenaPic(QWidget* parent = nullptr);

    ImagePicture& Surface() { return picture_; }
    /// The scene whose markers are shown; it must outlive the widget's use of it.
    void SetScene(Scena3D* scene) { scene_ = scene; }

    /// The visible marker under a point of the widget, topmost first.
    bool MarkerAt(const QPoint& at, Pool& pool, std::int32_t& index) const;
    /// The visible marker of one pool under a point (the latest made first).
    bool MarkerOf(Pool pool, const QPoint& at, std::int32_t& index) const;
    /// The rectangle of a marker in the widget.
    QRect MarkerRect(Pool pool, std::int32_t index) const;

signals:
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void MarkerDown(Pool pool, int index, int button, int shift);
    void MarkerUp(Pool pool, int index, int button, int shift);
    void MarkerClick(Pool pool, int index);
    void MarkerDblClick(Pool pool, int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    const PoolMarcatori* PoolOf(Pool pool) const;
    /// Sends a click that waits for the double-click time at once.
    void FlushClick();

    ImagePicture picture_;
    Scena3D* scene_ = nullptr;
    /// The marker a button went down on, until it comes up.
    bool onMarker_ = false;
    bool afterDouble_ = false;
    Pool pressedPool_ = Pool::ptlbl;
    std::int32_t pressedIndex_ = 0;
    /// A click on a marker over a depth marker, held until the double-click time is over.
    QTimer clickTimer_;
    Pool clickPool_ = Pool::ptlbl;
    std::int32_t clickIndex_ = 0;
};

} // namespace resivo
