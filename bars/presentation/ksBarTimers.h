#pragma once
// One-shot and repeating delays of the menus and hints. Each delay is a QTimer on the GUI
// thread; Fire() runs the expiry at once, which lets tests drive every delay without waiting
// and keeps them independent of the machine's speed.

#include <QObject>
#include <QTimer>
#include <functional>

class TksDelay
{
public:
    explicit TksDelay(std::function<void()> OnExpire = {}, bool Repeating = false)
        : FOnExpire(std::move(OnExpire))
    {
        FTimer.setSingleShot(!Repeating);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Expire(); });
    }
    TksDelay(const TksDelay &) = delete;
    TksDelay &operator=(const TksDelay &) = delete;

    void SetOnExpire(std::function<void()> Value) { FOnExpire = std::move(Value); }
    void Start(int Milliseconds) { FTimer.start(Milliseconds); }
    void Stop() { FTimer.stop(); }
    bool IsActive() const { return FTimer.isActive(); }
    int Interval() const { return FTimer.interval(); }
    // Runs the expiry now, as if the interval had passed (a repeating delay keeps running).
    void Fire()
    {
        if (FTimer.isActive())
            Expire();
    }

private:
    void Expire()
    {
        if (FTimer.isSingleShot())
            FTimer.stop();
        if (FOnExpire)
            FOnExpire();
    }
    std::function<void()> FOnExpire;
    QTimer FTimer;
};
