#pragma once
// The page registry. Page units register their classes at start-up; the main window lists
// the registrations in its side bar and asks the manager to show a page, which creates it on
// first show and keeps it afterwards.

#include "shell/AccessInstance.h"
#include "shell/ksFrame.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

CORVANE_DECLARE_EXCEPTION(EksFrameError, Exception)

class TksFrameInfo
{
public:
    TksFrameInfo(int AFrameID, TksFrameClass AFrameClass, const QString &ACaption, int ASideBarImage,
        int ASideBarGroup)
        : Caption(ACaption)
        , FrameClass(AFrameClass)
        , FrameID(AFrameID)
        , SideBarImage(ASideBarImage)
        , SideBarGroup(ASideBarGroup)
    { }

    QString Caption;
    TksFrameClass FrameClass;
    // The page once created; the parent widget owns it, so it reads null again once the
    // parent has destroyed it.
    QPointer<TksFrame> Frame;
    int FrameID;
    int SideBarImage;
    int SideBarGroup;

    bool IsActive() const;
};

class TksFrameManager
{
public:
    TksFrameManager() = default;
    ~TksFrameManager();
    TksFrameManager(const TksFrameManager &) = delete;
    TksFrameManager &operator=(const TksFrameManager &) = delete;

    // Inserts before the first registration with a greater ID, so equal IDs keep their
    // registration order. Raises EksFrameError for a class that is not a page class.
    TksFrameInfo *RegisterFrame(
        int FrameID, TksFrameClass FrameClass, const QString &Caption, int SideBarImage, int SideBarGroup);
    template<class T>
    TksFrameInfo *RegisterFrame(int FrameID, const QString &Caption, int SideBarImage, int SideBarGroup)
    {
        return RegisterFrame(FrameID, &T::staticMetaObject, Caption, SideBarImage, SideBarGroup);
    }

    int Count() const { return int(FItems.size()); }
    // Raises EListError for an index out of range.
    TksFrameInfo *Items(int Index) const;
    TksFrameInfo *FindFrameInfo(int FrameID) const;
    // The registration whose page is shown; null when none is, or when its page has been
    // destroyed with its parent.
    TksFrameInfo *ActiveInfo() const;
    TksFrame *ActiveFrame() const;

    // Hides the active page and shows page FrameID inside Parent, creating it on first show.
    // Showing the active page again changes nothing.
    void ShowFrame(int FrameID, QWidget *Parent);

private:
    std::vector<std::unique_ptr<TksFrameInfo>> FItems;
    TksFrameInfo *FActiveInfo = nullptr;
};

// Request codes as in AccessInstance.h.
TksFrameManager *AccessFrameManager(int Request);
inline TksFrameManager *FrameManager()
{
    return AccessFrameManager(arCreate);
}

// A page unit's registration: registers the page with the frame manager unless a
// registration of the same ID and class is already there. Returns that registration.
TksFrameInfo *RegisterFrameOnce(
    int FrameID, TksFrameClass FrameClass, const QString &Caption, int SideBarImage, int SideBarGroup);
