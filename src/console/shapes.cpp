#include "console/shapes.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace VbColor {

namespace {

QColor mixed(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

} // namespace

void SetFixedBackground(QWidget* widget, const QColor& background, QPalette::ColorRole role) {
    if (!widget) return;
    const QPalette::ColorRole textRole = role == QPalette::Base ? QPalette::Text : QPalette::WindowText;
    const QColor text = TextColourOn(background);
    // A disabled text is drawn nearer the background, as far as it still reads.
    QColor disabled = text;
    for (double share = 0.05; share < 1.0; share += 0.05) {
        const QColor lighter = mixed(text, background, share);
        if (ContrastRatio(lighter, background) < 4.5) break;
        disabled = lighter;
    }
    QPalette pal = widget->palette();
    pal.setColor(role, background);
    pal.setColor(textRole, text);
    pal.setColor(QPalette::Disabled, textRole, disabled);
    widget->setPalette(pal);
    if (role != QPalette::Base) widget->setAutoFillBackground(true);
}

} // namespace VbColor

ShapeLamp::ShapeLamp(QWidget* parent, int diameter) : QWidget(parent), m_diameter(diameter) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The background stays see-through even when a caller switches on the automatic
    // background fill: the widget's background role is a role kept transparent.
    setBackgroundRole(QPalette::Shadow);
    QPalette pal = palette();
    pal.setBrush(QPalette::Shadow, Qt::transparent);
    pal.setColor(QPalette::Window, QColor(0, 0, 0)); // off
    setPalette(pal);
    m_fill = m_paletteWindow = palette().color(QPalette::Window);
}

void ShapeLamp::setFillColor(uint32_t bgr) {
    const QColor colour = VbColor::toQColor(bgr);
    if (colour == m_fill) return;
    m_fill = colour;
    if (m_syncPosted) return;
    m_syncPosted = true;
    QMetaObject::invokeMethod(this, [this] { syncPalette(); }, Qt::QueuedConnection);
}

uint32_t ShapeLamp::fillColor() const {
    return VbColor::fromQColor(m_fill);
}

void ShapeLamp::showNow() {
    syncPalette();
    update();
}

void ShapeLamp::syncPalette() {
    m_syncPosted = false;
    if (palette().color(QPalette::Window) != m_fill) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, m_fill);
        m_syncing = true;
        setPalette(pal); // paints the lamp with the window's next paint
        m_syncing = false;
        m_paletteWindow = palette().color(QPalette::Window);
    } else if (m_paintedAhead) {
        update(); // the screen shows a colour the lamp has left since
    }
    m_paintedAhead = false;
}

void ShapeLamp::changeEvent(QEvent* event) {
    // A palette whose Window colour someone else set (the status words' lamp colouring)
    // is the lamp's colour from now on; one handed down from the parent keeps it.
    if (event->type() == QEvent::PaletteChange && !m_syncing) {
        const QColor window = palette().color(QPalette::Window);
        if (window != m_paletteWindow) m_fill = window;
        m_paletteWindow = window;
    }
    QWidget::changeEvent(event);
}

QSize ShapeLamp::sizeHint() const {
    // Two pixels more than the circle leave one on each side for the outline; paintEvent takes
    // them off again. A diameter of 16 asks for 18.
    return QSize(m_diameter + 2, m_diameter + 2);
}

void ShapeLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    if (m_fill != palette().color(QPalette::Window)) m_paintedAhead = true;
    p.setBrush(m_fill);
    const int d = qMin(width(), height()) - 2;
    p.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
}

ShapePanel::ShapePanel(const QString& name, const QString& caption, QWidget* parent,
                       const QString& captionName)
    : QFrame(parent), m_caption(new QLabel(caption, this)), m_body(new QVBoxLayout) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);
    // A child widget does not paint its Window colour by itself; without this the fill colour
    // would not show.
    setAutoFillBackground(true);
    setFillColor(m_fill);

    if (!captionName.isEmpty()) m_caption->setObjectName(captionName);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 6);
    outer->setSpacing(4);
    outer->addWidget(m_caption);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(3);
    // m_body was created without a parent; adding it to the outer layout hands over its ownership.
    outer->addLayout(m_body);
}

void ShapePanel::setFillColor(uint32_t bgr) {
    m_fill = bgr & 0xFFFFFF;
    VbColor::SetFixedBackground(this, VbColor::toQColor(m_fill));
}
