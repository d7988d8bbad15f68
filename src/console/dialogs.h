// The common dialogs the windows ask: open and save file names, a colour, and a Yes/No
// question. Every file dialog is of one kind of file (the table in dialogs.cpp holds each
// kind's filter as the tool has always written it, "Formato RTF (*.rtf) |*.rtf"); the
// dialog gets it in Qt's form ("Formato RTF (*.rtf)") with "All files (*)" as a second
// entry. A save dialog adds the kind's extension to a name typed without one and asks
// before it replaces a file. The first dialog of a kind starts in the user's documents
// folder, a later one where the last one of that kind ended (within the run). A cancelled
// dialog answers an empty name (or no colour). Tests put a scripted service in place with
// setDialogService(), so no dialog ever blocks a test.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace Dialogs {

enum class FileKind {
    ParameterFile,  // ".zwp"
    Report,         // ".rtf"
    TrendValues,    // ".txt" of the trend window
    TrendImage,     // ".bmp"
    Recording,      // ".csv"
    CurveTable,     // ".tbl"
    ReferenceCurve, // ".txt" of the curve editor
};

// The filter of a kind as the tool writes it ("Formato ZWP (*.zwp) |*.zwp").
QString KindFilter(FileKind kind);

// A filter written "description |patterns" (several pairs parted by "|" too) in Qt's
// form: one entry per pair, "description (patterns)" (the description alone when it
// names its patterns already), then "All files (*)".
QStringList QtNameFilters(const QString& filter);
// The extension of the filter's first pattern ("rtf"), "" when it has none.
QString FilterExtension(const QString& filter);
// name with "." + the kind's extension when its file name has no extension.
QString WithExtension(const QString& name, FileKind kind);

// The user's documents folder, or the home folder when there is none: where the user's
// own files go by default (the program folder is read-only once installed).
QString DocumentsFolder();
// The folder the next dialog of a kind starts in; a dialog that ended in folder moves it.
QString StartFolder(FileKind kind);
void DialogEnded(FileKind kind, const QString& folder);
// Forgets every folder (tests).
void ForgetFolders();

enum class Mode { Open, Save };
// The dialog the tool shows for a kind, ready to run: its filters, its start folder,
// for saving the default extension and the overwrite question.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title, FileKind kind, Mode mode);

} // namespace Dialogs

class DialogService {
public:
    virtual ~DialogService() = default;
    // The chosen file's path, or an empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& title, Dialogs::FileKind kind) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& title, Dialogs::FileKind kind) = 0;
    // A colour as the windows keep it (&HBBGGRR); none when cancelled.
    virtual std::optional<uint32_t> color(QWidget* parent, uint32_t initialBgr) = 0;
    // A question with Yes and No, No the default; true only for Yes (a closed box is No).
    virtual bool question(QWidget* parent, const QString& title, const QString& text) = 0;
};

namespace Dialogs {

// The service in use: Qt's own dialogs unless a test installed another.
DialogService& service();
// Installs a service (nullptr puts Qt's dialogs back); returns the previous one.
std::unique_ptr<DialogService> setDialogService(std::unique_ptr<DialogService> service);

// The chosen file (a save: with the kind's extension added when it has none); the folder
// it lies in is where the next dialog of the kind starts.
QString openFileName(QWidget* parent, const QString& title, FileKind kind);
QString saveFileName(QWidget* parent, const QString& title, FileKind kind);
inline std::optional<uint32_t> color(QWidget* parent, uint32_t initialBgr) {
    return service().color(parent, initialBgr);
}
inline bool question(QWidget* parent, const QString& title, const QString& text) {
    return service().question(parent, title, text);
}

} // namespace Dialogs
