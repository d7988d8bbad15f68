/*
 * Shows the caption as a tooltip just below the slider handle: each move of a drag places it
 * again, a text set in mid-drag replaces it at once, and the release hides it.
 */
#include "tools/caption_slider.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

CaptionSlider::CaptionSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {
    connect(this, &QSlider::sliderMoved, this, [this] { showCaption(); });
    connect(this, &QSlider::sliderReleased, this, [] { QToolTip::hideText(); });
}

void CaptionSlider::setCaptionText(const QString& text) {
    m_caption = text;
    if (isSliderDown()) showCaption();
}

void CaptionSlider::showCaption() {
    if (m_caption.isEmpty() || !isVisible()) return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The style gives the handle's rectangle in widget coordinates, while QToolTip places its text
    // in global ones.
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    QToolTip::showText(mapToGlobal(handle.bottomLeft()), m_caption, this);
}
