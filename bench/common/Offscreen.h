#pragma once
// The benchmarks run on the offscreen platform, which reports every raise and keyboard grab it
// cannot do; those reports are dropped and every other message still reaches stderr.

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace BenchOffscreen {

// Call before the application object is made.
inline void Use()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &Message) {
        if (!Message.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(Message));
    });
}

} // namespace BenchOffscreen
