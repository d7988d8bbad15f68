// A dialog service for tests: answers the file and colour dialogs and the questions from
// queues the test fills, and records what was asked. An empty queue answers as a cancel
// (a question as No). Installed for
// the lifetime of the object; the previous service comes back afterwards.
#pragma once

#include "console/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

class ScriptedDialogs final : public DialogService {
public:
    struct Asked {
        QString kind; // "open", "save", "color" or "question"
        QString title;
        QString filter;               // a file dialog's first filter in Qt's form, a question's text
        Dialogs::FileKind fileKind{}; // the kind of file asked for (a file dialog)
    };

    // Installs a fresh scripted service and returns it (owned by the dialog service).
    static ScriptedDialogs& install();
    // Puts Qt's dialogs back (the scripted service is destroyed).
    static void uninstall();

    std::deque<QString> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<std::optional<uint32_t>> colorAnswers;
    std::deque<bool> questionAnswers;
    QList<Asked> asked;
    // Runs at each dialog before it answers (for example to check what the window did
    // before the dialog, or to make another operation begin meanwhile).
    std::function<void(const Asked&)> onAsk;

    QString openFileName(QWidget* parent, const QString& title, Dialogs::FileKind kind) override;
    QString saveFileName(QWidget* parent, const QString& title, Dialogs::FileKind kind) override;
    std::optional<uint32_t> color(QWidget* parent, uint32_t initialBgr) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
};
