/*
 * Shows the file, colour and Yes/No dialogs through one replaceable service and remembers, per
 * kind of file, the folder where its last file dialog ended. A kind selects a filter text, and one
 * parser derives both the Qt name filters and the default extension from it. The free openFileName
 * and saveFileName ask the current service and record the folder of the chosen file, while the Qt
 * service itself records only the folder of a cancelled dialog. The folders and the service are
 * function-local statics shared by these functions and used without a lock, so calls belong on the
 * GUI thread.
 */
#include "console/dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <map>

namespace Dialogs {

namespace {

const QString kAllFiles = QStringLiteral("All files (*)");

// The patterns of a Qt-form entry, from its last parentheses ("Formato ZWP (*.zwp)").
QString patternsInParentheses(const QString& entry) {
    const qsizetype open = entry.lastIndexOf(u'(');
    const qsizetype close = entry.lastIndexOf(u')');
    // A missing ")" gives close = -1, which the second test catches too.
    if (open < 0 || close < open) return QString();
    return entry.mid(open + 1, close - open - 1).trimmed();
}

struct FilterPair {
    QString description;
    QString patterns; // blank-separated
};

QList<FilterPair> pairsOf(const QString& filter) {
    QList<FilterPair> pairs;
    const QStringList parts = filter.split(u'|');
    if (parts.size() < 2) {
        // Written in Qt's form already (or a description alone).
        for (const QString& entry : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
            pairs.append({entry.trimmed(), patternsInParentheses(entry)});
        return pairs;
    }
    // Parts are taken two at a time; a last description with no pattern part after it is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        pairs.append({parts[i].trimmed(), patterns.join(u' ')});
    }
    return pairs;
}

std::map<FileKind, QString>& folders() {
    static std::map<FileKind, QString> m;
    return m;
}

class QtDialogService final : public DialogService {
public:
    QString openFileName(QWidget* parent, const QString& title, FileKind kind) override {
        return run(parent, title, kind, Mode::Open);
    }
    QString saveFileName(QWidget* parent, const QString& title, FileKind kind) override {
        return run(parent, title, kind, Mode::Save);
    }
    std::optional<uint32_t> color(QWidget* parent, uint32_t initialBgr) override {
        // Red is the lowest byte: 0xFF8000 is red 0, green 128, blue 255. The result is packed in
        // the same order.
        const QColor initial(int(initialBgr & 0xFF), int((initialBgr >> 8) & 0xFF),
                             int((initialBgr >> 16) & 0xFF));
        const QColor chosen = QColorDialog::getColor(initial, parent);
        if (!chosen.isValid()) return std::nullopt;
        return uint32_t(chosen.red()) | (uint32_t(chosen.green()) << 8) | (uint32_t(chosen.blue()) << 16);
    }
    bool question(QWidget* parent, const QString& title, const QString& text) override {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    }

private:
    static QString run(QWidget* parent, const QString& title, FileKind kind, Mode mode) {
        std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, title, kind, mode);
        // exec() runs a nested event loop in which the parent can be destroyed, deleting its child
        // dialog. The QPointer then turns null, and release() keeps the unique_ptr from deleting
        // the dialog a second time.
        const QPointer<QFileDialog> alive(dialog.get());
        const int result = dialog->exec();
        if (!alive) { // its parent went while it was open, and took it along
            (void)dialog.release();
            return QString();
        }
        if (result != QDialog::Accepted) {
            // No file name reaches the caller here, so the folder browsed to has to be recorded
            // now.
            DialogEnded(kind, dialog->directory().absolutePath());
            return QString();
        }
        return dialog->selectedFiles().value(0);
    }
};

std::unique_ptr<DialogService>& current() {
    static std::unique_ptr<DialogService> s = std::make_unique<QtDialogService>();
    return s;
}

} // namespace

QString KindFilter(FileKind kind) {
    switch (kind) {
    case FileKind::ParameterFile:
        return QStringLiteral("Formato ZWP (*.zwp) |*.zwp");
    case FileKind::Report:
        return QStringLiteral("Formato RTF (*.rtf) |*.rtf");
    case FileKind::TrendValues:
    case FileKind::ReferenceCurve:
        return QStringLiteral("Formato TXT (*.txt) |*.txt");
    case FileKind::TrendImage:
        return QStringLiteral("BMP Format (*.bmp) |*.bmp");
    case FileKind::Recording:
        return QStringLiteral("Formato CSV (*.csv) |*.csv");
    case FileKind::CurveTable:
        return QStringLiteral("Formato TBL (*.tbl) |*.tbl");
    }
    return QString();
}

