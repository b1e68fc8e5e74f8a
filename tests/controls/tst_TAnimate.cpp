/*
 * Tests the animation control against tiny clips that WriteAvi8 builds in memory and Write puts
 * into a temporary directory. Clip paints each frame in a single palette colour whose red channel
 * encodes the frame number, so ShownFrame can tell which frame the control painted. Step is called
 * by hand to check the frame range, looping and repetition count, and one test lets the control's
 * own timer run. The remaining tests check the transparent key colour and the empty state that a
 * failed load leaves behind.
 */
#include "controls/Animate.h"
#include "controls/ksAviFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A clip of Count frames whose frame i is filled with palette index i + 1 (index 0 is the
// key colour, used only in the top-left pixel).
QByteArray Clip(int Count)
{
    // Entry 0 is the magenta key colour, and entry i + 1 is (10*i, 20, 30). The third frame, for
    // example, has i = 2 and is drawn in red 20.
    QVector<QRgb> colors {qRgb(255, 0, 255)};
    QList<QImage> frames;
    for (int i = 0; i < Count; ++i) {
        colors.append(qRgb(10 * i, 20, 30));
        QImage frame(6, 4, QImage::Format_Indexed8);
        frame.setColorCount(256);
        frame.fill(uint(i + 1));
        frame.setPixel(0, 0, 0);
        frames.append(frame);
    }
    // 30 is the frame interval in milliseconds and true selects RLE8, the same arguments the
    // reader tests check.
    return WriteAvi8(frames, colors, 30, true);
}

// The frame number whose colour the control shows in its middle, -1 for any other colour.
int ShownFrame(TAnimate &A)
{
    // (3, 2) is inside the 6 x 4 frame and away from the key pixel at (0, 0). Green 20 with blue
    // 30 marks a clip colour, and red / 10 + 1 turns it back into the 1-based frame number: red 20
    // gives frame 3.
    const QRgb c = A.grab().toImage().pixel(3, 2);
    return qGreen(c) == 20 && qBlue(c) == 30 ? qRed(c) / 10 + 1 : -1;
}

} // namespace

class tst_TAnimate : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    // Each call writes to a new numbered file (clip1.avi, clip2.avi and so on), so a second clip
    // never overwrites one the control still has open; a failed write stops the whole run.
    QString Write(const QByteArray &Bytes)
    {
        const QString path = FDir.filePath(QStringLiteral("clip%1.avi").arg(++FFiles));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size())
            qFatal("cannot write the test clip");
        return path;
    }
    int FFiles = 0;

private slots:
    // With stop frame 3 on a five-frame clip, six steps starting at frame 1 go 2, 3, then back to
    // 1, twice over, and the painted middle pixel must match frame 1.
    void playsTheRangeAndLoops()
    {
        TAnimate a;
        a.SetTransparent(false);
        a.SetStopFrame(3);
        a.SetFileName(Write(Clip(5)));
        QCOMPARE(a.FrameCount(), 5);
        QCOMPARE(a.size(), QSize(6, 4));
        QCOMPARE(a.CurrentFrame(), 1);
        a.SetActive(true);
        QVERIFY(a.Active());
        QList<int> shown;
        for (int i = 0; i < 6; ++i) {
            a.Step();
            shown.append(a.CurrentFrame());
        }
        QCOMPARE(shown, (QList<int> {2, 3, 1, 2, 3, 1}));
        QCOMPARE(ShownFrame(a), 1);
    }

    // Two repetitions of a two-frame clip are expected to stop by themselves within the ten steps,
    // fire OnStop exactly once and stay on the last frame; the loop bound keeps a play that never
    // stops from hanging the test.
    void repetitionsStopThePlay()
    {
        TAnimate a;
        a.SetRepetitions(2);
        a.SetFileName(Write(Clip(2)));
        int stops = 0;
        a.OnStop = [&](QObject *) { ++stops; };
        a.SetActive(true);
        for (int i = 0; i < 10 && a.Active(); ++i)
            a.Step();
        QVERIFY(!a.Active());
        QCOMPARE(stops, 1);
        QCOMPARE(a.CurrentFrame(), 2);
    }

    void theTimerAdvancesFrames()
    {
        TAnimate a;
        a.SetFileName(Write(Clip(4)));
        a.SetActive(true);
        // QTRY_VERIFY waits up to its default five seconds for the control's timer to move past
        // frame 1.
        QTRY_VERIFY(a.CurrentFrame() > 1);
    }

    // The control is expected to be sized to the 6 x 4 frame, so its top-left pixel is the
    // key-colour pixel. With no SetTransparent call, the parent's green must show there, while (3,
    // 2) keeps the clip's green of 20.
    void transparentLeavesTheKeyColourOut()
    {
        QWidget parent;
        parent.setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, Qt::green);
        parent.setPalette(pal);
        auto *a = new TAnimate(&parent);
        a->SetFileName(Write(Clip(1)));
        parent.resize(20, 20);
        const QImage shot = parent.grab().toImage();
        QCOMPARE(shot.pixel(a->x(), a->y()), QColor(Qt::green).rgb());
        QCOMPARE(qGreen(shot.pixel(a->x() + 3, a->y() + 2)), 20);
    }

    void aFileThatCannotBePlayedLeavesItEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing file") << QByteArray() << false;
        // A RIFF header of another form type: the file exists but holds no clip.
        QTest::newRow("not a clip") << QByteArray("RIFF\4\0\0\0WAVE") << true;
    }
    void aFileThatCannotBePlayedLeavesItEmpty()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        TAnimate a;
        // A good clip is loaded first, so the checks also show that a failed load drops the clip
        // that was open before it.
        a.SetFileName(Write(Clip(3)));
        const QString path = exists ? Write(bytes) : FDir.filePath("absent.avi");
        QVERIFY_THROWS_EXCEPTION(Exception, a.SetFileName(path));
        QVERIFY(!a.IsOpen());
        QCOMPARE(a.FrameCount(), 0);
        QCOMPARE(a.CurrentFrame(), 0);
        // With nothing loaded, activation is expected to throw rather than start playing.
        QVERIFY_THROWS_EXCEPTION(EInvalidOperation, a.SetActive(true));
        QVERIFY(!a.Active());
    }
};

QTEST_MAIN(tst_TAnimate)
#include "tst_TAnimate.moc"
