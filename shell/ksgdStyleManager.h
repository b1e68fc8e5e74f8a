#pragma once
// The demo's look, 0 standard, 1 enhanced, 2 flat, held once for the process. Every listener
// hears each change, in the order it registered, and hears the current look when it joins.

#include "shell/AccessInstance.h"
#include "shell/ksOperationTypes.h"

#include <QList>
#include <memory>

CORVANE_DECLARE_EXCEPTION(EksgdStyleManager, EksAccessInstance)

class TksgdStyleManager
{
public:
    TksgdStyleManager() = default;
    ~TksgdStyleManager();
    TksgdStyleManager(const TksgdStyleManager &) = delete;
    TksgdStyleManager &operator=(const TksgdStyleManager &) = delete;

    int Style() const { return FStyle; }
    // Values outside the 8-bit range are ignored; an unchanged value notifies nobody.
    void SetStyle(int Value);

    void AddListener(IksStyleListener *Listener);
    void RemoveListener(IksStyleListener *Listener);
    // The listener list exists only while it has members.
    bool HasListeners() const { return FListeners != nullptr; }
    bool IsListener(IksStyleListener *Listener) const;

private:
    quint8 FStyle = gdsStandard;
    std::unique_ptr<QList<IksStyleListener *>> FListeners;
};

// Request codes as in AccessInstance.h; raises EksgdStyleManager for any other code.
TksgdStyleManager *AccessgdStyleManager(int Request);
// The style manager, created on first use.
inline TksgdStyleManager *gdStyleManager()
{
    return AccessgdStyleManager(arCreate);
}
