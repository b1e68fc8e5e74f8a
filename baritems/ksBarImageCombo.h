#pragma once
// A string combo with an image before each entry (TksBarImageCombo). Each entry carries an
// image index of the combo's Images, kept with the entry (as index + 1, so 0 means none) and
// stored as "ImageIndexes", one number per entry; an index outside the list draws no image.

#include "bars/model/ksBarItems.h"
#include "bars/presentation/ksBarItemControls.h"
#include "platform/ImageList.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

class TksBarImageCombo : public TksBarCustomCombo
{
    Q_OBJECT
    Q_PROPERTY(TImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
    Q_PROPERTY(QList<int> ImageIndexes READ ImageIndexes WRITE SetImageIndexes)

public:
    Q_INVOKABLE explicit TksBarImageCombo(QObject *AOwner = nullptr);

    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    bool ShowText() const { return FShowText; }
    void SetShowText(bool Value);
    // The image of entry Entry (-1 for none); indexes below -1 are refused.
    int ItemImageIndex(int Entry) const { return ItemObject(Entry) - 1; }
    void SetItemImageIndex(int Entry, int Image);
    QList<int> ImageIndexes() const;
    void SetImageIndexes(const QList<int> &Value);

    int MeasureItem(int AIndex, int TextHeight) const override;
    int ItemWidth(int AIndex, const QFontMetrics &Metrics) const override;
    // The image (centred without ShowText), then the text.
    void DrawItem(QPainter *Canvas, int AIndex, const QRect &ARect, TksOwnerDrawState AState) override;

protected:
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    QPointer<TImageList> FImages;
    QMetaObject::Connection FImagesChanged;
    bool FShowText = true;
    QList<int> FPendingImageIndexes;
    bool FHasPendingImageIndexes = false;
};

class TksBarImageComboControl : public TksBarComboControl
{
public:
    using TksBarComboControl::TksBarComboControl;
};
