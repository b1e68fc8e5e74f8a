/*
 * Supplies bar item glyphs by index from Qt resources stored as :/barimages/<size>/<index>.png,
 * and paints a glyph for any index that has no picture. EnsureResources registers the resource
 * bundle once, before any lookup. MappedIndexes joins the indexes found in the 16-pixel folder
 * with the drawn ones. CreateImageList fills every slot from 0 up to the highest of those indexes:
 * mapped slots load lazily through Picture, and the rest stay transparent.
 */
#include "bars/model/ksBarImages.h"

#include "platform/ImageList.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>

static void InitBarImageResources()
{
    Q_INIT_RESOURCE(BarManagerImages);
}

namespace ksBarImages {

namespace {

void EnsureResources()
{
    // A static local's initializer runs only once, on the first call, so the bundle is never
    // registered twice.
    static const bool done = [] {
        InitBarImageResources();
        return true;
    }();
    Q_UNUSED(done);
}

// The indexes are those the build embedded; the map itself is read by CMake.
QList<int> EmbeddedIndexes(int Size)
{
    EnsureResources();
    QList<int> out;
    const QStringList files = QDir(QStringLiteral(":/barimages/%1").arg(Size)).entryList(QDir::Files);
    for (const QString &file : files) {
        bool ok = false;
        // A file name that is not an integer once ".png" is removed is skipped. For example,
        // "12.png" yields 12.
        const int index = QString(file).remove(QStringLiteral(".png")).toInt(&ok);
        if (ok)
            out.append(index);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Items whose icon the theme lacks; the map lists them too, so the drawn glyph shows.
constexpr int DrawnIndexes[] = {31};

QPixmap Drawn(int Index, int Size)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are laid out on a 16-unit grid and scaled by k. At Size 32, k is 2, so the check runs
    // from (6,17) through (26,8).
    const qreal k = Size / 16.0;
    if (Index == 31) {
        // Post: a check mark.
        p.setPen(QPen(QColor(0x2e, 0x8b, 0x57), 2.2 * k, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(
            QPolygonF({QPointF(3 * k, 8.5 * k), QPointF(6.5 * k, 12 * k), QPointF(13 * k, 4 * k)}));
    } else {
        // Every other index gets a rounded square.
        p.setPen(QPen(QColor(0x55, 0x57, 0x53), k));
        p.setBrush(QColor(0xee, 0xee, 0xec));
        p.drawRoundedRect(QRectF(1.5 * k, 1.5 * k, 13 * k, 13 * k), 2 * k, 2 * k);
    }
    return pixmap;
}

} // namespace

QList<int> MappedIndexes()
{
    // Only the 16-pixel folder decides which indexes are listed, for both sizes.
    QList<int> out = EmbeddedIndexes(16);
    for (int index : DrawnIndexes)
        if (!out.contains(index))
            out.append(index);
    std::sort(out.begin(), out.end());
    return out;
}

bool HasEmbedded(int Index, int Size)
{
    EnsureResources();
    return QFile::exists(QStringLiteral(":/barimages/%1/%2.png").arg(Size).arg(Index));
}

QPixmap Picture(int Index, int Size)
{
    if (HasEmbedded(Index, Size)) {
        QPixmap pixmap(QStringLiteral(":/barimages/%1/%2.png").arg(Size).arg(Index));
        if (!pixmap.isNull())
            return pixmap.size() == QSize(Size, Size) ? pixmap : pixmap.scaled(Size, Size);
    }
    return Drawn(Index, Size);
}

TImageList *CreateImageList(QObject *Owner, int Size)
{
    auto *list = new TImageList(Owner, Size, Size);
    const QList<int> indexes = MappedIndexes();
    const int last = indexes.isEmpty() ? -1 : indexes.last();
    QPixmap blank(Size, Size);
    blank.fill(Qt::transparent);
    // Each picture is decoded when an item first shows it.
    for (int i = 0, next = 0; i <= last; ++i) {
        // next walks the sorted indexes in step with i, so slot numbers equal image indexes. With
        // {2, 5}, slots 0, 1, 3 and 4 get the blank and slots 2 and 5 get lazy pictures.
        if (next < indexes.size() && indexes.at(next) == i) {
            ++next;
            list->AddLazy([i, Size] { return Picture(i, Size); });
        } else {
            list->Add(blank);
        }
    }
    return list;
}

} // namespace ksBarImages
