#pragma once
// Timing shared by the benchmarks that race a piece of ours against Qt's own.

#include <QElapsedTimer>
#include <algorithm>
#include <functional>

namespace BenchTiming {

inline double Millis(const std::function<void()> &Work)
{
    QElapsedTimer t;
    t.start();
    Work();
    return t.nsecsElapsed() / 1e6;
}

// Ours and the peer run in turns and each keeps its best time, so that a stall caused by
// other work on the machine hits neither side alone.
inline void BestInTurns(int Runs, double &Ours, double &Peer, const std::function<void()> &OurWork,
    const std::function<void()> &PeerWork)
{
    Ours = Peer = 1e300;
    for (int i = 0; i < Runs; ++i) {
        Ours = std::min(Ours, Millis(OurWork));
        Peer = std::min(Peer, Millis(PeerWork));
    }
}

} // namespace BenchTiming
