#include "link/dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace {

class QtDialogService final : public DialogService {
public:
    QString openFileName(QWidget* parent, const QString& title, const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    }
    QString saveFileName(QWidget* parent, const QString& title, const QString& filter) override {
        // No overwrite question: the tool's file dialogs never asked one.
        return QFileDialog::getSaveFileName(parent, title, QString(), filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }
    std::optional<uint32_t> color(QWidget* parent, uint32_t initialBgr) override {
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
};

std::unique_ptr<DialogService>& current() {
    static std::unique_ptr<DialogService> s = std::make_unique<QtDialogService>();
    return s;
}

} // namespace

namespace Dialogs {

DialogService& service() {
    return *current();
}

std::unique_ptr<DialogService> setDialogService(std::unique_ptr<DialogService> service) {
    std::unique_ptr<DialogService> previous = std::move(current());
    // The move above left the holder null, and service() dereferences it unchecked, so it must be
    // refilled here.
    current() = service ? std::move(service) : std::make_unique<QtDialogService>();
    return previous;
}

} // namespace Dialogs
