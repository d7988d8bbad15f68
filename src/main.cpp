#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The main window arrives with the start-up work; until then the program only
    // reports its version so that the build can be checked end to end.
    std::printf("tarlix %s\n", TARLIX_VERSION);
    return 0;
}
