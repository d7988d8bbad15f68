// The file dialogs: the filters as Qt parses them on the real dialog, the extension added
// to a name typed without one, the overwrite question, and the folder each kind starts in.
#include "console/dialogs.h"
#include "scripted_dialogs.h"
#include "test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using Dialogs::FileKind;

Q_DECLARE_METATYPE(Dialogs::FileKind)

namespace {

QString firstStartFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Polls the modal window on top and runs act on it. What act does that opens a further
// modal window must be queued (later()): a timer does not fire again inside its own slot.
class ModalDriver : public QObject {
public:
    std::function<bool(QWidget*)> act;
    explicit ModalDriver(std::function<bool(QWidget*)> a) : act(std::move(a)) {
        connect(&timer, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) act(modal);
        });
        timer.start(10);
    }
    QTimer timer;
};

template <class F> void later(QObject* context, F f) {
    QMetaObject::invokeMethod(context, f, Qt::QueuedConnection);
}

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void init() { Dialogs::ForgetFolders(); }

    // Each kind's filter as the tool writes it becomes Qt's form on the real dialog, with
    // "All files (*)" second; a save dialog adds the extension and asks before replacing.
    void filtersAsQtParsesThem_data() {
        QTest::addColumn<FileKind>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("extension");
        QTest::newRow("parameter file") << FileKind::ParameterFile << "Formato ZWP (*.zwp)"
                                        << "zwp";
        QTest::newRow("report") << FileKind::Report << "Formato RTF (*.rtf)"
                                << "rtf";
        QTest::newRow("trend values") << FileKind::TrendValues << "Formato TXT (*.txt)"
                                      << "txt";
        QTest::newRow("trend image") << FileKind::TrendImage << "BMP Format (*.bmp)"
                                     << "bmp";
        QTest::newRow("recording") << FileKind::Recording << "Formato CSV (*.csv)"
                                   << "csv";
        QTest::newRow("curve table") << FileKind::CurveTable << "Formato TBL (*.tbl)"
                                     << "tbl";
        QTest::newRow("reference curve") << FileKind::ReferenceCurve << "Formato TXT (*.txt)"
                                         << "txt";
    }
    void filtersAsQtParsesThem() {
        QFETCH(FileKind, kind);
        QFETCH(QString, first);
        QFETCH(QString, extension);
        QVERIFY(Dialogs::KindFilter(kind).contains(QStringLiteral(" |*.")));
        const QStringList expected{first, QStringLiteral("All files (*)")};

        const auto save = Dialogs::MakeFileDialog(nullptr, QStringLiteral("Save"), kind, Dialogs::Mode::Save);
        QCOMPARE(save->nameFilters(), expected);
        QCOMPARE(save->selectedNameFilter(), first);
        QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(save->defaultSuffix(), extension);
        QVERIFY(!save->testOption(QFileDialog::DontConfirmOverwrite));
        QCOMPARE(QDir(save->directory()).absolutePath(), QDir(firstStartFolder()).absolutePath());

        const auto open = Dialogs::MakeFileDialog(nullptr, QStringLiteral("Load"), kind, Dialogs::Mode::Open);
        QCOMPARE(open->nameFilters(), expected);
        QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
    }

    void filterTexts_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("qt");
        QTest::addColumn<QString>("extension");
        QTest::newRow("written with a bar")
            << "Formato RTF (*.rtf) |*.rtf" << QStringList{"Formato RTF (*.rtf)", "All files (*)"} << "rtf";
        QTest::newRow("in Qt's form")
            << "Formato ZWP (*.zwp)" << QStringList{"Formato ZWP (*.zwp)", "All files (*)"} << "zwp";
        QTest::newRow("bare description")
            << "Tables |*.tbl;*.tab" << QStringList{"Tables (*.tbl *.tab)", "All files (*)"} << "tbl";
        QTest::newRow("two pairs") << "A (*.a) |*.a|B |*.b"
                                   << QStringList{"A (*.a)", "B (*.b)", "All files (*)"} << "a";
        QTest::newRow("any file") << "All |*" << QStringList{"All (*)", "All files (*)"} << "";
    }
    void filterTexts() {
        QFETCH(QString, filter);
        QFETCH(QStringList, qt);
        QFETCH(QString, extension);
        QCOMPARE(Dialogs::QtNameFilters(filter), qt);
        QCOMPARE(Dialogs::FilterExtension(filter), extension);
    }

    void extensionAdded_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        QTest::newRow("none") << "/tmp/a/params"
                              << "/tmp/a/params.zwp";
        QTest::newRow("has it") << "/tmp/a/params.zwp"
                                << "/tmp/a/params.zwp";
        QTest::newRow("another one") << "/tmp/a/params.txt"
                                     << "/tmp/a/params.txt";
        QTest::newRow("dot in the folder") << "/tmp/v1.2/params"
                                           << "/tmp/v1.2/params.zwp";
        QTest::newRow("ends with a dot") << "/tmp/a/params."
                                         << "/tmp/a/params.zwp";
        QTest::newRow("cancelled") << ""
                                   << "";
    }
    // Through the dialog seam: what a save dialog answers gets the kind's extension, the
    // answer of an open dialog stays as chosen.
    void extensionAdded() {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        ScriptedDialogs& d = ScriptedDialogs::install();
        d.saveAnswers = {name};
        d.openAnswers = {name};
        QCOMPARE(Dialogs::saveFileName(nullptr, QString(), FileKind::ParameterFile), saved);
        QCOMPARE(Dialogs::openFileName(nullptr, QString(), FileKind::ParameterFile), name);
        QCOMPARE(d.asked.size(), 2);
        QCOMPARE(d.asked[0].fileKind, FileKind::ParameterFile);
        ScriptedDialogs::uninstall();
    }

    // The first dialog of each kind starts in the documents folder; a later one where the
    // last one of its kind ended; a cancel leaves the folder; other kinds are not moved.
    void startFolders() {
        const QString a = dir.filePath(QStringLiteral("a"));
        const QString b = dir.filePath(QStringLiteral("b"));
        QVERIFY(QDir().mkpath(a) && QDir().mkpath(b));
        ScriptedDialogs& d = ScriptedDialogs::install();
        QCOMPARE(Dialogs::StartFolder(FileKind::Report), firstStartFolder());

        d.saveAnswers = {a + QStringLiteral("/r1.rtf")};
        Dialogs::saveFileName(nullptr, QString(), FileKind::Report);
        QCOMPARE(Dialogs::StartFolder(FileKind::Report), a);
        const auto next = Dialogs::MakeFileDialog(nullptr, QString(), FileKind::Report, Dialogs::Mode::Save);
        QCOMPARE(next->directory().absolutePath(), a);
        QCOMPARE(Dialogs::StartFolder(FileKind::ParameterFile), firstStartFolder());

        Dialogs::saveFileName(nullptr, QString(), FileKind::Report); // cancelled
        QCOMPARE(Dialogs::StartFolder(FileKind::Report), a);

        d.openAnswers = {b + QStringLiteral("/p.zwp")};
        Dialogs::openFileName(nullptr, QString(), FileKind::ParameterFile);
        QCOMPARE(Dialogs::StartFolder(FileKind::ParameterFile), b);
        QCOMPARE(Dialogs::StartFolder(FileKind::Report), a);
        // The two text kinds keep their own folders.
        QCOMPARE(Dialogs::StartFolder(FileKind::TrendValues), firstStartFolder());
        QCOMPARE(Dialogs::StartFolder(FileKind::ReferenceCurve), firstStartFolder());
        ScriptedDialogs::uninstall();

        // A folder removed since is no place to start.
        QVERIFY(QDir(a).removeRecursively());
        QCOMPARE(Dialogs::StartFolder(FileKind::Report), firstStartFolder());
    }

    // Qt's own dialog, driven as a user would: a name typed without its extension over an
    // existing file asks first (No keeps the dialog open); a new name comes back with the
    // extension; the next dialog of the kind starts in that folder.
    void realSaveDialogAsksAndAddsTheExtension() {
        const QString folder = dir.filePath(QStringLiteral("real"));
        QVERIFY(QDir().mkpath(folder));
        {
            QFile old(folder + QStringLiteral("/old.zwp"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("kept\r\n");
        }
        Dialogs::DialogEnded(FileKind::ParameterFile, folder);

        int questions = 0;
        bool acceptQueued = false;
        QString startedIn;
        ModalDriver driver([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                ++questions;
                box->button(QMessageBox::No)->click();
                return true;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || acceptQueued) return false;
            if (startedIn.isEmpty()) startedIn = dialog->directory().absolutePath();
            // selectFile() clears the list's selection (which would win over the typed name)
            // but leaves the name box alone while it has the focus, which it may or may not
            // have yet: the name is also typed into the box. No to the question keeps the
            // dialog open for the second name.
            auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!nameBox) {
                dialog->reject();
                return true;
            }
            const QString name = questions == 0 ? QStringLiteral("old") : QStringLiteral("new");
            dialog->selectFile(name);
            nameBox->setText(name);
            acceptQueued = true;
            later(dialog, [dialog, &acceptQueued] {
                acceptQueued = false;
                static_cast<QDialog*>(dialog)->accept();
            });
            return true;
        });
        const QString chosen =
            Dialogs::saveFileName(nullptr, QStringLiteral("Save"), FileKind::ParameterFile);
        driver.timer.stop();
        QCOMPARE(startedIn, folder);
        QCOMPARE(questions, 1);
        QCOMPARE(chosen, folder + QStringLiteral("/new.zwp"));
        QFile old(folder + QStringLiteral("/old.zwp"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("kept\r\n"));
        QCOMPARE(Dialogs::StartFolder(FileKind::ParameterFile), folder);
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
