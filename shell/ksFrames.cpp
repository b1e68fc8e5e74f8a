#include "shell/ksFrames.h"

#include <QLayout>

#include <algorithm>

TksFrameManager *AccessFrameManager(int Request)
{
    return TksSingletonAccess<TksFrameManager>::Access(Request);
}

bool TksFrameInfo::IsActive() const
{
    TksFrameManager *manager = AccessFrameManager(arCurrent);
    return manager && manager->ActiveInfo() == this;
}

TksFrameManager::~TksFrameManager()
{
    if (AccessFrameManager(arCurrent) == this)
        AccessFrameManager(arForget);
    FActiveInfo = nullptr;
    FItems.clear();
}

TksFrameInfo *TksFrameManager::RegisterFrame(
    int FrameID, TksFrameClass FrameClass, const QString &Caption, int SideBarImage, int SideBarGroup)
{
    if (!FrameClass || !FrameClass->inherits(&TksFrame::staticMetaObject))
        throw EksFrameError(Format(
            "%s is not a page class", {FrameClass ? QString::fromLatin1(FrameClass->className()) : "nil"}));
    auto info = std::make_unique<TksFrameInfo>(FrameID, FrameClass, Caption, SideBarImage, SideBarGroup);
    TksFrameInfo *result = info.get();
    auto before = std::find_if(
        FItems.begin(), FItems.end(), [FrameID](const auto &item) { return item->FrameID > FrameID; });
    FItems.insert(before, std::move(info));
    return result;
}

TksFrameInfo *TksFrameManager::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FItems[size_t(Index)].get();
}

TksFrameInfo *TksFrameManager::FindFrameInfo(int FrameID) const
{
    for (const auto &item : FItems)
        if (item->FrameID == FrameID)
            return item.get();
    return nullptr;
}

TksFrameInfo *TksFrameManager::ActiveInfo() const
{
    return FActiveInfo && FActiveInfo->Frame ? FActiveInfo : nullptr;
}

TksFrame *TksFrameManager::ActiveFrame() const
{
    TksFrameInfo *info = ActiveInfo();
    return info ? info->Frame.data() : nullptr;
}

void TksFrameManager::ShowFrame(int FrameID, QWidget *Parent)
{
    TksFrameInfo *active = ActiveInfo();
    if (active && active->FrameID == FrameID)
        return;
    if (active)
        active->Frame->SetFrameVisible(false);
    // From here on nothing is shown until the new page is. Keeping the hidden page as the
    // active one, when the ID is unknown or the new page fails to build, would make a later
    // request for it a no-op that leaves the client area empty.
    FActiveInfo = nullptr;
    TksFrameInfo *info = FindFrameInfo(FrameID);
    if (!info)
        return;
    if (!info->Frame) {
        info->Frame = TksFrame::Create(info->FrameClass, Parent);
        info->Frame->SetCaption(info->Caption);
    }
    if (info->Frame->parentWidget() != Parent)
        info->Frame->setParent(Parent);
    // alClient: the page fills its parent, through the parent's layout when it has one.
    QLayout *layout = Parent ? Parent->layout() : nullptr;
    if (layout && layout->indexOf(info->Frame) < 0)
        layout->addWidget(info->Frame);
    // Sized before it shows: a page shown at its designed size is laid out there first and
    // again when the layout stretches it (a text page shapes its whole text each time).
    if (Parent) {
        const QRect area = layout ? Parent->contentsRect().marginsRemoved(layout->contentsMargins())
                                  : Parent->contentsRect();
        if (!area.isEmpty())
            info->Frame->setGeometry(area);
    }
    info->Frame->SetFrameVisible(true);
    FActiveInfo = info;
}

TksFrameInfo *RegisterFrameOnce(
    int FrameID, TksFrameClass FrameClass, const QString &Caption, int SideBarImage, int SideBarGroup)
{
    TksFrameManager *manager = FrameManager();
    for (int i = 0; i < manager->Count(); ++i) {
        TksFrameInfo *info = manager->Items(i);
        if (info->FrameID == FrameID && info->FrameClass == FrameClass)
            return info;
    }
    return manager->RegisterFrame(FrameID, FrameClass, Caption, SideBarImage, SideBarGroup);
}
