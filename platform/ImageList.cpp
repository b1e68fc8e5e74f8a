/*
 * Holds images of one fixed size in three parallel lists: the made pixmap, an optional source that
 * makes it on first use, and a cached disabled rendering. Each mutator keeps the three lists the
 * same length and, unless it returns early, ends with Changed, which fires OnChange and emits
 * ImagesChanged. Image() makes a pending entry on demand; the pixmap, size and drawing methods all
 * read through it or through the cached lists.
 */
#include "platform/ImageList.h"

#include <QPainter>
#include <utility>

TImageList::TImageList(QObject *AOwner, int AWidth, int AHeight)
    : TComponent(AOwner)
    , FWidth(std::max(1, AWidth))
    , FHeight(std::max(1, AHeight))
{ }

void TImageList::SetWidth(int Value)
{
    // A size below 1 is ignored rather than clamped.
    if (Value < 1 || Value == FWidth)
        return;
    FWidth = Value;
    // Viewers measure by the list's size, so they hear of the change even when the list was
    // already empty.
    FImages.clear();
    // Entries were fitted to the old size, so all of them are dropped, pending sources included.
    FSources.clear();
    FDisabled.clear();
    Changed();
}

void TImageList::SetHeight(int Value)
{
    if (Value < 1 || Value == FHeight)
        return;
    FHeight = Value;
    // Viewers measure by the list's size, so they hear of the change even when the list was
    // already empty.
    FImages.clear();
    FSources.clear();
    FDisabled.clear();
    Changed();
}

