/*
 * Drives a TAviReader from a timer. SetFileName reads the whole file into a new reader, sets the
 * timer interval from the clip's frame interval and shows the first frame of the range. Each
 * timeout calls Step, which moves FCurrent through ShowFrame up to LastFrame, wraps to the start
 * frame and counts passes in FPlayed. ShowFrame asks the reader for a frame, keys out its corner
 * colour and keeps the result for paintEvent to draw.
 */
#include "controls/Animate.h"

#include "controls/ksAviFile.h"

#include <QFile>
#include <QPainter>
#include <QTimer>

TAnimate::TAnimate(QWidget *Parent)
    : QWidget(Parent)
    , FTimer(new QTimer(this))
{
    connect(FTimer, &QTimer::timeout, this, &TAnimate::Step);
}

TAnimate::~TAnimate() = default;

void TAnimate::SetFileName(const QString &Value)
{
    // Stop runs first so a playing clip fires OnStop before it goes; wasOpen is read before the
    // reset so OnClose fires only when a clip was really open.
    Stop();
    const bool wasOpen = IsOpen();
    FReader.reset();
    FPicture = QImage();
    FCurrent = 0;
    FFileName = Value;
    if (wasOpen && OnClose)
        OnClose(this);
    if (Value.isEmpty()) {
        update();
        return;
    }
    QFile file(Value);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(Value, file.errorString()));
    // When the reader throws, FReader stays reset and IsOpen stays false.
    FReader = std::make_unique<TAviReader>(file.readAll());
    FTimer->setInterval(FReader->FrameIntervalMs());
    if (FAutoSize)
        resize(FReader->FrameSize());
    updateGeometry();
    // Example: StartFrame 5 on a 3-frame clip is clamped to 3. The reader rejects clips without
    // frames, so LastFrame is at least 1 here.
    ShowFrame(qBound(1, FStartFrame, LastFrame()));
    if (OnOpen)
        OnOpen(this);
}

bool TAnimate::Active() const
{
    return FTimer->isActive();
}

void TAnimate::SetActive(bool Value)
{
    if (Value == Active())
        return;
    if (!Value) {
        Stop();
        return;
    }
    if (!FReader)
        throw EInvalidOperation(QStringLiteral("The animation has no clip to play."));
    // Every start counts repetitions from zero and begins again at the start of the range.
    FPlayed = 0;
    ShowFrame(qBound(1, FStartFrame, LastFrame()));
    FTimer->start();
    if (OnStart)
        OnStart(this);
}

void TAnimate::Stop()
{
    if (!FTimer->isActive())
        return;
    FTimer->stop();
    if (OnStop)
        OnStop(this);
}

void TAnimate::SetStartFrame(int Value)
{
    FStartFrame = qMax(1, Value);
}

void TAnimate::SetStopFrame(int Value)
{
    FStopFrame = qMax(0, Value);
}

void TAnimate::SetCenter(bool Value)
{
    FCenter = Value;
    update();
}

void TAnimate::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    if (FCurrent > 0)
        ShowFrame(FCurrent);
}

void TAnimate::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    if (Value && FReader)
        resize(FReader->FrameSize());
}

int TAnimate::FrameCount() const
{
    return FReader ? FReader->FrameCount() : 0;
}

QSize TAnimate::FrameSize() const
{
    return FReader ? FReader->FrameSize() : QSize();
}

int TAnimate::LastFrame() const
{
    const int count = FrameCount();
    // Example: on a 6-frame clip, StopFrame 10 gives 6 and StopFrame 0 gives 6; StopFrame 4 gives
    // 4.
    return FStopFrame > 0 ? qMin(FStopFrame, count) : count;
}

void TAnimate::Seek(int Frame)
{
    if (FReader)
        ShowFrame(qBound(1, Frame, FrameCount()));
}

void TAnimate::Step()
{
    if (!FReader)
        return;
    const int first = qBound(1, FStartFrame, LastFrame());
    // At the end of the range one pass is counted. With Repetitions 2, the first wrap shows the
    // start frame again and the second stops the timer, leaving the last frame on show.
    if (FCurrent >= LastFrame()) {
        ++FPlayed;
        if (FRepetitions > 0 && FPlayed >= FRepetitions) {
            Stop();
            return;
        }
        ShowFrame(first);
        return;
    }
    ShowFrame(FCurrent + 1);
}

void TAnimate::ShowFrame(int Frame)
{
    // Frames count from 1 here and from 0 in the reader. The reader decodes forward, so stepping
    // back redecodes from the clip's first frame.
    QImage picture = FReader->Frame(Frame - 1);
    FCurrent = Frame;
    if (FTransparent && !picture.isNull()) {
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        // Each frame takes its key from its own corner pixel, and matching pixels become fully
        // transparent.
        const QRgb key = picture.pixel(0, 0);
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (line[x] == key)
                    line[x] = 0;
        }
    }
    FPicture = picture;
    update();
}

QSize TAnimate::sizeHint() const
{
    return FReader ? FReader->FrameSize() : QSize(16, 16);
}

void TAnimate::paintEvent(QPaintEvent *)
{
    if (FPicture.isNull())
        return;
    QPainter p(this);
    QPoint at(0, 0);
    // A frame larger than the control gets a negative offset and is cropped evenly on both sides.
    if (FCenter)
        at = QPoint((width() - FPicture.width()) / 2, (height() - FPicture.height()) / 2);
    p.drawImage(at, FPicture);
}
