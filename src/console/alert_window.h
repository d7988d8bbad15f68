// What the two confirmation windows ("Alert") share: a dialog frame without a close
// box, a picture beside centred bold lines with the buttons below, modeless showing,
// and Form Activate each time the window becomes active.
#pragma once

#include <QStyle>
#include <QWidget>
#include <initializer_list>

class QLabel;
class QPushButton;

class AlertWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the window modeless, owned by the main window and centred on it, and runs
    // Form_Activate.
    void ShowModeless();
    virtual void Form_Activate() = 0;

protected:
    AlertWindow(const QString& objectName, QWidget* parent);
    // A centred bold line named name.
    QLabel* line(const char* name, const QString& text = QString());
    QPushButton* button(const char* name, const QString& caption);
    // The picture (a standard icon) named pictureName beside the lines, the buttons below.
    QLabel* layOut(const char* pictureName, QStyle::StandardPixmap icon, std::initializer_list<QLabel*> lines,
                   std::initializer_list<QPushButton*> buttons);
    void changeEvent(QEvent* event) override;
};
