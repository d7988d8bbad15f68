// A slider with a caption of its own that follows the thumb while the user drags it
// (the actuator size shows "SMALL", "MEDIUM" or "LARGE" there). The caption is kept
// when it is set while the slider is not being dragged and shows at the next drag.
#pragma once

#include <QSlider>
#include <QString>

class CaptionSlider : public QSlider {
    Q_OBJECT
public:
    explicit CaptionSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setCaptionText(const QString& text);
    QString captionText() const { return m_caption; }

private:
    void showCaption();
    QString m_caption;
};
