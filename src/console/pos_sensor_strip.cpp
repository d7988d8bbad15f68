/*
 * Builds the strip from child widgets at fixed coordinates, without a layout. The constructor
 * creates and names the children once; Qt's parent ownership deletes them with the widget. It sets
 * only starting places: later moves go through the accessors or the object names.
 */
#include "console/pos_sensor_strip.h"

#include "console/shapes.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSlider>

namespace {

// The strip picture: a light band with a tick every 512 counts.
class StripPicture : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter p(this);
        p.setPen(QColor(120, 120, 120));
        // Seven ticks, 512 to 3584, since 4096 is past the range. At the width of 400 the first
        // falls at 512 * 400 / 4095, so x = 50.
        for (int counts = 512; counts < 4095; counts += 512) {
            const int x = int(double(counts) * width() / 4095.0);
            p.drawLine(x, height() - 5, x, height() - 1);
        }
    }
};

// A small upward triangle that points at the limit from under the strip.
QPixmap markerPixmap() {
    QPixmap pm(PosSensorStrip::MarkerWidth, PosSensorStrip::MarkerHeight);
    // A new pixmap holds undefined pixels, so it is cleared before the triangle is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160));
    const QPointF tri[3] = {QPointF(PosSensorStrip::MarkerWidth / 2.0, 0),
                            QPointF(PosSensorStrip::MarkerWidth, PosSensorStrip::MarkerHeight),
                            QPointF(0, PosSensorStrip::MarkerHeight)};
    p.drawPolygon(tri, 3);
    return pm;
}

} // namespace

PosSensorStrip::PosSensorStrip(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_strip = new StripPicture(this);
    m_strip->setObjectName(QStringLiteral("PicturePosADC"));
    m_strip->setFrameShape(QFrame::Box);
    VbColor::SetFixedBackground(m_strip, QColor(255, 255, 255));
    m_strip->setGeometry(StripLeft, StripTop, StripWidth, StripHeight);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("SliderPosADC"));
    m_slider->setTickPosition(QSlider::TicksBelow);
    // Six pixels wider than the strip at both ends, because the handle's centre cannot reach the
    // slider's own edges.
    m_slider->setGeometry(StripLeft - 6, 0, StripWidth + 12, StripTop - 2);

    const QPixmap pm = markerPixmap();
    for (int i = 0; i < 2; ++i) {
        auto* zone = new QFrame(this);
        zone->setObjectName(QStringLiteral("PictureValidLimitPosADC_%1").arg(i));
        VbColor::SetFixedBackground(zone, VbColor::toQColor(VbColor::ForbiddenOrange));
        // Both zones start one pixel wide at the left edge, whichever limit they belong to.
        zone->setGeometry(StripLeft, StripTop, 1, StripHeight);
        zone->raise();
        m_zones[i] = zone;

        auto* marker = new QLabel(this);
        marker->setObjectName(QStringLiteral("PictureLimitPosADC_%1").arg(i));
        marker->setPixmap(pm);
        marker->setFixedSize(MarkerWidth, MarkerHeight);
        // Half the marker's width, 11 / 2 = 5, centres it on the edge: x is 3 for the lower and
        // 403 for the upper marker.
        marker->move(StripLeft - MarkerWidth / 2 + (i == 0 ? 0 : StripWidth), StripTop + StripHeight);
        m_markers[i] = marker;
    }
    setFixedSize(sizeHint());
}

QLabel* PosSensorStrip::limitMarker(int index) const {
    return index == 0 || index == 1 ? m_markers[index] : nullptr;
}

// Null for an index other than 0 or 1, so callers must check it.
QFrame* PosSensorStrip::validZone(int which) const {
    return which == 0 || which == 1 ? m_zones[which] : nullptr;
}

// Gives 416 by 52; the upper marker ends at 403 + 11 = 414 and still fits.
QSize PosSensorStrip::sizeHint() const {
    // Room for a marker centred on either edge of the strip.
    return QSize(StripLeft + StripWidth + StripLeft, StripTop + StripHeight + MarkerHeight + 1);
}
