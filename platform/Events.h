#pragma once
// Events are single-cast: one handler per event, the sender first; assigning replaces the
// previous handler and an empty function means "no handler". Components fire them through
// Fire(), which is a no-op for an unassigned event.

#include <QObject>
#include <functional>
#include <utility>

using TNotifyEvent = std::function<void(QObject *Sender)>;

template<class Event, class... Args> inline void Fire(const Event &event, Args &&...args)
{
    if (event)
        event(std::forward<Args>(args)...);
}
