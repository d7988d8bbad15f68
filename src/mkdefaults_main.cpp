// Build step: writes the installation file of the default login passwords, already in
// protected form, from the three five-digit values given on the command line.
//   tarlix_mkdefaults <output file> <level 1> <level 2> <level 3>
#include "console/general_login.h"
#include "console/password_hash.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2 + Login::LevelCount) {
        std::fprintf(stderr, "usage: tarlix_mkdefaults <output file> <level 1> <level 2> <level 3>\n");
        return 2;
    }
    static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
    std::array<QString, Login::LevelCount> values;
    for (int i = 0; i < Login::LevelCount; ++i) {
        const QString clear = QString::fromLocal8Bit(argv[2 + i]);
        if (!fiveDigits.match(clear).hasMatch()) {
            // The value itself is not echoed.
            std::fprintf(stderr, "tarlix_mkdefaults: the default password of level %d is not five digits\n",
                         i + 1);
            return 2;
        }
        values[i] = PasswordHash::protect(clear);
    }
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text) ||
        out.write(Login::defaultsFileText(values).toUtf8()) < 0 || !out.commit()) {
        std::fprintf(stderr, "tarlix_mkdefaults: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
