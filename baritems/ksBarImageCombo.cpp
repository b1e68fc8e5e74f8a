/*
 * Implements the image combo. Each entry's image index is kept in the entry's object slot as index
 * + 1, and the image list is watched for changes and removal. Drawing and measuring make room for
 * the image. Image indexes read from a definition are held until Loaded, because the entries they
 * belong to arrive afterwards; outside reading, SetImageIndexes applies them at once. Changes to
 * Images or ShowText refresh the controls unless the item is loading.
 */
#include "baritems/ksBarImageCombo.h"

#include "platform/ImageList.h"

#include <QPainter>
#include <QWidget>

TksBarImageCombo::TksBarImageCombo(QObject *AOwner)
    : TksBarCustomCombo(AOwner)
{
    // The value is chosen from the list only.
    SetShowEditor(false);
}

void TksBarImageCombo::SetImages(TImageList *Value)
{
    if (FImages == Value)
        return;
    // The old list's connection and free notification are dropped before switching, so the combo
    // stops hearing about the old list.
    if (FImages) {
        QObject::disconnect(FImagesChanged);
        RemoveFreeNotification(FImages);
    }
    FImages = Value;
    if (FImages) {
        FreeNotification(FImages);
        // Any change in the list's images redraws the controls.
        FImagesChanged = connect(FImages, &TImageList::ImagesChanged, this, [this] { RefreshControls(); });
    }
    if (!IsLoading())
        RefreshControls();
}

void TksBarImageCombo::Notification(TComponent *AComponent, TOperation Operation)
{
    TksBarCustomCombo::Notification(AComponent, Operation);
    // The image list is going away: drop it and redraw without images.
    if (Operation == opRemove && AComponent == FImages.data()) {
        FImages = nullptr;
        RefreshControls();
    }
}

void TksBarImageCombo::SetShowText(bool Value)
{
    if (FShowText == Value)
        return;
    FShowText = Value;
    if (!IsLoading())
        RefreshControls();
}

void TksBarImageCombo::SetItemImageIndex(int Entry, int Image)
{
    // Indexes below -1 are ignored; -1 is stored as 0 (none), and 4 as 5.
    if (Image < -1)
        return;
    SetItemObject(Entry, Image + 1);
}

// Reads back one index per entry, with -1 where no image is stored, so the property has as many
// numbers as there are entries.
QList<int> TksBarImageCombo::ImageIndexes() const
{
    QList<int> out;
    out.reserve(Items().size());
    for (int i = 0; i < Items().size(); ++i)
        out.append(ItemImageIndex(i));
    return out;
}

void TksBarImageCombo::SetImageIndexes(const QList<int> &Value)
{
    // A definition lists the indexes before the strings they belong to.
    if (IsReading()) {
        // While reading, the whole list is kept and applied in Loaded once the strings exist.
        FPendingImageIndexes = Value;
        FHasPendingImageIndexes = true;
        return;
    }
    // Only existing entries get an index: extra numbers are dropped, and entries without a number
    // keep their own. For 3 entries and [2, 0], entries 0 and 1 get images 2 and 0, and entry 2 is
    // unchanged.
    for (int i = 0; i < Value.size() && i < Items().size(); ++i)
        SetItemImageIndex(i, Value.at(i));
}

void TksBarImageCombo::Loaded()
{
    // Applies the held indexes with the same -1 floor as SetItemImageIndex, before the base Loaded
    // runs.
    if (FHasPendingImageIndexes) {
        FHasPendingImageIndexes = false;
        for (int i = 0; i < FPendingImageIndexes.size() && i < Items().size(); ++i)
            if (FPendingImageIndexes.at(i) >= -1)
                SetItemObject(i, FPendingImageIndexes.at(i) + 1);
        FPendingImageIndexes.clear();
    }
    TksBarCustomCombo::Loaded();
}

int TksBarImageCombo::MeasureItem(int AIndex, int TextHeight) const
{
    // A row is at least two pixels taller than an image: 16-pixel images with 13-pixel text give
    // 18.
    const int images = FImages ? FImages->Height() + 2 : 0;
    return TksBarCustomCombo::MeasureItem(AIndex, std::max(TextHeight, images));
}

int TksBarImageCombo::ItemWidth(int AIndex, const QFontMetrics &Metrics) const
{
    // Image width plus 4 pixels of spacing, then the text width only with ShowText; with no image
    // list the image part is 0.
    const int image = FImages ? FImages->Width() + 4 : 0;
    return image + (FShowText ? TksBarCustomCombo::ItemWidth(AIndex, Metrics) : 0);
}

void TksBarImageCombo::DrawItem(QPainter *Canvas, int AIndex, const QRect &ARect, TksOwnerDrawState AState)
{
    // A user draw handler takes over the whole drawing through the base class.
    if (OnDrawItem) {
        TksBarCustomCombo::DrawItem(Canvas, AIndex, ARect, AState);
        return;
    }
    Canvas->fillRect(ARect, Canvas->brush());
    // A negative AIndex (no entry) draws no image.
    const int image = AIndex >= 0 ? ItemImageIndex(AIndex) : -1;
    QRect text = ARect.adjusted(2, 0, 0, 0);
    if (FImages && FImages->IsValidIndex(image)) {
        const int y = ARect.top() + (ARect.height() - FImages->Height()) / 2;
        // Without text the image is centred horizontally; with text it sits 2 pixels in from the
        // left, and the text starts 4 pixels after it.
        const int x = FShowText ? ARect.left() + 2 : ARect.left() + (ARect.width() - FImages->Width()) / 2;
        FImages->Draw(Canvas, x, y, image, !AState.testFlag(odDisabled));
        text.setLeft(ARect.left() + 2 + FImages->Width() + 4);
    }
    // Text is drawn when ShowText is on, or when there is no valid image to draw.
    if (FShowText || !FImages || !FImages->IsValidIndex(image))
        Canvas->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, EntryText(AIndex));
}
