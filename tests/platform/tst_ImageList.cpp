/*
 * Tests the lazy images of TImageList. AddLazy stores a source whose picture is made only when
 * that image is first read and then kept, so later reads do not run the source again. A pending
 * image already counts in the list and has the list's size; the picture made is fitted to that
 * size, and a source that makes nothing leaves a transparent image of it. Delete and Replace keep
 * each source with its image or drop it unrun, and SetWidth drops the images. TCountingSource
 * counts its runs through a shared int.
 */
#include "platform/ImageList.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {
// A source that counts its runs and makes a solid picture of Size.
struct TCountingSource
{
    // Points to a counter owned by the test, so every copy of the source the list keeps still
    // updates it.
    int *Runs;
    QColor Color;
    QSize Size;
    QPixmap operator()() const
    {
        ++*Runs;
        QPixmap image(Size);
        image.fill(Color);
        return image;
    }
};

QPixmap Solid(const QColor &Color, int Size = 16)
{
    QPixmap image(Size, Size);
    image.fill(Color);
    return image;
}

QRgb PixelOf(const QPixmap &Image, int X = 0, int Y = 0)
{
    return Image.toImage().pixel(X, Y);
}
} // namespace

class tst_ImageList : public QObject
{
    Q_OBJECT
private slots:
    void lazyImageIsMadeOnceWhenFirstAskedFor()
    {
        TImageList list(nullptr, 16, 16);
        // Add and AddLazy each emit ImagesChanged; the later count shows that making an image
        // emits nothing.
        QSignalSpy changed(&list, &TImageList::ImagesChanged);
        int runs = 0;
        list.Add(Solid(Qt::red));
        // After one plain image, AddLazy returns index 1.
        const int index = list.AddLazy(TCountingSource {&runs, Qt::blue, QSize(16, 16)});
        QCOMPARE(index, 1);
        QCOMPARE(list.Count(), 2);
        QCOMPARE(changed.count(), 2);
        QVERIFY(list.IsPending(1));
        QVERIFY(!list.IsPending(0));
        QCOMPARE(runs, 0);

        // The first read runs the source and the second uses the stored picture, so runs stays at
        // 1.
        QCOMPARE(PixelOf(list.Pixmap(1)), QColor(Qt::blue).rgb());
        QCOMPARE(PixelOf(list.Pixmap(1)), QColor(Qt::blue).rgb());
        QCOMPARE(runs, 1);
        QVERIFY(!list.IsPending(1));
        // Making the image is no change of the list.
        QCOMPARE(changed.count(), 2);
    }

