#pragma once
// A list of equally sized images, drawn normally, disabled (a grey relief) or as a shadow
// (the silhouette used under hot glyphs). Controls that show images watch OnChange.
//
// An image can also be added as a source that makes it: the source runs the first time the
// image is asked for (drawn, or read through Pixmap), once, so that a list holding many
// pictures decodes or draws only those that are shown.

#include "platform/Component.h"

#include <QList>
#include <QPixmap>
#include <functional>

class QPainter;

class TImageList : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)

public:
    explicit TImageList(QObject *AOwner = nullptr, int AWidth = 16, int AHeight = 16);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Changing the size clears the list, as every image is kept at the list's size.
    void SetWidth(int Value);
    void SetHeight(int Value);
    int Count() const { return int(FImages.size()); }

    // Adds an image, scaled to the list's size when it differs; returns its index.
    int Add(const QPixmap &Image);
    // Adds the image Source makes, made (and scaled like Add's) when it is first asked for;
    // returns its index. The image is always of the list's size: when Source makes nothing,
    // it is a transparent one.
    using TImageSource = std::function<QPixmap()>;
    int AddLazy(TImageSource Source);
    // Whether the image at Index is still waiting for its source to run.
    bool IsPending(int Index) const;
    // The size the image at Index is drawn at, known without making a pending image; an
    // empty size for an index out of range or an empty image.
    QSize ImageSize(int Index) const;
    // Cuts a strip of images, each Width() wide, into the list; returns the first index.
    int AddStrip(const QPixmap &Strip);
    void Replace(int Index, const QPixmap &Image);
    void Delete(int Index);
    void Clear();
    // The image at Index, or a null pixmap for an index out of range.
    QPixmap Pixmap(int Index) const;
    bool IsValidIndex(int Index) const { return Index >= 0 && Index < FImages.size(); }

    // Draws nothing for an index out of range.
    void Draw(QPainter *Painter, int X, int Y, int Index, bool Enabled = true) const;
    void DrawShadow(QPainter *Painter, int X, int Y, int Index, const QColor &Color) const;

    // Derived pictures, cached per image.
    QPixmap DisabledPixmap(int Index) const;
    QPixmap ShadowPixmap(int Index, const QColor &Color) const;

    // The owner's handler; controls that show the list listen to ImagesChanged instead, so
    // that any number of them can follow it.
    TNotifyEvent OnChange;

signals:
    void ImagesChanged();

private:
    void Changed();
    QPixmap Fit(const QPixmap &Image) const;
    // The image at a valid Index, made from its source first when it has one.
    const QPixmap &Image(int Index) const;

    int FWidth;
    int FHeight;
    mutable QList<QPixmap> FImages;
    // Parallel to FImages: the source of an image not made yet, else empty.
    mutable QList<TImageSource> FSources;
    mutable QList<QPixmap> FDisabled;
};
