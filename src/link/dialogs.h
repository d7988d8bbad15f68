// The common dialogs the windows ask: open and save file names, a colour, and a Yes/No
// question. Only a filter and an empty file name are set; there is no default extension
// and no overwrite question, and a cancelled dialog answers an empty name (or no colour).
// Tests put a scripted service in place with setDialogService(), so no dialog ever blocks
// a test.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

class DialogService {
public:
    virtual ~DialogService() = default;
    // The chosen file's path, or an empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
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

inline QString openFileName(QWidget* parent, const QString& title, const QString& filter) {
    return service().openFileName(parent, title, filter);
}
inline QString saveFileName(QWidget* parent, const QString& title, const QString& filter) {
    return service().saveFileName(parent, title, filter);
}
inline std::optional<uint32_t> color(QWidget* parent, uint32_t initialBgr) {
    return service().color(parent, initialBgr);
}
inline bool question(QWidget* parent, const QString& title, const QString& text) {
    return service().question(parent, title, text);
}

} // namespace Dialogs
