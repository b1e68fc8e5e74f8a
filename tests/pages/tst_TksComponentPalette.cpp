#include "pages/ComponentPalette.h"
#include "platform/ImageList.h"

#include <QSet>
#include <QtTest>

class tst_TksComponentPalette : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every component has a picture of its own: no image is blank or repeats another, so a
    // product's buttons can be told apart.
    void componentImagesAreDistinct()
    {
        TdmComponentPalette module;
        TImageList *images = module.ComponentImages;
        QCOMPARE(images->Width(), 24);
        QCOMPARE(images->Height(), 24);
        QCOMPARE(images->Count(), 69);
        QHash<QByteArray, int> seen;
        for (int i = 0; i < images->Count(); ++i) {
            const QImage image = images->Pixmap(i).toImage().convertToFormat(QImage::Format_ARGB32);
            int painted = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    painted += qAlpha(image.pixel(x, y)) > 0;
            QVERIFY2(painted > 40, qPrintable(QString("image %1 is almost empty").arg(i)));
            const QByteArray bits(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
            QVERIFY2(!seen.contains(bits),
                qPrintable(QString("image %1 repeats image %2").arg(i).arg(seen.value(bits))));
            seen.insert(bits, i);
        }
    }
};

QTEST_MAIN(tst_TksComponentPalette)
#include "tst_TksComponentPalette.moc"
