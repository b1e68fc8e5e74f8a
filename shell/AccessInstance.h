#pragma once
// The shell's singletons (frame manager, operation manager, style manager) are reached through
// one access routine each. The request code says what the caller wants:
//   0  the current instance, possibly none
//   1  the instance, created if missing
//   2  forget the instance (its destructor asks this before it goes)
// Any other code is a programming error and raises "Illegal request %d in AccessInstance".
//
// An instance that still exists when the program ends is deleted by the process's static
// destructors, after main() has returned.

#include "platform/Exceptions.h"
#include "platform/Format.h"

#include <utility>

CORVANE_DECLARE_EXCEPTION(EksAccessInstance, Exception)

enum TksAccessRequest { arCurrent = 0, arCreate = 1, arForget = 2 };

template<class T, class E = EksAccessInstance> class TksSingletonAccess
{
public:
    static T *Access(int Request)
    {
        switch (Request) {
        case arCurrent:
            break;
        case arCreate:
            if (!FInstance) {
                static Reaper reaper;
                FInstance = new T;
            }
            break;
        case arForget:
            FInstance = nullptr;
            break;
        default:
            throw E(Format("Illegal request %d in AccessInstance", {Request}));
        }
        return FInstance;
    }

private:
    struct Reaper
    {
        ~Reaper() { delete std::exchange(FInstance, nullptr); }
    };
    static inline T *FInstance = nullptr;
};