QPixmap TImageList::Fit(const QPixmap &Image) const
{
    // Null images pass through unchanged. Any other image is stretched to the list's size without
    // keeping its aspect ratio, so a 32x16 image in a 16x16 list is squeezed horizontally.
    if (Image.isNull() || (Image.width() == FWidth && Image.height() == FHeight))
        return Image;
    return Image.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int TImageList::Add(const QPixmap &Image)
{
    FImages.append(Fit(Image));
    FSources.append(TImageSource());
    FDisabled.append(QPixmap());
    Changed();
    return Count() - 1;
}

int TImageList::AddLazy(TImageSource Source)
{
    // An empty source adds an ordinary null entry instead of a pending one.
    if (!Source)
        return Add(QPixmap());
    FImages.append(QPixmap());
    FSources.append(std::move(Source));
    FDisabled.append(QPixmap());
    Changed();
    return Count() - 1;
}

bool TImageList::IsPending(int Index) const
{
    // An entry stays pending while its source is set; Image() clears the source once the entry is
    // made.
    return IsValidIndex(Index) && bool(FSources.at(Index));
}

const QPixmap &TImageList::Image(int Index) const
{
    // Callers must pass a valid index, because Image does no range check of its own.
    if (FSources.at(Index)) {
        // Taken out first: a source that reads the list sees the entry as made.
        const TImageSource source = std::exchange(FSources[Index], TImageSource());
        QPixmap image = Fit(source());
        // A source that yields nothing leaves a transparent image of the list's size, so that
        // entry is never made again.
        if (image.isNull()) {
            image = QPixmap(FWidth, FHeight);
            image.fill(Qt::transparent);
        }
        FImages[Index] = image;
    }
    return FImages.at(Index);
}

QSize TImageList::ImageSize(int Index) const
{
    if (!IsValidIndex(Index))
        return {};
    // A pending entry reports the list's size without being made. A made entry reports its own
    // size, or an empty size when its image is null.
    if (FSources.at(Index))
        return {FWidth, FHeight};
    const QPixmap &image = FImages.at(Index);
    return image.isNull() ? QSize() : image.deviceIndependentSize().toSize();
}

int TImageList::AddStrip(const QPixmap &Strip)
{
    const int first = Count();
    // Cuts the strip into whole cells of the list's width and drops a trailing partial cell: a
    // 40-pixel strip at width 16 gives two images. Returns the first new index, which equals
    // Count() if no cell fits.
    for (int x = 0; x + FWidth <= Strip.width(); x += FWidth) {
        FImages.append(Fit(Strip.copy(x, 0, FWidth, std::min(FHeight, Strip.height()))));
        FSources.append(TImageSource());
        FDisabled.append(QPixmap());
    }
    Changed();
    return first;
}

void TImageList::Replace(int Index, const QPixmap &Image)
{
    if (!IsValidIndex(Index))
        return;
    FImages[Index] = Fit(Image);
    FSources[Index] = TImageSource();
    FDisabled[Index] = QPixmap();
    Changed();
}

void TImageList::Delete(int Index)
{
    if (!IsValidIndex(Index))
        return;
    FImages.removeAt(Index);
    FSources.removeAt(Index);
    FDisabled.removeAt(Index);
    Changed();
}

void TImageList::Clear()
{
    if (FImages.isEmpty())
        return;
    FImages.clear();
    FSources.clear();
    FDisabled.clear();
    Changed();
}

QPixmap TImageList::Pixmap(int Index) const
{
    return IsValidIndex(Index) ? Image(Index) : QPixmap();
}

QPixmap TImageList::DisabledPixmap(int Index) const
{
    if (!IsValidIndex(Index))
        return QPixmap();
    // Built once per entry, then cached until the entry is replaced or deleted, or the list is
    // cleared or resized.
    if (FDisabled.at(Index).isNull()) {
        // A relief: the image's shape in the light colour, offset by one pixel, under the
        // shape in the shadow colour. Bright pixels count as background, as in glyphs that
        // were drawn on a light face.
        const QImage source = Image(Index).toImage().convertToFormat(QImage::Format_ARGB32);
        QImage mask(source.size(), QImage::Format_ARGB32);
        mask.fill(Qt::transparent);
        for (int y = 0; y < source.height(); ++y) {
            const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            QRgb *out = reinterpret_cast<QRgb *>(mask.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                if (qAlpha(in[x]) > 96 && qGray(in[x]) < 192)
                    out[x] = qRgba(0, 0, 0, 255);
        }
        QImage result(source.width() + 1, source.height() + 1, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
        QPainter p(&result);
        auto tinted = [&](const QColor &c) {
            QImage t = mask;
            QPainter tp(&t);
            tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tp.fillRect(t.rect(), c);
            return t;
        };
        p.drawImage(1, 1, tinted(QColor(0xFF, 0xFF, 0xFF)));
        p.drawImage(0, 0, tinted(QColor(0x80, 0x80, 0x80)));
        p.end();
        // Cropped back to the image's size, so the offset highlight loses its last row and column.
        FDisabled[Index] = QPixmap::fromImage(result.copy(0, 0, source.width(), source.height()));
    }
    return FDisabled.at(Index);
}

QPixmap TImageList::ShadowPixmap(int Index, const QColor &Color) const
{
    if (!IsValidIndex(Index))
        return QPixmap();
    // A recoloured copy of the image: SourceIn keeps its alpha and replaces every colour with
    // Color.
    QPixmap shadow = Image(Index);
    QPainter p(&shadow);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(shadow.rect(), Color);
    return shadow;
}

void TImageList::Draw(QPainter *Painter, int X, int Y, int Index, bool Enabled) const
{
    if (!IsValidIndex(Index) || !Painter)
        return;
    // When disabled, the relief rendering is drawn instead of the image.
    Painter->drawPixmap(X, Y, Enabled ? Image(Index) : DisabledPixmap(Index));
}

void TImageList::DrawShadow(QPainter *Painter, int X, int Y, int Index, const QColor &Color) const
{
    if (!IsValidIndex(Index) || !Painter)
        return;
    Painter->drawPixmap(X, Y, ShadowPixmap(Index, Color));
}

void TImageList::Changed()
{
    Fire(OnChange, static_cast<QObject *>(this));
    emit ImagesChanged();
}
