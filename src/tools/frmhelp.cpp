/*
 * Displays one help picture in a self-deleting window, falling back to a drawn placeholder with a
 * notice. ShowHelp creates the window and fills in title and path before Form_Load, which needs
 * both. The path is resolved against a folder override shared by all help windows, consulted anew
 * at each load.
 */
#include "tools/frmhelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function-local static is constructed on first use, so the override does not depend on the
// initialization order of other static objects.
QString& folderOverride() {
    static QString folder;
    return folder;
}

// The built-in picture under the notice: a grey frame with a question mark.
QPixmap placeholderPicture(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(QColor(0xF7, 0xF7, 0xF7));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 6));
    // A quarter of the shorter side: 640 x 480 gives a radius of 120 around (320, 240), and the
    // question mark gets the same pixel height.
    const int r = std::min(size.width(), size.height()) / 4;
    const QPoint c(size.width() / 2, size.height() / 2);
    p.drawEllipse(c, r, r);
    QFont f = p.font();
    f.setPixelSize(r);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

} // namespace

frmHelp::frmHelp() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmHelp"));
    // close() therefore destroys the object, so it has to be created with new, as ShowHelp does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Help"));
    auto* outer = new QVBoxLayout(this);
    auto* area = new QGridLayout;
    ImageHelp = new QLabel(this);
    ImageHelp->setObjectName(QStringLiteral("ImageHelp"));
    ImageHelp->setFrameShape(QFrame::Box);
    ImageHelp->setScaledContents(true);
    ImageHelp->setFixedSize(640, 480);
    ImageHelp->setPixmap(placeholderPicture(ImageHelp->size()));
    LabelHelp = new QLabel(QStringLiteral("No Help available"), this);
    LabelHelp->setObjectName(QStringLiteral("LabelHelp"));
    LabelHelp->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LabelHelp->setContentsMargins(0, 40, 0, 0);
    QFont f = LabelHelp->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    LabelHelp->setFont(f);
    // Picture and notice share one grid cell; the label was created later, so it lies on top of
    // the picture.
    area->addWidget(ImageHelp, 0, 0);
    area->addWidget(LabelHelp, 0, 0);
    outer->addLayout(area);
    auto* buttons = new QHBoxLayout;
    CmdClose = new QPushButton(QStringLiteral("Close"), this);
    CmdClose->setObjectName(QStringLiteral("CmdClose"));
    buttons->addStretch(1);
    buttons->addWidget(CmdClose);
    outer->addLayout(buttons);
    connect(CmdClose, &QPushButton::clicked, this, &frmHelp::CmdClose_Click);
}

QString frmHelp::ProgramFolder() {
    return folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
}

void frmHelp::SetProgramFolder(const QString& folder) {
    folderOverride() = folder;
}

void frmHelp::Form_Load() {
    setWindowTitle(QStringLiteral("Help - ") + TitleHelp);
    QString relative = ImageFileHelp;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // filePath returns an absolute path unchanged, so the program folder applies to relative names
    // only.
    const QString path = QDir(ProgramFolder()).filePath(relative);
    // A picture that exists but does not read shows the notice as a missing one does.
    QImage image;
    if (QFileInfo(path).isFile()) {
        QImageReader reader(path);
        image = reader.read();
    }
    if (!image.isNull()) {
        // Each branch sets the text, the visibility and the picture, so a repeated load leaves
        // nothing over from the one before.
        LabelHelp->setText(QString());
        LabelHelp->hide();
        ImageHelp->setPixmap(QPixmap::fromImage(image));
    } else {
        LabelHelp->setText(QStringLiteral("No Help available"));
        LabelHelp->show();
        ImageHelp->setPixmap(placeholderPicture(ImageHelp->size()));
    }
}

void frmHelp::CmdClose_Click() {
    close();
}

frmHelp* frmHelp::ShowHelp(const QString& title, const QString& imageFile) {
    // There is no parent to own the window, and the returned pointer is valid only until it
    // closes.
    auto* help = new frmHelp;
    help->TitleHelp = title;
    help->ImageFileHelp = imageFile;
    help->Form_Load();
    help->show();
    return help;
}
