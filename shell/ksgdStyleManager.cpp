/*
 * Implements the process-wide style manager. Access goes through a singleton helper chosen by
 * request code. Listeners live in a list that is created with the first listener and dropped when
 * the last one leaves. Changing the style tells listeners in order, walking a copy of the list.
 */
#include "shell/ksgdStyleManager.h"

TksgdStyleManager *AccessgdStyleManager(int Request)
{
    return TksSingletonAccess<TksgdStyleManager, EksgdStyleManager>::Access(Request);
}

TksgdStyleManager::~TksgdStyleManager()
{
    // Only the instance that is currently registered makes the access point forget it, so
    // destroying a second, unregistered manager leaves the first one reachable.
    if (AccessgdStyleManager(arCurrent) == this)
        AccessgdStyleManager(arForget);
}

void TksgdStyleManager::SetStyle(int Value)
{
    if (Value < 0 || Value > 255 || Value == FStyle)
        return;
    FStyle = quint8(Value);
    if (!FListeners)
        return;
    // A listener may remove itself or another one while it is told; the ones removed on the
    // way are skipped.
    const QList<IksStyleListener *> listeners = *FListeners;
    for (IksStyleListener *listener : listeners)
        if (IsListener(listener))
            listener->StyleChanged(FStyle);
}

bool TksgdStyleManager::IsListener(IksStyleListener *Listener) const
{
    return FListeners && FListeners->contains(Listener);
}

void TksgdStyleManager::AddListener(IksStyleListener *Listener)
{
    if (!Listener)
        return;
    if (!FListeners)
        FListeners = std::make_unique<QList<IksStyleListener *>>();
    if (FListeners->contains(Listener))
        return;
    FListeners->append(Listener);
    // A new listener hears the current style at once, so it needs no separate query to start in
    // step.
    Listener->StyleChanged(FStyle);
}

void TksgdStyleManager::RemoveListener(IksStyleListener *Listener)
{
    if (!FListeners || !Listener)
        return;
    FListeners->removeOne(Listener);
    if (FListeners->isEmpty())
        FListeners.reset();
}
