/*
 * Launches a program detached; an empty path counts as a failed start, so both cases are logged
 * and return false.
 */
#include "console/gestgen_process.h"

#include "link/util.h"

#include <QProcess>
#include <QStringList>

namespace GestGen {

bool EseguiProgramma(const QString& commandLine) {
    if (!commandLine.isEmpty() && QProcess::startDetached(commandLine, QStringList())) return true;
    Util::AggiornaLog(QStringLiteral("Error in CreateProcess ") + commandLine, true);
    return false;
}

} // namespace GestGen