    // Every way of reading an image runs a pending source first.
    void everyReaderMakesThePendingImage_data()
    {
        // The reader number picks Draw, disabled Draw, ShadowPixmap or DisabledPixmap in the test
        // below.
        QTest::addColumn<int>("reader");
        QTest::newRow("draw") << 0;
        QTest::newRow("draw disabled") << 1;
        QTest::newRow("shadow") << 2;
        QTest::newRow("disabled pixmap") << 3;
    }
    void everyReaderMakesThePendingImage()
    {
        QFETCH(int, reader);
        TImageList list(nullptr, 8, 8);
        int runs = 0;
        list.AddLazy(TCountingSource {&runs, QColor(20, 20, 20), QSize(8, 8)});
        QImage target(8, 8, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        QPixmap result;
        {
            QPainter p(&target);
            switch (reader) {
            case 0:
                list.Draw(&p, 0, 0, 0);
                break;
            case 1:
                list.Draw(&p, 0, 0, 0, false);
                break;
            case 2:
                result = list.ShadowPixmap(0, Qt::green);
                break;
            case 3:
                result = list.DisabledPixmap(0);
                break;
            }
        }
        QCOMPARE(runs, 1);
        switch (reader) {
        case 0:
            // An enabled Draw copies the source's colour.
            QCOMPARE(target.pixel(3, 3), QColor(20, 20, 20).rgb());
            break;
        case 1: // the relief's shadow colour where the dark picture is
            QCOMPARE(target.pixel(3, 3), QColor(0x80, 0x80, 0x80).rgb());
            break;
        case 2:
            QCOMPARE(PixelOf(result, 3, 3), QColor(Qt::green).rgb());
            break;
        case 3:
            // The disabled pixmap of the dark picture is the same grey that disabled drawing
            // paints.
            QCOMPARE(PixelOf(result, 3, 3), QColor(0x80, 0x80, 0x80).rgb());
            break;
        }
    }

    void lazyImageIsFittedToTheListSize()
    {
        TImageList list(nullptr, 16, 16);
        int runs = 0;
        // The 32 by 32 picture is brought down to the list's 16 by 16.
        list.AddLazy(TCountingSource {&runs, Qt::red, QSize(32, 32)});
        QCOMPARE(list.Pixmap(0).size(), QSize(16, 16));
    }

    // Pending sources follow their images through the edits of the list.
    void editsKeepSourcesWithTheirImages()
    {
        TImageList list(nullptr, 4, 4);
        int runsA = 0, runsB = 0, runsC = 0;
        list.AddLazy(TCountingSource {&runsA, Qt::red, QSize(4, 4)});
        list.AddLazy(TCountingSource {&runsB, Qt::green, QSize(4, 4)});
        list.AddLazy(TCountingSource {&runsC, Qt::blue, QSize(4, 4)});

        // After the deletion green sits at 0 and blue at 1, still pending; reading index 0 runs
        // only green's source.
        list.Delete(0);
        QCOMPARE(list.Count(), 2);
        QCOMPARE(PixelOf(list.Pixmap(0)), QColor(Qt::green).rgb());
        QVERIFY(list.IsPending(1));

        // Replace drops blue's source without running it, so runsC stays at 0.
        list.Replace(1, Solid(Qt::yellow, 4));
        QVERIFY(!list.IsPending(1));
        QCOMPARE(PixelOf(list.Pixmap(1)), QColor(Qt::yellow).rgb());
        QCOMPARE(runsA, 0);
        QCOMPARE(runsB, 1);
        QCOMPARE(runsC, 0);

        list.AddLazy(TCountingSource {&runsA, Qt::red, QSize(4, 4)});
        // Changing the width empties the list, and the red source added just before is dropped
        // unrun.
        list.SetWidth(8);
        QCOMPARE(list.Count(), 0);
        QVERIFY(!list.IsPending(0));
        QCOMPARE(runsA, 0);
    }

    // A pending image has the list's size before it is made; a source that makes nothing
    // leaves a transparent image of that size.
    void pendingImageHasTheListSize()
    {
        TImageList list(nullptr, 24, 20);
        int runs = 0;
        list.AddLazy(TCountingSource {&runs, Qt::red, QSize(48, 40)});
        // This source returns a null pixmap.
        list.AddLazy([] { return QPixmap(); });
        QCOMPARE(list.ImageSize(0), QSize(24, 20));
        QCOMPARE(list.ImageSize(1), QSize(24, 20));
        QCOMPARE(runs, 0);
        QCOMPARE(list.Pixmap(1).size(), QSize(24, 20));
        QCOMPARE(qAlpha(PixelOf(list.Pixmap(1), 5, 5)), 0);
        QCOMPARE(list.ImageSize(1), QSize(24, 20));
        // Index 2 lies past the two images and gives an empty size.
        QCOMPARE(list.ImageSize(2), QSize());
    }

    void emptySourceAddsAnEmptyImage()
    {
        TImageList list;
        // An empty source adds a null image at index 0 that is not pending.
        QCOMPARE(list.AddLazy({}), 0);
        QVERIFY(!list.IsPending(0));
        QVERIFY(list.Pixmap(0).isNull());
        QCOMPARE(list.ImageSize(0), QSize());
    }
};

QTEST_MAIN(tst_ImageList)
#include "tst_ImageList.moc"
