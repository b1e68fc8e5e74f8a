#pragma once
// An animation control: plays a clip of frames from an AVI file (uncompressed or RLE8, see
// ksAviFile.h) on a timer, looping between StartFrame and StopFrame, centred in the control
// and, when Transparent, with the colour of each frame's top-left pixel left out so the
// parent's background shows through.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QTimer;
class TAviReader;

class TAnimate : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int StartFrame READ StartFrame WRITE SetStartFrame)
    Q_PROPERTY(int StopFrame READ StopFrame WRITE SetStopFrame)
    Q_PROPERTY(int Repetitions READ Repetitions WRITE SetRepetitions)
    Q_PROPERTY(bool Center READ Center WRITE SetCenter)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    explicit TAnimate(QWidget *Parent = nullptr);
    ~TAnimate() override;

    QString FileName() const { return FFileName; }
    // Opens the clip; raises EAviError (or EFileError for a file that cannot be read) and
    // stays empty when it cannot be played. An empty name closes the clip.
    void SetFileName(const QString &Value);
    // Playing; starting without a clip raises EInvalidOperation.
    bool Active() const;
    void SetActive(bool Value);
    // Frames count from 1; StopFrame 0 means the last frame of the clip.
    int StartFrame() const { return FStartFrame; }
    void SetStartFrame(int Value);
    int StopFrame() const { return FStopFrame; }
    void SetStopFrame(int Value);
    // Times the range is played before stopping; 0 plays it until stopped.
    int Repetitions() const { return FRepetitions; }
    void SetRepetitions(int Value) { FRepetitions = qMax(0, Value); }
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);

    bool IsOpen() const { return FReader != nullptr; }
    int FrameCount() const;
    QSize FrameSize() const;
    // The frame on show, counting from 1; 0 without a clip.
    int CurrentFrame() const { return FCurrent; }
    // Shows one frame (from 1) without playing.
    void Seek(int Frame);
    // Advances to the next frame as the timer does; tests call it directly.
    void Step();

    std::function<void(QObject *Sender)> OnOpen, OnClose, OnStart, OnStop;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    int LastFrame() const;
    void ShowFrame(int Frame);
    void Stop();

    QString FFileName;
    std::unique_ptr<TAviReader> FReader;
    QTimer *FTimer = nullptr;
    QImage FPicture;
    int FStartFrame = 1;
    int FStopFrame = 0;
    int FRepetitions = 0;
    int FPlayed = 0;
    int FCurrent = 0;
    bool FCenter = true;
    bool FTransparent = true;
    bool FAutoSize = true;
};
