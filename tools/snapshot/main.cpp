// bin/snapshot: renders the suite's scenes to PNG without a display.
//
//   snapshot --list                 names the scenes
//   snapshot <scene> <out.png>      renders one scene
//   snapshot --all <folder>         renders every scene into <folder>/<scene>.png

#include "platform/Fonts.h"
#include "tools/snapshot/Scene.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>

static int render(const TSceneInfo &scene, const QString &path)
{
    const QImage image = scene.function();
    if (image.isNull()) {
        std::fprintf(stderr, "scene %s produced no picture\n", qPrintable(scene.name));
        return 1;
    }
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf(
        "%s -> %s (%dx%d)\n", qPrintable(scene.name), qPrintable(path), image.width(), image.height());
    return 0;
}

// Scenes named "...-2x" render at a device pixel ratio of 2, which must be set before the
// application starts; --all renders them by running this program once more for each.
static bool IsDoubled(const QString &Name)
{
    return Name.endsWith(QLatin1String("-2x"));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && IsDoubled(QString::fromLocal8Bit(argv[1])))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    EnsureDemoFonts();
    const QStringList args = app.arguments().mid(1);
    const QList<TSceneInfo> scenes = Scenes();

    if (args.value(0) == "--list") {
        for (const TSceneInfo &s : scenes)
            std::printf("%-28s %s\n", qPrintable(s.name), qPrintable(s.description));
        return 0;
    }
    if (args.size() == 2 && args.at(0) == "--all") {
        QDir().mkpath(args.at(1));
        int failures = 0;
        for (const TSceneInfo &s : scenes) {
            const QString path = QDir(args.at(1)).filePath(s.name + ".png");
            if (IsDoubled(s.name))
                failures += QProcess::execute(QCoreApplication::applicationFilePath(), {s.name, path}) == 0
                    ? 0
                    : 1;
            else
                failures += render(s, path);
        }
        return failures == 0 ? 0 : 1;
    }
    if (args.size() == 2) {
        for (const TSceneInfo &s : scenes)
            if (s.name == args.at(0))
                return render(s, args.at(1));
        std::fprintf(stderr, "no scene named %s; snapshot --list names them\n", qPrintable(args.at(0)));
        return 2;
    }
    std::fprintf(stderr, "usage: snapshot --list | snapshot <scene> <out.png> | snapshot --all <folder>\n");
    return 2;
}
