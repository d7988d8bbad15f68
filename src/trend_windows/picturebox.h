// A picture box: a widget that shows the backing image of its ImageCanvas and reports
// the mouse in the canvas's user units. All drawing goes to Canvas(); the widget only
// copies the image to the screen. The image follows the widget's size (what was drawn
// stays at the top-left). Buttons are 1 left, 2 right, 4 middle; shift holds 1 Shift,
// 2 Ctrl, 4 Alt.
#pragma once

#include "trend/imagecanvas.h"

#include <QWidget>

namespace Trend {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    ImageCanvas& Canvas() { return m_canvas; }
    const ImageCanvas& Canvas() const { return m_canvas; }

    // The widget's background and the canvas's BackColor (Windows colour value).
    void SetBackColor(uint32_t bgr);
    // The canvas's ForeColor, also the caption colour of a caption band.
    void SetForeColor(uint32_t bgr) { m_canvas.SetForeColor(bgr); }
    // The canvas's font (and the widget's).
    void SetPictureFont(const QFont& font);
    // Fixes the widget's size and gives the canvas that size at once: a hidden widget
    // hears of its size only when first shown, and a view fitted before that would
    // measure its texts and margins on the wrong number of pixels.
    void SetFixedPictureSize(int width, int height);

    QSize sizeHint() const override { return QSize(120, 60); }

signals:
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ImageCanvas m_canvas;
};

// The button and shift codes of a mouse event.
int ButtonCode(Qt::MouseButton button);
int ButtonsCode(Qt::MouseButtons buttons);
int ShiftCode(Qt::KeyboardModifiers modifiers);

} // namespace Trend
