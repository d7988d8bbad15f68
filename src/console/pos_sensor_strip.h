// The position-sensor strip: a picture that spans the sensor's ADC range 0..4095
// from its left to its right edge, the slider of the current reading above it,
// two markers under it for the lower and upper sensor limit, and two orange zones
// over the forbidden ranges. The main window and the wizard's position-sensor
// page both hold one; the indicator operations reach its parts by their names
// (PicturePosADC, SliderPosADC, PictureLimitPosADC_0/1, PictureValidLimitPosADC_0/1),
// which are children of this widget and placed by coordinates inside it.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QSlider;

class PosSensorStrip : public QWidget {
    Q_OBJECT
public:
    explicit PosSensorStrip(QWidget* parent = nullptr);

    QFrame* strip() const { return m_strip; }
    QSlider* slider() const { return m_slider; }
    QLabel* limitMarker(int index) const; // 0 lower, 1 upper; nullptr otherwise
    QFrame* validZone(int which) const;   // 0 below the lower, 1 above the upper limit

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int StripLeft = 8;
    static constexpr int StripTop = 24;
    static constexpr int StripWidth = 400;
    static constexpr int StripHeight = 18;
    static constexpr int MarkerWidth = 11;
    static constexpr int MarkerHeight = 9;

private:
    QFrame* m_strip;
    QSlider* m_slider;
    QLabel* m_markers[2];
    QFrame* m_zones[2];
};