QStringList QtNameFilters(const QString& filter) {
    QStringList entries;
    for (const FilterPair& pair : pairsOf(filter)) {
        // The suffix test keeps "Formato RTF (*.rtf)" from becoming "Formato RTF (*.rtf) (*.rtf)".
        if (pair.patterns.isEmpty() || pair.description.endsWith(QStringLiteral("(") + pair.patterns + u')'))
            entries << pair.description;
        else if (pair.description.isEmpty())
            entries << pair.patterns;
        else
            entries << pair.description + QStringLiteral(" (") + pair.patterns + u')';
    }
    if (!entries.contains(kAllFiles)) entries << kAllFiles;
    return entries;
}

QString FilterExtension(const QString& filter) {
    for (const FilterPair& pair : pairsOf(filter)) {
        const QString first = pair.patterns.section(u' ', 0, 0);
        // "*.rtf" gives "rtf"; "*.*" and "*" give no extension. Only the first pattern of the
        // first pair counts, as the loop returns in its first pass.
        if (first.startsWith(QStringLiteral("*.")) && first.size() > 2 && !first.mid(2).contains(u'*'))
            return first.mid(2);
        return QString();
    }
    return QString();
}

// For a report, "a" and "a." both become "a.rtf", while "a.v2" stays as it is because it already
// has a suffix. An empty name, the sign of a cancel, passes through unchanged.
QString WithExtension(const QString& name, FileKind kind) {
    const QString extension = FilterExtension(KindFilter(kind));
    if (name.trimmed().isEmpty() || extension.isEmpty()) return name;
    const QString fileName = QFileInfo(name).fileName();
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty()) return name;
    return name.endsWith(u'.') ? name + extension : name + u'.' + extension;
}

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

QString StartFolder(FileKind kind) {
    const auto it = folders().find(kind);
    // Checked on each call, since a remembered folder may have been removed during the run.
    if (it != folders().end() && QFileInfo(it->second).isDir()) return it->second;
    return DocumentsFolder();
}

void DialogEnded(FileKind kind, const QString& folder) {
    if (!folder.isEmpty()) folders()[kind] = QDir::cleanPath(folder);
}

void ForgetFolders() {
    folders().clear();
}

// With a parent, the dialog is owned both by the returned pointer and by Qt's parent; a caller
// must release the pointer if the parent is destroyed first, as run() does.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title, FileKind kind, Mode mode) {
    auto dialog = std::make_unique<QFileDialog>(parent, title, StartFolder(kind));
    dialog->setNameFilters(QtNameFilters(KindFilter(kind)));
    if (mode == Mode::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // Qt adds it to a name typed without one before it asks about replacing a file.
        dialog->setDefaultSuffix(FilterExtension(KindFilter(kind)));
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    return dialog;
}

DialogService& service() {
    return *current();
}

std::unique_ptr<DialogService> setDialogService(std::unique_ptr<DialogService> service) {
    // Moving out leaves the slot null, so it is refilled at once; service() dereferences it
    // without a check. A reference taken earlier from service() lives only as long as the returned
    // pointer.
    std::unique_ptr<DialogService> previous = std::move(current());
    current() = service ? std::move(service) : std::make_unique<QtDialogService>();
    return previous;
}

QString openFileName(QWidget* parent, const QString& title, FileKind kind) {
    const QString name = service().openFileName(parent, title, kind);
    if (!name.trimmed().isEmpty()) DialogEnded(kind, QFileInfo(name).absolutePath());
    return name;
}

QString saveFileName(QWidget* parent, const QString& title, FileKind kind) {
    const QString name = WithExtension(service().saveFileName(parent, title, kind), kind);
    // The folder is recorded here rather than in the service, so an installed replacement moves
    // the start folder too. On a cancel nothing is recorded here.
    if (!name.trimmed().isEmpty()) DialogEnded(kind, QFileInfo(name).absolutePath());
    return name;
}

} // namespace Dialogs
