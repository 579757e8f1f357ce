#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kalvonte"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KALVONTE_VERSION));
    std::printf("Kalvonte %s\n", KALVONTE_VERSION);
    return 0;
}
